// The program's windows on Wayland: a headless Weston started by the test (tests/EcranWayland.h),
// the GTK backend on its Wayland side. At scale 1 the launcher's window, a message box, a popup
// menu and a drop-down list; at scale 2 every window a user reaches from the launcher, in both
// themes: the launcher in each state, "A propos ..." and the language choice, the password rules,
// the message boxes and the wait window, the HTTP configuration dialog with the proxies behind
// "...", the test results and the proxy's password box, an error box (the update settings and the
// journal are in tests/services). Each window is found in Weston's screenshot and must show what the
// program drew, at the size it asked for; at scale 2 the drawing is compared with its reference.
// Pop-ups must stand where the program put them relative to their window. The compositor places
// top-level windows itself: the test finds them wherever they are. Headless Weston has no input
// device, so the program's own event queue carries the keys and clicks. The screenshots are kept
// beside the test program ("wayland_*.png"). Skipped, saying why, only when Weston cannot start.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "EcranWayland.h"
#include "core/AttenteApplication.h"
#include "core/I_MessageSimple.h"
#include "core/ImplInformationApplication.h"
#include "forms/GardeDialogues.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "forms/GestionSkin.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/ServicesFormes.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrComboBox.h"
#include "forms/VrPopupMenu.h"
#include "graphics/ReferencesImages.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/FicheConfigClientsHttp.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "core/OptionsSolvard.h"
#include "shell/LanceurSolvard.h"
#include "forms/VrMerePatience.h"
#include "shell/ContenusSelecConfigClientsHttp.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/FichesLanceur.h"
#include "shell/FramesLanceur.h"
#include "shell/Fiche_VerificationMDP.h"
#include "listext/VrSelec.h"
#include "net/MagasinsTemporaires.h"
#include "platform/certstore/Magasin.h"
#include "simhebergement/ServiceHebergementSimule.h"

namespace {

using namespace testsolvard;

using Wayland = TEcranWayland<1>;
// An output at scale 2: the program draws at 192 pixels per inch, one of its pixels on each pixel
// of the screen.
using WaylandEchelleDeux = TEcranWayland<2>;

// The launcher's window as the program opens it (state 1, the connection's choice), its
// application's information and its states registered as the program's start does, shown and drawn at the
// output's resolution; hidden at the end.
template <int Echelle>
class TLanceurWayland {
 public:
  explicit TLanceurWayland(TEcranWayland<Echelle>& AEcran)
      : Session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false}),
        Attente(CreerInterface<IAttente, TAttenteApplication>(AEcran.S.get())) {
    auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IInformationApplication::IID, IPtr<IInterface>(info));
    Fiche = Application().CreateForm<TFicheLanceurSolvard>(info);
    Etat = IPtr<TGestionEtatApplicationTm>(::Creer<TGestionEtatApplicationTm>(Fiche, Session, Attente, info));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IGestionEtatApplication::IID, IPtr<IInterface>(static_cast<IInterface*>(Etat.get())));
    Etat->ChangerEtat(1);
    Fiche->Show();
    AEcran.AttendreAffichage(*Fiche);
    PomperJusqua(*AEcran.S, [&] { return Fiche->PixelsPerInch == 96 * Echelle; });
    AEcran.AttendreAffichage(*Fiche);
  }
  TLanceurWayland(const TLanceurWayland&) = delete;
  TLanceurWayland& operator=(const TLanceurWayland&) = delete;
  ~TLanceurWayland() {
    Fiche->Hide();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IGestionEtatApplication::IID);
    Etat.reset();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IInformationApplication::IID);
  }

  TSessionClientsHttp Session;
  IPtr<IAttente> Attente;
  TFicheLanceurSolvard* Fiche = nullptr;
  IPtr<TGestionEtatApplicationTm> Etat;
};


// The launcher's window on an output at scale 2 in both themes, the desktop's theme changing while
// it is open: it is shown pixel for pixel as the program drew it, and the drawing is kept as the
// reference of the window on that desktop (one compositor for every picture). The band right of the
// menus follows the theme (it stayed light). Then the window in each state a user reaches without
// a hosting service: the administrator's entries (clicked), the invoice number, the next
// connections.
TEST_F(WaylandEchelleDeux, TheLauncherAtScaleTwoInBothThemes) {
  TLanceurWayland<2> l(*this);
  TFicheLanceurSolvard* f = l.Fiche;
  EXPECT_EQ(f->PixelsPerInch, 192);
  for (bool sombre : {false, true}) {
    Theme(sombre);
    Verifier(*f, std::string("lanceur_") + (sombre ? "sombre" : "clair"));
  }
  for (bool sombre : {false, true}) {
    const std::string theme = sombre ? "_sombre" : "_clair";
    Theme(sombre);
    l.Etat->ChangerEtat(1);
    Pomper(*S, 200);
    auto* c = dynamic_cast<TFrameConfigurationConnexionTm*>(f->FrameCourante());
    ASSERT_NE(c, nullptr);
    Cliquer(*c->rbAdministrateur);
    EXPECT_TRUE(c->rbAdministrateur->Checked()) << "the click did not reach the administrator's choice";
    Verifier(*f, "lanceur_administrateur" + theme);
    l.Etat->ChangerEtat(4);
    Verifier(*f, "lanceur_numero_facture" + theme);
    l.Etat->ChangerEtat(5);
    Verifier(*f, "lanceur_connexions_suivantes" + theme);
  }
}

// The windows the launcher's menu opens, on an output at scale 2 in both themes: "A propos ..."
// (from its menu item) and the language choice. Each is shown as the program drew it and looks as
// its reference.
TEST_F(WaylandEchelleDeux, TheLaunchersOwnWindowsInBothThemes) {
  TLanceurWayland<2> l(*this);
  for (bool sombre : {false, true}) {
    const std::string theme = sombre ? "_sombre" : "_clair";
    Theme(sombre);
    EXPECT_TRUE(PendantModale<TFicheAPropos>([&] { l.Fiche->CmdAPropos->Click(); },
                                             [&](TFicheAPropos& f) { Verifier(f, "a_propos" + theme); }))
        << "\"A propos ...\" did not show";
    EXPECT_TRUE(PendantModale<TFicheChoixLangue>(
        [&] {
          TFicheChoixLangue f(l.Fiche,
                              TypeDefinitionsLangues{{1036, 12, true, "Français", true}, {2057, 9, true, "English", false}},
                              "/opt/solvard/bin/solvard");
          (void)f.ShowModal();
        },
        [&](TFicheChoixLangue& f) { Verifier(f, "choix_langue" + theme); }))
        << "the language choice did not show";
  }
}

// The password rules an administrator meets at scale 2, in both themes: connected as administrator
// to a simulated hosting service that asks for a new password of ten characters at least, the user
// types one too short and validates; the rules open beside the launcher, shown as the program drew
// them and as their reference, in the light theme and after the desktop went dark while they are
// shown (their text stayed dark grey on the dark background).
TEST_F(WaylandEchelleDeux, ThePasswordRulesInBothThemes) {
  TMagasinsTemporaires magasins(true);
  simhebergement::TOptionsServiceSimule options;
  options.ForcerPersonnalisationMdP = true;
  options.TailleMinMotDePasse = 10;
  options.OptionsMotDePasse = 15 | 16;
  simhebergement::TServiceHebergementSimule service(options);
  X509_up_ref(service.Autorite().Certificat());
  certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(service.Autorite().Certificat()));
  const TypeOptionsSolvard sauvees = OptionsSolvard();
  OptionsSolvard() = OptionsSolvardParDefaut();
  OptionsSolvard().debug = true;  // the service's addresses are taken from the options
  OptionsSolvard().UrlWSInstallationHebergement = service.UrlInstallation();
  OptionsSolvard().UrlWSUrlSolvard = service.UrlConsole();
  {
    TLanceurWayland<2> l(*this);
    TFicheLanceurSolvard* f = l.Fiche;
    auto saisir = [&](TEdit* AEdit, const std::string& ATexte) {
      Cliquer(*AEdit);
      Taper(*f, ATexte);
      Pomper(*S, 100);
    };
    auto* connexion = dynamic_cast<TFrameConfigurationConnexionTm*>(f->FrameCourante());
    ASSERT_NE(connexion, nullptr);
    Cliquer(*connexion->rbAdministrateur);
    saisir(connexion->EditNumeroHebergement, "4242");
    saisir(connexion->EditIdentifiantAdmin, "martin");
    saisir(connexion->EditMdpAdmin, "Provisoire1");
    // No box on the way (one would be kept as a picture, then escaped).
    const bool boite = PendantModale<TVrCustomBoiteDeDialogue>(
        [&] {
          Cliquer(*f->FrameLanceur->BoutonValider);
          PomperJusqua(*S, [&] {
            return dynamic_cast<TFrameModificationMotDePasse*>(f->FrameCourante()) != nullptr || FormeVisible<TVrCustomBoiteDeDialogue>();
          });
        },
        [&](TVrCustomBoiteDeDialogue& d) { d.Fenetre().Tampon().EnregistrerPng("wayland_regles_boite_inattendue.png"); });
    EXPECT_FALSE(boite) << "a box showed: wayland_regles_boite_inattendue.png";
    auto* mdp = dynamic_cast<TFrameModificationMotDePasse*>(f->FrameCourante());
    ASSERT_NE(mdp, nullptr) << "the password change did not come";
    AttendreAffichage(*f);
    saisir(mdp->EditNouveauMdp, "court");
    saisir(mdp->EditConfirmationMdp, "court");
    Cliquer(*f->FrameLanceur->BoutonValider);
    PomperJusqua(*S, [&] { return mdp->FicheForceMotDePasse && mdp->FicheForceMotDePasse->Visible(); });
    ASSERT_TRUE(mdp->FicheForceMotDePasse && mdp->FicheForceMotDePasse->Visible()) << "the rules did not open";
    TForm& regles = *mdp->FicheForceMotDePasse;
    EXPECT_EQ(regles.PixelsPerInch, 192);
    for (bool sombre : {false, true}) {
      Theme(sombre);
      Verifier(regles, std::string("regles_mot_de_passe") + (sombre ? "_sombre" : "_clair"));
    }
  }
  OptionsSolvard() = sauvees;
}

// The message boxes a user meets, each kind with its buttons, and the wait window, on an output at
// scale 2 in both themes (the error box has its own case below): each is shown as the program drew
// it and looks as its reference.
TEST_F(WaylandEchelleDeux, TheMessageBoxesAndTheWaitWindowInBothThemes) {
  OuvrirPrincipale();
  struct TBoite {
    const char* Nom;
    uint8_t Genre;
    uint16_t Boutons;
  };
  const TBoite boites[] = {{"information", 0, 12}, {"confirmation", 1, 3}, {"dialogue", 2, 12}};
  for (bool sombre : {false, true}) {
    const std::string theme = sombre ? "_sombre" : "_clair";
    Theme(sombre);
    for (const TBoite& b : boites) {
      const bool vu = PendantModale<TVrCustomBoiteDeDialogue>(
          [&] {
            (void)AfficherMessageSimple(true, "Le certificat a été installé.\nVous pouvez ouvrir la console <maintenant>.",
                                        "Installation", b.Genre, b.Boutons, nullptr, false, true, false, false);
          },
          [&](TVrCustomBoiteDeDialogue& d) { Verifier(d, b.Nom + theme); });
      EXPECT_TRUE(vu) << b.Nom << " did not show";
    }
    TVrMerePatience w(nullptr, nullptr, nullptr, TGUID{}, "Création du certificat", VrPOAvecInterruption | VrPOPourcentageProgression);
    w.Afficher();
    w.SetValeur(42);
    w.Jauge()->Arreter();
    Verifier(w, "attente" + theme);
    w.Masquer();
  }
}

}  // namespace

TEST_F(Wayland, TheLaunchersWindowShowsWhatTheProgramDrew) {
  TLanceurWayland<1> l(*this);
  TFicheLanceurSolvard* f = l.Fiche;
  EXPECT_TRUE(MontreLeDernierDessin(*f, "lanceur")) << "the window on the screen is not the one drawn";
  EXPECT_EQ(f->Fenetre().Bornes().Width(), f->Fenetre().Tampon().Width());
}

TEST_F(Wayland, AMessageBoxShowsWhatTheProgramDrew) {
  OuvrirPrincipale();
  bool trouve = false;
  int32_t r = mrNone;
  const bool vu = PendantModale<TVrCustomBoiteDeDialogue>(
      [&] { r = DemanderConfirmationSimple("Remplacer le certificat <actuel> ?", "Certificat"); },
      [&](TVrCustomBoiteDeDialogue& d) {
        const TImage ecran = Capturer("message");
        trouve = !ecran.Empty() && Trouver(ecran, d.Fenetre().Tampon()).has_value();
      });
  EXPECT_TRUE(vu);
  EXPECT_TRUE(trouve) << "the message box on the screen is not the one drawn";
  EXPECT_NE(r, mrYes);
}

TEST_F(Wayland, APopupMenuAndADropDownListOpenAttachedWhereTheProgramPutThem) {
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard menus");
  f->SetBounds(20, 20, 420, 320);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(20, 20, 200, 20);
  combo->SetItems({"Responsable", "Administrateur", "Technicien", "Comptable"});
  auto* menu = new TVrPopupMenu(f);
  menu->AjouterItem("&Copier", nullptr);
  menu->AjouterItem("C&oller", nullptr);
  menu->AjouterItem("E&xporter", nullptr);
  f->Show();
  AttendreAffichage(*f);

  // The drop-down list under its combo box.
  combo->SetDroppedDown(true);
  PomperJusqua(*S, [&] {
    for (TForm* p : Application().Formes())
      if (p != f && p->Visible() && p->Fenetre().ImagesAffichees() > 0) return true;
    return false;
  });
  TForm* liste = nullptr;
  for (TForm* p : Application().Formes())
    if (p != f && p->Visible()) liste = p;
  ASSERT_NE(liste, nullptr) << "the list did not drop";
  TImage ecran = Capturer("liste");
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  const TPoint attendu{liste->ClientOrigin().X - f->ClientOrigin().X, liste->ClientOrigin().Y - f->ClientOrigin().Y};
  const auto ouF = Trouver(ecran, f->Fenetre().Tampon(), {RectTaille(attendu.X, attendu.Y, liste->Width(), liste->Height())});
  const auto ouL = Trouver(ecran, liste->Fenetre().Tampon());
  ASSERT_TRUE(ouF.has_value()) << "the form on the screen is not the one drawn";
  ASSERT_TRUE(ouL.has_value()) << "the drop-down list on the screen is not the one drawn";
  EXPECT_EQ(ouL->X - ouF->X, attendu.X);
  EXPECT_EQ(ouL->Y - ouF->Y, attendu.Y);
  combo->SetDroppedDown(false);
  Pomper(*S, 200);

  // The popup menu at a point of the form.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [menu] { menu->CloseMenu(); };
  garde->SetEnabled(true);
  std::optional<TPoint> ouM, ouF2;
  TPoint attenduM;
  bool vu = false;
  TTimer sonde;
  sonde.SetInterval(50);
  sonde.OnTimer = [&] {
    const std::vector<TForm*> ouvertes = FenetresMenuOuvertes();
    if (vu || ouvertes.empty() || ouvertes[0]->Fenetre().ImagesAffichees() == 0) return;
    vu = true;
    const TImage e = Capturer("menu");
    attenduM = {ouvertes[0]->ClientOrigin().X - f->ClientOrigin().X, ouvertes[0]->ClientOrigin().Y - f->ClientOrigin().Y};
    if (!e.Empty()) {
      ouF2 = Trouver(e, f->Fenetre().Tampon(), {RectTaille(attenduM.X, attenduM.Y, ouvertes[0]->Width(), ouvertes[0]->Height())});
      ouM = Trouver(e, ouvertes[0]->Fenetre().Tampon());
    }
    menu->CloseMenu();
  };
  sonde.SetEnabled(true);
  const TPoint p = f->ClientToScreen({60, 80});
  menu->Popup(p.X, p.Y);
  sonde.SetEnabled(false);
  garde.reset();
  ASSERT_TRUE(vu) << "the menu did not open";
  ASSERT_TRUE(ouF2.has_value()) << "the form on the screen is not the one drawn";
  ASSERT_TRUE(ouM.has_value()) << "the menu on the screen is not the one drawn";
  EXPECT_EQ(ouM->X - ouF2->X, attenduM.X);
  EXPECT_EQ(ouM->Y - ouF2->Y, attenduM.Y);
}

TEST_F(WaylandEchelleDeux, AWindowIsDrawnAtTheScreensOwnResolution) {
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard échelle");
  f->SetBounds(20, 20, 300, 160);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(20, 20, 200, 20);
  combo->SetItems({"Responsable", "Administrateur"});
  combo->SetItemIndex(1);
  f->Show();
  AttendreAffichage(*f);
  PomperJusqua(*S, [&] { return f->PixelsPerInch == 192; });
  AttendreAffichage(*f);
  EXPECT_EQ(f->PixelsPerInch, 192);
  EXPECT_EQ(f->Fenetre().Tampon().Width(), 600) << "the form is scaled to the screen's resolution";
  const TImage ecran = Capturer("echelle2");
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  EXPECT_TRUE(Trouver(ecran, f->Fenetre().Tampon()).has_value())
      << "the window is not shown pixel for pixel as the program drew it";
}

// The HTTP configuration dialog on an output at scale 2: it takes 192 pixels per inch, stays inside
// the output, and shows pixel for pixel what the program drew; its credentials list's one column
// spans the list (it was twice as wide again, its title cut).
TEST_F(WaylandEchelleDeux, TheHttpDialogIsWholeAtTwiceItsSize) {
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/config-http-wayland-" + std::to_string(::getpid()) + "/";
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  int ppp = 0, largeurColonne = 0, largeurListe = 0;
  TRect bornes, zone;
  bool vu = false;
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
    auto* f = new TFicheConfigClientsHttp(nullptr, sessions, nullptr, false);
    f->Show();
    AttendreAffichage(*f);
    ppp = f->PixelsPerInch;
    bornes = f->BoundsRect();
    zone = S->ZoneTravailPres(bornes);
    largeurColonne = f->lstProxiesAvecInfoAuth->Liste().GetColWidths(0);
    largeurListe = f->lstProxiesAvecInfoAuth->Liste().Width();
    vu = MontreLeDernierDessin(*f, "config_http_echelle2");
    f->Hide();
    f->Liberer();
  }
  std::filesystem::remove_all(dossier);
  EXPECT_EQ(ppp, 192);
  EXPECT_LE(bornes.Height(), zone.Height()) << "taller than the output";
  EXPECT_LE(bornes.Width(), zone.Width());
  EXPECT_EQ(largeurColonne, largeurListe);
  EXPECT_TRUE(vu) << "the window is not shown pixel for pixel as the program drew it";
}

// The HTTP configuration dialog and the windows it opens, on an output at scale 2 in both themes:
// the dialog, the known proxies behind "..." (clicked), the results of a test and the proxy's
// password box (typed in). Each is shown as the program drew it and looks as its reference.
TEST_F(WaylandEchelleDeux, TheHttpDialogAndItsWindowsInBothThemes) {
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/config-http-fenetres-wayland-" + std::to_string(::getpid()) + "/";
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
    (void)sessions.SetTabUrlTest({"http://exemple.fr/"});
    (void)sessions.AjouterProxyConnu("proxy.exemple.fr:3128");
    (void)sessions.SetProxyHttpTremalin("proxy.exemple.fr:3128");
    (void)sessions.SetGenreConfigProxy(gcpConfigTremalin);
    const TypeTabResultatsTestsConfigClientsHttp resultats{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée (code 12029)", "", ""},
                                                           {"http://exemple.fr/", etcSucces, "200", "", ""}};
    for (bool sombre : {false, true}) {
      const std::string theme = sombre ? "_sombre" : "_clair";
      Theme(sombre);
      auto* f = new TFicheConfigClientsHttp(nullptr, sessions, nullptr, false);
      f->Show();
      AttendreAffichage(*f);
      EXPECT_EQ(f->PixelsPerInch, 192);
      Verifier(*f, "config_http" + theme);
      EXPECT_TRUE(PendantModale<TVrSelec>([&] { Cliquer(*f->btnProxyHttpTremalin); },
                                          [&](TVrSelec& p) { Verifier(p, "proxies_config_http" + theme); }))
          << "the proxies did not show";
      f->Hide();
      f->Liberer();
      EXPECT_TRUE(PendantModale<TVrSelec>(
          [&] { (void)TContenuSelecResultat::AfficherResultats(sessions, "Test de la configuration courante", resultats, true, false); },
          [&](TVrSelec& r) { Verifier(r, "resultats_config_http" + theme); }))
          << "the results did not show";
      EXPECT_TRUE(PendantModale<TDlgVerificationMDP>(
          [&] {
            std::string identifiant, motDePasse;
            (void)TDlgVerificationMDP::Saisir("Demande d'authentification",
                                              "Veuillez vous authentifier auprès du serveur proxy 127.0.0.1:3128", "", identifiant,
                                              motDePasse);
          },
          [&](TDlgVerificationMDP& d) {
            AttendreAffichage(d);
            Taper(d, "alice");
            Touche(d, VK_RETURN);
            Taper(d, "s3cret");
            Pomper(*S, 200);
            Verifier(d, "mot_de_passe_proxy" + theme);
          }))
          << "the password box did not show";
    }
  }
  std::filesystem::remove_all(dossier);
}

// An error box on an output at scale 2, in each theme: the window on the screen is the one the
// program laid out, at the size it asked for (the toolkit's decorations around a window are not
// taken off its size: it was 52 logical pixels too small each way, its text cut and its right edge
// missing), and the box looks as its reference.
class WaylandErreurEchelleDeux : public WaylandEchelleDeux, public ::testing::WithParamInterface<bool> {};

TEST_P(WaylandErreurEchelleDeux, AnErrorBoxIsWholeAtTheSizeItAskedFor) {
  const bool sombre = GetParam();
  IPtr<IGestionSkin> skin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
  skin->SetThemeSombre(sombre);
  OuvrirPrincipale();
  auto garde = GarderDialogues();
  bool vu = false, trouve = false;
  TRect demandees, finales;
  TImage dessin;
  TTimer sonde;
  sonde.SetInterval(50);
  sonde.OnTimer = [&] {
    auto* d = FormeVisible<TVrErreurNCheckBox>();
    if (vu || !d) return;
    // The size the box laid itself out at, as soon as it shows.
    if (demandees.Width() == 0) demandees = d->Fenetre().Bornes();
    if (d->Fenetre().ImagesAffichees() == 0) return;
    vu = true;
    AttendreAffichage(*d);
    Pomper(*S, 500);
    finales = d->Fenetre().Bornes();
    dessin = d->Fenetre().Tampon();
    const TImage ecran = Capturer(sombre ? "erreur_echelle2_sombre" : "erreur_echelle2");
    trouve = !ecran.Empty() && Trouver(ecran, dessin).has_value();
    Echap(*d);
  };
  sonde.SetEnabled(true);
  (void)AfficherErreurSimple("Le certificat n'a pas pu être installé dans le magasin personnel.", "Installation du certificat");
  sonde.SetEnabled(false);
  garde.reset();
  skin->SetThemeSombre(false);
  ASSERT_TRUE(vu) << "the box did not show";
  EXPECT_EQ(finales.Width(), demandees.Width());
  EXPECT_EQ(finales.Height(), demandees.Height());
  EXPECT_TRUE(trouve) << "the box on the screen is not the one drawn";
  ComparerAvecReference(dessin, sombre ? "wayland_erreur_echelle2_sombre" : "wayland_erreur_echelle2");
}

INSTANTIATE_TEST_SUITE_P(Themes, WaylandErreurEchelleDeux, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });
