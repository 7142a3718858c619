#pragma once
// A journal source for the tests: it answers prepared extracts by position and remembers what it
// was asked.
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
