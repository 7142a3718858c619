#include "shell/FicheLanceurSolvard.h"

#include "shell/FichesLanceur.h"

#include <algorithm>
#include <cctype>

#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrRessourcesImages.h"
#include "net/GestionException.h"
#include "core/ImplInformationApplication.h"
#include "shell/ApplicationLanceurSolvard.h"
#include "shell/OutilsLanceur.h"

namespace {

// The console could not be opened in the browser: what failed, and the address in an edit from
// which the user copies it.
void MontrerOuvertureImpossible(const EOuvertureConsoleImpossible& E) {
  TCustomControl contenu(nullptr);
  contenu.SetBounds(0, 0, 480, 104);
  auto* texte = new TLabel(&contenu);
  texte->SetParent(&contenu);
  texte->SetBounds(0, 0, 480, 70);
  texte->SetCaption(E.Message() + "\n\n" + LoadResString(FicheLanceurSolvard_RS_AdresseConsoleACopier));
  auto* adresse = new TVrEdit(&contenu);
  adresse->SetParent(&contenu);
  adresse->SetBounds(0, 76, 480, 24);
  adresse->SetText(E.Adresse());
  adresse->SetReadOnly(true);
  adresse->TabStop = true;
  adresse->SelectAll();
  // The address carries the console's login token: it is in the box only, never on the terminal.
  (void)AfficherMessageSimple(true, E.Message(), "", GenreMessageErreur, 12, &contenu, false, true, false, false);
}

}  // namespace


// ---- Main window ----

namespace {
struct TServicesFiche {
  IPtr<ISessionsClientsHttp> Sessions;
  IPtr<IAttente> Attente;
};
TServicesFiche& ServicesFiche() {
  static TServicesFiche s;
  return s;
}

TMenuItem* AjouterItem(TMenuItem* AParent, const std::string& ACaption, std::function<void()> AClic = {}) {
  auto* item = new TMenuItem(AParent);
  item->SetCaption(ACaption);
  if (AClic) item->OnClick = [AClic = std::move(AClic)](TComponent*) { AClic(); };
  AParent->Add(item);
  return item;
}

// The band right of the menus, in the menus' background of the theme in use: it follows a change of
// theme with them (it kept the colour of the theme it was made in).
class TBandeMenus : public TCustomControl {
 public:
  TBandeMenus(TComponent* AOwner, const TVrToolBar& AMenus) : TCustomControl(AOwner), FMenus(AMenus) {}
  void EffacerFond(TCanvas& C) override {
    C.Brush.Color = FMenus.FondEffectif();
    C.Brush.Style = TBrushStyle::bsSolid;
    C.FillRect(ClientRect());
  }

 private:
  const TVrToolBar& FMenus;  // the form's, made before the band and freed with it
};

// The line under the product's title: black on the light theme, white on the dark one (black was
// lost on its dark grey), following a change of theme.
class TSeparateurTitre : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void EffacerFond(TCanvas& C) override {
    C.Brush.Color = CouleurBlancOuNoir();
    C.Brush.Style = TBrushStyle::bsSolid;
    C.FillRect(ClientRect());
  }
};
}  // namespace

void TFicheLanceurSolvard::DefinirServices(IPtr<ISessionsClientsHttp> ASessions, IPtr<IAttente> AAttente) {
  ServicesFiche() = {std::move(ASessions), std::move(AAttente)};
}

std::function<bool(TMenuItem*, const IPtr<IInformationApplication>&)>& TFicheLanceurSolvard::ConfigurateurMenuTremalin() {
  static std::function<bool(TMenuItem*, const IPtr<IInformationApplication>&)> f;
  return f;
}

std::function<TCustomAction*(TComponent*)>& TFicheLanceurSolvard::FabriqueActionMiseAJour() {
  static std::function<TCustomAction*(TComponent*)> f;
  return f;
}

std::function<void(TForm*, const std::string&)>& TFicheLanceurSolvard::AfficheurOptionsDebug() {
  static std::function<void(TForm*, const std::string&)> f;
  return f;
}

TFicheLanceurSolvard::TFicheLanceurSolvard(TComponent* AOwner, IPtr<IInformationApplication> AInfo)
    : TForm(AOwner), FInfo(std::move(AInfo)), FSessions(ServicesFiche().Sessions), FAttente(ServicesFiche().Attente),
      FFondDuTheme(CouleurFondForme()) {
  SetCaption(FInfo ? FInfo->TitreVersion(4, OTV_AvecGenre | OTV_AvecArchitecture) : std::string("Solvard"));
  Position = TPosition::poScreenCenter;
  KeyPreview = true;  // the menu's keys, whatever has the focus
  // Its content keeps one size: the window neither resizes nor maximises.
  BorderStyle = TFormBorderStyle::bsSingle;
  // A frame placed before the window showed could not take the focus then.
  OnShow = [this](TControl*) {
    if (TFrameLanceur* contenu = FrameCourante()) contenu->SurAffichage();
  };
  constexpr int m = KHauteurMenu;
  SetBounds(0, 0, 620, 460 + m);
  // The menus, shown by the bar of the menu band.
  MainMenu = new TMainMenu(this);
  CmdConfiguration = AjouterItem(MainMenu->Items(), LoadResString(FicheLanceurSolvard_RS_Configuration));
  CmdConfigHttp = AjouterItem(CmdConfiguration, LoadResString(I_SessionsClientsHttpAppGraphique_RS_MenuConfigClientsHttp),
                              [this] { ActionConfigHttpExecute(); });
  auto* separateur = AjouterItem(CmdConfiguration, "-");
  CmdMiseAJour = AjouterItem(CmdConfiguration, LoadResString(FicheLanceurSolvard_RS_MiseAJour));
  CmdLangues = AjouterItem(CmdConfiguration, LoadResString(FicheLanceurSolvard_RS_ChoixLangues), [this] { ActionLanguesExecute(); });
  CmdAPropos = AjouterItem(CmdConfiguration, LoadResString(FicheLanceurSolvard_RS_CmdAPropos), [this] { ActionAProposExecute(); });
  CmdMenuTremalin = AjouterItem(MainMenu->Items(), LoadResString(FicheLanceurSolvard_RS_MenuTremalin));
  CmdOptionsDebug = AjouterItem(CmdMenuTremalin, LoadResString(FicheLanceurSolvard_RS_OptionsDebug),
                                [this] { ActionOptionsDebugExecute(); });
  CmdDeclencherException = AjouterItem(CmdMenuTremalin, LoadResString(FicheLanceurSolvard_RS_DeclencherException),
                                       [this] { ActionDeclenchementExceptionExecute(); });
  // The HTTP configuration dialog is offered only by sessions that have one.
  IPtr<ISessionsClientsHttpAppGraphique> graphique;
  CmdConfigHttp->SetVisible(FSessions && Supports<ISessionsClientsHttpAppGraphique>(FSessions.get(), graphique));
  if (const auto& fabrique = FabriqueActionMiseAJour(); fabrique)
    if (TCustomAction* action = fabrique(this)) CmdMiseAJour->SetAction(action);
  CmdMiseAJour->SetVisible(CmdMiseAJour->Action() != nullptr);
  separateur->SetVisible(CmdConfigHttp->Visible());
  // The advice of a connection failure names the HTTP configuration command only when it is here.
  DefinirCommandeConfigurationHttpDisponible(CmdConfigHttp->Visible());
  CmdOptionsDebug->SetEnabled(static_cast<bool>(AfficheurOptionsDebug()));
  const auto& configurateur = ConfigurateurMenuTremalin();
  CmdMenuTremalin->SetVisible(configurateur && configurateur(CmdMenuTremalin, FInfo));

  PanelMenu = new TCustomControl(this);
  PanelMenu->SetParent(this);
  PanelMenu->SetBounds(0, 0, 620, m);
  itlbrMenuPrincipal = new TVrToolBar(this);
  itlbrMenuPrincipal->SetParent(PanelMenu);
  itlbrMenuPrincipal->SetAutoSize(false);
  itlbrMenuPrincipal->ButtonHeight = m;
  itlbrMenuPrincipal->SetBounds(0, 0, 480, m);
  for (TMenuItem* menu : {CmdConfiguration, CmdMenuTremalin}) {
    auto* action = new TAction(this);
    action->SetCaption(SansAccelerateur(menu->Caption()));
    action->OnExecute = [this, menu](TCustomAction*) { OuvrirMenu(menu); };
    auto* bouton = new TToolButton(this);
    bouton->SetParent(itlbrMenuPrincipal);
    bouton->SetAction(action);
    FActionsMenus.emplace_back(action, menu);
  }
  itlbrMenuPrincipal->SetBoutonActionVisible(FActionsMenus.back().first, CmdMenuTremalin->Visible());
  pnlBoutons = new TBandeMenus(this, *itlbrMenuPrincipal);
  pnlBoutons->SetParent(PanelMenu);
  pnlBoutons->SetBounds(480, 0, 140, m);
  imgDrapeau = new TImageDrapeau(this);
  imgDrapeau->SetParent(pnlBoutons);
  imgDrapeau->SetVisible(false);
  if (FInfo && EstHorsFrance(FInfo->GetPaysDistribution())) {
    imgDrapeau->DefinirImage(PngDepuisRessource(NomIconeDrapeau(FInfo->GetPaysDistribution())));
    imgDrapeau->SetVisible(true);
    PlacerDrapeau();
  }

  LabelTitreProduit = new TLabel(this);
  LabelTitreProduit->SetParent(this);
  LabelTitreProduit->SetBounds(20, 14 + m, 532, 40);
  LabelTitreProduit->Font().SetSize(22);
  LabelTitreProduit->Font().Style = fsBold;
  LabelTitreProduit->SetCaption(LoadResString(FicheLanceurSolvard_RS_TitreProduit));
  ImageClient = new TImageProgramme(this);
  ImageClient->SetParent(this);
  ImageClient->SetBounds(556, 8 + m, 44, 48);
  PanelSeparateur = new TSeparateurTitre(this);
  PanelSeparateur->SetParent(this);
  PanelSeparateur->SetBounds(20, 58 + m, 580, 1);
  FrameLanceur = new TFrameLanceurSolvard(this);
  FrameLanceur->SetParent(this);
  FrameLanceur->SetBounds(0, 60 + m, 620, 400);
  FrameLanceur->OnSaisie = [this] { MettreAJourAction(); };
  FrameLanceur->OnValider = [this] { ActionValiderExecute(); };
  LabelAnnulation = new TLabel(this);
  LabelAnnulation->SetParent(FrameLanceur);
  LabelAnnulation->SetBounds(20, 340, 250, 34);
  LabelAnnulation->Font().Style = fsBold;
  LabelAnnulation->SetVisible(false);
  // Closed while a request runs: the request is cancelled (the application's end aborts its wait
  // and the request in flight) and the window says so until it is; then the loop ends the program.
  OnCloseQuery = [this](TForm*, bool& APeutFermer) {
    if (FRequetesEnCours == 0) return;
    APeutFermer = false;
    if (FFermetureDemandee) return;
    FFermetureDemandee = true;
    LabelAnnulation->SetCaption(LoadResString(FicheLanceurSolvard_RS_AnnulationEnCours));
    LabelAnnulation->SetVisible(true);
    LabelAnnulation->BringToFront();
    Update();
    Application().Terminate();
  };
}

void TFicheLanceurSolvard::EffacerFond(TCanvas& C) {
  const TColor theme = CouleurFondForme();
  if (theme != FFondDuTheme) {
    if (Color() == FFondDuTheme) SetColor(theme);
    FFondDuTheme = theme;
  }
  TForm::EffacerFond(C);
}

TToolButton* TFicheLanceurSolvard::BoutonDe(TMenuItem* AMenu) const {
  for (const auto& [action, menu] : FActionsMenus)
    if (menu == AMenu) return itlbrMenuPrincipal->BoutonDe(action);
  return nullptr;
}

void TFicheLanceurSolvard::OuvrirMenu(TMenuItem* AMenu) {
  TToolButton* bouton = BoutonDe(AMenu);
  if (!bouton) return;
  TVrPopupMenu menu(this);
  for (int i = 0; i < AMenu->Count(); ++i) {
    TMenuItem* item = AMenu->Items(i);
    // Its action first brings it up to date (the running environment's check mark).
    item->InitiateAction();
    if (!item->Visible()) continue;
    TMenuItem* copie = item->IsLine() ? menu.AjouterItem("-", nullptr)
                                      : menu.AjouterItem(item->Caption(), [item](TComponent*) { item->Click(); });
    copie->SetEnabled(item->Enabled());
    copie->RadioItem = item->RadioItem;
    copie->SetChecked(item->Checked());
  }
  if (SurMenuOuvert) SurMenuOuvert(menu);
  const TPoint p = bouton->ClientToScreen({0, bouton->Height()});
  menu.Popup(p.X, p.Y);
}

void TFicheLanceurSolvard::KeyDown(uint16_t& AKey, TShiftState AShift) {
  const TShiftState modificateurs = AShift & (ssShift | ssCtrl | ssAlt);
  const std::string titre = SansAccelerateur(CmdConfiguration->Caption());
  const bool alt = modificateurs == ssAlt && !titre.empty() &&
                   AKey == static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(titre[0])));
  if ((AKey == VK_F1 + 9 && modificateurs == 0) || alt) {
    AKey = 0;
    OuvrirMenu(CmdConfiguration);
    return;
  }
  TForm::KeyDown(AKey, AShift);
}

void TFicheLanceurSolvard::PlacerDrapeau() {
  const TVrPngImage* image = imgDrapeau->Image();
  if (!image) return;
  constexpr int marge = 4;
  imgDrapeau->SetBounds(pnlBoutons->Width() - image->Width() - marge, pnlBoutons->Height() - image->Height() - marge,
                        image->Width(), image->Height());
}

void TFicheLanceurSolvard::ActionConfigHttpExecute() {
  IPtr<ISessionsClientsHttpAppGraphique> graphique;
  if (FSessions && Supports<ISessionsClientsHttpAppGraphique>(FSessions.get(), graphique))
    graphique->AfficherConfigClientsHttp(this, FAttente, false);
}

void TFicheLanceurSolvard::ActionLanguesExecute() { TFicheChoixLangue::Executer(); }

void TFicheLanceurSolvard::ActionAProposExecute() {
  TFicheAPropos f(this, FInfo);
  f.ShowModal();
}

void TFicheLanceurSolvard::ActionOptionsDebugExecute() {
  if (const auto& afficheur = AfficheurOptionsDebug(); afficheur) afficheur(this, LoadResString(FicheLanceurSolvard_RS_OptionsDynamiques));
}

void TFicheLanceurSolvard::ActionDeclenchementExceptionExecute() {
  throw Exception(LoadResString(FicheLanceurSolvard_RS_ExceptionTest));
}

// ---- TImageDrapeau ----

void TImageDrapeau::DefinirImage(std::unique_ptr<TVrPngImage> AImage) {
  FImage = std::move(AImage);
  Invalidate();
}

void TImageDrapeau::Paint() {
  if (!FImage || FImage->Width() <= 0 || FImage->Height() <= 0) return;
  const TRect r = ClientRect();
  // Proportional, centred.
  const double echelle = std::min(static_cast<double>(r.Width()) / FImage->Width(), static_cast<double>(r.Height()) / FImage->Height());
  const int l = static_cast<int>(FImage->Width() * echelle), h = static_cast<int>(FImage->Height() * echelle);
  const int x = (r.Width() - l) / 2, y = (r.Height() - h) / 2;
  Canvas().StretchDraw(Rect(x, y, x + l, y + h), FImage->Image());
}

IPtr<IUtilisateurSolvard> TFicheLanceurSolvard::UtilisateurCourant() {
  TFrameLanceur* contenu = FrameCourante();
  return contenu ? contenu->Utilisateur() : nullptr;
}

void TFicheLanceurSolvard::DefinirFrame(TFrameLanceur* AFrame) { FrameLanceur->DefinirContenu(AFrame); }

void TFicheLanceurSolvard::DefinirImage(const std::string& ANom) { FrameLanceur->DefinirImage(ANom); }

void TFicheLanceurSolvard::DefinirTextes(const std::string& AIndication, const std::string& ABouton) {
  FrameLanceur->DefinirTextes(AIndication, ABouton);
}

void TFicheLanceurSolvard::MettreAJourAction() { FrameLanceur->MettreAJourAction(); }

void TFicheLanceurSolvard::ActionValiderExecute() {
  TFrameLanceur* contenu = FrameCourante();
  if (!contenu || !contenu->EstComplet()) return;
  auto etat = TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionEtatApplication>();
  int suivant = 0;
  struct TCompte {
    int& N;
    explicit TCompte(int& A) : N(A) { ++N; }
    ~TCompte() { --N; }
    TCompte(const TCompte&) = delete;
    TCompte& operator=(const TCompte&) = delete;
  } enCours(FRequetesEnCours);
  try {
    suivant = contenu->Valider();
  } catch (const EAbort&) {
    (void)SignalerInterruptionSiFin();  // a wait ended by the application's end: nothing to show
    return;
  } catch (const EOuvertureConsoleImpossible& e) {
    // The state stays: the user may try again or open the address by hand.
    MontrerOuvertureImpossible(e);
    return;
  } catch (const std::exception& e) {
    // A failure of the service or of the network (the administrator's next step, for instance):
    // the state and the entries stay, and the user reads why.
    MontrerErreurService(e);
    return;
  }
  // Opening the console asks the main loop to end: the launcher's work is done.
  if (BoucleEvenementsPrincipale().TerminaisonDemandee()) {
    Application().Terminate();
    return;
  }
  etat->ChangerEtat(suivant);
}
