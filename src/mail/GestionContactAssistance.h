#pragma once
// The client of the assistance contact API: every attachment is uploaded in ranges of 256 KiB with
// PUT to "Upload" (206 and a cookie between ranges), then the request is posted as JSON to "Mail"
// naming each attachment by the identifier the server gave. Nothing is raised to the caller: every
// failure ends in the result.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "ipc/Resultat.h"
#include "ipc/VrPatience.h"
#include "mail/MailAssistance.h"
#include "platform/rtl/ResourceString.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

RESOURCESTRING(GestionContactAssistance_RS_Succes, "Votre demande a été envoyée avec succès.");
RESOURCESTRING(GestionContactAssistance_RS_Echec, "Votre demande n'a pas pu être envoyée.");
RESOURCESTRING(GestionContactAssistance_RS_BaseInaccessible, "Impossible de se connecter à la base de données assistance");
RESOURCESTRING(GestionContactAssistance_RS_AdresseRefusee_S, "Impossible d'envoyer le courrier à l'adresse %0:s");
RESOURCESTRING(GestionContactAssistance_RS_ReponseIllisible, "Le service d'assistance a fait une réponse incompréhensible.");
RESOURCESTRING(GestionContactAssistance_RS_UnePieceNonEnvoyee, "La pièce jointe suivante n'a pas été envoyée :");
RESOURCESTRING(GestionContactAssistance_RS_PiecesNonEnvoyees, "Les pièces jointes suivantes n'ont pas été envoyées :");
RESOURCESTRING(GestionContactAssistance_RS_EnvoiEnCours, "Envoi de votre demande en cours");
VR_DECLARE_EXCEPTION(EContactAssistance, Exception);

class TResultatContactAssistance : public TResultat {
 public:
  TResultatContactAssistance() : TResultat(true) {}
  std::string GetMessage() override;
  bool EstErreur() override { return Erreur; }
  bool Erreur = false;
  std::string Message;
  std::set<std::string> PiecesEnEchec;
};

// The maker's endpoint ("/assistance/v1/") and the API key (116 upper-case hexadecimal digits).
std::string UrlContactAssistanceParDefaut();
std::string CleApiContactAssistanceParDefaut();

class TGestionContactAssistance {
 public:
  static constexpr int64_t TaillePlage = 262144;

  // AUrl empty: the maker's endpoint; the test option of the common options wins over both.
  TGestionContactAssistance(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente, const std::string& AUrl,
                            std::string ACleApi = CleApiContactAssistanceParDefaut());
  ~TGestionContactAssistance();

  const std::string& URL() const { return FUrl; }
  // The progress of the wait window the caller shows (none: nothing is reported).
  void SetProgression(IPtr<IProgression> AProgression) { FProgression = std::move(AProgression); }
  [[nodiscard]] IPtr<IResultat> EnvoyerAttente(TMailAssistance& AMail);

 private:
  void Envoyer(TMailAssistance& AMail);
  void Televerser(TPieceJointeAssistance& APiece);
  void ReponseFinaleTeleversement(TPieceJointeAssistance& APiece, const std::string& ACorps);
  void Poster(const TJSONValeur& AJSON);
  struct TReponse {
    std::string Corps, TypeContenu, Statut, SetCookie;
  };
  TReponse Echanger(const std::string& AMethode, const std::string& AUrl, const std::vector<uint8_t>& ACorps,
                    const std::string& AEntetes);
  void RetenirCookie(const std::string& ASetCookie);

  std::string FUrl;
  std::string FCookie;
  IPtr<TResultatContactAssistance> FResultat;
  IPtr<IProgression> FProgression;
  std::unique_ptr<TClientHttp> FClientHttp;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  std::string FCleApi;
};
