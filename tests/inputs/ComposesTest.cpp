// The phone-number editor, the check-box group box and the column widening.
#include <map>

#include "VerificationsTest.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "inputs/CanvasMesure.h"
#include "inputs/ElargissementColonne.h"
#include "inputs/VrCheckBoxGroupBox.h"
#include "inputs/VrTelephones.h"
#include "list/MoniteurTest.h"
#include "graphics/VrDPI.h"
#include "platform/rtl/Utf16.h"

namespace {

// Fixture for the composite inputs. It gives the main form a fixed size, Telephones places a phone
// editor on it, and Taper enters text through the pilot's mouse and keyboard, so that a test goes
// through the same events as a user.
class ComposesTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Principale->SetBounds(0, 0, 420, 260);
  }
  TVrTelephonesEdit* Telephones() {
    auto* t = new TVrTelephonesEdit(Principale);
    t->SetLeft(10);
    t->SetTop(10);
    t->SetParent(Principale);
    // Lets the pending work finish, so that the lines have their final places before a test clicks
    // on them.
    E.Pilote.JusquAuRepos();
    return t;
  }
  // The click gives the edit the focus, and Home then brings the caret to the start, since a click
  // in a masked field may leave it further on. Text already there is not cleared: a test that
  // wants an empty field must delete it first.
  void Taper(TEdit& AEdit, const std::string& ATexte) {
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(AEdit, 3, 5));
    E.Pilote.Avancer(1000);
    E.Pilote.Touche(VK_HOME);
    E.Pilote.Taper(ATexte);
  }
};

// Indicatif and Numero are what is handed to the editor; the two Chiffres fields are the digits it
// must keep from them.
struct CasPays {
  const char* Nom;
  const char* Indicatif;
  const char* Numero;
  const char* ChiffresIndicatif;
  const char* Chiffres;
};

class Pays : public ComposesTest, public ::testing::WithParamInterface<CasPays> {};

// Checks both sides of the mask: the getters return bare digits, while the edits show them with "+
// " in front of the code and blanks between the groups.
TEST_P(Pays, LesMasquesMontrentLeNumeroEtGardentLesChiffres) {
  TVrTelephonesEdit* t = Telephones();
  t->SetIndicatif(TGTBureau, GetParam().Indicatif);
  t->SetNumero(TGTBureau, GetParam().Numero);
  EXPECT_EQ(t->GetIndicatif(TGTBureau), GetParam().ChiffresIndicatif);
  EXPECT_EQ(t->GetNumero(TGTBureau), GetParam().Chiffres);
  TPanelTelephoneEdition& l = t->Ligne(TGTBureau);
  EXPECT_EQ(l.EditIndicatif().EditText().rfind("+ ", 0), 0u);
  EXPECT_EQ(TypeTelephone::ChiffresSeuls(l.EditIndicatif().EditText()), GetParam().ChiffresIndicatif);
  EXPECT_EQ(TypeTelephone::ChiffresSeuls(l.EditNumero().EditText()), GetParam().Chiffres);
  // Six groups of two places and the five blanks between them make 17. The length is the same for
  // 9, 10 or 12 digits, as unfilled places are shown too.
  EXPECT_EQ(LongueurUtf16(l.EditNumero().EditText()), 17u)
      << "six groups of two places: " << l.EditNumero().EditText();
}

// Signs, brackets and blanks are dropped. The last case has 17 digits for 12 places and keeps the
// last 12, so the repeated country code, the 0 and the 20 in front are lost: "794609581234".
INSTANTIATE_TEST_SUITE_P(Telephones, Pays,
                         ::testing::Values(CasPays{"France", "+33", "01 45 67 89 10", "33", "0145678910"},
                                           CasPays{"EtatsUnis", "1", "(212) 555-0142", "1", "2125550142"},
                                           CasPays{"Luxembourg", "352", "621 123 456", "352", "621123456"},
                                           CasPays{"TropLong", "+44", "+44 (0) 20 7946 0958 1234", "44", "794609581234"}),
                         testsolvard::NomDuCas());

// A disabled phone editor disables every line's edits: they take the disabled input colour and
// refuse the typing; enabled again, they take it back.
TEST_F(ComposesTest, ADisabledPhoneEditorDisablesTheEditsOfItsLines) {
  TVrTelephonesEdit* t = Telephones();
  t->SetNumero(TGTFixe, "0102030405");
  t->SetEnabled(false);
  E.Pilote.JusquAuRepos();
  for (TypeGenreTelephone g : {TGTFixe, TGTMobile, TGTBureau}) {
    EXPECT_FALSE(t->Ligne(g).EditNumero().Enabled()) << g;
    EXPECT_FALSE(t->Ligne(g).EditIndicatif().Enabled()) << g;
    EXPECT_EQ(t->Ligne(g).EditNumero().Color(), CouleurFondSaisie(true)) << g;
  }
  // The attempt goes through a click and key presses, not a setter, since a setter could change
  // the number whatever the state of the edit.
  Taper(t->Ligne(TGTFixe).EditNumero(), "99");
  EXPECT_EQ(t->GetNumero(TGTFixe), "0102030405");
  t->SetEnabled(true);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(t->Ligne(TGTFixe).EditNumero().Enabled());
  EXPECT_EQ(t->Ligne(TGTFixe).EditNumero().Color(), CouleurFondSaisie(false));
}

TEST_F(ComposesTest, LesLignesSuiventLesGenresEtLeSmsSuitLeMobile) {
  TVrTelephonesEdit* t = Telephones();
  EXPECT_TRUE(t->Ligne(TGTFixe).Visible());
  EXPECT_FALSE(t->Ligne(TGTFax).Visible());
  const int hauteur = t->Height();
  // With no kind chosen, the editor shrinks to its title. Choosing the same three kinds again must
  // bring back the height noted before.
  t->SetGenreTelephones(0);
  EXPECT_EQ(t->Height(), t->Titre().Height());
  EXPECT_EQ(t->Width(), t->Titre().Width());
  t->SetGenreTelephones(GenreDansEnsemble(TGTFixe) | GenreDansEnsemble(TGTMobile) | GenreDansEnsemble(TGTBureau));
  EXPECT_EQ(t->Height(), hauteur);
  t->SetGestionSMS(true);
  // The SMS box belongs to the mobile line. It is shown as soon as SMS handling is on, but stays
  // disabled until that line has a number.
  TVrCheckBox& sms = t->Ligne(TGTMobile).CaseSMS();
  EXPECT_TRUE(sms.Visible());
  EXPECT_FALSE(sms.Enabled());
  EXPECT_FALSE(t->Ligne(TGTFixe).CaseSMS().Visible());
  std::vector<std::string> tapes;
  // The event passes the text of the edit, blanks included, whereas GetNumero returns the digits.
  // A listener that wants "0612" has to strip the text or ask the editor.
  t->NumeroDuGenreChanged = [&](TypeGenreTelephone G, const std::string& T) {
    EXPECT_EQ(G, TGTMobile);
    tapes.push_back(T);
  };
  bool accepte = false;
  t->AccepteSMSChanged = [&](bool A) { accepte = A; };
  Taper(t->Ligne(TGTMobile).EditNumero(), "0612");
  EXPECT_EQ(t->GetNumero(TGTMobile), "0612");
  ASSERT_FALSE(tapes.empty());
  EXPECT_NE(tapes.back(), "0612");  // the text as typed, blanks included
  EXPECT_TRUE(sms.Enabled());
  E.Pilote.Cliquer(TEcranVirtuel::Centre(sms));
  EXPECT_TRUE(accepte);
  EXPECT_TRUE(sms.Checked());
}

// Clearing the number disables and unticks the SMS box, but the person's choice is remembered and
// returns with the next number.
TEST_F(ComposesTest, LaCaseSmsRetrouveSonEtatQuandLeNumeroRevient) {
  TVrTelephonesEdit* t = Telephones();
  t->SetGestionSMS(true);
  t->SetNumero(TGTMobile, "0612");
  TVrCheckBox& sms = t->Ligne(TGTMobile).CaseSMS();
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(sms));
  ASSERT_TRUE(sms.Checked());
  // The counter is installed after the click that ticks the box, so it counts just what clearing
  // and retyping the number would announce.
  int annonces = 0;
  t->AccepteSMSChanged = [&](bool) { ++annonces; };
  TEdit& numero = t->Ligne(TGTMobile).EditNumero();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(numero, 3, 5));
  // Selecting the whole text makes one Delete empty the field, wherever the click put the caret.
  numero.SelectAll();
  E.Pilote.Touche(VK_DELETE);
  EXPECT_EQ(t->GetNumero(TGTMobile), "");
  EXPECT_FALSE(sms.Enabled());
  EXPECT_FALSE(sms.Checked());
  std::vector<std::string> indicatifs;
  t->IndicatifDuGenreChanged = [&](TypeGenreTelephone G, const std::string& T) {
    EXPECT_EQ(G, TGTMobile);
    indicatifs.push_back(T);
  };
  Taper(numero, "07");
  EXPECT_TRUE(sms.Enabled());
  EXPECT_TRUE(sms.Checked());
  EXPECT_EQ(annonces, 0);  // the person's choice did not change
  Taper(t->Ligne(TGTMobile).EditIndicatif(), "33");
  EXPECT_EQ(t->GetIndicatif(TGTMobile), "33");
  EXPECT_FALSE(indicatifs.empty());
}

// The second value differs from the first by its blanks alone. Numbers are compared by their
// digits, so it must not cause another layout.
TEST_F(ComposesTest, LeMemeNumeroDeuxFoisNeDemandeQuUneMiseEnPage) {
  TVrTelephonesEdit* t = Telephones();
  const int avant = t->MisesEnPage();
  t->SetNumero(TGTFixe, "0102030405");
  t->SetNumero(TGTFixe, "01 02 03 04 05");
  EXPECT_EQ(t->MisesEnPage(), avant + 1);
}

TEST_F(ComposesTest, LaCaseDuGroupeRemplaceLeTitre) {
  auto* g = new TVrCheckBoxGroupBox(Principale);
  g->Name = "Automatique";
  g->SetParent(Principale);
  g->SetBounds(10, 10, 200, 80);
  g->SetCaptionCase("Mises à jour automatiques");
  TCanvas& c = CanvasMesure(g->Font());
  // The group box's own caption is a run of blanks about as wide as the check box, which leaves a
  // gap in the frame where the box is drawn. The count is the box's width divided by that of a
  // blank in the group box's font.
  EXPECT_EQ(g->Caption(), std::string(static_cast<size_t>(g->CaseACocher().Width() / c.TextWidth(" ")), ' '));
  int clics = 0;
  g->SetOnCBClick([&](TControl*) { ++clics; });
  // Ticks the box without calling the click handler, hence the count of 0. The pilot's click then
  // unticks it and counts 1.
  g->SetCocheSansEvenement(true);
  EXPECT_TRUE(g->CBChecked());
  EXPECT_EQ(clics, 0);
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(g->CaseACocher(), 5, 5));
  EXPECT_FALSE(g->CBChecked());
  EXPECT_EQ(clics, 1);
  g->SetTag(7);
  EXPECT_EQ(g->CaseACocher().Tag, 7);
  // A three-state box: the group box's setting reaches the box the user clicks.
  g->SetCBAllowGrayed(true);
  EXPECT_TRUE(g->CaseACocher().AllowGrayed);
  // Unlike SetCocheSansEvenement, these two setters do call the handler when the state changes:
  // the count goes to 2 for grayed and to 3 for unchecked.
  g->SetCBState(cbGrayed);
  EXPECT_EQ(g->CBState(), cbGrayed);
  EXPECT_EQ(clics, 2);
  g->SetCBChecked(false);
  EXPECT_EQ(g->CBState(), cbUnchecked);
  EXPECT_EQ(clics, 3);
}

// Nom also forms the name of the reference image, so renaming a case means renaming its picture.
// Ppp is the screen density, 96 unless a case gives another.
struct CasImage {
  const char* Nom;
  bool Sombre;
  int Ppp = 96;
};

class ImagesComposes : public ComposesTest, public ::testing::WithParamInterface<CasImage> {};

// Draws both composites in one theme and at one density, checks the line heights, then compares
// the form with its reference image.
TEST_P(ImagesComposes, CorrespondALaReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  TVrTelephonesEdit* t = Telephones();
  t->SetGestionSMS(true);
  t->SetIndicatif(TGTFixe, "33");
  t->SetNumero(TGTFixe, "0145678910");
  t->SetNumero(TGTMobile, "0612345678");
  auto* g = new TVrCheckBoxGroupBox(Principale);
  g->SetParent(Principale);
  g->SetBounds(10, 150, 250, 80);
  g->SetCaptionCase("Mises à jour automatiques");
  g->SetCocheSansEvenement(true);
  E.Pilote.JusquAuRepos();
  // The form is laid out at 96 first and then moved to a monitor of the other density, so the test
  // covers rescaling existing controls and not just creating them at that size.
  if (GetParam().Ppp != 96) {
    E.Systeme.SetPPIEcran(GetParam().Ppp);
    DeplacerSurMoniteur(E, *Principale, GetParam().Ppp);
  }
  // Each line as high as its edits at every scale.
  const int hauteur = MulDiv96(20, GetParam().Ppp);
  for (TypeGenreTelephone genre : {TGTFixe, TGTMobile, TGTBureau}) {
    EXPECT_EQ(t->Ligne(genre).Height(), hauteur) << genre;
    EXPECT_EQ(t->Ligne(genre).EditNumero().Height(), hauteur) << genre;
  }
  // At most 0.01 % of the pixels: a caret or an edge moved by one column shows.
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()), std::string("telephones_") + GetParam().Nom, 1);
}

INSTANTIATE_TEST_SUITE_P(Composes, ImagesComposes,
                         ::testing::Values(CasImage{"clair", false}, CasImage{"sombre", true},
                                           CasImage{"clair_192", false, 192}, CasImage{"sombre_192", true, 192}),
                         testsolvard::NomDuCas());

// Column widening -------------------------------------------------------------------------------

class TListe : public IListeColonnes {
 public:
  std::map<std::string, int> Largeurs;
  bool ColonneVisible(const std::string& N) const override { return Largeurs.count(N) != 0; }
  int LargeurColonne(const std::string& N) const override { return Largeurs.at(N); }
  void SetLargeurColonne(const std::string& N, int L) override { Largeurs[N] = L; }
};

// Coeff is the column's part in the sharing. Maximum limits the extra width, and 0 means no limit.
struct Colonne {
  const char* Nom;
  int Coeff, Maximum;
};

// Largeur is the width to share out, negative to narrow the columns. Resultat is the part of it
// that was really given.
struct CasElargissement {
  const char* Nom;
  std::vector<Colonne> Colonnes;
  std::vector<const char*> Visibles;
  int Largeur;
  std::map<std::string, int> Attendu;  // extra width of each shown column
  int Resultat;
};

class Elargissements : public ::testing::TestWithParam<CasElargissement> {};

// Shown columns start at 50, so the expected figures are what was added to that. Columns that are
// defined but not shown never enter the list.
TEST_P(Elargissements, PartagentLaLargeur) {
  const CasElargissement& c = GetParam();
  TTableElargissementsColonnes t;
  for (const Colonne& col : c.Colonnes) t.DefinirElargissement(col.Nom, col.Coeff, col.Maximum);
  TListe l;
  for (const char* v : c.Visibles) l.Largeurs[v] = 50;
  EXPECT_EQ(t.Elargir(l, c.Largeur), c.Resultat);
  for (const auto& [nom, plus] : c.Attendu) EXPECT_EQ(l.Largeurs[nom], 50 + plus) << nom;
}

// Parts of 1 and 3 split 100 into 25 and 75. A column limited to 10 is served first, even when
// defined second, and the other takes the 90 left. Limited and alone, it leaves 90 unshared and
// the result is 10. A hidden column's part of 5 does not count, so A has all 60. When narrowing by
// 40, each column loses 20: the limit of 5 applies to widening.
INSTANTIATE_TEST_SUITE_P(
    Colonnes, Elargissements,
    ::testing::Values(CasElargissement{"UnEtTrois", {{"A", 1, 0}, {"B", 3, 0}}, {"A", "B"}, 100, {{"A", 25}, {"B", 75}}, 100},
                      CasElargissement{"PlafondServiPremier", {{"B", 1, 0}, {"A", 1, 10}}, {"A", "B"}, 100, {{"A", 10}, {"B", 90}}, 100},
                      CasElargissement{"SeulPlafonne", {{"A", 1, 10}}, {"A"}, 100, {{"A", 10}}, 10},
                      CasElargissement{"ColonneCachee", {{"A", 1, 0}, {"C", 5, 0}}, {"A"}, 60, {{"A", 60}}, 60},
                      CasElargissement{"PartNulle", {{"A", 0, 0}}, {"A"}, 60, {{"A", 0}}, 0},
                      CasElargissement{"Retrecir", {{"A", 1, 5}, {"B", 1, 0}}, {"A", "B"}, -40, {{"A", -20}, {"B", -20}}, -40}),
    testsolvard::NomDuCas());

}  // namespace
