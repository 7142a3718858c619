// The journal viewer in a real GTK window on an X server started by the test, driven with xdotool
// as a user would: the start date typed into the "Du" calendar loads the older journal; a category
// unticked in the choice window takes its events away. Screenshots are kept beside the test program
// ("journal_evenements_gtk_*.png"). The update settings, which open the journal, read the keys the
// real keyboard holds.
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <memory>

#include "BoucleGtkTest.h"
#include "forms/EcranGtk.h"
#include "list/TremalinListe.h"
#include "list/VrSkinListe.h"
#include "listext/VrSelec.h"
#include "platform/ws/Timer.h"
#include "platform/ui/EtatClavier.h"
#include "services/Fiche_JournalEvenements.h"
#include "services/FrameConfigMaj.h"

namespace {
using namespace testsolvard;

class TSourceGtk : public TObjetInterfacable, public ISourceJournalEvenements {
 public:
  TSourceGtk() : TObjetInterfacable(true) {}
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t AIndice) override {
    static const char* const KJournaux[3] = {
        "<ROOT><JOURNALSUIVANT>true</JOURNALSUIVANT><EVENTS>"
        "<EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT><DATE>2026-03-05T10:00:00Z</DATE><MESSAGE>mise à jour installée</MESSAGE></EVENT>"
        "<EVENT><CATEGORIE>BASE</CATEGORIE><STATUT>1</STATUT><DATE>2026-03-05T11:00:00Z</DATE><MESSAGE>base lente</MESSAGE></EVENT>"
        "<EVENT><CATEGORIE>SAUVEGARDE</CATEGORIE><STATUT>2</STATUT><DATE>2026-03-04T09:00:00Z</DATE><MESSAGE>sauvegarde échouée</MESSAGE></EVENT>"
        "</EVENTS></ROOT>",
        "<ROOT><JOURNALSUIVANT>true</JOURNALSUIVANT><EVENTS>"
        "<EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT><DATE>2026-03-01T08:00:00Z</DATE><MESSAGE>version 3 trouvée</MESSAGE></EVENT>"
        "</EVENTS></ROOT>",
        "<ROOT><JOURNALSUIVANT>false</JOURNALSUIVANT><EVENTS>"
        "<EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT><DATE>2026-02-20T08:00:00Z</DATE><MESSAGE>version 2 trouvée</MESSAGE></EVENT>"
        "</EVENTS></ROOT>"};
    if (AIndice < 0 || AIndice > 2) return {};
    return TNoeudXml::ChargerDocument(KJournaux[AIndice]);
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
};


// The journal viewer over the source above, titled and placed, not shown yet.
std::unique_ptr<TFicheModaleJournalEvenements> FicheJournal() {
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  fiche->Preparer(CreerInterface<ISourceJournalEvenements, TSourceGtk>(), {}, {}, nullptr, nullptr, nullptr);
  fiche->SetCaption("Solvard journal");
  fiche->SetBounds(20, 20, 760, 440);
  return fiche;
}

// The viewer above shown and active on a desktop of the test's own; skipped, saying why, when no X
// server can start.
class JournalEvenementsGtk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Ecran.Pret()) return;  // the desktop has said why
    Fiche = FicheJournal();
    Ecran.Afficher(*Fiche);
  }
  void TearDown() override {
    Fiche.reset();
    Ecran.Fermer();
  }
  TEcranGtk Ecran;
  std::unique_ptr<TFicheModaleJournalEvenements> Fiche;
};

}  // namespace

TEST_F(JournalEvenementsGtk, AUserTypesAnEarlierStartAndTheOlderJournalIsLoaded) {
  auto& s = Ecran.S;
  auto& fiche = Fiche;
  fiche->Fenetre().Tampon().EnregistrerPng("journal_evenements_gtk_avant.png");
  TFrameJournalDesEvenements& cadre = *fiche->Frame;
  const bool toutAvant = cadre.Table()->ToutCharge();

  // The start date, typed over the "Du" field.
  CliquerControle(*s, *cadre.DCDu, 8);
  Xdotool(*s, {"key", "Home", "type", "--delay", "60", "01012026"}, 300);
  PomperJusqua(*s, [&] { return cadre.Table()->ToutCharge(); });
  Pomper(*s, 300);
  fiche->Fenetre().Tampon().EnregistrerPng("journal_evenements_gtk_date.png");
  const bool toutApres = cadre.Table()->ToutCharge();
  const std::string evenementsApres = cadre.ListeEvenements->LibelleExtraction().Caption();

  fiche.reset();
  Ecran.Fermer();

  EXPECT_FALSE(toutAvant);
  EXPECT_TRUE(toutApres) << "the typed start date loaded no older journal";
  EXPECT_EQ(evenementsApres, "5");
}

// The calendar button of a date field, clicked with the real mouse, drops its calendar down.
TEST_F(JournalEvenementsGtk, TheCalendarButtonOfADateDropsItsCalendarDown) {
  auto& s = Ecran.S;
  auto& fiche = Fiche;
  TFrameJournalDesEvenements& cadre = *fiche->Frame;
  const TRect b = cadre.DCAu->RectBouton();
  const bool actif = cadre.DCAu->Enabled();
  CliquerEcran(*s, cadre.DCAu->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  PomperJusqua(*s, [&] { return cadre.DCAu->DroppedDown(); });
  const bool deroule = cadre.DCAu->DroppedDown();
  fiche->Fenetre().Tampon().EnregistrerPng("journal_evenements_gtk_calendrier.png");
  if (deroule) cadre.DCAu->CloseUp(false);
  Pomper(*s, 200);
  fiche.reset();
  Ecran.Fermer();
  EXPECT_TRUE(actif);
  EXPECT_TRUE(deroule) << "the calendar button did nothing";
}

TEST_F(JournalEvenementsGtk, AUserUnticksACategoryInTheChoiceWindowAndItsEventsGo) {
  auto& s = Ecran.S;
  auto& fiche = Fiche;
  TFrameJournalDesEvenements& cadre = *fiche->Frame;
  const std::string libelleAvant = cadre.LabelCat->Caption();
  const std::string evenementsAvant = cadre.ListeEvenements->LibelleExtraction().Caption();

  // Once the choice window is up: a click on the box of "Sauvegarde" (the third name, sorted), then Enter.
  std::string titreChoix;
  pid_t xdotool = 0;
  // The timers go before the backend that runs them.
  auto guet = std::make_unique<TTimer>();
  guet->SetInterval(50);
  guet->OnTimer = [&] {
    auto* choix = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    if (!choix || xdotool != 0) return;
    guet->SetEnabled(false);
    titreChoix = choix->Caption();
    TTremalinListe& g = choix->ListeChoix().Liste();
    const TRect r = g.CellRect(0, 2 + g.FixedRows());
    const TPoint p = g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    choix->Fenetre().Tampon().EnregistrerPng("journal_evenements_gtk_categories.png");
    xdotool = LancerProgramme({"xdotool", "mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1",
                               "sleep", "0.5", "key", "Return"});
  };
  // Should the clicks miss, the window is closed after a while so that the test fails, never hangs.
  auto secours = std::make_unique<TTimer>();
  secours->SetInterval(60000);
  secours->OnTimer = [&] {
    secours->SetEnabled(false);
    if (auto* choix = dynamic_cast<TVrSelec*>(Application().ActiveForm())) choix->Fermer(rsAnnule);
  };
  guet->SetEnabled(true);
  secours->SetEnabled(true);
  CliquerControle(*s, *cadre.BtnCategorie, cadre.BtnCategorie->Width() / 2);
  PomperJusqua(*s, [&] { return xdotool != 0 && cadre.LabelCat->Caption() != libelleAvant; });
  AttendreProgramme(*s, xdotool);
  Pomper(*s, 300);
  fiche->Fenetre().Tampon().EnregistrerPng("journal_evenements_gtk_apres_categories.png");
  const std::string libelleApres = cadre.LabelCat->Caption();
  const std::string indiceApres = cadre.PanelCat->Hint;
  const std::string evenementsApres = cadre.ListeEvenements->LibelleExtraction().Caption();
  guet.reset();
  secours.reset();

  fiche.reset();
  Ecran.Fermer();

  EXPECT_EQ(titreChoix, "Sélection des catégories");
  EXPECT_EQ(libelleAvant, "Catégories (Toutes)");
  EXPECT_EQ(evenementsAvant, "4");
  EXPECT_EQ(libelleApres, "Catégories (2/3)");
  EXPECT_EQ(indiceApres, "Base\r\nHistorique");
  EXPECT_EQ(evenementsApres, "3");
}

TEST(ReglagesMajGtk, TheUpdateSettingsOpenAdvancedWhileTheKeyboardHoldsShiftAndCtrl) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  auto* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard mise a jour");
  f->SetBounds(20, 20, 480, 300);
  ecran.Afficher(*f);
  auto ouvrir = [&] { return std::make_unique<TFrameConfigMaj>(f)->Avance(); };
  const bool sansTouche = ouvrir();
  Xdotool(*s, {"keydown", "shift", "keydown", "ctrl"});
  const TShiftState tenues = ModificateursEnfonces();
  const bool avecTouches = ouvrir();
  Xdotool(*s, {"keydown", "alt"});
  const bool avecAlt = ouvrir();
  Xdotool(*s, {"keyup", "alt", "keyup", "ctrl", "keyup", "shift"});
  const TShiftState relachees = ModificateursEnfonces();
  ecran.Fermer();
  EXPECT_FALSE(sansTouche);
  EXPECT_EQ(tenues, ssShift | ssCtrl);
  EXPECT_TRUE(avecTouches);
  EXPECT_FALSE(avecAlt);
  EXPECT_EQ(relachees, 0);
}
