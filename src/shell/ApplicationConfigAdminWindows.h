#pragma once
// The administration mode: the copy of the program started elevated (through pkexec) with one
// administration request ("CAW3...") as its second command-line word. It decodes the request, checks
// that it only touches what is the program's own, does the work and ends. Its exit code tells the
// asking copy the outcome: 0 done, 1 the work failed, 2 the request was malformed or refused.
#include <functional>
#include <string>
#include <vector>
#include "core/ApplicationTremalin.h"
#include "platform/rtl/ResourceString.h"
#include "shell/Type_ParamConfigAdminWindows.h"

RESOURCESTRING(ApplicationConfigAdminWindows_RS_EcranAbsent,
               "L'écran d'administration n'est pas disponible dans cette version : seules les demandes sans "
               "affichage sont traitées.");

inline constexpr int CodeSortieAdministrationReussie = 0;
inline constexpr int CodeSortieAdministrationEchec = 1;
inline constexpr int CodeSortieAdministrationRefusee = 2;

// The limits of this process: its data folder (the asking user's when started by pkexec), the
// folder of its own program file and the maker's prefix of service names.
TypeLimitesAdministration LimitesAdministrationProcessus();

class TApplicationConfigAdminWindows : public TApplicationTremalin {
 public:
  // What the request does, given by the layer that knows services (installed by the program entry).
  // Answers whether the work succeeded; its messages go to AMessages.
  using TExecuteur = std::function<bool(const TypeParamConfigAdminWindows&, std::vector<std::string>& AMessages)>;
  static TExecuteur& Executeur();

  TApplicationConfigAdminWindows(const IPtr<IInformationApplication>& AInfoApp, std::string AParam,
                                 TypeLimitesAdministration ALimites = LimitesAdministrationProcessus());

  const TypeParamConfigAdminWindows& Parametre() const { return FParam; }

 protected:
  void Initialiser() override;
  void Executer() override;
  void TraiterErreurInitialisation(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurExecution(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurFinalisation(const std::string& AClasse, const std::string& AMessage) override;

 private:
  std::string FParamStr;
  TypeParamConfigAdminWindows FParam;
  TypeLimitesAdministration FLimites;
};
