#include "shell/FicheConfigClientsHttp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "MesuresResolution.h"
#include "MessagesEnregistres.h"
#include "OuvreurEnregistreur.h"
#include "VerificationsTest.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "inputs/SaisieEnPlace.h"
#include "listext/VrSelec.h"
#include "forms/VrPopupMenu.h"
#include "list/VrSkinListe.h"
#include "list/TremalinListe.h"
#include "list/MoniteurTest.h"
#include "core/AttenteBloquante.h"
#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "net/ProxySquid.h"
#include "net/TestCertificatServeur.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/Processus.h"
#include "platform/ui/EcranVirtuel.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "testhttpd/ServeurHttpTest.h"

namespace fs = std::filesystem;

namespace {

using testsolvard::TOuvreurEnregistreur;

// The proxy-password dialog: answers what the test says and counts the questions.
class TDialogueAuthFactice : public TObjetInterfacable, public IDialogueAuthentificationProxy {
 public:
  TDialogueAuthFactice() : TObjetInterfacable(true) {}
  bool Demander(const std::string&, const std::string&, std::string& AIdentifiant, TypeMotDePasseOffusque& AMotDePasse) override {
    ++Questions;
    AIdentifiant = Identifiant;
    AMotDePasse.Affecter(MotDePasse);
    return true;
  }
  int Questions = 0;
  std::string Identifiant, MotDePasse;
};

// A press as the button gives it.
void Cliquer(TControl* AControle) { AControle->OnClick(AControle); }

void Origine(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { r.Corps = "origine " + q.Cible; }

class FicheConfigHttp : public testing::Test {
 protected:
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    // Real peers answer here: a timed wait lasts until they do.
    E.Horloge.SetAvanceAutomatique(false);
    Dossier = DossierTemporairePrive() + "/fiche-config-http-" + std::to_string(::getpid()) + "-" +
              testsolvard::NomDuTestEnChemin() + "/";
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    D().AjouterExtension(IPileGestionMessageSimple::IID, IPtr<IInterface>(static_cast<IInterface*>(
                                                             Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Messages)))));
    Dialogue = IPtr<TDialogueAuthFactice>(Creer<TDialogueAuthFactice>());
    D().AjouterExtension(IIDDe<IDialogueAuthentificationProxy>(),
                         IPtr<IInterface>(static_cast<IDialogueAuthentificationProxy*>(Dialogue.get())));
    AncienneUrl = UrlTestBuiltIn;
    Sessions = NouvellesSessions();
    // Only the loopback test page: no test leaves the machine.
    (void)Sessions->SetTabUrlTest({});
  }
  void TearDown() override {
    Sessions.reset();
    D().SupprimerExtension(IIDDe<IDialogueAuthentificationProxy>());
    D().SupprimerExtension(IPileGestionMessageSimple::IID);
    UrlTestBuiltIn = AncienneUrl;
    fs::remove_all(Dossier);
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }
  std::unique_ptr<TSessionsClientsHttp> NouvellesSessions() {
    return std::make_unique<TSessionsClientsHttp>(Dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{},
                                                  [] { return TypeInfoProxyHttp{}; });
  }
  std::unique_ptr<TFicheConfigClientsHttp> Fiche(bool ARechercherALAffichage = false) {
    auto f = std::make_unique<TFicheConfigClientsHttp>(nullptr, *Sessions, Attente, ARechercherALAffichage);
    // The picker as a user would use it: the list loaded, then the row the test names validated.
    f->OuvrirSelection = [this](TContenuSelec& AContenu, const std::string& ATitre, TypeOptionsListeSelec) {
      TitresSelection.push_back(ATitre);
      TypeRangs selection, decoches;
      int32_t n = 0;
      ASSERT_FALSE(AContenu.Charger(nullptr, selection, decoches, n, false));
      LignesVues.clear();
      for (int32_t i = 0; i < n; ++i) LignesVues.push_back(AContenu.GetTexteCellule(nullptr, 0, i));
      SelectionInitiale = selection;
      if (ChoixSelection) {
        EXPECT_TRUE(AContenu.Valider(nullptr, *ChoixSelection, {}));
      }
    };
    f->AfficherResultats = [this](const std::string& ATitre, const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                  bool AAvecRecherche) {
      TitresSelection.push_back(ATitre);
      Resultats = AResultats;
      RechercheOfferte = AAvecRecherche;
      return AAvecRecherche && DemanderRecherche;
    };
    f->AfficherPropositions = [this](const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
      Propositions = APropositions;
    };
    return f;
  }
  std::string Get(uint16_t APort, const std::string& AChemin) {
    TClientHttp client(Sessions->GetSession(), "127.0.0.1", APort);
    TRequeteHttp r(client, Attente, "GET", AChemin, false, false, "HTTP/1.1");
    r.Executer(std::string(), {}, false);
    return r.ReponseTexte();
  }
  std::string Fichier() {
    std::ifstream f(Dossier + "ConfigClientsHttp.xcfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  TEcranVirtuel E;
  std::string Dossier, AncienneUrl;
  IPtr<TMessagesEnregistres> Messages;
  IPtr<TDialogueAuthFactice> Dialogue;
  IPtr<IAttente> Attente = CreerInterface<IAttente, TAttenteBloquante>();
  std::unique_ptr<TSessionsClientsHttp> Sessions;
  std::vector<std::string> TitresSelection, LignesVues;
  TypeRangs SelectionInitiale;
  std::optional<TypeRangs> ChoixSelection;
  TypeTabResultatsTestsConfigClientsHttp Resultats;
  bool RechercheOfferte = false, DemanderRecherche = false;
  TypeTabPropositionsModifConfigClientsHttp Propositions;
};

TEST_F(FicheConfigHttp, EachModeSelectsItsButtonAndEnablesOnlyItsOwnFields) {
  auto f = Fiche();
  struct Cas {
    TypeGenreConfigProxyClientsHttp Genre;
    TVrRadioButton* TFicheConfigClientsHttp::*Bouton;
    bool Tremalin, Url;
  };
  for (const Cas& c : {Cas{gcpConfigSysteme, &TFicheConfigClientsHttp::rbConfigSysteme, false, false},
                       Cas{gcpConfigTremalin, &TFicheConfigClientsHttp::rbConfigTremalin, true, false},
                       Cas{gcpUrlConfig, &TFicheConfigClientsHttp::rbUrlConfigProxies, false, true},
                       Cas{gcpWpad, &TFicheConfigClientsHttp::rbWpad, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.Genre));
    (void)Sessions->SetGenreConfigProxy(c.Genre);  // the notification refreshes the window
    for (TVrRadioButton* r : {f->rbConfigSysteme, f->rbConfigTremalin, f->rbUrlConfigProxies, f->rbWpad})
      EXPECT_EQ(r->Checked(), r == (*f).*(c.Bouton));
    EXPECT_EQ(f->btnProxyHttpTremalin->Enabled(), c.Tremalin);
    EXPECT_EQ(f->btnProxyHttpsTremalin->Enabled(), c.Tremalin);
    EXPECT_EQ(f->btnTabExceptionsProxiesTremalin->Enabled(), c.Tremalin);
    EXPECT_EQ(f->btnUrlConfigProxies->Enabled(), c.Url);
    EXPECT_EQ(f->edProxyHttpTremalin->Color(), c.Tremalin ? clWindow : clBtnFace);
    EXPECT_EQ(f->edProxyHttpSysteme->Color(), clBtnFace);
  }
  EXPECT_EQ(f->edProxyHttpTremalin->Text(), "(pas de serveur proxy)");
  EXPECT_EQ(f->edTabExceptionsProxiesTremalin->Text(), "(aucun serveur)");
  EXPECT_EQ(f->edUrlConfigProxies->Text(), "(adresse à définir)");
  EXPECT_TRUE(f->lblAucunAuthentifiant->Visible());
  // In the system's mode a double click on the program's fields opens no picker.
  (void)Sessions->SetGenreConfigProxy(gcpConfigSysteme);
  f->OuvrirSelectionProxy(TypeProtocoleProxy::ppHttp);
  f->OuvrirSelectionUrlConfig();
  EXPECT_TRUE(TitresSelection.empty());
}

// The copy to the system's settings asks the administration screen for it with this window's
// title: the screen (elevated, or read-only here after a refused elevation) bears it.
TEST_F(FicheConfigHttp, TheCopyToTheSystemAsksTheAdministrationScreenWithTheWindowsTitle) {
  auto f = Fiche();
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  std::vector<std::string> titres;
  FicheConfigAdminDansLeProcessus() = [&](const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>&, bool) {
    if (AParam.ChangerConfigHttpSysteme) titres.push_back(AParam.Titre);
    return true;
  };
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  f->btnCopierConfigTremalinVersConfigSysteme->OnClick(f->btnCopierConfigTremalinVersConfigSysteme);
  TTestCertificatServeurTestApi::SetAdministrateur(-1);
  FicheConfigAdminDansLeProcessus() = nullptr;
  EXPECT_EQ(titres, std::vector<std::string>{"Configuration HTTP"});
  EXPECT_EQ(f->Caption(), "Configuration HTTP");
}

TEST_F(FicheConfigHttp, TheChosenModeIsSavedToTheFileAndReadByTheNextRun) {
  for (auto [bouton, genre] : {std::pair{&TFicheConfigClientsHttp::rbWpad, gcpWpad},
                               std::pair{&TFicheConfigClientsHttp::rbConfigTremalin, gcpConfigTremalin}}) {
    {
      auto f = Fiche();
      ((*f).*bouton)->SetChecked(true);
      EXPECT_EQ(Sessions->Config().FGenreConfigProxy, genre);
      EXPECT_TRUE(((*f).*bouton)->Checked());
    }
    Sessions.reset();
    Sessions = NouvellesSessions();
    EXPECT_EQ(Sessions->Config().FGenreConfigProxy, genre) << Fichier();
  }
}

TEST_F(FicheConfigHttp, NoProxyChosenInThePickerSendsTheNextRequestDirect) {
  testhttpd::TServeurHttpTest origine(Origine);
  testhttpd::TProxyTest proxy(testhttpd::TOptionsProxy{});
  (void)Sessions->AjouterProxyConnu(proxy.Adresse());
  (void)Sessions->SetProxyHttpTremalin(proxy.Adresse());
  auto f = Fiche();
  f->rbConfigTremalin->SetChecked(true);
  EXPECT_EQ(f->edProxyHttpTremalin->Text(), proxy.Adresse());
  ChoixSelection = TypeRangs{0};
  Cliquer(f->btnProxyHttpTremalin);
  EXPECT_EQ(TitresSelection, std::vector<std::string>{"Serveurs proxy"});
  // The empty row first, then the known proxies; the current one chosen at start.
  EXPECT_EQ(LignesVues, (std::vector<std::string>{"(pas de serveur proxy)", proxy.Adresse()}));
  EXPECT_EQ(SelectionInitiale, TypeRangs{1});
  EXPECT_EQ(f->edProxyHttpTremalin->Text(), "(pas de serveur proxy)");
  EXPECT_EQ(Get(origine.Port(), "/direct"), "origine /direct");
  EXPECT_EQ(proxy.NombreRequetes(), 0u);
}

TEST_F(FicheConfigHttp, AManualProxyChosenInThePickerCarriesTheNextRequestThroughSquid) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  struct Cas {
    std::string Identifiant, MotDePasse;
  };
  for (const Cas& c : {Cas{"", ""}, Cas{"paul", "Secret 9"}}) {
    SCOPED_TRACE(c.Identifiant.empty() ? "sans authentification" : "Basic");
    testsquid::TProxySquid squid(c.Identifiant, c.MotDePasse);
    ASSERT_TRUE(squid.Pret()) << squid.Journal();
    testhttpd::TServeurHttpTest origine(Origine);
    Dialogue->Identifiant = c.Identifiant;
    Dialogue->MotDePasse = c.MotDePasse;
    Dialogue->Questions = 0;
    (void)Sessions->AjouterProxyConnu(squid.Adresse());
    auto f = Fiche();
    f->rbConfigTremalin->SetChecked(true);
    ChoixSelection.reset();
    Cliquer(f->btnProxyHttpTremalin);
    const auto it = std::find(LignesVues.begin(), LignesVues.end(), squid.Adresse());
    ASSERT_NE(it, LignesVues.end());
    ChoixSelection = TypeRangs{static_cast<int32_t>(it - LignesVues.begin())};
    Cliquer(f->btnProxyHttpTremalin);
    EXPECT_EQ(f->edProxyHttpTremalin->Text(), squid.Adresse());
    EXPECT_EQ(Get(origine.Port(), "/par-squid"), "origine /par-squid");
    EXPECT_EQ(Dialogue->Questions, c.Identifiant.empty() ? 0 : 1);
    // The proxy whose credentials were saved appears in the credential list; deleting it forgets them.
    if (!c.Identifiant.empty()) {
      f->Rafraichir();  // as the idle check does once the configuration thread saved them
      EXPECT_FALSE(f->lblAucunAuthentifiant->Visible());
      EXPECT_EQ(f->ColonneProxy->GetProxyALaLigne(1), squid.Adresse());
      f->lstProxiesAvecInfoAuth->AjouterLigneSelection(1);
      f->SupprimerInfoAuthSelectionnees();
      EXPECT_TRUE(f->lblAucunAuthentifiant->Visible());
      EXPECT_TRUE(Sessions->GetTabProxiesAvecInfoAuth().empty());
    }
    ChoixSelection = TypeRangs{0};
    Cliquer(f->btnProxyHttpTremalin);
  }
}

TEST_F(FicheConfigHttp, AScriptAddressChosenInThePickerSendsTheNextRequestWhereThePacSays) {
  testhttpd::TProxyTest proxy(testhttpd::TOptionsProxy{});
  testhttpd::TServeurHttpTest origine(Origine);
  const std::string script = "function FindProxyForURL(url, host) { return 'PROXY " + proxy.Adresse() + "'; }";
  testhttpd::TServeurHttpTest pac([script](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = script; });
  (void)Sessions->AjouterUrlConfigProxiesConnue(pac.Url("/proxy.pac"));
  auto f = Fiche();
  f->rbUrlConfigProxies->SetChecked(true);
  ChoixSelection = TypeRangs{0};
  Cliquer(f->btnUrlConfigProxies);
  EXPECT_EQ(TitresSelection, std::vector<std::string>{"Adresses de configuration automatique"});
  EXPECT_EQ(LignesVues, std::vector<std::string>{pac.Url("/proxy.pac")});
  EXPECT_EQ(f->edUrlConfigProxies->Text(), pac.Url("/proxy.pac"));
  EXPECT_EQ(Get(origine.Port(), "/selon-script"), "origine /selon-script");
  EXPECT_EQ(proxy.NombreRequetes(), 1u);
}

TEST_F(FicheConfigHttp, AutomaticDiscoveryFindsTheServedWpadAndTheNextRequestGoesThroughItsSquid) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  testsquid::TProxySquid squid("", "");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
  testhttpd::TServeurHttpTest origine([](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    r.Corps = "origine " + q.Cible + " via " + q.Entete("Via");
  });
  UrlTestBuiltIn = origine.Url("/trs.html");
  const std::string script = "function FindProxyForURL(url, host) { return 'PROXY " + squid.Adresse() + "'; }";
  std::atomic<int> demandesWpad{0};
  testhttpd::TServeurHttpTest wpad([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    if (q.Cible != "/wpad.dat") {
      r.Statut = 404;
      return;
    }
    ++demandesWpad;
    r.AjouterEntete("Content-Type", "application/x-ns-proxy-autoconfig");
    r.Corps = script;
  });
  // The network as discovery sees it: no DHCP answer, one search domain whose wpad name is this machine.
  TEnvironnementAutoProxy env;
  env.WpadDhcp = [] { return std::string(); };
  env.DomainesRecherche = {"corp.example.test"};
  env.Resolveur = [](const std::string& ANom) { return ANom == "wpad.corp.example.test" ? std::string("127.0.0.1") : std::string(); };
  env.PortWpad = wpad.Port();
  Sessions.reset();
  Sessions = std::make_unique<TSessionsClientsHttp>(Dossier, "Solvard-Test/1.0", env, [] { return TypeInfoProxyHttp{}; });
  (void)Sessions->SetTabUrlTest({});
  auto f = Fiche();
  f->rbWpad->SetChecked(true);
  EXPECT_EQ(Sessions->Config().FGenreConfigProxy, gcpWpad);
  const std::string reponse = Get(origine.Port(), "/par-wpad");
  EXPECT_EQ(reponse.rfind("origine /par-wpad via ", 0), 0u) << reponse;
  EXPECT_NE(reponse.find("squid"), std::string::npos) << reponse;
  EXPECT_GE(demandesWpad.load(), 1);
  // The test of the configuration in force tells where the script was found.
  const auto resultats = Sessions->TesterUrlConfig("http://wpad.corp.example.test:" + std::to_string(wpad.Port()) + "/wpad.dat", Attente);
  ASSERT_FALSE(resultats.empty());
  EXPECT_NE(resultats[0].TracesAutoProxy.find(squid.Adresse()), std::string::npos) << resultats[0].TracesAutoProxy;
}

TEST_F(FicheConfigHttp, AFailedTestOffersTheSearchWhoseProposalsAppearInTheList) {
  testhttpd::TServeurHttpTest origine(Origine);
  UrlTestBuiltIn = origine.Url("/trs.html");
  (void)Sessions->SetProxyHttpTremalin("127.0.0.1:1");
  (void)Sessions->SetProxyHttpsTremalin("127.0.0.1:1");
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  auto f = Fiche();
  DemanderRecherche = true;
  f->Tester(0);
  EXPECT_EQ(TitresSelection, std::vector<std::string>{"Test de la configuration courante"});
  ASSERT_FALSE(Resultats.empty());
  EXPECT_EQ(Resultats[0].Etat, etcErreurComm);
  EXPECT_TRUE(RechercheOfferte);
  // Going direct works: the search proposes it.
  ASSERT_FALSE(Propositions.empty());
  TContenuSelecProposition contenu(*Sessions, Propositions);
  TypeRangs selection, decoches;
  int32_t n = 0;
  ASSERT_FALSE(contenu.Charger(nullptr, selection, decoches, n, false));
  EXPECT_EQ(selection, TypeRangs{0});
  EXPECT_NE(contenu.GetTexteCellule(nullptr, 0, 0).find("<b>"), std::string::npos);
  EXPECT_TRUE(contenu.Valider(nullptr, selection, {}));
  EXPECT_EQ(Get(origine.Port(), "/apres"), "origine /apres");
}

// Opened to search a better configuration, the window first shows itself: the search is posted and
// runs from the message loop, unless the window was closed meanwhile.
TEST_F(FicheConfigHttp, TheSearchAskedAtOpeningRunsOnceTheWindowIsShown) {
  testhttpd::TServeurHttpTest origine(Origine);
  UrlTestBuiltIn = origine.Url("/trs.html");
  (void)Sessions->SetProxyHttpTremalin("127.0.0.1:1");
  (void)Sessions->SetProxyHttpsTremalin("127.0.0.1:1");
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  {
    auto f = Fiche(true);
    f->Show();
    EXPECT_TRUE(Propositions.empty()) << "searched while being shown";
    E.Pilote.JusquAuRepos();
    EXPECT_FALSE(Propositions.empty());
    f->Hide();
  }
  Propositions.clear();
  auto f = Fiche(true);
  f->Show();
  f->Hide();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Propositions.empty()) << "searched for a window already closed";
  EXPECT_TRUE(Messages->Textes.empty()) << Messages->Textes.front();
}

TEST_F(FicheConfigHttp, ASuccessfulTestOffersNoSearchAndShiftCtrlSearchesAtOnce) {
  testhttpd::TServeurHttpTest origine(Origine);
  UrlTestBuiltIn = origine.Url("/trs.html");
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  auto f = Fiche();
  DemanderRecherche = true;
  f->Tester(0);
  ASSERT_FALSE(Resultats.empty());
  EXPECT_EQ(Resultats[0].Etat, etcSucces) << Resultats[0].InfoCompl;
  EXPECT_FALSE(RechercheOfferte);
  EXPECT_TRUE(Propositions.empty());
  TitresSelection.clear();
  f->Tester(ssShift | ssCtrl);
  EXPECT_TRUE(TitresSelection.empty());  // no test shown
  EXPECT_TRUE(Propositions.empty() ? !Messages->Textes.empty() : true);
}

TEST_F(FicheConfigHttp, ShiftCtrlWithF2OnAResultWritesItsTracesWithoutSecretsAndOpensThem) {
  const TOuvreurEnregistreur ouvreur(Dossier);

  testhttpd::TServeurHttpTest origine(Origine);
  UrlTestBuiltIn = origine.Url("/trs.html");
  const std::string script = "function FindProxyForURL(url, host) { return 'DIRECT'; }";
  testhttpd::TServeurHttpTest pac([script](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = script; });
  // A script address carrying credentials, and a stored proxy password it happens to quote.
  std::string adresse = pac.Url("/proxy.pac?cle=Mot2Passe");
  adresse.insert(adresse.find("://") + 3, "jean:secret@");
  TypeInfoAuthHttp info;
  info.Identifiant.Affecter("paul");
  info.MotDePasse.Affecter("Mot2Passe");
  Sessions->ThreadConfig().SetInfoAuthProxy("proxy.exemple.fr:3128", info);
  const auto resultats = Sessions->TesterUrlConfig(adresse, Attente);
  ASSERT_FALSE(resultats.empty());
  ASSERT_FALSE(resultats[0].TracesAutoProxy.empty());
  TContenuSelecResultat contenu(*Sessions, resultats);
  TypeRangs sel, dec;
  int32_t n = 0;
  (void)contenu.Charger(nullptr, sel, dec, n, false);
  ASSERT_EQ(n, 1);
  const std::string fichier = DossierTemporairePrive() + "/TracesAutoProxy.log";
  int32_t rang = 0;
  // Without the keys the built-in address is read-only: nothing is edited, nothing written.
  EXPECT_TRUE(contenu.EstLectureSeule(nullptr, 0, 0));
  EXPECT_FALSE(contenu.ModifierCellule(nullptr, 1, 0, rang));
  EXPECT_FALSE(fs::exists(fichier));
  E.Systeme.SetModificateursEnfonces(ssShift | ssCtrl);
  EXPECT_FALSE(contenu.EstLectureSeule(nullptr, 0, 0));
  EXPECT_FALSE(contenu.ModifierCellule(nullptr, 1, 0, rang));
  std::ifstream f(fichier, std::ios::binary);
  const std::string texte((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(texte.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(texte.find(pac.Url("/proxy.pac?cle=********")), std::string::npos) << texte;
  EXPECT_EQ(texte.find("secret"), std::string::npos) << texte;
  EXPECT_EQ(texte.find("Mot2Passe"), std::string::npos) << texte;
  EXPECT_EQ(fs::status(fichier).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ouvreur.Ouverts(), fichier + "|");
  // Alt with them is not the gesture.
  E.Systeme.SetModificateursEnfonces(ssShift | ssCtrl | ssAlt);
  EXPECT_TRUE(contenu.EstLectureSeule(nullptr, 0, 0));
  E.Systeme.SetModificateursEnfonces(0);
}

TEST_F(FicheConfigHttp, EntriesTypedInTheListsAreAddedTrimmedAndMalformedAddressesRefused) {
  std::vector<std::string> saisies;
  struct TGardeSaisie {
    TSaisieEnPlace Ancienne = SaisieEnPlaceConfigHttp();
    ~TGardeSaisie() { SaisieEnPlaceConfigHttp() = Ancienne; }
  } garde;
  SaisieEnPlaceConfigHttp() = [&saisies](TListeSelec*, std::string& ATexte) {
    if (saisies.empty()) return false;
    ATexte = saisies.front();
    saisies.erase(saisies.begin());
    return true;
  };
  struct Cas {
    const char* Nom;
    std::string Saisie;
    bool Accepte;
  };
  // Proxies: a creation is added trimmed and becomes the row chosen at the next load.
  {
    TContenuSelecProxy proxies(*Sessions, TypeProtocoleProxy::ppHttp);
    TypeRangs sel, dec;
    int32_t n = 0;
    (void)proxies.Charger(nullptr, sel, dec, n, false);
    int32_t rang = -1;
    saisies = {"  proxy.neuf.fr:8080  "};
    EXPECT_TRUE(proxies.ModifierCellule(nullptr, 2, 0, rang));
    saisies = {"   "};
    EXPECT_FALSE(proxies.ModifierCellule(nullptr, 2, 0, rang));
    (void)proxies.Charger(nullptr, sel, dec, n, true);
    EXPECT_EQ(proxies.Lignes(), (std::vector<std::string>{"", "proxy.neuf.fr:8080"}));
    EXPECT_EQ(sel, TypeRangs{1});
    // The row without proxy is never edited.
    rang = 0;
    saisies = {"autre:1"};
    EXPECT_FALSE(proxies.ModifierCellule(nullptr, 1, 0, rang));
  }
  // Test addresses: the built-in one is never edited; a new one is added.
  {
    TContenuSelecResultat resultats(*Sessions, {});
    TypeRangs sel, dec;
    int32_t n = 0;
    (void)resultats.Charger(nullptr, sel, dec, n, false);
    int32_t rang = 0;
    saisies = {"http://autre.exemple.fr/"};
    EXPECT_FALSE(resultats.ModifierCellule(nullptr, 1, 0, rang));
    rang = -1;
    saisies = {"https://test.exemple.fr/page"};
    EXPECT_TRUE(resultats.ModifierCellule(nullptr, 2, 0, rang));
    EXPECT_EQ(Sessions->Config().FTabUrlTest, std::vector<std::string>{"https://test.exemple.fr/page"});
    (void)resultats.Charger(nullptr, sel, dec, n, true);
    rang = 1;
    saisies = {"pas une adresse"};
    EXPECT_FALSE(resultats.ModifierCellule(nullptr, 1, 0, rang));
    EXPECT_EQ(Sessions->Config().FTabUrlTest, std::vector<std::string>{"https://test.exemple.fr/page"});
  }
  // Script addresses: only http and https addresses are taken.
  for (const Cas& c : {Cas{"sans schéma", "wpad.exemple.fr/proxy.pac", false}, Cas{"ftp", "ftp://exemple.fr/p.pac", false},
                       Cas{"http", "http://wpad.exemple.fr/proxy.pac", true}}) {
    SCOPED_TRACE(c.Nom);
    TContenuSelecUrlConfig adresses(*Sessions);
    const size_t avant = Messages->Textes.size();
    int32_t rang = -1;
    saisies = {c.Saisie};
    EXPECT_EQ(adresses.ModifierCellule(nullptr, 2, 0, rang), c.Accepte);
    const auto& connues = Sessions->Config().FTabUrlConfigProxiesConnues;
    EXPECT_EQ(std::find(connues.begin(), connues.end(), c.Saisie) != connues.end(), c.Accepte);
    if (!c.Accepte) {
      ASSERT_EQ(Messages->Textes.size(), avant + 1);
      EXPECT_EQ(Messages->Textes.back(), "\"" + c.Saisie + "\" n'est pas une adresse bien formée.");
    }
  }
}

TEST(ContenusConfigHttp, ResultRowsShowTheirStateAndAnAddressWithoutResultOnlyItself) {
  struct Cas {
    TypeEtatTestConfigClientsHttp Etat;
    const char *Texte, *Image;
  };
  for (const Cas& c : {Cas{etcErreurComm, "Échec", "CocheCroixRouge"}, Cas{etcAuthProxyNecessaire, "Authentification nécessaire", "VerrouJaune"},
                       Cas{etcErreurServeur, "Avertissement", "CocheGrise"}, Cas{etcSucces, "Succès", "CocheVerte"}}) {
    EXPECT_EQ(TContenuSelecResultat::TexteEtat(c.Etat), c.Texte);
    EXPECT_EQ(TContenuSelecResultat::ImageEtat(c.Etat), c.Image);
  }
}

TEST(ContenusConfigHttp, ProposalsShowNamesFromOutsideAsTextNeverAsMarkup) {
  TypePropositionModifConfigClientsHttp p;
  p.GenreConfigProxy = gcpConfigTremalin;
  p.ProxyHttpTremalin = "<img src=x>:80";
  const std::string html = TContenuSelecProposition::Html(p);
  EXPECT_EQ(html.find("<img"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;img src=x&gt;:80"), std::string::npos) << html;
  EXPECT_NE(html.find("(pas de serveur proxy)"), std::string::npos) << html;
  EXPECT_NE(html.find("Serveurs en accès direct :</td><td>(aucun serveur)"), std::string::npos) << html;
}

}  // namespace

namespace {

// Pictures of the window in both themes, at 96 and 192 pixels per inch, with the program's own
// settings chosen.
class ImagesFicheConfigHttp : public FormesTest, public testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ImagesFicheConfigHttp, MatchesItsReference) {
  const auto [sombre, ppp] = GetParam();
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(ppp);
  DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/fiche-config-http-image-" + std::to_string(::getpid()) +
                              (sombre ? "-sombre-" : "-clair-") + std::to_string(ppp) + "/";
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] {
      TypeInfoProxyHttp i;
      return i;
    });
    (void)sessions.AjouterProxyConnu("proxy.exemple.fr:3128");
    (void)sessions.SetProxyHttpTremalin("proxy.exemple.fr:3128");
    (void)sessions.SetTabExceptionsProxiesTremalin({"<local>", "*.exemple.fr"});
    (void)sessions.SetGenreConfigProxy(gcpConfigTremalin);
    Skin()->SetThemeSombre(sombre);
    auto* f = new TFicheConfigClientsHttp(nullptr, sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
    f->SetBounds(40, 20, f->Width(), f->Height());
    f->Show();
    E.Pilote.JusquAuRepos();
    ComparerAvecReference(E.Pilote.Image(f->Fenetre().Id()),
                          std::string(sombre ? "config_http_sombre" : "config_http_clair") + (ppp == 96 ? "" : "_192"));
    f->Hide();
    f->Liberer();
  }
  DefinirDPIEcranCourant(96);
  fs::remove_all(dossier);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFicheConfigHttp, testing::Combine(testing::Bool(), testing::Values(96, 192)),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre" : "clair") +
                                  (std::get<1>(I.param) == 96 ? "" : "192");
                         });

namespace {
// The middle row of what is drawn inside ARect of AImage (pixels far from its top-left corner's
// colour), or -1 when nothing is.
double MilieuEncre(const TImage& AImage, const TRect& ARect) {
  const TColor fond = AImage.Couleur(ARect.Left, ARect.Top);
  const auto ecart = [](TColor A, TColor B) {
    return std::abs(RougeDe(A) - RougeDe(B)) + std::abs(VertDe(A) - VertDe(B)) + std::abs(BleuDe(A) - BleuDe(B));
  };
  int haut = -1, bas = -1;
  for (int y = ARect.Top; y < ARect.Bottom; ++y)
    for (int x = ARect.Left; x < ARect.Right; ++x)
      if (ecart(AImage.Couleur(x, y), fond) > 200) {
        if (haut < 0) haut = y;
        bas = y;
        break;
      }
  return haut < 0 ? -1 : (haut + bas) / 2.0;
}
}  // namespace

// Each label of the two grids stands on the line of its edit's text: both are centred in their row.
// The buttons at the bottom start where the labels do.
TEST_F(FormesTest, TheGridLabelsStandOnTheLineOfTheirEditsTextAndTheButtonsAtTheirMargin) {
  RecenserPersistanceParametresApplicatif();
  const std::string dossier = DossierTemporairePrive() + "/fiche-config-http-libelles-" + std::to_string(::getpid()) + "/";
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  {
    TSessionsClientsHttp sessions(dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{}, [] { return TypeInfoProxyHttp{}; });
    auto* f = new TFicheConfigClientsHttp(nullptr, sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
    f->Show();
    E.Pilote.JusquAuRepos();
    const TImage image = E.Pilote.Image(f->Fenetre().Id());
    const TPoint origine = f->ClientToScreen({0, 0});
    const auto dansImage = [&](const TControl& C, int AMarge) {
      const TPoint o = C.ClientToScreen({0, 0});
      return RectTaille(o.X - origine.X + AMarge, o.Y - origine.Y + AMarge, C.Width() - 2 * AMarge, C.Height() - 2 * AMarge);
    };
    int lignes = 0;
    for (TVrGridPanel* g : {f->gpConfigSysteme, f->gpConfigTremalin})
      for (int i = 0; i < g->ControlCount(); ++i) {
        const auto* l = dynamic_cast<const TVrLabel*>(g->Controls(i));
        if (!l) continue;
        for (int k = 0; k < g->ControlCount(); ++k) {
          const auto* e = dynamic_cast<const TVrEdit*>(g->Controls(k));
          if (!e || e->Top() + e->Height() <= l->Top() || e->Top() >= l->Top() + l->Height()) continue;
          SCOPED_TRACE(l->Caption());
          const double libelle = MilieuEncre(image, dansImage(*l, 0)), texte = MilieuEncre(image, dansImage(*e, 2));
          ASSERT_GE(libelle, 0);
          ASSERT_GE(texte, 0);
          EXPECT_NEAR(libelle, texte, 1.5);
          ++lignes;
        }
      }
    EXPECT_EQ(lignes, 6);
    // The buttons under them start at the labels' left margin, off the window's frame.
    const int gaucheLibelles = f->gpConfigSysteme->ClientToScreen({0, 0}).X - origine.X + 8;
    EXPECT_EQ(f->btnTester->ClientToScreen({0, 0}).X - origine.X, gaucheLibelles);
    f->Hide();
    f->Liberer();
  }
  fs::remove_all(dossier);
}

}  // namespace

namespace {

class FenetreResultatsConfigHttp : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    RecenserPersistanceParametresApplicatif();
    Dossier = DossierTemporairePrive() + "/resultats-config-http-" + std::to_string(::getpid()) + "-" +
              testsolvard::NomDuTestEnChemin() + "/";
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
    Sessions = std::make_unique<TSessionsClientsHttp>(Dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{},
                                                      [] { return TypeInfoProxyHttp{}; });
  }
  void TearDown() override {
    Sessions.reset();
    fs::remove_all(Dossier);
    FormesTest::TearDown();
  }
  // Presses, once the results window is up, its button of that caption (none: "Fermer").
  void PresserEnsuite(const std::string& ACaption, bool* ATrouve) {
    Ensuite([ACaption, ATrouve] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      std::vector<TVrButton*> boutons;
      std::function<void(TWinControl*)> parcourir = [&](TWinControl* W) {
        for (int i = 0; i < W->ControlCount(); ++i) {
          if (auto* b = dynamic_cast<TVrButton*>(W->Controls(i))) boutons.push_back(b);
          if (auto* w = dynamic_cast<TWinControl*>(W->Controls(i))) parcourir(w);
        }
      };
      parcourir(f);
      for (TVrButton* b : boutons)
        if (b->Caption() == ACaption) {
          *ATrouve = true;
          b->OnClick(b);
          return;
        }
      f->Fermer(rsAnnule);
    });
  }
  std::string Dossier;
  std::unique_ptr<TSessionsClientsHttp> Sessions;
};

TEST_F(FenetreResultatsConfigHttp, F2WithShiftAndCtrlHeldOpensTheRowsTracesAndEditsNothing) {
  const TOuvreurEnregistreur ouvreur(Dossier);
  TypeTabResultatsTestsConfigClientsHttp r{
      {UrlTestBuiltIn, etcErreurComm, "refusé", "", "Appel http://jean:secret@wpad.exemple.fr/wpad.dat\r\n"}};
  const std::vector<std::string> testsAvant = Sessions->Config().FTabUrlTest;
  std::string fichier;
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    TTremalinListe& g = f->ListeChoix().Liste();
    const TRect cellule = g.CellRect(1, g.FixedRows());
    E.Pilote.Cliquer(g.ClientToScreen({cellule.Left + 10, (cellule.Top + cellule.Bottom) / 2}));
    E.Systeme.SetModificateursEnfonces(ssShift | ssCtrl);
    E.Pilote.Touche(0x71, ssShift | ssCtrl);  // F2
    E.Systeme.SetModificateursEnfonces(0);
    fichier = DossierTemporairePrive() + "/TracesAutoProxy.log";
    f->Fermer(rsAnnule);
  });
  EXPECT_FALSE(TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false));
  std::ifstream t(fichier, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(t)), {}), "\xEF\xBB\xBF" "Appel http://wpad.exemple.fr/wpad.dat\r\n");
  EXPECT_EQ(ouvreur.Ouverts(), fichier + "|");
  EXPECT_EQ(Sessions->Config().FTabUrlTest, testsAvant);
}

// The results window stands centred on the window it is opened from, and inside the screen when that
// window is near an edge.
TEST_F(FenetreResultatsConfigHttp, TheResultsStandOnTheirOwnerAndInsideTheScreen) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "refusé", "", ""}};
  const TRect ecran = E.Systeme.ZoneTravail();
  for (const TPoint coin : {TPoint{400, 300}, TPoint{ecran.Right - 150, ecran.Bottom - 100}, TPoint{-200, -150}}) {
    SCOPED_TRACE(std::to_string(coin.X) + "," + std::to_string(coin.Y));
    Principale->SetBounds(coin.X, coin.Y, 400, 300);
    E.Pilote.JusquAuRepos();
    TRect place;
    Ensuite([&] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      place = f->BoundsRect();
      f->Fermer(rsAnnule);
    });
    (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
    ASSERT_FALSE(place.IsEmpty());
    EXPECT_GE(place.Left, ecran.Left);
    EXPECT_GE(place.Top, ecran.Top);
    EXPECT_LE(place.Right, ecran.Right);
    EXPECT_LE(place.Bottom, ecran.Bottom);
    if (coin.X == 400) {
      const TRect p = Principale->BoundsRect();
      EXPECT_NEAR(place.Left + place.Width() / 2, p.Left + p.Width() / 2, 1);
      EXPECT_NEAR(place.Top + place.Height() / 2, p.Top + p.Height() / 2, 1);
    }
  }
}

// The new row of the results says what it adds, at length where its row has the room.
TEST_F(FenetreResultatsConfigHttp, TheNewRowSaysItAddsATestAddress) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "refusé", "", ""}};
  std::string court, long_;
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    court = f->ListeChoix().Liste().LibelleCreationCourt;
    long_ = f->ListeChoix().Liste().LibelleCreationLong;
    f->Fermer(rsAnnule);
  });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  EXPECT_EQ(long_, "Ajouter une adresse de test");
  EXPECT_FALSE(court.empty());
}

// A click on a title sorts the results by that column's text.
TEST_F(FenetreResultatsConfigHttp, AClickOnATitleSortsTheResults) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée", "", ""},
                                           {"http://exemple.fr/", etcSucces, "200", "", ""}};
  (void)Sessions->SetTabUrlTest({"http://exemple.fr/"});
  std::vector<std::vector<std::string>> ordres;
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    E.Pilote.JusquAuRepos();
    TTremalinListe& g = f->ListeChoix().Liste();
    auto ordre = [&] { return std::vector<std::string>{f->Liste().TexteCellule(0, 0), f->Liste().TexteCellule(0, 1)}; };
    ordres.push_back(ordre());
    // "Détail", then "Résultat" ("Échec" before "Succès").
    for (int colonne : {2, 1}) {
      const TRect titre = g.CellRect(colonne, 0);
      E.Pilote.Cliquer(g.ClientToScreen({(titre.Left + titre.Right) / 2, (titre.Top + titre.Bottom) / 2}));
      E.Pilote.JusquAuRepos();
      ordres.push_back(ordre());
    }
    f->Fermer(rsAnnule);
  });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  const std::vector<std::string> integre{UrlTestBuiltIn, "http://exemple.fr/"}, trie{"http://exemple.fr/", UrlTestBuiltIn};
  EXPECT_EQ(ordres, (std::vector<std::vector<std::string>>{integre, trie, integre}));
}

// A right click on a row of the open list window offers the list's copies; the first copies the
// row clicked (content row ARang, in grid column AColonne); what it copied.
std::string CopieParClicDroit(TEcranVirtuel& E, int AColonne, int ARang, std::vector<std::string>& AItems) {
  auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
  if (!f) return "no list window";
  E.Systeme.EcrirePressePapiers("");
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = f->ListeChoix().Liste();
  const TRect cellule = g.CellRect(AColonne, g.FixedRows() + ARang);
  const TPoint p = g.ClientToScreen({cellule.Left + 10, (cellule.Top + cellule.Bottom) / 2});
  E.Pilote.Cliquer(p);
  auto* menu = dynamic_cast<TVrPopupMenu*>(f->ListeChoix().PopupMenu);
  if (!menu) return "no pop-up menu";
  menu->OnNiveauOuvert = [&](TMenuItem* AItem) {
    for (int i = 0; i < AItem->Count(); ++i) AItems.push_back(AItem->Items(i)->Caption());
    E.Systeme.Poster([&] {
      E.Pilote.Touche(VK_DOWN);
      E.Pilote.Touche(VK_RETURN);
    });
  };
  E.Pilote.Cliquer(p, TBoutonSouris::mbRight);
  E.Pilote.JusquAuRepos();
  menu->OnNiveauOuvert = nullptr;
  f->Fermer(rsAnnule);
  return E.Systeme.LirePressePapiers();
}

const std::vector<std::string> KCopiesListe{"Copier la sélection dans le presse-papiers (texte séparé par des tabulations)",
                                            "Copier dans le presse-papiers (texte séparé par des tabulations)"};

TEST_F(FenetreResultatsConfigHttp, ARightClickOnAResultOffersItsCopies) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée", "", ""}};
  std::vector<std::string> items;
  std::string copie;
  Ensuite([&] { copie = CopieParClicDroit(E, 3, 0, items); });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  EXPECT_EQ(items, KCopiesListe);
  EXPECT_NE(copie.find("Connexion refusée"), std::string::npos) << copie;
  EXPECT_NE(copie.find(UrlTestBuiltIn), std::string::npos) << copie;
}

// The copies are commands of the list, which its context menu shows afresh at each opening: twice
// opened, the menu holds them once, each with the list's own action.
TEST_F(FenetreResultatsConfigHttp, TheCopiesAreTheListsCommandsShownAfreshAtEachOpening) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée", "", ""}};
  std::vector<std::vector<std::string>> ouvertures;
  int entrees = -1;
  std::string copie;
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    E.Systeme.EcrirePressePapiers("");
    E.Pilote.JusquAuRepos();
    TVrSkinListe& liste = f->ListeChoix();
    entrees = liste.GetMenuContextuel()->Liste().Count();
    TTremalinListe& g = liste.Liste();
    const TRect cellule = g.CellRect(3, g.FixedRows());
    const TPoint p = g.ClientToScreen({cellule.Left + 10, (cellule.Top + cellule.Bottom) / 2});
    E.Pilote.Cliquer(p);
    TVrPopupMenu* menu = liste.GetPopupMenuListe();
    for (const bool choisir : {false, true}) {
      menu->OnNiveauOuvert = [&, choisir](TMenuItem* AItem) {
        std::vector<std::string> items;
        for (int i = 0; i < AItem->Count(); ++i) items.push_back(AItem->Items(i)->Caption());
        ouvertures.push_back(items);
        // The menu as it shows, kept beside the test program.
        if (const std::vector<TForm*> f = FenetresMenuOuvertes(); !choisir && !f.empty())
          E.Pilote.Image(f[0]->Fenetre().Id()).EnregistrerPng("menu_copies_liste.png");
        E.Systeme.Poster([&, choisir] {
          if (choisir) E.Pilote.Touche(VK_DOWN);
          E.Pilote.Touche(choisir ? VK_RETURN : VK_ESCAPE);
        });
      };
      E.Pilote.Cliquer(p, TBoutonSouris::mbRight);
      E.Pilote.JusquAuRepos();
    }
    menu->OnNiveauOuvert = nullptr;
    copie = E.Systeme.LirePressePapiers();
    f->Fermer(rsAnnule);
  });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  EXPECT_EQ(entrees, 2);
  EXPECT_EQ(ouvertures, (std::vector<std::vector<std::string>>{KCopiesListe, KCopiesListe}));
  EXPECT_NE(copie.find("Connexion refusée"), std::string::npos) << copie;
}

// The dialog's own lists (here the proxies behind "...") offer the same copies.
TEST_F(FenetreResultatsConfigHttp, ARightClickOnAKnownProxyOffersItsCopies) {
  (void)Sessions->AjouterProxyConnu("proxy.exemple.fr:3128");
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
  std::vector<std::string> items;
  std::string copie;
  Ensuite([&] { copie = CopieParClicDroit(E, 0, 1, items); });
  fiche->btnProxyHttpTremalin->OnClick(fiche->btnProxyHttpTremalin);
  fiche->Liberer();
  EXPECT_EQ(items, KCopiesListe);
  EXPECT_NE(copie.find("proxy.exemple.fr:3128"), std::string::npos) << copie;
}

// A row of the open list window (content row ARang) edited as a user does: a double click opens
// the in-place entry, where the text is replaced by ATexte (the same text: confirmed unchanged) and
// Enter confirms. The list window stays open.
// AColonneGrille: the grid column of the text (after the check column of a list of checks).
void EditerLigneParDoubleClic(TEcranVirtuel& E, int ARang, const std::string& ATexte, int AColonneGrille = 0) {
  auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
  ASSERT_NE(f, nullptr);
  E.Pilote.JusquAuRepos();
  const TSaisieEnPlace reelle = SaisieEnPlaceConfigHttp();
  // The keys reach the real entry once it is up.
  SaisieEnPlaceConfigHttp() = [&E, &ATexte, reelle](TListeSelec* AListe, std::string& ASaisie) {
    E.Systeme.Poster([&E, &ATexte] {
      E.Pilote.Touche(VK_END);
      E.Pilote.Touche(VK_HOME, ssShift);
      E.Pilote.Taper(ATexte);
      E.Pilote.Touche(VK_RETURN);
    });
    return reelle(AListe, ASaisie);
  };
  TTremalinListe& g = f->ListeChoix().Liste();
  const TRect cellule = g.CellRect(AColonneGrille, g.FixedRows() + ARang);
  // In the middle of the cell: clear of a check box at its start.
  E.Pilote.DoubleCliquer(g.ClientToScreen({(cellule.Left + cellule.Right) / 2, (cellule.Top + cellule.Bottom) / 2}));
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(1000);  // no double click with the next one
  SaisieEnPlaceConfigHttp() = reelle;
}

std::vector<std::string> LignesListeOuverte();

// A proxy typed on the new-row line is added when Tab or the right arrow at the end of the text ends
// the entry, as with Return; a second entry the walk opens is cancelled.
TEST_F(FenetreResultatsConfigHttp, OnTheNewRowTabAndTheRightArrowAddTheProxyAsReturnDoes) {
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  struct Cas {
    const char* Nom;
    uint16_t Touche;
    std::string Proxy;
  };
  for (const Cas& c : {Cas{"Tab", VK_TAB, "tab.exemple.fr:3128"}, Cas{"Droite", VK_RIGHT, "droite.exemple.fr:8080"}}) {
    SCOPED_TRACE(c.Nom);
    auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
    const TSaisieEnPlace reelle = SaisieEnPlaceConfigHttp();
    int entrees = 0;
    SaisieEnPlaceConfigHttp() = [&](TListeSelec* AListe, std::string& ASaisie) {
      const bool premiere = entrees++ == 0;
      E.Systeme.Poster([&, premiere] {
        if (premiere) {
          E.Pilote.Taper(c.Proxy);
          E.Pilote.Touche(c.Touche);
        }
        // An entry still open (the key did not end it, or the walk's next row) is cancelled.
        E.Systeme.Poster([&] {
          TForm* active = Application().ActiveForm();
          if (active && dynamic_cast<TChampsSaisieSimple*>(active->ActiveControl())) E.Pilote.Touche(VK_ESCAPE);
        });
      });
      return reelle(AListe, ASaisie);
    };
    std::vector<std::string> lignes;
    Ensuite([&] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      E.Pilote.JusquAuRepos();
      TTremalinListe& g = f->ListeChoix().Liste();
      const TRect r = g.CellRect(0, g.FixedRows() - 1);
      E.Pilote.Cliquer(g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
      E.Pilote.JusquAuRepos();
      E.Pilote.Avancer(1000);
      lignes = LignesListeOuverte();
      if (auto* o = dynamic_cast<TVrSelec*>(Application().ActiveForm())) o->Fermer(rsAnnule);
    });
    fiche->btnProxyHttpTremalin->OnClick(fiche->btnProxyHttpTremalin);
    SaisieEnPlaceConfigHttp() = reelle;
    fiche->Liberer();
    EXPECT_GE(entrees, 1);
    const auto& connus = Sessions->Config().FTabProxiesConnus;
    EXPECT_NE(std::find(connus.begin(), connus.end(), c.Proxy), connus.end());
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), c.Proxy), lignes.end());
  }
}

// The list's rows as it shows them.
std::vector<std::string> LignesListeOuverte() {
  std::vector<std::string> r;
  auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
  if (!f) return r;
  for (int32_t i = 0; i < f->Liste().NombreLignes(); ++i) r.push_back(f->Liste().TexteCellule(0, i));
  return r;
}

// Confirming an unchanged edit of a known proxy keeps everything; a real rename takes the proxy's
// stored credentials and its place as our own HTTP and HTTPS proxy to the new name, in the file too.
TEST_F(FenetreResultatsConfigHttp, ARenamedKnownProxyKeepsItsCredentialsAndItsPlaceAsOurOwnProxy) {
  const std::string ancien = "proxy.exemple.fr:3128", nouveau = "proxy2.exemple.fr:8080";
  (void)Sessions->AjouterProxyConnu(ancien);
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  (void)Sessions->SetProxyHttpTremalin(ancien);
  (void)Sessions->SetProxyHttpsTremalin(ancien);
  TypeInfoAuthHttp info;
  info.Schema = SchemaAuthBasic;
  info.Identifiant.Affecter("jean");
  info.MotDePasse.Affecter("secret");
  Sessions->ThreadConfig().SetInfoAuthProxy(ancien, info);
  (void)Sessions->VerifierChangementConfig(false);
  const int32_t revision = Sessions->Config().FRevision;
  auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
  std::vector<std::string> avant, apresInchange, apres;
  int32_t revisionInchange = 0;
  std::vector<std::string> authInchange;
  Ensuite([&] {
    avant = LignesListeOuverte();
    EditerLigneParDoubleClic(E, 1, ancien);
    apresInchange = LignesListeOuverte();
    revisionInchange = Sessions->Config().FRevision;
    authInchange = Sessions->GetTabProxiesAvecInfoAuth();
    EditerLigneParDoubleClic(E, 1, nouveau);
    apres = LignesListeOuverte();
    if (auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm())) f->Fermer(rsAnnule);
  });
  fiche->btnProxyHttpTremalin->OnClick(fiche->btnProxyHttpTremalin);
  fiche->Liberer();
  const std::string aucun = "(pas de serveur proxy)";
  EXPECT_EQ(avant, (std::vector<std::string>{aucun, ancien}));
  EXPECT_EQ(apresInchange, avant);
  EXPECT_EQ(revisionInchange, revision) << "an unchanged edit changes nothing";
  EXPECT_EQ(authInchange, std::vector<std::string>{ancien});
  EXPECT_EQ(apres, (std::vector<std::string>{aucun, nouveau}));
  const auto verifier = [&](TSessionsClientsHttp& S) {
    EXPECT_EQ(S.Config().FTabProxiesConnus, std::vector<std::string>{nouveau});
    EXPECT_EQ(S.Config().FProxyHttpTremalin, nouveau);
    EXPECT_EQ(S.Config().FProxyHttpsTremalin, nouveau);
    EXPECT_EQ(S.GetTabProxiesAvecInfoAuth(), std::vector<std::string>{nouveau});
    EXPECT_EQ(S.ThreadConfig().MotsDePasseProxies(), std::vector<std::string>{"secret"});
  };
  verifier(*Sessions);
  // What the next run reads.
  Sessions.reset();
  Sessions = std::make_unique<TSessionsClientsHttp>(Dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{},
                                                    [] { return TypeInfoProxyHttp{}; });
  verifier(*Sessions);
}

// The rank of a row of the open list window.
int RangLigneOuverte(const std::string& ATexte) {
  const auto lignes = LignesListeOuverte();
  const auto it = std::find(lignes.begin(), lignes.end(), ATexte);
  return it == lignes.end() ? -1 : static_cast<int>(it - lignes.begin());
}

// A direct-access server, a script address and a test address renamed in their lists stay what they
// were (among our own exceptions, the script in force, a test address); an unchanged edit changes
// nothing.
TEST_F(FenetreResultatsConfigHttp, ARenamedServerScriptOrTestAddressStaysInUseUnderItsNewName) {
  struct Cas {
    const char* Nom;
    std::string Ancien, Nouveau;
    std::function<void(TFicheConfigClientsHttp&)> Ouvrir;
    std::function<std::vector<std::string>()> EnUsage;
    std::function<std::vector<std::string>()> Connus;
    int ColonneGrille = 0;
  };
  const TypeConfigClientsHttp& c = Sessions->Config();
  const std::vector<Cas> cas{
      {"serveur en accès direct", "intranet.exemple.fr", "intra.exemple.fr",
       [this](TFicheConfigClientsHttp& F) {
         (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
         (void)Sessions->SetTabExceptionsProxiesTremalin({"intranet.exemple.fr"});
         F.btnTabExceptionsProxiesTremalin->OnClick(F.btnTabExceptionsProxiesTremalin);
       },
       [&c] { return c.FTabExceptionsProxiesTremalin; }, [&c] { return c.FTabExceptionsProxiesConnues; }, 1},
      {"adresse de configuration", "http://wpad.exemple.fr/a.pac", "http://wpad.exemple.fr/b.pac",
       [this](TFicheConfigClientsHttp& F) {
         (void)Sessions->SetGenreConfigProxy(gcpUrlConfig);
         (void)Sessions->SetUrlConfigProxies("http://wpad.exemple.fr/a.pac");
         F.btnUrlConfigProxies->OnClick(F.btnUrlConfigProxies);
       },
       [&c] { return std::vector<std::string>{c.FUrlConfigProxies}; }, [&c] { return c.FTabUrlConfigProxiesConnues; }},
      {"adresse de test", "http://a.exemple.fr/", "http://b.exemple.fr/",
       [this](TFicheConfigClientsHttp&) {
         (void)Sessions->SetTabUrlTest({"http://a.exemple.fr/"});
         (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", {}, true, false);
       },
       [&c] { return c.FTabUrlTest; }, [&c] { return c.FTabUrlTest; }},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.Nom);
    auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
    int32_t revisionAvant = 0, revisionInchange = 0;
    std::vector<std::string> lignesAvant, lignesApres;
    Ensuite([&] {
      lignesAvant = LignesListeOuverte();
      revisionAvant = Sessions->Config().FRevision;
      const int rang = RangLigneOuverte(k.Ancien);
      ASSERT_GE(rang, 0);
      EditerLigneParDoubleClic(E, rang, k.Ancien, k.ColonneGrille);
      revisionInchange = Sessions->Config().FRevision;
      EditerLigneParDoubleClic(E, rang, k.Nouveau, k.ColonneGrille);
      lignesApres = LignesListeOuverte();
      if (auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm())) f->Fermer(rsAnnule);
    });
    k.Ouvrir(*fiche);
    fiche->Liberer();
    EXPECT_EQ(revisionInchange, revisionAvant) << "an unchanged edit changes nothing";
    EXPECT_NE(std::find(lignesApres.begin(), lignesApres.end(), k.Nouveau), lignesApres.end());
    EXPECT_EQ(std::find(lignesApres.begin(), lignesApres.end(), k.Ancien), lignesApres.end());
    EXPECT_EQ(lignesApres.size(), lignesAvant.size());
    const auto connus = k.Connus();
    EXPECT_EQ(std::find(connus.begin(), connus.end(), k.Ancien), connus.end());
    EXPECT_EQ(k.EnUsage(), std::vector<std::string>{k.Nouveau});
  }
}

// The results as a user reads them.
TEST_F(FenetreResultatsConfigHttp, PictureOfTheResults) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée (code 12029)", "", ""},
                                           {"http://exemple.fr/", etcSucces, "200", "", ""}};
  (void)Sessions->SetTabUrlTest({"http://exemple.fr/"});
  TImage image(1, 1);
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(f->Fenetre().Id());
    f->Fermer(rsAnnule);
  });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  ComparerAvecReference(image, "resultats_config_http");
}

// The proxies behind "..." on a screen of 192 pixels per inch: their window, rows, creation row,
// status bar and buttons at twice their size at 96 (rows, bars and texts were drawn at 96 before).
TEST_F(FenetreResultatsConfigHttp, TheProxiesBehindTheDotsAt192AreTwiceTheirSizeAt96) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  (void)Sessions->AjouterProxyConnu("proxy.exemple.fr:3128");
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  struct TMesure {
    int Ligne = 0, Barre = 0, Titre = 0, Largeur = 0;
    TImage Image{1, 1};
  } mesures[2];
  for (int i = 0; i < 2; ++i) {
    const int ppp = i == 0 ? 96 : 192;
    E.Systeme.SetPPIEcran(ppp);
    DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
    auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
    fiche->Show();
    E.Pilote.JusquAuRepos();
    mesures[i].Titre = fiche->lstProxiesAvecInfoAuth->Liste().GetColWidths(0);
    Ensuite([&, i] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      E.Pilote.JusquAuRepos();
      TVrCustomSkinListe* l = f->Liste().ListeChoix();
      ASSERT_NE(l, nullptr);
      mesures[i].Ligne = l->Liste().GetRowHeights(l->Liste().FixedRows());
      mesures[i].Barre = l->AscenseurH().Height();
      mesures[i].Largeur = f->Width();
      mesures[i].Image = E.Pilote.Image(f->Fenetre().Id());
      f->Fermer(rsAnnule);
    });
    fiche->btnProxyHttpTremalin->OnClick(fiche->btnProxyHttpTremalin);
    fiche->Hide();
    fiche->Liberer();
  }
  DefinirDPIEcranCourant(96);
  EXPECT_EQ(mesures[1].Ligne, 2 * mesures[0].Ligne);
  EXPECT_NEAR(mesures[1].Barre, 2 * mesures[0].Barre, 2);
  // Its columns' widths scale once with the window (they were four times their width at 96).
  EXPECT_NEAR(mesures[1].Largeur, 2 * mesures[0].Largeur, 2);
  // The credentials list's one column spans the list at both resolutions (not twice its width again).
  EXPECT_EQ(mesures[1].Titre, 2 * mesures[0].Titre);
  ComparerAvecReference(mesures[1].Image, "proxies_config_http_192");
}

// The dialog opened beside a main window at 96 and then moved alone to a monitor at 192: the list
// of proxies with credentials follows the dialog (rows, title, column and text at 192), not the
// main window that stayed at 96.
TEST_F(FenetreResultatsConfigHttp, MovedAloneToAMonitorAt192TheCredentialsListFollowsTheDialog) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  DefinirDPIEcranCourant(0);  // the painters follow the main form, which stays at 96
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(96); });
  auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
  fiche->Show();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = fiche->lstProxiesAvecInfoAuth->Liste();
  const int ligne = g.DefaultRowHeight(), titre = g.HauteurTitreTri, colonne = g.GetColWidths(0);
  DeplacerSurMoniteur(E, *fiche, 192);
  EXPECT_EQ(Principale->PixelsPerInch, 96);
  EXPECT_EQ(g.PPIListe(), 192);
  EXPECT_EQ(g.DefaultRowHeight(), 2 * ligne);
  EXPECT_EQ(g.HauteurTitreTri, 2 * titre);
  EXPECT_NEAR(g.GetColWidths(0), 2 * colonne, 2) << "the one column spans the list";
  EXPECT_NEAR(g.GetColWidths(0), g.ClientRect().Width(), 2);
  fiche->Hide();
  fiche->Liberer();
}

// The results on a screen of 192 pixels per inch: the window, its rows and columns twice their size
// at 96 (the columns were about three times as wide, the rows and texts at 96).
TEST_F(FenetreResultatsConfigHttp, TheResultsAt192AreTwiceTheirSizeAt96) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée (code 12029)", "", ""},
                                           {"http://exemple.fr/", etcSucces, "200", "", ""}};
  (void)Sessions->SetTabUrlTest({"http://exemple.fr/"});
  TSize fenetre[2];
  int ligne[2] = {0, 0}, colonne[2] = {0, 0};
  TImage image(1, 1);
  // 96 first: the state pictures of the rows are drawn at 192 the second time.
  for (int i = 0; i < 2; ++i) {
    const int ppp = i == 0 ? 96 : 192;
    E.Systeme.SetPPIEcran(ppp);
    DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
    Ensuite([&, i] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      E.Pilote.JusquAuRepos();
      TVrCustomSkinListe* l = f->Liste().ListeChoix();
      ASSERT_NE(l, nullptr);
      fenetre[i] = {f->Width(), f->Height()};
      ligne[i] = l->Liste().GetRowHeights(l->Liste().FixedRows());
      colonne[i] = l->Liste().GetColWidths(0);
      if (i == 1) image = E.Pilote.Image(f->Fenetre().Id());
      f->Fermer(rsAnnule);
    });
    (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  }
  DefinirDPIEcranCourant(96);
  EXPECT_NEAR(fenetre[1].cx, 2 * fenetre[0].cx, 2);
  EXPECT_NEAR(fenetre[1].cy, 2 * fenetre[0].cy, 2);
  EXPECT_EQ(ligne[1], 2 * ligne[0]);
  EXPECT_NEAR(colonne[1], 2 * colonne[0], 4);  // the room left over is shared out among the columns
  ComparerAvecReference(image, "resultats_config_http_192");
}

// The desktop's scale goes from 1 to 2 and back while the results are open (every window is told,
// the main form with them): the state pictures follow, twice their size at 2, their own size again
// at 1 (they kept the resolution they were first drawn at).
TEST_F(FenetreResultatsConfigHttp, TheStatePicturesFollowAChangeOfScale) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  DefinirDPIEcranCourant(0);  // the painters follow the main form
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée (code 12029)", "", ""},
                                           {"http://exemple.fr/", etcSucces, "200", "", ""}};
  (void)Sessions->SetTabUrlTest({"http://exemple.fr/"});
  const TVrPngImage nature = [] {
    TVrPngImage i;
    i.LoadFromResourceNameNoDPI("CocheCroixRouge");
    return i;
  }();
  int largeurs[3] = {0, 0, 0}, hauteurs[3] = {0, 0, 0}, ligne[3] = {0, 0, 0};
  TImage image(1, 1);
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    const int echelles[3] = {96, 192, 96};
    for (int i = 0; i < 3; ++i) {
      for (TForm* forme : std::initializer_list<TForm*>{Principale, f}) {
        TEvenementFenetre e;
        e.Genre = TGenreEvenement::geEchelle;
        e.Fenetre = forme->Fenetre().Id();
        e.X = echelles[i];
        E.Systeme.Empiler(e);
      }
      E.Pilote.JusquAuRepos();
      TListeSelec& liste = f->Liste();
      TVrCustomSkinListe* l = liste.ListeChoix();
      ASSERT_NE(l, nullptr);
      ligne[i] = l->Liste().GetRowHeights(l->Liste().FixedRows());
      TypeOptionsAffichageImageCellule o = TypeOptionsAffichageImageCellule::Create();
      const TImage* etat = liste.Contenu()->GetImageCellule(&liste, 1, 0, o);
      ASSERT_NE(etat, nullptr);
      largeurs[i] = etat->Width();
      hauteurs[i] = etat->Height();
      if (i == 1) image = E.Pilote.Image(f->Fenetre().Id());
    }
    f->Fermer(rsAnnule);
  });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  DefinirDPIEcranCourant(96);
  EXPECT_EQ(largeurs[0], nature.Width());
  EXPECT_EQ(hauteurs[0], nature.Height());
  EXPECT_EQ(ligne[1], 2 * ligne[0]) << "the rows follow the scale";
  EXPECT_EQ(largeurs[1], 2 * nature.Width());
  EXPECT_EQ(hauteurs[1], 2 * nature.Height());
  EXPECT_EQ(largeurs[2], nature.Width());
  EXPECT_EQ(hauteurs[2], nature.Height());
  // At 2 the window is the one opened on a screen at 2.
  ComparerAvecReference(image, "resultats_config_http_192");
}

// The results and the proxies behind "..." at 192 pixels per inch in the dark theme.
TEST_F(FenetreResultatsConfigHttp, PicturesOfTheResultsAndTheProxiesAt192InTheDarkTheme) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(192);
  DefinirDPIEcranCourant(192);  // the main form of the test stays at 96
  Skin()->SetThemeSombre(true);
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée (code 12029)", "", ""},
                                           {"http://exemple.fr/", etcSucces, "200", "", ""}};
  (void)Sessions->SetTabUrlTest({"http://exemple.fr/"});
  (void)Sessions->AjouterProxyConnu("proxy.exemple.fr:3128");
  (void)Sessions->SetGenreConfigProxy(gcpConfigTremalin);
  TImage resultats(1, 1), proxies(1, 1);
  const auto photographier = [this](TImage& AImage) {
    Ensuite([this, &AImage] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      E.Pilote.JusquAuRepos();
      AImage = E.Pilote.Image(f->Fenetre().Id());
      f->Fermer(rsAnnule);
    });
  };
  photographier(resultats);
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  auto* fiche = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
  fiche->Show();
  E.Pilote.JusquAuRepos();
  photographier(proxies);
  fiche->btnProxyHttpTremalin->OnClick(fiche->btnProxyHttpTremalin);
  fiche->Hide();
  fiche->Liberer();
  DefinirDPIEcranCourant(96);
  ComparerAvecReference(resultats, "resultats_config_http_192_sombre");
  ComparerAvecReference(proxies, "proxies_config_http_192_sombre");
}

// A detail longer than its column is read by widening the column: its title's right edge drags.
TEST_F(FenetreResultatsConfigHttp, TheUserWidensTheDetailColumnByItsTitle) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "Connexion refusée par le serveur (code 12029)", "", ""}};
  int avant = 0, apres = 0;
  Ensuite([&] {
    auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    TTremalinListe& g = f->ListeChoix().Liste();
    const int col = 2;  // address, result, detail, proxy used
    avant = g.GetColWidths(col);
    const TRect titre = g.CellRect(col, 0);
    const TPoint bord = g.ClientToScreen({titre.Right - 1, (titre.Top + titre.Bottom) / 2});
    E.Pilote.Deplacer(bord);
    E.Pilote.Appuyer(bord);
    E.Pilote.Deplacer({bord.X + 20, bord.Y});
    E.Pilote.Deplacer({bord.X + 60, bord.Y});
    E.Pilote.Relacher({bord.X + 60, bord.Y});
    apres = g.GetColWidths(col);
    f->Fermer(rsAnnule);
  });
  (void)TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false);
  EXPECT_GE(apres, avant + 50);
}

TEST_F(FenetreResultatsConfigHttp, TheSearchButtonShowsOnlyWhenAskedAndTellsThatItWasPressed) {
  TypeTabResultatsTestsConfigClientsHttp r{{UrlTestBuiltIn, etcErreurComm, "refusé", "", ""}};
  bool trouve = false;
  PresserEnsuite("Chercher une meilleure configuration", &trouve);
  EXPECT_TRUE(TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, true));
  EXPECT_TRUE(trouve);
  trouve = false;
  PresserEnsuite("Chercher une meilleure configuration", &trouve);
  EXPECT_FALSE(TContenuSelecResultat::AfficherResultats(*Sessions, "Test de la configuration courante", r, true, false));
  EXPECT_FALSE(trouve);
}

// On a screen of 192 pixels per inch the dialog is its 96 self at twice the size: title bands,
// options, fields and buttons.
TEST_F(FenetreResultatsConfigHttp, TheDialogAt192IsTwiceItsSizeAt96) {
  testsolvard::TMesures mesures[2];
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});  // room for the dialog at twice its size
  for (int i = 0; i < 2; ++i) {
    const int ppp = i == 0 ? 96 : 192;
    E.Systeme.SetPPIEcran(ppp);
    DefinirDPIEcranCourant(ppp);  // as the window-system application does at start
    auto* f = new TFicheConfigClientsHttp(nullptr, *Sessions, CreerInterface<IAttente, TAttenteBloquante>(), false);
    f->Show();
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(f->PixelsPerInch, ppp);
    testsolvard::Mesurer(*f, "fiche", mesures[i]);
    f->Hide();
    f->Liberer();
  }
  DefinirDPIEcranCourant(96);
  // The list draws its own insides (its scroll bar, its rows) at the screen's resolution.
  testsolvard::VerifierDouble(mesures[0], mesures[1], "fiche", "TVrSkinListe");
}

}  // namespace
