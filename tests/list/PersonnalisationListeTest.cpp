// The list's column command: without a registered chooser factory nothing opens; with one, the
// chooser gets the columns' descriptions and what it validates comes back to the list (shown
// columns and their order, the number of levels); a cancelled chooser changes nothing.

#include "list/PersonnalisationListe.h"

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"

namespace {

// A chooser that answers as a user would have: the layout and the button given by the test.
class TFicheChoixFactice : public TObjetInterfacable, public IFicheCPChoixColonne {
 public:
  TFicheChoixFactice() : TObjetInterfacable(true) {}
  // Keeps copies of the arguments so a test can compare them once the command has returned. The
  // two unnamed parameters are dropped, so no test here can check them.
  void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, int32_t ANombreMaxPropose,
                   const std::string& ATitre, bool, int32_t ANombreCumuls, int32_t, bool AAvecLibelleCourt) override {
    Descriptifs = ADescriptifs;
    NombreMaxPropose = ANombreMaxPropose;
    Titre = ATitre;
    CumulsRecus = ANombreCumuls;
    LibelleCourt = AAvecLibelleCourt;
  }
  // The action is stored, not run. A test calls it after the command has returned, so whatever it
  // captures must still be alive then.
  void DefinirActionLargeursParDefaut(std::function<void()> AAction) override { ActionParDefaut = std::move(AAction); }
  void DefinirDecorateur(const IPtr<IDecorateurChoixColonne>&) override {}
  void RetirerDecorateur() override {}
  void Reinitialiser() override {}
  void DefinirCumulsIndependantsOrdre(bool) override {}
  void DefinirAvecSurcolonnes(bool) override {}
  void DefinirSurcolonnes(const std::map<int32_t, TypeDescriptifColonne>&, bool) override {}
  // Answers with one pair per column, its name and whether it is shown, in the order wanted on
  // screen.
  int32_t GetEtatColonnes(std::vector<std::pair<std::string, bool>>& AEtat) override {
    AEtat = Etat;
    return 0;
  }
  void GetNomsAffiches(std::vector<std::string>&) override {}
  void GetDescripteursResultat(std::vector<TypeDescriptifColonne>&) override {}
  int32_t GetNombreCumuls() override { return CumulsRendus; }
  int32_t GetNombreCumulsMax() override { return 0; }
  bool GetToutesFixes() override { return false; }
  std::string GetNomColonne(TypeListeSelection, int32_t) override { return {}; }
  const std::vector<std::string>& GetCumulees() override { return FVide; }
  const std::map<std::string, TypeDescriptifColonne>& GetDescripteurs() override { return FVides; }
  // Returns at once with the button chosen by the test, so no modal loop runs and nobody has to
  // close a window.
  TModalResult ShowModal() override {
    ++Ouvertures;
    return Resultat;
  }
  bool GetCumulsIndependantsOrdre() override { return false; }

  std::vector<TypeDescriptifColonne> Descriptifs;
  // CumulsRecus starts at -1 so that a chooser never initialised differs from one that received
  // zero levels.
  int32_t NombreMaxPropose = 0, CumulsRecus = -1, CumulsRendus = 0;
  std::string Titre;
  bool LibelleCourt = false;
  std::function<void()> ActionParDefaut;
  std::vector<std::pair<std::string, bool>> Etat;
  // Cancel is the default: a test that wants its layout applied must set mrOk before the command
  // runs.
  TModalResult Resultat = mrCancel;
  int Ouvertures = 0;

 private:
  // Members rather than locals because GetCumulees and GetDescripteurs return references, which
  // would dangle otherwise.
  std::vector<std::string> FVide;
  std::map<std::string, TypeDescriptifColonne> FVides;
};

// Hands out the same chooser on each CreerFiche call, so a test can set its answers beforehand and
// read what it received afterwards.
class TInstanciateurFactice : public TObjetInterfacable, public IInstanciateurFicheChoixColonne {
 public:
  explicit TInstanciateurFactice(TFicheChoixFactice* AFiche) : TObjetInterfacable(true), FFiche(AFiche) {}
  IPtr<IFicheCPChoixColonne> CreerFiche(TComponent* AOwner) override {
    Proprietaire = AOwner;
    return FFiche;
  }
  IPtr<IFicheCPChoixColonne> CreerFicheDynamique(TComponent*,
                                                 const std::vector<IPtr<IUtilitaireAffichageColonneDynamique>>&) override {
    return {};
  }
  TComponent* Proprietaire = nullptr;

 private:
  IPtr<IFicheCPChoixColonne> FFiche;
};

class PersonnalisationListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = PoserEcranClients(Principale, 360, Table, {Client("Alice", 10, "Lyon"), Client("Bruno", 20, "Nantes")});
    L->SetFixedCols(0);
    // Records the actions in the order they arrive. Answering false still lets the chooser open,
    // as the tests below show.
    L->OnActionPersoColonne = [this](TVrCustomSkinListe*, uint8_t AAction) {
      Actions.push_back(AAction);
      return false;
    };
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    // The registration outlives the fixture, so a factory left in place would break the test that
    // expects none, depending on the order of the tests.
    RecenserInstanciateurFicheChoixColonne({});
    FormesTest::TearDown();
  }
  // The factory of the program, answering with Fiche.
  void Recenser() {
    Instanciateur = Creer<TInstanciateurFactice>(Fiche);
    RecenserInstanciateurFicheChoixColonne(IPtr<IInstanciateurFicheChoixColonne>(Instanciateur));
  }
  std::vector<std::string> Affichees() {
    std::vector<std::string> r;
    // Shown columns are numbered from 1, hence the inclusive upper bound.
    for (int k = 1; k <= L->Liste().Colonnes().NombreVisibles(); ++k) r.push_back(L->NomColonneAffichee(k));
    return r;
  }

  TTableClients Table;
  TVrSkinListe* L = nullptr;
  std::vector<uint8_t> Actions;
  TFicheChoixFactice* Fiche = Creer<TFicheChoixFactice>();
  // Must stay declared after Fiche, since members are initialised in declaration order. It holds a
  // reference of its own, so the chooser's fields can still be read after the command has released
  // it.
  IPtr<IFicheCPChoixColonne> GardeFiche{Fiche};
  TInstanciateurFactice* Instanciateur = nullptr;
};

TEST_F(PersonnalisationListeTest, WithoutAFactoryTheCommandOpensNothing) {
  EXPECT_FALSE(InstanciateurFicheChoixColonne());
  int32_t niveaux = 3;
  EXPECT_FALSE(OuvrirPersonnalisation(*L, {}, {}, {}, {}, niveaux, 0, false, false));
  // The action before the chooser is sent even when there is no factory to create one.
  EXPECT_EQ(Actions, std::vector<uint8_t>{pcAvantModale});
  EXPECT_EQ(niveaux, 3);
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Nom", "Montant", "Ville"}));
}

TEST_F(PersonnalisationListeTest, TheKeyButtonOpensTheChooserAndItsLayoutComesBack) {
  Recenser();
  Fiche->Resultat = mrOk;
  // Both the order and the visibility differ from the initial Nom, Montant, Ville, so the expected
  // Ville, Nom proves that both were applied.
  Fiche->Etat = {{"Ville", true}, {"Nom", true}, {"Montant", false}};
  L->SetAvecBouton(bCle, true);
  E.Pilote.JusquAuRepos();
  Cliquer(&L->GetBouton(bCle));
  EXPECT_EQ(Fiche->Ouvertures, 1);
  EXPECT_EQ(Instanciateur->Proprietaire, Principale);
  EXPECT_EQ(Fiche->Titre, "Personnalisation de la liste");
  EXPECT_EQ(Fiche->NombreMaxPropose, 1);
  // Stops the test here if the count is wrong, before the indexing below could run past the end.
  ASSERT_EQ(Fiche->Descriptifs.size(), 3u);
  EXPECT_EQ(Fiche->Descriptifs[0].Nom, "Nom");
  EXPECT_EQ(Fiche->Descriptifs[2].Nom, "Ville");
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Ville", "Nom"}));
  EXPECT_EQ(L->ColCount(), 2);
  EXPECT_EQ(Actions, (std::vector<uint8_t>{pcAvantModale, pcApresModale}));
}

TEST_F(PersonnalisationListeTest, ACancelledChooserChangesNothing) {
  Recenser();
  Fiche->Resultat = mrCancel;
  // If applied, this layout would leave Ville alone on screen. Likewise CumulsRendus is still 0,
  // so copying it back would turn niveaux from 2 into 0.
  Fiche->Etat = {{"Ville", true}, {"Nom", false}, {"Montant", false}};
  int32_t niveaux = 2;
  EXPECT_FALSE(OuvrirPersonnalisation(*L, {}, {}, {}, {}, niveaux, 4, false, true));
  EXPECT_EQ(Fiche->CumulsRecus, 2);
  EXPECT_EQ(niveaux, 2);
  EXPECT_EQ(Affichees(), (std::vector<std::string>{"Nom", "Montant", "Ville"}));
  EXPECT_EQ(Actions, std::vector<uint8_t>{pcAvantModale});
}

TEST_F(PersonnalisationListeTest, TheLevelsComeBackAndTheDefaultWidthsActionIsOffered) {
  Recenser();
  Fiche->Resultat = mrOk;
  Fiche->CumulsRendus = 1;
  // This is the layout already shown, so the command returns true because the chooser was
  // validated, not because a column changed.
  Fiche->Etat = {{"Nom", true}, {"Montant", true}, {"Ville", true}};
  L->SetLargeurColonne("Nom", 300);
  int32_t niveaux = 0;
  EXPECT_TRUE(OuvrirPersonnalisation(*L, {}, {}, {}, {}, niveaux, 2, false, true));
  EXPECT_EQ(niveaux, 1);
  // Calling an empty std::function would throw, so the test stops here if no action was offered.
  ASSERT_TRUE(Fiche->ActionParDefaut);
  Fiche->ActionParDefaut();
  EXPECT_EQ(Actions.back(), pcParDefaut);
}

struct CasDescriptif {
  const char* Nom;
  bool Visible, Fixe, ToujoursVisible, Cachee, Cumulable, Palette;
  int32_t Rang;
};

TEST_F(PersonnalisationListeTest, EachColumnIsDescribedWithTheFlagsItsListGives) {
  L->SetColonneVisible("Montant", false);
  // The position counts from 1 while Rang counts from 0: Ville goes first with rank 0, Nom follows
  // with 1, and the hidden Montant still gets 2.
  L->DeplacerColonne("Ville", 1);
  std::vector<TypeDescriptifColonne> d;
  bool courts = false;
  int32_t nombre = 0;
  // Each list of names drives its own flags: Ville becomes fixed and always visible, Montant
  // hidden, Nom gets the palette image, and Nom and Montant can be cumulated.
  DescriptifsColonnes(*L, d, {"Ville"}, {"Montant"}, {"Nom"}, {"Nom", "Montant"}, courts, nombre);
  EXPECT_TRUE(courts);
  EXPECT_EQ(nombre, 2);
  const CasDescriptif cas[] = {
      {"Ville", true, true, true, false, false, false, 0},
      {"Nom", true, false, false, false, true, true, 1},
      {"Montant", false, false, false, true, true, false, 2},
  };
  ASSERT_EQ(d.size(), 3u);
  for (const CasDescriptif& c : cas) {
    // Looked up by name, so the test does not depend on the order of the descriptors. The check
    // that follows keeps a negative index from becoming a huge size_t.
    const int32_t i = TUtilitaireDescriptifColonne::IndexOfNomColonne(d, c.Nom);
    ASSERT_GE(i, 0) << c.Nom;
    const TypeDescriptifColonne& x = d[static_cast<size_t>(i)];
    EXPECT_EQ(x.Visible, c.Visible) << c.Nom;
    EXPECT_EQ(x.Fixe, c.Fixe) << c.Nom;
    EXPECT_EQ(x.ToujoursVisible, c.ToujoursVisible) << c.Nom;
    EXPECT_EQ(x.Cachee, c.Cachee) << c.Nom;
    EXPECT_EQ(x.Cumulable, c.Cumulable) << c.Nom;
    EXPECT_EQ(x.AvecImgPaletteCouleur, c.Palette) << c.Nom;
    EXPECT_EQ(x.Rang, c.Rang) << c.Nom;
    EXPECT_EQ(x.LibelleLong, c.Nom) << c.Nom;
  }
}

}  // namespace
