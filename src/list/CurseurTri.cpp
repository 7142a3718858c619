/*
 * Moves a sort key to a requested column or to a substitute, without sorting anything itself. A
 * name is first turned into a number, the number is checked against the list, and the outcome goes
 * to AppliquerTri of the host. Init must come first, since checks and moves go through the host.
 */
#include "list/CurseurTri.h"

#include "platform/rtl/Assertion.h"

void TCurseurTri::Init(int AIdxTri, IHoteCurseursTri* AListe) {
  VR_ASSERT(AIdxTri == 1 || AIdxTri == 2);
  FNumeroTri = AIdxTri;
  FVrSkinListe = AListe;
}

bool TCurseurTri::Acceptable(int ACol) const {
  if (FVrSkinListe->NombreTris() == 2) {
    // The other key's column counts as taken only while the list has two keys.
    const TCurseurTri* autre = FVrSkinListe->AutreCurseur(*this);
    if (autre && autre->FNumeroColonne == ACol) return false;
  }
  return FVrSkinListe->EstColonneFixeDroite(ACol) || FVrSkinListe->PositionColonneAffichee(ACol) > 0;
}

void TCurseurTri::SetNumeroColonne(int ACol) {
  VR_ASSERT(FVrSkinListe);
  const int n = FVrSkinListe->NombreColonnes();
  if (ACol < 1 || ACol > n) return;
  int cible = -1;
  if (Acceptable(ACol)) {
    cible = ACol;
  } else {
    auto essayer = [this, &cible](int APosition) {
      int c = FVrSkinListe->NumeroColonneOrdonnee(APosition);
      // AutoriserTri is asked only about substitutes; an acceptable ACol goes through without it.
      // With five columns displayed in number order and 3 hidden, the tries run 2, 1, 4, 5.
      if (c < 0 || !Acceptable(c) || !FVrSkinListe->AutoriserTri(FVrSkinListe->NomColonne(c))) return false;
      cible = c;
      return true;
    };
    const int p = FVrSkinListe->PositionColonneOrdonnee(ACol);
    if (p > 0) {
      bool trouve = false;
      for (int q = p - 1; q >= 1 && !trouve; --q) trouve = essayer(q);
      for (int q = p + 1; q <= n && !trouve; ++q) trouve = essayer(q);
    }
  }
  if (cible < 0 || cible == FNumeroColonne) return;
  FVrSkinListe->AppliquerTri(*this, cible, 1);
}

std::string TCurseurTri::GetNomColonne() const {
  return FVrSkinListe ? FVrSkinListe->NomColonne(FNumeroColonne) : std::string();
}

void TCurseurTri::SetNomColonne(const std::string& ANom) {
  VR_ASSERT(FVrSkinListe);
  SetNumeroColonne(FVrSkinListe->NumeroColonne(ANom));
}
