// The administration screen in a real GTK window on an X server started by the test, driven with
// xdotool as an administrator would: a click on the reservations' creation line, the prefix typed
// after "http://+:80/" and Enter reserve it for the users. Screenshots are kept beside the test
// program ("ecran_admin_gtk_*.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/EcranGtk.h"
#include "platform/httpcfg/ConfigServeurHttp.h"
#include "services/FicheConfigAdminWindows.h"
#include "shell/MessagesEnregistres.h"

namespace {
using namespace testsolvard;
namespace fs = std::filesystem;
}  // namespace

TEST(FrameConfigAdminWindowsGtk, AnAdministratorReservesAPrefixFromTheCreationLine) {
  // The messages are kept, not shown: the test reads them.
  IPtr<TMessagesEnregistres> messages(Creer<TMessagesEnregistres>());
  const TGardeMessagesEnregistres gardeMessages(messages);

  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  std::string modele = (fs::temp_directory_path() / "ecran-admin-gtk-XXXXXX").string();
  const fs::path dossier = mkdtemp(modele.data());
  httpcfg::DefinirFichier((dossier / "httpcfg.json").string());

  auto fiche = std::make_unique<TFicheConfigAdminWindows>(nullptr, true);
  TypeParamConfigAdminWindows p;
  p.Affichages = 1u << cawServeurHttp;
  p.Titre = "Solvard administration";
  fiche->SetBounds(10, 10, 760, 520);  // the test's screen is 800 by 600
  const bool affiche = fiche->AppliquerParametres(p, nullptr);
  ecran.Afficher(*fiche);
  fiche->Fenetre().Tampon().EnregistrerPng("ecran_admin_gtk_avant.png");

  TTremalinListe& g = fiche->Frame->ListeReservations->Liste();
  const TRect r = g.CellRect(0, 1);  // the creation line, under the titles
  const TPoint p0 = g.ClientToScreen({r.Left + 20, (r.Top + r.Bottom) / 2});
  // One xdotool run for the click and the typing: the input's own loop takes the keys.
  Xdotool(*s, {"mousemove", "--sync", std::to_string(p0.X), std::to_string(p0.Y), "click", "1", "sleep", "1", "key",
               "--delay", "80", "s", "o", "l", "v", "a", "r", "d", "slash", "Return"},
          300);
  PomperJusqua(*s, [&] { return !fiche->Frame->Reservations().empty(); });
  Pomper(*s, 300);
  fiche->Fenetre().Tampon().EnregistrerPng("ecran_admin_gtk_apres.png");
  const std::vector<TypeReservationUrl> reservations = fiche->Frame->Reservations();
  std::string sddl;
  const uint32_t code = httpcfg::ChercherConfiguration(httpcfg::ConfigUrlAcl, "http://+:80/solvard/", sddl);

  fiche.reset();
  ecran.Fermer();
  httpcfg::DefinirFichier("");
  fs::remove_all(dossier);

  EXPECT_TRUE(affiche);
  ASSERT_EQ(reservations.size(), 1u) << "the typed prefix was not reserved";
  EXPECT_EQ(reservations[0].PrefixeUrl, "http://+:80/solvard/");
  EXPECT_EQ(code, httpcfg::Succes);
  EXPECT_EQ(sddl, "D:(A;;GX;;;BU)");
  EXPECT_EQ(messages->Textes, (std::vector<std::string>{"Le préfixe d'URL http://+:80/solvard/ est maintenant réservé"}));
}
