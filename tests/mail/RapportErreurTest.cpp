// Error reports: the XML document whatever the exception holds (read back by libxml2 and checked
// against a schema of its elements), and the whole path from an exception escaping a handler under
// the message loop to one report at the page of the test peer.
#include "mail/GestionRapportErreurAppGraphique.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <optional>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "assistancesimule/ServeurAssistanceSimule.h"
#include "core/ConfianceTest.h"
#include "core/ImplInformationApplication.h"
#include "core/ServiceTremalin.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrMessagesNCheckBox.h"
#include "inputs/VrSpellRichEdit.h"
#include "mail/AdresseModule.h"
#include "mail/SaisirMemo.h"
#include "mail/ServiceRapportErreur.h"
#include "net/UtilitairesIpHlpApi.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/xml/DocumentXml.h"
#include "shell/MessagesEnregistres.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "Commande.h"
#include "VerificationsTest.h"
#include "mail/SessionsObjetTest.h"

// A class of the tests' own, so that its name in a report's ClassName can only come from an error
// raised here, and so that the manager's class lists can single it out from EConvertError and
// Exception.
VR_DECLARE_EXCEPTION(EErreurDeTest, Exception);

namespace {

namespace fs = std::filesystem;

// The elements of a report, in their order, as the page reads them.
const char* const KSchema = R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="booleen"><xs:restriction base="xs:string">
    <xs:enumeration value="True"/><xs:enumeration value="False"/></xs:restriction></xs:simpleType>
  <xs:element name="RapportErreur"><xs:complexType><xs:sequence>
    <xs:element name="IdentificationErreur"><xs:complexType><xs:sequence>
      <xs:element name="Produit"><xs:complexType>
        <xs:sequence>
          <xs:element name="TypeVersion"><xs:complexType><xs:sequence>
            <xs:element name="Numero" type="xs:unsignedInt" maxOccurs="unbounded"/></xs:sequence></xs:complexType></xs:element>
          <xs:element name="AdresseErreur" type="xs:string"/>
        </xs:sequence>
        <xs:attribute name="NomProduit" type="xs:string"/>
        <xs:attribute name="NomComposant" type="xs:string"/>
        <xs:attribute name="PaysDistrib" type="xs:string"/>
        <xs:attribute name="Plateforme" use="required"><xs:simpleType><xs:restriction base="xs:string">
          <xs:enumeration value="32bit"/><xs:enumeration value="64bit"/></xs:restriction></xs:simpleType></xs:attribute>
      </xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="IdentificationClient"><xs:complexType><xs:sequence>
      <xs:element name="IdClient" type="xs:string"/>
      <xs:element name="IdMachine" type="xs:string"/>
      <xs:element name="Os" type="xs:string"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="ClassName" type="xs:string"/>
    <xs:element name="CauseTechnique" type="xs:string"/>
    <xs:element name="Commentaire" type="xs:string"/>
    <xs:element name="FormatDecimal"><xs:simpleType><xs:restriction base="xs:string"><xs:length value="1"/></xs:restriction></xs:simpleType></xs:element>
    <xs:element name="DateMachine"><xs:simpleType><xs:restriction base="xs:string">
      <xs:pattern value="\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+\-]\d{2}:\d{2})"/></xs:restriction></xs:simpleType></xs:element>
    <xs:element name="AffichageCourant" type="xs:string"/>
    <xs:element name="FichesOuvertes" type="xs:string"/>
    <xs:element name="Moniteurs" type="xs:string"/>
    <xs:element name="TQui" type="xs:string"/>
    <xs:element name="ModeConnexion" type="xs:string"/>
    <xs:element name="Debug" type="booleen"/>
    <xs:element name="DisqueDistant" type="booleen"/>
    <xs:element name="Admin" type="booleen"/>
  </xs:sequence>
  <xs:attribute name="version" type="xs:string" use="required" fixed="1.0"/>
  </xs:complexType></xs:element>
</xs:schema>)XSD";

// Empty when the document parses and follows the schema; else what libxml2 said.
std::string ErreursSchema(const std::string& AXml) {
  // Compiles the schema, parses the document, then validates it, and collects the messages in one
  // string. Each libxml2 object is released here by its own free function, on the paths where it
  // was created.
  std::string erreurs;
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(KSchema, static_cast<int>(strlen(KSchema)));
  xmlSchemaPtr schema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  // A fault in KSchema itself gives this distinct word, so it cannot be mistaken for a fault in
  // the report.
  if (!schema) return "schema";
  // The parser may not reach the network and prints nothing. A document that is not well formed
  // comes back as null, without the recovery option that would return a partial tree.
  xmlDocPtr doc = xmlReadMemory(AXml.data(), static_cast<int>(AXml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    erreurs = "document mal formé";
  } else {
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
    // The callback is a C function pointer, so the lambda can capture nothing; the string reaches
    // it through the context argument. Messages are appended, so several schema errors all show in
    // the failing test.
    xmlSchemaSetValidStructuredErrors(
        vc, [](void* c, xmlError* e) { *static_cast<std::string*>(c) += e->message ? e->message : "?"; }, &erreurs);
    // Covers a validation that fails without having given a message: an empty result must mean a
    // valid document.
    if (xmlSchemaValidateDoc(vc, doc) != 0 && erreurs.empty()) erreurs = "invalide";
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
  }
  xmlSchemaFree(schema);
  return erreurs;
}

// Joins the values of the node's children, since an element's text may be spread over several
// nodes. A missing node is recorded as a failure with its path and gives an empty string, so the
// test goes on and an absent element is not taken for an empty one.
std::string Texte(const TNoeudXml& ADoc, const std::string& AXPath) {
  TNoeudXml n = ADoc.SelectionnerNoeud(AXPath);
  EXPECT_TRUE(n) << AXPath;
  std::string r;
  if (n)
    for (const auto& e : n.Enfants()) r += e.Valeur();
  return r;
}

// The process number and the running test's name keep the folders of parallel runs and of
// different tests apart. It needs a running test, because current_test_info() is null outside one.
std::string DossierDeTest(const char* APrefixe) {
  const std::string d = DossierTemporairePrive() + "/" + APrefixe + "-" + std::to_string(::getpid()) + "-" +
                        testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
  fs::create_directories(d);
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The document.

TEST(DocumentRapportErreur, HostileTextsGiveAValidDocumentWithEachFieldEscapedOnce) {
  // The sessions pointer is null on purpose: this test only builds the XML and sends nothing.
  IPtr<TServiceRapportErreur> s(Creer<TServiceRapportErreur>(IPtr<ISessionsClientsHttp>(), "SOLVARDKC", "", "FR",
                                                             TypeVersion{4, 2, 0, 0}, 1, "solvard+1A2B"));
  TypeContenuRapportErreur c;
  c.DateErreurMs = 1'700'000'000'123;
  c.IdMachine = "poste.exemple.test";
  c.Os = "Debian GNU/Linux 12 (bookworm) (Version 6.1.0, Edition 64 bits)";
  c.ClassName = "EErreur\x01\x1F";
  // The literal is split after \x02 because a hexadecimal escape would swallow the "b" that
  // follows. FF and FE are not UTF-8, and EF BF BE encodes U+FFFE, which XML 1.0 forbids. EF BF BD
  // is the legal U+FFFD and must survive, as must the tab, the line break and 7F.
  c.CauseTechnique = "a\x02" "b\xFF\xFE" "c & <d> \"e\" ]]> \xEF\xBF\xBE\xEF\xBF\xBD\tf\r\ng\x7F";
  // The comment has its own rule on top of the removal of control characters: the two brackets and
  // the two apostrophes each become a space, and the final 0B disappears. Eight visible characters
  // therefore give eight, "a b c", two spaces and "d".
  c.Commentaire = "a<b>c''d\x0B";
  c.FichesOuvertes = "Fiche & co <x>";
  c.Moniteurs = "1920x1080\x0C";
  c.SeparateurDecimal = ',';
  c.Admin = false;
  c.DisqueDistant = true;
  const std::string xml = s->GenererXml(c);
  ASSERT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
  EXPECT_EQ(ErreursSchema(xml), "") << xml;

  const TNoeudXml doc = TNoeudXml::ChargerDocument(xml);
  const TNoeudXml produit = doc.SelectionnerNoeud("/RapportErreur/IdentificationErreur/Produit");
  ASSERT_TRUE(produit);
  EXPECT_EQ(produit.Attribut("NomProduit"), "SOLVARDKC");
  EXPECT_FALSE(produit.AAttribut("NomComposant")) << "an empty attribute is left out";
  EXPECT_EQ(produit.Attribut("PaysDistrib"), "FR");
  EXPECT_EQ(produit.Attribut("Plateforme"), "64bit");
  // The four-part version 4, 2, 0, 0 is written as two Numero elements, and the second holds 2.
  EXPECT_EQ(doc.SelectionnerNoeuds("/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero").size(), 2u);
  EXPECT_EQ(Texte(doc, "/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero[2]"), "2");
  EXPECT_EQ(Texte(doc, "/RapportErreur/IdentificationErreur/Produit/AdresseErreur"), "solvard+1A2B");
  EXPECT_EQ(Texte(doc, "/RapportErreur/IdentificationClient/IdMachine"), "poste.exemple.test");
  EXPECT_EQ(Texte(doc, "/RapportErreur/ClassName"), "EErreur");
  EXPECT_EQ(Texte(doc, "/RapportErreur/CauseTechnique"), "abc & <d> \"e\" ]]> \xEF\xBF\xBD\tf\r\ng\x7F");
  EXPECT_EQ(Texte(doc, "/RapportErreur/Commentaire"), "a b c  d") << "each of < > ' becomes a space, the length stays";
  EXPECT_EQ(Texte(doc, "/RapportErreur/FichesOuvertes"), "Fiche & co <x>") << "escaped once, by the document";
  // Looks at the raw text as well as the parsed one: the parser undoes one level of escaping, so
  // this line shows what was really written for "&", "<" and ">".
  EXPECT_NE(xml.find("<FichesOuvertes>Fiche &amp; co &lt;x&gt;</FichesOuvertes>"), std::string::npos) << xml;
  EXPECT_EQ(Texte(doc, "/RapportErreur/Moniteurs"), "1920x1080");
  EXPECT_EQ(Texte(doc, "/RapportErreur/FormatDecimal"), ",");
  EXPECT_EQ(Texte(doc, "/RapportErreur/Debug"), "False");
  EXPECT_EQ(Texte(doc, "/RapportErreur/DisqueDistant"), "True");
  EXPECT_EQ(Texte(doc, "/RapportErreur/Admin"), "False");
  // Both lengths are added, so the sum is 0 only if both texts are empty. Texte has already
  // checked that the two elements exist.
  EXPECT_EQ(Texte(doc, "/RapportErreur/IdentificationClient/IdClient").size() + Texte(doc, "/RapportErreur/TQui").size(), 0u);
  EXPECT_EQ(Texte(doc, "/RapportErreur/DateMachine"), DateMachineIso8601(c.DateErreurMs));
  // The date and time up to the seconds take 19 characters, so the four that follow are the point
  // and the milliseconds: 1'700'000'000'123 ends in 123.
  EXPECT_EQ(Texte(doc, "/RapportErreur/DateMachine").substr(19, 4), ".123");
}

TEST(DocumentRapportErreur, EmptyTextsStillWriteTheirElements) {
  IPtr<TServiceRapportErreur> s(Creer<TServiceRapportErreur>(IPtr<ISessionsClientsHttp>(), "", "", "", TypeVersion{7}, 0, ""));
  // A default content leaves the texts empty, yet the schema asks for every element, in order, and
  // for exactly one character in FormatDecimal. A writer that skipped empty elements would fail
  // here.
  const std::string xml = s->GenererXml({});
  EXPECT_EQ(ErreursSchema(xml), "") << xml;
  const TNoeudXml doc = TNoeudXml::ChargerDocument(xml);
  EXPECT_TRUE(doc.SelectionnerNoeud("/RapportErreur/CauseTechnique"));
  EXPECT_EQ(doc.SelectionnerNoeud("/RapportErreur/IdentificationErreur/Produit").Attribut("Plateforme"), "32bit");
}

// In a POSIX TZ string the sign counts westwards: "CET-1" is one hour ahead of UTC and "XXX+3:30"
// is three and a half hours behind. At 0 ms the latter gives 20:30 on 31 December 1969 with the
// offset -03:30. A zero offset is written "Z".
TEST(DocumentRapportErreur, TheDateCarriesTheLocalOffset) {
  struct TCas {
    const char* Tz;
    int64_t Ms;
    const char* Attendu;
  };
  for (const TCas& c : {TCas{"CET-1", 0, "1970-01-01T01:00:00.000+01:00"}, TCas{"UTC0", 1'500, "1970-01-01T00:00:01.500Z"},
                        TCas{"XXX+3:30", 0, "1969-12-31T20:30:00.000-03:30"}}) {
    {
      // The inner block ends the guard's hold on TZ before the tzset below it. The C library keeps
      // its own copy of the zone, so it has to be told to read the variable again both after the
      // change and after the guard has gone.
      testsolvard::TGardeEnvironnement tz("TZ", c.Tz);
      tzset();
      EXPECT_EQ(DateMachineIso8601(c.Ms), c.Attendu) << c.Tz;
    }
    tzset();
  }
}

// The system's line: the distribution's name and shown version with the kernel's series when it shows
// one, else the kernel's three numbers.
TEST(DescriptionOs, EachSystemGetsTheFormOfWhatItPublishes) {
  // Three shapes of input. With a VERSION, that text is shown and the kernel gives "6.1" as the
  // build. Without one, 6.6.7-arch1-1 is split into version 6.6 and build 7. With no distribution
  // text the name is "Linux", and a kernel of two numbers gets build 0. The machine name decides
  // between 64 and 32 bits.
  struct {
    const char* OsRelease;
    const char* Noyau;
    const char* Machine;
    const char* Attendu;
  } cas[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nID=debian\n",
       "6.1.0-18-amd64", "x86_64", "Debian GNU/Linux (Version 12 (bookworm), Build OS 6.1, Edition 64 bits)"},
      {"NAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch Linux\"\nID=arch\n", "6.6.7-arch1-1", "aarch64",
       "Arch Linux (Version 6.6, Build 7, Edition 64 bits)"},
      {"", "5.10", "i686", "Linux (Version 5.10, Build 0, Edition 32 bits)"},
  };
  for (const auto& c : cas) EXPECT_EQ(DescriptionOs(InfoOSDepuis(c.OsRelease, c.Noyau, c.Machine)), c.Attendu);
}

TEST(AdresseModule, AnAddressInTheProgramNamesItsFileAndAnOffset) {
  // A function of the program itself is a convenient address known to lie in the executable, so
  // the expected file name can be read from CheminExecutable().
  const std::string a = FormaterAdresseModule(reinterpret_cast<const void*>(&FormaterAdresseModule), true);
  const std::string nom = fs::path(CheminExecutable()).filename().string();
  EXPECT_EQ(a.rfind(nom + "+", 0), 0u) << a;
  // The search starts just after the "+", at the name's length plus one, because the file name may
  // hold other characters. npos means that the rest is only upper-case hexadecimal digits.
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF", nom.size() + 1), std::string::npos) << a;
  int pile = 0;
  // A variable on the stack belongs to no program file. With false such an address gives an empty
  // text; with true, as on the next line, an address outside the modules is written raw, padded to
  // 16 hexadecimal digits.
  EXPECT_EQ(FormaterAdresseModule(&pile, false), "");
  EXPECT_EQ(FormaterAdresseModule(reinterpret_cast<const void*>(uintptr_t{0x10}), true), "0000000000000010");
}

// ---------------------------------------------------------------------------------------------
// From the message loop to the page.

class GestionRapportErreur : public FormesTest {
 protected:
  // Serveur and Confiance are both built from Autorite, so Autorite must stay declared before
  // them: members are constructed in the order of declaration, whatever the order written here.
  GestionRapportErreur() : Serveur(Autorite.EmettreServeur(), {}), Confiance(Autorite) {}
  void SetUp() override {
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    // Installed before the forms are set up and removed last in TearDown, so that messages shown
    // at any point in between land in Messages and can be counted.
    GardeMessages.emplace(Messages);
    FormesTest::SetUp();
    RecenserPersistanceParametresApplicatif();
    // The report's request runs against a real peer: its time-outs must not jump.
    E.Horloge.SetAvanceAutomatique(false);
    Dossier = DossierDeTest("rapport");
    Sessions = IPtr<ISessionsClientsHttp>(Creer<TSessionsObjet>(Dossier));
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 1, 0, 0}, 1, FRANCE, SEN_Aucune);
    // The manager takes the application's exception handler for as long as it lives, as the check
    // in TearDown shows. It needs Info and Sessions, which must therefore exist first.
    Gestion = IPtr<TGestionRapportErreurAppGraphique>(Creer<TGestionRapportErreurAppGraphique>(Info, Sessions));
    OptionsCommunProduits().RapportErreurTest.urlactive = true;
    OptionsCommunProduits().RapportErreurTest.url = Serveur.UrlRapportErreur();
  }
  // The order matters. The manager goes first, while the application is still there to get its
  // handler back; the forms follow; the sessions are released before the folder they were given is
  // deleted.
  void TearDown() override {
    OptionsCommunProduits() = {};
    Gestion.reset();
    EXPECT_EQ(Application().OnException, nullptr) << "the manager gives the handler back";
    FormesTest::TearDown();
    Sessions.reset();
    fs::remove_all(Dossier);
    GardeMessages.reset();
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }

  // A handler on the loop throws; AScript answers the error box.
  void LeverDansLaBoucle(std::function<void(TVrInformationNCheckBox&)> AScript) {
    // Both steps are posted before the loop runs. The first throws and brings up the modal error
    // box; the second is then run by that box's own loop, which is how it finds the box as the
    // active form.
    Ensuite([] { throw EErreurDeTest("Échec de <l'opération> & \x01suite"); });
    Ensuite([this, AScript] {
      auto* boite = dynamic_cast<TVrInformationNCheckBox*>(Application().ActiveForm());
      // An ASSERT inside the lambda leaves only the lambda. The test itself goes on, so callers
      // also check the size of Boites.
      ASSERT_NE(boite, nullptr) << "no error box";
      // The texts are copied before the script runs, because the script may close the box.
      Boites.push_back({boite->Cadre()->Textes[0], boite->Cadre()->Textes[1]});
      AScript(*boite);
    });
    // Returns once the posted steps have run, the box's modal loop included, so AScript has to
    // close the box or send the report. The sending itself may still be under way: see
    // AttendreFinEnvoi.
    Application().ProcessMessages();
  }
  // The report button's click as the box receives it: the memo opens within this call, and the
  // script posted before answers it.
  static void Envoyer(TVrInformationNCheckBox& ABoite) {
    TVrButton* b = ABoite.Bouton(VrBRappErr);
    // The assertion returns before the click if the box has no report button. The handler is
    // called directly, so RepondreMemo must have been called beforehand: nothing after this call
    // can answer the memo while it is open.
    ASSERT_NE(b, nullptr);
    b->OnClick(b);
  }
  // Answers the memo once it is up.
  void RepondreMemo(const std::string& ATexte, bool AValider) {
    // The text and the choice are captured by value, since the lambda runs later, when the
    // caller's arguments may be gone.
    Ensuite([this, ATexte, AValider] {
      auto* memo = dynamic_cast<TFicheMemo*>(Application().ActiveForm());
      ASSERT_NE(memo, nullptr) << "no memo";
      TitresMemo.push_back(memo->Caption());
      memo->MemoTexte->SetTexte(ATexte);
      Cliquer(AValider ? memo->BtnValider : memo->BtnAnnule);
    });
  }
  // The report's request runs on its own thread: the idle services are run until it has ended.
  void AttendreFinEnvoi() {
    // The limit uses the real steady clock, not the forms' test clock. Passing it records a
    // failure without stopping the test, so a stuck request ends in a report instead of a hang.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < fin) {
      TServicesApplication::Invoquer(dsiIdle);
      if (TServiceRapportErreur::NombreEnCours() == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the report's request never ended";
  }
  // Raises the error AErreur raises on the main loop, sends the one report from its box (after
  // AAvecLaBoite, run while the box shows) and checks that the report's address resolves to the
  // failing operation.
  void VerifierQueLeRapportNommeLOperation(std::function<void()> AErreur, std::function<void()> AAvecLaBoite);

  // Declared first because the two members below are built from it; it is also destroyed after
  // them.
  testpki::TAutoriteTest Autorite;
  assistancesimule::TServeurAssistanceSimule Serveur;
  TConfianceTest Confiance;
  std::string Dossier;
  IPtr<TMessagesEnregistres> Messages;
  // Optional so that SetUp can choose when the guard starts and TearDown when it ends, rather than
  // the fixture's construction and destruction.
  std::optional<TGardeMessagesEnregistres> GardeMessages;
  IPtr<ISessionsClientsHttp> Sessions;
  IPtr<IInformationApplication> Info;
  IPtr<TGestionRapportErreurAppGraphique> Gestion;
  // One pair per box seen by the scripts: its title, then its message.
  std::vector<std::pair<std::string, std::string>> Boites;
  std::vector<std::string> TitresMemo;
};

TEST_F(GestionRapportErreur, AnExceptionInAHandlerShowsTheMessageAsksACommentAndSendsOneReport) {
  LeverDansLaBoucle([this](TVrInformationNCheckBox& ABoite) {
    TVrButton* bouton = ABoite.Bouton(VrBRappErr);
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->Caption(), "&Envoyer le rapport");
    // The text holds the three characters that the comment replaces, and a line break. In the
    // report "<Valider>" becomes " Valider " and "l'absence" becomes "l absence", while the line
    // break stays as it is.
    RepondreMemo("Je cliquais sur <Valider>\r\nen l'absence du réseau", true);
    Envoyer(ABoite);
  });
  ASSERT_EQ(Boites.size(), 1u);
  EXPECT_EQ(Boites[0].first, "Une erreur est survenue");
  // The box shows the message as raised, with its 01 character. The report checked below has lost
  // that character, but keeps the brackets, the apostrophe and the "&" of the cause.
  EXPECT_EQ(Boites[0].second, "Échec de <l'opération> & \x01suite");
  EXPECT_EQ(TitresMemo, std::vector<std::string>{"Envoi du rapport d'erreur"});
  AttendreFinEnvoi();
  ASSERT_EQ(Serveur.Rapports().size(), 1u) << testing::PrintToString(Serveur.Refus());
  const std::string xml = Serveur.Rapports()[0];
  EXPECT_EQ(ErreursSchema(xml), "") << xml;
  const TNoeudXml doc = TNoeudXml::ChargerDocument(xml);
  EXPECT_EQ(Texte(doc, "/RapportErreur/ClassName"), "EErreurDeTest");
  EXPECT_EQ(Texte(doc, "/RapportErreur/CauseTechnique"), "Échec de <l'opération> & suite");
  EXPECT_EQ(Texte(doc, "/RapportErreur/Commentaire"), "Je cliquais sur  Valider \r\nen l absence du réseau");
  EXPECT_EQ(doc.SelectionnerNoeud("/RapportErreur/IdentificationErreur/Produit").Attribut("NomComposant"), "MONOPOSTE");
  EXPECT_EQ(Texte(doc, "/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero[1]"), "2026");
  EXPECT_EQ(Messages->Textes.size(), 0u);
  // Counts every request the peer received, so a second attempt or a preliminary request would
  // show even if only one report was kept.
  EXPECT_EQ(Serveur.Http().NombreRequetes(), 1u);
  EXPECT_EQ(Texte(doc, "/RapportErreur/IdentificationClient/Os"), DescriptionOs(GetInfoOS()));
  // The date of the error, read back by Python: the moment of the error, not 369 years later.
  const std::string date = Texte(doc, "/RapportErreur/DateMachine");
  // The date is put unquoted into a shell command just below, so its characters are checked first;
  // the ASSERT stops the test before the command is run.
  ASSERT_EQ(date.find_first_not_of("0123456789-T:.+Z"), std::string::npos) << date;
  // "Z" is replaced by an explicit zero offset because older Python versions do not accept it in
  // fromisoformat. An independent reader is used so that an error in the program's own date code
  // cannot cancel itself out.
  const std::string lue = ExecuterCommande("python3 -c 'import datetime,sys; print(int(datetime.datetime.fromisoformat("
                                           "sys.argv[1].replace(\"Z\", \"+00:00\")).timestamp()))' " + date);
  // In whole seconds, the error's date minus the present. It may not be in the future and must be
  // less than ten minutes old: -3 passes, 1 and -600 do not.
  const long long ecart = std::atoll(lue.c_str()) - static_cast<long long>(std::time(nullptr));
  EXPECT_TRUE(ecart <= 0 && ecart > -600) << date << " read as " << lue;
}

TEST_F(GestionRapportErreur, ClosingTheBoxSendsNothingAndCancellingTheMemoSendsAnEmptyComment) {
  // First half: the box is dismissed without its report button. No sending is under way and the
  // peer has received no request at all.
  LeverDansLaBoucle([](TVrInformationNCheckBox& ABoite) { ABoite.Echapper(); });
  EXPECT_EQ(Boites.size(), 1u);
  EXPECT_EQ(TServiceRapportErreur::NombreEnCours(), 0);
  EXPECT_EQ(Serveur.Http().NombreRequetes(), 0u);

  // Second half: cancelling the memo throws away the text typed in it, not the report, which still
  // leaves with an empty Commentaire.
  LeverDansLaBoucle([this](TVrInformationNCheckBox& ABoite) {
    RepondreMemo("ignoré", false);
    Envoyer(ABoite);
  });
  AttendreFinEnvoi();
  ASSERT_EQ(Serveur.Rapports().size(), 1u);
  EXPECT_EQ(Texte(TNoeudXml::ChargerDocument(Serveur.Rapports()[0]), "/RapportErreur/Commentaire"), "");
}

TEST_F(GestionRapportErreur, AFailedSendingIsSilent) {
  // Two kinds of failure: an address at which no connection is expected to succeed, then the real
  // peer answering 404. The options are set on each turn, although only the second address reaches
  // the peer.
  for (const std::string& url : {std::string("https://127.0.0.1:1/rapport-erreur.php"), Serveur.UrlRapportErreur()}) {
    OptionsCommunProduits().RapportErreurTest.url = url;
    assistancesimule::TOptionsServeurAssistance o;
    o.StatutRapportErreur = 404;
    Serveur.DefinirOptions(o);
    const size_t avant = Serveur.Http().NombreRequetes();
    LeverDansLaBoucle([this](TVrInformationNCheckBox& ABoite) {
      RepondreMemo("", true);
      Envoyer(ABoite);
    });
    AttendreFinEnvoi();
    // The counter runs on across both turns, so the difference from its value before the error is
    // compared: 0 for the first address, 1 for the second. A retry after the 404 would give 2.
    EXPECT_EQ(Serveur.Http().NombreRequetes() - avant, url == Serveur.UrlRapportErreur() ? 1u : 0u);
  }
  EXPECT_EQ(Messages->Textes.size(), 0u);
  EXPECT_EQ(Boites.size(), 2u) << "only the two errors were shown";
  // The main form is active again, so neither failure has left a window open.
  EXPECT_EQ(Application().ActiveForm(), Principale);
}

// The report's worker sends on a duplicate of the application's session: the HTTP settings that
// change while it sends reach the application's sessions and their subscribers on the main thread
// only, never on the worker.
TEST_F(GestionRapportErreur, AReportSentWhileTheHttpSettingsChangeLeavesTheSessionsToTheMainThread) {
  TSessionsClientsHttp& sessions = Sessions->Sessions();
  // The test keeps its own reference to the spy, to read its counters after the sending and to
  // pass the same object to Desabonner.
  IPtr<TAbonneConfigEspion> espion(Creer<TAbonneConfigEspion>());
  sessions.Abonner(IPtr<IAbonneChangementConfigClientsHttp>(espion.get()));
  // The application's session exists, and a change is waiting when the report leaves: a session
  // that took it on the worker would tell the subscribers there.
  (void)Sessions->SessionHttp();
  ChangerFichierConfigHttp(sessions, 0);
  LeverDansLaBoucle([this](TVrInformationNCheckBox& ABoite) {
    RepondreMemo("pendant un changement de configuration", true);
    Envoyer(ABoite);
  });
  // Checked before the idle services are run, while the report just posted is still counted as
  // under way.
  ASSERT_EQ(TServiceRapportErreur::NombreEnCours(), 1);
  // Once the report has reached the page, the worker has begun its request.
  ASSERT_TRUE(Serveur.Http().AttendreRequetes(1, 20000));
  int changements = 0;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Each turn writes a new configuration and has it taken on this thread while the worker is busy.
  // The count also ends the loop, and the time limit keeps a stuck request from holding the test.
  while (TServiceRapportErreur::NombreEnCours() != 0 && std::chrono::steady_clock::now() < fin) {
    ChangerFichierConfigHttp(sessions, ++changements);
    EXPECT_TRUE(sessions.VerifierChangementConfig(false)) << "the report on the worker holds nothing of these sessions";
    TServicesApplication::Invoquer(dsiIdle);
  }
  EXPECT_EQ(TServiceRapportErreur::NombreEnCours(), 0);
  ASSERT_EQ(Serveur.Rapports().size(), 1u) << testing::PrintToString(Serveur.Refus());
  EXPECT_EQ(Texte(TNoeudXml::ChargerDocument(Serveur.Rapports()[0]), "/RapportErreur/Commentaire"),
            "pendant un changement de configuration");
  // AppelsAilleurs must stay at 0: no subscriber call may have come from a thread other than the
  // expected one.
  EXPECT_EQ(espion->AppelsAilleurs.load(), 0);
  // One call per turn of the loop. The change numbered 0, made before the report left, adds no
  // call of its own.
  EXPECT_EQ(espion->Appels.load(), changements);
  // Unsubscribed before the local reference goes, so the sessions, which outlive this test's body,
  // do not keep the spy.
  sessions.Desabonner(IPtr<IAbonneChangementConfigClientsHttp>(espion.get()));
}

TEST_F(GestionRapportErreur, ClassesOfTheListsAreShownSimplyOrIgnored) {
  // The first manager is released before the second is built, so that it gives the exception
  // handler back before the new one takes it. Assigning directly would make both exist for a
  // moment.
  Gestion.reset();
  Gestion = IPtr<TGestionRapportErreurAppGraphique>(Creer<TGestionRapportErreurAppGraphique>(
      Info, Sessions, std::vector<TClasseException>{ClasseException<EConvertError>()},
      std::vector<TClasseException>{ClasseException<EErreurDeTest>()}));
  // The first list holds the ignored classes (result 2), the second those shown as a simple
  // message (result 1). A class in neither list gets 0, the full error box.
  EXPECT_EQ(Gestion->ClasserException(EErreurDeTest("x")), 1);
  EXPECT_EQ(Gestion->ClasserException(EConvertError("x")), 2);
  EXPECT_EQ(Gestion->ClasserException(Exception("x")), 0);
  // Three calls leave one message: an empty text shows nothing even for a class shown simply, and
  // an ignored class shows nothing whatever its text.
  Gestion->TraiterException(nullptr, EErreurDeTest("Message simple"));
  Gestion->TraiterException(nullptr, EErreurDeTest(""));
  Gestion->TraiterException(nullptr, EConvertError("ignorée"));
  EXPECT_EQ(Messages->Textes, std::vector<std::string>{"Message simple"});
}

TEST_F(GestionRapportErreur, AnErrorWhileTheBoxIsOpenGetsItsOwnBoxAndTheFirstReportStaysTheFirstErrors) {
  LeverDansLaBoucle([this](TVrInformationNCheckBox& ABoite) {
    // The pointer stays usable in the steps posted below because the first box remains open until
    // the last of them sends its report.
    TVrInformationNCheckBox* premiere = &ABoite;
    // Posted from the first box's script, so these steps run in order in nested loops: the error
    // opens a second box, the next step records and closes it, and the last returns to the first
    // box.
    Ensuite([] { throw EConvertError("deuxième"); });
    Ensuite([this, premiere] {
      auto* seconde = dynamic_cast<TVrInformationNCheckBox*>(Application().ActiveForm());
      ASSERT_NE(seconde, nullptr);
      ASSERT_NE(seconde, premiere);
      Boites.push_back({seconde->Cadre()->Textes[0], seconde->Cadre()->Textes[1]});
      seconde->Echapper();
    });
    Ensuite([this, premiere] {
      // The second error is the more recent one at this point. The ClassName checked at the end
      // shows that the first box still sends its own error and not the latest.
      RepondreMemo("", true);
      Envoyer(*premiere);
    });
  });
  ASSERT_EQ(Boites.size(), 2u);
  EXPECT_EQ(Boites[1].second, "deuxième");
  AttendreFinEnvoi();
  ASSERT_EQ(Serveur.Rapports().size(), 1u);
  EXPECT_EQ(Texte(TNoeudXml::ChargerDocument(Serveur.Rapports()[0]), "/RapportErreur/ClassName"), "EErreurDeTest");
}

// The memo window follows every new size (a user's drag on the screen comes the same way) down to
// 100 x 100, its memo keeping 60 pixels.
TEST_F(GestionRapportErreur, TheMemoWindowKeepsItsMemoAndItsMinimumSize) {
  TFicheMemo f(Principale);
  f.LabelMemo->SetCaption("Complément d'informations");
  f.Show();
  E.Pilote.JusquAuRepos();
  // The height taken by everything except the memo. It is measured rather than written down,
  // because it depends on the labels, the buttons and the frame.
  const int autour = f.Height() - f.MemoTexte->Height();
  ASSERT_GT(f.MemoTexte->Height(), 60);
  struct TCas {
    const char* Nom;
    int Largeur, Hauteur, LargeurAttendue, HauteurAttendue;
  };
  // The smallest height is the larger of 100 and what leaves the memo 60 pixels: with 90 pixels
  // around it the window stops at 150, with 30 it stops at 100. The last case checks that a normal
  // size is followed again after the limits have applied.
  for (const TCas& c : {TCas{"plus grande", 600, 500, 600, 500}, TCas{"trop basse", 400, 20, 400, std::max(100, autour + 60)},
                        TCas{"trop etroite", 30, 400, 100, 400}, TCas{"de nouveau", 460, 320, 460, 320}}) {
    SCOPED_TRACE(c.Nom);
    f.SetBounds(f.Left(), f.Top(), c.Largeur, c.Hauteur);
    // The sizes are read only once the pending work has run; before that they could still be those
    // of the previous case.
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(f.Width(), c.LargeurAttendue);
    EXPECT_EQ(f.Height(), c.HauteurAttendue);
    EXPECT_GE(f.MemoTexte->Height(), 60);
  }
  f.Hide();
}

// The title, the memo and the hint under it stand 8 pixels inside their panel on every side: the
// hint's text never touches the window's frame.
TEST_F(GestionRapportErreur, TheMemoTheTitleAndTheHintKeepABorderOfEightPixels) {
  TFicheMemo f(Principale);
  f.LabelMemo->SetCaption("Complément d'informations");
  f.LabelRetourALaLigne->SetCaption("Merci de saisir ici les circonstances d'utilisation");
  f.Show();
  E.Pilote.JusquAuRepos();
  const TRect panneau = f.PanelTitreEtMemo->ClientRect();
  // The positions of a hidden title would prove nothing, so the test stops here if it is not
  // shown.
  ASSERT_TRUE(f.PanelTitre->Visible());
  EXPECT_EQ(f.PanelTitre->Top(), panneau.Top + 8);
  // The three controls share the same left and right edges, so one loop checks them; the vertical
  // distances differ and are checked one by one below.
  for (const TControl* c : std::initializer_list<const TControl*>{f.PanelTitre, f.MemoTexte, f.LabelRetourALaLigne}) {
    EXPECT_EQ(c->Left(), panneau.Left + 8) << c->Name;
    EXPECT_EQ(c->Left() + c->Width(), panneau.Right - 8) << c->Name;
  }
  EXPECT_EQ(f.LabelRetourALaLigne->Top() + f.LabelRetourALaLigne->Height(), panneau.Bottom - 8);
  // The added 1 turns "less than" into "at most" on whole pixels: the title may touch the memo but
  // may not overlap it. The same holds for the memo and the hint.
  EXPECT_LT(f.PanelTitre->Top() + f.PanelTitre->Height(), f.MemoTexte->Top() + 1);
  EXPECT_LT(f.MemoTexte->Top() + f.MemoTexte->Height(), f.LabelRetourALaLigne->Top() + 1);
  f.Hide();
}

// An operation of the program that fails, in its own function.
[[gnu::noinline]] void OperationQuiEchoue(int ANumero) {
  // Kept out of line so that the throw's address belongs to this function and not to the lambda
  // calling it; otherwise the name looked for in the report could be missing.
  if (ANumero >= 0) throw EErreurDeTest("Échec de l'opération " + std::to_string(ANumero));
}

// The report's address of the error (the program file, "+", the offset in it in hexadecimal) and
// the function the toolchain's own reader resolves it to.
void LireAdresseDuRapport(const std::string& ARapport, std::string& AAdresse, std::string& AFonction) {
  // The results go out through references because the ASSERT macros need a function returning
  // void. On a fatal failure AFonction keeps the value it had.
  AAdresse = Texte(TNoeudXml::ChargerDocument(ARapport), "/RapportErreur/IdentificationErreur/Produit/AdresseErreur");
  const std::string nom = fs::path(CheminExecutable()).filename().string();
  ASSERT_EQ(AAdresse.rfind(nom + "+", 0), 0u) << AAdresse;
  const std::string decalage = AAdresse.substr(nom.size() + 1);
  ASSERT_FALSE(decalage.empty());
  // Only digits are expected here, as the offset is about to be placed in a command line.
  EXPECT_EQ(decalage.find_first_not_of("0123456789ABCDEF"), std::string::npos) << AAdresse;
  // With -f the function's name is printed on the first line, before the source position, and -C
  // gives it in readable C++ form. The offset is passed with 0x, since the report writes it
  // without a prefix.
  const std::string commande = "/usr/bin/addr2line -f -C -e '" + CheminExecutable() + "' 0x" + decalage;
  if (FILE* p = popen(commande.c_str(), "r")) {
    char ligne[4096];
    // Only that first line is read, with its line break, which is why the caller searches in it
    // instead of comparing. If the command gives nothing, AFonction stays empty and the caller's
    // check fails.
    if (fgets(ligne, sizeof ligne, p)) AFonction = ligne;
    pclose(p);
  }
}

void GestionRapportErreur::VerifierQueLeRapportNommeLOperation(std::function<void()> AErreur,
                                                               std::function<void()> AAvecLaBoite) {
  // The same two steps as in LeverDansLaBoucle, but with the caller's own error: it opens the box,
  // and the second step runs while the box shows.
  Ensuite(std::move(AErreur));
  Ensuite([this, AAvecLaBoite] {
    auto* boite = dynamic_cast<TVrInformationNCheckBox*>(Application().ActiveForm());
    ASSERT_NE(boite, nullptr) << "no error box";
    // May be empty, as the worker's test passes {}; calling an empty std::function would throw. It
    // runs before the sending, so that whatever it raises could disturb the address if that were
    // read late.
    if (AAvecLaBoite) AAvecLaBoite();
    RepondreMemo("", true);
    Envoyer(*boite);
  });
  Application().ProcessMessages();
  AttendreFinEnvoi();
  ASSERT_EQ(Serveur.Rapports().size(), 1u);
  std::string adresse, fonction;
  // A fatal failure in a called function does not stop its caller. This wrapper does, so the name
  // is not looked up from an address already found wrong.
  ASSERT_NO_FATAL_FAILURE(LireAdresseDuRapport(Serveur.Rapports()[0], adresse, fonction));
  EXPECT_NE(fonction.find("OperationQuiEchoue"), std::string::npos) << adresse << " -> " << fonction;
}

// The report names where the error was raised: the program file and the offset in it, which the
// toolchain's own reader resolves to the failing function.
TEST_F(GestionRapportErreur, TheReportNamesTheModuleAndTheOffsetOfTheFailingCode) {
  VerifierQueLeRapportNommeLOperation([] { OperationQuiEchoue(7); }, [] {
    // Errors raised and caught while the box is up do not change the report's address.
    try {
      // Another type, thrown from another place, between the error and its report: an address
      // taken from the latest throw would then name this lambda.
      throw std::runtime_error("autre");
    } catch (const std::exception&) {
    }
  });
}

// An error raised on a worker thread and raised again on the main thread (as a worker's failure is
// delivered): the report names the code that raised it on the worker.
TEST_F(GestionRapportErreur, AWorkersErrorRaisedAgainOnTheMainThreadKeepsTheAddressItWasRaisedAt) {
  // Keeps the exception object alive after its thread has ended. The join before it is read makes
  // sure that the worker has finished writing it.
  std::exception_ptr erreur;
  std::thread([&] {
    try {
      OperationQuiEchoue(8);
    } catch (...) {
      erreur = std::current_exception();
    }
  }).join();
  ASSERT_TRUE(erreur);
  // The same exception object is raised again here, at a different place and on a different
  // thread. The check still looks for OperationQuiEchoue, so an address taken at this second
  // raising would fail it.
  VerifierQueLeRapportNommeLOperation([erreur] { std::rethrow_exception(erreur); }, {});
}
