#pragma once
// SOAP 1.2 document/literal envelopes of the hosting service's ports: the request of one operation
// (its element in the port's namespace, one child per parameter in the declared order) and the
// reading of its answer (the "return" element: a text, a record or nil) or of its fault.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "platform/xml/DocumentXml.h"

RESOURCESTRING(EnveloppeSoap_RS_ReponseIncorrecte_S, "La réponse du service web est incorrecte : %0:s");
RESOURCESTRING(EnveloppeSoap_RS_ChampIncorrect_SS, "La valeur \"%1:s\" de l'élément %0:s est incorrecte.");

inline constexpr const char* EspaceNomsSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* EspaceNomsSoap12 = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* EspaceNomsXsi = "http://www.w3.org/2001/XMLSchema-instance";

// A fault sent by a service: the reason is the message, the code the fault code's value.
class ERemotableException : public Exception {
 public:
  ERemotableException(std::string AMessage, std::string ACodeFaute)
      : Exception(std::move(AMessage)), FaultCode(std::move(ACodeFaute)) {}
  const char* ClassName() const noexcept override { return "ERemotableException"; }
  std::string FaultCode;
};
// The hosting ports' fault, whose detail carries a title.
class REAvecTitre : public ERemotableException {
 public:
  REAvecTitre(std::string AMessage, std::string ACodeFaute, std::string ATitre)
      : ERemotableException(std::move(AMessage), std::move(ACodeFaute)), Titre(std::move(ATitre)) {}
  const char* ClassName() const noexcept override { return "REAvecTitre"; }
  std::string Titre;
};

struct TParametreSoap {
  std::string Nom;
  std::string Valeur;
};

// The request envelope (UTF-8, with its XML declaration).
std::string ConstruireEnveloppeSoap12(std::string_view AEspaceNoms, std::string_view AOperation,
                                      const std::vector<TParametreSoap>& AParametres);

// The "return" element of an answer.
class TReponseSoap {
 public:
  explicit TReponseSoap(TNoeudXml ARetour) : FRetour(std::move(ARetour)) {}
  // Nil: no "return" element, or one marked xsi:nil.
  bool EstNil() const;
  std::string Texte() const;
  // The text of a child element of the record; nullopt when absent or nil.
  std::optional<std::string> Champ(std::string_view ANom) const;
  std::string ChampTexte(std::string_view ANom) const;
  // xsd:boolean / xsd:int / base64Binary children; an absent or nil child gives false / 0 / empty,
  // a malformed one raises.
  bool ChampBooleen(std::string_view ANom) const;
  int32_t ChampEntier(std::string_view ANom) const;
  std::vector<uint8_t> ChampOctets(std::string_view ANom) const;

 private:
  TNoeudXml FRetour;
};

// Reads an answer. A fault raises REAvecTitre when its detail holds a REAvecTitre element, else
// ERemotableException; a body that is no SOAP envelope raises a plain exception.
TReponseSoap LireReponseSoap12(std::string_view ACorps);

// True when the text holds a SOAP fault of that version (a text that does not parse holds none).
bool ContientFauteSoap(std::string_view ACorps, bool ASoap12);
