#pragma once
// The binary formatter's own operations: whole streams as blocks, and reads that consume a block
// only when it holds what the caller expects.

#include "ipc/Serialisation.h"

class IBinaryFormatter : public virtual IFormatter {
 public:
  VR_INTERFACE(IBinaryFormatter, "{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}");
  virtual void EcrireFlux(TStream& AFlux) = 0;
  // Appends the block read to AFlux at its current position.
  virtual void LireFlux(TStream& AFlux) = 0;
  virtual bool LireOctetsAttendus(const std::vector<uint8_t>& AOctets) = 0;
  virtual bool LireChaineAttendue(const std::string& AChaine) = 0;
  virtual bool LireCardinalAttendu(uint32_t AValeur) = 0;
};
