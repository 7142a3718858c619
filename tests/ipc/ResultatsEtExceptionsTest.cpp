/*
 * Exercises results, errors and exceptions as they go to bytes or XML and come back, together with
 * named contexts and JSON references. The binary tests write into a formatter's own memory stream,
 * copy its bytes into a second TMemoryStream and read that with another formatter, so nothing but
 * the bytes links the two sides. EcrireInterfaceMetaInfo puts the upper-case class name before the
 * contents, while the format's Serialiser writes the contents alone. The reader picks the class
 * from that name, so the test classes are declared serialisable before they are used.
 */
#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/Erreur.h"
#include "ipc/ExceptionSerialisable.h"
#include "ipc/FSSerialisationXml.h"
#include "ipc/I_RefJsonObject.h"
#include "VerificationsTest.h"
#include "ipc/Resultat.h"

namespace {

// Adds no field to its base, so a read that restores this type, and not just the message and
// title, must have chosen the class from the name in the bytes.
class EExceptionEssai : public EExceptionSerialisableAvecTitre {
  VR_EXCEPTION_SERIALISABLE(EExceptionEssai, EExceptionSerialisableAvecTitre);

 public:
  using EExceptionSerialisableAvecTitre::EExceptionSerialisableAvecTitre;
};
VR_DECLARER_SERIALISABLE(EExceptionEssai);

// Gives the raw bytes with no length prefix and no terminator; a caller comparing with a
// serialised string adds the four length bytes itself.
std::vector<uint8_t> Octets(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }

TEST(Resultat, ArbreEtDescendants) {
  IPtr<IResultat> racine = CreerInterface<IResultat, TResultat>(true);
  IPtr<IErreur> a = TErreur::CreerAvecMessage("A"), a1 = TErreur::CreerAvecMessage("A1"), b = TErreur::CreerAvecMessage("B");
  racine->AjouterSousResultat(a);
  a->AjouterSousResultat(a1);
  // AjouterA works from the child's side: b becomes a child of racine, as if racine had been asked
  // to add it.
  b->AjouterA(racine);
  // A null child is ignored rather than stored, so the count below stays at 2.
  racine->AjouterSousResultat(nullptr);
  // Counts direct children, here A and B; A1 hangs under A and is not included.
  EXPECT_EQ(racine->NombreSousResultats(), 2);
  std::string ordre;
  // The walk is depth first with a parent before its children, so A1 comes between A and B
  // although B is the direct child of the root.
  for (const auto& r : racine->GetTousLesSousResultats()) ordre += r->GetMessage() + " ";
  EXPECT_EQ(ordre, "A A1 B ");

  IPtr<IErreur> parent;
  IPtr<IErreur> c = TErreur::CreerAvecMessage("C");
  // The parent is passed by reference: as it is still null, the call creates it with the given
  // message and puts c under it.
  c->AjouterAErreur(parent, "Résumé");
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->GetMessage(), "Résumé");
  // The parent now exists, so its message is kept and the text passed here has no effect; D simply
  // becomes the second child.
  TErreur::CreerAvecMessage("D")->AjouterAErreur(parent, "ignoré");
  EXPECT_EQ(parent->NombreSousResultats(), 2);

  // Written and read back with their classes and children.
  TBinaryFormatter e;
  e.EcrireInterfaceMetaInfo(racine.get(), TFSTout::Format());
  // The cast relies on a formatter built without arguments writing to a TMemoryStream.
  TMemoryStream flux(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  IPtr<IResultat> relu;
  ASSERT_TRUE(Supports<IResultat>(l.LireInterfaceMetaInfo(TFSTout::Format()), relu));
  // Three descendants, A, A1 and B: the root does not count itself and the null child left no
  // trace.
  ASSERT_EQ(relu->GetTousLesSousResultats().size(), 3u);
  EXPECT_EQ(relu->GetTousLesSousResultats()[1]->GetMessage(), "A1");
}

// The stream is put together by hand to announce two children and then fail on the second, which
// shows that a failed read does not undo what was already attached.
TEST(Resultat, ClasseInconnueLaisseLesEnfantsDejaLus) {
  TBinaryFormatter e;
  // This is the child count that a result's contents begin with. It must match the two entries
  // written below, or the reader would stop before the unknown class.
  e.EcrireEntier(2);
  IPtr<IErreur> a = TErreur::CreerAvecMessage("A");
  e.EcrireInterfaceMetaInfo(a.get(), TFSTout::Format());
  // A class name with no contents after it is enough, since the lookup of the name fails before
  // any field is read.
  e.EcrireChaine("TINCONNUEDULECTEUR");
  TMemoryStream flux(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  IPtr<IResultat> r = CreerInterface<IResultat, TResultat>(true);
  EXPECT_LEVE(Exception, "Les méta-informations de nom \"TINCONNUEDULECTEUR\" sont incomplètes ou manquantes.",
              TFSTout::Format()->Deserialiser(r.get(), &l));
  // The first child was added as soon as it was read, so r is left partly filled after the
  // exception.
  ASSERT_EQ(r->NombreSousResultats(), 1);
  EXPECT_EQ(r->GetSousResultats()[0]->GetMessage(), "A");
}

TEST(Resultat, ResultatVideEnQuatreZeros) {
  IPtr<IResultat> r = CreerInterface<IResultat, TResultat>(true);
  TBinaryFormatter e;
  TFSTout::Format()->Serialiser(r.get(), &e);
  // The four zeros are a child count of 0 on 32 bits. No class name comes first because Serialiser
  // was called on the format directly.
  EXPECT_EQ(static_cast<TMemoryStream*>(e.GetFlux())->Octets(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(Resultat, ExceptionsDesResultats) {
  // The class of the exception follows the class of the error: TErreur gives EResultat, and
  // TErreurAnnulation below gives EResultatAnnulation.
  auto e = TErreur::CreerAvecMessage("raté")->CreerException();
  EXPECT_STREQ(e->ClassName(), "EResultat");
  EXPECT_EQ(e->Message(), "raté");
  auto a = TErreurAnnulation::CreerAvecMessage("annulé")->CreerException();
  EXPECT_STREQ(a->ClassName(), "EResultatAnnulation");
  EXPECT_THROW(a->Relancer(), EResultatAnnulation);
}

TEST(ExceptionSerialisable, RelanceeAvecSaPropreClasse) {
  EExceptionEssai origine("message", "titre");
  auto octets = SerialiserException(origine);
  auto relue = DeserialiserException(octets);
  // Relancer must throw with the dynamic type of the object, not the static type of the pointer.
  // The second lambda checks the fields on the exception actually caught.
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionEssai>([&] { relue->Relancer(); }, [&](const EExceptionEssai& e) {
    EXPECT_EQ(e.Message(), "message");
    EXPECT_EQ(e.Titre(), "titre");
  }));
}

// EConvertError comes back as a wrapper that holds its message and class name as text. Code that
// catches the original type will therefore not catch the exception thrown again after a read.
TEST(ExceptionSerialisable, ExceptionEtrangereEnveloppee) {
  EConvertError origine("division par zéro");
  auto relue = DeserialiserException(SerialiserException(origine));
  auto* r = dynamic_cast<EExceptionRendueSerialisable*>(relue.get());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Message(), "division par zéro");
  // The original name keeps its case, as it is stored as a plain field, unlike the upper-case
  // class name at the head of the bytes.
  EXPECT_EQ(r->NomClasseExceptionOrigine(), "EConvertError");
  EXPECT_THROW(r->Relancer(), EExceptionRendueSerialisable);
}

TEST(ExceptionSerialisable, OctetsDUneExceptionVideEtDUnResultatNil) {
  EExceptionSerialisable vide;
  auto o = SerialiserException(vide);
  // 22 is the length of the class name added next: 10 letters for EEXCEPTION and 12 for
  // SERIALISABLE.
  std::vector<uint8_t> attendu{22, 0, 0, 0};
  auto nom = Octets("EEXCEPTIONSERIALISABLE");
  attendu.insert(attendu.end(), nom.begin(), nom.end());
  // The length of the empty message; no byte follows it.
  attendu.insert(attendu.end(), {0, 0, 0, 0});
  EXPECT_EQ(o, attendu);

  EResultat r(nullptr);
  auto b = SerialiserException(r);
  // The last field is the null result, written as a class name of its own: four bytes for the
  // length 3, then NIL, which makes 7 bytes.
  std::vector<uint8_t> fin(b.end() - 7, b.end());
  EXPECT_EQ(fin, (std::vector<uint8_t>{3, 0, 0, 0, 'N', 'I', 'L'}));
  // References taken on an exception neither free nor change it.
  IPtr<IInterface> i(static_cast<IFSTout*>(&vide));
  i.reset();
  EXPECT_EQ(vide.Message(), "");
}

// The bytes of a titled exception, of a wrapped one and of an error: the class name, then each
// field as a length and its bytes, in their order.
TEST(ExceptionSerialisable, OctetsDesChampsDansLeurOrdre) {
  // Appends a string as the formatter writes it. The length goes into the first of four bytes, so
  // this helper holds for texts under 256 bytes; it counts bytes, not characters, which matters
  // for accented text.
  auto chaine = [](std::vector<uint8_t>& AOctets, std::string_view ATexte) {
    AOctets.insert(AOctets.end(), {static_cast<uint8_t>(ATexte.size()), 0, 0, 0});
    AOctets.insert(AOctets.end(), ATexte.begin(), ATexte.end());
  };
  std::vector<uint8_t> titre;
  chaine(titre, "EEXCEPTIONESSAI");
  chaine(titre, "message");
  chaine(titre, "titre");
  EXPECT_EQ(SerialiserException(EExceptionEssai("message", "titre")), titre);
  std::vector<uint8_t> rendue;
  // The wrapper writes the message first and the original class name after it.
  chaine(rendue, "EEXCEPTIONRENDUESERIALISABLE");
  chaine(rendue, "zéro");
  chaine(rendue, "EConvertError");
  EXPECT_EQ(SerialiserException(EConvertError("zéro")), rendue);

  IPtr<IErreur> a = TErreur::CreerAvecMessage("raté");
  TBinaryFormatter e;
  TFSTout::Format()->Serialiser(a.get(), &e);
  // An error writes what a result writes, its child count, and then its own message.
  std::vector<uint8_t> erreur{0, 0, 0, 0};  // no sub-results
  chaine(erreur, "raté");
  EXPECT_EQ(static_cast<TMemoryStream*>(e.GetFlux())->Octets(), erreur);
  TMemoryStream flux(erreur);
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  // Starts with an empty message, so the text checked below can come from nowhere but the stream.
  IPtr<IErreur> relue = TErreur::CreerAvecMessage("");
  TFSTout::Format()->Deserialiser(relue.get(), &l);
  EXPECT_EQ(relue->GetMessage(), "raté");
  // Reading must stop exactly at the end: a leftover byte would shift whatever follows in a longer
  // stream.
  EXPECT_EQ(flux.Position(), flux.Size());
}

TEST(ExceptionSerialisable, ClasseInconnueDuLecteur) {
  // A length of 5, the name EXXXX, then an empty message. The bytes are well formed, so the
  // failure comes from the name alone.
  std::vector<uint8_t> o{5, 0, 0, 0, 'E', 'X', 'X', 'X', 'X', 0, 0, 0, 0};
  EXPECT_LEVE(Exception, "Les méta-informations de nom \"EXXXX\" sont incomplètes ou manquantes.",
              DeserialiserException(o));
}

// Shows the lookup order of chained contexts: the child's own entries first, then those of its
// parent, then an exception.
TEST(ContexteSerialisation, ChaineDeContextes) {
  int parentObjet = 1, enfantObjet = 2;
  IPtr<IContexteSerialisation> parent = CreerInterface<IContexteSerialisation, TContexteSerialisation>(nullptr);
  IPtr<IContexteSerialisation> enfant = CreerInterface<IContexteSerialisation, TContexteSerialisation>(parent);
  parent->SetObjetNomme("Interlocuteur", &parentObjet);
  EXPECT_EQ(enfant->GetObjetNomme("Interlocuteur"), &parentObjet);
  // Setting a name on the child hides the parent's entry without changing it, as the last lookup
  // of this name shows.
  enfant->SetObjetNomme("Interlocuteur", &enfantObjet);
  EXPECT_EQ(enfant->GetObjetNomme("Interlocuteur"), &enfantObjet);
  // Null acts as a removal: the next lookup falls through to the parent again and does not answer
  // null.
  enfant->SetObjetNomme("Interlocuteur", nullptr);
  EXPECT_EQ(enfant->GetObjetNomme("Interlocuteur"), &parentObjet);
  EXPECT_LEVE(Exception, "Élément introuvable", enfant->GetInterfaceNommee("absent"));
}

TEST(RefJsonObject, OctetsEtTexte) {
  auto r = RefJsonDepuisTexte("{}");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->GetObjetJson()->empty());
  // Valid JSON that is not an object raises, whereas the unparsable text on the next line gives an
  // empty object.
  EXPECT_THROW(RefJsonDepuisTexte("[1]"), EInvalidCast);
  EXPECT_TRUE(RefJsonDepuisTexte("abc")->GetObjetJson()->empty());
  // Empty input gives a null reference, not an empty object, and writing a null reference gives
  // empty output below, so the two directions agree.
  EXPECT_FALSE(RefJsonDepuisOctets({}));
  auto o = CreerRefJson(nullptr, true);
  (*o->GetObjetJson())["type"] = "endpoint";
  (*o->GetObjetJson())["a"] = 1;
  // Keys keep their order of insertion: type comes before a, which sorted keys would reverse.
  EXPECT_EQ(RefJsonVersOctets(o), Octets("{\"type\":\"endpoint\",\"a\":1}"));
  EXPECT_TRUE(RefJsonVersOctets(nullptr).empty());
  // Nested deeper than any protection information: unreadable, and never written back by recursion.
  auto profond = RefJsonDepuisTexte("{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
  EXPECT_TRUE(profond->GetObjetJson()->empty());
  EXPECT_EQ(RefJsonVersOctets(profond), Octets("{}"));
}

// Smallest class that can go through XML: it carries one text, stored as an attribute under the
// same name in both directions.
class TEvenementEssai : public TObjetSerialisable, public virtual IFSSerialisableXml {
  VR_SERIALISABLE(TEvenementEssai, TObjetSerialisable);

 public:
  // The unnamed argument lets the class be built both with true, as CreerInterface does below, and
  // with no argument. Its value is ignored.
  explicit TEvenementEssai(bool = true) : TObjetSerialisable(true) {}
  void SerialiserDansXml(TNoeudXml& AElement) override { AElement.SetAttribut("texte", Texte); }
  void DeserialiserDepuisXml(const TNoeudXml& AElement) override { Texte = AElement.Attribut("texte"); }
  std::string Texte;
};
VR_DECLARER_SERIALISABLE(TEvenementEssai);

TEST(FSSerialisationXml, ElementAvecMetaInfo) {
  TNoeudXml doc = TNoeudXml::NouveauDocument();
  TNoeudXml element = doc.AjouterEnfant(doc.CreerElement("EVENT"));
  IPtr<IFSSerialisableXml> ev = CreerInterface<IFSSerialisableXml, TEvenementEssai>(true);
  // Texte is not part of the interface, so the test has to go back to the concrete class to reach
  // it.
  dynamic_cast<TEvenementEssai*>(ev.get())->Texte = "bonjour";
  TFSSerialisationXml::SerialiserDansXml(element, ev.get());
  // The class name sits beside the object's own attributes on the same element, so a serialisable
  // class must not use metainfo for its own data.
  EXPECT_EQ(element.Attribut("metainfo"), "TEVENEMENTESSAI");
  auto relu = TFSSerialisationXml::DeserialiserDepuisXml(element);
  ASSERT_TRUE(relu);
  EXPECT_EQ(dynamic_cast<TEvenementEssai*>(relu.get())->Texte, "bonjour");
  // An element without metainfo means no object and gives null; it is not an error.
  EXPECT_FALSE(TFSSerialisationXml::DeserialiserDepuisXml(doc.CreerElement("VIDE")));
  // A class that cannot be read from XML: the interface cast fails.
  TNoeudXml erreur = doc.CreerElement("E");
  // The lower-case name is still found: the failure below is the interface cast, not the
  // unknown-class message.
  erreur.SetAttribut("metainfo", "terreur");
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(erreur), EIntfCastError);
  TNoeudXml inconnu = doc.CreerElement("X");
  inconnu.SetAttribut("metainfo", "TINCONNU");
  EXPECT_LEVE(Exception, "Meta info inconnue TINCONNU", TFSSerialisationXml::DeserialiserDepuisXml(inconnu));
}

}  // namespace

namespace {

TEST(ExceptionSerialisable, LectureTronqueeNeLaisseRien) {
  EExceptionEssai origine("message", "titre");
  auto octets = SerialiserException(origine);
  // The title is written last, so its length still says 5 while 3 of its bytes remain.
  octets.resize(octets.size() - 2);
  EXPECT_THROW(DeserialiserException(octets), Exception);
  IPtr<IErreur> e = TErreur::CreerAvecMessage("long message");
  TBinaryFormatter f;
  f.EcrireInterfaceMetaInfo(e.get(), TFSTout::Format());
  auto o = static_cast<TMemoryStream*>(f.GetFlux())->Octets();
  // Cuts the message the same way: 12 bytes are announced and 9 are left.
  o.resize(o.size() - 3);
  TMemoryStream flux(o);
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  EXPECT_THROW(l.LireInterfaceMetaInfo(TFSTout::Format()), Exception);
}

// Counts its living instances, to show that one read from a stream is freed.
class EExceptionComptee : public EExceptionSerialisable {
  VR_EXCEPTION_SERIALISABLE(EExceptionComptee, EExceptionSerialisable);

 public:
  explicit EExceptionComptee(std::string AMessage = {}) : EExceptionSerialisable(std::move(AMessage)) { ++Vivantes; }
  // Copies must be counted too, because the destructor lowers the counter for them as well;
  // without this, one copy would leave the count one too low.
  EExceptionComptee(const EExceptionComptee& AAutre) : EExceptionSerialisable(AAutre) { ++Vivantes; }
  ~EExceptionComptee() override { --Vivantes; }
  // Shared by the whole program, so a test can expect exact values as long as earlier instances
  // are gone.
  static inline int Vivantes = 0;
};
VR_DECLARER_SERIALISABLE(EExceptionComptee);

// Returns a copy of the bytes, class name included, since the stream goes away with the local
// formatter.
std::vector<uint8_t> OctetsObjet(IInterface* AObjet) {
  TBinaryFormatter f;
  f.EcrireInterfaceMetaInfo(AObjet, TFSTout::Format());
  return static_cast<TMemoryStream*>(f.GetFlux())->Octets();
}

TEST(Resultat, UnEnfantDeClasseExceptionEstLibere) {
  EExceptionComptee enfant("enfant");
  ASSERT_EQ(EExceptionComptee::Vivantes, 1);
  TBinaryFormatter e;
  // A child count of 1, followed by an object whose class can be read but is not a result.
  e.EcrireEntier(1);
  e.EcrireInterfaceMetaInfo(static_cast<IFSTout*>(&enfant), TFSTout::Format());
  TMemoryStream flux(static_cast<TMemoryStream*>(e.GetFlux())->Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  IPtr<IResultat> r = CreerInterface<IResultat, TResultat>(true);
  TFSTout::Format()->Deserialiser(r.get(), &l);
  // The object is dropped without an exception, as it cannot serve as a child.
  EXPECT_EQ(r->NombreSousResultats(), 0);
  // One instance is left, the local enfant, so the one created by the reader was destroyed.
  EXPECT_EQ(EExceptionComptee::Vivantes, 1);

  // The same as the result of an exception.
  TBinaryFormatter e2;
  // An EResultat holds its message and then its result; here the exception takes the place of the
  // result.
  e2.EcrireChaine("message");
  e2.EcrireInterfaceMetaInfo(static_cast<IFSTout*>(&enfant), TFSTout::Format());
  TMemoryStream flux2(static_cast<TMemoryStream*>(e2.GetFlux())->Octets());
  TBinaryFormatter l2(TypeEncodage::UTF8, &flux2, false);
  EResultat lue;
  TFSTout::Format()->Deserialiser(static_cast<IFSTout*>(&lue), &l2);
  EXPECT_FALSE(lue.Resultat());
  EXPECT_EQ(EExceptionComptee::Vivantes, 1);
}

TEST(Resultat, UneImbricationTropProfondeEstUneErreurDeLecture) {
  IPtr<IResultat> feuille = CreerInterface<IResultat, TResultat>(true);
  IPtr<IResultat> parent = CreerInterface<IResultat, TResultat>(true);
  parent->AjouterSousResultat(CreerInterface<IResultat, TResultat>(true));
  const auto a = OctetsObjet(feuille.get()), b = OctetsObjet(parent.get());
  // The parent's bytes end with those of its empty child. Cutting them leaves one level: the class
  // name and a child count of 1, ready to be followed by another object.
  const std::vector<uint8_t> niveau(b.begin(), b.end() - static_cast<std::ptrdiff_t>(a.size()));
  // Builds nested results from bytes alone, so no deep tree has to exist in memory. A depth of 2
  // gives level, level, leaf, which is three objects.
  auto imbriques = [&](int AProfondeur) {
    std::vector<uint8_t> r;
    for (int i = 0; i < AProfondeur; ++i) r.insert(r.end(), niveau.begin(), niveau.end());
    r.insert(r.end(), a.begin(), a.end());
    return r;
  };
  auto lire = [](const std::vector<uint8_t>& AOctets) {
    TMemoryStream flux(AOctets);
    TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
    return l.LireInterfaceMetaInfo(TFSTout::Format());
  };
  // ProfondeurMaxObjets - 1 levels plus the leaf make exactly ProfondeurMaxObjets objects, the
  // deepest nest checked here as accepted.
  EXPECT_TRUE(lire(imbriques(TCustomFormateur::ProfondeurMaxObjets - 1)));
  try {
    // Far beyond the limit, the read must end with an ordinary exception and not by exhausting the
    // stack.
    lire(imbriques(100000));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Erreur de lecture du flux");
  }

  // Through the exception reader: an EResultat whose result nests as deep.
  EResultat enveloppe(parent);
  auto x = SerialiserException(enveloppe);
  // The result is the last field of an EResultat, so removing the bytes of parent leaves a valid
  // start to which the deep nest can be joined.
  std::vector<uint8_t> profonde(x.begin(), x.end() - static_cast<std::ptrdiff_t>(b.size()));
  auto suite = imbriques(100000);
  profonde.insert(profonde.end(), suite.begin(), suite.end());
  EXPECT_THROW(DeserialiserException(profonde), Exception);
}

}  // namespace
