#pragma once
// No mail sent from one of the maker's internal addresses, or from a staff workstation, leaves for
// an outside address without the user's confirmation (or at all, in strict mode).

#include <cstdint>
#include <string>
#include <vector>

#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ProtectionEnvoi_RS_Confirmer_S,
               "Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : %s");
RESOURCESTRING(ProtectionEnvoi_RS_Titre,
               "Message interne : confirmation d'envoi de courriers électroniques à des adresses hors Tremalin");

// The maker's internal mail domains, each with its leading "@", matched by containment with case.
std::vector<std::string> DomainesInternes();
void DefinirDomainesInternes(std::vector<std::string> ADomaines);
bool EstAdresseInterne(const std::string& AAdresse);
// The year whose staff certificate marks a staff workstation.
inline constexpr uint16_t AnneePosteEmploye = 2026;

class TProtectionEnvoi : public TObjetInterfacable, public IProtectionEnvoi {
 public:
  explicit TProtectionEnvoi(bool ARefusStrict) : TObjetInterfacable(true), FRefusStrict(ARefusStrict) {}
  bool Confirmer() override;
  void SetCourriers(const TListeCourriersHtml* ACourriers) override { FCourriers = ACourriers; }

 protected:
  virtual bool ConfirmerAdresses(const std::vector<std::string>&) { return true; }

 private:
  const TListeCourriersHtml* FCourriers = nullptr;
  bool FRefusStrict;
};

class TProtectionEnvoiCasParCas : public TProtectionEnvoi {
 public:
  TProtectionEnvoiCasParCas() : TProtectionEnvoi(false) {}

 protected:
  bool ConfirmerAdresses(const std::vector<std::string>& AAdresses) override;
};

class TInstanciateurProtectionEnvoi : public TObjetInterfacable, public IInstanciateurProtectionEnvoi {
 public:
  TInstanciateurProtectionEnvoi() : TObjetInterfacable(true) {}
  IPtr<IProtectionEnvoi> Instancier(const TypeParametresSmtp& AParametres) override;

 protected:
  virtual IPtr<IProtectionEnvoi> CreerProtection() { return CreerInterface<IProtectionEnvoi, TProtectionEnvoi>(true); }
};

class TInstanciateurProtectionEnvoiCasParCas : public TInstanciateurProtectionEnvoi {
 protected:
  IPtr<IProtectionEnvoi> CreerProtection() override { return CreerInterface<IProtectionEnvoi, TProtectionEnvoiCasParCas>(); }
};
