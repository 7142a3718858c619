#pragma once
// The update settings: the state of the link with the update service, the newest version known,
// the automatic-update settings of the update client (changed at once, no validation button), a
// search for updates, the service's journal and, when the service is stopped, its start.
// Two presentations: the simple one, and an advanced one chosen when Shift and Ctrl (and no other
// modifier) are held while the frame is created.
#include <functional>
#include <string>

#include "forms/VrControlesSkin.h"
#include "forms/VrLabel.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrStdCtrls.h"
#include "inputs/VrCheckBoxGroupBox.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/EtatClavier.h"
#include "platform/ws/SystemeFenetres.h"
#include "services/I_ClientSvcMaj.h"

RESOURCESTRING(FrameConfigMaj_RS_gbMajAutomatique, "Activer la mise à jour automatique");
RESOURCESTRING(FrameConfigMaj_RS_rbMajHeureFixe, "Mettre à jour silencieusement à heure fixe");
RESOURCESTRING(FrameConfigMaj_RS_rbMajDesQuePossible, "Mettre à jour silencieusement dès que possible");
RESOURCESTRING(FrameConfigMaj_RS_btnRechercherMaj, "Rechercher les mises à jour maintenant");
RESOURCESTRING(FrameConfigMaj_RS_btnJournal, "Voir le journal du service de mise à jour");
RESOURCESTRING(FrameConfigMaj_RS_cbMajDemarragePrincipal_S, "Mettre à jour à chaque démarrage de %s");
RESOURCESTRING(FrameConfigMaj_RS_cbMajDemarrageSecondaire, "Mettre à jour à chaque connexion");
RESOURCESTRING(FrameConfigMaj_RS_ServiceMajArrete, "Le service de mise à jour est arrêté.");
RESOURCESTRING(FrameConfigMaj_RS_ServiceMajDemarrer, "Démarrer le service de mise à jour");
RESOURCESTRING(FrameConfigMaj_RS_GestionnaireServicesMuet,
               "Le gestionnaire de services ne répond pas : l'état du service de mise à jour est inconnu.");
RESOURCESTRING(FrameConfigMaj_RS_NonConnecte_S, "%s ne parvient pas à accéder au service de mise à jour.");
RESOURCESTRING(FrameConfigMaj_RS_TelechargementInaccessible_S,
               "%s est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.");
RESOURCESTRING(FrameConfigMaj_RS_Connecte_S, "%s est connecté au service de mise à jour.");
RESOURCESTRING(FrameConfigMaj_RS_MajDisponible_S,
               "Il existe une mise à jour plus récente : %s, nous vous recommandons de l'installer.");

// The Windows service of the update service.
inline constexpr const char* NomServiceMaj = "MajTremalinService";

class TFrameConfigMaj : public TVrSkinFrame {
 public:
  // The presentation follows the modifier keys held now (AModificateurs: as if those were held).
  explicit TFrameConfigMaj(TComponent* AOwner);
  TFrameConfigMaj(TComponent* AOwner, TShiftState AModificateurs);
  ~TFrameConfigMaj() override;

  void Initialiser(const IPtr<IClientSvcMaj>& AClient);
  bool Avance() const { return FAvance; }
  int32_t MinutesMaj() const { return FHeureMaj; }

  // Handlers, public for the tests that drive them as a click would.
  void SurModifMajAutomatique();
  void edHeureMajClick();
  // Stores a time of day (fraction of a day) as the update time and gives the settings to the client.
  void DefinirHeureMaj(double AHeure, const std::string& ATexte);
  void btnRechercherMajClick();
  void btnJournalClick();
  void DemarrerServiceMaj();

  // The modifier keys held at a click of the journal button.
  std::function<TShiftState()> LireModificateurs = ModificateursEnfonces;
  // Opens the journal window on the client (AToutes: every category); the window by default.
  std::function<void(const IPtr<IClientSvcMaj>&, bool AToutes)> OuvrirJournal;

  TVrLabel* LabelConnecte;
  TVrLabel* hlAction;
  TVrPanelEdit* edHeureMaj;
  TVrCheckBoxGroupBox* gbMajAutomatique;
  TVrRadioButton* rbMajHeureFixe;
  TVrRadioButton* rbMajDesQuePossible;
  TVrSkinPanel* PanelMajHeureFixe;
  TVrCheckBox* cbMajHeureFixe;
  TVrCheckBox* cbMajDesQuePossible;
  TVrCheckBox* cbMajDemarrage;
  TVrSkinPanel* PanelBoutons;
  TVrButton* btnRechercherMaj;
  TVrButton* btnJournal;
  TVrLabel* LabelMeilleureVersion;

 private:
  // Once the frame has its skin: the time beside the presentation's fixed-time control, the newer
  // version in red.
  void VrSkinFramePostInitSkinData();
  void PlacerControles();
  void AfficherParametres(const TypeParamClientSvcMajV1& AParametres);
  void MettreAJourEtats();
  TypeParamClientSvcMajV1 LireParametres();
  void AfficherMeilleureVersion();

  IPtr<IClientSvcMaj> FClient;
  std::string FTitreApplication;
  bool FModeHeureFixe = false;
  bool FModeDerniereVersion = false;
  int32_t FHeureMaj = 0;
  bool FAvance = false;
};
