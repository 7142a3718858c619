/*
 * Appends the journal as XML, and leaves the stream untouched when there is none.
 */
#include "mail/PieceJointeJournalEvenement.h"

bool TPieceJointeJournalEvenement::EcrireDansFlux(std::string& AFlux) {
  TNoeudXml doc = FJournal->GetJournal({}, 0);
  if (!doc) return false;
  AFlux += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doc.Xml();
  return true;
}
