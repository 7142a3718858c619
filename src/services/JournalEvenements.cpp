/*
 * Translates journal entries into calls on the TEventLogger that the constructor creates and this
 * object owns. The category decides the event's identifier and the priority decides which of the
 * logger's methods is called; the viewer then opens the file that the same logger names.
 */
#include "services/JournalEvenements.h"

#include "core/LigneDeCommande.h"
#include "core/Version.h"
#include "platform/process/Processus.h"

TJournalEvenementsWindows::TJournalEvenementsWindows(const IPtr<IInformationApplication>& AInformation,
                                                     std::string AFichier)
    : TObjetInterfacable(true) {
  FLogger = std::make_unique<TEventLogger>(TLigneDeCommande::ParamStr(0),
                                           AInformation->AnneeTexte(AInformation->GetVersion().GetNumeroOuZero(0)),
                                           std::move(AFichier));
}

void TJournalEvenementsWindows::EcrireEvenement(const std::string& ACategorie, const std::string& APriorite,
                                                const std::string& ATexte, const std::string& ADetail) {
  std::string message = ACategorie + "\r\n" + ATexte + "\r\n" + ADetail + "\r\n";
  // The comparison is exact, case included: "Protection" gives 11, while "protection" or an
  // unknown category gives 1.
  uint32_t identifiant = ACategorie == "Application" ? 10 : ACategorie == "Protection" ? 11 : 1;
  // Priorities are recognised by their resource texts, so callers must pass those same strings.
  // Anything else, an empty priority included, is written as an error.
  if (APriorite == LoadResString(I_JournalEvenements_RS_PrioriteInfo))
    FLogger->EcrireMessageInformation(message, identifiant, 0);
  else if (APriorite == LoadResString(I_JournalEvenements_RS_PrioriteWarning))
    FLogger->EcrireMessageAvertissement(message, identifiant, 0);
  else if (APriorite == LoadResString(I_JournalEvenements_RS_PrioriteSuccesSecurite))
    FLogger->EcrireMessageSuccesSecurite(message, identifiant, 0);
  else if (APriorite == LoadResString(I_JournalEvenements_RS_PrioriteEchecSecurite))
    FLogger->EcrireMessageEchecSecurite(message, identifiant, 0);
  else
    FLogger->EcrireMessageErreur(message, identifiant, 0);
}

void TJournalEvenementsWindows::OuvrirObservateur() {
  int pidfd = -1, code = 0;
  if (!LancerProcessus({ProgrammeOuverture(), FLogger->Fichier()}, "", pidfd, code))
    throw Exception(FLogger->Fichier() + " : " + std::to_string(code));
  // The viewer is not waited for: its descriptor goes to background reaping, so the program
  // carries on while it is open.
  RecolterEnArrierePlan(pidfd);
}
