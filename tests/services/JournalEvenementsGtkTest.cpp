// The journal viewer in a real GTK window on an X server started by the test, driven with xdotool
// as a user would: the start date typed into the "Du" calendar loads the older journal. Screenshots are kept beside the test program ("journal_evenements_gtk_*.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <memory>

#include "BoucleGtkTest.h"
#include "forms/EcranGtk.h"
#include "services/Fiche_JournalEvenements.h"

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


}  // namespace

TEST(JournalEvenementsGtk, AUserTypesAnEarlierStartAndTheOlderJournalIsLoaded) {
  TEcranGtk ecran;
  if (!ecran.Pret()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  auto& s = ecran.S;
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  fiche->Preparer(CreerInterface<ISourceJournalEvenements, TSourceGtk>(), {}, {}, nullptr, nullptr, nullptr);
  fiche->SetCaption("Solvard journal");
  fiche->SetBounds(20, 20, 760, 440);
  fiche->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard journal", "windowactivate", "--sync", "%1"});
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
  ecran.Fermer();

  EXPECT_FALSE(toutAvant);
  EXPECT_TRUE(toutApres) << "the typed start date loaded no older journal";
  EXPECT_EQ(evenementsApres, "5");
}
