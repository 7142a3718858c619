// On a real X server (Xvfb started by the test): a click on a button whose handler fails opens the
// error box; the user clicks "Envoyer le rapport", types a comment in the memo and validates, all
// with xdotool; one report reaches the page. The pictures of the box and of the memo are kept beside
// the test program ("rapport_erreur_gtk.png", "memo_rapport_gtk.png"). Skipped, saying why, only
// when no X server can start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "assistancesimule/ServeurAssistanceSimule.h"
#include "core/ConfianceTest.h"
#include "core/ImplInformationApplication.h"
#include "core/ServiceTremalin.h"
#include "forms/EcranGtk.h"
#include "forms/VrMessagesNCheckBox.h"
#include "inputs/VrSpellRichEdit.h"
#include "mail/GestionRapportErreurAppGraphique.h"
#include "mail/SaisirMemo.h"
#include "mail/ServiceRapportErreur.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ws/Timer.h"
#include "platform/xml/DocumentXml.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "mail/SessionsObjetTest.h"

using namespace testsolvard;

namespace {

template <class T>
T* Visible() {
  for (TForm* f : Application().Formes())
    if (auto* t = dynamic_cast<T*>(f); t && t->Visible()) return t;
  return nullptr;
}

std::string Centre(const TControl& C, int& AY) {
  const TPoint p = C.ClientToScreen({C.Width() / 2, C.Height() / 2});
  AY = p.Y;
  return std::to_string(p.X);
}

}  // namespace

TEST(RapportErreurGtk, AUserSendsTheReportOfAFailedClick) {
  TEcranGtk e;
  if (!e.Pret()) return;  // the desktop has said why
  RecenserPersistanceParametresApplicatif();
  testpki::TAutoriteTest autorite;
  assistancesimule::TServeurAssistanceSimule serveur(autorite.EmettreServeur(), {});
  TConfianceTest confiance(autorite);
  const std::string dossier = DossierTemporairePrive() + "/rapport-gtk-" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dossier);
  IPtr<ISessionsClientsHttp> sessions(Creer<TSessionsObjet>(dossier));
  auto info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                              TypeVersion{2026, 1, 0, 0}, 1, FRANCE, SEN_Aucune);
  OptionsCommunProduits().RapportErreurTest.urlactive = true;
  OptionsCommunProduits().RapportErreurTest.url = serveur.UrlRapportErreur();
  IPtr<TGestionRapportErreurAppGraphique> gestion(Creer<TGestionRapportErreurAppGraphique>(info, sessions));

  TForm* principale = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
  principale->SetCaption("Solvard principale");
  principale->SetBounds(20, 20, 520, 360);
  auto* bouton = new TVrButton(principale);
  bouton->SetParent(principale);
  bouton->SetBounds(20, 20, 160, 30);
  bouton->SetCaption("Déclencher exception");
  bouton->OnClick = [](TControl*) { throw EConvertError("Échec de la conversion de « x »"); };
  principale->Show();
  Pomper(*e.S, 300);

  TImage boite, memo;
  std::string titreBoite, texteBoite;
  // The box and the memo are modal: each script waits for its window, then acts as a user would.
  bool memoVu = false, boiteVue = false;
  std::function<void()> repondreMemo = [&] {
    auto* m = Visible<TFicheMemo>();
    if (!m || memoVu) return;
    memoVu = true;
    Pomper(*e.S, 200);
    // In the timer's turn, with the loop going on meanwhile, as the typing tests do.
    Xdotool(*e.S, {"search", "--sync", "--name", MotifNomFenetre(m->Caption()), "windowactivate", "--sync", "%1"});
    int y = 0;
    std::string x = Centre(*m->MemoTexte, y);
    Xdotool(*e.S, {"mousemove", "--sync", x, std::to_string(y), "click", "1"}, 200);
    Xdotool(*e.S, {"type", "--delay", "20", "Clic sur le bouton"});
    Xdotool(*e.S, {"key", "Return"});
    Xdotool(*e.S, {"type", "--delay", "20", "deuxième ligne"}, 300);
    memo = m->Fenetre().Tampon();
    x = Centre(*m->BtnValider, y);
    (void)LancerProgramme({"xdotool", "mousemove", "--sync", x, std::to_string(y), "click", "1"});
  };
  std::function<void()> repondreBoite = [&] {
    auto* d = Visible<TVrInformationNCheckBox>();
    if (!d || !d->Bouton(VrBRappErr) || boiteVue) return;
    boiteVue = true;
    Pomper(*e.S, 200);
    boite = d->Fenetre().Tampon();
    titreBoite = d->Cadre()->Textes[0];
    texteBoite = d->Cadre()->Textes[1];
    int y = 0;
    const std::string x = Centre(*d->Bouton(VrBRappErr), y);
    (void)LancerProgramme({"xdotool", "search", "--sync", "--name", MotifNomFenetre(d->Caption()), "windowfocus", "--sync", "%1", "mousemove",
                           "--sync", x, std::to_string(y), "click", "1"});
  };
  // A timer looks for the windows: it fires in the modal loops too.
  auto veille = std::make_unique<TTimer>();
  veille->SetInterval(50);
  veille->OnTimer = [&] {
    repondreBoite();
    repondreMemo();
  };
  veille->SetEnabled(true);
  // Never hangs: a window left unanswered is closed after a while.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [] {
    for (TForm* f : Application().Formes())
      if (f->Visible() && f->Modal()) f->SetModalResult(mrCancel);
  };
  garde->SetEnabled(true);
  int y = 0;
  const std::string x = Centre(*bouton, y);
  (void)LancerProgramme({"xdotool", "search", "--sync", "--name", "Solvard principale", "windowfocus", "--sync", "%1", "mousemove",
                         "--sync", x, std::to_string(y), "click", "1"});
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < fin && (serveur.Rapports().empty() || TServiceRapportErreur::NombreEnCours() > 0)) {
    Application().ProcessMessages();
    TServicesApplication::Invoquer(dsiIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  veille.reset();  // the timers go before their loop
  garde.reset();
  gestion.reset();
  e.Fermer();
  OptionsCommunProduits() = {};
  sessions.reset();
  std::filesystem::remove_all(dossier);

  EXPECT_EQ(titreBoite, "Une erreur est survenue");
  EXPECT_EQ(texteBoite, "Échec de la conversion de « x »");
  if (!memo.Empty()) memo.EnregistrerPng("memo_rapport_gtk.png");
  ASSERT_EQ(serveur.Rapports().size(), 1u) << testing::PrintToString(serveur.Refus());
  const TNoeudXml doc = TNoeudXml::ChargerDocument(serveur.Rapports()[0]);
  auto texte = [&](const char* AChemin) {
    std::string r;
    for (const auto& n : doc.SelectionnerNoeud(AChemin).Enfants()) r += n.Valeur();
    return r;
  };
  EXPECT_EQ(texte("/RapportErreur/ClassName"), "EConvertError");
  EXPECT_EQ(texte("/RapportErreur/Commentaire"), "Clic sur le bouton\r\ndeuxième ligne");
  ASSERT_FALSE(boite.Empty());
  ASSERT_FALSE(memo.Empty());
  boite.EnregistrerPng("rapport_erreur_gtk.png");
  memo.EnregistrerPng("memo_rapport_gtk.png");
}
