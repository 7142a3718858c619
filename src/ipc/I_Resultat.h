#pragma once
// The result of an operation, carried over the wire: a message, whether it is an error or a
// cancellation, and a tree of child results.

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

class EExceptionSerialisable;

class IResultat : public virtual IInterface {
 public:
  VR_INTERFACE(IResultat, "{AC15BF1D-9D54-4066-8558-52E28EF62EC8}");
  virtual std::string GetMessage() = 0;
  virtual bool EstErreur() = 0;
  virtual bool EstAnnulation() = 0;
  virtual int32_t NombreSousResultats() = 0;
  virtual std::vector<IPtr<IResultat>> GetSousResultats() = 0;
  virtual std::vector<IPtr<IResultat>> GetTousLesSousResultats() = 0;
  // The exception that carries this result (EResultat, or EResultatAnnulation for a
  // cancellation); the caller raises it.
  virtual std::unique_ptr<EExceptionSerialisable> CreerException() = 0;
  virtual void AjouterSousResultat(const IPtr<IResultat>& AResultat) = 0;
  virtual void AjouterA(const IPtr<IResultat>& AParent) = 0;
};
