/*
 * Opens the assistance request window with the journal wrapped as its single attachment, without
 * any database line or token list; whether the user sends or cancels is not reported to the
 * caller.
 */
#include "mail/EnvoiJournalAssistance.h"

#include "mail/FicheCourrierAssistance.h"
#include "mail/PieceJointeJournalEvenement.h"

void TEnvoiJournalAssistance::Envoyer(const IPtr<IInformationApplication>& AInformationApplication,
                                      const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente,
                                      const IPtr<ISourceJournalEvenements>& AJournal) {
  const TypePiecesJointesCourrierAssistance pieces{
      CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(AJournal)};
  (void)TCourrierAssistanceUtile::Lancer(AInformationApplication, ASessionsHttp, AAttente, nullptr, pieces, objSansBaseJointe);
}
