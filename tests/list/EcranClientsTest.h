#pragma once
// A list screen as the program builds one: a table of clients (name, amount, town) shown through
// its table model, three column descriptors that read each visible article at paint time, and a
// TVrSkinListe on a skinned form. The owner sorts the table when the list's sort keys change.

#include <initializer_list>
#include <string>
#include <vector>

#include "forms/VrSkinForm.h"
#include "list/ParseurListe.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "xi/XiTableAffListe.h"

namespace ecranclients {
VR_ENREGISTREMENT(TypeClient, (std::string, Nom), (int32_t, Montant), (std::string, Ville), (uint32_t, FNumeroPere),
                  (bool, FEstUnCumul), (bool, FEstDeploye), (int32_t, FValeurTri), (bool, FVisible));
}  // namespace ecranclients
using ecranclients::TypeClient;

inline TypeClient Client(std::string ANom, int32_t AMontant, std::string AVille) {
  TypeClient c{};
  c.Nom = std::move(ANom);
  c.Montant = AMontant;
  c.Ville = std::move(AVille);
  return c;
}

// Clients "c<i>" of amount 10 × i in Lyon, for i from ADebut up to but not including AFin.
inline std::vector<TypeClient> ClientsNumerotes(int ADebut, int AFin) {
  std::vector<TypeClient> r;
  for (int i = ADebut; i < AFin; ++i) r.push_back(Client("c" + std::to_string(i), 10 * i, "Lyon"));
  return r;
}

// The table; sorted on the column the list's first key marks (1 name, 2 amount, 3 town).
class TTableClients : public xi::TXiTableAffListe<TypeClient> {
 public:
  // AGroupes: clients under group rows (FNumeroPere, FEstUnCumul), expanded or not (FEstDeploye).
  explicit TTableClients(bool AGroupes = false) {
    if (AGroupes)
      DefinirTris("FNumeroPere", "FEstUnCumul", "", "FEstDeploye", "FValeurTri", "FVisible");
    else
      DefinirTris("", "", "", "", "FValeurTri", "");
  }
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeClient& E) override {
    AInfo = xi::TypeInfoCumul::CreateLigneSeule(E.FEstDeploye, xi::dcLigne);
    AInfo.OptionsCumul |= 1u << xi::ocSelectionnable;
    AInfo.NumeroArticle = ANumero;
    AInfo.Texte = E.Nom;
  }
  int32_t Comparer(const TypeClient& A, const TypeClient& B) override {
    switch (ColonneTri) {
      case 2: return A.Montant < B.Montant ? -1 : A.Montant > B.Montant;
      case 3: return A.Ville.compare(B.Ville) < 0 ? -1 : A.Ville != B.Ville;
      default:
        if (OrdreRecherche) {
          const std::u16string a = TexteRecherche(A.Nom), b = TexteRecherche(B.Nom);
          return a < b ? -1 : a != b;
        }
        return A.Nom.compare(B.Nom) < 0 ? -1 : A.Nom != B.Nom;
    }
  }
  const TypeClient& Lire(uint32_t ANumero) const {
    return *static_cast<const TypeClient*>(EnregistrementParNumero(ANumero));
  }
  int ColonneTri = 1;
  // Names in the order type-ahead compares them (their cells' parser texts: trimmed, lower-cased,
  // without diacritics), not byte by byte.
  bool OrdreRecherche = false;
  static std::u16string TexteRecherche(const std::string& ANom) {
    TypeInfosCell c;
    c.CreateStd(ANom, taLeftJustify, "");
    return CandidatParseur(c).Texte;
  }
  int Tris = 0;
  // How many times a column asked for a cell (the list reads the table only while it paints).
  mutable int64_t Lectures = 0;
};

// A column that describes the cell of one field of the article.
class TColonneClient : public TInfoColonne {
 public:
  TColonneClient(TTableClients& ATable, int AChamp) : FTable(ATable), FChamp(AChamp) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    const TypeClient& c = FTable.Lire(ANumero);
    ++FTable.Lectures;
    switch (FChamp) {
      case 2: ACell.CreateNombre(c.Montant, 0, TypeAffichageZero{}, true); break;
      case 3: ACell.CreateStd(c.Ville, taLeftJustify, ""); break;
      default: ACell.CreateStd(c.Nom, taLeftJustify, ""); break;
    }
    return true;
  }

 private:
  TTableClients& FTable;
  int FChamp;
};

// Adds the three columns to a list and binds the table; the owner re-sorts on a change of key.
inline void MonterEcranClients(TVrCustomSkinListe& AListe, TTableClients& ATable) {
  const char* noms[] = {"Nom", "Montant", "Ville"};
  for (int i = 0; i < 3; ++i) {
    auto c = std::make_unique<TColonneClient>(ATable, i + 1);
    c->Create(noms[i], noms[i], noms[i], i == 0 ? 120 : 80, "", false, nullptr);
    (void)AListe.AjouterInfoColonne(c.release());
  }
  AListe.SetNombreTris(1);
  AListe.SurTrierColonnes = [&ATable](TVrCustomSkinListe* L, TypeTrisChanges) {
    ATable.ColonneTri = L->GetCurseurTri(1).NumeroColonne();
    ATable.Reinitialiser();
    ++ATable.Tris;
  };
  AListe.SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(ATable.Interfaceur()));
  AListe.SetNomColonneTri(1, "Nom");
}

// The clients screen on a form: a list at (10, 10), ALargeur wide and 260 high, over ATable filled
// with AClients in that order (their numbers go to ANumeros when given), read again once.
inline TVrSkinListe* PoserEcranClients(TForm* AForme, int ALargeur, TTableClients& ATable,
                                       const std::vector<TypeClient>& AClients,
                                       std::vector<uint32_t>* ANumeros = nullptr) {
  auto* l = new TVrSkinListe(AForme);
  l->SetParent(AForme);
  l->SetBounds(10, 10, ALargeur, 260);
  for (const TypeClient& c : AClients) {
    const uint32_t n = ATable.Ajouter(c);
    if (ANumeros) ANumeros->push_back(n);
  }
  ATable.Reinitialiser();
  MonterEcranClients(*l, ATable);
  return l;
}

// A skinned form titled ATitre (460×380) whose list (430×330) shows ATable's clients; not shown.
struct TFormeClients {
  TForm* Forme;
  TVrSkinListe* Liste;
};
inline TFormeClients FormeEcranClients(const char* ATitre, TTableClients& ATable) {
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption(ATitre);
  f->SetBounds(20, 20, 460, 380);
  auto* l = new TVrSkinListe(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 430, 330);
  MonterEcranClients(*l, ATable);
  return {f, l};
}
