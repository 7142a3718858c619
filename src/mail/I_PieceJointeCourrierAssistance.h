#pragma once
// Attachments that other parts of the program offer to an assistance request (the form shows each
// as a check box; the mail attaches those that are active and joined).
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

// A predefined attachment offered to the request by another part of the program.
class IPieceJointeCourrierAssistance : public virtual IInterface {
 public:
  VR_INTERFACE(IPieceJointeCourrierAssistance, "{2AF403BE-2F89-454F-AB1D-51F029C3070D}");
  virtual bool EstJointe() = 0;
  virtual void SetJointe(bool A) = 0;
  virtual bool EstActive() = 0;
  virtual bool EstVisible() = 0;
  virtual std::string LibelleJoint() = 0;
  virtual std::string NomFichierJoint() = 0;
  // Appends the content; false when nothing was written.
  virtual bool EcrireDansFlux(std::string& AFlux) = 0;
};
using TypePiecesJointesCourrierAssistance = std::vector<IPtr<IPieceJointeCourrierAssistance>>;
