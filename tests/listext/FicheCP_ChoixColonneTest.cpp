// The column chooser on the headless screen: the columns loaded on both sides in display order, the
// moves the rules allow or refuse (always-shown and right-fixed columns stay, a column shown again
// returns to its place), the grouping levels and their combo, the generated columns of the dynamic
// chooser, and the whole path from a list's column button to its new columns. Reference pictures in
// both themes.

#include "listext/FicheCP_ChoixColonne.h"

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "html/VrHTMLUtils.h"
#include "list/EcranClientsTest.h"
#include "list/GlisserListe.h"
#include "list/PersonnalisationListe.h"
#include "listext/InstanciateurIFicheCPChoixColonne.h"

namespace {

using VS = std::vector<std::string>;

// Only the name, the label, the visibility and the groupable flag vary between columns. Everything
// else is passed empty, false or zero, so a test that needs a fixed, hidden or grouped column sets
// that field on the returned descriptor.
TypeDescriptifColonne Colonne(const char* ANom, const char* ALibelle, bool AVisible, bool ACumulable = false) {
  TypeDescriptifColonne d = TypeDescriptifColonne::Create(ANom, "", ALibelle, "", AVisible, false, false, 0, 0);
  d.Cumulable = ACumulable;
  return d;
}

// The columns of a sales list, in display order: the name always shown, three groupable columns
// (one hidden), an amount, a hidden note and the total fixed at the right.
std::vector<TypeDescriptifColonne> ColonnesVentes() {
  std::vector<TypeDescriptifColonne> r = {
      Colonne("Nom", "Nom du client", true),       Colonne("Region", "Région", true, true),
      Colonne("Ville", "Ville", true, true),       Colonne("Montant", "Montant", true),
      Colonne("Date", "Date de vente", false, true), Colonne("Note", "Remarque", false),
      Colonne("Total", "Total", true)};
  // The name gets both flags here. The tests where the name has to leave the shown side clear both
  // of them first.
  r[0].Fixe = r[0].ToujoursVisible = true;
  r[0].LibelleCourt = "N";
  r[1].Couleur = 0x00A000;
  // Cachee does not keep the note out of the chooser: it is still expected on the hidden side,
  // after the date.
  r[5].Cachee = true;
  r[6].FixedRight = true;
  // Ranks are zero-based and follow the order of the list above, hidden columns included. "Date"
  // therefore keeps rank 4 between "Montant" and "Total", which gives it a place to return to when
  // it is shown.
  for (size_t i = 0; i < r.size(); ++i) r[i].Rang = static_cast<int32_t>(i);
  return r;
}

// Fixture shared by all the tests of the chooser. It builds the form without initialising it, so
// each test chooses its own columns and grouping levels first. The helpers translate between the
// element numbers of the transfer control and column names, so that expectations can be written
// with names.
class FicheCPChoixColonneTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Fiche = Creer<TFicheCPChoixColonne>(Principale);
    // The raw pointer is for calling the form's own members; this interface reference is held
    // beside it for the length of the test.
    Garde = IPtr<IFicheCPChoixColonne>(static_cast<IFicheCPChoixColonne*>(Fiche));
  }
  void TearDown() override {
    // The reference is released while the forms environment still exists, hence before the base
    // TearDown.
    Garde.reset();
    // One test registers a factory for the chooser. Registering an empty one here keeps it from
    // carrying over into the next test.
    RecenserInstanciateurFicheChoixColonne({});
    FormesTest::TearDown();
  }
  // By default no level is requested and none is allowed, which leaves the grouping box hidden.
  // Tests about grouping pass a maximum above zero.
  void Initialiser(int32_t ANiveaux = 0, int32_t AMax = 0, bool AZero = true) {
    Fiche->Initialiser(ColonnesVentes(), 8, "Personnalisation de la liste", AZero, ANiveaux, AMax, true);
  }
  TVrSkinTransfert& T() { return *Fiche->Transfert(); }
  // Elements are one-based positions in the form's name list, hence the e - 1. Element 1 is
  // "Date", the first name once sorted by label. An element of 0 would wrap around, being
  // unsigned, and index far outside the list.
  VS Noms(const std::vector<uint32_t>& AElements) {
    VS r;
    for (uint32_t e : AElements) r.push_back(Fiche->Noms()[e - 1]);
    return r;
  }
  VS Affichees() { return Noms(T().GetElementsDestination()); }
  VS Cachees() { return Noms(T().GetElementsOrigine()); }
  // Selects the rows of these columns in their list.
  void Choisir(TVrSkinListe* L, const VS& ANoms) {
    const auto e = L == T().SkinListeOrigine ? T().GetElementsOrigine() : T().GetElementsDestination();
    // Each call replaces the previous selection instead of adding to it.
    L->Liste().ViderLignesSelectionnees();
    for (size_t i = 0; i < e.size(); ++i)
      if (std::find(ANoms.begin(), ANoms.end(), Fiche->Noms()[e[i] - 1]) != ANoms.end())
        (void)L->Liste().AjouterLigneSelection(static_cast<uint32_t>(i) + 1);
    // The selection was made directly on the list, so the transfer control is refreshed before the
    // tests read the state of its buttons.
    T().MettreAJour();
  }

  TFicheCPChoixColonne* Fiche = nullptr;
  IPtr<IFicheCPChoixColonne> Garde;
};

TEST_F(FicheCPChoixColonneTest, TheColumnsAreLoadedOnBothSidesInDisplayOrder) {
  Initialiser();
  EXPECT_EQ(Fiche->Caption(), "Personnalisation de la liste");
  EXPECT_EQ(Fiche->IdentifiantAide(), "MFichePersonnaliserLaListe");
  EXPECT_EQ(Affichees(), (VS{"Nom", "Region", "Ville", "Montant", "Total"}));
  EXPECT_EQ(Cachees(), (VS{"Date", "Note"})) << "the hidden side follows the names sorted by label";
  EXPECT_EQ(Fiche->Noms().front(), "Date");
  EXPECT_FALSE(Fiche->GB_DefinitionCumul->Visible()) << "no grouping definition";
  EXPECT_EQ(Fiche->GetNombreCumuls(), 0);
  EXPECT_EQ(T().SkinListeDestination->Liste().Colonnes().NombreVisibles(), 2) << "short and long labels";
  EXPECT_EQ(T().BoutonToutVersDest->Caption(), "Toutes");
  EXPECT_EQ(T().BoutonToutVersOrig->Caption(), "Aucune");
  // The side is given as a boolean, false for the hidden one, and rows count from one: row 2 there
  // is the note.
  EXPECT_EQ(T().HintLigne(false, 2), "Remarque");
  EXPECT_EQ(Fiche->GetNomColonne(TypeListeSelection::Destination, 2), "Region");
}

TEST_F(FicheCPChoixColonneTest, AColumnShownAgainReturnsToItsPlace) {
  Initialiser();
  Choisir(T().SkinListeDestination, {"Ville"});
  T().TransfererSelectionVersOrigine();
  EXPECT_EQ(Affichees(), (VS{"Nom", "Region", "Montant", "Total"}));
  EXPECT_FALSE(Fiche->GetDescripteurs().at("Ville").Visible);
  // Both columns come back in one transfer, yet each goes to its own rank: "Ville" (2) between
  // "Region" (1) and "Montant" (3), "Date" (4) between "Montant" and "Total" (6).
  Choisir(T().SkinListeOrigine, {"Ville", "Date"});
  T().TransfererSelectionVersDestination();
  EXPECT_EQ(Affichees(), (VS{"Nom", "Region", "Ville", "Montant", "Date", "Total"}));
  std::vector<std::pair<std::string, bool>> etat;
  // The return value counts the shown columns only, while the vector receives all seven: six are
  // shown and the note is not.
  EXPECT_EQ(Fiche->GetEtatColonnes(etat), 6);
  ASSERT_EQ(etat.size(), 7u);
  EXPECT_EQ(etat[4], (std::pair<std::string, bool>{"Date", true}));
  EXPECT_EQ(etat[5], (std::pair<std::string, bool>{"Note", false}));
}

TEST_F(FicheCPChoixColonneTest, AlwaysShownAndRightFixedColumnsNeverLeave) {
  Initialiser();
  // Moving everything is not refused as a whole. The columns free to leave go, while the name
  // stays as always shown and the total as fixed at the right.
  T().TransfererToutVersOrigine();
  EXPECT_EQ(Affichees(), (VS{"Nom", "Total"}));
  Choisir(T().SkinListeDestination, {"Nom"});
  // The rule also reaches the button: with nothing movable in the selection, it is disabled.
  EXPECT_FALSE(T().BoutonSelecVersOrig->Enabled());
}

TEST_F(FicheCPChoixColonneTest, ShownColumnsAreReorderedExceptTheFixedOnes) {
  Initialiser();
  Choisir(T().SkinListeDestination, {"Montant"});
  // A step of -1 moves the selection up one row, so "Montant" passes from fourth to third, ahead
  // of "Ville".
  T().DeplacerSelectionDestination(-1);
  EXPECT_EQ(Affichees(), (VS{"Nom", "Region", "Montant", "Ville", "Total"}));
  EXPECT_EQ(Fiche->Ordre()[2], "Montant");
  // Not over the name, nor past the total.
  Choisir(T().SkinListeDestination, {"Region"});
  // Both arguments are one-based rows, the present one then the target. After the move above the
  // rows are Nom 1, Region 2, Montant 3, Ville 4 and Total 5, so 2 to 1 would displace the name
  // and 4 to 5 the total.
  EXPECT_FALSE(Fiche->RegleDeplacement(2, 1));
  Choisir(T().SkinListeDestination, {"Ville"});
  EXPECT_FALSE(Fiche->RegleDeplacement(4, 5));
  EXPECT_TRUE(Fiche->RegleDeplacement(4, 3));
  std::vector<TypeDescriptifColonne> resultat;
  // The result holds every column, not just the shown ones; a hidden column is recognised by its
  // Visible flag.
  Fiche->GetDescripteursResultat(resultat);
  ASSERT_EQ(resultat.size(), 7u);
  EXPECT_EQ(resultat[2].Nom, "Montant");
  EXPECT_EQ(resultat[2].Rang, 3);
  EXPECT_FALSE(resultat[5].Visible);
}

TEST_F(FicheCPChoixColonneTest, WithEveryColumnFixedNothingIsReordered) {
  auto colonnes = ColonnesVentes();
  for (auto& c : colonnes) c.Fixe = true;
  Fiche->Initialiser(colonnes, 8, "Liste", true, 0, 0, false);
  EXPECT_TRUE(Fiche->GetToutesFixes());
  EXPECT_EQ(Fiche->IdentifiantAide(), "MFichePersoListeSaufOrdre");
  Choisir(T().SkinListeDestination, {"Ville"});
  // The transfer control accepts the call, but the order has to remain as it was loaded.
  T().DeplacerSelectionDestination(-1);
  EXPECT_EQ(Affichees(), (VS{"Nom", "Region", "Ville", "Montant", "Total"}));
}

// One case of the combo's contents. The last level offered is the smaller of Propose and Max: 8
// and 3 stop at 3, 8 and 9 stop at 8. A Propose of 0 sets no limit, so 0 and 2 stop at 2. Zero
// decides whether the items start at "0" or "1".
struct CasCombo {
  const char* Nom;
  int32_t Propose, Max;
  bool Zero;
  VS Items;
};

TEST_F(FicheCPChoixColonneTest, TheComboOffersTheLevelsAllowed) {
  const CasCombo cas[] = {
      {"ZeroAutorise", 8, 3, true, {"0", "1", "2", "3"}},
      {"SansZero", 8, 9, false, {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"ProposeHorsLimites", 0, 2, true, {"0", "1", "2"}},
  };
  for (const CasCombo& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The same form serves all the cases, so it is reset before it is initialised again.
    Fiche->Reinitialiser();
    Fiche->Initialiser(ColonnesVentes(), c.Propose, "Liste", c.Zero, 0, c.Max, true);
    EXPECT_EQ(Fiche->CBNombresCumuls->Items(), c.Items);
    EXPECT_TRUE(Fiche->GB_DefinitionCumul->Visible());
  }
}

TEST_F(FicheCPChoixColonneTest, LevelsFollowTheLeadingGroupableColumns) {
  auto colonnes = ColonnesVentes();
  colonnes[0].Fixe = colonnes[0].ToujoursVisible = false;  // the name may go
  colonnes[0].Cumulable = true;
  Fiche->Initialiser(colonnes, 8, "Liste", true, 2, 4, true);
  EXPECT_EQ(Fiche->GetNombreCumuls(), 2);
  EXPECT_EQ(Fiche->GetCumulees(), (VS{"Nom", "Region"}));
  // Since zero is allowed, the first item is "0" and an item's index equals its number of levels.
  EXPECT_EQ(Fiche->CBNombresCumuls->ItemIndex(), 2);
  // Four levels would reach the amount, which cannot group: refused with a message.
  bool message = false;
  // The answer is queued before the handler runs, because the message is closed and its flag
  // checked by the time the handler returns. Echapper dismisses the message.
  Ensuite([&] {
    message = Dessus() != nullptr;
    if (Dessus()) Dessus()->Echapper();
  });
  Fiche->CBNombresCumuls->SetItemIndex(4);
  // The change handler is called directly after the index is set. On refusal it has to put the
  // combo back on 2, not just keep the old number of levels.
  Fiche->CBNombresCumulsChange();
  EXPECT_TRUE(message);
  EXPECT_EQ(Fiche->GetNombreCumuls(), 2);
  EXPECT_EQ(Fiche->CBNombresCumuls->ItemIndex(), 2);
  // Three levels fit because the name, the region and the town are all groupable and come first;
  // the fourth column is the amount.
  EXPECT_TRUE(Fiche->DefinirNombreCumuls(3));
  EXPECT_EQ(Fiche->GetCumulees(), (VS{"Nom", "Region", "Ville"}));
  // With three levels nothing could take the third one: the grouped name may not leave.
  Choisir(T().SkinListeDestination, {"Nom"});
  EXPECT_FALSE(T().BoutonSelecVersOrig->Enabled());
  // With two, it leaves: the region and the town take the levels.
  EXPECT_TRUE(Fiche->DefinirNombreCumuls(2));
  Choisir(T().SkinListeDestination, {"Nom"});
  EXPECT_TRUE(T().BoutonSelecVersOrig->Enabled());
  T().TransfererSelectionVersOrigine();
  EXPECT_EQ(Fiche->GetCumulees(), (VS{"Region", "Ville"}));
  EXPECT_EQ(Fiche->GetNombreCumuls(), 2);
  EXPECT_EQ(Fiche->CBNombresCumuls->ItemIndex(), 2);
}

TEST_F(FicheCPChoixColonneTest, GroupingIndependentOfTheOrderTakesTheFlaggedColumns) {
  auto colonnes = ColonnesVentes();
  colonnes[2].Cumulee = true;  // the town
  // The mode is chosen before Initialiser, which already works out the grouped columns.
  Fiche->DefinirCumulsIndependantsOrdre(true);
  Fiche->Initialiser(colonnes, 8, "Liste", true, 1, 3, false);
  // With one level, the order alone would give the region; the Cumulee flag gives the town
  // instead.
  EXPECT_EQ(Fiche->GetCumulees(), VS{"Ville"});
  EXPECT_TRUE(Fiche->DefinirNombreCumuls(2));
  // The flagged town keeps the first level, and the added level goes to the region, the other
  // shown column that can group.
  EXPECT_EQ(Fiche->GetCumulees(), (VS{"Ville", "Region"}));
  EXPECT_FALSE(Fiche->NombreCumulsValide(3)) << "the date is hidden";
}

// A source of generated columns: "Mois 1".."Mois n".
class TSourceMois : public TObjetInterfacable, public IUtilitaireAffichageColonneDynamique {
 public:
  explicit TSourceMois(std::string ALibelle) : TObjetInterfacable(true), FLibelle(std::move(ALibelle)) {}
  std::string TitreLong(const std::string& N) override { return N; }
  std::string TitreCourt(const std::string&) override { return ""; }
  std::string Hint(const std::string& N) override { return "Colonne " + N; }
  bool VisibleInitialement(const std::string& N) override { return N != "Mois 2"; }
  int32_t ValeurMax() override { return 3; }
  int32_t ValeurCourante() override { return Valeur; }
  // Returns the names that differ between the current value and the new one, whichever way it
  // goes, then adopts the new value. From 0 to 2 it gives "Mois 1" and "Mois 2", to be added; from
  // 2 back to 0 it gives the same two, to be removed. An unchanged value gives an empty list.
  // Valeur is written last because both bounds are computed from the old one.
  void NomsColonnes(std::vector<std::string>& ANoms, int32_t AValeur) override {
    ANoms.clear();
    const int32_t de = std::min(AValeur, Valeur), a = std::max(AValeur, Valeur);
    for (int32_t i = de + 1; i <= a; ++i) ANoms.push_back("Mois " + std::to_string(i));
    Valeur = AValeur;
  }
  void Annuler() override { ++Annulations; }
  void Demarrer() override { ++Demarrages; }
  std::string Libelle() override { return FLibelle; }
  int32_t Valeur = 0;
  int Annulations = 0, Demarrages = 0;

 private:
  std::string FLibelle;
};

TEST_F(FicheCPChoixColonneTest, GeneratedColumnsComeAndGoWithTheirNumber) {
  auto* mois = Creer<TSourceMois>("Nombre de mois :");
  auto* muette = Creer<TSourceMois>("");
  std::vector<IPtr<IUtilitaireAffichageColonneDynamique>> sources = {
      IPtr<IUtilitaireAffichageColonneDynamique>(mois), IPtr<IUtilitaireAffichageColonneDynamique>(muette)};
  auto* d = Creer<TFicheCPChoixColonneDynamique>(Principale, sources);
  IPtr<IFicheCPChoixColonne> garde(static_cast<IFicheCPChoixColonne*>(d));
  EXPECT_EQ(mois->Demarrages, 1);
  // Combos keeps one entry for each source, null when there is no row, so an index in it is also
  // the index of the source.
  ASSERT_EQ(d->Combos.size(), 2u);
  ASSERT_NE(d->Combos[0], nullptr);
  EXPECT_EQ(d->Combos[1], nullptr) << "a source without a label gets no row";
  EXPECT_EQ(d->Combos[0]->Items(), (VS{"0", "1", "2", "3"}));
  // A row with its margins: 5 pixels above, the default below; its combo 5 pixels after its label.
  EXPECT_EQ(d->ZoneDynamique()->Height(), 5 + d->Combos[0]->Height() + TMargins{}.Bottom);
  const TControl* libelle = d->Combos[0]->Parent()->Controls(0);
  EXPECT_EQ(d->Combos[0]->Left(), libelle->Left() + libelle->Width() + 5);
  EXPECT_EQ(d->Combos[0]->Parent()->Top(), 5);
  d->Initialiser(ColonnesVentes(), 8, "Liste", true, 0, 0, false);
  d->ChangerValeur(0, 2);
  VS affichees, noms;
  d->GetNomsAffiches(affichees);
  // Generated columns are placed after the existing ones, even after the total that is fixed at
  // the right.
  EXPECT_EQ(affichees.back(), "Mois 1");
  const auto origine = d->Transfert()->GetElementsOrigine();
  EXPECT_EQ(d->Noms()[origine.back() - 1], "Mois 2") << "a generated hidden column comes last";
  d->ChangerValeur(0, 0);
  d->GetNomsAffiches(affichees);
  EXPECT_EQ(affichees, (VS{"Nom", "Region", "Ville", "Montant", "Total"}));
  std::vector<TypeDescriptifColonne> resultat;
  d->GetDescripteursResultat(resultat);
  // The seven sales columns plus the two months: lowering the number hides a generated column but
  // keeps its descriptor, after the original ones.
  ASSERT_EQ(resultat.size(), 9u);
  EXPECT_EQ(resultat[7].Nom, "Mois 1");
  EXPECT_FALSE(resultat[7].Visible);
  d->ChangerValeur(0, 1);
  d->GetNomsAffiches(affichees);
  EXPECT_EQ(affichees.back(), "Mois 1") << "known again, shown again";
  // The click is queued first because ShowModal does not return until the window is closed.
  Ensuite([&] { Cliquer(d->BtnAnnuler); });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_EQ(mois->Annulations, 1);
}

TEST_F(FicheCPChoixColonneTest, TheListsColumnButtonOpensTheChooserAndGetsTheColumnsBack) {
  // Registers the factory through which the list obtains its chooser; TearDown removes it.
  RecenserInstanciateurFicheCPColonne();
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(Principale, 360, table, {Client("Alice", 10, "Lyon")});
  l->SetFixedCols(0);
  l->SetColonneVisible("Montant", false);
  l->SetColonneVisible("Ville", false);
  l->SetAvecBouton(bCle, true);
  E.Pilote.JusquAuRepos();
  // The chooser is answered once it shows (its window is announced just before).
  std::function<void()> repondre = [&] {
    TFicheCPChoixColonne* f = nullptr;
    for (TForm* x : Application().Formes())
      if (auto* c = dynamic_cast<TFicheCPChoixColonne*>(x); c && c->Visible() && c->Modal()) f = c;
    if (!f) return Ensuite(repondre);
    f->Transfert()->TransfererToutVersDestination();
    // Enter validates: the mouse still belongs to the key button whose release opened the window.
    E.Pilote.Touche(VK_RETURN);
  };
  l->OnActionPersoColonne = [&](TVrCustomSkinListe*, uint8_t AAction) {
    // This action arrives before the window is shown, so the answer can only be queued here, not
    // given.
    if (AAction == pcAvantModale) Ensuite(repondre);
    return false;
  };
  Cliquer(&l->GetBouton(bCle));
  E.Pilote.JusquAuRepos();
  // The two columns hidden above are back beside the one left visible, and the list shows them at
  // positions 2 and 3, counted from one.
  EXPECT_EQ(l->Liste().Colonnes().NombreVisibles(), 3);
  EXPECT_EQ(l->NomColonneAffichee(2), "Montant");
  EXPECT_EQ(l->NomColonneAffichee(3), "Ville");
}

// The grouping box explains itself in HTML, with the grouping symbol; a narrower window wraps the
// text on more lines and the box grows with it, the number of levels staying under the text.
// A decorator's control stands beside its neighbour: aligned to the bottom, just above the footer;
// to the top, just below the grouping box.
class TDecorateurEssai : public TObjetInterfacable, public IDecorateurChoixColonne {
 public:
  // The decorator only hands out the control it was given and never deletes it. It declines
  // notifications, so Notifier has nothing to do.
  explicit TDecorateurEssai(TControl* AControle) : TObjetInterfacable(true), FControle(AControle) {}
  TControl* GetControle() override { return FControle; }
  bool AvecNotification() override { return false; }
  void Notifier(const std::vector<std::string>&, int32_t) override {}

 private:
  TControl* FControle;
};

TEST_F(FicheCPChoixColonneTest, ADecoratorStandsBesideTheFooterOrTheGroupingBox) {
  // Levels are requested so that the grouping box is displayed, the top alignment being measured
  // against it.
  Initialiser(2, 3);
  for (const TAlign a : {TAlign::alBottom, TAlign::alTop}) {
    auto* c = new TVrSkinPanel(Fiche);
    c->SetBounds(0, 0, 100, 30);
    // The alignment is set before the decorator is attached, as it decides which neighbour the
    // control is placed against.
    c->SetAlign(a);
    Fiche->DefinirDecorateur(CreerInterface<IDecorateurChoixColonne, TDecorateurEssai>(c));
    E.Pilote.JusquAuRepos();
    if (a == TAlign::alBottom) {
      EXPECT_EQ(c->Top() + c->Height(), Fiche->PanelPiedDePage->Top());
    } else {
      EXPECT_EQ(c->Top(), Fiche->GB_DefinitionCumul->Top() + Fiche->GB_DefinitionCumul->Height());
    }
    // Detached before the next pass, so that the second control is measured without the first one.
    Fiche->RetirerDecorateur();
  }
}

TEST_F(FicheCPChoixColonneTest, TheGroupingBoxFitsItsTextAfterAResize) {
  Fiche->Initialiser(ColonnesVentes(), 8, "Liste", true, 1, 4, true);
  Fiche->SetBounds(120, 60, 467, 424);
  Fiche->Show();
  E.Pilote.JusquAuRepos();
  TVrHTMLViewer* v = Fiche->HTMLViewerDefinitionCumuls;
  ASSERT_TRUE(v->Visible());
  EXPECT_NE(v->TexteBrut().find("seules les colonnes marquées de ce symbole"), std::string::npos);
  const int hauteurTexte = v->Height(), hauteurBoite = Fiche->GB_DefinitionCumul->Height();
  EXPECT_GT(hauteurTexte, 0);
  // Only the width changes, from 467 to 260, so any growth of the text comes from wrapping.
  Fiche->SetBounds(120, 60, 260, 424);
  E.Pilote.JusquAuRepos();
  EXPECT_GT(v->Height(), hauteurTexte);
  // The box must grow by exactly as many pixels as the text; a fixed or rounded growth would leave
  // a gap or cover the number of levels.
  EXPECT_EQ(Fiche->GB_DefinitionCumul->Height() - hauteurBoite, v->Height() - hauteurTexte);
  // The label and the combo under the text, the combo right of the label.
  TVrLabel* l = Fiche->LabelNombreCumuls;
  EXPECT_GE(l->Top(), v->Top() + v->Height());
  EXPECT_GE(Fiche->CBNombresCumuls->Left(), l->Left() + l->Width());
  EXPECT_LE(Fiche->PanelDefinitionCumuls->Top() + Fiche->PanelDefinitionCumuls->Height(),
            Fiche->GB_DefinitionCumul->Height());
}

// A dragged column is named as HTML, after its picture or its glyph.
TEST_F(FicheCPChoixColonneTest, ADraggedColumnShowsItsPictureOrGlyph) {
  TImage image(8, 8);
  auto colonnes = ColonnesVentes();
  colonnes[4].Image = &image;  // "Date", hidden
  colonnes[5].InfoSarpFont = TypeInfoChar::CreateBasic(0x41, clRed, efsNormal, rNormal);  // "Note", hidden
  Fiche->Initialiser(colonnes, 8, "Liste", true, 0, 0, true);
  Fiche->SetBounds(120, 60, 467, 424);
  Fiche->Show();
  E.Pilote.JusquAuRepos();
  TVrSkinListe* cachees = T().SkinListeOrigine;
  struct Cas {
    int Rang;
    const char* Libelle;
    const char* Balise;
  };
  for (const Cas& c : {Cas{1, "Date de vente", "<img"}, Cas{2, "Remarque", "<sarpfont"}}) {
    SCOPED_TRACE(c.Libelle);
    // The drawing information is computed afresh before a cell rectangle is asked for, as the
    // click is aimed at the centre of that rectangle.
    cachees->Liste().CalculerInfosDessin();
    // Rang counts the data rows from one, below the fixed rows: Rang 1 is the first row after
    // them.
    const TRect r = cachees->Liste().CellRect(1, cachees->FixedRows() + c.Rang - 1);
    const TPoint de = cachees->Liste().ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    // A complete click comes first to select the row; the press that follows is the one that
    // starts the drag.
    E.Pilote.Cliquer(de);
    E.Pilote.JusquAuRepos();
    E.Pilote.Appuyer(de);
    E.Pilote.Deplacer({de.X + 8, de.Y + 6}, ssLeft);
    E.Pilote.Deplacer({de.X + 30, de.Y + 10}, ssLeft);
    TGlisserListe& g = cachees->Liste().Glisser();
    ASSERT_TRUE(g.EnCours());
    const std::string titre = g.DragCtrl()->Title;
    EXPECT_TRUE(EstContenuHtml(titre)) << titre;
    EXPECT_NE(titre.find(c.Libelle), std::string::npos) << titre;
    // An absent tag fails here too: find then returns npos, the largest value, which cannot be
    // less than the label's position.
    EXPECT_LT(titre.find(c.Balise), titre.find(c.Libelle)) << titre;
    // Escape comes before the release so that the column is not dropped anywhere. The second case
    // relies on it: the note is on row 2 only while the date is still on row 1.
    E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.Relacher({de.X + 30, de.Y + 10});
    E.Pilote.JusquAuRepos();
  }
}

// Runs the fixture once for each theme; the parameter is true for the dark one.
class ImagesChoixColonneTest : public FicheCPChoixColonneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesChoixColonneTest, MatchesItsReference) {
  // The theme is set before the columns are loaded and the window shown, so the whole picture is
  // drawn with it.
  Skin()->SetThemeSombre(GetParam());
  auto colonnes = ColonnesVentes();
  // With the name groupable, the two levels requested below fall on the first two columns, the
  // name and the region.
  colonnes[0].Cumulable = true;
  colonnes[4].Cachee = true;
  Fiche->Initialiser(colonnes, 8, "Personnalisation de la liste", true, 2, 4, true);
  Fiche->SetBounds(120, 60, 467, 424);
  Fiche->Show();
  E.Pilote.JusquAuRepos();
  // 0.05 %: the buttons' size, two pixels, must show.
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()),
                        GetParam() ? "choix_colonnes_sombre" : "choix_colonnes_clair", 5);
}

// The suffix replaces the default numbering of the cases, so a failure names its theme in the same
// words as the reference pictures.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesChoixColonneTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
