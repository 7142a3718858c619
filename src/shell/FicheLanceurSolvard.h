#pragma once
// The launcher's main window: its menu band and title band over the host frame; and the flag it
// draws.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/I_Attente.h"
#include "core/I_InformationApplication.h"
#include "forms/VrComCtrls.h"
#include "forms/VrConteneurs.h"
#include "forms/VrPopupMenu.h"
#include "graphics/VrPNGImage.h"
#include "net/UtilisateurSolvard.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Formes.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "shell/FrameLanceurSolvard.h"
#include "shell/FramesLanceur.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

RESOURCESTRING(FicheLanceurSolvard_RS_TitreProduit, "Accès à votre console d'hébergement");
RESOURCESTRING(FicheLanceurSolvard_RS_AnnulationEnCours,
               "Fermeture : annulation de la demande en cours auprès du service d'hébergement...");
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

// The launcher's only main window: a menu band (the "Configuration" menu, the internal menu for the
// maker's staff, the distribution country's flag), a title band, and under them the host frame
// (`TFrameLanceurSolvard`: the picture of the state, its explanatory text, the current content frame
// and the action button).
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
  // F10, or Alt with the first letter of "Configuration", opens that menu from the keyboard.
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  // Called with each menu opened from the tool bar, before it shows (tests drive it from there).
  std::function<void(TVrPopupMenu& AMenu)> SurMenuOuvert;
  TCustomControl* pnlBoutons = nullptr;
  class TImageDrapeau* imgDrapeau = nullptr;
  TLabel* LabelTitreProduit = nullptr;
  // The title band's black rule under the title, and the program's picture at its right end.
  TCustomControl* PanelSeparateur = nullptr;
  class TImageProgramme* ImageClient = nullptr;
  // The host of the state's picture, text, content frame and action button.
  TFrameLanceurSolvard* FrameLanceur = nullptr;
  TFrameLanceur* FrameCourante() const { return FrameLanceur->Contenu(); }
  IPtr<IUtilisateurSolvard> UtilisateurCourant();
  std::string NomImage() const { return FrameLanceur->NomImage(); }
  // Shown when the window is closed while its button's request runs: the window stays until the
  // request is cancelled, then the program ends.
  TLabel* LabelAnnulation = nullptr;
  // Height of the menu band above the title.
  static constexpr int KHauteurMenu = 26;

 protected:
  // Given the theme's form colour (as the program gives it to its windows), the window takes the
  // new theme's through a change of theme; its panels take the window's.
  void EffacerFond(TCanvas& C) override;

 private:
  void PlacerDrapeau();
  // The tool-bar action of each top menu (owned by the window).
  std::vector<std::pair<TCustomAction*, TMenuItem*>> FActionsMenus;
  IPtr<IInformationApplication> FInfo;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IAttente> FAttente;
  int FRequetesEnCours = 0;  // the button's actions running (each may wait for the service)
  bool FFermetureDemandee = false;
  TColor FFondDuTheme;  // the theme's form colour when the window last painted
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
