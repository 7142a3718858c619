/*
 * Carries an update failure as typed data from the service to the client, and holds the client's
 * own update settings. Each error keeps its details in public fields: Serialiser puts them on the
 * stream, Deserialiser must take them back in the same order, and GetMessage gives the text. The
 * settings travel separately, as a struct written to and read from one XML element by a pair of
 * functions. The strict Boolean parser at the end also serves the journal's reader for its Boolean
 * attributes.
 */
#pragma once
// What the update-service client shares with the service and with the settings file: the errors the
// service raises across the pipe (recreated here as their own classes), and the client's update
// parameters with their element "TypeParamClientSvcMajV1".

#include <cstdint>
#include <string>

#include "ipc/Erreur.h"
#include "platform/rtl/ResourceString.h"
#include "platform/xml/DocumentXml.h"
#include "services/IntfSvcMaj.h"

RESOURCESTRING(ErreursSvcMaj_RS_VersionIncorrecte_S, "La version %s n'est pas disponible.");
RESOURCESTRING(ErreursSvcMaj_RS_TypeMimeNonValide, "Le Type Mime n'est pas valide : %s");
RESOURCESTRING(ErreursSvcMaj_RS_VersionEnCours_S, "La version %s est déjà en cours de téléchargement.");
// The template wants the drive first and the free megabytes second, the reverse of the field order
// in TSvcMajErreurPlaceDisqueInsuffisante.
RESOURCESTRING(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD,
               "Le téléchargement a été annulé. La place disponible sur le lecteur %s est insuffisante (%d Mo restants).");
RESOURCESTRING(ErreursSvcMaj_RS_FichierNonSigne, "Le fichier reçu n'est pas correctement signé. Code Erreur : %s");
RESOURCESTRING(ErreursSvcMaj_RS_ErreurInstallation,
               "Au moins un processus en exécution empêche le lancement de l'installation. %s");
RESOURCESTRING(ErreursSvcMaj_RS_ErreurSignature,
               "Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il "
               "télécharge sur ce poste. Veuillez effectuer les mises à jour Windows.");
// Shared with the journal's connectivity event.
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnectivite, "Connexion internet impossible. Erreur http %d.");
RESOURCESTRING(ErreursSvcMaj_RS_BooleenIncorrect_S, "'%s' n'est pas une valeur booléenne correcte");

// Gives a handler the body of the server's response through an interface, so it need not depend on
// the concrete error class.
class IErreurTypeMimeNonValide : public virtual IInterface {
 public:
  VR_INTERFACE(IErreurTypeMimeNonValide, "{78D86EC1-8609-4030-9B20-338C6A8262D1}");
  virtual std::string GetContenuReponse() = 0;
};

// Each error writes the base fields, then its own in the listed order.
class TSvcMajErreurVersionInexistante : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurVersionInexistante, TErreur);

 public:
  explicit TSvcMajErreurVersionInexistante(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  std::string Version;
  std::string GetMessage() override;
  // Serialiser and Deserialiser must handle the same fields in the same order; a field added to
  // one alone shifts what the other end reads after it.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

// The template for this error has one placeholder, so the MIME type and the response body cannot
// both appear in it; the body is available apart, through GetContenuReponse.
class TSvcMajErreurTypeMimeNonValide : public TErreur, public virtual IErreurTypeMimeNonValide {
  VR_SERIALISABLE(TSvcMajErreurTypeMimeNonValide, TErreur);

 public:
  explicit TSvcMajErreurTypeMimeNonValide(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  std::string TypeMime;
  std::string ContenuReponse;
  std::string GetMessage() override;
  std::string GetContenuReponse() override { return ContenuReponse; }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurVersionEnCours : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurVersionEnCours, TErreur);

 public:
  explicit TSvcMajErreurVersionEnCours(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  std::string Version;
  std::string GetMessage() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurConnecWinHttp : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurConnecWinHttp, TErreur);

 public:
  explicit TSvcMajErreurConnecWinHttp(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  // An integer, to suit the "%d" of the connectivity template.
  int32_t CodeErreur = 0;
  std::string GetMessage() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurPlaceDisqueInsuffisante : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurPlaceDisqueInsuffisante, TErreur);

 public:
  explicit TSvcMajErreurPlaceDisqueInsuffisante(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  // Comes before Lecteur on the stream although the message names the drive first; reordering
  // these two fields to match the sentence would change the exchange format.
  int32_t PlaceLibreMo = 0;
  std::string Lecteur;
  std::string GetMessage() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurFichierNonSigne : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurFichierNonSigne, TErreur);

 public:
  explicit TSvcMajErreurFichierNonSigne(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  // Text, unlike the integer of the same name in TSvcMajErreurConnecWinHttp, and its template
  // takes "%s".
  std::string CodeErreur;
  std::string GetMessage() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

class TSvcMajErreurInstallation : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurInstallation, TErreur);

 public:
  explicit TSvcMajErreurInstallation(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  std::string Detail;
  std::string GetMessage() override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

// Has no data of its own, so the base class's serialisation is enough and its template takes no
// argument.
class TSvcMajErreurSignature : public TErreur {
  VR_SERIALISABLE(TSvcMajErreurSignature, TErreur);

 public:
  explicit TSvcMajErreurSignature(bool AAutoLiberation = true) : TErreur(AAutoLiberation) {}
  std::string GetMessage() override;
};

// The client's parameters, kept in the application's settings file.
struct TypeParamClientSvcMajV1 {
  // The defaulted comparison below includes this member, so TypeOptionsSvcMaj must itself be
  // comparable with ==, or the comparison is deleted.
  TypeOptionsSvcMaj Options;
  // The initial values here and on the next field matter when LireParamClientSvcMaj finds no
  // element: it leaves the struct alone, so a freshly made one keeps 0 and false.
  int32_t HeureMaj = 0;
  bool MajDemarrage = false;
  bool operator==(const TypeParamClientSvcMajV1&) const = default;
};

// Settings files already written hold this name. If it changes, the reader no longer finds their
// element and returns False, as if nothing had been saved.
inline constexpr const char* NomElementParamClientSvcMaj = "TypeParamClientSvcMajV1";

// Writes (or overwrites) the element under ANoeud.
void EcrireParamClientSvcMaj(const TypeParamClientSvcMajV1& AParam, TNoeudXml ANoeud);
// False, AParam untouched, without the element; a malformed attribute raises EConvertError.
bool LireParamClientSvcMaj(TypeParamClientSvcMajV1& AParam, const TNoeudXml& ANoeud);
// The run time's strict Boolean text: "True"/"False" in any case, or an integer (non-zero is true).
bool TexteVersBooleen(std::string_view ATexte);
