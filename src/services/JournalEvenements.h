#pragma once
// The application's event journal: a category, a priority and two texts become one event of the
// right type and identifier in the system event log.

#include <memory>
#include <string>

#include "core/I_InformationApplication.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"
#include "services/EventLogger.h"

RESOURCESTRING(I_JournalEvenements_RS_PrioriteInfo, "Informations");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteWarning, "Avertissement");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteSuccesSecurite, "SuccesSecurite");
RESOURCESTRING(I_JournalEvenements_RS_PrioriteEchecSecurite, "EchecSecurite");

class IJournalEvenements : public virtual IInterface {
 public:
  VR_INTERFACE(IJournalEvenements, "{BE4C30A3-9420-45EA-9283-8518D5A630CE}");
  virtual void EcrireEvenement(const std::string& ACategorie, const std::string& APriorite, const std::string& ATexte,
                               const std::string& ADetail) = 0;
  virtual void OuvrirObservateur() = 0;
};

class TJournalEvenementsWindows : public TObjetInterfacable, public virtual IJournalEvenements {
 public:
  // The source is the program's own name and the year of its version; AFichier as TEventLogger's.
  explicit TJournalEvenementsWindows(const IPtr<IInformationApplication>& AInformation, std::string AFichier = {});
  void EcrireEvenement(const std::string& ACategorie, const std::string& APriorite, const std::string& ATexte,
                       const std::string& ADetail) override;
  // Opens the source's journal file in the user's default application.
  void OuvrirObservateur() override;
  TEventLogger& Logger() { return *FLogger; }

 private:
  std::unique_ptr<TEventLogger> FLogger;
};
