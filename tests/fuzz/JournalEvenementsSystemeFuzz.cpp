// Journal files of the system event log, as any process of the user may have left them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/eventlog/JournalEvenementsSysteme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  auto entrees = LireEntreesJournal(std::string_view(reinterpret_cast<const char*>(AData), ASize));
  // What was read writes back to the same entries.
  for (const auto& e : entrees) {
    TEntreeJournalSysteme relu;
    std::string ligne = LigneEntreeJournal(e);
    if (!LireLigneEntreeJournal(std::string_view(ligne).substr(0, ligne.size() - 1), relu) || !(relu == e))
      __builtin_trap();
  }
  return 0;
}
