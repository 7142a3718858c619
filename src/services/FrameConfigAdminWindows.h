#pragma once
// The administration screen: three pages, the URL prefixes reserved for the HTTP server, the
// bindings of certificates to TCP ports and the maker's services. On opening it applies one
// administration request (the data folder's rights, a reservation, a host to bind, an action on a
// service), then shows the pages the request asks for, or none. Service operations wait through
// the host's IAttente, so the window keeps running while a service starts or stops.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "forms/VrComCtrls.h"
#include "forms/VrConteneurs.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrGroupBox.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrSpinEdit.h"
#include "list/VrSkinListe.h"
#include "listext/VrInfoColonneClientGraphique.h"
#include "net/AdminConfigHttp.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Actions.h"
#include "services/ServiceControlManager.h"
#include "shell/Type_ParamConfigAdminWindows.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_OngletReservations, "Préfixes d'URL réservés");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreationReservation, "Réserver un nouveau préfixe d'URL");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletLiaisons, "Liaisons avec les certificats");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationLiaisons,
               "Il faut associer un certificat à un port TCP pour activer HTTPS sur ce port. Les certificats doivent "
               "être dans le magasin de certificats Personnel de l'ordinateur local (et non de l'utilisateur courant "
               "pour être visibles des services Windows) et doivent avoir pour rôle de garantir l'identité d'un "
               "ordinateur distant.");
RESOURCESTRING(FrameConfigAdminWindows_RS_Attention,
               "Attention ! Les modifications effectuées ici affectent d'autres programmes sur cet ordinateur.");
RESOURCESTRING(FrameConfigAdminWindows_RS_GroupeImport,
               "Import de certificats dans le magasin de certificats Personnel de l'ordinateur local");
RESOURCESTRING(FrameConfigAdminWindows_RS_LabelImport,
               "Cet assistant Windows vous permet d'importer des certificats depuis des fichiers.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LancerAssistant, "Lancer l'assistant...");
RESOURCESTRING(FrameConfigAdminWindows_RS_GroupeCreation,
               "Création de liaisons depuis un certificat dans le magasin de certificats Personnel de l'ordinateur "
               "local");
RESOURCESTRING(FrameConfigAdminWindows_RS_PortTcp, "Port TCP :");
RESOURCESTRING(FrameConfigAdminWindows_RS_TypeLiaison, "Type de liaison :");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonHote, "Créer une liaison pour l'hôte :");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonIpV4, "Créer une liaison par défaut pour IP v4");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonIpV6, "Créer une liaison par défaut pour IP v6");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreerLiaison, "Créer la liaison ...");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreerLiaisons, "Créer les liaisons ...");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletServices, "Services Windows");
RESOURCESTRING(FrameConfigAdminWindows_RS_TitreListeServices, "Liste des services Windows TREMALIN :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Actualiser, "Actualiser");
RESOURCESTRING(FrameConfigAdminWindows_RS_ActualiserHint, "Actualiser la liste des services");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProprietesService, "  Propriétés du service sélectionné  ");
RESOURCESTRING(FrameConfigAdminWindows_RS_Description, "Description :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Executable, "Exécutable :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Fermer, "Fermer");
RESOURCESTRING(FrameConfigAdminWindows_RS_LancerService, "Lancer le service");
RESOURCESTRING(FrameConfigAdminWindows_RS_LancerServices, "Lancer les services");
RESOURCESTRING(FrameConfigAdminWindows_RS_ArreterService, "Arrêter le service");
RESOURCESTRING(FrameConfigAdminWindows_RS_ArreterServices, "Arrêter les services");
RESOURCESTRING(FrameConfigAdminWindows_RS_SupprimerService, "Supprimer le service");
RESOURCESTRING(FrameConfigAdminWindows_RS_SupprimerServices, "Supprimer les services");
RESOURCESTRING(FrameConfigAdminWindows_RS_DemarrerUn_S, "Voulez-vous vraiment démarrer le service %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ArreterUn_S, "Voulez-vous vraiment arrêter le service %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_SupprimerUn_S, "Voulez-vous vraiment supprimer le service %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_DemarrerPlusieurs, "Voulez-vous vraiment démarrer les services ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ArreterPlusieurs, "Voulez-vous vraiment arrêter les services ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_SupprimerPlusieurs, "Voulez-vous vraiment supprimer les services ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServicesSelectionnes_D, "%d services sélectionnés");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColPrefixeUrl, "Préfixe d'URL");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColSddl, "Autorisations");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColHote, "Hôte");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColPortTcp, "Port TCP");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColCertificat, "Certificat");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColTitre, "Nom");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColVersion, "Version");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColEtat, "État");
RESOURCESTRING(FrameConfigAdminWindows_RS_ColModeDemarrage, "Démarrage");
RESOURCESTRING(FrameConfigAdminWindows_RS_AucunProtocoleIp,
               "Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationReservations,
               "Il faut réserver un préfixe d'URL pour le serveur HTTP : cela définit les droits d'utiliser certaines "
               "URL pour des utilisateurs, des groupes d'utilisateurs ou des services.");
RESOURCESTRING(FrameConfigAdminWindows_RS_FiltreReservations_S,
               "Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"%s\".");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceHttpAbsent,
               "Le service de configuration du serveur HTTP n'est pas disponible sur ce système, vous devez utiliser "
               "un poste sous Microsoft Windows.");
RESOURCESTRING(FrameConfigAdminWindows_RS_AdministrateurRequis,
               "Il faut être administrateur Windows pour modifier ces paramètres.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConsultationSeule,
               "Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ReservationsRefusees,
               "Il faut être administrateur Windows pour modifier les réservations d'URL.");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeReserve_S, "Le préfixe d'URL %s est maintenant réservé");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeDejaReserve_S, "Le préfixe d'URL %s est déjà réservé.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S,
               "Confirmez-vous la suppression de la réservation du préfixe d'URL %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ReservationSupprimee_S,
               "La réservation du préfixe d'URL %s a été supprimée.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S,
               "Confirmez-vous la suppression de cette liaison avec le certificat %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_FermerMalgreTout, "Souhaitez-vous malgré tout fermer cette fenêtre ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonSupprimee_S, "La liaison avec le certificat %s a été supprimée.");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeInitial, "http://+:80/");
RESOURCESTRING(FrameConfigAdminWindows_RS_DroitEcouter, "Écouter");
RESOURCESTRING(FrameConfigAdminWindows_RS_DroitDeleguer, "Déléguer");
RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS,
               "Certificat %0:s introuvable dans le magasin de certificats %1:s de l'ordinateur local");
RESOURCESTRING(FrameConfigAdminWindows_RS_TitreImport, "Import de certificats");
RESOURCESTRING(FrameConfigAdminWindows_RS_HoteObligatoire,
               "Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un certificat.");
RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatHoteRefuse_S,
               "Ce certificat ne peut pas être utilisé pour identifier l'hôte %s.");
RESOURCESTRING(FrameConfigAdminWindows_RS_PortIncorrect, "Le port TCP doit être compris entre 1 et 65535.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonCreee, "Liaison créée avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonsCreees, "Liaisons créées avec succès");

// The Sddl of a reservation made here: the execute right for the built-in Users.
inline constexpr const char* KSddlReservationParDefaut = "D:(A;;GX;;;BU)";
// The rights of a binding's private key: full access for the system and the administrators. The
// server runs under one of them; no other account reads the key.
inline constexpr const char* KSddlClePriveeLiaison = "D:AI(A;;GA;;;SY)(A;;GA;;;BA)";
// The application the bindings made here are filed under.
inline constexpr const char* KAppIdLiaisons = "{23CB6E9A-ECD5-4ED5-A6BC-65F378452B07}";

class TFrameConfigAdminWindows;

enum TypeColonneReservation : uint8_t { crPrefixeUrl, crSddl };
enum TypeColonneLiaison : uint8_t { crHote, crPortTcp, crCertificat };
enum TypeColonneService : uint8_t { crTitre, crVersion, crEtat, crModeDeDemarrage };

// The columns of the three lists: a row's record is the frame's entry at the row less the list's
// fixed rows.
class TInfoColonneReservation : public TVrInfoColonneClientGraphique {
 public:
  static TInfoColonneReservation* CreateCol(TVrSkinListe& AListe, TFrameConfigAdminWindows& AFrame,
                                            TypeColonneReservation AType);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  void DessinerCelluleCreation(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  std::string Texte(int32_t ARow) const;

 private:
  TFrameConfigAdminWindows* FFrame = nullptr;
  TypeColonneReservation FType = crPrefixeUrl;
};

class TInfoColonneLiaison : public TVrInfoColonneClientGraphique {
 public:
  static TInfoColonneLiaison* CreateCol(TVrSkinListe& AListe, TFrameConfigAdminWindows& AFrame, TypeColonneLiaison AType);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  std::string Texte(int32_t ARow) const;

 private:
  TFrameConfigAdminWindows* FFrame = nullptr;
  TypeColonneLiaison FType = crHote;
};

class TInfoColonneService : public TVrInfoColonneClientGraphique {
 public:
  static TInfoColonneService* CreateCol(TVrSkinListe& AListe, TFrameConfigAdminWindows& AFrame, TypeColonneService AType);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  std::string Texte(int32_t ARow) const;

 private:
  TFrameConfigAdminWindows* FFrame = nullptr;
  TypeColonneService FType = crTitre;
};

// The colour of a state's text: red stopped or paused, green starting or running, orange for the
// other pending states; clNone for the skin's text colour.
TColor CouleurEtatServiceNT(uint32_t AEtat);

class TFrameConfigAdminWindows : public TVrSkinFrame {
 public:
  // The private message that shows the deferred message.
  static constexpr uint32_t WM_MESSAGE_DIFFERE = WM_USER + 100;

  // AEstAdministrateur: whether this process may change what it shows (root). The frame fills its
  // owner when the owner is a control (placed in a form).
  TFrameConfigAdminWindows(TComponent* AOwner, bool AEstAdministrateur);
  ~TFrameConfigAdminWindows() override;

  // Applies the request and answers whether a page remains to be shown. Raises what stops the
  // request (folder rights, HTTP configuration unavailable or refused, not administrator).
  [[nodiscard]] bool AppliquerParametres(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente);
  // Reloads what the shown pages hold (F5).
  void Actualiser();
  // Reloads the services and keeps the selected ones selected.
  void ChargerServices();
  // The close query; true when the window may close.
  [[nodiscard]] bool PeutFermer();
  void KeyDownCadre(uint16_t& AKey, TShiftState AShift);
  // Spreads the column widths of the three lists again (after a resize).
  void AjusterColonnes();

  // The operations of the services list's actions (start: 4, stop: 1, delete: 0).
  void ExecuterActionServices(uint32_t AEtatDemande);
  [[nodiscard]] bool ExecuterOperationService(const TypeInfosServiceNT& AService, uint32_t AEtatDemande);
  [[nodiscard]] bool ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AAction, bool ASilencieux,
                                                  bool ASansMessageReussite);
  [[nodiscard]] bool SelectionnerReservation(const std::string& APrefixe);
  void SupprimerReservationSelectionnee();
  void SupprimerLiaisonSelectionnee();
  void SurChangementTypesLiaisons();
  // The creation line's prefix typed in place (pre-filled "http://+:80/"), reserved when the input
  // ends with Enter.
  void CreerReservationEnPlace(TypeToucheDeValidation& AToucheFinale);
  // Reserves the prefix for the built-in Users, selects it and says so; a refusal is said. True
  // when reserved.
  bool CreerReservation(const std::string& APrefixe);
  // The permission editor on a reservation's rights; a change re-creates the reservation.
  void EditerDroitsReservation(size_t AIndice);
  // The certificate of a binding, or the message saying it is not in its store.
  void AfficherCertificatLiaison(size_t AIndice);
  // The bindings of the kinds ticked, on the port, from a certificate of the machine's "MY" store.
  // Raises what stops it (no host, no usable certificate).
  void CreerLiaisons();
  // The import assistant into the machine's "MY" store.
  void ImporterCertificats();

  const TypeParamConfigAdminWindows& Parametre() const { return FParam; }
  // Whether the request's service action (when it had one) was done.
  bool ActionReussie() const { return FActionReussie; }
  // Called whenever an action of the screen fails (the request's own or one asked on the screen):
  // the administration copy then ends with its failure code.
  std::function<void()> SurEchec;
  bool EstAdministrateur() const { return FEstAdministrateur; }
  const std::vector<TypeReservationUrl>& Reservations() const { return FReservations; }
  const std::vector<std::string>& DroitsReservations() const { return FDroits; }
  const std::vector<TypeLiaisonCertificat>& Liaisons() const { return FLiaisons; }
  const std::vector<TypeInfosServiceNT>& Services() const { return FServices; }
  // The selected services, in row order.
  std::vector<TypeInfosServiceNT> ServicesSelectionnes() const;
  // Whether a reservation's path begins with the request's filter (drawn on a green background).
  bool ReservationFiltree(const TypeReservationUrl& AReservation) const;
  const std::string& MessageDiffere() const { return FMessageDiffere; }

  TVrPageControl* Onglets;
  TVrTabSheet* OngletReservations;
  TVrLabel* LabelExplicationReservations;
  TVrSkinListe* ListeReservations;
  TVrTabSheet* OngletLiaisons;
  TVrLabel* LabelExplicationLiaisons;
  TVrSkinPanel* PanelCommandesLiaisons;
  TVrGroupBox* GroupBoxImport;
  TVrLabel* LabelImportCertificats;
  TVrButton* BtnAssistantImportCertificats;
  TVrGroupBox* GroupBoxCreation;
  TVrLabel* LabelPortTcp;
  TVrSpinEdit* EdPortTcp;
  TVrLabel* lbTypeLiaison;
  TVrCheckBox* cbHote;
  TVrEdit* edHote;
  TVrCheckBox* cbDefautIpV4;
  TVrCheckBox* cbDefautIpV6;
  TVrButton* BtnCreerLiaisons;
  TVrSkinListe* ListeLiaisons;
  TVrTabSheet* OngletServices;
  TVrSkinPanel* PanelTitreServices;
  TVrLabel* LabelTitreListeServices;
  TVrButton* VrbsSkinButtonRefresh;
  TVrSkinListe* ListeServices;
  TVrGroupBox* VrSkinGroupBoxInfoService;
  TVrLabel* LabelDescription;
  TVrLabel* LabelContenuDescription;
  TVrLabel* LabelExecutable;
  TVrEdit* EditExecutable;
  TActionList* ActionListServices;
  TAction* ActionLancerService;
  TAction* ActionArreterService;
  TAction* ActionSupprimerService;
  TVrPopupMenu* MenuServices;
  TVrSkinPanel* PanelBouton;
  TVrButton* BtnFermer;

 protected:
  void WndProc(TMessage& AMessage) override;

 private:
  void ConstruirePageReservations();
  void ConstruirePageLiaisons();
  void ConstruirePageServices();
  void ListeServicesSurSelection();
  void MettreAJourActionService(TCustomAction* AAction, uint32_t AEtatDemande);
  // The selected services an operation applies to (start: stopped or paused; stop: running;
  // delete: stopped or paused).
  std::vector<TypeInfosServiceNT> ServicesEligibles(uint32_t AEtatDemande) const;
  void PosterMessageDiffere(const std::string& ATexte);
  void Message(const std::string& ATexte);
  void SignalerEchec();
  void Echouer(const std::string& ATexte);  // signals the failure and says why
  bool Affiche(TypeAffichageConfigAdminWindows APage) const { return (FParam.Affichages & (1u << APage)) != 0; }
  void DonnerLignes(TVrSkinListe& AListe, size_t ANombre);

  bool FEstAdministrateur;
  bool FActionReussie = true;
  TypeParamConfigAdminWindows FParam;
  IPtr<IAttente> FAttente;
  std::unique_ptr<TAdminConfigHttp> FAdminConfigHttp;
  bool FHttpIndisponible = false;
  std::vector<TypeReservationUrl> FReservations;
  std::vector<std::string> FDroits;
  std::vector<TypeLiaisonCertificat> FLiaisons;
  std::vector<TypeInfosServiceNT> FServices;
  std::vector<TInfoColonneService*> FColonnesServices;
  std::string FMessageDiffere;
};
