// An HTTP answer's header lines as the server sends them, read line by line as the client does;
// and the same bytes as the header lines of a request.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/MoteurHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille > http::TailleEntetesMax) return 0;
  std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  http::TEntetesReponse r;
  size_t debut = 0;
  while (debut < texte.size()) {
    size_t fin = texte.find('\n', debut);
    fin = fin == std::string_view::npos ? texte.size() : fin + 1;
    const bool finBloc = http::LireLigneEntete(r, texte.substr(debut, fin - debut));
    debut = fin;
    // A status is three digits or none.
    if (r.Statut != 0 && (r.Statut < 100 || r.Statut > 999)) __builtin_trap();
    // What is kept never outgrows what was read (plus the line ends it writes back).
    if (r.Brut.size() > 2 * taille + 2) __builtin_trap();
    if (finBloc && (r.Brut.size() < 2 || r.Brut.compare(r.Brut.size() - 2, 2, "\r\n") != 0)) __builtin_trap();
  }
  std::string valeur;
  (void)r.Chercher("Content-Type", valeur);
  for (const auto& [nom, v] : r.Entetes)
    if (nom.find(':') != std::string::npos) __builtin_trap();
  // The same text as request header lines: taken whole or refused, never a line holding a CR or
  // an LF; and any text made safe is a value a request carries.
  std::vector<std::string> lignes;
  if (http::DecouperEntetes(texte, lignes))
    for (const std::string& l : lignes)
      if (l.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  if (!http::ValeurEnteteValide(http::ValeurEnteteSure(texte))) __builtin_trap();
  return 0;
}
