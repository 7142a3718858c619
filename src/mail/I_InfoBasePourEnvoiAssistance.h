#pragma once
// What an assistance request learns of the user's database from the program that owns it: its
// identity, its establishment, and a copy of it that stays readable for a number of days.
#include <string>

#include "core/Version.h"
#include "platform/rtl/Interface.h"

class IInfoBasePourEnvoiAssistance : public virtual IInterface {
 public:
  VR_INTERFACE(IInfoBasePourEnvoiAssistance, "{E4B8AE22-3C96-4BB9-BF31-47E61B9D4EB9}");
  virtual bool AvecBase() = 0;
  // The base's file (full path); empty when it has none.
  virtual std::string NomBase() = 0;
  virtual TypeVersion VersionBase() = 0;
  virtual std::string NomEtablissement() = 0;
  virtual std::string RneEtablissement() = 0;
  virtual std::string NumeroClient() = 0;
  virtual std::string TypeDeVersion() = 0;
  virtual bool VersionHebergee() = 0;
  virtual std::string ExtensionBase() = 0;
  virtual std::string EmplacementBaseParDefaut() = 0;
  virtual std::string FiltreRecherche() = 0;
  // Writes into AFichierZip a copy of the base file ANomBase that stays readable ANbJours days;
  // false on failure.
  virtual bool PreparerCopieBase(const std::string& ANomBase, const std::string& AFichierZip, int ANbJours) = 0;
  // The same from the base held in memory.
  virtual bool PreparerCopieBaseEnMemoire(const std::string& AFichierZip, int ANbJours) = 0;
};
