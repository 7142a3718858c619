// The update service's errors cross the wire after the common error fields: each one's own
// fields in a fixed order, read back into the same class.
#include "services/ErreursSvcMaj.h"

#include <gtest/gtest.h>

#include <functional>

#include "ipc/BinaryFormatter.h"
#include "ipc/FSTout.h"

namespace {

// Each case builds an error, states the bytes expected for its own fields and checks the object
// read back. The test serializes the error, compares the tail of the stream with those bytes, then
// deserializes the stream and hands the result to the case's check. A class is covered by one more
// entry in the table, with the same values repeated in its three functions.
struct TCasErreur {
  const char* Nom;
  std::function<TErreur*()> Creer_;
  // The error's own fields as they follow the common ones.
  std::function<void(TBinaryFormatter&)> EcrireChamps;
  // Receives the bare interface, so the check itself has to establish the concrete class before
  // reading fields.
  std::function<void(IInterface*)> VerifierRelue;
};

// A wrong class is recorded as a failure without stopping the test, and the null result makes
// callers skip their field checks instead of dereferencing it.
template <class T>
T* Relue(IInterface* A) {
  auto* e = dynamic_cast<T*>(A);
  EXPECT_NE(e, nullptr);
  return e;
}

const TCasErreur KCas[] = {
    {"VersionInexistante",
     [] {
       auto* e = Creer<TSvcMajErreurVersionInexistante>(true);
       e->Version = "7.1.2";
       return e;
     },
     [](TBinaryFormatter& F) { F.EcrireChaine("7.1.2"); },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurVersionInexistante>(A)) {
         EXPECT_EQ(e->Version, "7.1.2");
       }
     }},
    {"TypeMimeNonValide",
     [] {
       auto* e = Creer<TSvcMajErreurTypeMimeNonValide>(true);
       e->TypeMime = "text/html";
       // The accented letter takes more than one byte in UTF-8, so this also covers a length
       // counted in bytes rather than in characters.
       e->ContenuReponse = "<p>réponse</p>";
       return e;
     },
     [](TBinaryFormatter& F) {
       // The order matters: the type comes before the content, and swapping these two strings
       // would still read without error but into the wrong fields.
       F.EcrireChaine("text/html");
       F.EcrireChaine("<p>réponse</p>");
     },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurTypeMimeNonValide>(A)) {
         EXPECT_EQ(e->TypeMime, "text/html");
         EXPECT_EQ(e->ContenuReponse, "<p>réponse</p>");
       }
     }},
    {"VersionEnCours",
     [] {
       auto* e = Creer<TSvcMajErreurVersionEnCours>(true);
       e->Version = "8.0";
       return e;
     },
     [](TBinaryFormatter& F) { F.EcrireChaine("8.0"); },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurVersionEnCours>(A)) {
         EXPECT_EQ(e->Version, "8.0");
       }
     }},
    {"Connectivite",
     [] {
       auto* e = Creer<TSvcMajErreurConnecWinHttp>(true);
       // A negative value shows that the sign survives the trip.
       e->CodeErreur = -12029;
       return e;
     },
     [](TBinaryFormatter& F) { F.EcrireEntier(-12029); },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurConnecWinHttp>(A)) {
         EXPECT_EQ(e->CodeErreur, -12029);
       }
     }},
    {"PlaceDisqueInsuffisante",
     [] {
       auto* e = Creer<TSvcMajErreurPlaceDisqueInsuffisante>(true);
       e->PlaceLibreMo = 42;
       e->Lecteur = "/var";
       return e;
     },
     [](TBinaryFormatter& F) {
       // Here the integer precedes the string, in the same order as the class writes them.
       F.EcrireEntier(42);
       F.EcrireChaine("/var");
     },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurPlaceDisqueInsuffisante>(A)) {
         EXPECT_EQ(e->PlaceLibreMo, 42);
         EXPECT_EQ(e->Lecteur, "/var");
       }
     }},
    {"FichierNonSigne",
     [] {
       auto* e = Creer<TSvcMajErreurFichierNonSigne>(true);
       // This code travels as text, unlike the integer CodeErreur of the connectivity error.
       e->CodeErreur = "0x800B0100";
       return e;
     },
     [](TBinaryFormatter& F) { F.EcrireChaine("0x800B0100"); },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurFichierNonSigne>(A)) {
         EXPECT_EQ(e->CodeErreur, "0x800B0100");
       }
     }},
    {"Installation",
     [] {
       auto* e = Creer<TSvcMajErreurInstallation>(true);
       e->Detail = "code 1603";
       return e;
     },
     [](TBinaryFormatter& F) { F.EcrireChaine("code 1603"); },
     [](IInterface* A) {
       if (auto* e = Relue<TSvcMajErreurInstallation>(A)) {
         EXPECT_EQ(e->Detail, "code 1603");
       }
     }},
};

class ErreursSvcMaj : public ::testing::TestWithParam<TCasErreur> {};

// The cast relies on a formatter built without a stream writing into a TMemoryStream. The
// reference points into that stream, so the formatter has to outlive it.
const std::vector<uint8_t>& Octets(TBinaryFormatter& F) { return static_cast<TMemoryStream*>(F.GetFlux())->Octets(); }

}  // namespace

TEST_P(ErreursSvcMaj, OwnFieldsFollowTheCommonOnesAndReadBackIntoTheSameClass) {
  const TCasErreur& cas = GetParam();
  // The pointer takes charge of the new error and releases it when the test ends.
  IPtr<IErreur> erreur(static_cast<IErreur*>(cas.Creer_()));
  TBinaryFormatter ecrit;
  ecrit.EcrireObjet(erreur.get(), TFSTout::Format());
  const std::vector<uint8_t>& octets = Octets(ecrit);

  // A second formatter receives the error's own fields alone, with no header or common fields, to
  // give the expected ending.
  TBinaryFormatter champs;
  cas.EcrireChamps(champs);
  const std::vector<uint8_t>& attendus = Octets(champs);
  // Stops here if the stream is too short; otherwise the subtraction below would step before its
  // beginning.
  ASSERT_GE(octets.size(), attendus.size());
  // Comparing from the end avoids any knowledge of how long the common part is. With 100 bytes
  // written and 6 expected, bytes 94 to 99 are compared.
  EXPECT_TRUE(std::equal(attendus.begin(), attendus.end(), octets.end() - static_cast<ptrdiff_t>(attendus.size())));

  TMemoryStream flux(octets);
  TBinaryFormatter lu(TypeEncodage::UTF8, &flux, false);
  IPtr<IInterface> relue = lu.LireInterfaceMetaInfo(TFSTout::Format());
  ASSERT_TRUE(relue);
  cas.VerifierRelue(relue.get());
  // The reader has to stop exactly at the end: a field written but not read would leave bytes
  // over, and would shift whatever followed in a longer message.
  EXPECT_EQ(flux.Position(), static_cast<int64_t>(octets.size()));
}

// Nom becomes part of the test name, so it has to be unique and limited to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Classes, ErreursSvcMaj, ::testing::ValuesIn(KCas),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });
