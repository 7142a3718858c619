/*
 * Decides from the arguments alone: requiring four characters rejects "--svc" before strcasecmp
 * compares the letters in any case.
 */
#include "services/ServiceNTTremalin.h"

#include <strings.h>

#include "core/LigneDeCommande.h"

bool TSingletonServiceNTTremalin::EstLance() {
  for (int i = 1; i <= TLigneDeCommande::ParamCount(); ++i) {
    std::string p = TLigneDeCommande::ParamStr(i);
    if (p.size() == 4 && (p[0] == '-' || p[0] == '/') && ::strcasecmp(p.c_str() + 1, "svc") == 0) return true;
  }
  return false;
}
