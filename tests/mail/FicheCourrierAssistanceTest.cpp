// The assistance request form on the headless screen: what it shows for the request it edits, the
// refusals of "Envoyer" with the field to complete focused, cancelling that checks nothing, and the
// whole road from the form to the strict contact API peer over HTTPS.
#include "mail/FicheCourrierAssistance.h"

#include <gtest/gtest.h>

#include "AssistanceSimuleTest.h"
#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "graphics/ReferencesImages.h"
#include "mail/EnvoiJournalAssistance.h"
#include "mail/OptionsCommunProduits.h"
#include "services/Fiche_JournalEvenements.h"

namespace {

// Sessions that find the Internet reachable without going out.
class TSessionsJoignables : public TSessionsClientsHttp {
 public:
  using TSessionsClientsHttp::TSessionsClientsHttp;
  TypeTabResultatsTestsConfigClientsHttp TesterConfigEnVigueur(const IPtr<IAttente>&) override {
    ++Tests;
    TypeResultatTestConfigClientsHttp a, b;
    a.UrlTest = "http://a.example/";
    b.UrlTest = "https://b.example/";
    b.Etat = etcErreurServeur;
    return {a, b};
  }
  int Tests = 0;
};

class TObjetSessions : public TObjetInterfacable, public ISessionsClientsHttp {
 public:
  explicit TObjetSessions(const std::string& ADossier) : TObjetInterfacable(true), FSessions(ADossier, "Solvard-Test/1.0") {}
  TSessionsClientsHttp& Sessions() override { return FSessions; }
  TSessionClientsHttp& SessionHttp() override { return FSessions.GetSession(); }
  TSessionsJoignables FSessions;
};

// An attachment of the request, shown as a check box.
class TPieceVisible : public TObjetInterfacable, public IPieceJointeCourrierAssistance {
 public:
  TPieceVisible(std::string ALibelle, bool AActive) : TObjetInterfacable(true), FLibelle(std::move(ALibelle)), FActive(AActive) {}
  bool EstJointe() override { return FJointe; }
  void SetJointe(bool A) override { FJointe = A; }
  bool EstActive() override { return FActive; }
  bool EstVisible() override { return true; }
  std::string LibelleJoint() override { return FLibelle; }
  std::string NomFichierJoint() override { return "JournalEvenements.xml"; }
  bool EcrireDansFlux(std::string& AFlux) override {
    AFlux = "<Journal/>";
    return true;
  }

 private:
  std::string FLibelle;
  bool FActive, FJointe = true;
};

}  // namespace

TEST(NumeroTicket, TheSupportsFormOnly) {
  struct TCas {
    const char* Texte;
    bool Valide;
  };
  for (const TCas& c : {TCas{"", true}, TCas{"  ", true}, TCas{"123-A456", true}, TCas{" 123-G9 ", true}, TCas{"0123-A456", false},
                        TCas{"123A456", false}, TCas{"123-B456", false}, TCas{"123-A0456", false}})
    EXPECT_EQ(NumeroTicketValide(c.Texte), c.Valide) << c.Texte;
  EXPECT_EQ(ExempleNumeroTicket(" 000123 "), "123");
  EXPECT_EQ(ExempleNumeroTicket("12AB"), "16335");
}

class FicheCourrierAssistance : public AssistanceSimuleTest {
 protected:
  FicheCourrierAssistance() : AssistanceSimuleTest(Options(), "fiche-assistance-") {}
  static assistancesimule::TOptionsServeurAssistance Options() {
    assistancesimule::TOptionsServeurAssistance o;
    o.CleApi = CleApiContactAssistanceParDefaut();
    return o;
  }
  void SetUp() override {
    AssistanceSimuleTest::SetUp();
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 1, 0, 3}, 1, FRANCE, SEN_Aucune);
    ObjetSessions = Creer<TObjetSessions>((Dossier / "http").string());
    Sessions = IPtr<ISessionsClientsHttp>(ObjetSessions);
    OptionsCommunProduits().CourrierAssistance.urltestactive = true;
    OptionsCommunProduits().CourrierAssistance.urltest = Serveur.UrlApi();
  }
  void TearDown() override {
    OptionsCommunProduits() = {};
    AssistanceSimuleTest::TearDown();
  }
  std::unique_ptr<TCourrierAssistanceUtile> Courrier() {
    auto c = std::make_unique<TCourrierAssistanceUtile>(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(), SME_ForcerEnvoiHttp);
    c->Init();
    return c;
  }
  // Types what a user types into the form's fields.
  void Saisir(TFicheEnvoiCourrierAssistance& F, const std::string& ANom, const std::string& AEmail, const std::string& ATicket) {
    F.EditNom->SetText(ANom);
    F.EditEmail->SetText(AEmail);
    F.EditNumTicket->SetText(ATicket);
    F.EditObjet->SetText("Écran figé");
    F.PanelTelephone->SetNumero(TGTFixe, "0299000000");
    F.MemoDescription->SetTexte("Bonjour,\r\nl'écran reste figé.");
  }

  IPtr<IInformationApplication> Info;
  TObjetSessions* ObjetSessions = nullptr;
};

TEST_F(FicheCourrierAssistance, WithoutFunctionsNorAttachmentsTheirLinesGoAndTheFormShrinks) {
  auto c = Courrier();
  TFicheEnvoiCourrierAssistance avec(Principale), sans(Principale);
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", false))};
  avec.Initialiser(*c, objSansBaseJointe, nullptr);
  EXPECT_TRUE(avec.PanelPiecesJointes->Visible());
  EXPECT_EQ(avec.CBPieceJointe0->Caption(), "Joindre le journal des événements");
  EXPECT_FALSE(avec.CBPieceJointe0->Enabled()) << "an attachment that may not change";
  EXPECT_TRUE(avec.CBPieceJointe0->Checked());
  EXPECT_FALSE(avec.CBPieceJointe1->Visible());
  c->PiecesJointes.clear();
  sans.Initialiser(*c, objSansBaseJointe, nullptr);
  EXPECT_FALSE(sans.PanelFonctionDemande->Visible()) << "this product has no functions";
  EXPECT_FALSE(sans.PanelPiecesJointes->Visible());
  EXPECT_EQ(avec.Height() - sans.Height(), avec.PanelPiecesJointes->Height());
  EXPECT_FALSE(sans.BtnParametresAvances->Visible()) << "the contact API is forced";
  EXPECT_FALSE(sans.BtnListeToken->Visible()) << "no manager of temporary accesses";
}

TEST_F(FicheCourrierAssistance, CancellingChecksNothing) {
  auto c = Courrier();
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  Ensuite([&] { Cliquer(f.BtnAnnuler); });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(ObjetSessions->FSessions.Tests, 0);
  EXPECT_TRUE(Messages->Textes.empty());
}

TEST_F(FicheCourrierAssistance, EnvoyerRefusesWhatIsMissingAndFocusesTheField) {
  auto c = Courrier();
  c->SetNumeroClient("00042");
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  struct TEtape {
    const char* Nom;
    std::string NomExpediteur, Email, Ticket;
    const char* Message;
    TWinControl* Focus;
  };
  std::vector<TEtape> etapes = {
      {"BadAddress", "Zoé", "zoe@", "", "Le format de votre adresse e-mail est incorrect.", f.EditEmail},
      {"BadTicket", "Zoé", "zoe@exemple.fr", "42A564", "Le format du numéro de ticket est incorrect (exemple : 42-A564).", f.EditNumTicket},
      {"NoName", "", "zoe@exemple.fr", "42-A564", "Un des champs obligatoires n'est pas rempli.", f.EditNom}};
  Ensuite([&] {
    for (const TEtape& e : etapes) {
      SCOPED_TRACE(e.Nom);
      Messages->Textes.clear();
      Saisir(f, e.NomExpediteur, e.Email, e.Ticket);
      Cliquer(f.BtnValider);
      E.Pilote.JusquAuRepos();
      EXPECT_TRUE(f.Visible()) << "the form stays";
      ASSERT_EQ(Messages->Textes.size(), 1u);
      EXPECT_EQ(Messages->Textes[0], e.Message);
      EXPECT_TRUE(e.Focus->Focused());
    }
    Saisir(f, "Zoé Lefèvre", "zoe@exemple.fr", "42-A564");
    Cliquer(f.BtnValider);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(c->NomExpediteur, "Zoé Lefèvre");
  EXPECT_EQ(c->NumTicket, "42-A564");
  EXPECT_EQ(c->Telephone, "0299000000");
  EXPECT_EQ(c->VerificationConformiteInfos(), TECIAucun);
}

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
  ASSERT_EQ(Serveur.Televersements().size(), 1u);
  EXPECT_EQ(Serveur.Televersements()[0].Contenu, "<Journal/>");
  // The next request finds the sender's details again.
  auto suivante = Courrier();
  EXPECT_EQ(suivante->NomExpediteur, "Zoé Lefèvre");
  EXPECT_EQ(suivante->Telephone, "0299000000");
}

// A journal of one event, as the operations journal gives it.
class TJournalUnEvenement : public TObjetInterfacable, public ISourceJournalEvenements {
 public:
  TJournalUnEvenement() : TObjetInterfacable(true) {}
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t AIndice) override {
    if (AIndice != 0) return {};
    return TNoeudXml::ChargerDocument(
        "<ROOT><JOURNALSUIVANT>false</JOURNALSUIVANT><EVENTS><EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT>"
        "<DATE>2026-03-05T10:00:00Z</DATE><MESSAGE>mise à jour installée</MESSAGE></EVENT></EVENTS></ROOT>");
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
};

TEST_F(FicheCourrierAssistance, TheJournalViewerSendsItsJournalWithTheRequest) {
  TFicheModaleJournalEvenements viewer(Principale);
  viewer.Preparer(CreerInterface<ISourceJournalEvenements, TJournalUnEvenement>(), {}, {}, Info, Sessions,
                  CreerInterface<IAttente, TAttenteBloquante>());
  // Without the service the button is not offered.
  EXPECT_FALSE(viewer.Frame->BtnAssistance->Visible());
  D().AjouterExtension(IEnvoiJournalAssistance::IID, CreerInterface<IInterface, TEnvoiJournalAssistance>());
  viewer.Preparer(CreerInterface<ISourceJournalEvenements, TJournalUnEvenement>(), {}, {}, Info, Sessions,
                  CreerInterface<IAttente, TAttenteBloquante>());
  EXPECT_TRUE(viewer.Frame->BtnAssistance->Visible());
  EXPECT_EQ(viewer.Frame->BtnAssistance->Hint, "Envoyer le journal d'évènements à l'assistance d'TREMALIN");
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheEnvoiCourrierAssistance*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    Saisir(*f, "Zoé Lefèvre", "zoe@exemple.fr", "");
    Cliquer(f->BtnValider);
  });
  viewer.Frame->BtnAssistanceClick();
  D().SupprimerExtension(IEnvoiJournalAssistance::IID);
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  ASSERT_EQ(Serveur.Televersements().size(), 1u);
  EXPECT_NE(Serveur.Televersements()[0].Contenu.find("mise à jour installée"), std::string::npos);
}

class ImagesFicheCourrierAssistance : public FicheCourrierAssistance, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesFicheCourrierAssistance, MatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  auto c = Courrier();
  c->SetNumeroClient("42");
  c->PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceVisible>("Joindre le journal des événements", true))};
  TFicheEnvoiCourrierAssistance f(Principale);
  f.Initialiser(*c, objSansBaseJointe, nullptr);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    ComparerAvecReference(E.Pilote.Image(f.Fenetre().Id()), std::string("fiche_courrier_assistance_") + (sombre ? "sombre" : "clair"));
    Cliquer(f.BtnAnnuler);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFicheCourrierAssistance, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });
