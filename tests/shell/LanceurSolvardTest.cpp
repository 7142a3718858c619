/*
 * Drives the launcher's window on a headless screen, typing and clicking as a user does, against a
 * simulated hosting service. The main fixture points the options at that service, registers
 * recorders in the process-wide dictionary, and only then creates the window and its state
 * manager. Its helpers fill the frame of the current state and press the action button; tests then
 * read the state, the recorded messages, the console addresses and the certificate store. Derived
 * fixtures change the service's answers, the resolution or the theme, while smaller ones create
 * the window alone for its menus and title, or only the password rules viewer.
 */
#include "shell/LanceurSolvard.h"

#include <gtest/gtest.h>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "shell/FichesLanceur.h"

#include <functional>
#include <thread>

#include "VerificationsTest.h"
#include "MessagesEnregistres.h"
#include "graphics/ReferencesImages.h"
#include "forms/GestionSkin.h"
#include "forms/VrFichePatience.h"
#include "forms/ServicesFormes.h"

#include "core/AttenteApplication.h"
#include "core/ImplInformationApplication.h"
#include "core/OptionsSolvard.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/Version.h"
#include "ipc/FabriqueProgression.h"
#include "net/GestionnaireCertificat.h"
#include "net/MagasinsTemporaires.h"
#include "platform/thread/HeureUnix.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ws/BoucleEvenements.h"
#include "shell/ApplicationInstallation.h"
#include "shell/ApplicationTremalinVcl.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/OutilsLanceur.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "simhebergement/ServiceHebergementSimule.h"

namespace {


// Stands in for the wait windows' maker: waits are recorded by a factory that shows nothing, so a
// test can look at them and interrupt them without a window on the screen.
class TInstanciateurSansFenetre : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  TInstanciateurSansFenetre() : TObjetInterfacable(true), F(Creer<TFabriqueMerePatienceSansFenetre>(false)) {}
  // Hands out the same factory whatever the argument, which lets the fixture keep a single pointer
  // to it.
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool) override { return F; }
  IPtr<IFabriqueProgressionAsync> F;
};

// The launcher's window on the headless screen, its state manager, the simulated hosting service
// trusted in temporary stores, and recorders of the message boxes and of the console addresses.
class LanceurSolvard : public ::testing::Test {
 protected:
  // On a screen of APixelsParPouce; AAvantFenetre sets up what the program has before its window
  // (the skinned windows' services, a theme).
  explicit LanceurSolvard(simhebergement::TOptionsServiceSimule AOptions = {}, int APixelsParPouce = 96,
                          const std::function<void()>& AAvantFenetre = {})
      : Magasins(true), Service(std::move(AOptions)) {
    // Set before the window is created at the end of this constructor, so that it is made for this
    // resolution.
    E.Systeme.SetPPIEcran(APixelsParPouce);
    // Takes one more reference on the authority's certificate before a store context is built from
    // it, since the service goes on using its own.
    X509_up_ref(Service.Autorite().Certificat());
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Service.Autorite().Certificat()));
    // The options are global: they are copied here and put back by the destructor. Starting again
    // from the defaults keeps a test independent of what ran before it.
    Sauvees = OptionsSolvard();
    OptionsSolvard() = OptionsSolvardParDefaut();
    OptionsSolvard().debug = true;
    // The service is a member built in the initializer list, so its addresses are already known
    // here.
    OptionsSolvard().UrlWSInstallationHebergement = Service.UrlInstallation();
    OptionsSolvard().UrlWSUrlSolvard = Service.UrlConsole();
    Attente = CreerInterface<IAttente, TAttenteApplication>(&E.Systeme);
    Session = std::make_unique<TSessionClientsHttp>(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 0, 0, 1}, 1, FRANCE, SEN_Aucune);
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    auto& d = Dictionnaire();
    d.AjouterExtension(IPileGestionMessageSimple::IID,
                       IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Messages)))));
    auto* patience = Creer<TInstanciateurSansFenetre>();
    // A plain pointer to the factory that the instantiator owns. It stays good as long as the
    // dictionary holds the instantiator.
    Patience = dynamic_cast<TFabriqueMerePatienceSansFenetre*>(patience->F.get());
    d.AjouterExtension(IInstanciateurFabriqueMerePatience::IID, IPtr<IInterface>(static_cast<IInterface*>(patience)));
    // The opener records the address instead of starting a browser. It captures this, so the
    // destructor must take it away before the fixture is gone.
    TUtilisateurSolvard::DefinirOuvreurConsole([this](const std::string& A) { Adresses.push_back(A); });
    // Called after the default registrations, so that a derived fixture can replace one of them,
    // and before the window is created, so that the window is made with the chosen services and
    // theme.
    if (AAvantFenetre) AAvantFenetre();
    // Made as the program makes it (the default look of its windows).
    Fiche = TApplicationTremalinVcl::CreerFiche<TFicheLanceurSolvard>(Info);
    Etat = IPtr<TGestionEtatApplicationTm>(Creer<TGestionEtatApplicationTm>(Fiche, *Session, Attente, Info));
    d.AjouterExtension(IGestionEtatApplication::IID, IPtr<IInterface>(static_cast<IInterface*>(Etat.get())));
    // State 1 puts the connection frame in the window before it is first shown.
    Etat->ChangerEtat(1);
    Fiche->Show();
    E.Pilote.JusquAuRepos();
  }
  // Runs after the derived fixtures' destructors. The entries leave the dictionary in the reverse
  // order of their registration: the state manager first, the message recorder last.
  ~LanceurSolvard() override {
    auto& d = Dictionnaire();
    d.SupprimerExtension(IGestionEtatApplication::IID);
    d.SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
    d.SupprimerExtension(IPileGestionMessageSimple::IID);
    TUtilisateurSolvard::DefinirOuvreurConsole(nullptr);
    OptionsSolvard() = Sauvees;
  }
  static TDictionnaireExtensions& Dictionnaire() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }

  void Saisir(TEdit* AEdit, const std::string& ATexte) {
    // Typed characters go to the focused control, hence the click first. The field is not emptied:
    // a test that wants to replace an entry calls SetText("") before.
    E.Pilote.Cliquer(TEcranVirtuel::Centre(*AEdit));
    E.Pilote.Taper(ATexte);
  }
  void Valider() {
    // A failed assertion leaves only this helper, not the test that called it; the state checks
    // after the call then show the failure too.
    ASSERT_TRUE(Fiche->FrameLanceur->BoutonValider->Enabled());
    E.Pilote.Cliquer(TEcranVirtuel::Centre(*Fiche->FrameLanceur->BoutonValider));
    E.Pilote.JusquAuRepos();
  }  // A temporary administrator of AHebergement connects with AMotDePasse, chooses ANouveau twice,
  // and waits until the activation code can be typed.
  void AdministrateurJusquAuCode(const std::string& AHebergement, const std::string& AMotDePasse,
                                 const std::string& ANouveau) {
    // Frames are fetched again after each validation, because a change of state puts another frame
    // in the window.
    auto* connexion = Frame<TFrameConfigurationConnexionTm>();
    E.Pilote.Cliquer(TEcranVirtuel::Centre(*connexion->rbAdministrateur));
    Saisir(connexion->EditNumeroHebergement, AHebergement);
    Saisir(connexion->EditIdentifiantAdmin, "martin");
    Saisir(connexion->EditMdpAdmin, AMotDePasse);
    Valider();
    ASSERT_EQ(Etat->Etat(), 2);
    auto* mdp = Frame<TFrameModificationMotDePasse>();
    Saisir(mdp->EditNouveauMdp, ANouveau);
    Saisir(mdp->EditConfirmationMdp, ANouveau);
    Valider();
    ASSERT_EQ(Etat->Etat(), 3);
    auto* code = Frame<TFrameInformationsInstallationCertificat>();
    // Sending the code finishes in the background. Each of the 100 rounds at most lets the
    // screen's time advance, then gives the service a chance to be asked for the result; the loop
    // stops as soon as the field opens, and the assertion after it catches the case where it never
    // did.
    for (int i = 0; i < 100 && !code->EditCodeActivation->Enabled(); ++i) {
      E.Pilote.Avancer(100);
      Service.AttendreAppels("RecupererResultatEnvoiEmail", 1, 100);
    }
    ASSERT_TRUE(code->EditCodeActivation->Enabled());
  }

  // The hosting's number and password entered on the connection, then validated.
  void Connecter() {
    auto* connexion = Frame<TFrameConfigurationConnexionTm>();
    Saisir(connexion->EditNumeroHebergement, "4242");
    Saisir(connexion->EditMdpHebergement, "secret");
    Valider();
  }
  // Connected, then the certificate installed with the invoice "F1".
  void InstallerCertificat() {
    Connecter();
    Saisir(Frame<TFrameNumeroFactureTm>()->EditNumeroFacture, "F1");
    Valider();
  }
  template <class F>
  F* Frame() {
    // The cast gives null, with a failure recorded, when the window shows the frame of another
    // state. The pointer is good for the present state only: going back to state 1 later makes a
    // fresh frame.
    auto* f = dynamic_cast<F*>(Fiche->FrameCourante());
    EXPECT_NE(f, nullptr);
    return f;
  }
  void VerifierEtat(int AEtat, const std::string& AImage, const std::string& ATexte, const std::string& ABouton) {
    EXPECT_EQ(Etat->Etat(), AEtat);
    EXPECT_EQ(Fiche->NomImage(), AImage);
    // rfind with position 0 can match only at the start, so the result 0 means "begins with". The
    // same idiom is used for long texts throughout these tests, where the end may vary.
    EXPECT_EQ(Fiche->FrameLanceur->LabelIndication->Caption().rfind(ATexte, 0), 0u) << Fiche->FrameLanceur->LabelIndication->Caption();
    EXPECT_EQ(Fiche->FrameLanceur->BoutonValider->Caption(), ABouton);
  }

  // Members are destroyed from the last to the first: the state manager goes before the session it
  // was given, and the screen outlives them all.
  TEcranVirtuel E;
  TMagasinsTemporaires Magasins;
  simhebergement::TServiceHebergementSimule Service;
  TypeOptionsSolvard Sauvees;
  IPtr<IAttente> Attente;
  std::unique_ptr<TSessionClientsHttp> Session;
  IPtr<IInformationApplication> Info;
  IPtr<TMessagesEnregistres> Messages;
  std::vector<std::string> Adresses;
  TFicheLanceurSolvard* Fiche = nullptr;
  IPtr<TGestionEtatApplicationTm> Etat;
  TFabriqueMerePatienceSansFenetre* Patience = nullptr;  // the wait windows, held by the registry
  // What a user does to the wait window shown with its "Interrompre" button.
  void Interrompre() {
    // Only a wait that is on display and carries the interruption flag is interrupted; Options is
    // a set of flags, so the flag is tested by mask.
    for (const auto& [id, f] : Patience->Fenetres())
      if (f.Affichee && (f.Options & VrPOAvecInterruption)) Patience->DemanderInterruption(id);
  }
};

// The whole road of the person responsible for the hosting, from an empty store: state 1
// (connection), state 4 (invoice number), state 5 (certificate installed), then the console's
// address.
TEST_F(LanceurSolvard, ResponsibleFromNothingToTheConsole) {
  VerifierEtat(1, "HebergementConnexionConsole", "La gestion de l'hébergement nécessite",
               "Se connecter à la console d'hébergement");
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  EXPECT_FALSE(Fiche->FrameLanceur->BoutonValider->Enabled());
  Saisir(connexion->EditNumeroHebergement, "   ");
  Saisir(connexion->EditMdpHebergement, "secret");
  EXPECT_FALSE(Fiche->FrameLanceur->BoutonValider->Enabled());  // a number of blanks only
  Saisir(connexion->EditNumeroHebergement, "4242");
  EXPECT_TRUE(Fiche->FrameLanceur->BoutonValider->Enabled());
  Valider();

  VerifierEtat(4, "HebergementCertificatNo", "Lors de la première connexion", "Installer le certificat");
  auto* facture = Frame<TFrameNumeroFactureTm>();
  EXPECT_TRUE(facture->btnPasNumFacture->EstLien());  // a link, not a push button
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*facture->btnPasNumFacture));
  E.Pilote.JusquAuRepos();
  // Comparing the whole vector also proves that the link gave exactly one message.
  EXPECT_EQ(Messages->Textes, std::vector<std::string>{"F2026-0001"});
  EXPECT_FALSE(Messages->Html[0]);  // the service's answer, as plain text
  EXPECT_EQ(Etat->Etat(), 4);
  Saisir(facture->EditNumeroFacture, "F2026-0001");
  Valider();

  VerifierEtat(5, "HebergementCertificatOk", "Le certificat a bien été installé", "Se connecter à la console d'hébergement");
  EXPECT_NE(Frame<TFrameProchainesConnexionsTm>()->LabelProchainesConnexions->Caption().find("Client Dravelle"),
            std::string::npos);
  // Looked up by hosting number in the store, which is where the next connection will find it.
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  // In state 5 the same action button asks for the console's address and hands it to the opener.
  Valider();
  ASSERT_EQ(Adresses.size(), 1u);
  // The token after the equals sign is the service's to choose, so only the beginning is compared.
  EXPECT_EQ(Adresses[0].rfind("https://console.solvard.test/connexion?jeton=", 0), 0u);
}

TEST_F(LanceurSolvard, ACertificateInTheStoreOpensTheConsoleAtOnce) {
  InstallerCertificat();
  // Goes back to the connection by hand; the certificate installed just before stays in the store.
  Etat->ChangerEtat(1);
  // Counted after the installation, so that the difference below covers this second connection
  // alone.
  const size_t appels = Service.Appels().size();
  EXPECT_TRUE(Frame<TFrameConfigurationConnexionTm>()->EditNumeroHebergement->Text().empty());  // a fresh frame
  Connecter();
  EXPECT_EQ(Adresses.size(), 1u);
  EXPECT_EQ(Service.Appels().size(), appels + 1);  // only the console address was asked
}

TEST_F(LanceurSolvard, OtherStatesChangeNothing) {
  // The road uses states 1 to 5. These values sit just below, just above and far beyond them, and
  // each must leave state 1 and its texts as they were.
  for (int etat : {0, 6, 42}) {
    Etat->ChangerEtat(etat);
    VerifierEtat(1, "HebergementConnexionConsole", "La gestion", "Se connecter à la console d'hébergement");
  }
}

TEST_F(LanceurSolvard, ServiceErrorsAreShownAsTextAndLeadBackToTheConnection) {
  Connecter();
  simhebergement::TComportementSimule erreur;
  erreur.Type = simhebergement::TypeComportementSimule::tcsErreurHttp;
  erreur.StatutHttp = 502;
  erreur.CorpsHttp = "<html><body><b>Proxy</b> refused <script>x()</script></body></html>";
  // Programmed once the connection has succeeded: the prepared 502 answers the certificate's
  // creation, which the invoice's validation triggers.
  Service.Programmer("CreerCertificat", erreur);
  Saisir(Frame<TFrameNumeroFactureTm>()->EditNumeroFacture, "F1");
  Valider();
  EXPECT_EQ(Etat->Etat(), 1);
  ASSERT_EQ(Messages->Textes.size(), 1u);
  // Shown as markup, with the page's own markup escaped: it reads as text.
  EXPECT_TRUE(Messages->Html[0]);
  // The two absences alone would also hold if the page's text had been dropped. The third check
  // proves that it is still there, with its tags escaped.
  EXPECT_EQ(Messages->Textes[0].find("<script>"), std::string::npos) << Messages->Textes[0];
  EXPECT_EQ(Messages->Textes[0].find("<b>Proxy"), std::string::npos) << Messages->Textes[0];
  EXPECT_NE(Messages->Textes[0].find("&lt;b&gt;Proxy&lt;/b&gt; refused"), std::string::npos) << Messages->Textes[0];
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
}

TEST_F(LanceurSolvard, TheArrowKeysChooseTheRoleAsTheyMoveBetweenItsRadios) {
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*connexion->rbResponsableHebergement));
  ASSERT_TRUE(connexion->rbResponsableHebergement->Focused());
  // Right moves on to the second radio and Up comes back to the first: either axis moves within
  // the group, and the moved focus checks the radio at once.
  E.Pilote.Touche(VK_RIGHT);
  EXPECT_TRUE(connexion->rbAdministrateur->Focused());
  EXPECT_TRUE(connexion->rbAdministrateur->Checked());
  EXPECT_FALSE(connexion->rbResponsableHebergement->Checked());
  EXPECT_TRUE(connexion->EditIdentifiantAdmin->Visible());  // the choice acts as a click does
  E.Pilote.Touche(VK_UP);
  EXPECT_TRUE(connexion->rbResponsableHebergement->Focused());
  EXPECT_TRUE(connexion->rbResponsableHebergement->Checked());
  EXPECT_FALSE(connexion->EditIdentifiantAdmin->Visible());
}

TEST_F(LanceurSolvard, TheNumberHasTheFocusAndEntriesOutsideTheRulesNeverReachTheService) {
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  // Nothing has been clicked yet, so this is the focus the window opens with, and the typing below
  // relies on it.
  EXPECT_TRUE(connexion->EditNumeroHebergement->Focused());
  EXPECT_TRUE(connexion->rbResponsableHebergement->Checked());
  EXPECT_FALSE(connexion->rbAdministrateur->Checked());
  EXPECT_EQ(connexion->EditNumeroHebergement->Font().Style, 0);  // regular entries
  E.Pilote.Taper("4242");  // straight into the number
  EXPECT_EQ(connexion->EditNumeroHebergement->Text(), "4242");
  Saisir(connexion->EditMdpHebergement, "secret");
  // None of these numbers is blank, so the action button is enabled and Valider() can press it;
  // the refusal has to come from the check made on validation.
  struct TCas {
    const char* Nom;
    std::string Numero;
  } cas[] = {
      {"not ASCII", "4242\xC3\xA9"},
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"inner blank", "42 42"},
      {"e-mail sign", "4242@x"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Emptied for each case, so that the count of one below speaks of this case only.
    Messages->Textes.clear();
    connexion->EditNumeroHebergement->SetText(c.Numero);
    Valider();
    EXPECT_EQ(Etat->Etat(), 1);
    ASSERT_EQ(Messages->Textes.size(), 1u);
    EXPECT_EQ(Messages->Textes[0].rfind("Le numéro d'hébergement ne peut contenir que", 0), 0u) << Messages->Textes[0];
    EXPECT_TRUE(connexion->EditNumeroHebergement->Focused());  // back in the field to correct it
  }
  // Checked after the loop, so it covers the four refused entries together: none of them caused a
  // request.
  EXPECT_TRUE(Service.Appels().empty());
  // Five thousand characters pasted: the field keeps what its limit allows.
  connexion->EditNumeroHebergement->SetText(std::string(5000, '4'));
  // Of 5000 characters, the first 32 remain.
  EXPECT_EQ(connexion->EditNumeroHebergement->Text(), std::string(32, '4'));
}

TEST_F(LanceurSolvard, TheInvoiceNumberIsCheckedAndFocusedAfterItsMessage) {
  Connecter();
  auto* facture = Frame<TFrameNumeroFactureTm>();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*facture->btnPasNumFacture));
  E.Pilote.JusquAuRepos();
  // The focus is back in the field once the link's message is over, so the blanks below are typed
  // without a click.
  EXPECT_TRUE(facture->EditNumeroFacture->Focused());
  E.Pilote.Taper("   ");  // blanks only: the button is enabled, the check refuses
  Valider();
  EXPECT_EQ(Etat->Etat(), 4);
  // The first message is the link's answer, the second the refusal of the blanks; hence index 1
  // below.
  ASSERT_EQ(Messages->Textes.size(), 2u);
  EXPECT_EQ(Messages->Textes[1].rfind("Le numéro de facture ne peut contenir que", 0), 0u) << Messages->Textes[1];
  EXPECT_TRUE(Service.Appels("CreerCertificat").empty());
}

TEST_F(LanceurSolvard, ACertificateTheConsoleRefusesLeavesTheStoreAndTheRoadStartsAgain) {
  InstallerCertificat();
  ASSERT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  simhebergement::TComportementSimule refus;
  refus.Titre = "Accès refusé";
  refus.Message = "Le certificat présenté n'est pas celui de l'hébergement.";
  // The certificate is installed and the window is in state 5, where the next validation asks for
  // the console's address. That request is the one refused here.
  Service.Programmer("DemanderUrlSolvard", refus);
  Valider();
  EXPECT_EQ(Etat->Etat(), 1);
  EXPECT_TRUE(Adresses.empty());
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_TRUE(Messages->Html[0]);
  // The refusal's title comes first, in bold, ahead of its message.
  EXPECT_EQ(Messages->Textes[0].rfind("<b>Accès refusé</b>", 0), 0u) << Messages->Textes[0];
  // The refused certificate has left the store, so the next connection goes through the
  // installation again instead of meeting the same refusal.
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
}

TEST_F(LanceurSolvard, AnOpenerThatFailsKeepsTheWindowAndGivesTheAddressToCopy) {
  InstallerCertificat();
  // Replaces the fixture's recorder by an opener that throws, as when the browser cannot start.
  // The fixture's destructor removes this one in the same way.
  TUtilisateurSolvard::DefinirOuvreurConsole([](const std::string&) { throw Exception("Running as root without --no-sandbox is not supported."); });
  Valider();
  EXPECT_EQ(Etat->Etat(), 5);
  // No end of the event loop has been asked for: the user keeps the window, and with it the
  // address.
  EXPECT_FALSE(BoucleEvenementsPrincipale().TerminaisonDemandee());
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0].rfind("Le navigateur n'a pas pu ouvrir la console d'hébergement : Running as root", 0), 0u)
      << Messages->Textes[0];
  // TextesEdits holds the text offered in the message's edit field, at the same index as the
  // message in Textes.
  EXPECT_EQ(Messages->TextesEdits[0].rfind("https://console.solvard.test/connexion?jeton=", 0), 0u) << Messages->TextesEdits[0];
}

class LanceurSolvardAdministrateur : public LanceurSolvard {
 protected:
  // Static because it is called to build the base class, before this object exists.
  static simhebergement::TOptionsServiceSimule Options() {
    simhebergement::TOptionsServiceSimule o;
    o.ForcerPersonnalisationMdP = true;
    // The refused "martin-DUPONT1" has 14 characters and the accepted "Nouveau-2026" has 12, so
    // length is not what separates them in the tests below.
    o.TailleMinMotDePasse = 10;
    o.OptionsMotDePasse = 15 | 16;
    return o;
  }
  explicit LanceurSolvardAdministrateur(int APixelsParPouce = 96, const std::function<void()>& AAvantFenetre = {})
      : LanceurSolvard(Options(), APixelsParPouce, AAvantFenetre) {}
};

// The administrator's road: state 1 with other fields, state 2 (a new password), state 3 (the
// activation code), then state 5 as for the responsible person.
TEST_F(LanceurSolvardAdministrateur, PasswordChangeThenActivationCode) {
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*connexion->rbAdministrateur));
  EXPECT_FALSE(connexion->EditMdpHebergement->Visible());
  EXPECT_TRUE(connexion->EditIdentifiantAdmin->Visible());
  Saisir(connexion->EditNumeroHebergement, "4242");
  Saisir(connexion->EditIdentifiantAdmin, "Martin-Dupont1");
  // The number and the login are there but the password is missing, so the button stays disabled.
  EXPECT_FALSE(Fiche->FrameLanceur->BoutonValider->Enabled());
  Saisir(connexion->EditMdpAdmin, "Provisoire1");
  Valider();

  VerifierEtat(2, "HebergementCertificatNo", "Vous disposez d'un mot de passe temporaire", "Valider");
  auto* mdp = Frame<TFrameModificationMotDePasse>();
  // The login typed above, "Martin-Dupont1", in another case.
  Saisir(mdp->EditNouveauMdp, "martin-DUPONT1");
  Saisir(mdp->EditConfirmationMdp, "martin-dupont1");
  EXPECT_FALSE(Fiche->FrameLanceur->BoutonValider->Enabled());  // differ in case only
  mdp->EditConfirmationMdp->SetText("");
  Saisir(mdp->EditConfirmationMdp, "martin-DUPONT1");
  // The login, whatever its case, is refused: the rules window opens beside the launcher, the state stays.
  Valider();
  EXPECT_EQ(Etat->Etat(), 2);
  ASSERT_TRUE(mdp->FicheForceMotDePasse);
  EXPECT_TRUE(mdp->FicheForceMotDePasse->Visible());
  // Its caption does not repeat the list's own heading.
  EXPECT_EQ(mdp->FicheForceMotDePasse->Caption(), "Règles du mot de passe");
  // The rules' left edge touches the launcher's right edge: for a launcher at 100 with a width of
  // 600, the rules start at 700.
  EXPECT_EQ(mdp->FicheForceMotDePasse->Left(), Fiche->Left() + Fiche->Width());
  ASSERT_EQ(mdp->ViewerContraintes->Parent(), mdp->FicheForceMotDePasse);
  EXPECT_TRUE(mdp->ViewerContraintes->Visible());
  // The tick and the rule's text are neighbouring cells of one row. Searching for both in a single
  // piece ties the red cross to this very rule, not to another row.
  EXPECT_NE(mdp->ViewerContraintes->Html().find("resourceid=\"CocheCroixRouge\"/></td><td>être différent du nom"), std::string::npos)
      << mdp->ViewerContraintes->Html();
  // The name part of the e-mail address is forbidden as well.
  EXPECT_EQ(mdp->MotsInterdits(), (std::vector<std::string>{"Martin-Dupont1", "admin"}));
  // Both fields are emptied by program, then the first is typed key by key, because the ticks are
  // checked before the confirmation is entered.
  mdp->EditNouveauMdp->SetText("");
  mdp->EditConfirmationMdp->SetText("");
  Saisir(mdp->EditNouveauMdp, "Nouveau-2026");
  // Each keystroke redraws the ticks.
  EXPECT_NE(mdp->ViewerContraintes->Html().find("resourceid=\"CocheVerte\"/></td><td>être différent du nom"), std::string::npos)
      << mdp->ViewerContraintes->Html();
  Saisir(mdp->EditConfirmationMdp, "Nouveau-2026");
  Valider();
  EXPECT_FALSE(mdp->FicheForceMotDePasse->Visible());

  VerifierEtat(3, "HebergementCertificatNo", "Lors de la première connexion", "Installer le certificat");
  auto* code = Frame<TFrameInformationsInstallationCertificat>();
  EXPECT_EQ(code->EditEMail->Text(), "admin@client.test");
  // While the code is sent, the indeterminate gauge turns, centred in the frame.
  ASSERT_NE(code->gaugeInfinie, nullptr);
  // The sending may already be over when the test gets here, so either the gauge turns or the code
  // can be typed.
  EXPECT_TRUE(code->gaugeInfinie->EnCours() || code->EditCodeActivation->Enabled());
  // Compares the two centres; the tolerance of 1 absorbs the halves lost when a width is odd.
  EXPECT_NEAR(code->gaugeInfinie->Left() + code->gaugeInfinie->Width() / 2, code->Width() / 2, 1);
  for (int i = 0; i < 100 && !code->EditCodeActivation->Enabled(); ++i) {
    E.Pilote.Avancer(100);
    Service.AttendreAppels("RecupererResultatEnvoiEmail", 1, 100);
  }
  ASSERT_TRUE(code->EditCodeActivation->Enabled());
  EXPECT_FALSE(code->gaugeInfinie->Visible());
  EXPECT_FALSE(code->gaugeInfinie->EnCours());
  Saisir(code->EditCodeActivation, "ACT-123");
  Valider();
  VerifierEtat(5, "HebergementCertificatOk", "Le certificat a bien été installé", "Se connecter à la console d'hébergement");
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  Valider();
  EXPECT_EQ(Adresses.size(), 1u);
}

TEST(LanceurSolvardTextes, AnExpiredCertificateStartsTheTextWithItsDate) {
  // 1 March 2026, 12:00 UTC, in milliseconds since 1601.
  const int64_t ms = UnixVersMs1601(1772366400LL * 1000);
  const std::string t = TGestionEtatApplicationTm::TexteEtatCertificat(ms, "Fin", "Indication");
  EXPECT_EQ(t.rfind("Le certificat sécurisant votre console a expiré depuis le dimanche 1 mars 2026", 0), 0u) << t;
  // The line break and "Fin" make the last 5 characters: the ending text follows on a line of its
  // own, after the sentence about the expiry.
  EXPECT_EQ(t.substr(t.size() - 5), "\r\nFin");
  // With a date of 0 there is no expiry to tell: the indication comes back alone, without the
  // ending text.
  EXPECT_EQ(TGestionEtatApplicationTm::TexteEtatCertificat(0, "Fin", "Indication"), "Indication");
}

}  // namespace

namespace {

TEST(LanceurSolvardFenetre, TheCaptionIsTheTitleTheVersionAndTheArchitecture) {
  TEcranVirtuel e;
  auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  auto* f = Application().CreateForm<TFicheLanceurSolvard>(info);
  const std::string c = f->Caption();
  EXPECT_EQ(c.rfind("Solvard Dravelle " + info->GetLibelleVersion(), 0), 0u) << c;
  // The suffix is 8 characters long, its leading space included.
  EXPECT_EQ(c.substr(c.size() - 8), " (64bit)") << c;
  EXPECT_EQ(f->LabelTitreProduit->Caption(), "Accès à votre console d'hébergement");
  // The title in 22 points bold, whole on its line before the program's picture.
  EXPECT_EQ(f->LabelTitreProduit->Font().Size(), 22);
  EXPECT_TRUE(f->LabelTitreProduit->Font().Style & fsBold);
  // Measures the caption with the label's own font at 96, the screen's resolution here. The checks
  // below then show that it is clipped neither in width nor in height and stops before the
  // picture.
  const TSize t = MesurerTexteAvecPolice(&f->LabelTitreProduit->Font(), f->LabelTitreProduit->Caption(), 96);
  EXPECT_LE(t.cx, f->LabelTitreProduit->Width());
  EXPECT_LE(f->LabelTitreProduit->Left() + f->LabelTitreProduit->Width(), f->ImageClient->Left());
  EXPECT_LE(t.cy, f->LabelTitreProduit->Height());
}

}  // namespace

namespace {

// The rules viewer: which rows show, and their ticks, for the service's rules.
struct CasRegles {
  const char* Nom;
  // A minimum of 0 removes the length row altogether.
  int TailleMin;
  TypeOptionsGenerationMotDePasse Options;
  const char* MotDePasse;
  // When this list is not empty, the viewer is also asked for the row about differing from the
  // login.
  std::vector<std::string> MotsInterdits;
  bool Valide;
  // Pieces of markup looked for in the viewer after the check: those that must be there, and those
  // that must not.
  std::vector<std::string> Presents, Absents;
};

class ReglesMotDePasse : public ::testing::TestWithParam<CasRegles> {
 protected:
  TEcranVirtuel E;
};

TEST_P(ReglesMotDePasse, RowsFollowTheRulesAndTicksTheirVerdict) {
  const CasRegles& c = GetParam();
  auto* hote = Application().CreateForm<TForm>();
  // The rows are built from the rules alone, before a password is known; the ticks come with the
  // check that follows.
  auto* viewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(hote, c.TailleMin, c.Options, !c.MotsInterdits.empty(), false);
  EXPECT_EQ(viewer->Parent(), hote);
  EXPECT_EQ(viewer->Html().find("resourceid"), std::string::npos);  // no ticks before the first keystroke
  // One call does two things: it returns the verdict on the password and rewrites the viewer's
  // rows with their ticks, which the rest of the test reads.
  EXPECT_EQ(TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(c.TailleMin, c.Options, c.MotDePasse, c.MotsInterdits, false,
                                                                    false, viewer),
            c.Valide);
  const std::string& html = viewer->Html();
  EXPECT_EQ(html.rfind("<div>Le mot de passe doit :</div><table>", 0), 0u) << html;
  for (const auto& p : c.Presents) EXPECT_NE(html.find(p), std::string::npos) << p << "\n" << html;
  for (const auto& a : c.Absents) EXPECT_EQ(html.find(a), std::string::npos) << a << "\n" << html;
  EXPECT_EQ(html.find("mot de passe actuel"), std::string::npos);  // never in this frame
  delete hote;
}

// Each ends where the rule's text begins, so Vert + "contenir au moins 8 caractères" is found only
// if that row itself has the green tick.
const std::string Rouge = "resourceid=\"CocheCroixRouge\"/></td><td>", Vert = "resourceid=\"CocheVerte\"/></td><td>";

// In the case without a length row, the plural "caractères" is what betrays that row: the row
// about digits has the singular "caractère numérique". The login cases show that the comparison
// ignores case ("MARTIN" against "martin") and also refuses a password that merely contains the
// login.
INSTANTIATE_TEST_SUITE_P(
    Regles, ReglesMotDePasse,
    ::testing::Values(
        CasRegles{"AllMet", 8, {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule},
                  "Bonjour2026", {}, true,
                  {Vert + "contenir au moins 8 caractères", Vert + "contenir au moins un caractère numérique",
                   Vert + "mélanger des minuscules"},
                  {"CocheCroixRouge", "caractère spécial", "différent du nom"}},
        CasRegles{"NoLengthRowAtZero", 0, {OGMDP_AvecAuMoinsUnChiffre}, "abc", {}, false,
                  {Rouge + "contenir au moins un caractère numérique"}, {"caractères", "une lettre"}},
        CasRegles{"SpecialRowKeepsItsTwoLines", 4, {OGMDP_AvecAuMoinsUnCaractereSpecial}, "abcd", {}, false,
                  {Vert + "contenir au moins 4 caractères", Rouge + "contenir au moins un caractère spécial <br/>(ni lettre"}, {}},
        CasRegles{"TheLoginIsRefused", 4, {OGMDP_AvecControleIdentifiantDifferent}, "MARTIN", {"martin"}, false,
                  {Rouge + "être différent du nom"}, {}},
        CasRegles{"APasswordHoldingTheLoginIsRefused", 4, {OGMDP_AvecControleIdentifiantDifferent}, "Nouveau-Martin-2026",
                  {"martin"}, false, {Rouge + "être différent du nom"}, {}},
        CasRegles{"APasswordWithoutTheLoginIsAccepted", 4, {OGMDP_AvecControleIdentifiantDifferent}, "Nouveau-2026", {"martin"}, true,
                  {Vert + "être différent du nom"}, {}}),
    testsolvard::NomDuCas());

// The main window's menu band: the commands are in the "Configuration" menu, the internal menu
// only for the maker's staff, the country's flag only outside France.
class FenetreLanceur : public ::testing::Test {
 protected:
  // The window alone, without a state manager or a service: enough for its menus, its band and its
  // flag.
  TFicheLanceurSolvard* Creer(TypePaysDistribution APays) {
    auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, APays);
    return Application().CreateForm<TFicheLanceurSolvard>(info);
  }
  // Captions of the visible items directly under AItem, in their order; the items of submenus are
  // not visited.
  static std::vector<std::string> Visibles(TMenuItem* AItem) {
    std::vector<std::string> r;
    for (int i = 0; i < AItem->Count(); ++i)
      if (AItem->Items(i)->Visible()) r.push_back(AItem->Items(i)->Caption());
    return r;
  }
  static std::vector<std::string> Boutons(TFicheLanceurSolvard* AFiche) {
    std::vector<std::string> r;
    for (int i = 0; i < AFiche->itlbrMenuPrincipal->ButtonCount(); ++i)
      if (AFiche->itlbrMenuPrincipal->Buttons(i)->Visible()) r.push_back(AFiche->itlbrMenuPrincipal->Buttons(i)->Caption());
    return r;
  }
  // The configurator and the services belong to the window's class, not to one window: left in
  // place, they would change the menus of the next test's window.
  ~FenetreLanceur() override {
    TFicheLanceurSolvard::ConfigurateurMenuTremalin() = nullptr;
    TFicheLanceurSolvard::DefinirServices(nullptr, nullptr);
  }
  TEcranVirtuel E;
};

TEST_F(FenetreLanceur, OnlyTheConfigurationMenuWithoutTheInternalMenuAndNoFlagInFrance) {
  auto* f = Creer(FRANCE);
  EXPECT_EQ(Visibles(f->MainMenu->Items()), std::vector<std::string>{"Configuration"});
  // No HTTP configuration dialog in these sessions, no update action: their commands are hidden.
  EXPECT_EQ(Visibles(f->CmdConfiguration), (std::vector<std::string>{"Langues ...", "A propos ..."}));
  EXPECT_FALSE(f->imgDrapeau->Visible());
  EXPECT_EQ(Boutons(f), std::vector<std::string>{"Configuration"});
  // The button opens the menu's items under it: the menu's window starts at the button's bottom
  // left corner and leaves the button uncovered.
  std::vector<std::string> ouverts;
  // Filled from the callback below, while the menu is open, since its window is gone by the time
  // the click returns.
  TRect menu{};
  f->Show();
  E.Pilote.JusquAuRepos();
  f->SurMenuOuvert = [&](TVrPopupMenu& AMenu) {
    for (int i = 0; i < AMenu.Items()->Count(); ++i) ouverts.push_back(AMenu.Items()->Items(i)->Caption());
    // Called when the menu's window is on the screen, which is the moment to read its position.
    AMenu.OnNiveauOuvert = [&](TMenuItem*) {
      const std::vector<TForm*> fenetres = AMenu.FenetresOuvertes();
      if (!fenetres.empty()) menu = fenetres.front()->BoundsRect();
      // The menu holds the click until it closes. Escape is posted rather than pressed on the
      // spot, so it comes in once the opening is finished and then lets Cliquer() return.
      E.Systeme.Poster([&] { E.Pilote.Touche(VK_ESCAPE); });
    };
  };
  TToolButton* bouton = f->BoutonDe(f->CmdConfiguration);
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*bouton));
  EXPECT_EQ(ouverts, (std::vector<std::string>{"Langues ...", "A propos ..."}));
  // In screen coordinates, as the bounds of the menu's window are.
  const TPoint coin = bouton->ClientToScreen({0, bouton->Height()});
  EXPECT_EQ(menu.Left, coin.X);
  EXPECT_EQ(menu.Top, coin.Y);
  EXPECT_GT(menu.Height(), 0);
  f->Hide();
  EXPECT_LE(f->PanelMenu->Top() + f->PanelMenu->Height(), f->LabelTitreProduit->Top());
}

TEST_F(FenetreLanceur, F10AndAltCOpenTheConfigurationMenuFromTheKeyboard) {
  auto* f = Creer(FRANCE);
  f->Show();
  E.Pilote.JusquAuRepos();
  int ouvertures = 0;
  f->SurMenuOuvert = [&](TVrPopupMenu& AMenu) {
    ++ouvertures;
    // Closes the menu as soon as it opens, so that each key press below returns and can be
    // counted.
    AMenu.OnNiveauOuvert = [&](TMenuItem*) { E.Systeme.Poster([&] { E.Pilote.Touche(VK_ESCAPE); }); };
  };
  // The codes of the function keys follow one another, so F1 plus 9 is F10.
  E.Pilote.Touche(VK_F1 + 9);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ouvertures, 1);
  E.Pilote.Touche('C', ssAlt);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ouvertures, 2);
  // The same letter with another modifier: the count must stay at 2.
  E.Pilote.Touche('C', ssCtrl);  // not the menu's key
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ouvertures, 2);
  f->Hide();
}

TEST_F(FenetreLanceur, TheFlagOfTheCountrySitsInTheCornerOfTheBand) {
  auto* f = Creer(ITALIE);
  ASSERT_TRUE(f->imgDrapeau->Visible());
  // An assertion, because the picture is read through this pointer at the end of the test.
  ASSERT_TRUE(f->imgDrapeau->Image());
  EXPECT_EQ(f->imgDrapeau->Width(), 24);
  EXPECT_EQ(f->imgDrapeau->Height(), 16);
  // The flag keeps 4 pixels to the right edge: in a band 200 wide, a flag 24 wide starts at 172.
  // The next check asks for the same margin at the bottom.
  EXPECT_EQ(f->imgDrapeau->Left() + f->imgDrapeau->Width() + 4, f->pnlBoutons->Width());
  EXPECT_EQ(f->imgDrapeau->Top() + f->imgDrapeau->Height() + 4, f->pnlBoutons->Height());
  // The picture is the country's, not the placeholder of a missing one (plain red).
  EXPECT_NE(f->imgDrapeau->Image()->Image().Couleur(3, 8), f->imgDrapeau->Image()->Image().Couleur(20, 8));
}

TEST_F(FenetreLanceur, TheInternalMenuShowsWhenTheStaffConfiguratorSaysSo) {
  TMenuItem* recu = nullptr;
  // Set before the window is created, because the configurator is asked during the creation.
  // Returning true is what makes the menu and its button visible.
  TFicheLanceurSolvard::ConfigurateurMenuTremalin() = [&](TMenuItem* AItem, const IPtr<IInformationApplication>&) {
    recu = AItem;
    return true;
  };
  auto* f = Creer(FRANCE);
  EXPECT_EQ(recu, f->CmdMenuTremalin);
  EXPECT_EQ(Visibles(f->MainMenu->Items()), (std::vector<std::string>{"Configuration", "Tremalin"}));
  EXPECT_EQ(Boutons(f), (std::vector<std::string>{"Configuration", "Tremalin"}));
  EXPECT_EQ(Visibles(f->CmdMenuTremalin), (std::vector<std::string>{"Options debug", "Déclencher exception"}));
  EXPECT_FALSE(f->CmdOptionsDebug->Enabled());  // the options list is registered by the launcher's services
  // The command must throw out of Click(); getting past it is recorded as a failure.
  try {
    f->CmdDeclencherException->Click();
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Exception de test du rapport d'erreur (MenuTremalin)");
  }
}

// Sessions that only note the request for their configuration dialog. The two other methods stop
// the process, so a window that used them here could not go unnoticed.
class TSessionsAvecDialogue : public TObjetInterfacable, public ISessionsClientsHttp, public ISessionsClientsHttpAppGraphique {
 public:
  TSessionsAvecDialogue() : TObjetInterfacable(true) {}
  TSessionsClientsHttp& Sessions() override { std::abort(); }
  TSessionClientsHttp& SessionHttp() override { std::abort(); }
  void AfficherConfigClientsHttp(TComponent* AOwner, const IPtr<IAttente>&, bool ARechercher) override {
    Appels.emplace_back(AOwner, ARechercher);
  }
  std::vector<std::pair<TComponent*, bool>> Appels;
};

TEST_F(FenetreLanceur, TheHttpCommandOpensTheSessionsDialogOverTheWindow) {
  IPtr<TSessionsAvecDialogue> sessions(::Creer<TSessionsAvecDialogue>());
  TFicheLanceurSolvard::DefinirServices(IPtr<ISessionsClientsHttp>(sessions), nullptr);
  auto* f = Creer(FRANCE);
  // Withdrawn as soon as the window exists: the command below must work with the sessions the
  // window received when it was made.
  TFicheLanceurSolvard::DefinirServices(nullptr, nullptr);
  ASSERT_TRUE(f->CmdConfigHttp->Visible());
  EXPECT_EQ(f->CmdConfigHttp->Caption(), "Configuration HTTP...");
  f->CmdConfigHttp->Click();
  // A single request, with the window itself as owner and without a search.
  EXPECT_EQ(sessions->Appels, (std::vector<std::pair<TComponent*, bool>>{{f, false}}));
}

// Pictures: the window with its menu band (flag of Italy) in state 1, the menu open, and the rules window.
TEST_F(FenetreLanceur, PictureOfTheWindowWithItsMenuBandAndFlag) {
  auto* f = Creer(ITALIE);
  TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteApplication>(&E.Systeme);
  auto etat = IPtr<TGestionEtatApplicationTm>(::Creer<TGestionEtatApplicationTm>(f, session, attente, nullptr));
  etat->ChangerEtat(1);
  // Placed at the corner of the screen with its size unchanged, so the picture does not depend on
  // where the window would have opened.
  f->SetBounds(0, 0, f->Width(), f->Height());
  f->Show();
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(f->Fenetre().Id()), "lanceur_fenetre");
  f->Hide();
  delete f;
}

TEST_F(FenetreLanceur, PictureOfThePasswordRulesWithTheirTicks) {
  InstallerServicesFormes();  // the image cache the ticks come from
  auto* fiche = Application().CreateForm<TForm>();
  fiche->SetBounds(0, 0, 308, 306);
  // The password checked below, "martin2026", has the 10 characters asked for, letters and digits,
  // but no special character and no capital: the picture therefore shows both kinds of tick.
  TypeOptionsGenerationMotDePasse options{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                          OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule};
  auto* viewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(fiche, 10, options, true, false);
  viewer->SetBounds(6, 6, 296, 294);
  (void)TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(10, options, "martin2026", {"martin"}, false, false, viewer);
  fiche->Show();
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(fiche->Fenetre().Id()), "lanceur_regles_mot_de_passe");
  delete fiche;
  DesinstallerServicesFormes();
}

}  // namespace

namespace {

TEST_F(LanceurSolvardAdministrateur, TheServiceDownIsShownAndTheEntriesStay) {
  // Nothing is expected to listen on port 1 of the local machine, so the connection is refused at
  // once. The address is changed after the window was made, and the request made on validation
  // uses the new one.
  OptionsSolvard().UrlWSInstallationHebergement = "https://127.0.0.1:1/SWInstallationHebergement.svc";
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*connexion->rbAdministrateur));
  Saisir(connexion->EditNumeroHebergement, "5151");
  Saisir(connexion->EditIdentifiantAdmin, "louise");
  Saisir(connexion->EditMdpAdmin, "Solvard-2026");
  Valider();
  EXPECT_EQ(Etat->Etat(), 1);
  // The very same frame object, not a new one in the same state: that is why the entries are still
  // there.
  EXPECT_EQ(Fiche->FrameCourante(), connexion);
  EXPECT_EQ(connexion->EditIdentifiantAdmin->Text(), "louise");
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_TRUE(Messages->Html[0]);
  EXPECT_EQ(Messages->Textes[0].rfind("<b>Connexion impossible</b>", 0), 0u) << Messages->Textes[0];
  EXPECT_NE(Messages->Textes[0].find("<b>Détails</b>"), std::string::npos) << Messages->Textes[0];
}

}  // namespace

namespace {

// A launcher whose service creates the certificate but never delivers it.
class LanceurSolvardAttenteSansFin : public LanceurSolvard {
 protected:
  static simhebergement::TOptionsServiceSimule Options() {
    simhebergement::TOptionsServiceSimule o;
    // The number of polls answered without a certificate, far more than a test makes: the wait
    // ends only by an outside event.
    o.NombrePollsNil = 1000000;
    return o;
  }
  LanceurSolvardAttenteSansFin() : LanceurSolvard(Options()) {}
  // The exit code is shared by the process, and a close during the wait changes it. It is put back
  // so the test program does not end with it.
  ~LanceurSolvardAttenteSansFin() override { CodeSortieProcessus() = 0; }
  // Connected, the invoice typed; its validation starts the certificate wait.
  void JusquALaFacture() {
    Connecter();
    Saisir(Frame<TFrameNumeroFactureTm>()->EditNumeroFacture, "F1");
  }
};

TEST_F(LanceurSolvardAttenteSansFin, TheServiceGoneDuringTheWaitIsAConnectionFailureWithItsCauseWithinSeconds) {
  JusquALaFacture();
  // Written by the thread below and read only after join(), which orders the two accesses.
  int64_t arret = 0;
  // Valider() does not return while the wait lasts, so another thread has to stop the service. Two
  // polls are let through first, to be sure that the wait is well under way.
  std::thread panne([&] {
    Service.AttendreAppels("TelechargerCertificat", 2);
    Service.Arreter();
    arret = E.Horloge.TickCountMs();
  });
  Valider();
  // Joined before the clock is compared, as the time of the stop comes from that thread.
  panne.join();
  // Three refused polls in a row, a second apart, rather than the two minutes of the deadline.
  EXPECT_LE(E.Horloge.TickCountMs() - arret, 5000);
  EXPECT_EQ(Etat->Etat(), 1);  // back to the first screen, as after every failure of the road
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Genres[0], GenreMessageErreur);
  const std::string& t = Messages->Textes[0];
  EXPECT_EQ(t.rfind("<b>Connexion impossible</b>", 0), 0u) << t;
  EXPECT_NE(t.find("Impossible d'établir une connexion avec le serveur."), std::string::npos) << t;
  EXPECT_NE(t.find("<b>Solution proposée</b>"), std::string::npos) << t;
  EXPECT_NE(t.find("connexion refusée ou serveur injoignable (Failed to connect to "), std::string::npos) << t;
  EXPECT_EQ(t.find("12029"), std::string::npos) << t;
  EXPECT_EQ(t.find("Impossible de créer le certificat."), std::string::npos) << t;
}

TEST_F(LanceurSolvardAttenteSansFin, ClosingTheWindowDuringTheWaitEndsQuietlyWithItsExitCode) {
  JusquALaFacture();
  // Right after the close: the window stays, saying the request is being cancelled.
  bool visible = false, ligne = false;
  std::string texte;
  TImage image;
  std::thread fermeture([&] {
    Service.AttendreAppels("TelechargerCertificat", 2);
    // The window is handled on its own thread: the closure is queued and run by the events the
    // wait keeps processing. Closing and reading follow each other in one closure, so the values
    // are those just after the close.
    E.Systeme.Poster([&] {
      E.Pilote.Fermer(Fiche->Fenetre().Id());
      visible = Fiche->Visible();
      ligne = Fiche->LabelAnnulation->Visible();
      texte = Fiche->LabelAnnulation->Caption();
      image = E.Pilote.Image(Fiche->Fenetre().Id());
    });
  });
  // Comes back only when the wait has ended, which here is the work of the close queued above.
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*Fiche->FrameLanceur->BoutonValider));
  fermeture.join();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(visible);
  EXPECT_TRUE(ligne);
  EXPECT_EQ(texte, "Fermeture : annulation de la demande en cours auprès du service d'hébergement...");
  // Kept for the eye only; the picture is not compared with a reference.
  image.EnregistrerPng("lanceur_fermeture_pendant_attente.png");
  EXPECT_TRUE(Application().Terminated());
  // The user asked for the close, so no message box explains it.
  EXPECT_TRUE(Messages->Textes.empty()) << Messages->Textes[0];
  EXPECT_EQ(CodeSortieProcessus(), CodeSortieLanceurInterrompu);
  // The wait was cut short before a delivery, so the store has nothing for this hosting.
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
}

// The certificate wait with the skinned wait windows, at 96 and 192 pixels per inch: the first wait
// window and the interruptible one over it are both centred on the launcher's window, so the user
// sees one window, in the middle (at 192 they stood apart, each off centre, placed at their 96 size
// before they doubled).
class AttenteCertificatCentree : public LanceurSolvard, public ::testing::WithParamInterface<int> {
 protected:
  AttenteCertificatCentree()
      : LanceurSolvard(SansFin(), GetParam(), [] {
          // The base fixture has just registered its windowless maker; this swaps it for the
          // skinned one before the window is created. Patience no longer describes the waits after
          // that, so these tests click the real button instead of calling Interrompre(). The base
          // destructor removes the entry by its identifier, whichever maker is there.
          Dictionnaire().SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
          Dictionnaire().AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                                          IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueMerePatienceSkin>())));
        }) {}
  ~AttenteCertificatCentree() override { CodeSortieProcessus() = 0; }
  // The service creates the certificate but never delivers it.
  static simhebergement::TOptionsServiceSimule SansFin() {
    simhebergement::TOptionsServiceSimule o;
    o.NombrePollsNil = 1000000;
    return o;
  }
};

TEST_P(AttenteCertificatCentree, TheUserSeesOneWaitWindowCentredOnTheLauncher) {
  Connecter();
  Saisir(Frame<TFrameNumeroFactureTm>()->EditNumeroFacture, "F1");
  std::vector<TRect> attentes;
  std::vector<int> largeurs;
  TRect fiche;
  bool interrompu = false;
  std::thread regard([&] {
    Service.AttendreAppels("TelechargerCertificat", 1);
    // The forms are inspected and clicked on the window's own thread, while the wait is processing
    // events.
    E.Systeme.Poster([&] {
      fiche = Fiche->BoundsRect();
      TVrMerePatience* interruptible = nullptr;
      // Collects the place and the gauge width of each wait window on display, and remembers the
      // one that can be interrupted.
      for (TForm* f : Application().Formes())
        if (auto* w = dynamic_cast<TVrMerePatience*>(f); w && w->Visible()) {
          attentes.push_back(w->BoundsRect());
          largeurs.push_back(w->Jauge()->Width());
          if (w->Options() & VrPOAvecInterruption) interruptible = w;
        }
      if (!interruptible) return;
      // This click is what ends the wait, since the service never delivers.
      E.Pilote.Cliquer(TEcranVirtuel::Centre(*interruptible->BoutonInterrompre()));
      interrompu = true;
    });
  });
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*Fiche->FrameLanceur->BoutonValider));
  regard.join();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(interrompu) << "no interruptible wait window on screen";
  const int ppp = GetParam();
  ASSERT_FALSE(attentes.empty());
  // Two windows lying exactly on each other give one rectangle, which is what the user sees; a
  // second rectangle means that they stand apart.
  std::vector<TRect> distinctes;
  for (const TRect& r : attentes)
    if (std::find(distinctes.begin(), distinctes.end(), r) == distinctes.end()) distinctes.push_back(r);
  ASSERT_EQ(distinctes.size(), 1u) << "wait windows seen apart: " << attentes.size();
  const TRect& r = distinctes[0];
  // The side is 280 at 96 and 560 at 192. The gauge follows the same rule, 172 then 344, which
  // shows that the content was scaled with its window.
  EXPECT_EQ(r.Width(), MulDiv96(280, ppp));
  EXPECT_EQ(r.Height(), MulDiv96(280, ppp));
  for (int l : largeurs) EXPECT_EQ(l, MulDiv96(172, ppp));  // laid out at the screen's resolution
  // Centre against centre, with 1 pixel allowed for the halves lost on odd sizes.
  EXPECT_NEAR(r.Left + r.Width() / 2, fiche.Left + fiche.Width() / 2, 1);
  EXPECT_NEAR(r.Top + r.Height() / 2, fiche.Top + fiche.Height() / 2, 1);
  EXPECT_TRUE(Fiche->Enabled()) << "the launcher is enabled again after the wait";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, AttenteCertificatCentree, ::testing::Values(96, 192),
                         [](const auto& AInfo) { return std::to_string(AInfo.param); });

TEST_F(LanceurSolvardAdministrateur, TheWindowSaysWhyValiderStaysDisabled) {
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*connexion->rbAdministrateur));
  Saisir(connexion->EditNumeroHebergement, "4242");
  Saisir(connexion->EditIdentifiantAdmin, "martin");
  Saisir(connexion->EditMdpAdmin, "Provisoire1");
  Valider();
  auto* mdp = Frame<TFrameModificationMotDePasse>();
  // With both fields still empty there is no reason to give yet; it appears with the first entry.
  EXPECT_FALSE(mdp->LabelRaisonIncomplet->Visible());
  Saisir(mdp->EditNouveauMdp, "Nouveau-2026");
  EXPECT_FALSE(Fiche->FrameLanceur->BoutonValider->Enabled());
  EXPECT_TRUE(mdp->LabelRaisonIncomplet->Visible());
  EXPECT_EQ(mdp->LabelRaisonIncomplet->Caption(),
            "\"Valider\" reste indisponible : saisissez le mot de passe une seconde fois pour le confirmer.");
  // As long as the first entry, but with another last digit: the reason changes from a missing
  // confirmation to a different one.
  Saisir(mdp->EditConfirmationMdp, "Nouveau-2027");
  EXPECT_FALSE(Fiche->FrameLanceur->BoutonValider->Enabled());
  EXPECT_EQ(mdp->LabelRaisonIncomplet->Caption(), "\"Valider\" reste indisponible : les deux saisies du mot de passe sont différentes.");
  mdp->EditConfirmationMdp->SetText("");
  Saisir(mdp->EditConfirmationMdp, "Nouveau-2026");
  EXPECT_TRUE(Fiche->FrameLanceur->BoutonValider->Enabled());
  EXPECT_FALSE(mdp->LabelRaisonIncomplet->Visible());
  // A password that holds the login, in another case, breaks "être différent du nom et de l'identifiant".
  mdp->EditNouveauMdp->SetText("");
  // At 19 characters it is long enough, so the login inside it is what the red cross points at.
  Saisir(mdp->EditNouveauMdp, "Nouveau-MARTIN-2026");
  EXPECT_NE(mdp->ViewerContraintes->Html().find("resourceid=\"CocheCroixRouge\"/></td><td>être différent du nom"), std::string::npos)
      << mdp->ViewerContraintes->Html();
  EXPECT_FALSE(mdp->VerifierRegles("Nouveau-MARTIN-2026"));
}

// A launcher on a monitor barely wider than itself, at 96 and 192 pixels per inch: the rules open
// inside the monitor and never over the two password fields being typed when the screen leaves a
// choice: below the launcher, or above it, with the room; on a screen with room neither beside nor
// above nor below, where they cover the least of the fields (they were put on the right, over the
// fields). They belong to the launcher's window (which keeps them above it), and are laid out once
// at the screen's resolution (their text was twice too large at 192, their window placed at its 96
// width and pushed back over the launcher).
enum class TPlaceRegles { Dessous, Dessus, NullePart };
struct TCasRegles {
  const char* Nom;
  // Where the screen leaves room for the rules; it decides the height of the monitor and the
  // launcher's place on it.
  TPlaceRegles Place;
};

// The parameter gives the resolution, whether the theme is dark, and the place left for the rules.
class ReglesSansPlaceACote : public LanceurSolvardAdministrateur,
                             public ::testing::WithParamInterface<std::tuple<int, bool, TCasRegles>> {
 protected:
  // The services of the skinned windows (the image cache the ticks come from) and the theme, as
  // the program has them before its window.
  ReglesSansPlaceACote()
      : LanceurSolvardAdministrateur(std::get<0>(GetParam()), [] {
          // The services come first, since the skin is then looked up in the dictionary; the dark
          // theme can only be set on a skin that is there.
          InstallerServicesFormes();
          InstallerCouleursSystemeTheme();
          IPtr<IGestionSkin> skin;
          if (TSingletonDictionnaireExtensions::TryGet(skin)) skin->SetThemeSombre(std::get<1>(GetParam()));
        }) {}
  ~ReglesSansPlaceACote() override {
    IPtr<IGestionSkin> skin;
    // Back to the light theme while the skin can still be reached, that is before the services are
    // removed.
    if (TSingletonDictionnaireExtensions::TryGet(skin)) skin->SetThemeSombre(false);
    DefinirResolveurCouleurSysteme(nullptr);
    DesinstallerServicesFormes();
  }
};

TEST_P(ReglesSansPlaceACote, TheRulesOpenInsideTheMonitorAndLeaveThePasswordFieldsInView) {
  const auto [ppp, sombre, cas] = GetParam();
  ASSERT_EQ(Fiche->PixelsPerInch, ppp);
  // With the launcher in the middle, 50 pixels at 96 are left on either side, far less than the
  // 308 the rules need.
  const int largeurEcran = Fiche->Width() + MulDiv96(100, ppp);
  const int hauteurRegles = MulDiv96(306, ppp);
  // Without room above or below, the monitor is only 40 pixels taller than the launcher at 96.
  // Otherwise it is 306 + 20 = 326 taller, enough for the rules with 20 to spare.
  const int hauteurEcran = Fiche->Height() + (cas.Place == TPlaceRegles::NullePart ? MulDiv96(40, ppp) : hauteurRegles + MulDiv96(20, ppp));
  const TRect zone = Rect(0, 0, largeurEcran, hauteurEcran);
  E.Systeme.SetMoniteurs({zone});
  // For the place above, the launcher sits at the bottom of the monitor and all the spare height
  // is over it; in the other cases it sits at the top.
  const int haut = cas.Place == TPlaceRegles::Dessus ? hauteurEcran - Fiche->Height() : 0;
  Fiche->SetBounds((largeurEcran - Fiche->Width()) / 2, haut, Fiche->Width(), Fiche->Height());
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*connexion->rbAdministrateur));
  Saisir(connexion->EditNumeroHebergement, "4242");
  Saisir(connexion->EditIdentifiantAdmin, "martin");
  Saisir(connexion->EditMdpAdmin, "Provisoire1");
  Valider();
  auto* mdp = Frame<TFrameModificationMotDePasse>();
  // The launcher asking for a new password, the pointer off the button it validated with.
  if (ppp == 192 && cas.Place == TPlaceRegles::NullePart) {
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Fiche, 5, Fiche->Height() - 5));
    E.Pilote.JusquAuRepos();
    ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()),
                          std::string("lanceur_fenetre_192_mot_de_passe_") + (sombre ? "sombre" : "clair"));
  }
  // The confirmation matches, so the button is enabled, but 5 characters are below the minimum of
  // 10: the validation is refused and opens the rules.
  Saisir(mdp->EditNouveauMdp, "court");
  Saisir(mdp->EditConfirmationMdp, "court");
  Valider();
  TForm* regles = mdp->FicheForceMotDePasse;
  ASSERT_TRUE(regles);
  ASSERT_TRUE(regles->Visible());
  EXPECT_EQ(regles->PixelsPerInch, ppp);
  EXPECT_EQ(regles->Width(), MulDiv96(308, ppp));
  EXPECT_EQ(regles->Height(), hauteurRegles);
  EXPECT_EQ(mdp->ViewerContraintes->Font().PixelsPerInch, ppp) << "scaled once";
  EXPECT_EQ(mdp->ViewerContraintes->Width(), MulDiv96(296, ppp));
  const TRect r = regles->BoundsRect();
  // The part common to both equals the whole window only when none of it sticks out of the
  // monitor.
  EXPECT_EQ(IntersectionRect(r, zone), r) << "inside the monitor";
  const auto surEcran = [](TControl* C) {
    const TPoint o = C->ClientToScreen({0, 0});
    return RectTaille(o.X, o.Y, C->Width(), C->Height());
  };
  // The smallest rectangle around the two fields, in screen coordinates like the bounds of the
  // rules; the gap between the fields counts as well.
  const TRect champs = UnionRect(surEcran(mdp->EditNouveauMdp), surEcran(mdp->EditConfirmationMdp));
  // The area shared by two rectangles in square pixels, 0 when they do not meet.
  const auto recouvrement = [](const TRect& A, const TRect& B) {
    const TRect i = IntersectionRect(A, B);
    return i.IsEmpty() ? 0 : i.Width() * i.Height();
  };
  switch (cas.Place) {
    case TPlaceRegles::Dessous:
      EXPECT_EQ(r.Top, Fiche->BoundsRect().Bottom);
      EXPECT_EQ(r.Left, Fiche->Left());
      break;
    case TPlaceRegles::Dessus:
      EXPECT_EQ(r.Bottom, Fiche->Top());
      EXPECT_EQ(r.Left, Fiche->Left());
      break;
    case TPlaceRegles::NullePart: {
      // Nowhere inside the monitor would they cover less of the fields.
      int moins = recouvrement(r, champs);
      // Tries each position, pixel by pixel, at which the rules fit entirely in the monitor, and
      // keeps the smallest area covered. The window's own place must do as well as that.
      for (int y = zone.Top; y + r.Height() <= zone.Bottom; ++y)
        for (int x = zone.Left; x + r.Width() <= zone.Right; ++x)
          moins = std::min(moins, recouvrement(RectTaille(x, y, r.Width(), r.Height()), champs));
      EXPECT_EQ(recouvrement(r, champs), moins);
      EXPECT_EQ(moins, 0) << "this launcher leaves room for the rules off its fields";
      break;
    }
  }
  // An owned window stays above its owner, so a click in the launcher does not hide the rules.
  EXPECT_EQ(regles->Fenetre().Proprietaire(), Fiche->Fenetre().Id());
  if (ppp == 192 && cas.Place == TPlaceRegles::NullePart)
    ComparerAvecReference(E.Pilote.Image(regles->Fenetre().Id()), sombre ? "lanceur_regles_mot_de_passe_192_sombre" : "lanceur_regles_mot_de_passe_192");
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ReglesSansPlaceACote,
                         ::testing::Combine(::testing::Values(96, 192), ::testing::Bool(),
                                            ::testing::Values(TCasRegles{"Below", TPlaceRegles::Dessous},
                                                              TCasRegles{"Above", TPlaceRegles::Dessus},
                                                              TCasRegles{"Nowhere", TPlaceRegles::NullePart})),
                         [](const auto& I) {
                           return "A" + std::to_string(std::get<0>(I.param)) + (std::get<1>(I.param) ? "Dark" : "Light") +
                                  std::get<2>(I.param).Nom;
                         });

// The launcher waiting for the activation code, on a screen at 192 in both themes, made after the
// skinned windows' services and the theme as in the program.
class CodeActivation192 : public LanceurSolvardAdministrateur, public ::testing::WithParamInterface<bool> {
 protected:
  CodeActivation192()
      : LanceurSolvardAdministrateur(192, [] {
          InstallerServicesFormes();
          InstallerCouleursSystemeTheme();
          IPtr<IGestionSkin> skin;
          if (TSingletonDictionnaireExtensions::TryGet(skin)) skin->SetThemeSombre(GetParam());
        }) {}
  ~CodeActivation192() override {
    IPtr<IGestionSkin> skin;
    if (TSingletonDictionnaireExtensions::TryGet(skin)) skin->SetThemeSombre(false);
    DefinirResolveurCouleurSysteme(nullptr);
    DesinstallerServicesFormes();
  }
};

TEST_P(CodeActivation192, TheWindowMatchesItsReference) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  AdministrateurJusquAuCode("4242", "Provisoire1", "Nouveau-2026");
  // An assertion that fails in the helper ends the helper only. Without this line the test would
  // go on and compare the picture of another step.
  if (HasFatalFailure()) return;
  // Moves the pointer to the launcher's bottom left corner, away from the button just clicked, so
  // that the picture does not show it hovered.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Fiche, 5, Fiche->Height() - 5));
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()),
                        std::string("lanceur_fenetre_192_code_activation_") + (GetParam() ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, CodeActivation192, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "Dark" : "Light"); });

// The launcher made as the program makes it, in the light or the dark theme.
class BoutonLanceurTheme : public LanceurSolvard, public ::testing::WithParamInterface<bool> {
 protected:
  BoutonLanceurTheme()
      : LanceurSolvard({}, 96, [] {
          InstallerServicesFormes();
          InstallerCouleursSystemeTheme();
          IPtr<IGestionSkin> skin;
          if (TSingletonDictionnaireExtensions::TryGet(skin)) skin->SetThemeSombre(GetParam());
        }) {}
  ~BoutonLanceurTheme() override {
    IPtr<IGestionSkin> skin;
    if (TSingletonDictionnaireExtensions::TryGet(skin)) skin->SetThemeSombre(false);
    DefinirResolveurCouleurSysteme(nullptr);
    DesinstallerServicesFormes();
  }
  // How many pixels inside the action button stand out from its fill: its caption's, when readable.
  int PixelsLisiblesBouton() {
    const TImage image = E.Pilote.Image(Fiche->Fenetre().Id());
    const TButton& b = *Fiche->FrameLanceur->BoutonValider;
    const TPoint o = b.ClientToScreen({0, 0}), f = Fiche->ClientToScreen({0, 0});
    // The button's corner relative to the window's, which is how the picture is addressed.
    const int x0 = o.X - f.X, y0 = o.Y - f.Y;
    // The fill is read 4 pixels inside the corner, within the border and away from the centred
    // caption.
    const double fond = LuminanceRelative(image.Couleur(x0 + 4, y0 + 4));
    int lisibles = 0;
    for (int y = y0 + 4; y < y0 + b.Height() - 4; ++y)
      for (int x = x0 + 4; x < x0 + b.Width() - 4; ++x) {
        const double l = LuminanceRelative(image.Couleur(x, y));
        // The usual contrast ratio between two luminances, the lighter one on top, so it works for
        // dark text on a light fill and the reverse. With a fill of 0.2, a white pixel gives 1.05
        // / 0.25 = 4.2 and counts; with a fill of 0.5 it gives about 1.9 and does not.
        if ((std::max(l, fond) + 0.05) / (std::min(l, fond) + 0.05) >= 3.0) ++lisibles;
      }
    return lisibles;
  }
};

// The pointer resting on the action button (as after a click that changed the step) keeps its
// caption readable against the hover fill, in both themes.
TEST_P(BoutonLanceurTheme, TheHoveredActionButtonKeepsItsCaptionReadable) {
  auto* connexion = Frame<TFrameConfigurationConnexionTm>();
  Saisir(connexion->EditNumeroHebergement, "4242");
  Saisir(connexion->EditMdpHebergement, "secret");
  ASSERT_TRUE(Fiche->FrameLanceur->BoutonValider->Enabled());
  // Taken with the pointer still in the password field, as the reference for the hovered button.
  const int auRepos = PixelsLisiblesBouton();
  EXPECT_GT(auRepos, 30);
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*Fiche->FrameLanceur->BoutonValider));
  E.Pilote.JusquAuRepos();
  // Half is enough, because the smoothed edges of the letters contrast differently with another
  // fill: 200 readable pixels at rest ask for more than 100 when hovered.
  EXPECT_GT(PixelsLisiblesBouton(), auRepos / 2) << "the caption fades into the hovered button's fill";
}

INSTANTIATE_TEST_SUITE_P(Themes, BoutonLanceurTheme, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "Dark" : "Light"); });

}  // namespace

namespace {

// The demonstration accounts of the development environment, the certificate never delivered.
class LanceurSolvardDemonstration : public LanceurSolvard {
 protected:
  static simhebergement::TOptionsServiceSimule Options() {
    simhebergement::TOptionsServiceSimule o;
    o.ComptesDemo = simhebergement::ComptesDemonstration();
    // A certificate that never comes, so that the interruption test finds the wait still running.
    o.NombrePollsNil = 1000000;
    return o;
  }
  LanceurSolvardDemonstration() : LanceurSolvard(Options()) {}
  ~LanceurSolvardDemonstration() override { CodeSortieProcessus() = 0; }
  // The temporary administrator connects and chooses a new password; then the activation code.
  void JusquAuCode(const std::string& AMotDePasse) { AdministrateurJusquAuCode("5151", AMotDePasse, "Nouveau-Mot2026"); }

};

TEST_F(LanceurSolvardDemonstration, AfterAWrongCodeTheWindowSaysTheTemporaryPasswordStillHolds) {
  JusquAuCode("Provisoire1");
  // Not the code the service expects for this account; the next test gets through to the
  // certificate wait with "ACT-2026".
  Saisir(Frame<TFrameInformationsInstallationCertificat>()->EditCodeActivation, "ACT-0000");
  Valider();
  EXPECT_EQ(Etat->Etat(), 1);
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Genres[0], GenreMessageErreur);
  const std::string& t = Messages->Textes[0];
  EXPECT_NE(t.find("Le code d'activation est incorrect"), std::string::npos) << t;
  EXPECT_NE(t.find("Votre mot de passe n'a pas été changé : pour vous connecter, utilisez encore votre mot de passe provisoire."),
            std::string::npos)
      << t;
  // What it says holds: the temporary password leads to the password change again.
  Messages->Textes.clear();
  Messages->Genres.clear();
  // Walks the same road again with the temporary password. The helper itself asserts states 2 and
  // 3, so a password changed by the failed attempt would be caught there.
  JusquAuCode("Provisoire1");
  EXPECT_TRUE(Messages->Textes.empty()) << Messages->Textes.front();
}

TEST_F(LanceurSolvardDemonstration, InterruptingTheWaitIsToldAsInformationWithThePasswordNowHeld) {
  JusquAuCode("Provisoire1");
  Saisir(Frame<TFrameInformationsInstallationCertificat>()->EditCodeActivation, "ACT-2026");
  // Plays the user from another thread, since Valider() is held by the wait: after the second
  // poll, the interruption is queued for the window's thread.
  std::thread utilisateur([&] {
    Service.AttendreAppels("TelechargerCertificatPourAdministrateur", 2);
    E.Systeme.Poster([&] { Interrompre(); });
  });
  Valider();
  utilisateur.join();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Etat->Etat(), 1);
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_NE(Messages->Genres[0], GenreMessageErreur);  // the user's own cancellation is no failure
  const std::string& t = Messages->Textes[0];
  EXPECT_NE(t.find("La demande de création de certificat a bien été annulée."), std::string::npos) << t;
  // The opposite of the wrong code's case: the code was accepted, so the new password holds even
  // though the certificate was given up.
  EXPECT_NE(t.find("Votre nouveau mot de passe est enregistré : utilisez-le pour vous connecter."), std::string::npos) << t;
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("5151").Certificat);
}

}  // namespace
