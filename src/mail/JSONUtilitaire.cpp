/*
 * Reads and writes members of a JSON tree through dotted paths, and guards the parsing of received
 * text. Writing goes through AddPair, which builds the missing levels of the path; reading goes
 * through Membre, which changes nothing and gives up at the first missing level. The typed getters
 * reset their output before they look, so a false result comes with an empty text or 0. Text is
 * stored with LF line breaks by SetString and handed back with CR LF by GetString.
 */
#include "mail/JSONUtilitaire.h"

#include <vector>

#include "platform/rtl/Utf16.h"

namespace {

// Trims control characters as well as spaces. The cast matters: where char is signed, UTF-8 bytes
// from 0x80 up would be negative and would be trimmed too.
std::string_view Nettoyer(std::string_view A) {
  while (!A.empty() && static_cast<unsigned char>(A.front()) <= ' ') A.remove_prefix(1);
  while (!A.empty() && static_cast<unsigned char>(A.back()) <= ' ') A.remove_suffix(1);
  return A;
}

// Gives at least one piece, so back() is valid for the callers. Empty pieces are kept: "a..b"
// gives "a", "" and "b".
std::vector<std::string> Morceaux(std::string_view AChemin) {
  std::vector<std::string> r;
  size_t debut = 0;
  while (true) {
    const size_t point = AChemin.find('.', debut);
    r.emplace_back(AChemin.substr(debut, point == std::string_view::npos ? std::string_view::npos : point - debut));
    if (point == std::string_view::npos) break;
    debut = point + 1;
  }
  return r;
}

// The object holding the member named last in the path, and that name.
const TJSONValeur* ParentLecture(const TJSONValeur* AJSON, std::string_view AStr, std::string& ANom) {
  if (!AJSON || !AJSON->is_object()) return nullptr;
  const std::string_view chemin = Nettoyer(AStr);
  if (chemin.empty()) return nullptr;
  auto morceaux = Morceaux(chemin);
  ANom = morceaux.back();
  const TJSONValeur* o = AJSON;
  // Stops before the last piece: for "a.b.c" it goes down to a, then b, and returns b with ANom
  // set to "c".
  for (size_t i = 0; i + 1 < morceaux.size(); ++i) {
    auto it = o->find(morceaux[i]);
    if (it == o->end() || !it->is_object()) return nullptr;
    o = &*it;
  }
  return o;
}

// The result points into AJSON, so it holds only as long as that tree is not modified.
const TJSONValeur* Membre(const TJSONValeur* AJSON, std::string_view AStr) {
  std::string nom;
  const TJSONValeur* parent = ParentLecture(AJSON, AStr, nom);
  if (!parent) return nullptr;
  auto it = parent->find(nom);
  return it == parent->end() ? nullptr : &*it;
}

// Depth of nesting, counted without parsing (strings skipped); above the limit answers the limit + 1.
int Profondeur(std::string_view A, int ALimite) {
  int p = 0, max = 0;
  bool chaine = false;
  for (size_t i = 0; i < A.size(); ++i) {
    const char c = A[i];
    if (chaine) {
      // Skips the escaped character, so that an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') chaine = false;
    } else if (c == '"') {
      chaine = true;
    } else if (c == '{' || c == '[') {
      if (++p > max) max = p;
      if (max > ALimite) return max;
    } else if (c == '}' || c == ']') {
      --p;
    }
  }
  return max;
}

}  // namespace

std::string TJSONUtilitaire::NormaliserSautsDeLigne(std::string_view ATexte, std::string_view ASeparateur) {
  std::string r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == '\r') {
      r += ASeparateur;
      // Takes the LF of a CR LF pair with its CR; otherwise the pair would count as two line
      // breaks.
      if (i + 1 < ATexte.size() && ATexte[i + 1] == '\n') ++i;
    } else if (ATexte[i] == '\n') {
      r += ASeparateur;
    } else {
      r += ATexte[i];
    }
  }
  return r;
}

std::optional<TJSONValeur> TJSONUtilitaire::Parse(std::string_view AChaine) {
  // Both limits are tested before the parser builds anything. Brackets nested 64 deep pass; the
  // 65th makes Profondeur return 65 and the text is refused.
  if (AChaine.size() > TailleMaxTexte || Profondeur(AChaine, ProfondeurMax) > ProfondeurMax) return std::nullopt;
  // The last argument turns parse exceptions off: a malformed text gives a discarded value
  // instead.
  TJSONValeur v = TJSONValeur::parse(AChaine.begin(), AChaine.end(), nullptr, false);
  if (v.is_discarded() || !v.is_object()) return std::nullopt;
  return v;
}

std::string TJSONUtilitaire::ToStr(const TJSONValeur* AJSON) {
  if (!AJSON) return {};
  // Invalid UTF-8 is replaced in the output; the library's default handler would throw.
  return AJSON->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// On an empty object, the path "a.b" with 1 gives {"a":{"b":1}} and returns the inner object, not
// the root.
TJSONValeur* TJSONUtilitaire::AddPair(TJSONValeur* AJSON, std::string_view AStr, TJSONValeur AVal) {
  if (!AJSON || !AJSON->is_object()) return nullptr;
  const std::string_view chemin = Nettoyer(AStr);
  if (chemin.empty()) return nullptr;
  auto morceaux = Morceaux(chemin);
  TJSONValeur* o = AJSON;
  for (size_t i = 0; i + 1 < morceaux.size(); ++i) {
    auto it = o->find(morceaux[i]);
    if (it == o->end() || !it->is_object()) {
      // A value that is not an object is lost here, since the path needs an object at this level.
      if (it != o->end()) o->erase(it);
      (*o)[morceaux[i]] = TJSONValeur::object();
    }
    o = &(*o)[morceaux[i]];
  }
  // Assigning to an existing key would keep its old place; erasing it first moves the member to
  // the end.
  o->erase(morceaux.back());
  (*o)[morceaux.back()] = std::move(AVal);
  return o;
}

// A negative number or an empty label leaves its member out, so (-1, "", -1) gives an empty
// object.
TJSONValeur TJSONUtilitaire::CreerObjet(int32_t AGenre, const std::string& ALibelle, int32_t APosition) {
  TJSONValeur o = TJSONValeur::object();
  if (AGenre >= 0) o["G"] = AGenre;
  if (!ALibelle.empty()) o["L"] = ALibelle;
  if (APosition >= 0) o["P"] = APosition;
  return o;
}

TJSONValeur* TJSONUtilitaire::AjouterTableau(TJSONValeur* AJSON, std::string_view ANom, std::optional<TJSONValeur> ATableau) {
  // Without an array the root comes back unchanged, so a non-null result does not prove that
  // something was added.
  if (!ATableau) return AJSON;
  return AddPair(AJSON, ANom, std::move(*ATableau));
}

TJSONValeur* TJSONUtilitaire::SetString(TJSONValeur* AJSON, std::string_view AStr, std::string_view AVal) {
  return AddPair(AJSON, AStr, TJSONValeur(NormaliserSautsDeLigne(AVal, "\n")));
}

TJSONValeur* TJSONUtilitaire::SetCardinal(TJSONValeur* AJSON, std::string_view AStr, uint32_t AVal) {
  return AddPair(AJSON, AStr, TJSONValeur(AVal));
}

bool TJSONUtilitaire::GetStringNative(const TJSONValeur* AJSON, std::string_view AStr, std::string& AVal) {
  AVal.clear();
  const TJSONValeur* m = Membre(AJSON, AStr);
  if (!m || !m->is_string()) return false;
  AVal = m->get<std::string>();
  return true;
}

bool TJSONUtilitaire::GetString(const TJSONValeur* AJSON, std::string_view AStr, std::string& AVal, int32_t ATailleMax) {
  if (!GetStringNative(AJSON, AStr, AVal)) return false;
  if (ATailleMax != 0) {
    AVal = NormaliserSautsDeLigne(AVal, "\n");
    // Cutting while a break is a single LF avoids splitting a CR LF pair. The limit applies before
    // the breaks grow back: "ab", a break and "cd" cut at 3 keep "ab" and the break, which then
    // takes 4 characters.
    AVal = CopieUtf16(AVal, 0, static_cast<size_t>(ATailleMax < 0 ? 10000 : ATailleMax));
  }
  AVal = NormaliserSautsDeLigne(AVal, "\r\n");
  return true;
}

bool TJSONUtilitaire::GetInteger(const TJSONValeur* AJSON, std::string_view AStr, int32_t& AVal) {
  AVal = 0;
  const TJSONValeur* m = Membre(AJSON, AStr);
  if (!m || !m->is_number_integer()) return false;
  // Unsigned values are compared as unsigned: read as int64_t, a very large one could turn
  // negative and pass the range test. 2147483648 is refused, and so is 3.0, which is not an
  // integer for the library.
  if (m->is_number_unsigned()) {
    const uint64_t v = m->get<uint64_t>();
    if (v > static_cast<uint64_t>(INT32_MAX)) return false;
    AVal = static_cast<int32_t>(v);
    return true;
  }
  const int64_t v = m->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return false;
  AVal = static_cast<int32_t>(v);
  return true;
}
