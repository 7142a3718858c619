// On a real X server (Xvfb started by the test): files dragged from a desktop source (a GTK window
// of another program offering file URIs, as a file manager does) onto the assistance form, with
// the mouse through xdotool, join the free files and show on their line. The picture of the form
// is kept beside the test program ("fiche_assistance_depot_gtk.png"). Skipped, saying why, only
// when no X server can start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "forms/EcranGtk.h"
#include "mail/FicheCourrierAssistance.h"
#include "mail/PieceJointeFichiersLibres.h"
#include "mail/SessionsObjetTest.h"
#include "platform/registry/Registre.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "DossierSources.h"

using namespace testsolvard;

TEST(FicheCourrierAssistanceGtk, FilesDroppedOnTheFormJoinTheRequest) {
  const std::string sources = DossierSources();
  TEcranGtk e;
  if (!e.Pret()) return;  // the desktop has said why
  RecenserPersistanceParametresApplicatif();
  std::string modele = (std::filesystem::temp_directory_path() / "fiche-assistance-gtk-XXXXXX").string();
  const std::filesystem::path dossier = ::mkdtemp(modele.data());
  TRegistre::DefinirFichiersRuches((dossier / "m.json").string(), (dossier / "u.json").string());
  const std::string fichier = (dossier / "capture écran.png").string();
  std::ofstream(fichier) << "image";
  {
    IPtr<ISessionsClientsHttp> sessions(Creer<TSessionsObjet>((dossier / "http").string()));
    auto info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                                TypeVersion{2026, 1, 0, 0}, 1, FRANCE, SEN_Aucune);
    TCourrierAssistanceUtile courrier(info, sessions, CreerInterface<IAttente, TAttenteBloquante>(), SME_ForcerEnvoiHttp);
    courrier.Init();
    TPieceJointeFichiersLibres* libres = Creer<TPieceJointeFichiersLibres>();
    courrier.PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(libres)};
    auto* principale = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
    principale->SetCaption("Solvard principale");
    auto* f = new TFicheEnvoiCourrierAssistance(principale);
    f->Initialiser(courrier, objSansBaseJointe, nullptr);
    f->Position = TPosition::poDesigned;
    f->SetBounds(260, 10, f->Width(), f->Height());
    e.Afficher(*f);

    const pid_t source = LancerProgramme({"/usr/bin/python3", std::string(sources) + "/tools/xvfb/source_fichiers.py", "20", "60", fichier});
    ASSERT_GT(source, 0);
    Xdotool(*e.S, {"search", "--sync", "--onlyvisible", "--name", "Source de fichiers"}, 300);
    const TPoint cible = f->MemoDescription->ClientToScreen({f->MemoDescription->Width() / 2, f->MemoDescription->Height() / 2});
    const std::string x = std::to_string(cible.X), y = std::to_string(cible.Y);
    // Press on the source, move past the drag threshold in steps, then over the description, release.
    Xdotool(*e.S, {"mousemove", "100", "110", "mousedown", "1", "sleep", "0.2", "mousemove", "110", "115", "sleep", "0.2",
                   "mousemove", "140", "120", "sleep", "0.2", "mousemove", std::to_string(cible.X - 40), y, "sleep", "0.3",
                   "mousemove", x, y, "sleep", "0.3", "mousemove", std::to_string(cible.X + 1), y, "sleep", "0.3", "mouseup", "1"},
            300);
    PomperJusqua(*e.S, [&] { return !libres->Fichiers().empty(); });
    AttendreProgramme(*e.S, source);
    Pomper(*e.S, 300);
    EXPECT_EQ(libres->Fichiers(), std::vector<std::string>{fichier}) << "the path, with its space and accent, as the desktop gave it";
    EXPECT_EQ(f->VrEditPiecesJointes->Text(), "capture écran.png;");
    EXPECT_TRUE(f->VrEditPiecesJointes->Enabled());
    f->Fenetre().Tampon().EnregistrerPng("fiche_assistance_depot_gtk.png");
    e.Fermer();
  }
  TRegistre::DefinirFichiersRuches("", "");
  std::filesystem::remove_all(dossier);
}
