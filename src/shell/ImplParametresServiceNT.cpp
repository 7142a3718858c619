/*
 * Stores the description of a service and passes its stop request on to an optional handler.
 */
#include "shell/ImplParametresServiceNT.h"

// The strings, the list and the account arrive by value and are moved into the fields, while the
// handler's reference is shared with the caller.
TParametresServiceNT::TParametresServiceNT(const IPtr<IGestionArretApp>& AGestionArret, std::string AIdentifiant,
                                           std::string ADescription, std::string AExecutable, std::string ALigneDeCommande,
                                           std::vector<std::string> ADependances, TypeLoginOffusque ALogin,
                                           TypeMotDePasseOffusque AMotDePasse)
    : TObjetInterfacable(true),
      FGestionArret(AGestionArret),
      FIdentifiant(std::move(AIdentifiant)),
      FDescription(std::move(ADescription)),
      FExecutable(std::move(AExecutable)),
      FLigneDeCommande(std::move(ALigneDeCommande)),
      FDependances(std::move(ADependances)),
      FLogin(std::move(ALogin)),
      FMotDePasse(std::move(AMotDePasse)) {}

// A description made without a handler accepts the request and does nothing.
void TParametresServiceNT::DemanderArret() {
  if (FGestionArret) FGestionArret->DemanderArret();
}

// ATitre is the one argument kept at this level; the base class receives the rest. The moves empty
// the parameters, so a constructor body added here must read the fields instead.
TParametresServiceNTStd::TParametresServiceNTStd(const IPtr<IGestionArretApp>& AGestionArret, std::string AIdentifiant,
                                                 std::string ATitre, std::string ADescription, std::string AExecutable,
                                                 std::string ALigneDeCommande, std::vector<std::string> ADependances,
                                                 TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse)
    : TParametresServiceNT(AGestionArret, std::move(AIdentifiant), std::move(ADescription), std::move(AExecutable),
                           std::move(ALigneDeCommande), std::move(ADependances), std::move(ALogin), std::move(AMotDePasse)),
      FTitre(std::move(ATitre)) {}
