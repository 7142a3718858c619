#pragma once
// A journal source: what the journal viewer reads, one journal at a time, filtered by category.

#include <string>
#include <vector>

#include "platform/rtl/Interface.h"
#include "platform/xml/DocumentXml.h"

class ISourceJournalEvenements : public virtual IInterface {
 public:
  VR_INTERFACE(ISourceJournalEvenements, "{DFF49C21-9B87-4347-9238-F965F93028EA}");
  // A new document whose element is the extract; empty when there is none. No category: every event.
  virtual TNoeudXml GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) = 0;
  virtual TNoeudXml GetExtraction(const std::vector<std::string>& AParametres) = 0;
};
