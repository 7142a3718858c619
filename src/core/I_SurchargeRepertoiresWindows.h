#pragma once
// Overrides of the system folders the program uses, by name: the per-program value (named after
// the program's folder), "CSIDL_COMMON_APPDATA" and "CSIDL_MYDOCUMENTS".

#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

class ISurchargeRepertoiresWindows : public virtual IInterface {
 public:
  VR_INTERFACE(ISurchargeRepertoiresWindows, "{FF8041E9-5993-4B71-9F0B-0012AAB871B3}");
  virtual bool TryGetSurcharge(const std::string& ANom, std::string& AValeur) = 0;
  virtual std::vector<std::string> GetNoms() = 0;
  // Raises EListError "Élément introuvable" for a name without override.
  virtual std::string GetValeur(const std::string& ANom) = 0;
};
