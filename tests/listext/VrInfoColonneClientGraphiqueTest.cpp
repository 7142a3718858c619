/*
 * Checks the ways of building a graphic column for a skinned list: where the grid comes from,
 * which titles, width and rights the column receives, and who registers it. CreateNom, CreateTitre
 * and CreateNbChr work on a list passed in, and CreateNom is seen to add the column to it.
 * CreateIO and CreateUtil take their values from a display utility and hand back a column no list
 * counts yet, which the caller must add. Objects and interfaces reach the factories through maps
 * keyed by type, so several tests differ only in what those maps hold.
 */
#include "listext/VrInfoColonneClientGraphique.h"

#include <gtest/gtest.h>

#include "../VerificationsTest.h"
#include "core/ObjetInterfacable.h"
#include "forms/EnvironnementFormes.h"
#include "ipc/I_RefJsonObject.h"

namespace {

// A display utility that answers from the column's name.
class TUtilitaire : public TObjetInterfacable, public virtual IUtilitaireAffichageColonneStr {
 public:
  TUtilitaire() : TObjetInterfacable(true) {}
  // The name chooses which title is missing: "court" has no long title, "long" has no short one,
  // and any other name gets both, so "Montant" gives "Long Montant" and "C.Montant".
  std::string TitreLongColonne(const std::string& N) override { return N == "court" ? "" : "Long " + N; }
  std::string TitreCourtColonne(const std::string& N) override { return N == "long" ? "" : "C." + N; }
  // Hands out the address of its own member, so a test can compare pointers and prove that the
  // column shows this very image.
  TGraphic* ImageTitreColonne(const std::string&) override { return &Image; }
  int32_t LargeurDefautColonne(const std::string&) override { return 77; }
  std::string ChaineLargeurInitialeColonne(const std::string&) override { return "0000"; }
  std::string HintTitreColonne(const std::string& N) override { return "Aide " + N; }
  bool ToujoursVisibleColonne(const std::string&) override { return true; }
  bool AfficheeInitialementColonne(const std::string&) override { return true; }
  bool EditableColonne(const std::string&) override { return false; }
  TImage Image;
};

// A screen's own column that picks its object out of the map before it is set up.
class TColonneEcran : public TVrInfoColonneClientGraphique {
 public:
  // Runs while the column is being created. The inherited version goes first so that the base
  // class still picks up its own objects.
  void RecupererObjets(const TMapObjetsClient& AObjets) override {
    TVrInfoColonneClientGraphique::RecupererObjets(AObjets);
    const auto it = AObjets.find(std::type_index(typeid(TForm)));
    // The map's values are typed as a common base, so an entry of another class leaves Forme null
    // here instead of failing.
    if (it != AObjets.end()) Forme = dynamic_cast<TForm*>(it->second);
    NomAuMomentDesObjets = Nom;
  }
  TForm* Forme = nullptr;
  // Starts with a text no column here is named, so that an empty string afterwards proves the
  // method ran before Nom was set.
  std::string NomAuMomentDesObjets = "non appelé";
};

class VrInfoColonneClientGraphiqueTest : public FormesTest {
 protected:
  // Two lists share the form so that a test can tell which one a factory chose.
  void SetUp() override {
    FormesTest::SetUp();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 300, 200);
    Autre = new TVrSkinListe(Principale);
    Autre->SetParent(Principale);
    Autre->SetBounds(10, 220, 300, 60);
    Objet = Creer<TUtilitaire>();
    // The same object as Objet, seen through its interface: the factories take this one, while
    // Objet gives access to Image.
    Utilitaire = IPtr<IUtilitaireAffichageColonneStr>(Objet);
  }
  TVrSkinListe* L = nullptr;
  TVrSkinListe* Autre = nullptr;
  TUtilitaire* Objet = nullptr;
  IPtr<IUtilitaireAffichageColonneStr> Utilitaire;
};

TEST_F(VrInfoColonneClientGraphiqueTest, CreateNomNumeroteEtAjouteApresLesColonnesExistantes) {
  auto* a = TVrInfoColonneClientGraphique::CreateNom(*L, {}, "A", 50, "aide A");
  auto* b = TVrInfoColonneClientGraphique::CreateNom(*L, {}, "B", 60, "");
  EXPECT_EQ(L->NombreColonnes(), 2);
  EXPECT_EQ(b->Numero, a->Numero + 1);
  EXPECT_EQ(L->NomColonne(b->Numero), "B");
  EXPECT_EQ(a->OruStringList, &L->Liste());
  // The name is not copied into the titles: both stay empty when only a name is given.
  EXPECT_EQ(a->TitreCourt, "");
  EXPECT_EQ(a->TitreLong, "");
  EXPECT_EQ(a->FLargeurDefautDPI96, 50);
  EXPECT_EQ(a->FDefaultHintCelluleTitre, "aide A");
  EXPECT_TRUE(a->Autorisee);
  EXPECT_TRUE(a->Editable());
}

TEST_F(VrInfoColonneClientGraphiqueTest, CreateTitreCompleteUnTitreVideParLAutre) {
  auto* c = TVrInfoColonneClientGraphique::CreateTitre(*L, {}, "Ville", "", "Ville du client", 80, "", true, nullptr);
  EXPECT_EQ(c->TitreCourt, "Ville du client");
  EXPECT_EQ(c->TitreLong, "Ville du client");
  EXPECT_TRUE(c->ToujoursVisible);
  auto* d = TVrInfoColonneClientGraphique::CreateTitre(*L, {}, "Cp", "CP", "", 40, "", false, nullptr);
  EXPECT_EQ(d->TitreLong, "CP");
}

TEST_F(VrInfoColonneClientGraphiqueTest, CreateNbChrPrendUnNombreDeCaracteres) {
  auto* c = TVrInfoColonneClientGraphique::CreateNbChr(*L, {}, "Code", "Code", "Code postal", "", 6, false, nullptr);
  EXPECT_EQ(c->NombreDefaultChar(), 6);
  // The width is held as a count of characters, so the default width in pixels stays 0.
  EXPECT_EQ(c->FLargeurDefautDPI96, 0);
  EXPECT_GT(c->Largeur, 0) << "the grid computes the width from the characters";
}

TEST_F(VrInfoColonneClientGraphiqueTest, LaListeDonneeGagneSurCelleDeLaTableDesObjets) {
  // The map offers Autre while the calls below pass L, so a column bound to Autre would show the
  // wrong precedence.
  TMapObjetsClient objets{{std::type_index(typeid(TVrSkinListe)), Autre}, {std::type_index(typeid(TForm)), Principale}};
  auto* c = TVrInfoColonneClientGraphique::CreateNom<TColonneEcran>(*L, objets, "X", 30, "");
  EXPECT_EQ(c->OruStringList, &L->Liste());
  EXPECT_EQ(c->Forme, Principale);
  EXPECT_EQ(c->NomAuMomentDesObjets, "") << "the objects are picked before the column is set up";
  auto u = TVrInfoColonneClientGraphique::CreateUtil(&L->Liste(), "Y", Utilitaire, objets);
  EXPECT_EQ(u->OruStringList, &L->Liste());
}

TEST_F(VrInfoColonneClientGraphiqueTest, SansListeDonneeLaTableDesObjetsLaFournit) {
  TMapObjetsClient objets{{std::type_index(typeid(TVrSkinListe)), Autre}};
  // Interfaces are looked up by their identifier, not by a C++ type as the objects are.
  TMapInterfacesClient interfaces{{IIDDe<IUtilitaireAffichageColonneStr>(), IPtr<IInterface>(Utilitaire.get())}};
  auto c = TVrInfoColonneClientGraphique::CreateIO("Montant", objets, interfaces);
  EXPECT_EQ(c->OruStringList, &Autre->Liste());
  EXPECT_EQ(c->UtilColStr().get(), Utilitaire.get());
  EXPECT_EQ(c->TitreCourt, "C.Montant");
  EXPECT_EQ(c->TitreLong, "Long Montant");
  EXPECT_EQ(c->Largeur, 77);
  EXPECT_EQ(c->FLargeurDefautDPI96, 77);
  EXPECT_EQ(c->FDefaultHintCelluleTitre, "Aide Montant");
  EXPECT_TRUE(c->Autorisee);
  EXPECT_FALSE(c->Editable());
  EXPECT_TRUE(c->ToujoursVisible);
  EXPECT_EQ(c->ChaineLargeurInitialeUC, "0000");
  EXPECT_EQ(Autre->NombreColonnes(), 0) << "not registered";
  // The caller registers it.
  (void)Autre->AjouterInfoColonne(c.release());
  // release() has emptied c, so the column no longer goes away with it and must be reached through
  // the list.
  EXPECT_EQ(Autre->NombreColonnes(), 1);
}

// With both maps empty the creation still succeeds, but the rights stay off, whereas CreateNom
// turns them on.
TEST_F(VrInfoColonneClientGraphiqueTest, CreateIOSansUtilitaireNeGardeQueLeNom) {
  auto c = TVrInfoColonneClientGraphique::CreateIO("Seul", {}, {});
  EXPECT_EQ(c->Nom, "Seul");
  EXPECT_EQ(c->UtilColStr(), nullptr);
  EXPECT_EQ(c->TitreCourt, "");
  EXPECT_EQ(c->Largeur, 0);
  EXPECT_FALSE(c->Autorisee);
  EXPECT_FALSE(c->Editable());
}

TEST_F(VrInfoColonneClientGraphiqueTest, CreateUtilPrendSesValeursDeLUtilitaire) {
  auto c = TVrInfoColonneClientGraphique::CreateUtil(&L->Liste(), "long", Utilitaire, {});
  EXPECT_EQ(c->TitreCourt, "Long long") << "an empty short title takes the long one";
  EXPECT_EQ(c->Largeur, 77);
  EXPECT_EQ(c->Image(), &Objet->Image);
  EXPECT_EQ(c->ChaineLargeurInitialeUC, "0000");
  EXPECT_EQ(L->NombreColonnes(), 0);
}

TEST_F(VrInfoColonneClientGraphiqueTest, UnObjetDUneAutreClasseSousLaListeLeveEtNeLaissePasDeColonne) {
  // A form is filed under the list's type. The mismatch raises an exception instead of being
  // treated like a missing entry.
  TMapObjetsClient objets{{std::type_index(typeid(TVrSkinListe)), Principale}};
  EXPECT_LEVE(EInvalidCast, "Transtypage de classe incorrect",
              (void)TVrInfoColonneClientGraphique::CreateIO("Z", objets, {}));
  EXPECT_EQ(L->NombreColonnes(), 0);
}

}  // namespace
