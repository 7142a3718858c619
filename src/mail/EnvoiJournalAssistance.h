#pragma once
// Sends a journal to the maker's assistance for the windows below the mail layer: the assistance
// request window opened with the journal as its one attachment.
#include "core/ObjetInterfacable.h"
#include "services/FrameJournalEvenements.h"

class TEnvoiJournalAssistance : public TObjetInterfacable, public IEnvoiJournalAssistance {
 public:
  TEnvoiJournalAssistance() : TObjetInterfacable(true) {}
  void Envoyer(const IPtr<IInformationApplication>& AInformationApplication, const IPtr<ISessionsClientsHttp>& ASessionsHttp,
               const IPtr<IAttente>& AAttente, const IPtr<ISourceJournalEvenements>& AJournal) override;
};
