#pragma once
// The sibling-closing mode: finds the other running copies of this program file (same user only)
// and asks each to stop, killing one that is still running after the wait; or, with
// "RechercherUniquement", only reports whether there are any. The outcome is the exit code, for an
// installer or updater: 1 the run ended normally (copies closed, or none found), 2 search only and
// at least one copy runs, -500/-501/-502 a step failed (the process's status is then the low byte:
// 12, 11, 10).
#include <cstdint>
#include <string>
#include "core/ApplicationTremalin.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ApplicationFermetureApplicationSoeurs_RS_ListeProcessus_S,
               "Impossible de lister les processus en cours : %s");
RESOURCESTRING(ApplicationFermetureApplicationSoeurs_RS_CheminIntrouvable,
               "Chemin du programme introuvable : /proc n'est pas lisible");

inline constexpr int CodeSortieSoeursTermine = 1;
inline constexpr int CodeSortieSoeursTrouvees = 2;
inline constexpr int CodeSortieSoeursErreurInitialisation = -500;
inline constexpr int CodeSortieSoeursErreurExecution = -501;
inline constexpr int CodeSortieSoeursErreurFinalisation = -502;

// The number of other copies of AProgramme found; unless ARechercheSeule each is asked to stop and
// given ADelaiMs to end before it is killed. Raises when the processes cannot be listed.
int FermerApplicationsSoeurs(const std::string& AProgramme, bool ARechercheSeule, int64_t ADelaiMs = 10000);

class TApplicationFermetureApplicationSoeurs : public TApplicationTremalin {
 public:
  TApplicationFermetureApplicationSoeurs();

 protected:
  void Initialiser() override;
  void Executer() override;
  void TraiterErreurInitialisation(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurExecution(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurFinalisation(const std::string& AClasse, const std::string& AMessage) override;

 private:
  std::string FCheminCompletApplication;
  bool FChercherSeulement = false;
};
