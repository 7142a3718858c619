// The update service's journal events: their attributes in XML and their messages.
#include "services/EvenementsSvcMaj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "VerificationsTest.h"
#include "services/ImplAdminServeur_JournalEvenement.h"

namespace {

// Events are built from XML elements or by class name, and their messages are compared with the
// exact French text. The class comes from the "metainfo" attribute, the other attributes fill its
// fields, and GetMessageJournal places them in a sentence. Later tests cover refused values and a
// full passage through a journal on disk, where an event is added, extracted as XML and read
// again. This helper supplies the root element that Lire expects.
TNoeudXml Element(const std::string& AXml) { return TNoeudXml::ChargerDocument(AXml).ElementRacine(); }

// One row of the message table: the XML read and the exact sentence it has to give.
struct CasMessage {
  const char* Nom;
  const char* Xml;
  const char* Message;
};
class MessagesEvenementsSvcMajTest : public ::testing::TestWithParam<CasMessage> {};

}  // namespace

TEST_P(MessagesEvenementsSvcMajTest, LeMessagePrendSesAttributsALeurPlace) {
  IPtr<TEvenementSvcMaj> e = TEvenementSvcMaj::Lire(Element(GetParam().Xml));
  // An unrecognized class gives a null pointer, so the test stops here before asking for a
  // message.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetMessageJournal(), GetParam().Message);
}

// The rows favour edge cases. The class name is matched without regard to case. "horaire" counts
// minutes since midnight: 545 is 9 × 60 + 5, shown as 9:05 with the minutes padded but not the
// hour, and 600 gives 10:00. A false majAuto wins over a true heureFixe, so no time appears. A
// missing exit code shows as 0, and a language event of nature 7 has an empty message.
// TraceInfoInverse pins an inverted sentence: the version sits where the product is announced, and
// the product is given as the answer.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessagesEvenementsSvcMajTest,
    ::testing::Values(
        CasMessage{"NouvelleVersionProduitEnTete", "<E metainfo=\"TEVENEMENTNOUVELLEVERSION\" produit=\"KC\" version=\"5.3\"/>",
                   "KC – La nouvelle version 5.3 est disponible."},
        CasMessage{"TraceInfoInverse", "<E metainfo=\"TEvenementTraceInfo\" produit=\"P\" version=\"V\"/>",
                   "Le produit V a interrogé le serveur de téléchargement. La réponse est : P."},
        CasMessage{"PlaceDisponible", "<E metainfo=\"TEvenementPlaceDisponibleInsuffisante\" produit=\"P\" placelibre=\"12\" lecteur=\"C\"/>",
                   "P : Téléchargement annulé - La place disponible sur le lecteur C est insuffisante (12 Mo restant)"},
        CasMessage{"HeureFixeNeufHeuresCinq", "<E metainfo=\"TEvenementChangOpt\" produit=\"P\" majAuto=\"True\" heureFixe=\"True\" horaire=\"545\"/>",
                   "P – Activation de la mise à jour silencieuse à 9:05."},
        CasMessage{"HeureFixeDixHeures", "<E metainfo=\"TEvenementChangOpt\" produit=\"P\" majAuto=\"True\" heureFixe=\"True\" horaire=\"600\"/>",
                   "P – Activation de la mise à jour silencieuse à 10:00."},
        CasMessage{"Desactivation", "<E metainfo=\"TEvenementChangOpt\" produit=\"P\" majAuto=\"False\" heureFixe=\"True\" horaire=\"600\"/>",
                   "P – Désactivation de la mise à jour automatique."},
        CasMessage{"ExitCodeAbsent", "<E metainfo=\"TEvenementEchecKillProc\" processus=\"x\"/>", "x – L'arrêt du processus a échoué : 0."},
        CasMessage{"RelanceRefusee", "<E metainfo=\"TEvenementRelServNT\" servNT=\"S\" message=\"\" statut=\"SRSW_Echec\" raisonarret=\"1000\"/>",
                   "Relancement du service Windows S impossible (raison 1000)"},
        CasMessage{"EchecArretLong", "<E metainfo=\"TEvenementEchecServiceNT\" servNT=\"S\" message=\"m\" statut=\"SEASW_ArretLongEnCours\"/>",
                   "Echec de l'arrêt du service Windows S : L'opération tarde à être effectuée."},
        CasMessage{"LangueAutreNature", "<E metainfo=\"TEvenementTelechargementLangue\" natureevenement=\"7\" codehttp=\"\" chaineerreur=\"\" url=\"\" fichier=\"\"/>", ""},
        CasMessage{"CacheEchec", "<E metainfo=\"TEvenementUtilisationCacheTelechargement\" exeinstallation=\"x.exe\" erreur=\"E\" etape=\"2\"/>",
                   "Echec étape 2 utilisation du cache téléchargement de x.exe (E)"},
        CasMessage{"SansAttribut", "<E metainfo=\"TEvenementPertInter\"/>", "Pas de connexion internet."}),
    testsolvard::NomDuCas());

TEST(EvenementsSvcMaj, LaFamilleCompteCinquanteQuatreClasses) {
  // Adding or removing an event class changes this total, so the number has to be updated along
  // with the family.
  EXPECT_EQ(TEvenementSvcMaj::Familles().size(), 54u);
  // An unknown name yields a null pointer, not an exception.
  EXPECT_FALSE(TEvenementSvcMaj::Nouveau("TEvenementInconnu"));
}

TEST(EvenementsSvcMaj, UnNombreAbsentOuMalFormeNeSeLitPas) {
  // The missing "placelibre" is an error here, whereas the missing exit code in the table above
  // reads as 0: the tolerance depends on the field.
  EXPECT_THROW(TEvenementSvcMaj::Lire(Element("<E metainfo=\"TEvenementPlaceDisponibleInsuffisante\" produit=\"P\" lecteur=\"C\"/>")),
               EConvertError);
  // "horaire" is a readable number, so the refusal comes from the boolean texts; the table's rows
  // spell them True and False.
  EXPECT_THROW(TEvenementSvcMaj::Lire(Element("<E metainfo=\"TEvenementChangOpt\" produit=\"P\" majAuto=\"oui\" heureFixe=\"0\" horaire=\"1\"/>")),
               EConvertError);
  // Statuses are written as names, such as SRSW_Echec in the table; "X" is not one of them.
  EXPECT_THROW(TEvenementSvcMaj::Lire(Element("<E metainfo=\"TEvenementRelServNT\" statut=\"X\" raisonarret=\"0\"/>")), EConvertError);
}

TEST(EvenementsSvcMaj, UnEvenementJournaliseSeRelitDepuisLExtrait) {
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dossier = std::filesystem::temp_directory_path() / ("evenements-svcmaj-" + std::to_string(::getpid()));
  {
    // The inner block releases the journal and the events before the directory is deleted below.
    auto journal = IPtr<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(dossier.string()));
    IPtr<TEvenementSvcMaj> e = TEvenementSvcMaj::Nouveau("TEvenementDebTel");
    e->Definir("produit", "KC");
    e->Definir("url", "https://maj.example/kc");
    // The event is passed through a second counted pointer of the interface type, while the first
    // one still holds it.
    journal->AjouterEvenement({"HIST"}, 0, IPtr<IEvenementJournal>(e.get()));
    // No attribute is set on this event, to see what the journal writes for it by itself.
    IPtr<TEvenementSvcMaj> vide = TEvenementSvcMaj::Nouveau("TEvenementFermeture");
    journal->AjouterEvenement({"HIST"}, 0, IPtr<IEvenementJournal>(vide.get()));
    TNoeudXml extrait = journal->GetJournal({"HIST"}, 0);
    auto evenements = extrait.SelectionnerNoeuds("/ROOT/EVENTS/EVENT");
    // Fatal on a mismatch, because the lines below index the list.
    ASSERT_EQ(evenements.size(), 2u);
    IPtr<TEvenementSvcMaj> relu = TEvenementSvcMaj::Lire(evenements[0]);
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->GetMessageJournal(), "KC – Démarrage du téléchargement de la mise à jour (https://maj.example/kc).");
    // Without attributes: only "metainfo".
    EXPECT_EQ(evenements[1].Attributs().size(), 1u);
    // A value the peer sent with bytes XML cannot hold keeps what follows them.
    IPtr<TEvenementSvcMaj> nul = TEvenementSvcMaj::Nouveau("TEvenementDebTel");
    nul->Definir("produit", "KC");
    // The explicit length is needed because the text contains a zero byte, which would otherwise
    // end it after 20 characters. The count is 20 for the address, 1 for the zero, 2 for "kc", 1
    // for the control byte and 6 for "/suite", which makes 30.
    nul->Definir("url", std::string("https://maj.example/\0kc\x01/suite", 30));
    journal->AjouterEvenement({"HIST"}, 0, IPtr<IEvenementJournal>(nul.get()));
    // A fresh extract is needed to see the third event; the earlier one was taken before it was
    // added.
    auto tous = journal->GetJournal({"HIST"}, 0).SelectionnerNoeuds("/ROOT/EVENTS/EVENT");
    ASSERT_EQ(tous.size(), 3u);
    // The two forbidden bytes are dropped and the remaining 28 characters stay, including those
    // after the zero.
    EXPECT_EQ(tous[2].Attribut("url"), "https://maj.example/kc/suite");
  }
  std::filesystem::remove_all(dossier);
}
