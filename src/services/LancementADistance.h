#pragma once
// How this process was started: from a remote or removable drive, or as the local copy of a program
// started from one ("CopieLocale", "ExeOriginal"), and then the remote program's command line.

#include <string>

#include "core/ClasseFinalisable.h"

class TLancementADistance {
 public:
  TLancementADistance();
  bool EstLanceSurDisqueDistant() const { return FEstLanceSurDisqueDistant; }
  bool EstInitialementLanceSurDisqueDistant() const { return FEstInitialementLanceSurDisqueDistant; }
  const std::string& ExeOriginalDistant() const { return FExeOriginalDistant; }
  // The remote program and the parameters of this one without "CopieLocale", "ExeOriginal" and
  // "Contexte" (the latter two with their values), each followed by a blank.
  std::string LigneDeCommandeOriginale() const;

 private:
  bool FEstLanceSurDisqueDistant = false;
  bool FEstInitialementLanceSurDisqueDistant = false;
  std::string FExeOriginalDistant;
};

class TSingletonLancementADistance : public TClasseFinalisable {
 public:
  static TLancementADistance& GetLancementADistance();
  static bool EstInitialementLanceSurDisqueDistant() { return GetLancementADistance().EstInitialementLanceSurDisqueDistant(); }
  static std::string ExeOriginalDistant() { return GetLancementADistance().ExeOriginalDistant(); }
  static std::string LigneDeCommandeOriginale() { return GetLancementADistance().LigneDeCommandeOriginale(); }
  static void Finaliser();
};
