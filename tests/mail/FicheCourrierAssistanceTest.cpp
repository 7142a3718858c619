// The assistance request form on the headless screen: what it shows for the request it edits, the
// refusals of "Envoyer" with the field to complete focused, cancelling that checks nothing, and the
// whole road from the form to the strict contact API peer over HTTPS.
#include "mail/FicheCourrierAssistance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "AssistanceSimuleTest.h"
#include "VerificationsTest.h"
#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "ipc/FabriqueProgression.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "inputs/CanvasMesure.h"
#include "inputs/VrTelephones.h"
#include "mail/PieceJointeFichiersLibres.h"
#include "platform/ws/DialogueFichiers.h"
#include "mail/EnvoiJournalAssistance.h"
#include "LecteurCourrier.h"
#include "ServeurSmtpPython.h"
#include "mail/StockageParametresInternet.h"
#include "net/MagasinsTemporaires.h"
#include "testpki/TestPki.h"
#include "mail/OptionsCommunProduits.h"
#include "services/Fiche_JournalEvenements.h"

namespace {

// Sessions that find the Internet reachable without going out.
class TSessionsJoignables : public TSessionsClientsHttp {
 public:
  using TSessionsClientsHttp::TSessionsClientsHttp;
  // The canned answer holds one plain result and one with etcErreurServeur, so a partly failing
  // check is still what the form gets. The counter goes up before anything else, which lets a test
  // prove that no check ran at all.
  TypeTabResultatsTestsConfigClientsHttp TesterConfigEnVigueur(const IPtr<IAttente>&) override {
    ++Tests;
    TypeResultatTestConfigClientsHttp a, b;
    a.UrlTest = "http://a.example/";
    b.UrlTest = "https://b.example/";
    b.Etat = etcErreurServeur;
    return {a, b};
  }
  // Read by CancellingChecksNothing, which expects it to be still 0 once the form has been
  // cancelled.
  int Tests = 0;
};

// Gives the request its sessions through the interface while the test keeps a typed view of the
// same object. FSessions is a public member held by value, so its counter can be read directly and
// it lives exactly as long as this object.
class TObjetSessions : public TObjetInterfacable, public ISessionsClientsHttp {
 public:
  // The sessions work in the folder given here; the fixture passes a subfolder of its own
  // temporary folder, so nothing is shared between tests.
  explicit TObjetSessions(const std::string& ADossier) : TObjetInterfacable(true), FSessions(ADossier, "Solvard-Test/1.0") {}
  TSessionsClientsHttp& Sessions() override { return FSessions; }
  TSessionClientsHttp& SessionHttp() override { return FSessions.GetSession(); }
  TSessionsJoignables FSessions;
};

// An attachment of the request, shown as a check box.
class TPieceVisible : public TObjetInterfacable, public IPieceJointeCourrierAssistance {
 public:
  // AActive is what the form asks through EstActive: with false the box is shown but greyed, and
  // the joined state stays at its initial true.
  TPieceVisible(std::string ALibelle, bool AActive) : TObjetInterfacable(true), FLibelle(std::move(ALibelle)), FActive(AActive) {}
  bool EstJointe() override { return FJointe; }
  void SetJointe(bool A) override { FJointe = A; }
  bool EstActive() override { return FActive; }
  bool EstVisible() override { return true; }
  std::string LibelleJoint() override { return FLibelle; }
  std::string NomFichierJoint() override { return "JournalEvenements.xml"; }
  // The content is constant so that the peer's received upload can be compared byte for byte with
  // "<Journal/>".
  bool EcrireDansFlux(std::string& AFlux) override {
    AFlux = "<Journal/>";
    return true;
  }

 private:
  std::string FLibelle;
  // Joined from the start: a test that never touches the box still sends the attachment, and a box
  // that cannot be changed shows as checked.
  bool FActive, FJointe = true;
};

}  // namespace

// A blank number is valid because the ticket is optional, and spaces around it are ignored.
// Otherwise the form is digits, a hyphen, a letter and digits: "0123-A456" fails on its leading
// zero, "123A456" on the missing hyphen, "123-B456" on its letter and "123-A0456" on the zero
// after the letter.
TEST(NumeroTicket, TheSupportsFormOnly) {
  struct TCas {
    const char* Texte;
    bool Valide;
  };
  for (const TCas& c : {TCas{"", true}, TCas{"  ", true}, TCas{"123-A456", true}, TCas{" 123-G9 ", true}, TCas{"0123-A456", false},
                        TCas{"123A456", false}, TCas{"123-B456", false}, TCas{"123-A0456", false}})
    EXPECT_EQ(NumeroTicketValide(c.Texte), c.Valide) << c.Texte;
  // The example shown to the user is built from the client number: spaces and leading zeros go, so
  // " 000123 " gives "123". A number with letters in it is not used, and "12AB" gives 16335
  // instead.
  EXPECT_EQ(ExempleNumeroTicket(" 000123 "), "123");
  EXPECT_EQ(ExempleNumeroTicket("12AB"), "16335");
}

// Base of the form's tests: it joins the simulated assistance peer of its parent with a program
// identity, HTTP sessions and the product options that lead the request to that peer. Tests build
// a request with Courrier(), or let the launcher build its own through EnvoyerDepuisLaFiche().
class FicheCourrierAssistance : public AssistanceSimuleTest {
 protected:
  // Options() is static because it is called before the base class, and so this object, is
  // constructed.
  FicheCourrierAssistance() : AssistanceSimuleTest(Options(), "fiche-assistance-") {}
  static assistancesimule::TOptionsServeurAssistance Options() {
    assistancesimule::TOptionsServeurAssistance o;
    // The peer is given the same key that the product uses by default, so both ends agree without
    // any setting made in the tests.
    o.CleApi = CleApiContactAssistanceParDefaut();
    return o;
  }
  // The parent's SetUp comes first, since the lines after it use the Dossier and Serveur that the
  // parent provides.
  void SetUp() override {
    AssistanceSimuleTest::SetUp();
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 1, 0, 3}, 1, FRANCE, SEN_Aucune);
    // Two handles on one object: Sessions holds the reference that keeps it alive and is passed to
    // the requests, while the plain pointer gives tests access to FSessions. The pointer must not
    // be used once Sessions has let go of the object.
    ObjetSessions = Creer<TObjetSessions>((Dossier / "http").string());
    Sessions = IPtr<ISessionsClientsHttp>(ObjetSessions);
    // The address and the flag that turns it on go together. They live in options shared by the
    // whole program, which is why TearDown has to put them back.
    OptionsCommunProduits().CourrierAssistance.urltestactive = true;
    OptionsCommunProduits().CourrierAssistance.urltest = Serveur.UrlApi();
  }
  void TearDown() override {
    // Resets the shared options to their defaults, so a later test cannot send to the address of a
    // peer that has stopped.
    OptionsCommunProduits() = {};
    AssistanceSimuleTest::TearDown();
  }
  // A request with the contact API forced, no database provider and no attachments. Init is called
  // before it is handed out; tests add their attachments to PiecesJointes afterwards, before the
  // form's Initialiser reads them.
  std::unique_ptr<TCourrierAssistanceUtile> Courrier() {
    auto c = std::make_unique<TCourrierAssistanceUtile>(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(), SME_ForcerEnvoiHttp);
    c->Init();
    return c;
  }
  // Types what a user types into the form's fields.
  void Saisir(TFicheEnvoiCourrierAssistance& F, const std::string& ANom, const std::string& AEmail, const std::string& ATicket) {
    // Sets the fields without validating anything: the caller clicks the button. The subject, the
    // landline number and the description are fixed, so later checks can look for "Écran figé" and
    // "0299000000", and the accents and the CRLF test that the text goes through unchanged.
    F.EditNom->SetText(ANom);
    F.EditEmail->SetText(AEmail);
    F.EditNumTicket->SetText(ATicket);
    F.EditObjet->SetText("Écran figé");
    F.PanelTelephone->SetNumero(TGTFixe, "0299000000");
    F.MemoDescription->SetTexte("Bonjour,\r\nl'écran reste figé.");
  }

  // The form opened by the request's launcher, filled and sent as a user would.
  bool EnvoyerDepuisLaFiche(const IPtr<IAttente>& AAttente, const TypePiecesJointesCourrierAssistance& APieces) {
    // The steps are registered before the launcher is called, because the launcher opens the form
    // modally and does not return until it closes. The form is created inside it, so the steps
    // find it as the active form rather than through a variable.
    Ensuite([&] {
      auto* f = dynamic_cast<TFicheEnvoiCourrierAssistance*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      Saisir(*f, "Zoé Lefèvre", "zoe@exemple.fr", "");
      Cliquer(f->BtnValider);
    });
    // This overload takes no sending method, so the program's current strategy decides between the
    // contact API and the mail. The result is true when the request was sent.
    return TCourrierAssistanceUtile::Lancer(Info, Sessions, AAttente, nullptr, APieces, objSansBaseJointe);
  }

  IPtr<IInformationApplication> Info;
  TObjetSessions* ObjetSessions = nullptr;
};

// Compares two forms on the same request, one initialised with an attachment and one after the
// list was emptied. Everything else is equal between them, so the difference in height can only
// come from the attachments panel.
TEST_F(FicheCourrierAssistance, WithoutFunctionsNorAttachmentsTheirLinesGoAndTheFormShrinks) {
  auto c = Courrier();
  TFicheEnvoiCourrierAssistance avec(Principale), sans(Principale);
  // Inactive but joined: the box must be checked and greyed at once, which shows that the two
  // states are read separately.
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", false))};
  avec.Initialiser(*c, objSansBaseJointe, nullptr);
  EXPECT_TRUE(avec.PanelPiecesJointes->Visible());
  EXPECT_EQ(avec.CBPieceJointe0->Caption(), "Joindre le journal des événements");
  EXPECT_FALSE(avec.CBPieceJointe0->Enabled()) << "an attachment that may not change";
  EXPECT_TRUE(avec.CBPieceJointe0->Checked());
  EXPECT_FALSE(avec.CBPieceJointe1->Visible());
  // Must come after the first form's Initialiser and before the second's, as each form lays out
  // its panels from the list it finds at that moment.
  c->PiecesJointes.clear();
  sans.Initialiser(*c, objSansBaseJointe, nullptr);
  EXPECT_FALSE(sans.PanelFonctionDemande->Visible()) << "this product has no functions";
  EXPECT_FALSE(sans.PanelPiecesJointes->Visible());
  // Hiding the panel is not enough: the form must also lose exactly its height, or an empty band
  // would remain.
  EXPECT_EQ(avec.Height() - sans.Height(), avec.PanelPiecesJointes->Height());
  EXPECT_FALSE(sans.BtnParametresAvances->Visible()) << "the contact API is forced";
  EXPECT_FALSE(sans.BtnListeToken->Visible()) << "no manager of temporary accesses";
}

// The sender's phone lines as the form shows them: each line as high as its edits, in bold like
// them, the prefix edit sized for five places.
TEST_F(FicheCourrierAssistance, ThePhoneLinesAreAsHighAsTheirEditsAndTheirPrefixHoldsFivePlaces) {
  auto c = Courrier();
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  Ensuite([&] {
    // The measures are taken once pending events have been handled, so that the layout and the
    // fonts have reached their final state.
    E.Pilote.JusquAuRepos();
    for (TypeGenreTelephone g : {TGTFixe, TGTMobile}) {
      SCOPED_TRACE(g);
      TPanelTelephoneEdition& l = f.PanelTelephone->Ligne(g);
      ASSERT_TRUE(l.Visible());
      EXPECT_EQ(l.Height(), 20);
      EXPECT_EQ(l.EditIndicatif().Height(), 20);
      EXPECT_EQ(l.EditIndicatif().Top(), 0);
      EXPECT_EQ(l.EditNumero().Top(), 0);
      EXPECT_TRUE(l.Font().Style & fsBold);
      // The expected width is computed with the number edit's own font, five underscores plus 4
      // pixels, so the test holds whatever font the headless screen uses.
      EXPECT_EQ(l.EditIndicatif().Width(), CanvasMesure(l.EditNumero().Font()).TextWidth("_____") + 4);
    }
    const TPanelTelephoneEdition &fixe = f.PanelTelephone->Ligne(TGTFixe), &mobile = f.PanelTelephone->Ligne(TGTMobile);
    // 21 is the 20 pixels of the landline's line plus the gap of one.
    EXPECT_EQ(mobile.Top(), fixe.Top() + 21) << "one pixel between the lines";
    // Closes the form; without this click ShowModal below would not return.
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

// Opening the form and leaving it must have no side effect: no connection check, counted by the
// sessions, and no message.
TEST_F(FicheCourrierAssistance, CancellingChecksNothing) {
  auto c = Courrier();
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  Ensuite([&] { Cliquer(f.BtnAnnuler); });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(ObjetSessions->FSessions.Tests, 0);
  EXPECT_TRUE(Messages->Textes.empty());
}

// The refusals and the final success happen in one modal run. Each refused step leaves the form
// open for the next one, and the last one, with valid values, closes it with mrOk.
TEST_F(FicheCourrierAssistance, EnvoyerRefusesWhatIsMissingAndFocusesTheField) {
  auto c = Courrier();
  // The leading zeros are there on purpose: the example in the ticket message is expected as
  // "42-A564", so the client number must have been stripped before it was used.
  c->SetNumeroClient("00042");
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  struct TEtape {
    const char* Nom;
    std::string NomExpediteur, Email, Ticket;
    const char* Message;
    TWinControl* Focus;
  };
  // Each row has a single mistake, so the message and the focused field can have one cause only.
  // The first row leaves the ticket empty, which is valid; the second misses the hyphen; the third
  // has a good address and ticket but no name.
  std::vector<TEtape> etapes = {
      {"BadAddress", "Zoé", "zoe@", "", "Le format de votre adresse e-mail est incorrect.", f.EditEmail},
      {"BadTicket", "Zoé", "zoe@exemple.fr", "42A564", "Le format du numéro de ticket est incorrect (exemple : 42-A564).", f.EditNumTicket},
      {"NoName", "", "zoe@exemple.fr", "42-A564", "Un des champs obligatoires n'est pas rempli.", f.EditNom}};
  Ensuite([&] {
    for (const TEtape& e : etapes) {
      SCOPED_TRACE(e.Nom);
      // Cleared at each step so that the size check below means one message for this click, not a
      // total since the form opened.
      Messages->Textes.clear();
      Saisir(f, e.NomExpediteur, e.Email, e.Ticket);
      Cliquer(f.BtnValider);
      // Lets the message close and the focus settle before the form's state is read.
      E.Pilote.JusquAuRepos();
      EXPECT_TRUE(f.Visible()) << "the form stays";
      ASSERT_EQ(Messages->Textes.size(), 1u);
      EXPECT_EQ(Messages->Textes[0], e.Message);
      EXPECT_TRUE(e.Focus->Focused());
    }
    // Corrects the form still open after the three refusals, which shows that a refusal leaves
    // nothing behind that would block a valid request.
    Saisir(f, "Zoé Lefèvre", "zoe@exemple.fr", "42-A564");
    Cliquer(f.BtnValider);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(c->NomExpediteur, "Zoé Lefèvre");
  EXPECT_EQ(c->NumTicket, "42-A564");
  EXPECT_EQ(c->Telephone, "0299000000");
  // The request checks itself apart from the form; TECIAucun confirms that what the form copied
  // into it is complete on its own.
  EXPECT_EQ(c->VerificationConformiteInfos(), TECIAucun);
}

// Follows one request from the typed fields to the peer. The peer's refusals are checked first,
// because a strict peer's own reason says more than a missing mail would.
TEST_F(FicheCourrierAssistance, TheRequestGoesFromTheFormToTheContactApi) {
  const TypePiecesJointesCourrierAssistance pieces = {
      IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", true))};
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheEnvoiCourrierAssistance*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Poser une question au service d'assistance");
    Saisir(*f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    Cliquer(f->BtnValider);
  });
  EXPECT_TRUE(TCourrierAssistanceUtile::Lancer(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(), nullptr, pieces,
                                               objSansBaseJointe));
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  const auto mails = Serveur.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["AdresseExpediteur"], "zoe@exemple.fr");
  EXPECT_NE(mails[0]["Sujet"].get<std::string>().find("Écran figé"), std::string::npos);
  // One attachment was passed and one upload must arrive, separately from the mail, with the
  // content TPieceVisible writes.
  ASSERT_EQ(Serveur.Televersements().size(), 1u);
  EXPECT_EQ(Serveur.Televersements()[0].Contenu, "<Journal/>");
  // The next request finds the sender's details again.
  auto suivante = Courrier();
  // This is a new object whose Init ran after the first request was sent, so the name and phone
  // can only come from what that sending stored.
  EXPECT_EQ(suivante->NomExpediteur, "Zoé Lefèvre");
  EXPECT_EQ(suivante->Telephone, "0299000000");
}

// Wait windows without windows, made for the program in place of the screen's own.
class TInstanciateurAttentesEnregistrees : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  // Holds the one recorder that is handed out below, and shares its ownership so that it outlives
  // any window the program asks for.
  explicit TInstanciateurAttentesEnregistrees(IPtr<IFabriqueProgressionAsync> AFabrique)
      : TObjetInterfacable(true), FFabrique(std::move(AFabrique)) {}
  // Returns the same recorder at each call and ignores the argument, so windows made by different
  // parts of the sending end up in one place where the test can read them.
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool) override { return FFabrique; }

 private:
  IPtr<IFabriqueProgressionAsync> FFabrique;
};

// The titles of the wait windows shown at this moment.
std::vector<std::string> AttentesAffichees(const TFabriqueMerePatienceSansFenetre& AFenetres) {
  // Keeps the windows that are shown now; a window that exists but is hidden is left out, and two
  // windows with the same title give two entries.
  std::vector<std::string> r;
  for (const auto& [id, f] : AFenetres.Fenetres())
    if (f.Affichee) r.push_back(f.Titre);
  return r;
}

// A wait of the send that notes the wait windows shown while it waits.
class TAttenteNotantFenetres : public TAttenteBloquante {
 public:
  explicit TAttenteNotantFenetres(const TFabriqueMerePatienceSansFenetre& AFenetres) : FFenetres(AFenetres) {}
  // Notes first and waits after: the real wait blocks until the condition or the delay ends, and
  // by then the window may have been hidden.
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelai) override {
    for (const std::string& t : AttentesAffichees(FFenetres)) Vues.insert(t);
    TAttenteBloquante::Attendre(ACondition, ADelai);
  }
  // A set, because a sending waits several times under the same window and the test asks only
  // whether a title was seen.
  std::set<std::string> Vues;

 private:
  const TFabriqueMerePatienceSansFenetre& FFenetres;
};

// Messages that note the wait windows still shown when each message appears.
class TMessagesNotantAttentes : public TMessagesEnregistres {
 public:
  explicit TMessagesNotantAttentes(const TFabriqueMerePatienceSansFenetre& AFenetres) : FFenetres(AFenetres) {}
  // The windows are noted before the message is recorded, at the moment the user would see it
  // appear. The arguments then go to the parent unchanged, so Textes fills as in the other tests.
  int32_t AfficherMessage(bool A, const std::string& ATexte, const std::string& ATitre, uint8_t AType, uint16_t ABoutons, void* AExtra,
                          bool B, bool C, bool D, bool AHtml) override {
    for (const std::string& t : AttentesAffichees(FFenetres)) SousUnMessage.push_back(t);
    return TMessagesEnregistres::AfficherMessage(A, ATexte, ATitre, AType, ABoutons, AExtra, B, C, D, AHtml);
  }
  // A list rather than a set, expected to stay empty: an entry here is a wait window that was
  // still shown over a message.
  std::vector<std::string> SousUnMessage;

 private:
  const TFabriqueMerePatienceSansFenetre& FFenetres;
};

// Replaces the program's wait windows and messages by recording ones, sends a request, then checks
// both halves: the window was seen during a wait, and none was left when the result appeared.
TEST_F(FicheCourrierAssistance, TheSendingWaitWindowShowsDuringTheSendAndNeverCoversTheResult) {
  auto& extensions = D();
  IPtr<IInstanciateurFabriqueMerePatience> ecran;
  (void)TSingletonDictionnaireExtensions::TryGet(ecran);
  // The extension already present is taken out before the recording one is added under the same
  // identifier. It was read into ecran just above, so it can be put back.
  extensions.SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
  // The plain pointer is for reading the windows; garde keeps the recorder alive until the end of
  // the test, whatever the program releases.
  auto* fenetres = Creer<TFabriqueMerePatienceSansFenetre>(false);
  IPtr<IFabriqueProgressionAsync> garde(fenetres);
  extensions.AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                              IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurAttentesEnregistrees>(garde))));
  // Puts the program's own wait windows back from a destructor, so that an ASSERT that leaves the
  // test early still restores them. When there were none at the start, the recording ones are
  // simply removed.
  struct TRetablir {
    IPtr<IInstanciateurFabriqueMerePatience> Ecran;
    ~TRetablir() {
      D().SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
      if (Ecran) D().AjouterExtension(IInstanciateurFabriqueMerePatience::IID, IPtr<IInterface>(static_cast<IInterface*>(Ecran.get())));
    }
  } retablir{ecran};
  auto* messages = Creer<TMessagesNotantAttentes>(*fenetres);
  Messages = IPtr<TMessagesEnregistres>(messages);
  // The previous guard is released before the new one is made, so that its release cannot come
  // after the new messages are in place and undo them.
  GardeMessages.reset();
  GardeMessages.emplace(Messages);
  auto* attente = Creer<TAttenteNotantFenetres>(*fenetres);
  IPtr<IAttente> garderAttente(attente);
  const TypePiecesJointesCourrierAssistance pieces = {
      IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", true))};
  // The wait object passed here is the one that does the noting, so the windows are observed from
  // inside the sending itself.
  EXPECT_TRUE(EnvoyerDepuisLaFiche(garderAttente, pieces));
  ASSERT_EQ(Serveur.Mails().size(), 1u);
  // Made as the mail's sending window, it is titled after the request while the attachments go.
  EXPECT_TRUE(attente->Vues.contains("Envoi de votre demande en cours")) << "shown while the request is sent";
  ASSERT_FALSE(messages->Textes.empty()) << "the result is shown";
  EXPECT_EQ(messages->SousUnMessage, std::vector<std::string>{}) << "no wait window covers the result";
  EXPECT_EQ(AttentesAffichees(*fenetres), std::vector<std::string>{});
  // Looks both in the history and among the windows still held, so the check does not depend on
  // whether the program has already given the window up.
  bool faite = false;
  for (const auto& f : fenetres->Historique()) faite = faite || f.Titre == "Envoi de votre demande en cours";
  for (const auto& [id, f] : fenetres->Fenetres()) faite = faite || f.Titre == "Envoi de votre demande en cours";
  EXPECT_TRUE(faite);
}

// What the shown wait windows showed at each wait of the sending.
struct TEtatVu {
  // A copy of the values rather than a reference to the window, since the window changes or
  // disappears as the sending goes on.
  std::string Titre, TexteInfo;
  int32_t Valeur = 0, ValeurMax = 0;
  bool Infinie = false;
};
// Each exchange takes 300 ms of the test's clock, as a range on a slow line would: the window
// takes a new value at most every 250 ms.
class TAttenteNotantProgression : public TAttenteBloquante {
 public:
  TAttenteNotantProgression(const TFabriqueMerePatienceSansFenetre& AFenetres, THorlogeVirtuelle& AHorloge)
      : FFenetres(AFenetres), FHorloge(AHorloge) {}
  // Takes its picture of the windows before waiting, so each entry shows the state in which an
  // exchange started. The clock moves after the wait: 300 ms is more than the 250 ms between two
  // updates, so the value given next is not held back.
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelai) override {
    for (const auto& [id, f] : FFenetres.Fenetres())
      if (f.Affichee) Vus.push_back({f.Titre, f.TexteInfo, f.Valeur, f.ValeurMax, (f.Options & VrPOInfinie) != 0});
    TAttenteBloquante::Attendre(ACondition, ADelai);
    FHorloge.Avancer(300);
  }
  std::vector<TEtatVu> Vus;

 private:
  const TFabriqueMerePatienceSansFenetre& FFenetres;
  THorlogeVirtuelle& FHorloge;
};

// An attachment of 300,000 bytes: two ranges for the contact API.
class TPieceGrande : public TObjetInterfacable, public IPieceJointeCourrierAssistance {
 public:
  TPieceGrande() : TObjetInterfacable(true) {}
  bool EstJointe() override { return true; }
  void SetJointe(bool) override {}
  bool EstActive() override { return true; }
  bool EstVisible() override { return true; }
  std::string LibelleJoint() override { return "Joindre la trace"; }
  std::string NomFichierJoint() override { return "Trace.bin"; }
  bool EcrireDansFlux(std::string& AFlux) override {
    // 300,000 bytes go as a first range of 262,144 and a second of 37,856, enough to see the bar
    // move once within a single file.
    AFlux.assign(300000, 'x');
    return true;
  }
};

// The wait windows of the program replaced by recorded ones for the life of the object.
class TAttentesEnregistrees {
 public:
  // Keeps the present extension, removes it, then registers one that hands out the recorder.
  // Create this object before the request is launched, as a window already made would not be
  // recorded.
  TAttentesEnregistrees() {
    auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    (void)TSingletonDictionnaireExtensions::TryGet(FEcran);
    d.SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
    Fenetres = Creer<TFabriqueMerePatienceSansFenetre>(false);
    FGarde = IPtr<IFabriqueProgressionAsync>(Fenetres);
    d.AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                       IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurAttentesEnregistrees>(FGarde))));
  }
  // Undoes the constructor in the same order: the recording extension goes before the kept one
  // returns under the same identifier. If there was none, nothing is added.
  ~TAttentesEnregistrees() {
    auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    d.SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
    if (FEcran) d.AjouterExtension(IInstanciateurFabriqueMerePatience::IID, IPtr<IInterface>(static_cast<IInterface*>(FEcran.get())));
  }
  // Not an owner: FGarde is, so the pointer is good for as long as this object lives. Tests must
  // read the windows before it goes out of scope.
  TFabriqueMerePatienceSansFenetre* Fenetres = nullptr;

 private:
  IPtr<IInstanciateurFabriqueMerePatience> FEcran;
  IPtr<IFabriqueProgressionAsync> FGarde;
};

// Through the contact API from the form: the bar of the sending's window counts the bytes of the
// request, then follows each file while its ranges go.
TEST_F(FicheCourrierAssistance, TheContactApiWayShowsTheUploadsProgressInTheWaitWindow) {
  // Declared before the wait object, which keeps a reference to its recorder.
  TAttentesEnregistrees attentes;
  auto* attente = Creer<TAttenteNotantProgression>(*attentes.Fenetres, E.Horloge);
  IPtr<IAttente> garderAttente(attente);
  const TypePiecesJointesCourrierAssistance pieces = {IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceGrande>())};
  EXPECT_TRUE(EnvoyerDepuisLaFiche(garderAttente, pieces));
  ASSERT_EQ(Serveur.Mails().size(), 1u);
  ASSERT_EQ(Serveur.Televersements().size(), 1u);
  EXPECT_EQ(Serveur.Televersements()[0].Contenu.size(), 300000u);
  // One wait per range, then the post.
  ASSERT_GE(attente->Vus.size(), 3u);
  // At the first wait no byte has been acknowledged, so the bar must already have its name and its
  // maximum, with a value of 0 and not the endless style.
  const TEtatVu& premier = attente->Vus[0];
  EXPECT_EQ(premier.Titre, "Envoi de votre demande en cours");
  EXPECT_FALSE(premier.Infinie);
  EXPECT_EQ(premier.TexteInfo, "Trace.bin");
  EXPECT_EQ(premier.Valeur, 0);
  EXPECT_EQ(premier.ValeurMax, 300000);
  // Searched over the whole list instead of at index 1: another wait may come between the two
  // ranges, but the value 262,144 out of 300,000 must be seen at one of them.
  bool second = false;
  for (const TEtatVu& v : attente->Vus) second = second || (v.TexteInfo == "Trace.bin" && v.Valeur == 262144 && v.ValeurMax == 300000);
  EXPECT_TRUE(second) << "the second range starts where the first ended";
  for (const auto& [id, f] : attentes.Fenetres->Fenetres()) EXPECT_FALSE(f.Affichee) << "hidden before the result";
  ASSERT_FALSE(Messages->Textes.empty());
  // The last message is the result; an earlier one, if there was any, does not disturb the check.
  EXPECT_NE(Messages->Textes.back().find("Votre demande a été envoyée avec succès."), std::string::npos);
}

// By mail from the form: the user's method is the mail, the settings those the application keeps
// (its Internet-settings storage), the mail reaches the SMTP peer with its attachment, and the
// sending's window counted the mail sent before it went.
TEST_F(FicheCourrierAssistance, TheMailWayGoesFromTheFormThroughTheKeptSettings) {
  const std::string boite = (Dossier / "boite").string();
  std::filesystem::create_directories(boite);
  // The certificate names the host that the settings use below; NomServeur is "localhost", so both
  // must change together for the TLS check to pass.
  auto identite = Autorite.EmettreServeur({"localhost", "127.0.0.1"});
  const std::string cert = testpki::EcrireFichier((Dossier / "pki").string(), "serveur.pem", identite.ChainePem());
  const std::string cle = testpki::EcrireFichier((Dossier / "pki").string(), "serveur.key", identite.ClePem());
  TServeurSmtpPython smtp({"--certificat", cert, "--cle", cle, "--dossier", boite, "--mode", "starttls", "--utilisateur", "jean",
                           "--motdepasse", "secret"});
  // A port of 0 means the peer did not start, and nothing after this line would make sense.
  ASSERT_NE(smtp.Port(), 0);
  // The settings the user keeps, as the application registers them.
  IPtr<IStockageParametresInternet> stockage = CreerStockageParametresInternetLanceur(CreerInterface<IAttente, TAttenteBloquante>());
  TypeConfigSmtp c;
  c.Initialiser();
  c.NomServeur = "localhost";
  c.PortTcpServeur = smtp.Port();
  // The name and password must be those given to the peer on its command line above.
  c.AvecAuthentification = true;
  c.Identifiant.Affecter("jean");
  c.MotDePasse.Affecter("secret");
  c.Confirmes = true;
  stockage->EcrireConfigSmtp(c);
  TypeComptesExpediteur comptes;
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Poste Solvard", "poste@exemple.fr");
  e.Confirmes = true;
  comptes.InfoExpediteurs = {e};
  // The account in use is designated by its address, so it has to be the same text as in the
  // account listed above.
  comptes.CompteUtilise = "poste@exemple.fr";
  stockage->EcrireComptesExpediteur(comptes);
  D().AjouterExtension(IStockageParametresInternet::IID, IPtr<IInterface>(static_cast<IInterface*>(stockage.get())));
  // The launcher takes no sending method, so the choice made by the user counts only if the
  // program's strategy allows one. This setting is global and is removed by TRetablir.
  DefinirStrategieMethodeEnvoiCA(IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>(
      Creer<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_PermettreChoix)));
  // Declared after the storage, hence destroyed before it: the extension and the strategy are
  // withdrawn while the storage still exists, also when an ASSERT ends the test early.
  struct TRetablir {
    ~TRetablir() {
      D().SupprimerExtension(IStockageParametresInternet::IID);
      DefinirStrategieMethodeEnvoiCA(nullptr);
    }
  } retablir;
  // The user chose the mail in an earlier request.
  {
    // A separate request in its own scope: it is gone before the form opens, so the launcher's
    // request can know the method only from what was stored.
    TCourrierAssistance avant(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(), SME_PermettreChoix);
    avant.Init();
    avant.SetMethodeEnvoi(me_Smtp);
  }
  TAttentesEnregistrees attentes;
  const TypePiecesJointesCourrierAssistance pieces = {
      IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", true))};
  EXPECT_TRUE(EnvoyerDepuisLaFiche(CreerInterface<IAttente, TAttenteBloquante>(), pieces))
      << testing::PrintToString(Messages->Textes);
  // The peer of the contact API runs during this test too; its empty list proves that the mail
  // replaced it and did not come in addition.
  EXPECT_TRUE(Serveur.Mails().empty()) << "not through the contact API";
  std::vector<std::string> fichiers;
  // Other files in the folder are ignored; what counts is that one single mail was stored.
  for (const auto& f : std::filesystem::directory_iterator(boite))
    if (f.path().extension() == ".eml") fichiers.push_back(f.path().string());
  ASSERT_EQ(fichiers.size(), 1u);
  const auto lus = LireCourriersAvecPython(fichiers);
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_TRUE(lus[0]["defauts"].empty()) << lus[0]["defauts"].dump();
  EXPECT_EQ(lus[0]["a"].size(), 1u) << lus[0]["a"].dump();
  EXPECT_EQ(lus[0]["de"], nlohmann::json::parse(R"([["Poste Solvard","poste@exemple.fr"]])"));
  EXPECT_NE(lus[0]["sujet"].get<std::string>().find("Écran figé"), std::string::npos);
  // The text comes first and the attachment second, which is why the name is read at index 1.
  ASSERT_EQ(lus[0]["parties"].size(), 2u);
  EXPECT_EQ(lus[0]["parties"][1]["nom"], "JournalEvenements.xml");
  // The sending's window: shown, counted the mail, hidden before the result.
  bool compte = false;
  // The title alone would also match a window that was made but never fed; a count of values above
  // 0 shows that the progress reached it. As the window may be closed or still held, both lists
  // are searched.
  for (const auto& f : attentes.Fenetres->Historique()) compte = compte || (f.Titre == "Envoi de l'e-mail en cours" && f.NombreValeursRecues > 0);
  for (const auto& [id, f] : attentes.Fenetres->Fenetres()) {
    compte = compte || (f.Titre == "Envoi de l'e-mail en cours" && f.NombreValeursRecues > 0);
    EXPECT_FALSE(f.Affichee);
  }
  EXPECT_TRUE(compte);
}

// A journal of one event, as the operations journal gives it.
class TJournalUnEvenement : public TObjetInterfacable, public ISourceJournalEvenements {
 public:
  TJournalUnEvenement() : TObjetInterfacable(true) {}
  // Answers for the first index only and gives an empty node after it. The document says itself
  // that no other journal follows, so a reader may stop on either sign.
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t AIndice) override {
    if (AIndice != 0) return {};
    return TNoeudXml::ChargerDocument(
        "<ROOT><JOURNALSUIVANT>false</JOURNALSUIVANT><EVENTS><EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT>"
        "<DATE>2026-03-05T10:00:00Z</DATE><MESSAGE>mise à jour installée</MESSAGE></EVENT></EVENTS></ROOT>");
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
};

TEST_F(FicheCourrierAssistance, TheJournalViewerSendsItsJournalWithTheRequest) {
  // The viewer is prepared twice on purpose: the button's visibility is decided in Preparer, so
  // registering the service later has no effect on a viewer already prepared.
  TFicheModaleJournalEvenements viewer(Principale);
  viewer.Preparer(CreerInterface<ISourceJournalEvenements, TJournalUnEvenement>(), {}, {}, Info, Sessions,
                  CreerInterface<IAttente, TAttenteBloquante>());
  // Without the service the button is not offered.
  EXPECT_FALSE(viewer.Frame->BtnAssistance->Visible());
  D().AjouterExtension(IEnvoiJournalAssistance::IID, CreerInterface<IInterface, TEnvoiJournalAssistance>());
  viewer.Preparer(CreerInterface<ISourceJournalEvenements, TJournalUnEvenement>(), {}, {}, Info, Sessions,
                  CreerInterface<IAttente, TAttenteBloquante>());
  EXPECT_TRUE(viewer.Frame->BtnAssistance->Visible());
  EXPECT_EQ(viewer.Frame->BtnAssistance->Hint, "Envoyer le journal d'évènements à l'assistance de TREMALIN");
  // Its picture (one envelope) is drawn whole, not a sixth of it taken for a strip of six states.
  EXPECT_EQ(viewer.Frame->BtnAssistance->ButtonStates, bs1Etat);
  // Registered before the click below, which opens the form modally and returns once it has
  // closed.
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheEnvoiCourrierAssistance*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    Saisir(*f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    Cliquer(f->BtnValider);
  });
  viewer.Frame->BtnAssistanceClick();
  // The dictionary of extensions is shared by the program, so the service is withdrawn before the
  // checks; otherwise other tests would find the button offered.
  D().SupprimerExtension(IEnvoiJournalAssistance::IID);
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  ASSERT_EQ(Serveur.Televersements().size(), 1u);
  EXPECT_NE(Serveur.Televersements()[0].Contenu.find("mise à jour installée"), std::string::npos);
}

// In both themes, at 96 pixels per inch and on a screen at 192.
class ImagesFicheCourrierAssistance : public FicheCourrierAssistance,
                                      public ::testing::WithParamInterface<std::tuple<bool, int>> {};

// Draws the form for each theme and scale and compares it with a stored picture. Sizes are checked
// in numbers as well, since a picture says that something moved but not what.
TEST_P(ImagesFicheCourrierAssistance, MatchesItsReference) {
  const bool sombre = std::get<0>(GetParam());
  const int ppp = std::get<1>(GetParam());
  // The virtual screen is made large enough for the form at twice its size, so that it is not cut
  // or moved at 192.
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(ppp);
  DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
  // Restores the scale at the end of the test even if a check fails before the explicit reset
  // below; a value of 0 removes the forced one.
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  Skin()->SetThemeSombre(sombre);
  auto c = Courrier();
  c->SetNumeroClient("42");
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", true))};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(f.PixelsPerInch, ppp);
    // The phone lines as high as their edits at every scale.
    for (TypeGenreTelephone g : {TGTFixe, TGTMobile}) {
      // 20 pixels at 96 become 40 at 192.
      EXPECT_EQ(f.PanelTelephone->Ligne(g).Height(), MulDiv96(20, ppp)) << g;
      EXPECT_EQ(f.PanelTelephone->Ligne(g).EditIndicatif().Height(), MulDiv96(20, ppp)) << g;
    }
    const TImage image = E.Pilote.Image(f.Fenetre().Id());
    // The picture is already taken, so the forced scale can go before the comparison. The
    // reference's name is built from the case: light at 96 has the suffix "clair", dark at 192 has
    // "sombre_192".
    DefinirDPIEcranCourant(0);
    // 0.05 %: the buttons' size, two pixels, must show.
    ComparerAvecReference(image, std::string("fiche_courrier_assistance_") + (sombre ? "sombre" : "clair") + (ppp == 96 ? "" : "_192"), 5);
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFicheCourrierAssistance, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& AInfo) {
                           // Gives the four cases the names Clair, Clair192, Sombre and Sombre192;
                           // they must stay distinct and free of spaces, as GoogleTest requires.
                           return std::string(std::get<0>(AInfo.param) ? "Sombre" : "Clair") +
                                  (std::get<1>(AInfo.param) == 96 ? "" : "192");
                         });

// ---- the optional panels: a database copy, an access to the base in service, free files ----

namespace {

// A program that owns a database: its identity, and a copy that writes the days into the file.
class TInfoBaseTest : public TObjetInterfacable, public IInfoBasePourEnvoiAssistance {
 public:
  // With an empty name the provider stands for a program where the user has still to choose the
  // base; the other answers stay the same.
  explicit TInfoBaseTest(std::string ANomBase) : TObjetInterfacable(true), FNomBase(std::move(ANomBase)) {}
  bool AvecBase() override { return true; }
  std::string NomBase() override { return FNomBase; }
  // Kept different from the fixture's program version, 2026.1.0.3, because tests expect the
  // request to mention both versions.
  TypeVersion VersionBase() override { return {2025, 3, 0, 1}; }
  std::string NomEtablissement() override { return "Lycée des Ormes"; }
  std::string RneEtablissement() override { return "0350001A"; }
  std::string NumeroClient() override { return "00077"; }
  std::string TypeDeVersion() override { return "Réseau"; }
  bool VersionHebergee() override { return true; }
  std::string ExtensionBase() override { return "vrb"; }
  std::string EmplacementBaseParDefaut() override { return "/srv/bases"; }
  std::string FiltreRecherche() override { return "Bases|*.vrb"; }
  // The file's text holds the arguments it was called with, so a test that reads the copy, even
  // after its upload, knows which base and how many days were asked. With Echec set, no file is
  // written and false is returned.
  bool PreparerCopieBase(const std::string& ANomBase, const std::string& AFichierZip, int ANbJours) override {
    Copies.push_back(AFichierZip);
    if (Echec) return false;
    std::ofstream(AFichierZip) << "copie de " << ANomBase << " pour " << ANbJours << " jours";
    return true;
  }
  // Uses the same path with "(mémoire)" in place of a file name, which lets a test tell from the
  // copy's text which of the two methods was called.
  bool PreparerCopieBaseEnMemoire(const std::string& AFichierZip, int ANbJours) override {
    return PreparerCopieBase("(mémoire)", AFichierZip, ANbJours);
  }
  std::vector<std::string> Copies;
  // Can be changed between two calls on the same provider, to test a failure that follows a
  // success.
  bool Echec = false;

 private:
  std::string FNomBase;
};

// The attachment that grants an access to the base in service, with its chooser of other users.
class TPieceAccesTest : public TObjetInterfacable,
                        public IPieceJointeCourrierAssistance,
                        public IPieceJointeInfosAccesBaseClient,
                        public ISelecteurUtilisateur {
 public:
  TPieceAccesTest() : TObjetInterfacable(true) {}
  // Joined as soon as one of the two accesses is granted, so the state follows the form's boxes;
  // SetJointe has therefore nothing to do.
  bool EstJointe() override { return MoiMeme || Autres; }
  void SetJointe(bool) override {}
  bool EstActive() override { return true; }
  // Not visible means no check box in the attachments panel: this attachment has a panel of its
  // own.
  bool EstVisible() override { return false; }
  std::string LibelleJoint() override { return {}; }
  std::string NomFichierJoint() override { return "Acces.xml"; }
  bool EcrireDansFlux(std::string&) override { return false; }
  void SetNomDemandeur(const std::string& ANom) override { Demandeur = ANom; }
  void SetDescription(const std::string& ATexte) override { Description = ATexte; }
  void SetNbJours(int ANbJours) override { NbJours = ANbJours; }
  void SetAccesMoiMeme(bool A) override { MoiMeme = A; }
  void SetAccesAutresPersonnes(bool A) override { Autres = A; }
  bool AAccesAutresPersonnes() override { return Autres; }
  // Keeps addresses of controls that belong to the form, to be compared while the form exists and
  // not used after it.
  void InitialiserSelecteur(TPopupMenu&, TWinControl& APanneau, TVrCheckBox& AMoiMeme) override {
    Panneau = &APanneau;
    CaseMoiMeme = &AMoiMeme;
  }
  std::string Demandeur, Description;
  int NbJours = 0;
  bool MoiMeme = false, Autres = false;
  TWinControl* Panneau = nullptr;
  TVrCheckBox* CaseMoiMeme = nullptr;
};

}  // namespace

// Adds a folder of files and an existing base to the form's fixture, with short ways to make files
// and requests with or without a database provider.
class PanneauxFicheAssistance : public FicheCourrierAssistance {
 protected:
  void SetUp() override {
    FicheCourrierAssistance::SetUp();
    Fichiers = Dossier / "fichiers";
    std::filesystem::create_directories(Fichiers);
    // A file that really exists, since the form refuses a missing one, and with an accent in its
    // name to test the path's encoding on the way.
    Base = (Fichiers / "Lycée.vrb").string();
    std::ofstream(Base) << "base";
  }
  // Creates or overwrites a file of exactly ATaille bytes and returns its full path. The stream is
  // a temporary that closes at the end of its statement, so the size on disk is right when the
  // path is used.
  std::string Fichier(const std::string& ANom, size_t ATaille) {
    const std::string chemin = (Fichiers / ANom).string();
    std::ofstream(chemin, std::ios::binary) << std::string(ATaille, 'x');
    return chemin;
  }
  // A null provider is allowed and gives a request without a base. A real one must be passed here,
  // at construction, since Init follows at once and the identity is available after it.
  std::unique_ptr<TCourrierAssistanceUtile> CourrierAvecBase(IPtr<IInfoBasePourEnvoiAssistance> AInfoBase) {
    auto c = std::make_unique<TCourrierAssistanceUtile>(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(),
                                                        SME_ForcerEnvoiHttp, std::move(AInfoBase));
    c->Init();
    return c;
  }
  IPtr<IPieceJointeCourrierAssistance> Journal() {
    return IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", true));
  }
  std::filesystem::path Fichiers;
  std::string Base;
};

// The option and the two attachments are what goes in; the last three flags are the panels
// expected to show.
struct CasPanneaux {
  const char* Nom;
  TypeOptionBaseJointe Option;
  bool Acces, Libres;
  bool EnvoiBase, AccesReseau, LigneFichiers;
};

class PanneauxSelonOption : public PanneauxFicheAssistance, public ::testing::WithParamInterface<CasPanneaux> {};

// Measures the form against a reference that has the journal alone. The sum of the visible panels'
// heights must equal the difference, so a panel hidden without giving its height back, or shown
// without adding it, fails.
TEST_P(PanneauxSelonOption, EachPanelShowsWithItsOptionOrAttachmentAndTheFormGrowsByIt) {
  const CasPanneaux cas = GetParam();
  auto c = CourrierAvecBase(CreerInterface<IInfoBasePourEnvoiAssistance, TInfoBaseTest>(Base));
  c->PiecesJointes = {Journal()};
  TFicheEnvoiCourrierAssistance reference(Principale), f(Principale);
  reference.Initialiser(*c, objSansBaseJointe, nullptr);
  // Added after the reference form has been initialised, so that it keeps the plain layout.
  if (cas.Acces) c->PiecesJointes.push_back(IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceAccesTest>()));
  if (cas.Libres) c->PiecesJointes.push_back(IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceJointeFichiersLibres>()));
  f.Initialiser(*c, cas.Option, nullptr);
  EXPECT_EQ(f.PanelEnvoiBase->Visible(), cas.EnvoiBase);
  EXPECT_EQ(f.PanelAccesReseau->Visible(), cas.AccesReseau);
  EXPECT_EQ(f.PanelAccesSAV->Visible(), cas.EnvoiBase || cas.AccesReseau) << "shown exactly with the copy or the access";
  EXPECT_EQ(f.PanelPiecesJointesutilisateur->Visible(), cas.Libres);
  EXPECT_FALSE(f.CBPieceJointe1->Visible()) << "the access and the free files take no check box";
  int attendu = 0;
  if (cas.EnvoiBase) attendu += f.PanelEnvoiBase->Height();
  if (cas.AccesReseau) attendu += f.PanelAccesReseau->Height();
  // The authorisation panel is common to the copy and the access and counts once even when both
  // show, as in the case "everything".
  if (cas.EnvoiBase || cas.AccesReseau) attendu += f.PanelAutorisation->Height();
  if (cas.Libres) attendu += f.PanelPiecesJointesutilisateur->Height();
  EXPECT_EQ(f.Height() - reference.Height(), attendu);
  // Choosing a file makes sense for this option only; a base in memory shows its panel without any
  // way to browse.
  EXPECT_EQ(f.EditNomFichier->Enabled() || f.BtnParcourir->Visible(), cas.Option == objBaseJointeAChoisir);
  EXPECT_EQ(f.NbJours(), 7);
}

// Each panel is tried alone before the case with all of them, so a failure in a single row points
// to its panel.
INSTANTIATE_TEST_SUITE_P(
    Cas, PanneauxSelonOption,
    ::testing::Values(CasPanneaux{"none_without_base_nor_attachments", objSansBaseJointe, false, false, false, false, false},
                      CasPanneaux{"copy_of_a_chosen_base", objBaseJointeAChoisir, false, false, true, false, false},
                      CasPanneaux{"copy_from_memory", objBaseJointeEnMemoire, false, false, true, false, false},
                      CasPanneaux{"access_alone", objSansBaseJointe, true, false, false, true, false},
                      CasPanneaux{"free_files_alone", objSansBaseJointe, false, true, false, false, true},
                      CasPanneaux{"everything", objBaseJointeAChoisir, true, true, true, true, true}),
    testsolvard::NomDuCas());

// Checks both directions: changes in the form reach the attachment at once, and granting an access
// to other people makes the attestation mandatory.
TEST_F(PanneauxFicheAssistance, TheAccessFollowsTheBoxesAndAsksForTheAttestation) {
  auto c = CourrierAvecBase(nullptr);
  TPieceAccesTest* acces = Creer<TPieceAccesTest>();
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(acces)};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  EXPECT_EQ(acces->Panneau, f.FlwPanelListeAccesAutresPersonnes) << "the chooser gets the form's controls";
  EXPECT_EQ(acces->CaseMoiMeme, f.CBAutoriserAccesEnTantQueMoiMeme);
  // The user's own access is granted by default and already passed to the attachment, together
  // with the 7 days, before any click.
  EXPECT_TRUE(f.CBAutoriserAccesEnTantQueMoiMeme->Checked());
  EXPECT_TRUE(acces->MoiMeme);
  EXPECT_EQ(acces->NbJours, 7);
  EXPECT_FALSE(f.CBAttestationAutorisationsTiers->Enabled());
  EXPECT_EQ(f.LabelAsterisqueAttestation->Caption(), "");
  EXPECT_EQ(f.LabelAutoriserAccesSAV->Caption(), "Autoriser le service d'assistance de " + c->NomSocieteVr() + " à accéder à ma base pendant");
  // Changing the value must reach the attachment directly, without waiting for the form to be
  // sent.
  f.EditNbJours->SetValue(3);
  EXPECT_EQ(acces->NbJours, 3);
  Ensuite([&] {
    Saisir(f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    Cliquer(f.CBAutoriserAccesAutresPersonnes);
    EXPECT_TRUE(acces->Autres);
    EXPECT_TRUE(f.CBAttestationAutorisationsTiers->Enabled());
    EXPECT_EQ(f.LabelAsterisqueAttestation->Caption(), "*");
    // A first try without the attestation. It is reported with the same message as an empty field,
    // so the focus is what tells the user which one is missing.
    Cliquer(f.BtnValider);
    E.Pilote.JusquAuRepos();
    EXPECT_TRUE(f.Visible()) << "no attestation, no sending";
    ASSERT_EQ(Messages->Textes.size(), 1u);
    EXPECT_EQ(Messages->Textes[0], "Un des champs obligatoires n'est pas rempli.");
    EXPECT_TRUE(f.CBAttestationAutorisationsTiers->Focused());
    EXPECT_EQ(acces->Demandeur, "Zoé Lefèvre") << "the name went to the access when it was left";
    Cliquer(f.CBAttestationAutorisationsTiers);
    Cliquer(f.BtnValider);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  // Read after the form has closed with mrOk: the description reaches the access as typed, with
  // its line break.
  EXPECT_EQ(acces->Description, "Bonjour,\r\nl'écran reste figé.");
}

// The provider has no base name, so the field starts empty. One modal run goes through an empty
// name, a missing file, then a choice in the dialog that is accepted.
TEST_F(PanneauxFicheAssistance, AChosenBaseThatIsMissingIsRefusedOnItsField) {
  auto c = CourrierAvecBase(CreerInterface<IInfoBasePourEnvoiAssistance, TInfoBaseTest>(""));
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objBaseJointeAChoisir, nullptr);
  struct TEtape {
    const char* Nom;
    std::string Fichier;
    const char* Message;
  };
  const std::vector<TEtape> etapes = {
      {"NoName", "", "Vous devez renseigner le nom de la base de données."},
      {"NoSuchFile", (Fichiers / "absente.vrb").string(), "La base de données n'existe pas ou le chemin d'accès n'est pas correct."}};
  Ensuite([&] {
    Saisir(f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    EXPECT_TRUE(f.CBAvecBase->Enabled()) << "a base to choose";
    f.CBAvecBase->SetChecked(true);
    EXPECT_TRUE(f.EditNomFichier->Enabled());
    EXPECT_TRUE(f.BtnParcourir->Enabled());
    EXPECT_EQ(f.EditNomFichier->MaxLength, 200);
    for (const TEtape& e : etapes) {
      SCOPED_TRACE(e.Nom);
      Messages->Textes.clear();
      f.EditNomFichier->SetText(e.Fichier);
      Cliquer(f.BtnValider);
      E.Pilote.JusquAuRepos();
      EXPECT_TRUE(f.Visible());
      ASSERT_FALSE(Messages->Textes.empty());
      // The last message is compared instead of counting them, as leaving the field for the button
      // may give a warning of its own before the refusal.
      EXPECT_EQ(Messages->Textes.back(), e.Message);
      EXPECT_TRUE(f.EditNomFichier->Focused());
    }
    // Chosen through the open-file dialog, in the provider's default place with its filter.
    ScripterReponseFichiers([&](const TDemandeFichiers& D, std::vector<std::string>& AFichiers) {
      // The folder offered is the provider's default because the name was emptied just before the
      // click.
      EXPECT_EQ(D.Dossier, "/srv/bases");
      AFichiers = {Base};
      return true;
    });
    // Empties what the last refused step left, so the name read afterwards can come only from the
    // dialog.
    f.EditNomFichier->SetText("");
    Cliquer(f.BtnParcourir);
    // Forgets the scripted answer, which captures local variables by reference and must not be
    // used after this block.
    OublierReponsesFichiers();
    // The choice is written to the request at once, before "Envoyer" is clicked, and shown with
    // its folder.
    EXPECT_EQ(c->NomBase, Base);
    EXPECT_EQ(f.EditNomFichier->Text(), Base);
    EXPECT_TRUE(f.CBAvecBase->Checked());
    Cliquer(f.BtnValider);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_TRUE(c->AvecBase);
}

TEST_F(PanneauxFicheAssistance, TheFreeFilesLineShowsTheNamesAndDeleteRemovesWhatTheSelectionTouches) {
  auto c = CourrierAvecBase(nullptr);
  TPieceJointeFichiersLibres* libres = Creer<TPieceJointeFichiersLibres>();
  c->PiecesJointes = {Journal(), IPtr<IPieceJointeCourrierAssistance>(libres)};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  Ensuite([&] {
    // With no file the line is only a hint: greyed and centred. It becomes an ordinary
    // left-aligned edit once a file is joined.
    EXPECT_EQ(f.VrEditPiecesJointes->Text(), "Glisser vos fichiers");
    EXPECT_FALSE(f.VrEditPiecesJointes->Enabled());
    EXPECT_EQ(f.VrEditPiecesJointes->Alignment(), taCenter);
    const std::vector<std::string> ajout = {Fichier("a.txt", 3), Fichier("écran.png", 5), Fichier("c.log", 7)};
    ScripterReponseFichiers([&](const TDemandeFichiers& D, std::vector<std::string>& AFichiers) {
      EXPECT_EQ(D.Titre, "Sélectionner les fichiers");
      EXPECT_TRUE(D.MultiSelection);
      AFichiers = ajout;
      return true;
    });
    Cliquer(f.BtnPieceJointe);
    OublierReponsesFichiers();
    EXPECT_EQ(f.VrEditPiecesJointes->Text(), "a.txt; écran.png; c.log;");
    EXPECT_EQ(f.VrEditPiecesJointes->Hint, "a.txt; écran.png; c.log;");
    EXPECT_TRUE(f.VrEditPiecesJointes->Enabled());
    EXPECT_EQ(f.VrEditPiecesJointes->Alignment(), taLeftJustify);
    EXPECT_TRUE(Messages->Textes.empty()) << "within the limit";
    // A file dropped on the form joins the others.
    const std::string d = Fichier("d.pdf", 1);
    // The drop lands on the description, not on the files' line, which shows that the files are
    // accepted elsewhere on the form. The effect must be a copy, so the source keeps its file.
    EXPECT_EQ(E.Pilote.DeposerFichiers(TEcranVirtuel::Ecran(*f.MemoDescription, 40, 40), {d}), TEffetGlisser::egCopie);
    EXPECT_EQ(f.VrEditPiecesJointes->Text(), "a.txt; écran.png; c.log; d.pdf;");
    // "écran.png" runs from 7 to 16 (UTF-16 units); a selection from its ";" into "c.log" touches both.
    f.VrEditPiecesJointes->SetFocus();
    // Starts at 16 for a length of 3: the ";" at 16, the space at 17 and the "c" at 18. Touching a
    // name or its separator is enough to remove the whole file.
    f.VrEditPiecesJointes->SetSel(16, 3);
    E.Pilote.Touche(VK_DELETE);
    EXPECT_EQ(f.VrEditPiecesJointes->Text(), "a.txt; d.pdf;");
    // A caret without selection, at the very start, still touches "a.txt": Backspace removes that
    // file instead of doing nothing.
    f.VrEditPiecesJointes->SetSel(0, 0);
    E.Pilote.Touche(VK_BACK);
    EXPECT_EQ(f.VrEditPiecesJointes->Text(), "d.pdf;");
    // The line shows names but the attachment holds full paths; both must have lost the same
    // files.
    EXPECT_EQ(libres->Fichiers(), std::vector<std::string>{d});
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

TEST_F(PanneauxFicheAssistance, TooLargeFreeFilesAreRefusedOnTheirLine) {
  auto c = CourrierAvecBase(nullptr);
  // Limits of 2,097,152 bytes and 3 files, small enough for the test to pass each of them with few
  // files.
  TPieceJointeFichiersLibres* libres = Creer<TPieceJointeFichiersLibres>(2 * 1048576, 3);
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(libres)};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  const std::string message =
      "Taille des pièces jointes trop importante. La totalité des pièces jointes comprésées ne peut dépasser 2 Mo.\r\n"
      "Veuillez enlever des pièces jointes.";
  Ensuite([&] {
    Saisir(f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    ScripterReponseFichiers([&](const TDemandeFichiers&, std::vector<std::string>& AFichiers) {
      // 2,097,152 + 1 bytes: a single byte over the limit. The files are joined all the same, and
      // the user is told to remove some.
      AFichiers = {Fichier("gros.bin", 2 * 1048576), Fichier("un.bin", 1)};
      return true;
    });
    Cliquer(f.BtnPieceJointe);
    OublierReponsesFichiers();
    ASSERT_EQ(Messages->Textes.size(), 1u) << "checked as soon as they are added";
    EXPECT_EQ(Messages->Textes[0], message);
    Messages->Textes.clear();
    // The same check runs again on sending, since the user may ignore the first message; this time
    // the form stays and the focus goes to the files' line.
    Cliquer(f.BtnValider);
    E.Pilote.JusquAuRepos();
    EXPECT_TRUE(f.Visible());
    ASSERT_EQ(Messages->Textes.size(), 1u);
    EXPECT_EQ(Messages->Textes[0], message);
    EXPECT_TRUE(f.VrEditPiecesJointes->Focused());
    // More files than allowed: the rest are refused, and the user is told.
    Messages->Textes.clear();
    // Two files are already joined, so "x.txt" takes the third place and "y.txt" is refused. The
    // drop still counts as a copy because part of it was accepted.
    EXPECT_EQ(E.Pilote.DeposerFichiers(TEcranVirtuel::Ecran(*f.MemoDescription, 40, 40),
                                       {Fichier("x.txt", 1), Fichier("y.txt", 1)}),
              TEffetGlisser::egCopie);
    EXPECT_EQ(libres->Fichiers().size(), 3u);
    // The total is still too large here, yet one message is given: the one about the number of
    // files.
    ASSERT_EQ(Messages->Textes.size(), 1u);
    EXPECT_EQ(Messages->Textes[0], "Vous ne pouvez pas joindre plus de 3 fichiers.");
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

TEST_F(PanneauxFicheAssistance, AFreeFileRefusedIsNamedWithWhyInOneMessage) {
  auto c = CourrierAvecBase(nullptr);
  // Room for 4 files, while no more than one is ever kept, so the count's limit cannot be the
  // cause of a refusal here.
  TPieceJointeFichiersLibres* libres = Creer<TPieceJointeFichiersLibres>(2 * 1048576, 4);
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(libres)};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  const std::string premier = Fichier("notes.txt", 3);
  std::filesystem::create_directories(Fichiers / "autre");
  // Another path with the same last name: the comparison is on the name, because that is what the
  // receiver would see twice.
  const std::string homonyme = (Fichiers / "autre" / "notes.txt").string();
  std::ofstream(homonyme) << "autre";
  const std::string dossier = (Fichiers / "autre").string();
  const std::string absent = (Fichiers / "absent.txt").string();
  struct TCas {
    const char* Nom;
    std::vector<std::string> Ajout;
    std::string Message;  // empty: no message
  };
  // The rows build on each other: the first joins "notes.txt" and the others are refused against
  // it. The last one refuses two files for different reasons, which must come in one message, in
  // the order in which they were added, separated by CRLF.
  const std::vector<TCas> cas = {
      {"a new file goes without a word", {premier}, ""},
      {"the same name from another folder", {homonyme},
       "Un fichier nommé « notes.txt » est déjà joint : il ne peut pas l'être deux fois."},
      {"a folder", {dossier}, "« " + dossier + " » n'est pas un fichier : il ne peut pas être joint."},
      {"a file gone since it was chosen, with the same name again", {absent, premier},
       "« " + absent + " » n'est pas un fichier : il ne peut pas être joint.\r\n"
       "Un fichier nommé « notes.txt » est déjà joint : il ne peut pas l'être deux fois."},
  };
  Ensuite([&] {
    for (const TCas& k : cas) {
      SCOPED_TRACE(k.Nom);
      Messages->Textes.clear();
      ScripterReponseFichiers([&](const TDemandeFichiers&, std::vector<std::string>& AFichiers) {
        AFichiers = k.Ajout;
        return true;
      });
      Cliquer(f.BtnPieceJointe);
      OublierReponsesFichiers();
      // An empty expected text means that no message at all appears, not a message without text.
      EXPECT_EQ(Messages->Textes, k.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.Message});
      EXPECT_EQ(libres->Fichiers(), std::vector<std::string>{premier}) << "only the first file is kept";
      EXPECT_EQ(f.VrEditPiecesJointes->Text(), "notes.txt;");
    }
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

TEST(PieceJointeFichiersLibres, RefusesWhatCannotGoAndReadsUpToItsLimit) {
  // The process number in the folder's name keeps two runs at the same time apart.
  const auto dossier = std::filesystem::temp_directory_path() / ("libres-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier / "autre");
  auto ecrire = [&](const std::string& ANom, size_t ATaille) {
    std::ofstream((dossier / ANom).string(), std::ios::binary) << std::string(ATaille, 'y');
    return (dossier / ANom).string();
  };
  // 10 bytes and 2 files: the sizes used below are chosen to reach both limits exactly.
  IPtr<IPieceJointeFichiersLibres> p(Creer<TPieceJointeFichiersLibres>(10, 2));
  EXPECT_TRUE(p->AjouterFichier(ecrire("a.txt", 4)));
  EXPECT_FALSE(p->AjouterFichier((dossier / "absent.txt").string()));
  EXPECT_FALSE(p->AjouterFichier((dossier / "autre").string())) << "a folder";
  // "autre/a.txt" is a different file, but its last name is already taken by the first one.
  EXPECT_FALSE(p->AjouterFichier(ecrire("autre/a.txt", 1))) << "a name already joined";
  EXPECT_TRUE(p->AjouterFichier(ecrire("b.txt", 6)));
  EXPECT_FALSE(p->AjouterFichier(ecrire("c.txt", 1))) << "the count's limit";
  // 4 + 6 bytes: exactly the limit, with the refused files adding nothing.
  EXPECT_EQ(p->TailleTotale(), 10u);
  std::string contenu;
  EXPECT_TRUE(p->LireFichier(1, contenu));
  EXPECT_EQ(contenu, "yyyyyy");
  // The size is checked again on reading, because a file can change after it was joined: 11 bytes
  // no longer fit in 10. On failure the text read earlier must be gone, so a caller cannot send
  // stale content.
  ecrire("b.txt", 11);  // grown past the limit since it was added
  EXPECT_FALSE(p->LireFichier(1, contenu));
  EXPECT_TRUE(contenu.empty());
  // Indices follow the list: after the first file is removed, "b.txt" moves from 1 to 0.
  p->SupprimerFichier(0);
  EXPECT_EQ(p->NomsFichiers(), std::vector<std::string>{"b.txt"});
  std::filesystem::remove_all(dossier);
}

TEST(NomFichierCopieBase, StaysInsideTheWorkingFolder) {
  struct TCas {
    const char* Base;
    const char* Zip;
  };
  // The name is what follows the last "/", without its extension and with ".zip" added.
  // Backslashes and the line break are dropped, so "..\..\x.vrb" gives "....x.zip", which names a
  // plain file. An empty name or ".." leaves nothing usable and becomes "Base.zip", while ".vrb"
  // counts as a name without extension.
  for (const TCas& c : {TCas{"/srv/bases/Lycée.vrb", "Lycée.zip"}, TCas{"../../etc/passwd", "passwd.zip"}, TCas{"/srv/bases/..", "Base.zip"},
                        TCas{"..\\..\\x.vrb", "....x.zip"}, TCas{"", "Base.zip"}, TCas{"/srv/.vrb", ".vrb.zip"},
                        TCas{"a\nb.vrb", "ab.zip"}})
    EXPECT_EQ(TCourrierAssistanceUtile::NomFichierCopieBase(c.Base), c.Zip) << c.Base;
}

TEST_F(PanneauxFicheAssistance, TheProviderGivesTheIdentityAndTheCopyOfTheBase) {
  // The plain pointer is used further on to make the copy fail; the request holds the reference
  // that keeps the provider alive.
  TInfoBaseTest* info = Creer<TInfoBaseTest>(Base);
  auto c = CourrierAvecBase(IPtr<IInfoBasePourEnvoiAssistance>(info));
  EXPECT_EQ(c->NumeroClient, "00077");
  EXPECT_EQ(c->TypeDeVersion, "Réseau");
  EXPECT_TRUE(c->VersionHebergee);
  EXPECT_EQ(c->ExtensionBase, "vrb");
  EXPECT_EQ(c->NomBase, Base);
  EXPECT_EQ(c->TexteVersionBase(), "2025.3.0.1");
  EXPECT_EQ(c->NomEtablissement, "Lycée des Ormes");
  EXPECT_EQ(c->RneEtablissement, "0350001A");
  // 2025.3.0.1 for the base against 2026.1.0.3 for the program.
  EXPECT_TRUE(c->AvecVersionBase) << "the base's version differs from the program's";
  c->PreparerBase(false, 4);
  // Copied as text because it is used again after the request has been destroyed.
  const std::string dossier = c->RepertoireTempAssistance();
  EXPECT_EQ(c->NomFichierZip, dossier + "/Lycée.zip");
  // Readable, writable and searchable by its owner alone: the folder holds a copy of the user's
  // database.
  EXPECT_EQ(std::filesystem::status(dossier).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  std::ifstream lu(c->NomFichierZip);
  std::string texte((std::istreambuf_iterator<char>(lu)), {});
  EXPECT_EQ(texte, "copie de " + Base + " pour 4 jours");
  // A name that would climb out of the folder stays in it.
  c->NomBase = "/srv/../../../tmp/../..";
  // The last part of this path is "..", which cannot name a file, so the copy takes the fallback
  // name in the same folder.
  c->PreparerBase(true, 2);
  EXPECT_EQ(c->NomFichierZip, dossier + "/Base.zip");
  // A failed copy attaches nothing.
  info->Echec = true;
  c->PreparerBase(false, 4);
  // The previous call had left "Base.zip" here; the failure must clear it, or the old copy would
  // be sent as the new one.
  EXPECT_TRUE(c->NomFichierZip.empty());
  // Destroying the request is what removes its folder, so the check on the disk has to come after.
  c.reset();
  EXPECT_FALSE(std::filesystem::exists(dossier)) << "the working folder goes with the request";
}

TEST_F(PanneauxFicheAssistance, TheCopyOfTheBaseAndTheFreeFilesReachTheContactApi) {
  TInfoBaseTest* info = Creer<TInfoBaseTest>(Base);
  TPieceJointeFichiersLibres* libres = Creer<TPieceJointeFichiersLibres>();
  // Created through the helper for its path, then rewritten with a text that can be recognised on
  // arrival.
  const std::string note = Fichier("note.txt", 0);
  std::ofstream(note) << "ma note";
  (void)libres->AjouterFichier(note);
  // The copy is made after the form is validated, with the 5 days entered here; this is why the
  // provider's text is expected to end with "pour 5 jours".
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheEnvoiCourrierAssistance*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    Saisir(*f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    EXPECT_EQ(f->EditNomFichier->Text(), "Lycée.vrb") << "from memory: the name without folder";
    EXPECT_TRUE(f->CBAvecBase->Checked());
    f->EditNbJours->SetValue(5);
    Cliquer(f->BtnValider);
  });
  EXPECT_TRUE(TCourrierAssistanceUtile::Lancer(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(),
                                               IPtr<IInfoBasePourEnvoiAssistance>(info), nullptr,
                                               {Journal(), IPtr<IPieceJointeCourrierAssistance>(libres)}, objBaseJointeEnMemoire));
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  std::map<std::string, std::string> recus;
  // Indexed by name, so the order of the uploads does not matter. The comparison with the full map
  // below also fails if an unexpected file arrives.
  for (const auto& t : Serveur.Televersements()) recus[t.Nom] = t.Contenu;
  EXPECT_EQ(recus, (std::map<std::string, std::string>{{"Lycée.zip", "copie de (mémoire) pour 5 jours"},
                                                        {"JournalEvenements.xml", "<Journal/>"},
                                                        {"note.txt", "ma note"}}));
  // The base differs from the program: the document names both versions, the base's without title.
  const auto mails = Serveur.Mails();
  ASSERT_EQ(mails.size(), 1u);
  const std::string corps = mails[0]["Corps"].get<std::string>();
  EXPECT_NE(corps.find("Version de la base :"), std::string::npos) << corps;
  // The tags' brackets around the number show that the version stands alone in its element,
  // without a product title before it.
  EXPECT_NE(corps.find(">2025.3.0.1<"), std::string::npos) << corps;
  EXPECT_NE(corps.find("Version du logiciel :"), std::string::npos) << corps;
}

class ImagesPanneauxFicheAssistance : public PanneauxFicheAssistance, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesPanneauxFicheAssistance, AllPanelsShownMatchTheirReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  // A fixed path instead of the fixture's own base: that one lies in a temporary folder whose name
  // would appear in the picture and change from run to run.
  auto c = CourrierAvecBase(CreerInterface<IInfoBasePourEnvoiAssistance, TInfoBaseTest>("/srv/bases/Lycée.vrb"));
  c->SetNumeroClient("42");
  TPieceJointeFichiersLibres* libres = Creer<TPieceJointeFichiersLibres>();
  (void)libres->AjouterFichier(Fichier("capture.png", 10));
  (void)libres->AjouterFichier(Fichier("journal.log", 10));
  c->PiecesJointes = {Journal(), IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceAccesTest>()),
                      IPtr<IPieceJointeCourrierAssistance>(libres)};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objBaseJointeAChoisir, nullptr);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    ComparerAvecReference(E.Pilote.Image(f.Fenetre().Id()),
                          std::string("fiche_courrier_assistance_panneaux_") + (sombre ? "sombre" : "clair"), 5);
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesPanneauxFicheAssistance, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

// Moves the focus away from a missing name towards three controls. Another field gives a warning,
// while Browse and Cancel must stay silent, since the user is about to choose a file or to give
// up.
TEST_F(PanneauxFicheAssistance, LeavingAMissingBaseNameWarnsUnlessGoingToBrowseOrCancel) {
  auto c = CourrierAvecBase(CreerInterface<IInfoBasePourEnvoiAssistance, TInfoBaseTest>(""));
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objBaseJointeAChoisir, nullptr);
  const std::string absente = (Fichiers / "absente.vrb").string();
  Ensuite([&] {
    f.CBAvecBase->SetChecked(true);
    struct TCas {
      const char* Nom;
      TWinControl* Vers;
      size_t Messages;
    };
    for (const TCas& cas : {TCas{"to_another_field", f.EditObjet, 1}, TCas{"to_browse", f.BtnParcourir, 0},
                            TCas{"to_cancel", f.BtnAnnuler, 0}}) {
      SCOPED_TRACE(cas.Nom);
      Messages->Textes.clear();
      // Needed between the cases: going to Browse leaves the typed name in the request, and the
      // next case expects it to be empty.
      c->NomBase.clear();
      // The order matters: the field must have the focus before its text is set and the focus
      // moved, because leaving it is what triggers the check.
      f.EditNomFichier->SetFocus();
      f.EditNomFichier->SetText(absente);
      cas.Vers->SetFocus();
      E.Pilote.JusquAuRepos();
      ASSERT_EQ(Messages->Textes.size(), cas.Messages);
      if (cas.Messages) {
        EXPECT_EQ(Messages->Textes[0], "Vérifier le nom et le chemin d'accès de la base.");
      }
      // Towards Cancel there is no message, but the focus still stays on the name; Browse alone
      // may take it.
      if (cas.Vers != f.BtnParcourir) {
        EXPECT_TRUE(f.EditNomFichier->Focused()) << "the name keeps the focus";
      }
      // Going to browse keeps the name for the dialog's folder.
      EXPECT_EQ(c->NomBase, cas.Vers == f.BtnParcourir ? absente : "");
    }
    // An existing file becomes the request's base.
    f.EditNomFichier->SetFocus();
    // Same movement with a file that exists: leaving the field stores the name in the request,
    // with no button clicked.
    f.EditNomFichier->SetText(Base);
    f.EditObjet->SetFocus();
    EXPECT_EQ(c->NomBase, Base);
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}
