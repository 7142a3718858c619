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
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrLabel.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "inputs/VrSpellRichEdit.h"
#include "inputs/VrTelephones.h"
#include "mail/CourrierAssistance.h"
#include "mail/Fiche_ListeTokenSAV.h"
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
  TVrSkinPanel* PanelFonctionDemande;
  TVrLabel* LabelFonctionDemande;
  TVrComboBox* ComboFonction;
  TVrLabel* LabelAsterisqueFonction;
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

 private:
  void Remplir();
  void Refuser(const std::string& ATexte, TWinControl* AFocus);
  void DoubleClicDestinataire();
  void ParametresAvances();
  void OuvrirListeTokens();
  TCourrierAssistance* FCourrier = nullptr;
  TypeOptionBaseJointe FModeBase = objSansBaseJointe;
  IPtr<IGestionnaireListeTokenSAV> FGestionnaireTokens;
  std::vector<int32_t> FCodesFonctions;
};

// The request as the program opens it: built from the application's services, shown in the form
// and sent when the form is validated.
class TCourrierAssistanceUtile : public TCourrierAssistance {
 public:
  using TCourrierAssistance::TCourrierAssistance;
  void Init() override;
  // True when the request was sent.
  static bool Lancer(const IPtr<IInformationApplication>& AInformationApplication, const IPtr<ISessionsClientsHttp>& ASessionsHttp,
                     const IPtr<IAttente>& AAttente, const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                     const TypePiecesJointesCourrierAssistance& APiecesJointes, TypeOptionBaseJointe AOptionBaseJointe);
};
