/*
 * Turns the hosting's password options into the set of character types that the shared string
 * checker requires, runs that checker once, then adds the ban on keeping the current password.
 */
#include "net/UtilitaireMotDePasse.h"

#include <algorithm>

bool TUtilitaireMotDePasse::VerifContrainte(int32_t ATailleMinMotDePasse,
                                            TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                                            const std::string& AMotDePasse,
                                            const std::vector<std::string>& AChainesInterdites,
                                            bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                            TypesPwdChar& AErrTypesManquants, bool& AErrTropCourt,
                                            bool& AErrRepetitions, bool& AErrChaines) {
  TypesPwdChar obligatoires;
  if (AOptionsGenerationMotDePasse.Contient(OGMDP_AvecAuMoinsUneLettre)) obligatoires.Inclure(tcLet);
  if (AOptionsGenerationMotDePasse.Contient(OGMDP_AvecAuMoinsUnChiffre)) obligatoires.Inclure(tcNum);
  if (AOptionsGenerationMotDePasse.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial)) obligatoires.Inclure(tcSpe);
  // Mixed case becomes two separate requirements, added to whatever the letter option already
  // asked for.
  if (AOptionsGenerationMotDePasse.Contient(OGMDP_AvecMelangeMinusculeMajuscule)) {
    obligatoires.Inclure(tcMin);
    obligatoires.Inclure(tcMaj);
  }

  // Sorting comes first because std::unique only drops equal neighbours: {"b", "a", "b"} ends as
  // {"a", "b"}.
  std::vector<std::string> interdites = AChainesInterdites;
  std::sort(interdites.begin(), interdites.end());
  interdites.erase(std::unique(interdites.begin(), interdites.end()), interdites.end());

  bool ok = TCustomCodage::VerifierString(AMotDePasse, ATailleMinMotDePasse, false, obligatoires, interdites,
                                          OccurencesSansBorne, AErrTypesManquants, AErrTropCourt, AErrRepetitions,
                                          AErrChaines);
  // Keeping the same password is refused through the result alone. The four error outputs hold
  // only what the checker wrote, so the caller needs its own two flags to explain this refusal.
  if (AInterdireMDPIdentique && AMotDePasseIdentique) ok = false;
  return ok;
}
