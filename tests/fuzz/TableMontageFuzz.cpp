// Mount-table lines as the kernel (or a crafted file) gives them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fs/TableMontage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string_view texte(reinterpret_cast<const char*>(AData), ASize);
  std::vector<TPointMontage> table;
  size_t debut = 0;
  // The bound is inclusive so that an empty text still gives one empty line. "a\n" gives "a", then
  // an empty line at 2; debut then becomes 3 and the loop ends.
  while (debut <= texte.size()) {
    size_t fin = texte.find('\n', debut);
    if (fin == std::string_view::npos) fin = texte.size();
    if (auto m = LireLigneMontage(texte.substr(debut, fin - debut))) table.push_back(*m);
    debut = fin + 1;
  }
  if (!table.empty()) (void)TypeLecteurDeMontage(table.front(), "/nonexistent");
  (void)MontageDeChemin(table, "/home/utilisateur/solvard");
  return 0;
}
