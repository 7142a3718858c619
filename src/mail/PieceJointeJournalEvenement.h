#pragma once
// The operations journal offered as an attachment of an assistance request ("JournalEvenements.xml").
#include "core/ObjetInterfacable.h"
#include "mail/I_PieceJointeCourrierAssistance.h"
#include "platform/rtl/ResourceString.h"
#include "services/I_AdminJournalEvenement.h"

RESOURCESTRING(PieceJointeJournalEvenement_RS_Libelle, "Joindre le journal d'évènements");

class TPieceJointeJournalEvenement : public TObjetInterfacable, public IPieceJointeCourrierAssistance {
 public:
  explicit TPieceJointeJournalEvenement(IPtr<ISourceJournalEvenements> AJournal)
      : TObjetInterfacable(true), FJournal(std::move(AJournal)) {}
  bool EstJointe() override { return FJointe; }
  void SetJointe(bool A) override { FJointe = A; }
  bool EstActive() override { return true; }
  bool EstVisible() override { return true; }
  std::string LibelleJoint() override { return LoadResString(PieceJointeJournalEvenement_RS_Libelle); }
  std::string NomFichierJoint() override { return "JournalEvenements.xml"; }
  // The current journal, every category, as an XML document; false when the journal has nothing.
  bool EcrireDansFlux(std::string& AFlux) override;

 private:
  IPtr<ISourceJournalEvenements> FJournal;
  bool FJointe = true;
};
