/*
 * Keeps a service's description as values set once by the constructor and read back through the
 * interface's getters. The base class holds what is common and leaves the title open, and the
 * derived class stores a title of its own. The stop request takes another path: it goes through to
 * the handler.
 */
#pragma once
// One of the maker's services described for its installation and its requests. The account's login
// and password stay scrambled; they are never unscrambled here.
#include "core/ObjetInterfacable.h"
#include "shell/I_ParametresServiceNT.h"

class TParametresServiceNT : public TObjetInterfacable, public IParametresServicesNT {
 public:
  TParametresServiceNT(const IPtr<IGestionArretApp>& AGestionArret, std::string AIdentifiant, std::string ADescription,
                       std::string AExecutable, std::string ALigneDeCommande, std::vector<std::string> ADependances,
                       TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse);

  std::string Identifiant() override { return FIdentifiant; }
  // Kept pure, which makes this class abstract: a derived class has to say where its title comes
  // from.
  std::string Titre() override = 0;
  std::string Description() override { return FDescription; }
  std::string Executable() override { return FExecutable; }
  std::string LigneDeCommande() override { return FLigneDeCommande; }
  // Returned by value: a caller that changes the list changes its own copy, not the description.
  std::vector<std::string> Dependances() override { return FDependances; }
  TypeLoginOffusque Login() override { return FLogin; }
  TypeMotDePasseOffusque MotDePasse() override { return FMotDePasse; }
  void DemanderArret() override;

 private:
  // May be null. When set, this reference keeps the handler alive as long as the description.
  IPtr<IGestionArretApp> FGestionArret;
  std::string FIdentifiant, FDescription, FExecutable, FLigneDeCommande;
  std::vector<std::string> FDependances;
  TypeLoginOffusque FLogin;
  TypeMotDePasseOffusque FMotDePasse;
};

class TParametresServiceNTStd : public TParametresServiceNT {
 public:
  TParametresServiceNTStd(const IPtr<IGestionArretApp>& AGestionArret, std::string AIdentifiant, std::string ATitre,
                          std::string ADescription, std::string AExecutable, std::string ALigneDeCommande,
                          std::vector<std::string> ADependances, TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse);
  std::string Titre() override { return FTitre; }

 private:
  std::string FTitre;
};
