#include "shell/OutilsLanceur.h"

#include "core/I_MessageSimple.h"
#include "net/GestionException.h"

std::string RemplacerPremier(std::string ATexte, const std::string& AMotif, const std::string& AValeur) {
  const size_t p = ATexte.find(AMotif);
  if (p != std::string::npos) ATexte.replace(p, AMotif.size(), AValeur);
  return ATexte;
}

void MontrerErreurService(const std::exception& E) { AfficherMessageOk(FormaterMessageException(E), true); }
