#pragma once
// The content frames of the launcher's window: what the host asks of a frame, the five frames of the
// connection steps, and the password rules drawn beside the password entries.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrGaugeInfinie.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrRadioCheck.h"
#include "net/I_AdministrateurTm.h"
#include "net/UtilisateurSolvard.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Formes.h"
#include "platform/ui/StdCtrls.h"

RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_JeSuis, "Je me connecte en tant que");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_JeSaisis, "Je saisis");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_ResponsableHebergement, "responsable de l'hébergement");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_SprOuAdmin, "Superadministrateur ou administrateur de base");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_NumeroHebergement, "Numéro d'hébergement :");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_MotDePasseHebergement, "Mot de passe hébergement :");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_IdentifiantAdmin_S, "Identifiant %s :");
RESOURCESTRING(Frame_ConfigurationConnexion_Tm_RS_MotDePasseAdmin_S, "Mot de passe %s :");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_EmailUtilise, "Adresse e-mail :");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_CodeActivation, "Code d'activation :");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_MotDePasseProvisoireGarde,
               "Votre mot de passe n'a pas été changé : pour vous connecter, utilisez encore votre mot de passe "
               "provisoire.");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_NouveauMotDePasseEnregistre,
               "Votre nouveau mot de passe est enregistré : utilisez-le pour vous connecter.");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_NouveauMotDePasse, "Nouveau mot de passe :");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse, "Confirmation du mot de passe :");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_ConfirmationManquante,
               "\"Valider\" reste indisponible : saisissez le mot de passe une seconde fois pour le confirmer.");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_ConfirmationDifferente,
               "\"Valider\" reste indisponible : les deux saisies du mot de passe sont différentes.");
RESOURCESTRING(Frame_NumeroFacture_RS_NumeroFacture, "Dernier n° facture hébergement :");
RESOURCESTRING(Frame_NumeroFacture_RS_PasNumFacture, "Recevoir mon n° de facture");
RESOURCESTRING(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement,
               "Ce numéro sera envoyé au responsable d'hébergement actuellement déclaré");
RESOURCESTRING(Frame_ProchainesConnexions_Tm_RS_ProchainesConnexions_S,
               "Pour vos prochaines connexions, vous pouvez utiliser la commande \"Hébergement > Accéder à ma console\" "
               "depuis votre Client %s connecté à votre serveur.");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Titre, "Le mot de passe doit :");
// The rules window's caption: the list inside has its own heading.
RESOURCESTRING(Fiche_ForceMotDePasse_RS_Titre, "Règles du mot de passe");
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
  // In its form's colour.
  void EffacerFond(TCanvas& C) override;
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

  // Why "Valider" stays disabled (the confirmation missing or different); empty otherwise.
  std::string RaisonIncomplet();

  TLabel* LabelNouveauMdp = nullptr;
  TLabel* LabelRaisonIncomplet = nullptr;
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
  // Keeps the gauge centred in the frame.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TVrEdit* EditEMail = nullptr;
  TVrEdit* EditCodeActivation = nullptr;
  // Turns while the service sends the activation code by e-mail.
  TVrGaugeInfinie* gaugeInfinie = nullptr;

 private:
  // After a failed installation, which password the administrator uses now (empty: none changed).
  std::string MotDePasseAUtiliser() const;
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
