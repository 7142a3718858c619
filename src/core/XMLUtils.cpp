/*
 * Builds, reads, edits and formats XML documents on top of TNoeudXml. The typed readers take their
 * text from ValeurTexte or ValeurAttribut and fall back on the caller's default; the typed writers
 * all end in AjouterNoeudTexte. Saving turns the document into text, indents it with FormaterXML,
 * which scans the string without building a tree, then sets the declaration and writes UTF-8.
 * Nodes are passed by value as handles, and the edits rely on a copy referring to the same node.
 */
#include "core/XMLUtils.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "core/FluxTexte.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Utf16.h"

namespace {
const char* const CTextesBooleens[2] = {"false", "true"};

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
// count as blank.
bool EstBlanc(char c) { return static_cast<unsigned char>(c) <= 32; }
// True for an empty text as well, which FormaterXML relies on for adjacent tags.
bool SeulementBlancs(std::string_view s) {
  for (char c : s)
    if (!EstBlanc(c)) return false;
  return true;
}
// Strips the sign, then the base prefix, reads the digits as an unsigned 64-bit number and checks
// it against the range of T. AValeur is left untouched on failure. For example "-0x10" gives -16,
// while "$FFFFFFFF" is refused for int32_t because 4294967295 exceeds 2147483647.
template <class T>
bool Convertir(std::string_view ATexte, T& AValeur) {
  std::string_view t = ATexte;
  bool negatif = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negatif = t[0] == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (!t.empty() && t[0] == '$') {
    base = 16;
    t.remove_prefix(1);
  } else if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  // Refuses an empty text, a lone sign and a bare "$" or "0x".
  if (t.empty()) return false;
  uint64_t v = 0;
  auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  // The end test refuses trailing characters, as in "12 "; a second sign fails too, since an
  // unsigned read accepts none.
  if (ec != std::errc() || fin != t.data() + t.size()) return false;
  using L = std::numeric_limits<T>;
  if (negatif) {
    // The negative side reaches one further than the positive: 2147483648 is accepted for int32_t
    // after a minus sign.
    if (v > static_cast<uint64_t>(L::max()) + 1) return false;
    // Subtracting 1 before negating avoids overflow at the minimum: 2^63 becomes -(2^63 - 1) - 1.
    // For "-0", v - 1 wraps to all ones, read as -1, and the result is 0.
    AValeur = static_cast<T>(-static_cast<int64_t>(v - 1) - 1);
  } else {
    if (v > static_cast<uint64_t>(L::max())) return false;
    AValeur = static_cast<T>(v);
  }
  return true;
}
}  // namespace

bool TryStrToInt(std::string_view ATexte, int32_t& AValeur) { return Convertir(ATexte, AValeur); }
bool TryStrToInt64(std::string_view ATexte, int64_t& AValeur) { return Convertir(ATexte, AValeur); }

TNoeudXml TXMLUtils::NouveauDocument() { return TNoeudXml::NouveauDocument(); }

TNoeudXml TXMLUtils::NouveauDocumentAvecRacine(std::string_view ANomRacine) {
  TNoeudXml d = NouveauDocument();
  d.AjouterEnfant(d.CreerElement(ANomRacine));
  return d;
}

std::string TXMLUtils::AppliquerDeclarationUtf8(std::string_view ATexte) {
  std::string t(ATexte);
  if (t.rfind("<?", 0) != 0) return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + t;
  size_t fin = t.find("?>", 2);
  // An unclosed declaration is returned as it is.
  if (fin == std::string::npos) return t;
  // The search stays within the declaration, so an encoding in the body is not touched. The cut
  // starts at 0, so positions found in decl also hold in t.
  std::string decl = t.substr(0, fin);
  size_t enc = decl.find("encoding=\"");
  if (enc != std::string::npos) {
    // 10 is the length of the text searched for, quote included, so debut is the first character
    // of the value.
    size_t debut = enc + 10;
    size_t q = decl.find('"', debut);
    if (q != std::string::npos && decl.substr(debut, q - debut) != "UTF-8")
      t.replace(debut, q - debut, "UTF-8");
    return t;
  }
  size_t ver = decl.find("version=\"");
  // XML wants the encoding after the version, so it goes behind the version's closing quote, or
  // just before "?>" when no version is found.
  size_t q = ver == std::string::npos ? std::string::npos : decl.find('"', ver + 9);
  if (q != std::string::npos) t.insert(q + 1, " encoding=\"UTF-8\"");
  else t.insert(fin, " encoding=\"UTF-8\"");
  return t;
}

std::string TXMLUtils::DocumentEnChaine(const TNoeudXml& ADocument, bool AFormater) {
  std::string t = ADocument.Xml();
  if (AFormater) t = FormaterXML(t);
  return AppliquerDeclarationUtf8(t);
}

void TXMLUtils::SauverDocument(const TNoeudXml& ADocument, const std::string& ANomFichier) {
  // The text is complete before the file is opened, so a formatting error is raised without
  // touching the file.
  std::string t = DocumentEnChaine(ADocument, true);
  TFichierTexte f(ANomFichier, TFichierTexte::TypeOuverture::foCreation);
  f.EcrireContenu(t, TEncodage::UTF8());
}

std::string TXMLUtils::FormaterXML(std::string_view ATexte) {
  std::string R, I;
  bool O = false;
  size_t P = 0;
  const size_t n = ATexte.size();
  while (P < n) {
    size_t lt = ATexte.find('<', P);
    // A CDATA section belongs to the text: skip it whole, so that a "<" inside does not start a
    // tag. The loop handles several sections in a row.
    while (lt != std::string_view::npos && lt + 2 < n && ATexte[lt + 1] == '!' && ATexte[lt + 2] == '[') {
      size_t f = ATexte.find("]]>", lt + 1);
      if (f == std::string_view::npos) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
      lt = ATexte.find('<', f + 3);
    }
    if (lt == std::string_view::npos) {
      // Text after the last tag: kept unless it is only indentation.
      std::string_view reste = ATexte.substr(P);
      if (!SeulementBlancs(reste)) R += reste;
      break;
    }
    size_t fin;
    // Comments, processing instructions and a document type's internal subset may hold a ">" of
    // their own: each ends at its own closing mark.
    if (lt + 2 < n && ATexte[lt + 1] == '!' && ATexte[lt + 2] == '-') {
      size_t f = ATexte.find("-->", lt + 2);
      if (f == std::string_view::npos) throw Exception(LoadResString(XMLUtils_RS_CommentaireNonFerme));
      fin = f + 3;
    } else if (lt + 1 < n && ATexte[lt + 1] == '?') {
      size_t f = ATexte.find("?>", lt + 2);
      if (f == std::string_view::npos) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
      fin = f + 2;
    } else if (ATexte.substr(lt, 9) == "<!DOCTYPE" && ATexte.find('[', lt) < ATexte.find('>', lt)) {
      size_t f = ATexte.find("]>", lt);
      if (f == std::string_view::npos) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
      fin = f + 2;
    } else {
      size_t f = ATexte.find('>', lt + 1);
      if (f == std::string_view::npos) throw Exception(LoadResString(XMLUtils_RS_BaliseNonFermee));
      fin = f + 1;
    }
    std::string_view texte = ATexte.substr(P, lt - P);
    std::string_view balise = ATexte.substr(lt, fin - lt);
    bool fermante = balise.size() > 1 && balise[1] == '/';
    // A text value is kept exactly; whitespace alone counts as indentation, except as the whole
    // content of an element (between its opening and closing tags).
    if (!SeulementBlancs(texte) || (O && fermante)) R += texte;
    P = fin;
    if (!fermante) {
      // The character before ">" is "/" for an empty element and "-" for a comment; neither opens
      // a level.
      char avantDernier = balise.size() >= 2 ? balise[balise.size() - 2] : '\0';
      bool avecTexteAvant = !SeulementBlancs(texte);
      const bool declaration = balise.size() > 1 && (balise[1] == '!' || balise[1] == '?');
      if (declaration || avantDernier == '-' || avantDernier == '/') {
        O = false;
        // No break after real text, since it would add whitespace to mixed content, and none at
        // the very start of the output.
        if (!R.empty() && !avecTexteAvant) R += "\r\n" + I;
      } else {
        O = true;
        if (!R.empty() && !avecTexteAvant) R += "\r\n" + I;
        I += '\t';
      }
    } else {
      // Each opening tag added one tab, so no tab left means a closing tag without its opening.
      if (I.empty()) throw Exception(LoadResString(XMLUtils_RS_TropDeBalisesFermantes));
      I.pop_back();
      // The tab is removed first, so the closing tag lines up with its opening tag. When O is set
      // the element has no child, and <a></a> stays on one line.
      if (!O && SeulementBlancs(texte)) R += "\r\n" + I;
      O = false;
    }
    R += balise;
  }
  return R;
}

std::string TXMLUtils::ValeurAttribut(const TNoeudXml& ANoeud, std::string_view ANom) {
  if (!ANoeud) return {};
  return ANoeud.Attribut(ANom);
}

int32_t TXMLUtils::ValeurAttributInt(const TNoeudXml& ANoeud, std::string_view ANom, int32_t ADefaut) {
  int32_t v;
  // A missing attribute reads as an empty text, which does not convert, so it gives the default
  // like a malformed number.
  return TryStrToInt(ValeurAttribut(ANoeud, ANom), v) ? v : ADefaut;
}

std::string TXMLUtils::ValeurTexte(const TNoeudXml& ANoeud, std::string_view AXPath, const std::string& ADefaut) {
  if (!ANoeud) return ADefaut;
  TNoeudXml n = ANoeud;
  if (!AXPath.empty()) {
    n = ANoeud.SelectionnerNoeud(AXPath);
    if (!n) return ADefaut;
  }
  // Nodes such as attributes carry their value themselves; an element's text is in its children,
  // and only the first direct text child is read.
  if (n.Type() != TypeNoeudXml::ntElement) return n.Valeur();
  for (const auto& e : n.Enfants())
    if (e.Type() == TypeNoeudXml::ntTexte) return e.Valeur();
  return ADefaut;
}

bool TXMLUtils::ValeurBool(const TNoeudXml& ANoeud, std::string_view AXPath, bool ADefaut) {
  std::string t = ValeurTexte(ANoeud, AXPath, "");
  // The default covers only a missing or empty value: "yes" gives false even when ADefaut is true.
  if (t.empty()) return ADefaut;
  return MinusculesAscii(t) == "true" || t == "1";
}

int32_t TXMLUtils::ValeurInt(const TNoeudXml& ANoeud, std::string_view AXPath, int32_t ADefaut) {
  int32_t v;
  return TryStrToInt(ValeurTexte(ANoeud, AXPath, ""), v) ? v : ADefaut;
}
int64_t TXMLUtils::ValeurInt64(const TNoeudXml& ANoeud, std::string_view AXPath, int64_t ADefaut) {
  int64_t v;
  return TryStrToInt64(ValeurTexte(ANoeud, AXPath, ""), v) ? v : ADefaut;
}

void TXMLUtils::AffecterAttribut(TNoeudXml ANoeud, std::string_view ANom, std::string_view AValeur) {
  // An empty value removes the attribute rather than leaving it empty.
  if (AValeur.empty()) ANoeud.RetirerAttribut(ANom);
  else ANoeud.SetAttribut(ANom, AValeur);
}

void TXMLUtils::AffecterTexte(TNoeudXml ANoeud, std::string_view ATexte) {
  // Only the first text child is changed or removed; elements and later texts stay. Returning at
  // once also avoids walking the children after a removal.
  for (auto& e : ANoeud.Enfants())
    if (e.Type() == TypeNoeudXml::ntTexte) {
      if (ATexte.empty()) ANoeud.RetirerEnfant(e);
      else e.SetValeur(ATexte);
      return;
    }
  if (!ATexte.empty()) ANoeud.AjouterEnfant(ANoeud.CreerTexte(ATexte));
}

TNoeudXml TXMLUtils::AjouterNoeudFils(TNoeudXml AParent, const TNoeudXml& AEnfant) { return AParent.AjouterEnfant(AEnfant); }
TNoeudXml TXMLUtils::AjouterNoeudFils(TNoeudXml AParent, std::string_view ANom) {
  return AParent.AjouterEnfant(AParent.CreerElement(ANom));
}
TNoeudXml TXMLUtils::AjouterNoeudTexte(TNoeudXml AParent, std::string_view ANom, std::string_view ATexte) {
  TNoeudXml e = AjouterNoeudFils(AParent, ANom);
  // An empty text leaves the element without a text child, so ValeurTexte later gives its default
  // for it.
  if (!ATexte.empty()) AffecterTexte(e, ATexte);
  return e;
}
TNoeudXml TXMLUtils::AjouterNoeudInt(TNoeudXml AParent, std::string_view ANom, int32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, std::to_string(AValeur));
}
TNoeudXml TXMLUtils::AjouterNoeudInt64(TNoeudXml AParent, std::string_view ANom, int64_t AValeur) {
  return AjouterNoeudTexte(AParent, ANom, std::to_string(AValeur));
}
TNoeudXml TXMLUtils::AjouterNoeudBool(TNoeudXml AParent, std::string_view ANom, bool AValeur) {
  return AjouterNoeudTexte(AParent, ANom, CTextesBooleens[AValeur ? 1 : 0]);
}
// The parent does the removal, so the node must be attached to one.
void TXMLUtils::SupprimerNoeud(const TNoeudXml& ANoeud) { ANoeud.Parent().RetirerEnfant(ANoeud); }
TNoeudXml TXMLUtils::SelectionnerNoeud(const TNoeudXml& ANoeud, std::string_view AXPath) {
  return ANoeud.SelectionnerNoeud(AXPath);
}
std::vector<TNoeudXml> TXMLUtils::SelectionnerNoeuds(const TNoeudXml& ANoeud, std::string_view AXPath) {
  return ANoeud.SelectionnerNoeuds(AXPath);
}
bool TXMLUtils::NoeudExiste(const TNoeudXml& ANoeud, std::string_view AXPath) {
  return static_cast<bool>(SelectionnerNoeud(ANoeud, AXPath));
}
bool TXMLUtils::XsdVersBooleen(std::string_view ATexte) {
  // Stricter than ValeurBool: "True" or a surrounding space raises instead of giving a result.
  if (ATexte == "true" || ATexte == "1") return true;
  if (ATexte == "false" || ATexte == "0") return false;
  throw EConvertError(FormatRes(XMLUtils_RS_ValeurIncorrecteBooleenXml_S, {ATexte}));
}

void TExtensionsMsxml::SetSelectionNamespaces(const TNoeudXml& ADocument, std::string_view ADeclarations) {
  TNoeudXml d = ADocument;
  d.SetSelectionNamespaces(ADeclarations);
}

std::string TXMLUtils::TexteAdmisXml(std::string_view ATexte) {
  std::string r;
  r.reserve(ATexte.size());
  size_t i = 0;
  while (i < ATexte.size()) {
    const size_t debut = i;
    // LireCodePoint moves i past the sequence, so debut to i spans its bytes.
    const char32_t c = LireCodePoint(ATexte, i);
    // A bad sequence reads as U+FFFD: keep only a real U+FFFD.
    if (c == 0xFFFD && !(i - debut == 3 && ATexte.substr(debut, 3) == "\xEF\xBF\xBD")) continue;
    const bool admis = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                       (c >= 0x10000 && c <= 0x10FFFF);
    // The original bytes are copied without re-encoding; "a", a 0x01 byte and "b" give "ab".
    if (admis) r.append(ATexte.substr(debut, i - debut));
  }
  return r;
}
