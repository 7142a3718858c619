#pragma once
// A journal source for the tests: it answers prepared extracts by position and remembers what it
// was asked; and the extracts: an event, a journal of events, three categories over three journals.
#include <string>
#include <vector>

#include "services/I_AdminJournalEvenement.h"

class TSourceEssai : public TObjetInterfacable, public ISourceJournalEvenements {
 public:
  explicit TSourceEssai(std::vector<std::string> AExtraits) : TObjetInterfacable(true), Extraits(std::move(AExtraits)) {}
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t AIndice) override {
    Demandes.push_back(AIndice);
    if (AIndice < 0 || AIndice >= static_cast<int32_t>(Extraits.size())) return {};
    return TNoeudXml::ChargerDocument(Extraits[static_cast<size_t>(AIndice)]);
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
  std::vector<std::string> Extraits;
  std::vector<int32_t> Demandes;
};

inline std::string Evenement(const std::string& ADate, const std::string& ACategorie, const std::string& AStatut,
                              const std::string& AMessage) {
  return "<EVENT><CATEGORIE>" + ACategorie + "</CATEGORIE><STATUT>" + AStatut + "</STATUT><DATE>" + ADate +
         "</DATE><MESSAGE>" + AMessage + "</MESSAGE></EVENT>";
}

inline std::string Extrait(const std::vector<std::string>& AEvenements, bool ASuivant) {
  std::string r = std::string("<ROOT><JOURNALSUIVANT>") + (ASuivant ? "true" : "false") + "</JOURNALSUIVANT><EVENTS>";
  for (const auto& e : AEvenements) r += e;
  return r + "</EVENTS></ROOT>";
}

// Three categories over three journals; the first display reads the first two (four events).
inline std::vector<std::string> TroisCategories() {
  return {Extrait({Evenement("2026-03-05T10:00:00Z", "HIST", "0", "mise à jour installée"),
                   Evenement("2026-03-05T11:00:00Z", "BASE", "1", "base lente"),
                   Evenement("2026-03-04T09:00:00Z", "SAUVEGARDE", "2", "sauvegarde échouée")},
                  true),
          Extrait({Evenement("2026-03-01T08:00:00Z", "HIST", "0", "version 3 trouvée")}, true),
          Extrait({Evenement("2026-02-20T08:00:00Z", "HIST", "0", "version 2 trouvée")}, false)};
}
