/*
 * Replaces characters by entity references and back, with RemplacerTout doing the substitution for
 * all the functions here. Since the ampersand opens every reference, its place in the order
 * decides whether a text survives: it is escaped first and decoded last. The general decoder first
 * collects the distinct references and then replaces them, while the encoder repeats a conversion
 * round trip until nothing is lost.
 */
#include "core/FragmentSgml.h"

#include <map>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

std::string RemplacerTout(std::string_view ATexte, std::string_view ARecherche, std::string_view ARemplacement) {
  std::string r;
  r.reserve(ATexte.size());
  size_t p = 0;
  while (true) {
    size_t q = ATexte.find(ARecherche, p);
    if (q == std::string_view::npos) break;
    r.append(ATexte.substr(p, q - p)).append(ARemplacement);
    // The search resumes after the match in the source, so inserted text is never searched again
    // and "&" can become "&amp;" without looping. An empty ARecherche would match at p forever.
    p = q + ARecherche.size();
  }
  r.append(ATexte.substr(p));
  return r;
}

std::string EchapperEntitesXml(std::string_view ATexte, bool AAvecGuillemets) {
  // Done later, this would also escape the ampersands of the new references, turning "<" into
  // "&amp;lt;".
  std::string r = RemplacerTout(ATexte, "&", "&amp;");
  r = RemplacerTout(r, "<", "&lt;");
  r = RemplacerTout(r, ">", "&gt;");
  if (AAvecGuillemets) r = RemplacerTout(r, "\"", "&quot;");
  return r;
}

std::string DecoderEntitesXmlSimples(std::string_view ATexte, bool AAvecGuillemets) {
  std::string r(ATexte);
  if (AAvecGuillemets) r = RemplacerTout(r, "&quot;", "\"");
  r = RemplacerTout(r, "&gt;", ">");
  r = RemplacerTout(r, "&lt;", "<");
  // Last, so that "&amp;lt;" gives the text "&lt;" and not "<".
  return RemplacerTout(r, "&amp;", "&");
}

std::string RemplacerEntites(std::string_view ATexte, const TEntitesSgml& ATable, bool AGarderAscii) {
  // Names in order of first appearance, each with its replacement (empty: left as written).
  std::vector<std::string> noms;
  std::map<std::string, std::string> remplacements;
  std::vector<std::string> esperluettes;
  size_t p = 0;
  while ((p = ATexte.find('&', p)) != std::string_view::npos) {
    size_t fin = ATexte.find(';', p + 1);
    // Any '&' must have a ';' somewhere after it, so a bare ampersand raises here or, if a later
    // ';' exists, is looked up as a name that reaches up to it.
    if (fin == std::string_view::npos) throw Exception(FormatRes(FragmentSgml_RS_EntiteNonTerminee_S, {ATexte}));
    std::string nom(ATexte.substr(p + 1, fin - p - 1));
    p = fin + 1;
    if (remplacements.count(nom)) continue;
    IPtr<IEntiteSgml> e = ATable.ChercherEntiteParNom(nom);
    if (AGarderAscii && e->Caractere() < 128) {
      // Recorded even though nothing will be replaced, so that a repeated name is looked up once.
      remplacements[nom] = "&" + nom + ";";
      continue;
    }
    remplacements[nom] = e->Texte();
    // References to '&' wait until the others are done: decoded early, "&#38;lt;" would become
    // "&lt;" and then "<".
    if (e->Caractere() == '&') esperluettes.push_back(nom);
    else noms.push_back(nom);
  }
  std::string r(ATexte);
  for (const auto& n : noms) r = RemplacerTout(r, "&" + n + ";", remplacements[n]);
  if (!esperluettes.empty()) {
    for (const auto& n : esperluettes)
      if (n != "amp") r = RemplacerTout(r, "&" + n + ";", "&amp;");
    r = RemplacerTout(r, "&amp;", "&");
  }
  return r;
}

std::string EncoderEntitesNonRepresentables(std::string_view ATexte, const TEncodage& AEncodage,
                                            const TEntitesSgml& ATable) {
  std::string s(ATexte);
  while (true) {
    std::string c = ConvertirParEncodage(s, AEncodage);
    // An unchanged round trip proves that the encoding can hold the whole text.
    if (c == s) return s;
    size_t i = 0, j = 0;
    char32_t diff = 0;
    bool trouve = false;
    while (i < s.size() && j < c.size()) {
      char32_t a = LireCodePoint(s, i);
      char32_t b = LireCodePoint(c, j);
      if (a != b) {
        diff = a;
        trouve = true;
        break;
      }
    }
    // Reached when one text is merely the beginning of the other, which leaves no character to
    // replace.
    if (!trouve) throw Exception(LoadResString(FragmentSgml_RS_DifferenceNonTrouvee));
    std::string caractere;
    AjouterCodePoint(caractere, diff);
    // Replaces each occurrence of that character, so a round deals with one distinct character. A
    // code outside the table becomes a decimal reference, such as "&#8364;" for 8364.
    s = RemplacerTout(s, caractere, ATable.ChercherEntiteParCaractere(diff)->Reference());
  }
}
