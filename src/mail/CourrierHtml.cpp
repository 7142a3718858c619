/*
 * Builds a mail as a tree of MIME sections and writes its address, date and subject headers. The
 * constructor lays down a fixed skeleton, a mixed root holding a related section holding the HTML
 * text, and attachments are appended to the root after it. The body setter, the getter and
 * NomEntiteHtml share one table of named entities, which keeps the stored HTML in plain ASCII.
 * Recipients and custom headers pile up in the object until EntetesEtContenu turns them into
 * header lines. Typed address lists are split and validated by static helpers that need no mail
 * object.
 */
#include "mail/CourrierHtml.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "core/Chaine.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/Horloge.h"

namespace {

// HTML 4 named entities of Latin-1 and a few common others.
const std::map<uint32_t, const char*>& EntitesNommees() {
  // Built by the first call and kept for the life of the program, so references to it and the
  // names it hands out stay valid.
  static const std::map<uint32_t, const char*> table = [] {
    static const char* latin1[] = {
        "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not", "shy",
        "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo",
        "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
        "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute",
        "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
        "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml",
        "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
        "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
    std::map<uint32_t, const char*> t;
    // The position in the array is the code minus 160, so the order of the names must not change:
    // eacute stands at index 73 and gets 233, the code of é.
    for (uint32_t i = 0; i < 96; ++i) t[160 + i] = latin1[i];
    t[0x152] = "OElig";
    t[0x153] = "oelig";
    t[0x178] = "Yuml";
    t[0x2013] = "ndash";
    t[0x2014] = "mdash";
    t[0x2018] = "lsquo";
    t[0x2019] = "rsquo";
    t[0x201C] = "ldquo";
    t[0x201D] = "rdquo";
    t[0x2026] = "hellip";
    t[0x20AC] = "euro";
    return t;
  }();
  return table;
}

}  // namespace

// Returns nullptr for a code without a name. That includes every ASCII character, as the table
// begins at 160; the XML names such as amp are known to GetCorpsHtml only.
const char* NomEntiteHtml(uint32_t ACaractere) {
  const auto& t = EntitesNommees();
  const auto e = t.find(ACaractere);
  return e == t.end() ? nullptr : e->second;
}

namespace {

// Strips blanks and control characters at both ends. The casts to unsigned matter: with a signed
// char, the bytes of accented UTF-8 letters would be negative and be trimmed too.
std::string Rogner(std::string_view S) {
  size_t d = 0, f = S.size();
  while (d < f && static_cast<unsigned char>(S[d]) <= 32) ++d;
  while (f > d && static_cast<unsigned char>(S[f - 1]) <= 32) --f;
  return std::string(S.substr(d, f - d));
}

// One header per kind of recipient; several addresses continue on lines that begin with a TAB.
void EcrireEnteteAdresses(std::vector<std::string>& ALignes, const std::string& ANom, const TypeNomsEtAdressesEMail& AAdresses) {
  // An empty list writes no line at all. With two addresses, the first line carries the header's
  // name and ends with a comma, and the second begins with the TAB and has no comma.
  for (size_t i = 0; i < AAdresses.size(); ++i) {
    std::string l = (i == 0 ? ANom + ": " : std::string("\t")) + TCourrierHtml::FormaterAdresseEntete(AAdresses[i]);
    if (i + 1 < AAdresses.size()) l += ",";
    ALignes.push_back(l);
  }
}

}  // namespace

// The separator appears both in the content type and in FSeparateur, and the two must stay
// identical for a reader to find the sections.
TCourrierHtml::TCourrierHtml(const std::string& ASeparateur)
    : TObjetMime(Format("multipart/mixed; boundary=\"%s\"", {ASeparateur}), "") {
  FSeparateur = ASeparateur;
  FReduireSiUneSeuleSection = true;
  // The nested section needs a boundary of its own: the separator "X" gives "X_Corps" here.
  std::string corps = ASeparateur + "_Corps";
  TObjetMime& c = AjouterSection(Format("multipart/related; type=\"%0:s\"; boundary=\"%1:s\"", {"text/html", corps}), "");
  c.FSeparateur = corps;
  c.FReduireSiUneSeuleSection = true;
  // The 7bit encoding and the us-ascii charset hold only because SetCorpsHtml replaces every
  // character above 127 before storing the text.
  c.AjouterSection("text/html; charset=\"us-ascii\"", "7bit");
}

// Goes by position: the constructor creates both levels first and attachments come later in the
// root, so index 0 remains the body. Inserting a section ahead of it would redirect the body's
// reads and writes.
TObjetMime& TCourrierHtml::PartieHtml() { return GetSection(0).GetSection(0); }
const TObjetMime& TCourrierHtml::PartieHtml() const { return *FSections.at(0)->FSections.at(0); }

// Adds to the recipients already filed under that kind; repeated calls accumulate and duplicates
// are kept.
void TCourrierHtml::AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANoms, TypeGenreDestinataireEMail AGenre) {
  for (const auto& n : ANoms) FDestinataires[AGenre].push_back(n);
}

void TCourrierHtml::AjouterEntetePersonnalise(const std::string& ALigne) { FEntetesSup.push_back(NettoyerTexteEntete(ALigne)); }

// Takes UTF-8 markup, not plain text: ASCII characters, the ampersand and angle brackets included,
// pass unchanged, so the caller must already have escaped them.
void TCourrierHtml::SetCorpsHtml(std::string_view AHtml) {
  std::string r;
  r.reserve(AHtml.size());
  const auto& entites = EntitesNommees();
  for (size_t i = 0; i < AHtml.size();) {
    // The loop has no increment of its own; this call moves the index past the character it reads.
    uint32_t c = LireCodePoint(AHtml, i);
    if (c < 128) {
      r += static_cast<char>(c);
      continue;
    }
    auto e = entites.find(c);
    // The named form is preferred, the decimal one is the fallback: é becomes its eacute entity,
    // while U+0416, absent from the table, is written with the number 1046.
    r += e != entites.end() ? std::string("&") + e->second + ";" : "&#" + std::to_string(c) + ";";
  }
  PartieHtml().FContenu = std::move(r);
}

// Gives the body back in UTF-8 with its entities decoded. The XML ones are decoded as well, so an
// escaped less-than sign comes back bare and the result is not always the markup that was set.
std::string TCourrierHtml::GetCorpsHtml() const {
  const std::string& s = PartieHtml().FContenu;
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    size_t fin = s[i] == '&' ? s.find(';', i) : std::string::npos;
    // An ampersand with no semicolon within the next 12 characters is taken as ordinary text,
    // which keeps a lone one from swallowing the sentence after it.
    if (fin == std::string::npos || fin - i > 12) {
      r += s[i];
      continue;
    }
    std::string nom = s.substr(i + 1, fin - i - 1);
    uint32_t code = 0;
    bool trouve = false;
    if (nom.size() > 1 && nom[0] == '#') {
      // Decimal digits only, seven at most, so the conversion below can neither throw nor
      // overflow. Zero and values beyond the last Unicode code point, 0x10FFFF, are then refused;
      // a hexadecimal reference stays as written.
      trouve = nom.find_first_not_of("0123456789", 1) == std::string::npos && nom.size() <= 8;
      if (trouve) code = static_cast<uint32_t>(std::stoul(nom.substr(1)));
      trouve = trouve && code > 0 && code < 0x110000;
    } else {
      // Searches the table by value, comparing case: Eacute and eacute are different letters.
      for (const auto& [c, n] : EntitesNommees())
        if (nom == n) {
          code = c;
          trouve = true;
          break;
        }
      static const std::map<std::string, uint32_t> xml = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      if (auto x = xml.find(nom); !trouve && x != xml.end()) {
        code = x->second;
        trouve = true;
      }
    }
    // For an unknown name only the ampersand is copied and the scan resumes right after it, so an
    // entity that starts inside the rejected stretch is still found.
    if (!trouve) {
      r += s[i];
      continue;
    }
    AjouterCodePoint(r, code);
    i = fin;
  }
  return r;
}

std::string TCourrierHtml::ExtraireExtension(const std::string& ANomFichier) {
  size_t p = ANomFichier.find('.');
  return p == std::string::npos ? std::string() : ANomFichier.substr(p + 1);
}

// Expects the extension without its dot; one absent from the table, or an empty one, is sent as
// generic binary data.
std::string TCourrierHtml::TypeMedia(const std::string& AExtension) {
  static const std::map<std::string, std::string> types = {
      {"txt", "text/plain"}, {"htm", "text/html"}, {"html", "text/html"}, {"css", "text/css"}, {"png", "image/png"},
      {"gif", "image/gif"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"bmp", "image/bmp"}, {"tif", "image/tiff"},
      {"bz2", "application/x-bzip"}, {"gz", "application/x-gzip"}, {"tar", "application/x-tar"}, {"zip", "application/zip"},
      {"aif", "audio/aiff"}, {"aiff", "audio/aiff"}, {"mid", "audio/mid"}, {"midi", "audio/mid"}, {"mp3", "audio/mpeg"},
      {"ogg", "audio/ogg"}, {"wav", "audio/wav"}, {"wma", "audio/x-ms-wma"}, {"asf", "video/x-ms-asf"},
      {"asx", "video/x-ms-asf"}, {"avi", "video/avi"}, {"mpg", "video/mpeg"}, {"mpeg", "video/mpeg"},
      {"wmv", "video/x-ms-wmv"}, {"wmx", "video/x-ms-wmx"}, {"xml", "application/xml"}, {"xsl", "application/xslt+xml"},
      {"doc", "application/msword"}, {"rtf", "application/msword"}, {"xls", "application/excel"},
      {"pps", "application/vnd.ms-powerpoint"}, {"ppt", "application/vnd.ms-powerpoint"}, {"pdf", "application/pdf"},
      {"ai", "application/postscript"}, {"eps", "application/postscript"}, {"psd", "image/psd"},
      {"swf", "application/x-shockwave-flash"}, {"ra", "audio/vnd.rn-realaudio"}, {"ram", "audio/x-pn-realaudio"},
      {"rm", "application/vnd.rn-realmedia"}, {"rv", "video/vnd.rn-realvideo"}, {"exe", "application/x-msdownload"}};
  auto t = types.find(AExtension);
  return t == types.end() ? "application/octet-stream" : t->second;
}

TObjetMime& TCourrierHtml::AjouterPieceJointe(std::string_view AContenu, const std::string& ANomFichier) {
  std::string nom = NettoyerNomFichier(ANomFichier);
  // The name is placed between quotes in the headers below, where a quote or backslash would end
  // or alter the value; these, blanks and control characters become underscores.
  for (char& c : nom)
    if (c == ' ' || static_cast<unsigned char>(c) < 32 || c == '"' || c == '\\') c = '_';
  TObjetMime& p = AjouterSection(TypeMedia(ExtraireExtension(ANomFichier)) + "; " + Format("name=\"%s\"", {nom}), "base64");
  p.AjouterEntete(Format("Content-Description: %s", {nom}));
  p.AjouterEntete(Format("Content-Disposition: attachment; filename=\"%s\"", {nom}));
  p.FContenu = EncoderEnBase64(AContenu);
  FAvecAttachement = true;
  return p;
}

// Takes milliseconds counted from 1601 and writes the date in the machine's local time zone. Day
// and month names come from fixed English arrays, as the mail format requires, whatever the
// locale.
std::string TCourrierHtml::DateRfc822(int64_t AHeureSystemeMs) {
  static const char* jours[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int64_t unix = AHeureSystemeMs - Ms1601A1970;
  // Rounds down before 1970 too: -1 ms gives second -1, where a plain division would give 0.
  time_t t = static_cast<time_t>(unix >= 0 ? unix / 1000 : (unix - 999) / 1000);
  tm l{};
  localtime_r(&t, &l);
  std::string r = Format("%0:s, %1:.2d %2:s %3:.4d %4:.2d:%5:.2d:%6:.2d",
                         {jours[l.tm_wday], l.tm_mday, mois[l.tm_mon], l.tm_year + 1900, l.tm_hour, l.tm_min, l.tm_sec});
  long decalage = l.tm_gmtoff / 60;
  r += decalage >= 0 ? " +" : " -";
  // The sign is already written, so hours and minutes are taken from a positive number: -12600 s
  // is -210 minutes and gives -0330.
  if (decalage < 0) decalage = -decalage;
  return r + Format("%0:.2d%1:.2d", {static_cast<int>(decalage / 60), static_cast<int>(decalage % 60)});
}

std::string TCourrierHtml::GetDateRfc822() { return DateRfc822(HorlogeCourante().HeureSystemeMs()); }

// Only the display name is encoded as a phrase; without a name the address stands alone, with no
// angle brackets.
std::string TCourrierHtml::FormaterAdresseEntete(const TypeNomEtAdresseEMail& AAdresse) {
  std::string adresse = AdresseEnEntete(NettoyerTexteEntete(AAdresse.Adresse));
  if (AAdresse.Nom.empty()) return adresse;
  return TEncodageEnteteMime::EncoderPhrase(NettoyerTexteEntete(AAdresse.Nom)) + " <" + adresse + ">";
}

// Accepts a bare address or a name followed by a bracketed address. Pure ASCII text, empty
// included, is returned merely cleaned and trimmed; only other text is taken apart, so that its
// name can be encoded.
std::string TCourrierHtml::FormaterAdresseLibre(const std::string& ATexte) {
  std::string t = Rogner(NettoyerTexteEntete(ATexte));
  if (std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 128; })) return t;
  size_t ouvrant = t.rfind('<');
  if (t.empty() || t.back() != '>' || ouvrant == std::string::npos) return FormaterAdresseEntete({"", t});
  std::string nom = Rogner(std::string_view(t).substr(0, ouvrant));
  // The surrounding quotes are typing syntax, not part of the name, and would otherwise be encoded
  // with it.
  if (nom.size() >= 2 && nom.front() == '"' && nom.back() == '"') nom = nom.substr(1, nom.size() - 2);
  // The length leaves out both brackets: with the opening one at 6 in a text of 20 characters, 12
  // are taken from position 7.
  return FormaterAdresseEntete({nom, Rogner(std::string_view(t).substr(ouvrant + 1, t.size() - ouvrant - 2))});
}

void TCourrierHtml::EntetesEtContenu(std::string& ATexte, const TypeInfoExpediteurSmtp& AExpediteur) const {
  std::vector<std::string> l;
  // Address headers are written address by address (only a display name becomes an encoded word);
  // free text goes through the header encoding.
  auto texte = [](const std::string& ALigne) { return TEncodageEnteteMime::EncoderEntete(NettoyerTexteEntete(ALigne), false); };
  l.push_back("From: " + FormaterAdresseEntete(AExpediteur.NomEtAdresse));
  if (!AExpediteur.AdresseReponse.empty()) l.push_back("Reply-To: " + FormaterAdresseLibre(AExpediteur.AdresseReponse));
  if (!FDeLaPartDe.empty()) l.push_back("Sender: " + FormaterAdresseLibre(FDeLaPartDe));
  // Only these two kinds of recipients are written; one filed under any other kind does not show
  // in the headers.
  EcrireEnteteAdresses(l, "TO", FDestinataires[gdeDirect]);
  EcrireEnteteAdresses(l, "CC", FDestinataires[gdeEnCopie]);
  l.push_back(texte("Subject: " + FObjet));
  l.push_back(texte("Date: " + FDateRfc822));
  l.push_back(texte("X-Mailer: " + FNomMailer));
  l.push_back(texte("Message-ID: <" + FIdentifiant + ">"));
  for (const auto& e : FEntetesSup) l.push_back(texte(e));
  EnChaine(ATexte, l, true);
}

// Every address gets the same name, built from the two given ones; names typed inside the list are
// dropped. An empty list succeeds with an empty result. On false the result must be ignored, as it
// may already hold the addresses that preceded an invalid one.
bool TCourrierHtml::TryConstruireNomsEtAdressesEMail(const std::string& ANom1, const std::string& ANom2, const std::string& AListe,
                                                     TypeNomsEtAdressesEMail& AResultat) {
  AResultat.clear();
  std::string n1 = Rogner(ANom1), n2 = Rogner(ANom2);
  std::string nom = n1.empty() ? n2 : (n2.empty() ? n1 : n1 + " " + n2);
  std::vector<std::string> adresses;
  bool guillemets = false, chevrons = false;
  std::string tampon;
  auto terminer = [&] {
    std::string a = Rogner(tampon);
    if (!a.empty()) adresses.push_back(a);
    tampon.clear();
  };
  for (char c : AListe) {
    if (c == '"') {
      if (chevrons) return false;
      guillemets = !guillemets;
    } else if (guillemets) {
      // Quoted text is skipped whole, so a comma inside a quoted name does not split the entry.
      continue;
    } else if (c == ';' || c == ',' || c == '/') {
      if (chevrons) return false;
      terminer();
    } else if (c == '<') {
      if (chevrons) return false;
      chevrons = true;
      // Discards the unquoted name read so far; what follows, up to the closing bracket, is the
      // address.
      tampon.clear();
    } else if (c == '>') {
      if (!chevrons) return false;
      terminer();
      chevrons = false;
    } else {
      tampon += c;
    }
  }
  if (guillemets || chevrons) return false;
  // The last address has no separator after it and is collected here; empty entries, as between
  // two semicolons, are ignored.
  terminer();
  for (const auto& a : adresses) {
    if (!EstAdresseEMailValide(a)) return false;
    AResultat.push_back(TypeNomEtAdresseEMail::Create(nom, a));
  }
  return true;
}

// The throwing form, for callers that need all or nothing: one malformed entry rejects the whole
// list, which is quoted in the message after cleaning.
TypeNomsEtAdressesEMail TCourrierHtml::ConstruireNomsEtAdressesEMail(const std::string& ANom1, const std::string& ANom2,
                                                                    const std::string& AListe) {
  TypeNomsEtAdressesEMail r;
  if (!TryConstruireNomsEtAdressesEMail(ANom1, ANom2, AListe, r))
    throw EEMail(FormatRes(CourrierHtml_RS_AdresseMalFormee_S, {NettoyerTexteEntete(AListe)}));
  return r;
}
