/*
 * Checks how a batch of HTML mails is numbered, converted, submitted to the outside-address
 * protection and handed to a sending method, without any network. The main fixture puts a
 * recording method and a real converter into the parameters, and EnvoyerTout carries the mails
 * from the batch through the converter to that method. Refusals come back as error results before
 * the method is called, whereas sending a batch a second time throws. Further groups cover when a
 * machine or sender gets a protection, how the manager finds a method, and how the result words
 * its counts.
 */
#include "mail/EnvoiCourriersHtml.h"

#include <gtest/gtest.h>

#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtp.h"
#include "mail/ProtectionEnvoi.h"
#include "platform/thread/Horloge.h"
#include "shell/PosteEmployeTemporaire.h"
#include "VerificationsTest.h"

namespace {

// Delivers nothing: it keeps the mails of the latest call, counts the calls and answers with a new
// result that has no failures. Recus is overwritten each time, so Appels is what shows a double
// send.
class TMethodeTest : public TObjetInterfacable, public IMethodeEnvoiEMail {
 public:
  TMethodeTest() : TObjetInterfacable(true) {}
  void Envoyer(IPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>&, bool) override {
    Recus = ACourriers;
    ++Appels;
    AResultat = Creer<TResultatEnvoiCourriersHtml>();
  }
  TypeNomEtAdresseEMail GetExpediteur() override { return Impose; }
  bool EstDisponible() override { return Disponible; }
  void DemanderInterruption(const std::string&) override {}
  void SetProgression(const IPtr<IProgression>&) override {}
  void SetSuiviEnvoi(const IPtr<ISuiviEnvoiEMail>&) override {}

  TypeCourriersSmtp Recus;
  int Appels = 0;
  bool Disponible = true;
  // Left empty, the mails keep the sender of the account; once set, it replaces that sender.
  TypeNomEtAdresseEMail Impose;
};

// Puts a fixed answer in place of the question to the user and keeps the addresses asked about.
// The filtering and sorting of those addresses stay the work of the base class.
class TProtectionTest : public TProtectionEnvoi {
 public:
  explicit TProtectionTest(bool AReponse) : TProtectionEnvoi(false), FReponse(AReponse) {}
  std::vector<std::string> Demandees;

 protected:
  bool ConfirmerAdresses(const std::vector<std::string>& AAdresses) override {
    Demandees = AAdresses;
    return FReponse;
  }

 private:
  bool FReponse;
};

class EnvoiCourriersHtmlTest : public ::testing::Test {
 protected:
  // CompteUtilise has to name one of InfoExpediteurs, here the single confirmed sender. The
  // account is filled in before the converter is built from it.
  EnvoiCourriersHtmlTest() {
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@tremalin.fr");
    e.Confirmes = true;
    FSmtp.ComptesExpediteur.InfoExpediteurs = {e};
    FSmtp.ComptesExpediteur.CompteUtilise = "zoe@tremalin.fr";
    // Kept under its concrete type so that tests can change Disponible and Impose and read the
    // records, while the batch sees the same object through its interface.
    FMethode = CreerInterface<TMethodeTest, TMethodeTest>();
    FParametres.MethodeEnvoiEMail = FMethode;
    FParametres.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(FSmtp);
  }
  void Ajouter(TEnvoiCourriersHtml& ALot, std::vector<std::string> AAdresses) {
    TCourrierHtml& c = ALot.NouveauCourrier();
    for (const auto& a : AAdresses) c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", a)}, gdeDirect);
    c.FObjet = "Objet";
    c.SetCorpsHtml("<p>x</p>");
  }
  TypeParametresSmtp FSmtp;
  IPtr<TMethodeTest> FMethode;
  TypeParametresEmail FParametres;
};

TEST_F(EnvoiCourriersHtmlTest, BoundariesAndIdentifiersComeFromTheBatch) {
  TEnvoiCourriersHtml lot("Solvard Lanceur", "", false);
  // Date, time and milliseconds written as digits: 8 + 6 + 3 = 17.
  EXPECT_EQ(lot.PartieVariable().size(), 17u);
  // rfind from position 0 that returns 0 is a prefix test. The space of the program name has
  // become an underscore, as a message identifier cannot hold a space.
  EXPECT_EQ(lot.SuffixeMessageId().rfind(".Solvard_Lanceur@", 0), 0u);
  TCourrierHtml& c = lot.NouveauCourrier();
  EXPECT_EQ(c.FSeparateur, "NouvelleSection" + lot.PartieVariable() + "0");
  EXPECT_EQ(c.FIdentifiant, lot.PartieVariable() + "0" + lot.SuffixeMessageId());
  // The batch was given an empty mailer name, so the program name is used instead.
  EXPECT_EQ(c.FNomMailer, "Solvard Lanceur");
  EXPECT_EQ(lot.NouveauCourrier().FSeparateur, "NouvelleSection" + lot.PartieVariable() + "1");
}

TEST(EnvoiCourriersHtmlHorodatageTest, TheBatchStampIsTheCurrentTime) {
  // Destructors run in reverse order: the environment guard below restores TZ first, then this one
  // calls tzset so the C library reads the restored zone.
  testsolvard::TGardeReglage retablir([] { tzset(); });  // once TZ is back
  testsolvard::TGardeEnvironnement tz("TZ", "UTC");
  tzset();
  // 2027-01-15 08:00:00.123 UTC on the process clock, which counts from 1601.
  THorlogeVirtuelle horloge(1'000'000, Ms1601A1970 + 1'800'000'000'123);
  // Installed before the batch is built, so its stamp comes from this clock and not from the real
  // one.
  THorlogeInstallee installee(horloge);
  TEnvoiCourriersHtml lot("Solvard", "", false);
  EXPECT_EQ(lot.PartieVariable(), "20270115080000123");
}

TEST_F(EnvoiCourriersHtmlTest, ConvertedMailsReachTheMethodOnce) {
  TEnvoiCourriersHtml lot("Solvard", "Mailer", false);
  Ajouter(lot, {"a@exemple.fr"});
  Ajouter(lot, {"b@exemple.fr"});
  // With an imposed sender, the mail leaves from that address, the account's name is kept in "…
  // via …", and the account's own address moves to Reply-To so that answers still reach it.
  FMethode->Impose = TypeNomEtAdresseEMail::Create("Service", "service@exemple.fr");
  IPtr<IResultat> r = lot.EnvoyerTout(FParametres, false, nullptr, false, nullptr);
  ASSERT_TRUE(r);
  ASSERT_EQ(FMethode->Recus.size(), 2u);
  const TypeCourrierSmtp& m = FMethode->Recus[0];
  EXPECT_EQ(m.Expediteur.Adresse, "service@exemple.fr");
  EXPECT_EQ(m.Expediteur.Nom, "Zoé via Service");
  EXPECT_NE(m.Donnees.find("\r\nReply-To: zoe@tremalin.fr\r\n"), std::string::npos);
  EXPECT_NE(m.Donnees.find("\r\nX-Mailer: Mailer\r\n"), std::string::npos);
  EXPECT_EQ(lot.GetNbCourriers(), 0);
  // The first send emptied the batch and used it up. A further send throws, unlike a new batch
  // without mails, which gives an error result.
  EXPECT_THROW((void)lot.EnvoyerTout(FParametres, false, nullptr, false, nullptr), EInvalidOperation);
}

TEST_F(EnvoiCourriersHtmlTest, RefusalsAreErrorResults) {
  {
    TEnvoiCourriersHtml lot("Solvard", "", false);
    EXPECT_EQ(lot.EnvoyerTout(FParametres, false, nullptr, false, nullptr)->GetMessage(), "Il n'y a aucun courrier électronique à envoyer.");
  }
  {
    TEnvoiCourriersHtml lot("Solvard", "", false);
    FMethode->Disponible = false;
    // This batch is empty too, yet the message speaks of the parameters: the availability of the
    // method is checked before the number of mails.
    EXPECT_EQ(lot.EnvoyerTout(FParametres, false, nullptr, false, nullptr)->GetMessage(), "Les paramètres d'envoi des e-mails sont incomplets.");
    FMethode->Disponible = true;
  }
  {
    TEnvoiCourriersHtml lot("Solvard", "", false);
    // Neither of the two refusals above got as far as the method.
    EXPECT_EQ(FMethode->Appels, 0);
    EXPECT_TRUE(lot.EnvoyerTout(FParametres, true, nullptr, false, nullptr));
    EXPECT_EQ(FMethode->Appels, 1) << "an accepted empty batch still reaches the method";
  }
}

TEST_F(EnvoiCourriersHtmlTest, ProtectionAsksOnceForOutsideAddressesSorted) {
  auto protection = CreerInterface<TProtectionTest, TProtectionTest>(false);
  FParametres.ProtectionEnvoi = protection;
  TEnvoiCourriersHtml lot("Solvard", "", false);
  Ajouter(lot, {"z@dehors.fr", "interne@tremalin.fr", "a@dehors.fr"});
  Ajouter(lot, {"z@dehors.fr", "m@TREMALIN.FR"});
  IPtr<IResultat> r = lot.EnvoyerTout(FParametres, false, nullptr, false, nullptr);
  EXPECT_EQ(r->GetMessage(), "L'envoi de courriers électroniques à des adresses hors Tremalin a été annulé.");
  EXPECT_EQ(protection->Demandees, (std::vector<std::string>{"a@dehors.fr", "m@TREMALIN.FR", "z@dehors.fr"}));
  // A refusal leaves the mails in the batch, where a successful send removes them.
  EXPECT_EQ(lot.GetNbCourriers(), 2);
  EXPECT_EQ(FMethode->Appels, 0);
}

class ProtectionEnvoiTest : public ::testing::Test {
 protected:
  TPosteEmployeTemporaire FPoste;
};

// A null pointer is how both factories say that no protection applies.
TEST_F(ProtectionEnvoiTest, OutsideSenderOnAnOrdinaryMachineIsNotProtected) {
  TypeParametresSmtp p;
  p.ComptesExpediteur.CompteUtilise = "x@dehors.fr";
  TInstanciateurProtectionEnvoiCasParCas casParCas;
  EXPECT_FALSE(casParCas.Instancier(p));
  EXPECT_FALSE(TInstanciateurProtectionEnvoi().Instancier(p));
}

TEST_F(ProtectionEnvoiTest, StaffWorkstationProtectsEveryMail) {
  FPoste.InstallerCertificat(100);
  TypeParametresSmtp p;
  p.ComptesExpediteur.CompteUtilise = "x@dehors.fr";
  TInstanciateurProtectionEnvoi strict;
  IPtr<IProtectionEnvoi> protection = strict.Instancier(p);
  ASSERT_TRUE(protection) << "a staff workstation is protected whatever the sender";
  TListeCourriersHtml courriers;
  courriers.push_back(std::make_unique<TCourrierHtml>("B"));
  courriers[0]->AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "a@tremalin.fr")}, gdeDirect);
  // The protection works on the caller's list through a pointer, so the list must outlive it, and
  // the recipient added below is seen by the next Confirmer without another call.
  protection->SetCourriers(&courriers);
  EXPECT_TRUE(protection->Confirmer());
  // A blind copy is enough to refuse: hidden recipients are checked like the others.
  courriers[0]->AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "b@dehors.fr")}, gdeEnCopieCachee);
  EXPECT_FALSE(protection->Confirmer()) << "the strict protection refuses without asking";
}

// The exemption lifts the rule tied to the machine, not the one tied to the sender: the same
// certificate gives no protection for an outside account but still gives one for an internal
// account.
TEST_F(ProtectionEnvoiTest, ExemptedStaffWorkstationIsAnOrdinaryMachine) {
  TPosteEmployeTemporaire::Deroger(true);
  FPoste.InstallerCertificat(100);
  TypeParametresSmtp p;
  p.ComptesExpediteur.CompteUtilise = "x@dehors.fr";
  EXPECT_FALSE(TInstanciateurProtectionEnvoi().Instancier(p));
  p.ComptesExpediteur.CompteUtilise = "x@tremalin.com";
  EXPECT_TRUE(TInstanciateurProtectionEnvoi().Instancier(p)) << "an internal sender stays protected";
}

TEST(GestionnaireMethodeEnvoiEMailTest, FirstAcceptingConstructorBuildsTheMethod) {
  TGestionnaireMethodeEnvoiEMail g(CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(), nullptr);
  TypeParametresSmtp p;
  // Without a constructor there is no method, and without a protection factory (the nullptr above)
  // no protection; both requests answer null and do not throw.
  EXPECT_FALSE(g.ObtenirMethodeEnvoi(p));
  EXPECT_FALSE(g.ObtenirProtection(p));
  g.AjouterConstructeur(CreerInterface<IConstructeurMethodeEnvoiEMail, TConstructeurMethodeSmtpAsync>());
  EXPECT_TRUE(g.ObtenirMethodeEnvoi(p));
  EXPECT_TRUE(g.ObtenirConvertisseur(p));
}

struct TCasResultat {
  const char* Nom;
  int Envoyes, Echecs;
  bool Copies;
  std::vector<std::string> Adresses;
  const char* Attendu;
};
class ResultatEnvoiTest : public ::testing::TestWithParam<TCasResultat> {};
// The total shown is sent plus failed, and with copies half of it is counted as copies: 3 sent and
// 1 failed give 4 mails, 2 of them copies, and a failure share of 1/4. One failure is enough to
// make the result an error.
TEST_P(ResultatEnvoiTest, Message) {
  IPtr<TResultatEnvoiCourriersHtml> r = Creer<TResultatEnvoiCourriersHtml>();
  r->NbEnvoyes = GetParam().Envoyes;
  r->NbEchecs = GetParam().Echecs;
  r->AvecCopies = GetParam().Copies;
  r->AdressesEnEchec.insert(GetParam().Adresses.begin(), GetParam().Adresses.end());
  EXPECT_EQ(r->GetMessage(), GetParam().Attendu);
  EXPECT_EQ(r->EstErreur(), GetParam().Echecs != 0);
}
INSTANTIATE_TEST_SUITE_P(
    Cas, ResultatEnvoiTest,
    ::testing::Values(TCasResultat{"AllSent", 5, 0, false, {}, "Envoi d'e-mails : 5\r\n\r\nL'envoi s'est bien déroulé."},
                      TCasResultat{"CopiesAndTwoFailedRecipients", 3, 1, true, {"z@x.fr", "a@x.fr"},
                                   "Envoi d'e-mails : 4 (dont 2 copies pour conservation)\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/4"
                                   "\r\nLes destinataires concernés sont :\r\n\ta@x.fr\r\n\tz@x.fr"},
                      TCasResultat{"OneCopy", 2, 0, true, {}, "Envoi d'e-mails : 2 (dont 1 copie pour conservation)\r\n\r\nL'envoi s'est bien déroulé."},
                      TCasResultat{"Empty", 0, 0, false, {}, "Envoi d'e-mails : 0\r\n\r\nL'envoi s'est bien déroulé."}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
