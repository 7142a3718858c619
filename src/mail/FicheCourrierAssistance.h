#pragma once
// The form in which the user writes a question to the maker's assistance service: who is writing,
// what it is about, the description and the attachments to add. It edits the request as the user
// leaves each field, and closes on "Envoyer" only once the request is complete and its way of
// sending works; the launcher of the form sends it then.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrCorpsHtml.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrLabel.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrSpinEdit.h"
#include "inputs/VrSpellRichEdit.h"
#include "inputs/VrTelephones.h"
#include "mail/CourrierAssistance.h"
#include "mail/Fiche_ListeTokenSAV.h"
#include "mail/I_InfoBasePourEnvoiAssistance.h"
#include "platform/ui/Menus.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCourrierAssistance_RS_Caption, "Poser une question au service d'assistance");
RESOURCESTRING(FicheCourrierAssistance_RS_Reference_S, "De référence client %0:s");
RESOURCESTRING(FicheCourrierAssistance_RS_Nom, "Votre nom");
RESOURCESTRING(FicheCourrierAssistance_RS_Email, "Votre e-mail");
RESOURCESTRING(FicheCourrierAssistance_RS_Etablissement, "Votre établissement");
RESOURCESTRING(FicheCourrierAssistance_RS_NumTicket, "Numéro de ticket si dossier en cours");
RESOURCESTRING(FicheCourrierAssistance_RS_Destinataire_S, "A %0:s");
RESOURCESTRING(FicheCourrierAssistance_RS_Objet, "Objet");
RESOURCESTRING(FicheCourrierAssistance_RS_DetailDemande, "Détail de ma demande");
RESOURCESTRING(FicheCourrierAssistance_RS_FonctionDemande, "Fonction concernée :");
RESOURCESTRING(FicheCourrierAssistance_RS_Description, "Description du problème :");
RESOURCESTRING(FicheCourrierAssistance_RS_IndicationDescription,
               "Bonjour, merci de formuler votre demande en fournissant un maximum de détails.");
RESOURCESTRING(FicheCourrierAssistance_RS_Courtoisie,
               "Veuillez noter que les demandes contenant des propos inappropriés ne seront pas traitées.");
RESOURCESTRING(FicheCourrierAssistance_RS_Obligatoire, "Les champs marqués d'un astérisque (*) sont obligatoires.");
RESOURCESTRING(FicheCourrierAssistance_RS_Envoyer, "Envoyer");
RESOURCESTRING(FicheCourrierAssistance_RS_Annuler, "Annuler");
RESOURCESTRING(FicheCourrierAssistance_RS_RevoquerAcces, "Révoquer des accès temporaires");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiImpossible, "Envoi impossible !");
RESOURCESTRING(FicheCourrierAssistance_RS_FormatEmail, "Le format de votre adresse e-mail est incorrect.");
RESOURCESTRING(FicheCourrierAssistance_RS_FormatTicket_S, "Le format du numéro de ticket est incorrect (exemple : %s-A564).");
RESOURCESTRING(FicheCourrierAssistance_RS_ChampObligatoire, "Un des champs obligatoires n'est pas rempli.");
RESOURCESTRING(FicheCourrierAssistance_RS_AutoriserAccesSAV_S, "Autoriser le service d'assistance de %s à accéder à ma base pendant");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiBase, "J'envoie une copie de ma base en pièce jointe");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiBaseExplication, "Au delà du délai choisi, la base deviendra illisible");
RESOURCESTRING(FicheCourrierAssistance_RS_AccesBase, "Je donne un accès temporaire à la base en service");
RESOURCESTRING(FicheCourrierAssistance_RS_AccesBaseExplication, "Au delà du délai choisi, l'accès ne fonctionnera plus");
RESOURCESTRING(FicheCourrierAssistance_RS_JoindreFichier, "Joindre le fichier");
RESOURCESTRING(FicheCourrierAssistance_RS_Parcourir, "Parcourir...");
RESOURCESTRING(FicheCourrierAssistance_RS_Jours, "jours");
RESOURCESTRING(FicheCourrierAssistance_RS_Joindre, "Joindre :");
RESOURCESTRING(FicheCourrierAssistance_RS_EnTantQueMoiMeme, "En tant que moi même");
RESOURCESTRING(FicheCourrierAssistance_RS_EnTantQuAutre, "En tant qu'un autre utilisateur");
RESOURCESTRING(FicheCourrierAssistance_RS_Attestation, "J'atteste avoir eu l'autorisation des personnes citées");
RESOURCESTRING(FicheCourrierAssistance_RS_GlisserFichiers, "Glisser vos fichiers");
RESOURCESTRING(FicheCourrierAssistance_RS_SelectionnerFichiers, "Sélectionner les fichiers");
RESOURCESTRING(FicheCourrierAssistance_RS_VerificationPiecesJointes, "Vérification des pièces jointes");
RESOURCESTRING(FicheCourrierAssistance_RS_TaillePiecesJointes_D,
               "Taille des pièces jointes trop importante. La totalité des pièces jointes comprésées ne peut dépasser %d Mo.");
RESOURCESTRING(FicheCourrierAssistance_RS_EnleverPiecesJointes, "Veuillez enlever des pièces jointes.");
RESOURCESTRING(FicheCourrierAssistance_RS_TropDeFichiers_D, "Vous ne pouvez pas joindre plus de %d fichiers.");
RESOURCESTRING(FicheCourrierAssistance_RS_PasUnFichier_S, "« %s » n'est pas un fichier : il ne peut pas être joint.");
RESOURCESTRING(FicheCourrierAssistance_RS_NomDejaJoint_S, "Un fichier nommé « %s » est déjà joint : il ne peut pas l'être deux fois.");
RESOURCESTRING(FicheCourrierAssistance_RS_NomBaseVide, "Vous devez renseigner le nom de la base de données.");
RESOURCESTRING(FicheCourrierAssistance_RS_BaseAbsente, "La base de données n'existe pas ou le chemin d'accès n'est pas correct.");
RESOURCESTRING(FicheCourrierAssistance_RS_VerifierNomBase, "Vérifier le nom et le chemin d'accès de la base.");
RESOURCESTRING(FicheCourrierAssistance_RS_BaseInexistante, "Base de données inexistante !");
RESOURCESTRING(FicheCourrierAssistance_RS_EnvoiEnCours, "Envoi de l'e-mail en cours");

// Whether a database goes with the request, and how.
enum TypeOptionBaseJointe : uint8_t { objSansBaseJointe, objBaseJointeAChoisir, objBaseJointeEnMemoire };

// Whether a ticket number has the support's form ("123-A456"); an empty one passes.
[[nodiscard]] bool NumeroTicketValide(const std::string& ANumero);
// The example of a ticket number's first part: the client number without its leading zeros when
// it is made of digits, else "16335".
[[nodiscard]] std::string ExempleNumeroTicket(const std::string& ANumeroClient);

class TFicheEnvoiCourrierAssistance : public TVrSkinForm {
 public:
  explicit TFicheEnvoiCourrierAssistance(TComponent* AOwner);

  // Prepares the form before it is shown (the request is not owned).
  void Initialiser(TCourrierAssistance& ACourrier, TypeOptionBaseJointe AOption,
                   const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireTokens);
  // What "Envoyer" checks before the form closes: true when the request may leave (else a message said why and
  // the field to complete has the focus).
  [[nodiscard]] bool PeutEnvoyer();
  // The whole number of days in EditNbJours.
  [[nodiscard]] int NbJours() const;
  // Adds files to the free-files attachment and refreshes its line; with AVerifierTaille the total
  // size is then checked (a message without title when it is too large).
  void AjouterFichiers(const std::vector<std::string>& AFichiers, bool AVerifierTaille);
  // Removes every file whose name the selection of VrEditPiecesJointes touches.
  void SupprimerFichiersSelectionnes();
  // The free files' line as the attachment holds them.
  void ActualiserFichiersLibres();

  TVrSkinPanel* PanelExpediteur;
  TVrLabel* LabelReference;
  TVrLabel* LabelNom;
  TVrEdit* EditNom;
  TVrLabel* LabelEmail;
  TVrEdit* EditEmail;
  TVrLabel* LabelEtablissement;
  TVrEdit* EditEtablissement;
  TVrTelephonesEdit* PanelTelephone;
  TVrLabel* LabelAsterisqueNom;
  TVrLabel* LabelAsterisqueEmail;
  TVrLabel* LabelAsterisqueTel;
  TVrSkinPanel* PanelDestinataire;
  TVrLabel* LabelNumTicket;
  TVrEdit* EditNumTicket;
  TVrLabel* LabelAdresseDestinataire;
  TVrEdit* EditAdresseDestinataire;
  TVrLabel* BtnListeToken;
  TVrSkinPanel* PanelObjet;
  TVrLabel* LabelObjet;
  TVrEdit* EditObjet;
  TVrSkinPanel* PanelDetailDemande;
  TVrLabel* LabelDetailDemande;
  TVrSkinPanel* PanelPiecesJointes;
  TVrCheckBox* CBPieceJointe0;
  TVrCheckBox* CBPieceJointe1;
  TVrSkinPanel* PanelPiecesJointesutilisateur;
  TVrLabel* LabelJoindre;
  TVrFlatBoutonImage* BtnPieceJointe;
  TVrEdit* VrEditPiecesJointes;
  TVrSkinPanel* PanelFonctionDemande;
  TVrLabel* LabelFonctionDemande;
  TVrComboBox* ComboFonction;
  TVrLabel* LabelAsterisqueFonction;
  TVrSkinPanel* PanelAccesSAV;
  TVrSkinPanel* PanelRGPDFond;
  TVrLabel* LabelRGPD;
  TVrSkinPanel* PanelEnvoiBase;
  TVrCorpsHtml* LabelEnvoiBase;
  TVrCheckBox* CBAvecBase;
  TVrEdit* EditNomFichier;
  TVrButton* BtnParcourir;
  TVrFlatBoutonImage* MFicheChiffrement;
  TVrSkinPanel* PanelAccesReseau;
  TVrCorpsHtml* LabelEnvoiFichierCBC;
  TVrCheckBox* CBAutoriserAccesEnTantQueMoiMeme;
  TVrCheckBox* CBAutoriserAccesAutresPersonnes;
  TVrFlatBoutonImage* BtnChoixUtilisateurs;
  TVrSkinPanel* FlwPanelListeAccesAutresPersonnes;
  TVrCheckBox* CBAttestationAutorisationsTiers;
  TVrLabel* LabelAsterisqueAttestation;
  TPopupMenu* PopUpChoixGenreUtilisateur;
  TVrSkinPanel* PanelAutorisation;
  TVrLabel* LabelAutoriserAccesSAV;
  TVrSpinEdit* EditNbJours;
  TVrLabel* LabelNbJours;
  TVrSkinPanel* PanelDescription;
  TVrLabel* LabelDescription;
  TVrLabel* LabelAsterisqueDescription;
  TVrSpellRichEdit* MemoDescription;
  TVrLabel* LabelCourtoisie;
  TVrSkinPanel* PanelBas;
  TVrLabel* LabelObligatoire;
  TVrFlatBoutonImage* BtnParametresAvances;
  TVrButton* BtnValider;
  TVrButton* BtnAnnuler;

  [[nodiscard]] const std::vector<int32_t>& CodesFonctions() const { return FCodesFonctions; }
  [[nodiscard]] TypeOptionBaseJointe ModeBase() const { return FModeBase; }
  [[nodiscard]] const IPtr<IPieceJointeInfosAccesBaseClient>& PieceJointeAcces() const { return PieceJointeAccesBase; }
  [[nodiscard]] const IPtr<IPieceJointeFichiersLibres>& PieceJointeFichiers() const { return PieceJointeFichiersUtilisateur; }

 private:
  void Remplir();
  void Refuser(const std::string& ATexte, TWinControl* AFocus);
  void DoubleClicDestinataire();
  void ParametresAvances();
  void OuvrirListeTokens();
  // Shows or hides an optional panel; the form grows or shrinks by what it shows more or less.
  void AfficherPanneau(TControl* APanneau, bool AVisible);
  void DisposerDetailDemande();
  void RemplirBase();
  void SortieNomFichier();
  void Parcourir();
  void ActualiserAccesAutresPersonnes();
  void AccepterFichiersDeposes();
  [[nodiscard]] bool VerifierTaillePiecesJointes(const std::string& ATitre);
  [[nodiscard]] bool BaseDuFichierExiste() const;
  TCourrierAssistance* FCourrier = nullptr;
  IPtr<IPieceJointeInfosAccesBaseClient> PieceJointeAccesBase;
  IPtr<ISelecteurUtilisateur> SelecteurUtilisateur;
  IPtr<IPieceJointeFichiersLibres> PieceJointeFichiersUtilisateur;
  TypeOptionBaseJointe FModeBase = objSansBaseJointe;
  IPtr<IGestionnaireListeTokenSAV> FGestionnaireTokens;
  std::vector<int32_t> FCodesFonctions;
};

// The request as the program opens it: built from the application's services, shown in the form
// and sent when the form is validated.
class TCourrierAssistanceUtile : public TCourrierAssistance {
 public:
  TCourrierAssistanceUtile(IPtr<IInformationApplication> AInfo, IPtr<ISessionsClientsHttp> ASessions, IPtr<IAttente> AAttente,
                           TypeStrategieMethodeEnvoiCA AStrategie = SME_PermettreChoix,
                           IPtr<IInfoBasePourEnvoiAssistance> AInfoBase = nullptr)
      : TCourrierAssistance(std::move(AInfo), std::move(ASessions), std::move(AAttente), AStrategie), FInfoBase(std::move(AInfoBase)) {}
  void Init() override;
  // The base's name when still unknown, and its version and establishment from the provider.
  void ActualiserVersionBase() override;
  // Writes the copy of the base, readable ANbJours days, as "<base>.zip" in the request's working
  // folder and attaches it; nothing when the provider fails or there is none.
  void PreparerBase(bool AEnMemoire, int ANbJours);
  [[nodiscard]] const IPtr<IInfoBasePourEnvoiAssistance>& InfoBase() const { return FInfoBase; }
  // The name the copy of a base is written under: the base's file name without folder and
  // extension, reduced to what a file name may hold ("Base" when nothing is left), then ".zip".
  [[nodiscard]] static std::string NomFichierCopieBase(const std::string& ANomBase);
  // True when the request was sent.
  static bool Lancer(const IPtr<IInformationApplication>& AInformationApplication, const IPtr<ISessionsClientsHttp>& ASessionsHttp,
                     const IPtr<IAttente>& AAttente, const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                     const TypePiecesJointesCourrierAssistance& APiecesJointes, TypeOptionBaseJointe AOptionBaseJointe);
  static bool Lancer(const IPtr<IInformationApplication>& AInformationApplication, const IPtr<ISessionsClientsHttp>& ASessionsHttp,
                     const IPtr<IAttente>& AAttente, const IPtr<IInfoBasePourEnvoiAssistance>& AInfoBasePourAssistance,
                     const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                     const TypePiecesJointesCourrierAssistance& APiecesJointes, TypeOptionBaseJointe AOptionBaseJointe);

 private:
  IPtr<IInfoBasePourEnvoiAssistance> FInfoBase;
};
