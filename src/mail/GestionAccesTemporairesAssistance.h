#pragma once
// The temporary accesses the assistance service holds, through its contact API: "Tokens" (GET)
// lists them as JSON, "Tokens/<Id>" (DELETE) revokes one. Every request carries the API key; an
// answer that is not the expected JSON is a failure, never an empty list.
//
//   {"Statut":0,"Tokens":[{"Id":"t1","GenreRessource":"Administrateur","Nom":"Durand",
//     "Prenom":"Louise","FinValidite":"2026-12-31T18:00:00Z","NbUtilisations":2}]}
#include <map>
#include <memory>
#include <string>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "mail/Fiche_ListeTokenSAV.h"
#include "mail/GestionContactAssistance.h"

RESOURCESTRING(GestionAccesTemporaires_RS_ReponseIllisible, "Le service d'assistance a fait une réponse incompréhensible.");
RESOURCESTRING(GestionAccesTemporaires_RS_Statut_S, "Le service d'assistance a répondu %0:s.");
RESOURCESTRING(GestionAccesTemporaires_RS_TropDAcces, "Le service d'assistance a renvoyé trop d'accès.");

// The accesses of a "Tokens" answer (its status and body), each with the service's identifier;
// raises EContactAssistance on anything else.
[[nodiscard]] std::vector<std::pair<std::string, TypeTokenSAV>> LireReponseAccesTemporaires(const std::string& AStatut,
                                                                                          const std::string& ACorps);

class TGestionAccesTemporairesAssistance : public TObjetInterfacable, public IGestionnaireListeTokenSAV {
 public:
  // Bounds of one answer: its body, the accesses it lists, the length of one text.
  static constexpr size_t TailleReponseMax = 4 << 20;
  static constexpr size_t NombreAccesMax = 10000;
  static constexpr size_t LongueurTexteMax = 256;

  // AUrl empty: the maker's endpoint; the test option of the common options wins over both.
  TGestionAccesTemporairesAssistance(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente, const std::string& AUrl,
                                     std::string ACleApi = CleApiContactAssistanceParDefaut());
  ~TGestionAccesTemporairesAssistance() override;

  void RemplirTable(TTableAffTokenSAV& ATable) override;
  void AppliquerTable(TTableAffTokenSAV& ATable) override;
  bool AAccesAAfficher() override;

 private:
  struct TReponse {
    std::string Statut, Corps;
  };
  TReponse Echanger(const std::string& AMethode, const std::string& AChemin);
  std::vector<std::pair<std::string, TypeTokenSAV>> Lister();

  std::string FUrl;
  std::string FCleApi;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  std::unique_ptr<TClientHttp> FClientHttp;
  std::map<uint32_t, std::string> FIdentifiants;  // article of the table -> the service's identifier
};
