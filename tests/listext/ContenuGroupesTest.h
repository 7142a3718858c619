#pragma once
// A content provider for the selection-list tests whose rows come from a small table with groups
// ("Europe": Lyon, Nantes; "Afrique": Dakar), each group row with a "+" button, and a journal of
// what the list tells it. With Html, the two group rows are HTML documents (a link, a bold text), and so is the data row Dakar (a link).

#include <map>
#include <string>
#include <vector>

#include "html/VrDrawHTML.h"
#include "list/GrilleTest.h"
#include "listext/ContenuSelec.h"
#include "listext/VrListeSelec.h"

namespace testlistext {

class TContenuGroupes : public TContenuSelec {
 public:
  TContenuGroupes() : TContenuSelec(false) {
    Table.Arborescente();
    Table.AjusterCumul = [](xi::TypeInfoCumul& AInfo, const TypeArticle&) { AInfo.BoutonsCumul = {xi::bcPlus}; };
    G1 = Table.Ajouter(Article("Europe", 1, 0, true));
    (void)Table.Ajouter(Article("Lyon", 2, G1));
    (void)Table.Ajouter(Article("Nantes", 3, G1));
    G2 = Table.Ajouter(Article("Afrique", 4, 0, true));
    (void)Table.Ajouter(Article("Dakar", 5, G2));
    Table.Reinitialiser();
    Table.Rafraichir();
    Lien.SetHTMLString("<a href=\"https://exemple.fr/europe\">Europe</a>");
    Gras.SetHTMLString("<b>Afrique</b>");
    LienDakar.SetHTMLString("<a href=\"https://exemple.fr/dakar\">Dakar</a>");
  }
  IPtr<xi::IInterfaceurListe> GetInterfaceurListe() override { return Table.Fournisseur(); }
  int32_t Lignes() { return Table.Fournisseur()->GetIndexTri()->Nombre(); }
  bool Valider(TListeSelec*, const TypeRangs&, const TypeRangs&) override { return true; }
  bool Charger(TListeSelec*, TypeRangs&, TypeRangs&, int32_t& N, bool) override {
    N = Lignes();
    return false;
  }
  int32_t GetNombreLignes(TListeSelec*) override {
    Journal.push_back("GetNombreLignes " + std::to_string(Lignes()));
    return Lignes();
  }
  void SurDeploiement(TListeSelec* AListe, bool ADeployer) override {
    Journal.push_back(ADeployer ? "SurDeploiement deployer" : "SurDeploiement replier");
    TContenuSelec::SurDeploiement(AListe, ADeployer);
  }
  void SurBoutonDeploiement(TListeSelec*, bool AEnfonce) override {
    Journal.push_back(AEnfonce ? "SurBoutonDeploiement enfonce" : "SurBoutonDeploiement releve");
  }
  std::string GetLibelleTitre(TListeSelec*, int32_t, TypeLigneTitre) override { return "Lieu"; }
  void ApresNettoyageControles(TListeSelec*) override { Journal.push_back("ApresNettoyageControles"); }
  // The presses the provider heard of, with their points (apart from the journal).
  std::vector<std::string> Clics;
  void SurClicCellule(TListeSelec*, int32_t ARang, int32_t AColonne, TShiftState, TPoint APoint) override {
    Clics.push_back("SurClicCellule " + std::to_string(ARang) + " " + std::to_string(AColonne) + " " + std::to_string(APoint.X) +
                      "," + std::to_string(APoint.Y));
  }
  void SurClicHorsCellule(TListeSelec*, int32_t AZone, int32_t AColonne, TPoint APoint) override {
    Clics.push_back("SurClicHorsCellule " + std::to_string(AZone) + " " + std::to_string(AColonne) + " " +
                      std::to_string(APoint.X) + "," + std::to_string(APoint.Y));
  }
  // A content row is its article's number less one.
  bool GetRangDeNumero(uint32_t ANumero, int32_t& ARang) override {
    ARang = static_cast<int32_t>(ANumero) - 1;
    return ARang >= 0;
  }
  void SurClicBoutonCumul(TListeSelec*, int32_t ARang, xi::TypeBoutonCumul, const TRect&) override {
    Journal.push_back("SurClicBoutonCumul " + std::to_string(ARang));
  }
  std::string GetHintBoutonCumul(TListeSelec*, int32_t ARang, xi::TypeBoutonCumul) override {
    return "Ajouter au groupe " + std::to_string(ARang);
  }
  bool AjusterLargeurColonne(int32_t AColonne) override {
    Journal.push_back("AjusterLargeurColonne " + std::to_string(AColonne));
    return false;
  }
  std::string GetTexteCellule(TListeSelec*, int32_t, int32_t R) override {
    if (auto it = Textes.find(R); it != Textes.end()) return it->second;
    return R >= 0 && R < 5 ? Table.Lire(static_cast<uint32_t>(R) + 1).Nom : std::string();
  }
  // With Cellules, every cell is selected on its own.
  void GetGenreSelectionCellule(TListeSelec*, int32_t, int32_t, TypeCellSelectKind& AGenre) override {
    AGenre = Cellules ? ctkCell : ctkRow;
  }
  // With Numeros, a content row's article is its number less one, as GetRangDeNumero says.
  bool GetNumeroDeRang(int32_t ARang, uint32_t& ANumero) override {
    ANumero = Numeros && ARang >= 0 ? static_cast<uint32_t>(ARang) + 1 : 0;
    return ANumero != 0;
  }
  // With Html, the two group rows are HTML documents: a link, and a bold text.
  static uint32_t Numero(int32_t R) { return static_cast<uint32_t>(R + 1); }
  bool GetOptionsAffichageCellule(TListeSelec*, int32_t, int32_t R, TypeOptionsAffichageCellule& O) override {
    if (Html && (Numero(R) == G1 || Numero(R) == G2 || Numero(R) == 5)) O.AfficherHtml(false);
    return true;
  }
  THtmlDocument* GetDocumentHtml(TListeSelec*, int32_t, int32_t R) override {
    return Numero(R) == G1 ? &Lien : Numero(R) == G2 ? &Gras : Numero(R) == 5 ? &LienDakar : nullptr;
  }
  void AvantNavigationHtml(TListeSelec*, int32_t C, int32_t R, THtmlInLine* ALien, bool& AExecuter) override {
    Journal.push_back("AvantNavigationHtml " + std::to_string(C) + " " + std::to_string(R) + " " + ALien->URL());
    AExecuter = false;
  }
  void SurClicNoeudHtml(TListeSelec*, int32_t C, int32_t R, TAbstractInfoColonne* AColonne,
                        const std::vector<THtmlBlock*>&, const std::vector<THtmlInLine*>& AInlines) override {
    Journal.push_back("SurClicNoeudHtml " + std::to_string(C) + " " + std::to_string(R) + (AColonne ? " colonne" : "") +
                      (AInlines.empty() ? "" : " texte"));
  }

  bool Html = false;
  bool Numeros = false;
  bool Cellules = false;
  std::map<int32_t, std::string> Textes;  // by row: a text in place of the article's name
  THtmlDocument Lien, Gras, LienDakar;  // LienDakar: the data row Dakar's document
  TTableArticles Table;
  uint32_t G1 = 0, G2 = 0;
  std::vector<std::string> Journal;
};

}  // namespace testlistext
