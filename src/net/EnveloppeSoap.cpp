/*
 * Builds SOAP 1.2 requests as text and reads answers through XPath. An answer is parsed by
 * Charger, checked for a fault, then reduced to its "return" element, which TReponseSoap keeps.
 * Its typed readers go through Champ, so absent and nil children are sorted out there before any
 * conversion.
 */
#include "net/EnveloppeSoap.h"

#include "core/FragmentSgml.h"
#include "core/XMLUtils.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Format.h"

namespace {

std::string DeclarationsEspaces(bool ASoap12) {
  return std::string("xmlns:soap=\"") + (ASoap12 ? EspaceNomsSoap12 : EspaceNomsSoap11) + "\" xmlns:xsi=\"" +
         EspaceNomsXsi + "\"";
}

// The prefix "soap" in later XPath queries means the SOAP 1.2 namespace, whatever prefix the
// answer itself uses. A SOAP 1.1 envelope therefore has no matching soap:Body. The xsi binding is
// what lets EstMarqueNil query "@xsi:nil".
TNoeudXml Charger(std::string_view ACorps) {
  TNoeudXml doc = TNoeudXml::ChargerDocument(ACorps);
  doc.SetSelectionNamespaces(DeclarationsEspaces(true));
  return doc;
}

// The comparison is exact, without trimming: "true" and "1" mark nil, " true " does not.
bool EstMarqueNil(const TNoeudXml& ANoeud) {
  TNoeudXml nil = ANoeud.SelectionnerNoeud("@xsi:nil");
  if (!nil) return false;
  std::string v = nil.Valeur();
  return v == "true" || v == "1";
}

// Looks at direct children only and ignores the prefix, so "ns1:return" matches "return". The
// first match wins, and an empty node in gives an empty node out.
TNoeudXml Enfant(const TNoeudXml& ANoeud, std::string_view ANom) {
  if (!ANoeud) return {};
  for (const auto& e : ANoeud.Enfants()) {
    if (e.Type() != TypeNoeudXml::ntElement) continue;
    std::string nom = e.Nom();
    size_t deuxPoints = nom.find(':');
    if (deuxPoints != std::string::npos) nom = nom.substr(deuxPoints + 1);
    if (nom == ANom) return e;
  }
  return {};
}

// Joins the element's own text and CDATA pieces and skips nested elements: "a<b>x</b>c" gives
// "ac".
std::string TexteDe(const TNoeudXml& ANoeud) {
  std::string t;
  for (const auto& e : ANoeud.Enfants())
    if (e.Type() == TypeNoeudXml::ntTexte || e.Type() == TypeNoeudXml::ntCData) t += e.Valeur();
  return t;
}

[[noreturn]] void ReponseIncorrecte(const std::string& ADetail) {
  throw Exception(FormatRes(EnveloppeSoap_RS_ReponseIncorrecte_S, {ADetail}));
}

}  // namespace

// The operation's xmlns is a default namespace, so the unprefixed parameter elements inherit it.
// Values and the namespace are escaped; operation and parameter names are written as given and
// must already be XML names.
std::string ConstruireEnveloppeSoap12(std::string_view AEspaceNoms, std::string_view AOperation,
                                      const std::vector<TParametreSoap>& AParametres) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  xml += "<soap:Envelope xmlns:soap=\"";
  xml += EspaceNomsSoap12;
  xml += "\"><soap:Body><";
  xml += AOperation;
  xml += " xmlns=\"" + EchapperEntitesXml(AEspaceNoms, true) + "\">";
  for (const auto& p : AParametres) {
    xml += "<" + p.Nom + ">";
    xml += EchapperEntitesXml(p.Valeur);
    xml += "</" + p.Nom + ">";
  }
  xml += "</";
  xml += AOperation;
  xml += "></soap:Body></soap:Envelope>";
  return xml;
}

bool TReponseSoap::EstNil() const { return !FRetour || EstMarqueNil(FRetour); }

std::string TReponseSoap::Texte() const { return EstNil() ? std::string() : TexteDe(FRetour); }

// An element that is present but empty gives an empty string, not nullopt, so callers can tell it
// from an absent one.
std::optional<std::string> TReponseSoap::Champ(std::string_view ANom) const {
  if (EstNil()) return std::nullopt;
  TNoeudXml e = Enfant(FRetour, ANom);
  if (!e || EstMarqueNil(e)) return std::nullopt;
  return TexteDe(e);
}

std::string TReponseSoap::ChampTexte(std::string_view ANom) const { return Champ(ANom).value_or(std::string()); }

bool TReponseSoap::ChampBooleen(std::string_view ANom) const {
  auto v = Champ(ANom);
  if (!v) return false;
  try {
    return TXMLUtils::XsdVersBooleen(*v);
  } catch (const Exception&) {
    throw Exception(FormatRes(EnveloppeSoap_RS_ChampIncorrect_SS, {std::string(ANom), *v}));
  }
}

// Surrounding whitespace is dropped first: " 42 " gives 42. An absent child gives 0, but one that
// is present and blank raises.
int32_t TReponseSoap::ChampEntier(std::string_view ANom) const {
  auto v = Champ(ANom);
  if (!v) return 0;
  int32_t r = 0;
  std::string t = *v;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\r' || t.front() == '\t')) t.erase(0, 1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t')) t.pop_back();
  // The character filter refuses forms such as "0x1F", whatever TryStrToInt would accept.
  bool ok = !t.empty() && t.find_first_not_of("+-0123456789") == std::string::npos && TryStrToInt(t, r);
  if (!ok) throw Exception(FormatRes(EnveloppeSoap_RS_ChampIncorrect_SS, {std::string(ANom), *v}));
  return r;
}

std::vector<uint8_t> TReponseSoap::ChampOctets(std::string_view ANom) const {
  auto v = Champ(ANom);
  std::vector<uint8_t> r;
  if (!v) return r;
  if (!Base64Decoder(*v, r)) throw Exception(FormatRes(EnveloppeSoap_RS_ChampIncorrect_SS, {std::string(ANom), "base64"}));
  return r;
}

TReponseSoap LireReponseSoap12(std::string_view ACorps) {
  TNoeudXml doc;
  try {
    doc = Charger(ACorps);
  } catch (const Exception& e) {
    ReponseIncorrecte(e.Message());
  }
  TNoeudXml corps = doc.SelectionnerNoeud("/soap:Envelope/soap:Body");
  if (!corps) ReponseIncorrecte("soap:Body");
  // The fault must be looked for before the answer element: it is also a child of the body, and
  // "*[1]" below would take it for the answer.
  TNoeudXml faute = corps.SelectionnerNoeud("soap:Fault");
  if (faute) {
    std::string code = TexteDe(faute.SelectionnerNoeud("soap:Code/soap:Value"));
    std::string raison;
    TNoeudXml texte = faute.SelectionnerNoeud("soap:Reason/soap:Text");
    if (texte) raison = TexteDe(texte);
    TNoeudXml detail = faute.SelectionnerNoeud("soap:Detail/*[local-name()='REAvecTitre']");
    if (detail) throw REAvecTitre(raison, code, TexteDe(Enfant(detail, "Titre")));
    throw ERemotableException(raison, code);
  }
  // The answer element's name is not checked. A missing "return" inside it is no error and reads
  // as nil.
  TNoeudXml reponse = corps.SelectionnerNoeud("*[1]");
  if (!reponse) ReponseIncorrecte("soap:Body");
  return TReponseSoap(Enfant(reponse, "return"));
}

bool ContientFauteSoap(std::string_view ACorps, bool ASoap12) {
  try {
    TNoeudXml doc = TNoeudXml::ChargerDocument(ACorps);
    doc.SetSelectionNamespaces(std::string("xmlns:soap=\"") + (ASoap12 ? EspaceNomsSoap12 : EspaceNomsSoap11) + "\"");
    return static_cast<bool>(doc.SelectionnerNoeud("//soap:Fault"));
  } catch (const Exception&) {
    return false;
  }
}

