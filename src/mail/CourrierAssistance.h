#pragma once
// An assistance request turned into what the support receives: a subject, an HTML document with
// meta fields in its head and the customer's details, product and description in its body, custom
// "X-" headers and the attachments; sent as one mail by SMTP or through the contact API.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "mail/GestionContactAssistance.h"
#include "mail/I_EMail.h"
#include "mail/I_PieceJointeCourrierAssistance.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(CourrierAssistance_RS_Client, "Client");
RESOURCESTRING(CourrierAssistance_RS_Sav, "SAV");
RESOURCESTRING(CourrierAssistance_RS_EnvoiCbcDirect, "Envoi CBC direct");
RESOURCESTRING(CourrierAssistance_RS_NumeroTicket, "Numéro de ticket :");
RESOURCESTRING(CourrierAssistance_RS_ReferenceClient, "Référence client :");
RESOURCESTRING(CourrierAssistance_RS_Heberge, "Hébergé");
RESOURCESTRING(CourrierAssistance_RS_Rne, "RNE :");
RESOURCESTRING(CourrierAssistance_RS_Etablissement, "Établissement :");
RESOURCESTRING(CourrierAssistance_RS_Expediteur, "Expéditeur :");
RESOURCESTRING(CourrierAssistance_RS_Ligne, "Ligne");
RESOURCESTRING(CourrierAssistance_RS_Directe, "directe");
RESOURCESTRING(CourrierAssistance_RS_Standard, "standard");
RESOURCESTRING(CourrierAssistance_RS_Portable, "Portable :");
RESOURCESTRING(CourrierAssistance_RS_IdTechnicien, "Id technicien");
RESOURCESTRING(CourrierAssistance_RS_ConnecteServeur, "connecté à un serveur");
RESOURCESTRING(CourrierAssistance_RS_VersionBase, "Version de la base :");
RESOURCESTRING(CourrierAssistance_RS_VersionLogiciel, "Version du logiciel :");
RESOURCESTRING(CourrierAssistance_RS_Fonction, "Fonction :");
RESOURCESTRING(CourrierAssistance_RS_DescriptionProbleme, "Description du problème :");
RESOURCESTRING(CourrierAssistance_RS_LangueLogiciel, "fr-FR");


// Every line longer than AMax broken with CR LF: after the last blank within AMax, else at AMax.
[[nodiscard]] std::string LimiterLongueurLignes(const std::string& ATexte, size_t AMax);

enum TypeMethodeEnvoi : uint8_t { me_Http = 0, me_Smtp = 1 };

class TCourrierAssistance {
 public:
  TCourrierAssistance(IPtr<IInformationApplication> AInfo, IPtr<ISessionsClientsHttp> ASessions, IPtr<IAttente> AAttente);

  std::string NumeroClient, TypeDeVersion, ObjetDemande, NumTicket, RneEtablissement, NomEtablissement;
  bool VersionHebergee = false;
  std::string NomExpediteur, AdresseExpediteur;
  bool TelephoneDirect = false;
  std::string PrefixeTelephone, Telephone, PrefixePortable, Portable;
  std::string TexteProduit, TexteServeurConnecte, TexteVersionBase, TexteVersionLogiciel;
  bool AvecVersionBase = false;
  std::string NomFichierZip;
  int32_t CodeFonctionDemande = 0;
  std::string LibelleFonctionDemande;
  std::string Description;
  std::string EmailContact;
  TypeMethodeEnvoi MethodeEnvoi = me_Http;
  TypePiecesJointesCourrierAssistance PiecesJointes;
  std::string UrlContactAssistance;  // empty: the client's default
  std::string CleApi = CleApiContactAssistanceParDefaut();
  // The SMTP sending's settings (the user completing them when needed).
  std::function<TypeParametresEmail()> ParametresEnvoi;

  [[nodiscard]] std::string Sujet(bool AModeRapide) const;
  [[nodiscard]] std::string DocumentHtml(bool AModeRapide, const std::string& AIdentifiantSaviste) const;
  [[nodiscard]] std::vector<std::string> EntetesPersonnalises() const;
  // True when the request left and its result is not an error; the result is shown. The last result
  // stays readable.
  bool EnvoyerMailAssistance(bool AModeRapide, const std::string& AIdentifiantSaviste);
  IPtr<IResultat> DernierResultat;

 private:
  [[nodiscard]] std::string MetaChamps(bool AModeRapide, const std::string& AIdentifiantSaviste) const;
  IPtr<IInformationApplication> FInfo;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IAttente> FAttente;
  std::unique_ptr<TGestionContactAssistance> FContact;
};
