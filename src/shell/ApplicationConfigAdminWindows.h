#pragma once
// The administration mode: the copy of the program started elevated (through pkexec) with one
// administration request ("CAW3...") as its second command-line word. It decodes the request, checks
// that it only touches what is the program's own, then either does the work and ends, or, when the
// request asks for pages, opens the administration screen as its main window (which does the work
// on opening) and ends when it is closed. Its exit code tells the asking copy the outcome: 0 done,
// 1 the work failed, 2 the request was malformed or refused.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "core/I_Attente.h"
#include "shell/ApplicationTremalinVcl.h"
#include "platform/rtl/ResourceString.h"
#include "shell/Type_ParamConfigAdminWindows.h"

RESOURCESTRING(ApplicationConfigAdminWindows_RS_EcranAbsent,
               "L'écran d'administration n'est pas disponible dans cette version : seules les demandes sans "
               "affichage sont traitées.");
RESOURCESTRING(ApplicationConfigAdminWindows_RS_SansAffichage,
               "L'écran d'administration ne peut pas s'ouvrir : aucun affichage n'est disponible.");

inline constexpr int CodeSortieAdministrationReussie = 0;
inline constexpr int CodeSortieAdministrationEchec = 1;
inline constexpr int CodeSortieAdministrationRefusee = 2;

// The limits of this process: its data folder (the asking user's when started by pkexec) and the
// folder of its own program file.
TypeLimitesAdministration LimitesAdministrationProcessus();

// The user the request is done for: the one who asked pkexec, else this process's own. -1 when
// pkexec names no valid user.
int64_t UtilisateurDemandeur();

class TApplicationConfigAdminWindows : public TApplicationTremalinVcl {
 public:
  // What the request does, given by the layer that knows services (installed by the program entry).
  // Answers whether the work succeeded; its messages go to AMessages.
  using TExecuteur = std::function<bool(const TypeParamConfigAdminWindows&, std::vector<std::string>& AMessages)>;
  static TExecuteur& Executeur();
  // The administration screen, given by the same layer: creates it as the main window and applies
  // the request; answers false (no window) when no page remains to be shown. Raises what stops the
  // request. The screen calls its third argument whenever one of its actions fails.
  using TEcran = std::function<bool(const TypeParamConfigAdminWindows&, const IPtr<IAttente>&, std::function<void()>)>;
  static TEcran& Ecran();
  // The copy's own update client, when the request says the asking process has one
  // (SignalementSvcMiseAJour) and the screen opens; given by the layer that knows it: made and
  // registered as IClientSvcMaj at start, started with the screen, stopped after the loop, removed
  // at the end.
  struct TClientSvcMajCopie {
    std::function<void(TApplicationTremalin&)> Creer, Demarrer, Arreter, Retirer;
  };
  static TClientSvcMajCopie& ClientSvcMaj();
  // Whether this process has an update client (given by the same layer): the request then says so.
  static std::function<bool()>& ClientSvcMajPresent();

  TApplicationConfigAdminWindows(const IPtr<IInformationApplication>& AInfoApp, std::string AParam,
                                 TypeLimitesAdministration ALimites = LimitesAdministrationProcessus());

  const TypeParamConfigAdminWindows& Parametre() const { return FParam; }

 protected:
  void Initialiser() override;
  void Executer() override;
  void Finaliser() override;
  void InstallerSystemeFenetres() override;
  void CreerFichePrincipale() override;
  void ApresBouclePrincipale() override;
  void TraiterErreurInitialisation(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurExecution(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurFinalisation(const std::string& AClasse, const std::string& AMessage) override;

 private:
  std::string FParamStr;
  TypeParamConfigAdminWindows FParam;
  TypeLimitesAdministration FLimites;
  bool FRequeteAcceptee = false;  // read and checked
  bool FAvecEcran = false;      // the request asks for pages and the screen is given
  bool FFenetresPretes = false; // the window layer was set up
  bool FAvecClientSvcMaj = false;  // the copy made its update client
  bool FEchecEcran = false;        // an action of the screen failed
};
