#pragma once
// The service manager as the program needs it: create, delete, read, list, start and stop services.
// States and start modes keep the numbers the update service and its callers exchange. Two implementations: systemd over
// D-Bus (GestionnaireServicesSystemd.h) and one in memory for tests.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

// 1 stopped, 2 start pending, 3 stop pending, 4 running, 5 continue pending, 6 pause pending,
// 7 paused; 0: no such service.
enum EtatServiceSysteme : uint32_t { essInexistant = 0, essArrete = 1, essDemarrage = 2, essArret = 3, essDemarre = 4 };
// 2 automatic, 3 on demand, 4 disabled.
enum ModeDemarrageServiceSysteme : uint32_t { mdsAutomatique = 2, mdsManuel = 3, mdsDesactive = 4 };

struct TDefinitionServiceSysteme {
  std::string Nom;
  std::string Titre;
  std::string Description;
  std::vector<std::string> Arguments;  // the program and its arguments, never a shell string
  std::vector<std::string> Dependances;
  std::string Compte;  // empty: the manager's own
  bool DebutDiffere = false;
};

struct TEtatServiceSysteme {
  uint32_t Etat = essInexistant;
  uint32_t CheckPoint = 0;
  uint32_t WaitHint = 0;
  uint32_t ExitCodeSpecifique = 0;
};

struct TInfosServiceSysteme {
  std::string Nom;
  std::string Titre;
  std::string Description;
  std::string LigneDeCommande;
  uint32_t ModeDemarrage = 5;
  TEtatServiceSysteme Etat;
};

class IGestionnaireServices : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionnaireServices, "{5A1E3C07-6D2B-4F98-B0A4-7E19C3D58F22}");
  // Each answers 0 or an errno-like code (ENOENT: no such service, EEXIST: exists already).
  virtual int32_t Creer(const TDefinitionServiceSysteme& ADefinition) = 0;
  virtual int32_t Supprimer(const std::string& ANom) = 0;
  virtual int32_t Lire(const std::string& ANom, TInfosServiceSysteme& AInfos) = 0;
  virtual std::vector<std::string> Lister() = 0;
  virtual int32_t Demarrer(const std::string& ANom) = 0;
  virtual int32_t Arreter(const std::string& ANom) = 0;
  virtual int32_t LireEtat(const std::string& ANom, TEtatServiceSysteme& AEtat) = 0;
};

// The service manager in memory. Starting and stopping pass through their pending state for the
// number of state reads set by DefinirLenteur; a service may refuse to start with an exit code.
class TGestionnaireServicesMemoire : public TInterfacedObject, public virtual IGestionnaireServices {
 public:
  TGestionnaireServicesMemoire() = default;
  int32_t Creer(const TDefinitionServiceSysteme& ADefinition) override;
  int32_t Supprimer(const std::string& ANom) override;
  int32_t Lire(const std::string& ANom, TInfosServiceSysteme& AInfos) override;
  std::vector<std::string> Lister() override;
  int32_t Demarrer(const std::string& ANom) override;
  int32_t Arreter(const std::string& ANom) override;
  int32_t LireEtat(const std::string& ANom, TEtatServiceSysteme& AEtat) override;

  // AIncrementeCheckPoint: whether the pending state keeps raising its checkpoint.
  void DefinirLenteur(const std::string& ANom, int ALectures, uint32_t AWaitHint, bool AIncrementeCheckPoint);
  void DefinirEchecDemarrage(const std::string& ANom, uint32_t AExitCode);
  const std::vector<std::string>& Appels() const { return FAppels; }
  const TDefinitionServiceSysteme* Definition(const std::string& ANom) const;

 private:
  struct TService {
    TDefinitionServiceSysteme Definition;
    TEtatServiceSysteme Etat{essArrete};
    uint32_t Cible = essArrete;
    int LecturesRestantes = 0;
    int Lenteur = 0;
    uint32_t WaitHint = 0;
    bool IncrementeCheckPoint = true;
    uint32_t EchecDemarrage = 0;
    bool MarqueSupprime = false;
  };
  std::map<std::string, TService> FServices;
  std::vector<std::string> FAppels;
};
