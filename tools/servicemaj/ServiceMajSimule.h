#pragma once
// A stand-in for the maker's update service, built from the program's own communication classes
// and protocol units: it listens on the service's pipe, publishes IServiceSvcMaj (and, when asked,
// IServiceSvcMajMajeure), introduces itself to each client with PretAServir and answers from a
// configuration the tests choose. Every call it receives is reported through AJournal.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serveurinterlocuteur/ServeurInterlocuteur.h"
#include "services/IntfSvcMaj.h"

struct TConfigServiceMajSimule {
  TypeVersion Derniere{5, 3, 0, 0};
  bool Disponible = false;
  bool Ecriture = true;
  int32_t AutresClients = 0;
  bool Majeure = false;
  bool Pret = true;
  // "", "mime", "version", "encours", "place", "signature", "connexion", "nonsigne", "installation":
  // the error the download raises.
  std::string ErreurTelechargement;
  std::string Journal = "<ROOT/>";
  // The search for the latest version hangs (the service busy elsewhere) until "debloquer".
  bool BloquerRecherche = false;
};

class TServiceMajSimule {
 public:
  using TJournal = std::function<void(const std::string&)>;
  TServiceMajSimule(const IPtr<IAttente>& AAttente, TConfigServiceMajSimule AConfig, TJournal AJournal,
                    const std::string& ANomTube = NomTubeServiceMiseAJour);
  ~TServiceMajSimule();

  void Demarrer();
  TConfigServiceMajSimule& Config() { return FConfig; }
  void Journaliser(const std::string& ALigne) { if (FJournal) FJournal(ALigne); }

  // Towards every connected client.
  void AnnoncerVersion(const TypeVersion& AVersion);
  void Progression(int32_t ATelecharge, int32_t ATotal);
  // Asks each client whether it may stop, then tells it to stop when it may.
  void DemanderArret();
  // Introduces itself to a client once connected (from the peer's subscriber).
  void SurConnexion(const IPtr<IInterlocuteur>& AImage);
  void SurDeconnexion(const IPtr<IInterlocuteur>& AImage);
  // Waits, serving the loop, until the search is let go.
  void AttendreDeblocage();

 private:
  struct TClient {
    IPtr<IInterlocuteur> Image;
    IPtr<INotifClientSvcMaj> Notif;
    IPtr<IServiceClientSvcMaj> Service;
  };
  TConfigServiceMajSimule FConfig;
  TJournal FJournal;
  IPtr<IAttente> FAttente;
  std::unique_ptr<TServeurInterlocuteur> FServeur;
  IPtr<IAbonneInterlocuteur> FAbonne;
  std::vector<TClient> FClients;
};
