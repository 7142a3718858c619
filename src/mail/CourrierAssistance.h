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
#include "core/Version.h"
#include "mail/GestionContactAssistance.h"
#include "mail/I_EMail.h"
#include "mail/I_PieceJointeCourrierAssistance.h"
#include "mail/Type_FonctionDemande.h"
#include "ipc/VrPatience.h"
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
// How the sending method is chosen: the application's choice, always the contact API, or the user's.
enum TypeStrategieMethodeEnvoiCA : uint8_t { SME_Applicative, SME_ForcerEnvoiHttp, SME_PermettreChoix };
// The first missing item of a request (TECIAucun: complete).
enum TypeErreurConformiteInfos : uint8_t {
  TECIAucun, TECIBase, TECIDescription, TECINomExpediteur, TECITelephone, TECIEmail, TECIEmailExp,
  TECIAutorisationsPersonnes, TECIFonctionDemande
};

RESOURCESTRING(CourrierAssistance_RS_ParametresIncomplets, "Les paramètres d'envoi des e-mails sont incomplets.");
RESOURCESTRING(CourrierAssistance_RS_EchecSmtp_S,
               "La connexion avec le serveur SMTP a échoué (%s).\r\nVeuillez compléter vos paramètres de connexion.");

// The application-wide choice of the sending method.
class ICalculateurStrategieApplicativeMethodeEnvoiCA : public virtual IInterface {
 public:
  VR_INTERFACE(ICalculateurStrategieApplicativeMethodeEnvoiCA, "{D580BADC-5068-40FB-B6A3-93C65EAA1637}");
  virtual TypeStrategieMethodeEnvoiCA Strategie() = 0;
};

class TCalculateurStrategieApplicativeMethodeEnvoiCAStatique : public TObjetInterfacable,
                                                              public ICalculateurStrategieApplicativeMethodeEnvoiCA {
 public:
  explicit TCalculateurStrategieApplicativeMethodeEnvoiCAStatique(TypeStrategieMethodeEnvoiCA AStrategie)
      : TObjetInterfacable(true), FStrategie(AStrategie) {}
  TypeStrategieMethodeEnvoiCA Strategie() override { return FStrategie; }

 private:
  TypeStrategieMethodeEnvoiCA FStrategie;
};

// Replaces the registered calculator (nil: none, the contact API is then forced).
void DefinirStrategieMethodeEnvoiCA(const IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>& ACalculateur);

class TCourrierAssistance {
 public:
  // The customer's details are kept per user under this key, then the product's name, the
  // country's code and the version's year.
  static constexpr const char* CleRegistre = "Software\\Tremalin\\InfoCourrierAssistance";

  TCourrierAssistance(IPtr<IInformationApplication> AInfo, IPtr<ISessionsClientsHttp> ASessions, IPtr<IAttente> AAttente,
                      TypeStrategieMethodeEnvoiCA AStrategie = SME_PermettreChoix);
  virtual ~TCourrierAssistance();

  // Reads the customer's stored details, the support address and company of the distribution
  // country, the sender of the SMTP settings and the functions the user may choose from.
  virtual void Init();
  // Refreshes what the request knows of the base's version (nothing here).
  virtual void ActualiserVersionBase() {}
  // The request's private working folder, created at first use and deleted with the request.
  [[nodiscard]] const std::string& RepertoireTempAssistance();

  // Stored details: each setter trims the text, keeps it and writes it to the user's settings.
  void SetNumeroClient(const std::string& A);
  void SetTypeDeVersion(const std::string& A);
  void SetNomEtablissement(const std::string& A);
  void SetRneEtablissement(const std::string& A);
  void SetNomExpediteur(const std::string& A);
  void SetVersionHebergee(bool A);
  void SetTelephoneDirect(bool A);
  void SetTelephone(const std::string& A);
  void SetTelephoneInd(const std::string& A);
  void SetPortable(const std::string& A);
  void SetPortableInd(const std::string& A);
  // Kept trimmed, not stored.
  void SetNumTicket(const std::string& A) { NumTicket = Rogne(A); }
  void SetObjetDemande(const std::string& A) { ObjetDemande = Rogne(A); }
  void SetEmailContact(const std::string& A) { EmailContact = Rogne(A); }
  // The function of that code in the table; a code absent from it changes nothing.
  void SetCodeFonctionDemande(int32_t ACode);
  // The method the request will use: the contact API unless the user may choose; the user's
  // choice otherwise (mail when the contact API has no address).
  [[nodiscard]] TypeMethodeEnvoi MethodeEnvoiEffective() const;
  // Keeps the user's choice and stores it.
  void SetMethodeEnvoi(TypeMethodeEnvoi A);

  [[nodiscard]] TypeStrategieMethodeEnvoiCA StrategieMethodeEnvoi() const { return FStrategie; }
  [[nodiscard]] const std::string& ClefRegistre() const { return FClefRegistre; }
  [[nodiscard]] const TypeFonctionsDemandesWDI& FonctionsDemandes() const { return FFonctionsDemandes; }
  [[nodiscard]] const std::string& NomSocieteVr() const { return FNomSocieteVr; }
  [[nodiscard]] const std::string& EmailParDefaut() const { return FEmailParDefaut; }
  [[nodiscard]] static bool VerificationExistenceBase(const std::string& ANomBase);
  [[nodiscard]] TypeErreurConformiteInfos VerificationConformiteInfos() const;
  // The connection the chosen method needs: the Internet access for the contact API; for a mail,
  // the SMTP conversation, the user completing the settings until it works or giving up.
  [[nodiscard]] bool VerifierConnectionInternet();
  // The whole SMTP conversation without a mail; on failure the reason is shown.
  [[nodiscard]] static bool TestConnectionInternet(const TypeParametresEmail& AParametres, IProgression* APatience);

  bool AvecBase = false;
  std::string NomBase;
  bool EnvoiBaseMemoire = false;
  // The base file's extension, default location and search filter, for the form's file chooser.
  std::string ExtensionBase, EmplacementBaseParDefaut, FiltreRecherche;

  std::string NumeroClient, TypeDeVersion, ObjetDemande, NumTicket, RneEtablissement, NomEtablissement;
  bool VersionHebergee = false;
  std::string NomExpediteur, AdresseExpediteur;
  bool TelephoneDirect = false;
  std::string PrefixeTelephone, Telephone, PrefixePortable, Portable;
  std::string TexteProduit, TexteServeurConnecte, TexteVersionLogiciel;
  // The program's version and the attached base's (empty until known); the base's is shown when
  // AvecVersionBase.
  TypeVersion VersionLogiciel, VersionBase;
  bool AvecVersionBase = false;
  // The base's version as the document writes it: its four numbers without the product's title;
  // empty without a version.
  [[nodiscard]] virtual std::string TexteVersionBase() const;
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
  // The progress of the wait window shown while the request is sent (none: nothing shown); the
  // window is hidden before the result is shown.
  void SetProgession(IPtr<IProgression> AProgression) { FProgression = std::move(AProgression); }

 protected:
  IInformationApplication& InformationApplication() const { return *FInfo; }

 private:
  [[nodiscard]] std::string MetaChamps(bool AModeRapide, const std::string& AIdentifiantSaviste) const;
  static std::string Rogne(const std::string& A);
  void Ecrire(const char* ANom, const std::string& AValeur);
  TypeStrategieMethodeEnvoiCA FStrategie;
  std::string FClefRegistre;
  TypeFonctionsDemandesWDI FFonctionsDemandes;
  std::string FNomSocieteVr, FEmailParDefaut;
  IPtr<IInformationApplication> FInfo;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IAttente> FAttente;
  std::unique_ptr<TGestionContactAssistance> FContact;
  IPtr<IProgression> FProgression;
  std::string FRepertoireTemp;
};
