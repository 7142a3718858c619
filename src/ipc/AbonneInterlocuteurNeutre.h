#pragma once
// A peer subscriber that ignores every event: a subscriber derives from it and overrides what it
// watches (the update client, its stand-in service, the tests).

#include <exception>
#include <string>

#include "core/ObjetInterfacable.h"
#include "ipc/I_Interlocuteur.h"

class TAbonneInterlocuteurNeutre : public TObjetInterfacable, public IAbonneInterlocuteur {
 public:
  TAbonneInterlocuteurNeutre() : TObjetInterfacable(true) {}
  void SurConnexion(const IPtr<IInterlocuteur>&) override {}
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override {}
  void SurVerificationContraintesApplicatives(const TGUID&, std::exception_ptr&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const std::string&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const std::string&, bool) override {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, uint32_t, bool&) override {}
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}
};
