/*
 * Builds descriptions of list columns, merges sub-columns into a parent, and sorts or searches
 * vectors of descriptions. A parent starts from its first sub-column in CreateSurcol and grows by
 * AjouterSouscolonne, which combines the flags of each further one. The two sorts reorder the
 * given vector in place and do not descend into Souscolonnes.
 */
#include "list/Type_DescriptifColonne.h"

#include <algorithm>

#include "platform/rtl/Format.h"

TypeDescriptifColonne TypeDescriptifColonne::Create(const std::string& ANom, const std::string& ALibelleCourt,
                                                    const std::string& ALibelleLong, const std::string& AHint,
                                                    bool AVisible, bool AToujoursVisible, bool AFixe, int32_t ARang,
                                                    int32_t AIndexSurcolonne) {
  TypeDescriptifColonne r;
  r.Nom = ANom;
  r.LibelleCourt = ALibelleCourt;
  r.LibelleLong = ALibelleLong;
  r.Hint = AHint;
  r.Visible = AVisible;
  r.ToujoursVisible = AToujoursVisible;
  r.Fixe = AFixe;
  r.Rang = ARang;
  r.IndexSurcolonne = AIndexSurcolonne;
  r.EstAutogen = false;
  r.Couleur = clNone;
  r.InfoSarpFont = TypeInfoChar::Empty();
  return r;
}

TypeDescriptifColonne TypeDescriptifColonne::CreateSurcol(const std::string& ALibelle,
                                                          const TypeDescriptifColonne& P) {
  // The parent takes over the flags and rank of P, then stores a copy of P as its first
  // sub-column, so later changes to P do not reach it.
  TypeDescriptifColonne r;
  r.Nom = Format("Surcol_%d", {P.IndexSurcolonne});
  r.LibelleCourt = ALibelle;
  r.LibelleLong = ALibelle;
  r.Hint = P.Hint;
  r.Visible = P.Visible;
  r.ToujoursVisible = P.ToujoursVisible;
  r.Fixe = P.Fixe;
  r.Cumulable = P.Cumulable;
  r.Cumulee = P.Cumulee;
  r.Rang = P.Rang;
  r.IndexSurcolonne = P.IndexSurcolonne;
  r.EstAutogen = false;
  r.Couleur = clNone;
  r.InfoSarpFont = TypeInfoChar::Empty();
  r.Souscolonnes.push_back(P);
  return r;
}

// Names and titles are joined only when EstAutogen is set, which neither factory does: "A" and "B"
// then become "A / B". The hint is joined in both cases, and a flag is set as soon as one
// sub-column has it. The rank stays that of the parent.
void TypeDescriptifColonne::AjouterSouscolonne(const TypeDescriptifColonne& S) {
  if (EstAutogen) {
    Nom = Format("%s / %s", {Nom, S.Nom});
    LibelleCourt = Format("%s / %s", {LibelleCourt, S.LibelleCourt});
    LibelleLong = Format("%s / %s", {LibelleLong, S.LibelleLong});
  }
  Hint = Format("%s / %s", {Hint, S.Hint});
  Visible = Visible || S.Visible;
  ToujoursVisible = ToujoursVisible || S.ToujoursVisible;
  Fixe = Fixe || S.Fixe;
  Cumulable = Cumulable || S.Cumulable;
  Cumulee = Cumulee || S.Cumulee;
  Souscolonnes.push_back(S);
}

void TUtilitaireDescriptifColonne::Trier(std::vector<TypeDescriptifColonne>& D) {
  // Two descriptions equal on all three keys must compare false both ways, as std::sort requires.
  std::sort(D.begin(), D.end(), [](const TypeDescriptifColonne& A, const TypeDescriptifColonne& B) {
    if (A.FixedRight != B.FixedRight) return !A.FixedRight;
    if (A.Rang != B.Rang) return A.Rang < B.Rang;
    return A.Visible && !B.Visible;
  });
}

int32_t TUtilitaireDescriptifColonne::IndexOfNomColonne(const std::vector<TypeDescriptifColonne>& D,
                                                        const std::string& ANomColonne) {
  for (size_t i = 0; i < D.size(); ++i)
    if (D[i].Nom == ANomColonne) return static_cast<int32_t>(i);
  return -1;
}

void TUtilitaireDescriptifColonne::TrierParRang(std::vector<TypeDescriptifColonne>& D) {
  std::stable_sort(D.begin(), D.end(),
                   [](const TypeDescriptifColonne& A, const TypeDescriptifColonne& B) { return A.Rang < B.Rang; });
}
