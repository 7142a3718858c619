/*
 * Writes a tree of MIME entities as message text and encodes header text as RFC 2047 words.
 * EnChaine empties the output, then a recursive writer appends the headers followed by either a
 * leaf's content or the children between boundaries. Header lines are folded first and encoded
 * afterwards, fold by fold, so no encoded word spans a fold. A leaf with a line too long for SMTP
 * is converted while it is written; its stored headers and content stay as they were. FSeparateur
 * must be set before an entity with several sections is written, since nothing here generates it.
 */
#include "mail/ObjetMime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string>

#include "platform/rtl/Base64.h"

namespace {

bool EstBlanc(char C) { return C == ' ' || C == '\t'; }

// A run of blanks or of non-blanks in a header text. Valeur points into the caller's text and
// lives no longer than it does; TailleQ is the encoded size without the opening and closing marks.
struct TMorceau {
  std::string_view Valeur;
  bool Blanc = false;
  bool Etendu = false;
  bool Guillemet = false;
  bool Parenthese = false;
  size_t TailleQ = 0;
};

size_t TailleQ(std::string_view AOctets);

}  // namespace

TObjetMime::TObjetMime(const std::string& ATypeContenu, const std::string& AEncodageTransfert) {
  FEntetes.push_back("Content-Type: " + ATypeContenu);
  if (!AEncodageTransfert.empty()) FEntetes.push_back("Content-Transfer-Encoding: " + AEncodageTransfert);
}

TObjetMime::~TObjetMime() = default;

// The returned reference survives later additions, because each section has its own heap
// allocation; Vider ends its life.
TObjetMime& TObjetMime::AjouterSection(const std::string& ATypeContenu, const std::string& AEncodageTransfert) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeContenu, AEncodageTransfert));
  return *FSections.back();
}

// Cuts after the semicolon, so that the space opens the next line: "a; b; c" gives "a;", " b;" and
// " c". A separator at the very start or after a space is no cutting point. The result holds at
// least one line, even for an empty input.
std::vector<std::string> TObjetMime::Replier(const std::string& ALigne) {
  std::vector<std::string> r;
  size_t debut = 0;
  size_t p = ALigne.find("; ");
  while (p != std::string::npos) {
    if (p > debut && ALigne[p - 1] != ' ') {
      r.push_back(ALigne.substr(debut, p + 1 - debut));
      debut = p + 1;  // the continuation begins with the space
    }
    p = ALigne.find("; ", p + 2);
  }
  r.push_back(ALigne.substr(debut));
  return r;
}

void TObjetMime::EnChaine(std::string& ATexte, const std::vector<std::string>& AEntetesSup, bool AAvecVersionMime) const {
  ATexte.clear();
  Ecrire(ATexte, AEntetesSup, AAvecVersionMime);
}

namespace {

// Counted without the CR LF that ends the line.
constexpr size_t LONGUEUR_MAX_LIGNE_SMTP = 998;
constexpr const char* ENTETE_ENCODAGE = "Content-Transfer-Encoding:";

// Header names are case-insensitive, hence the comparison in lower case. The size test comes first
// to keep the indexing within the line.
bool EstEnteteEncodage(const std::string& ALigne) {
  if (ALigne.size() < std::char_traits<char>::length(ENTETE_ENCODAGE)) return false;
  for (size_t i = 0; ENTETE_ENCODAGE[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(ALigne[i])) != std::tolower(static_cast<unsigned char>(ENTETE_ENCODAGE[i])))
      return false;
  return true;
}

// The part's transfer encoding, lower case; empty when it declares none (7bit).
std::string EncodageTransfert(const std::vector<std::string>& AEntetes) {
  for (const auto& l : AEntetes)
    if (EstEnteteEncodage(l)) {
      std::string v = l.substr(std::char_traits<char>::length(ENTETE_ENCODAGE));
      // A value made only of blanks is emptied here; on the next line npos + 1 wraps to 0, so it
      // simply stays empty.
      v.erase(0, v.find_first_not_of(" \t"));
      v.erase(v.find_last_not_of(" \t") + 1);
      std::transform(v.begin(), v.end(), v.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
      return v;
    }
  return {};
}

// Trims spaces and control characters, line ends included. The unsigned casts matter: as negative
// chars, UTF-8 bytes would pass for control characters and be cut off.
std::string_view Rogner32(std::string_view S) {
  size_t debut = 0, fin = S.size();
  while (debut < fin && static_cast<unsigned char>(S[debut]) <= 32) ++debut;
  while (fin > debut && static_cast<unsigned char>(S[fin - 1]) <= 32) --fin;
  return S.substr(debut, fin - debut);
}

}  // namespace

bool TObjetMime::ContientLigneTropLongue(std::string_view ATexte) {
  size_t debut = 0;
  for (;;) {
    size_t fin = ATexte.find('\n', debut);
    size_t longueur = (fin == std::string_view::npos ? ATexte.size() : fin) - debut;
    // The CR belongs to the line end: 998 characters plus CR LF still fit, 999 do not.
    if (fin != std::string_view::npos && longueur > 0 && ATexte[fin - 1] == '\r') --longueur;
    if (longueur > LONGUEUR_MAX_LIGNE_SMTP) return true;
    if (fin == std::string_view::npos) return false;
    debut = fin + 1;
  }
}

std::string TObjetMime::EncoderEnQuotedPrintable(std::string_view ATexte) {
  static const char* hexa = "0123456789ABCDEF";
  std::string r;
  r.reserve(ATexte.size() + ATexte.size() / 8);
  size_t colonne = 0;
  // Each piece is added whole, so a soft break cannot split an "=XX". At column 72 such a piece
  // still fits (75); at column 73 it would reach 76, so the break comes first.
  auto ajouter = [&](std::string_view AMorceau) {
    // A soft break keeps every line within 76 characters, "=" included.
    if (colonne + AMorceau.size() > 75) {
      r += "=\r\n";
      colonne = 0;
    }
    r += AMorceau;
    colonne += AMorceau.size();
  };
  for (size_t i = 0; i < ATexte.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(ATexte[i]);
    // A CR without an LF after it is not a line end; it is encoded as "=0D".
    bool finLigne = c == '\n' || (c == '\r' && i + 1 < ATexte.size() && ATexte[i + 1] == '\n');
    if (finLigne) {
      if (c == '\r') ++i;
      r += "\r\n";
      colonne = 0;
      continue;
    }
    // A blank ending a line could be stripped in transport, so "a " before a line end becomes
    // "a=20". The end of the text counts as a line end, and testing it first keeps the index in
    // range.
    bool avantFinLigne = i + 1 == ATexte.size() || ATexte[i + 1] == '\n' || (ATexte[i + 1] == '\r' && i + 2 < ATexte.size() && ATexte[i + 2] == '\n');
    bool litteral = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !avantFinLigne);
    if (litteral) {
      char un = static_cast<char>(c);
      ajouter(std::string_view(&un, 1));
    } else {
      const char code[3] = {'=', hexa[c >> 4], hexa[c & 15]};
      ajouter(std::string_view(code, 3));
    }
  }
  return r;
}

void TObjetMime::Ecrire(std::string& ATexte, const std::vector<std::string>& AEntetesSup, bool AAvecVersionMime) const {
  // The single child takes the place of its wrapper: the wrapper's own headers are dropped, while
  // the extra headers and the version line pass to the child.
  if (FReduireSiUneSeuleSection && FSections.size() == 1) {
    FSections[0]->Ecrire(ATexte, AEntetesSup, AAvecVersionMime);
    return;
  }
  // A leaf whose lines are longer than SMTP carries cannot go as it is: it goes quoted-printable.
  std::string_view contenu = Rogner32(FContenu);
  // The "-" matches no encoding tested below, which keeps an entity with children from being
  // converted as a whole; each child decides for itself.
  std::string encodage = FSections.empty() ? EncodageTransfert(FEntetes) : std::string("-");
  // Content already declared as base64 or quoted-printable must not be encoded a second time, so
  // only the unencoded forms qualify.
  bool quotedPrintable = (encodage.empty() || encodage == "7bit" || encodage == "8bit") && ContientLigneTropLongue(contenu);
  auto ecrireLigne = [&](const std::string& ALigne, bool AEncoder) {
    for (const std::string& l : Replier(ALigne)) {
      ATexte += AEncoder ? TEncodageEnteteMime::EncoderEntete(l, false) : l;
      ATexte += "\r\n";
    }
  };
  if (AAvecVersionMime) ecrireLigne("MIME-Version: 1.0", false);
  bool encodageEcrit = false;
  for (const auto& l : FEntetes) {
    // The declared encoding is replaced in place, as it must match the body written below; when
    // none was declared, the line is added after the loop.
    if (quotedPrintable && EstEnteteEncodage(l)) {
      ecrireLigne("Content-Transfer-Encoding: quoted-printable", false);
      encodageEcrit = true;
    } else {
      ecrireLigne(l, true);
    }
  }
  if (quotedPrintable && !encodageEcrit) ecrireLigne("Content-Transfer-Encoding: quoted-printable", false);
  for (const auto& l : AEntetesSup) ecrireLigne(l, false);
  if (FSections.empty()) {
    ATexte += "\r\n";
    if (quotedPrintable)
      ATexte += EncoderEnQuotedPrintable(contenu);
    else
      ATexte += contenu;
    ATexte += "\r\n";
    return;
  }
  // Text before the first boundary is ignored by MIME readers. It goes with the version line, so
  // nested entities do not repeat it.
  if (AAvecVersionMime) ATexte += "\r\nThis is a multi-part message in MIME format.\r\n";
  for (const auto& s : FSections) {
    ATexte += "\r\n--" + FSeparateur + "\r\n";
    s->Ecrire(ATexte, {}, false);
  }
  // The trailing "--" marks the last boundary.
  ATexte += "\r\n--" + FSeparateur + "--\r\n";
}

std::string TObjetMime::EncoderEnBase64(const uint8_t* AOctets, size_t ALongueur) {
  return Base64Encoder(std::string_view(reinterpret_cast<const char*>(AOctets), ALongueur), 76);
}

namespace {

// The underscore is left out because Q decoding reads it as a space.
bool EstSurQ(unsigned char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '!' || C == '*' || C == '+' ||
         C == '-' || C == '/';
}

// Must count exactly what EncoderQ writes, since the choice of words to encode rests on it. An "é"
// is two UTF-8 bytes and counts for 6.
size_t TailleQ(std::string_view AOctets) {
  size_t n = 0;
  for (unsigned char c : AOctets) n += EstSurQ(c) ? 1 : 3;
  return n;
}

constexpr size_t OUVERTURE = 10;  // "=?utf-8?Q?"
constexpr size_t FERMETURE = 2;   // "?="

}  // namespace

// Works byte by byte: "é" gives "=C3=A9" and a space "=20".
std::string TEncodageEnteteMime::EncoderQ(std::string_view AOctets) {
  static const char* hexa = "0123456789ABCDEF";
  std::string r;
  r.reserve(AOctets.size() * 3);
  for (unsigned char c : AOctets) {
    if (EstSurQ(c)) {
      r += static_cast<char>(c);
    } else {
      r += '=';
      r += hexa[c >> 4];
      r += hexa[c & 15];
    }
  }
  return r;
}

// The encoded word stands without quotes, as readers do not decode it inside a quoted string. In
// the ASCII form, quotes and backslashes get a backslash; an empty name gives a pair of quotes.
std::string TEncodageEnteteMime::EncoderPhrase(std::string_view ANom) {
  bool ascii = std::all_of(ANom.begin(), ANom.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  if (!ascii) return "=?utf-8?Q?" + EncoderQ(ANom) + "?=";
  std::string r = "\"";
  for (char c : ANom) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

// Splits the text into words and blanks, computes the cheapest way to encode or keep each word,
// walks back through the recorded choices, then writes the result. Text that is pure ASCII is
// returned unchanged.
std::string TEncodageEnteteMime::EncoderEntete(std::string_view ATexte, bool AStructures) {
  if (std::all_of(ATexte.begin(), ATexte.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }))
    return std::string(ATexte);
  // Pieces: maximal runs of blanks and of non-blanks.
  std::vector<TMorceau> morceaux;
  for (size_t i = 0; i < ATexte.size();) {
    bool blanc = EstBlanc(ATexte[i]);
    size_t j = i;
    while (j < ATexte.size() && EstBlanc(ATexte[j]) == blanc) ++j;
    TMorceau m;
    m.Valeur = ATexte.substr(i, j - i);
    m.Blanc = blanc;
    for (char c : m.Valeur) {
      m.Etendu |= static_cast<unsigned char>(c) > 127;
      m.Guillemet |= AStructures && c == '"';
      m.Parenthese |= AStructures && (c == '(' || c == ')');
    }
    m.TailleQ = TailleQ(m.Valeur);
    morceaux.push_back(m);
    i = j;
  }
  // One accented piece holding a quote forces every piece with a quote or parenthesis to be
  // encoded too. Without AStructures this stays false and only non-ASCII pieces are forced.
  bool guillemetEtendu = std::any_of(morceaux.begin(), morceaux.end(), [](const TMorceau& m) { return m.Etendu && m.Guillemet; });
  // Non-blank pieces, each with the blank run before it (empty for the first when the text starts
  // with a word).
  std::vector<size_t> mots;
  for (size_t i = 0; i < morceaux.size(); ++i)
    if (!morceaux[i].Blanc) mots.push_back(i);
  auto impose = [&](size_t AMot) {
    const TMorceau& m = morceaux[mots[AMot]];
    return m.Etendu || (guillemetEtendu && (m.Guillemet || m.Parenthese));
  };
  auto blancAvant = [&](size_t AMot) -> const TMorceau* {
    size_t i = mots[AMot];
    return i > 0 && morceaux[i - 1].Blanc ? &morceaux[i - 1] : nullptr;
  };
  // Shortest choice: cost[state] with state 1 = the word is encoded. A blank between two encoded
  // words is encoded with them (one word), so that a reader keeps it.
  constexpr size_t INFINI = std::numeric_limits<size_t>::max() / 4;
  size_t n = mots.size();
  std::vector<std::array<size_t, 2>> cout(n, std::array<size_t, 2>{INFINI, INFINI});
  std::vector<std::array<uint8_t, 2>> precedent(n, std::array<uint8_t, 2>{0, 0});
  for (size_t k = 0; k < n; ++k) {
    const TMorceau& m = morceaux[mots[k]];
    const TMorceau* b = blancAvant(k);
    size_t blancClair = b ? b->Valeur.size() : 0;
    size_t blancQ = b ? b->TailleQ : 0;
    for (int etat = 0; etat < 2; ++etat) {
      if (etat == 0 && impose(k)) continue;
      for (int avant = 0; avant < 2; ++avant) {
        // The first word has no predecessor, so it starts at cost 0 from the "not encoded" side
        // alone.
        size_t base = k == 0 ? (avant == 0 ? 0 : INFINI) : cout[k - 1][avant];
        if (base >= INFINI) continue;
        size_t c;
        // With "été beau très", "été" costs 10 + 13 = 23. Then "beau" costs 23 + 2 + 1 + 4 = 30
        // kept, or 23 + 3 + 4 = 30 encoded. "très" must be encoded: 30 + 1 + 10 + 9 = 50 after a
        // kept word, 30 + 3 + 9 = 42 after an encoded one. So "beau" is encoded as well, and all
        // three share one encoded word.
        if (etat == 1)
          c = (k > 0 && avant == 1) ? base + blancQ + m.TailleQ : base + blancClair + OUVERTURE + m.TailleQ;
        else
          c = base + (k > 0 && avant == 1 ? FERMETURE : 0) + blancClair + m.Valeur.size();
        if (c < cout[k][etat]) {
          cout[k][etat] = c;
          precedent[k][etat] = static_cast<uint8_t>(avant);
        }
      }
    }
  }
  std::vector<uint8_t> encode(n, 0);
  if (n > 0) {
    // A last word that is encoded still owes its closing mark; on a tie the plain form wins.
    uint8_t etat = cout[n - 1][1] + FERMETURE < cout[n - 1][0] ? 1 : 0;
    for (size_t k = n; k-- > 0;) {
      encode[k] = etat;
      // The recorded choice is the state of the word before, which the next turn of the loop
      // stores.
      etat = precedent[k][etat];
    }
  }
  std::string r;
  r.reserve(ATexte.size() * 3);
  bool ouvert = false;
  // Index of the next word to write, so at a blank encode[k] concerns the word after it. After the
  // last word k equals n, hence the bound test for trailing blanks.
  size_t k = 0;
  for (size_t i = 0; i < morceaux.size(); ++i) {
    const TMorceau& m = morceaux[i];
    if (m.Blanc) {
      // Encoded only between two encoded words; written with the word after it.
      bool entreEncodes = ouvert && k < n && encode[k];
      if (entreEncodes) {
        r += EncoderQ(m.Valeur);
      } else {
        // The encoded word is closed before the blank, which stays readable as a plain separator.
        if (ouvert) r += "?=";
        ouvert = false;
        r += m.Valeur;
      }
      continue;
    }
    if (encode[k]) {
      if (!ouvert) r += "=?utf-8?Q?";
      ouvert = true;
      r += EncoderQ(m.Valeur);
    } else {
      if (ouvert) r += "?=";
      ouvert = false;
      r += m.Valeur;
    }
    ++k;
  }
  if (ouvert) r += "?=";
  return r;
}
