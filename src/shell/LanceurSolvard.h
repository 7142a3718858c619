#pragma once
// The launcher: its common application levels, its main window with the host of the content frames,
// the state manager that leads the user from the first entries to the opened console, the content
// frames, and the launcher's application classes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ClientHttp.h"
#include "core/I_PersistanceParametresApplicatif.h"
#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "core/I_MessageSimple.h"
#include "net/I_AdministrateurTm.h"
#include "net/I_ResponsableHebergement.h"
#include "net/UtilisateurSolvard.h"
#include "platform/rtl/ResourceString.h"
#include "forms/VrComCtrls.h"
#include "forms/VrConteneurs.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrPopupMenu.h"
#include "graphics/VrPNGImage.h"
#include "platform/ui/Formes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "shell/ApplicationTremalinVcl.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

RESOURCESTRING(ApplicationCommuneTremalin_RS_EchecLecturePaysDistribution, "Installation incorrecte.");
RESOURCESTRING(ApplicationCommuneGraphique_RS_DroitsInsuffisants, "Droits insuffisants");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationIdentifiants,
               "La gestion de l'hébergement nécessite l'utilisation d'une console d'administration.\r\n"
               "Pour y accéder, renseignez les éléments suivants :");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationFacture,
               "Lors de la première connexion, l'installation d'un certificat est requise. Pour que nous puissions "
               "l'installer, vous devez renseigner le numéro de votre dernière facture liée à l'hébergement.");
RESOURCESTRING(GestionEtatApplicationTm_RS_FinValiditeFacture,
               "Afin que nous puissions en installer un nouveau, vous devez renseigner le numéro de la dernière "
               "facture liée à l'hébergement.");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationConnexion,
               "Le certificat a bien été installé, vous allez être redirigé vers la console d'hébergement.");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationMotDePasse,
               "Vous disposez d'un mot de passe temporaire. Pour pouvoir accéder à la console d'administration, vous "
               "devez  personnaliser votre mot de passe.");
RESOURCESTRING(GestionEtatApplicationTm_RS_IndicationActivation,
               "Lors de la première connexion, l'installation d'un certificat est requise. Pour que nous puissions "
               "l'installer, vous devez renseigner le code d'activation qui vient de vous être envoyé par mail.");
RESOURCESTRING(GestionEtatApplicationTm_RS_FinValiditeActivation,
               "Afin que nous puissions en installer un nouveau, vous devez renseigner le code d'activation qui vient "
               "de vous être envoyé par mail.");
RESOURCESTRING(GestionEtatApplicationTm_RS_FinValiditeCertificat_S,
               "Le certificat sécurisant votre console a expiré depuis le %0:s");
RESOURCESTRING(GestionEtatApplicationTm_RS_SeConnecter, "Se connecter à la console d'hébergement");
RESOURCESTRING(GestionEtatApplicationTm_RS_Valider, "Valider");
// The client product from which the hosted server's console is reached.
RESOURCESTRING(GestionEtatApplicationTm_RS_InstallerCertificat, "Installer le certificat");
RESOURCESTRING(FicheLanceurSolvard_RS_TitreProduit, "Accès à votre console d'hébergement");
RESOURCESTRING(FicheLanceurSolvard_RS_ChoixLangues, "Langues ...");
RESOURCESTRING(FicheLanceurSolvard_RS_CmdAPropos, "A propos ...");
RESOURCESTRING(FicheLanceurSolvard_RS_Configuration, "Configuration");
RESOURCESTRING(FicheLanceurSolvard_RS_MiseAJour, "Mise à jour ...");
RESOURCESTRING(FicheLanceurSolvard_RS_MenuTremalin, "Tremalin");
RESOURCESTRING(FicheLanceurSolvard_RS_OptionsDebug, "Options debug");
RESOURCESTRING(FicheLanceurSolvard_RS_DeclencherException, "Déclencher exception");
RESOURCESTRING(FicheLanceurSolvard_RS_OptionsDynamiques, "Options dynamiques");
RESOURCESTRING(FicheLanceurSolvard_RS_AdresseConsoleACopier,
               "Vous pouvez ouvrir la console en copiant son adresse dans votre navigateur :");
RESOURCESTRING(FicheLanceurSolvard_RS_ExceptionTest, "Exception de test du rapport d'erreur (MenuTremalin)");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_JeSuis, "Je me connecte en tant que");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_JeSaisis, "Je saisis");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_ResponsableHebergement, "responsable de l'hébergement");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_SprOuAdmin, "Superadministrateur ou administrateur de base");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_NumeroHebergement, "Numéro d'hébergement :");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_MotDePasseHebergement, "Mot de passe hébergement :");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_IdentifiantAdmin_S, "Identifiant %s :");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_MotDePasseAdmin_S, "Mot de passe %s :");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_EmailUtilise, "Adresse e-mail");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_CodeActivation, "Code d'activation :");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_NouveauMotDePasse, "Nouveau mot de passe :");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse, "Confirmation du mot de passe :");
RESOURCESTRING(Frame_NumeroFacture_RS_NumeroFacture, "Dernier n° facture hébergement :");
RESOURCESTRING(Frame_NumeroFacture_RS_PasNumFacture, "Recevoir mon n° de facture");
RESOURCESTRING(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement,
               "Ce numéro sera envoyé au responsable d'hébergement actuellement déclaré");
RESOURCESTRING(Frame_ProchainesConnexions_Tm_RS_ProchainesConnexions_S,
               "Pour vos prochaines connexions, vous pouvez utiliser la commande \"Hébergement > Accéder à ma console\" "
               "depuis votre Client %s connecté à votre serveur.");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Titre, "Le mot de passe doit :");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Taille, "contenir au moins %d caractères");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Chiffre, "contenir au moins un caractère numérique");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Lettre, "contenir au moins une lettre");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Special, "contenir au moins un caractère spécial \r\n(ni lettre, ni chiffre)");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_MajMin, "mélanger des minuscules et des majuscules");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Login, "être différent du nom et de l'identifiant");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_MotDePasseDifferent, "être différent du mot de passe actuel");

// The rows of the password rules, in display order.
enum class TLigneAAfficher : uint8_t { Taille, Chiffre, Lettre, Special, MajMin, Login, NouveauMDP };
// The rows to show, each with whether the password meets its rule.
using TLignesAAfficher = std::vector<std::pair<TLigneAAfficher, bool>>;

// The password rules drawn in the HTML viewer: a heading, then one row per rule, with a green tick
// or a red cross once the user has typed.
class TViewerContraintesMDP : public TVrHTMLViewer {
 public:
  using TVrHTMLViewer::TVrHTMLViewer;
  // The markup of the list (rows in display order, whatever the order given).
  static std::string HtmlContraintes(int ATailleMin, const TLignesAAfficher& ALignes, bool AAvecCoches);
  void Afficher(int ATailleMin, const TLignesAAfficher& ALignes, bool AAvecCoches);
  // The markup shown last.
  const std::string& Html() const { return FHtml; }

 private:
  std::string FHtml;
};

// Builds and updates the rules viewer of a password-entry frame.
class TUtilitaireMotDePasseFrame {
 public:
  static TViewerContraintesMDP* CreateViewerInitialiseSansCoches(TWinControl* AOwner, int ATailleMin,
                                                                 TypeOptionsGenerationMotDePasse AOptions, bool AAfficherLogin,
                                                                 bool AAfficherMdpDifferent);
  // Whether the password meets the rules; redraws the viewer with its ticks.
  static bool VerifContraintesUpdateFrame(int ATailleMin, TypeOptionsGenerationMotDePasse AOptions, const std::string& AMotDePasse,
                                          const std::vector<std::string>& AMotsInterdits, bool AVerifierMdpActuel,
                                          bool AEgalMdpActuel, TViewerContraintesMDP* AViewer);
};

// The picture of a state, drawn: a round badge coloured after its name (certificate present or not).
class TImageEtat : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void DefinirNom(const std::string& ANom);
  const std::string& Nom() const { return FNom; }

 protected:
  void Paint() override;

 private:
  std::string FNom;
};

// What the host asks of a content frame.
class TFrameLanceur : public TCustomControl {
 public:
  explicit TFrameLanceur(TComponent* AOwner);
  virtual bool EstComplet() = 0;
  // The next state (0: stay).
  virtual int Valider() = 0;
  virtual IPtr<IUtilisateurSolvard> Utilisateur() = 0;
  // Called when the frame is placed in the window.
  virtual void SurAffichage() {}
  // Tells the host the entries changed.
  std::function<void()> OnSaisie;

 protected:
  TLabel* AjouterLabel(const std::string& ACaption, int ATop, int ALeft = 0, int AWidth = 200);
  template <class E>
  E* AjouterEdit(int ATop, int ALeft) {
    auto* e = new E(this);
    e->SetParent(this);
    e->SetBounds(ALeft, ATop, 220, 24);
    e->TabStop = true;
    e->Font().Style = 0;  // the entries' text is regular, as the labels'
    e->OnChange = [this](TControl*) {
      if (OnSaisie) OnSaisie();
    };
    return e;
  }
};

class IGestionEtatApplication : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionEtatApplication, "{6D0C5A41-2F61-4B83-9A0E-3C1B7E4F5A12}");
  virtual void ChangerEtat(int AEtat) = 0;
  virtual int Etat() = 0;
};

class TFicheLanceurSolvard;

// States 1 to 5: the frame, picture, text and button caption of each.
class TGestionEtatApplicationTm : public TObjetInterfacable, public IGestionEtatApplication {
 public:
  TGestionEtatApplicationTm(TFicheLanceurSolvard* AFiche, TSessionClientsHttp& ASession, IPtr<IAttente> AAttente,
                            IPtr<IInformationApplication> AInfo);
  void ChangerEtat(int AEtat) override;
  int Etat() override { return FEtat; }
  // The product named in the texts of this edition.
  static std::string NomProduit(const IPtr<IInformationApplication>& AInfo);
  // The text of states 3 and 4: the expiry of the last certificate, or the first-time text.
  static std::string TexteEtatCertificat(int64_t AExpiration, const std::string& AFinValidite,
                                         const std::string& AIndication);

 private:
  TFicheLanceurSolvard* FFiche;
  TSessionClientsHttp& FSession;
  IPtr<IAttente> FAttente;
  IPtr<IInformationApplication> FInfo;
  int FEtat = 0;
};

// The launcher's only main window: a menu band (the "Configuration" menu, the internal menu for the
// maker's staff, the distribution country's flag), a title band, the picture of the state, its
// explanatory text, the current content frame and the action button.
class TFicheLanceurSolvard : public TForm {
 public:
  TFicheLanceurSolvard(TComponent* AOwner, IPtr<IInformationApplication> AInfo);
  // The services the next window created takes (any may be none).
  static void DefinirServices(IPtr<ISessionsClientsHttp> ASessions, IPtr<IAttente> AAttente);
  // Fills the internal menu item for the program and answers whether it may be shown; none: hidden.
  static std::function<bool(TMenuItem* AItem, const IPtr<IInformationApplication>& AInfo)>& ConfigurateurMenuTremalin();
  // The update command's action, made by the update client's library; none: the command is hidden.
  static std::function<TCustomAction*(TComponent* AOwner)>& FabriqueActionMiseAJour();
  // The internal options list; none: "Options debug" is disabled.
  static std::function<void(TForm* AOwner, const std::string& ATitre)>& AfficheurOptionsDebug();

  void DefinirFrame(TFrameLanceur* AFrame);
  void DefinirImage(const std::string& ANom);
  void DefinirTextes(const std::string& AIndication, const std::string& ABouton);
  // Enables the button when the frame's entries are complete.
  void MettreAJourAction();
  void ActionValiderExecute();
  void ActionConfigHttpExecute();
  void ActionLanguesExecute();
  void ActionAProposExecute();
  void ActionOptionsDebugExecute();
  void ActionDeclenchementExceptionExecute();

  TMainMenu* MainMenu = nullptr;
  TMenuItem* CmdConfiguration = nullptr;
  TMenuItem* CmdConfigHttp = nullptr;
  TMenuItem* CmdMiseAJour = nullptr;
  TMenuItem* CmdLangues = nullptr;
  TMenuItem* CmdAPropos = nullptr;
  TMenuItem* CmdMenuTremalin = nullptr;
  TMenuItem* CmdOptionsDebug = nullptr;
  TMenuItem* CmdDeclencherException = nullptr;
  TCustomControl* PanelMenu = nullptr;
  // One button per top menu (the staff menu's shown only for the staff); a click opens its items
  // under the button.
  TVrToolBar* itlbrMenuPrincipal = nullptr;
  TToolButton* BoutonDe(TMenuItem* AMenu) const;
  void OuvrirMenu(TMenuItem* AMenu);
  // Called with each menu opened from the tool bar, before it shows (tests drive it from there).
  std::function<void(TVrPopupMenu& AMenu)> SurMenuOuvert;
  TCustomControl* pnlBoutons = nullptr;
  class TImageDrapeau* imgDrapeau = nullptr;
  TLabel* LabelTitreProduit = nullptr;
  // The title band's black rule under the title, and the program's picture at its right end.
  TCustomControl* PanelSeparateur = nullptr;
  class TImageProgramme* ImageClient = nullptr;
  TLabel* LabelIndication = nullptr;
  TImageEtat* Image1 = nullptr;
  TCustomControl* PanelPrincipal = nullptr;
  TButton* BoutonValider = nullptr;
  TFrameLanceur* FrameCourante() const { return FFrame; }
  IPtr<IUtilisateurSolvard> UtilisateurCourant();
  std::string NomImage() const { return FNomImage; }
  // Height of the menu band above the title.
  static constexpr int KHauteurMenu = 26;

 private:
  void PlacerDrapeau();
  // The tool-bar action of each top menu (owned by the window).
  std::vector<std::pair<TCustomAction*, TMenuItem*>> FActionsMenus;
  IPtr<IInformationApplication> FInfo;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IAttente> FAttente;
  TFrameLanceur* FFrame = nullptr;
  std::string FNomImage;
};

// The country's flag: the picture drawn proportionally, centred.
class TImageDrapeau : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void DefinirImage(std::unique_ptr<TVrPngImage> AImage);
  const TVrPngImage* Image() const { return FImage.get(); }

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TVrPngImage> FImage;
};

class TFrameConfigurationConnexionTm : public TFrameLanceur {
 public:
  TFrameConfigurationConnexionTm(TComponent* AOwner, TSessionClientsHttp& ASession, IPtr<IAttente> AAttente,
                                 IPtr<IInformationApplication> AInfo);
  bool EstComplet() override;
  int Valider() override;
  IPtr<IUtilisateurSolvard> Utilisateur() override { return FUtilisateur; }
  void SurAffichage() override;
  void ChoisirAdministrateur(bool AAdministrateur);
  bool Administrateur() const { return FAdministrateur; }

  TVrRadioButton* rbResponsableHebergement = nullptr;
  TVrRadioButton* rbAdministrateur = nullptr;
  TLabel* LabelMdpHebergement = nullptr;
  TLabel* LabelIdentifiantAdmin = nullptr;
  TLabel* LabelMdpAdmin = nullptr;
  TVrEdit* EditNumeroHebergement = nullptr;
  TVrEditPassword* EditMdpHebergement = nullptr;
  TVrEdit* EditIdentifiantAdmin = nullptr;
  TVrEditPassword* EditMdpAdmin = nullptr;

 private:
  TSessionClientsHttp& FSession;
  IPtr<IAttente> FAttente;
  IPtr<IInformationApplication> FInfo;
  IPtr<IUtilisateurSolvard> FUtilisateur;
  bool FAdministrateur = false;
};

class TFrameModificationMotDePasse : public TFrameLanceur {
 public:
  TFrameModificationMotDePasse(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur);
  bool EstComplet() override;
  int Valider() override;
  IPtr<IUtilisateurSolvard> Utilisateur() override { return FAdministrateur; }
  void SurAffichage() override;
  // The words a new password must not contain: the administrator's login and the hosting name.
  std::vector<std::string> MotsInterdits();
  // Whether the password meets the rules; redraws the viewer.
  bool VerifierRegles(const std::string& AMotDePasse);

  TLabel* LabelNouveauMdp = nullptr;
  TVrEditPassword* EditNouveauMdp = nullptr;
  TVrEditPassword* EditConfirmationMdp = nullptr;
  // The rules window, created on the first refused validation.
  TForm* FicheForceMotDePasse = nullptr;
  TViewerContraintesMDP* ViewerContraintes = nullptr;

 private:
  IPtr<IAdministrateurTm> FAdministrateur;
  std::unique_ptr<TParametresSaisieMotsDePasseHebergement> FRegles;
};

class TFrameInformationsInstallationCertificat : public TFrameLanceur {
 public:
  TFrameInformationsInstallationCertificat(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur);
  ~TFrameInformationsInstallationCertificat() override;
  bool EstComplet() override;
  int Valider() override;
  IPtr<IUtilisateurSolvard> Utilisateur() override { return FAdministrateur; }
  void SurAffichage() override;
  void SurReception();
  void SurErreur(const std::string& AMessage, const std::string& ATitre);

  TVrEdit* EditEMail = nullptr;
  TVrEdit* EditCodeActivation = nullptr;
  TLabel* gaugeInfinie = nullptr;

 private:
  IPtr<IAdministrateurTm> FAdministrateur;
  IPtr<INotifResultatEnvoiMail> FAbonne;
};

class TFrameNumeroFactureTm : public TFrameLanceur {
 public:
  TFrameNumeroFactureTm(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur);
  bool EstComplet() override;
  int Valider() override;
  IPtr<IUtilisateurSolvard> Utilisateur() override { return FUtilisateur; }
  void SurAffichage() override;
  void btnPasNumFactureClick();

  TVrEdit* EditNumeroFacture = nullptr;
  // A link: the service e-mails the number to the declared responsible.
  TVrLabel* btnPasNumFacture = nullptr;

 private:
  IPtr<IUtilisateurSolvard> FUtilisateur;
};

class TFrameProchainesConnexionsTm : public TFrameLanceur {
 public:
  TFrameProchainesConnexionsTm(TComponent* AOwner, IPtr<IUtilisateurSolvard> AUtilisateur, const std::string& AProduit);
  bool EstComplet() override { return true; }
  int Valider() override;
  IPtr<IUtilisateurSolvard> Utilisateur() override { return FUtilisateur; }
  TLabel* LabelProchainesConnexions = nullptr;

 private:
  IPtr<IUtilisateurSolvard> FUtilisateur;
};

// Refuses a start on a broken installation.
class TApplicationCommuneTremalin : public TApplicationTremalinVcl {
 public:
  using TApplicationTremalinVcl::TApplicationTremalinVcl;

 protected:
  void Initialiser() override;
  void Finaliser() override;

 private:
  bool FInterlocuteursAjoutes = false;
  bool FJournauxAjoutes = false;
};

// Adds the message boxes shown in windows and the check that the data folder is writable.
class TApplicationCommuneGraphique : public TApplicationCommuneTremalin {
 public:
  using TApplicationCommuneTremalin::TApplicationCommuneTremalin;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  // Message boxes: the program's windows unless a test gave its own.
  virtual IPtr<IGestionMessageSimple> CreerGestionMessages();

 private:
  bool FMessagesAjoutes = false;
  bool FPatienceAjoutee = false;
  bool FCorrecteurInstalle = false;
};

// What the launcher takes from the libraries built over this one: the update-service client and
// the mail-sending machinery. The program's entry installs the factory; without it the launcher
// runs without them.
class TServicesLanceur {
 public:
  virtual ~TServicesLanceur() = default;
  // After the HTTP sessions and the settings file: creates and registers the services.
  virtual void Initialiser(const IPtr<ISessionsClientsHttp>& ASessions, const IPtr<IPersistanceParametresApplicatif>& AConfig) = 0;
  // The update check at start: true when an update was started and the program must stop.
  [[nodiscard]] virtual bool ChercherMiseAJourAuDemarrage() = 0;
  // After the message loop: disconnects from the update service.
  virtual void ApresBouclePrincipale() = 0;
  // Removes the registrations, in the reverse order.
  virtual void Finaliser() = 0;

  static std::function<std::unique_ptr<TServicesLanceur>()>& Fabrique();
};

class TApplicationLanceurSolvard : public TApplicationCommuneGraphique {
 public:
  using TApplicationCommuneGraphique::TApplicationCommuneGraphique;
  TFicheLanceurSolvard* FichePrincipale = nullptr;
  TSessionClientsHttp* SessionHttp() { return FSessions ? &FSessions->SessionHttp() : nullptr; }
  IPtr<ISessionsClientsHttp> SessionsHttp() const { return FSessions; }
  IPtr<IPersistanceParametresApplicatif> Config() const { return FConfig; }
  // The settings file "config.xcfg" beside the installation record.
  static std::string CheminConfig();

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void CreerFichePrincipale() override;
  void ApresBouclePrincipale() override;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IPersistanceParametresApplicatif> FConfig;
  std::unique_ptr<TServicesLanceur> FServices;
};

class TApplicationLanceurSolvardSuperieur : public TApplicationLanceurSolvard {
 public:
  TApplicationLanceurSolvardSuperieur(const IPtr<IInformationApplication>& AInfo, const IPtr<IContexteExecution>& AContexte,
                                      bool AOption, std::string ANomImageIcone, std::string ANomImageAPropos);
  std::string NomImageIcone, NomImageAPropos;
  IPtr<IGestionEtatApplication> GestionEtat() { return FGestionEtat; }

 protected:
  void CreerFichePrincipale() override;
  void ApresBouclePrincipale() override;

 private:
  IPtr<TGestionEtatApplicationTm> FGestionEtat;
};
