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

// An event object that can be journalled: its class's name, its own attributes and its message.
class IEvenementJournal : public virtual IInterface {
 public:
  VR_INTERFACE(IEvenementJournal, "{F31F45F0-DE67-4F49-BD61-6D4B84B04619}");
  virtual std::string GetMetaInfo() = 0;
  virtual void EcrireAttributs(TNoeudXml AElement) = 0;
  virtual std::string GetMessageJournal() = 0;
};

class IAdminJournalEvenement : public virtual IInterface {
 public:
  VR_INTERFACE(IAdminJournalEvenement, "{24A6FF4A-5EB8-4B68-8A9A-7972CABB2CAF}");
  virtual void AjouterEvenement(const std::vector<std::string>& ACategories, int32_t APriorite,
                                const std::string& AMessage) = 0;
  virtual void AjouterEvenement(const std::vector<std::string>& ACategories, int32_t APriorite,
                                const IPtr<IEvenementJournal>& AEvenement) = 0;
  virtual std::string GetCheminJournal() = 0;
  // The extract as XML text; empty when there is none.
  virtual std::string GetJournalXml(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) = 0;
  virtual std::string EncadrerTexte(const std::string& ATexte) = 0;
};
