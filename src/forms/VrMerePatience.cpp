/*
 * Shows a wait window with a gauge, mirrors its progress on the taskbar and keeps the
 * application's other forms disabled meanwhile. Afficher prepares, centres and shows the window,
 * and Masquer undoes this; the value setters and Avancer change FPosition and hand it to
 * MettreAJourJauge. Interruption is cooperative: the button and CloseQuery only set FInterrompu,
 * which the working code has to poll through Interruption(). Since the work runs on the same
 * thread as the window, messages are pumped at chosen points, and other handlers can run inside
 * those calls.
 */
#include "forms/VrMerePatience.h"

#include <algorithm>

#include "forms/NotificationsBarreTaches.h"

#include "platform/ui/Application.h"

// Only forms that are visible and enabled are recorded, so Reactiver does not enable one that was
// already disabled. FActive is an index into FFormes, not into the application's list: with three
// forms, the second disabled and the third active, FFormes holds the first and third and FActive
// is 1.
void TDesactivateurFenetres::Desactiver() {
  TApplication& a = Application();
  TForm* active = a.ActiveForm();
  for (TForm* f : a.Formes()) {
    if (!f->Visible() || !f->Enabled()) continue;
    if (auto* r = dynamic_cast<IRequeteFenetreDesactivable*>(f); r && r->ResterActive()) continue;
    if (f == active) FActive = static_cast<int>(FFormes.size());
    FFormes.push_back(f);
  }
  for (TForm* f : FFormes) f->SetEnabled(false);
}

void TDesactivateurFenetres::Reactiver() {
  TApplication* a = ApplicationSiCreee();
  if (!a) return;
  // A form may have been destroyed while it was disabled, so its pointer is looked up among the
  // living forms before it is used.
  auto existe = [a](TForm* f) { return std::find(a->Formes().begin(), a->Formes().end(), f) != a->Formes().end(); };
  for (auto it = FFormes.rbegin(); it != FFormes.rend(); ++it)
    if (existe(*it)) (*it)->SetEnabled(true);
  // Activation comes after the enabling, because a disabled window cannot take the activation.
  // Clearing the list and the index then makes a second call harmless, as when the destructor
  // follows Masquer.
  if (FActive >= 0 && existe(FFormes[static_cast<size_t>(FActive)])) FFormes[static_cast<size_t>(FActive)]->Activer();
  FFormes.clear();
  FActive = -1;
}

IPtr<IDesactivateurFenetres> CreerDesactivateurFenetres() {
  return CreerInterface<IDesactivateurFenetres, TDesactivateurFenetres>();
}

TVrMerePatience::TVrMerePatience(TComponent* AOwner, IPtr<IDesactivateurFenetres> ADesactivateur,
                                 IFabriqueMerePatience* ANotification, const TGUID& AIdentifiant, const std::string& ATitre,
                                 TVrPatienceOptions AOptions)
    : TVrSkinForm(AOwner), FDesactivateur(std::move(ADesactivateur)), FNotification(ANotification),
      FIdentifiant(AIdentifiant), FTitre(ATitre.empty() ? LoadResString(VrMerePatience_RS_TraitementEnCours) : ATitre), FOptions(AOptions) {
  // Without a supplied object the window makes its own and disables the forms when shown. With
  // one, the first showing leaves the disabling to the caller.
  if (!FDesactivateur) {
    FDesactivateur = CreerDesactivateurFenetres();
    FDesactiverALAffichage = true;
  }
  SetSansBordure(true);
  KeyPreview = true;
  SetBounds(0, 0, 280, 280);
  SetConstraints({.MinWidth = 100, .MinHeight = 100, .MaxWidth = 0, .MaxHeight = 0});
  FLabelTitre = new TVrLabel(this);
  FLabelTitre->Alignement = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
  FLabelTitre->Font().SetSize(9);
  FLabelTitre->SetBounds(4, 4, 272, 42);
  FLabelTitre->SetParent(this);
  FJauge = new TVrGaugeInfinie(this);
  FJauge->SetBounds(54, 48, 172, 182);
  FJauge->SetParent(this);
  FLabelPatientez = new TVrLabel(this);
  FLabelPatientez->Alignement = DT_CENTER | DT_WORDBREAK;
  FLabelPatientez->SetCaption(LoadResString(VrMerePatience_RS_Patientez));
  FLabelPatientez->SetBounds(4, 234, 272, 16);
  FLabelPatientez->SetParent(this);
  // The button's row at the bottom, inside the form's padding.
  PanelPlaceBoutonStatique = new TVrSkinPanel(this);
  PanelPlaceBoutonStatique->ParentBackground = true;
  PanelPlaceBoutonStatique->SetBounds(KPadding + 60, 280 - KPadding - 22, 280 - 2 * (KPadding + 60), 22);
  // The margins repeat the position given by SetBounds, so aligning the panel to the bottom leaves
  // it in the same place.
  PanelPlaceBoutonStatique->SetMargins({.Left = KPadding + 60, .Top = 0, .Right = KPadding + 60, .Bottom = KPadding});
  PanelPlaceBoutonStatique->SetAlignWithMargins(true);
  PanelPlaceBoutonStatique->SetAlign(TAlign::alBottom);
  PanelPlaceBoutonStatique->SetParent(this);
  // Parented to the panel, so Rafraichir shows or hides the button by changing the panel alone.
  FBoutonInterrompre = new TVrButton(PanelPlaceBoutonStatique);
  FBoutonInterrompre->SetCaption(LoadResString(VrMerePatience_RS_Interrompre));
  FBoutonInterrompre->SetBounds(0, 0, PanelPlaceBoutonStatique->Width(), 22);
  FBoutonInterrompre->SetAlign(TAlign::alBottom);
  FBoutonInterrompre->TabStop = true;
  FBoutonInterrompre->SetParent(PanelPlaceBoutonStatique);
  FBoutonInterrompre->OnClick = [this](TControl*) { FInterrompu = true; };
  // The user moves the window by dragging any point of it, the gauge or the labels.
  const TMouseEvent deplacer = [this](TControl*, TBoutonSouris B, TShiftState, int, int) { DeplacerALaSouris(B); };
  // A child control receives its own mouse presses, so the form's handler alone would not see
  // those made on the gauge or the labels.
  for (TControl* c : std::initializer_list<TControl*>{this, FJauge, FLabelTitre, FLabelPatientez}) c->OnMouseDown = deplacer;
  Rafraichir();
}

void TVrMerePatience::Paint() {
  TVrSkinForm::Paint();
  // In the light theme the window is white with grey texts, and a line of that grey frames it. The dark
  // theme keeps its own colours and frame, so that the gauge and its percentage (drawn in the
  // theme's colours) stay readable on the window's background.
  if (ThemeSombreActif()) return;
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = KGrisTextes;
  c.FrameRect(ClientRect());
}

// Also covers destruction without a call to Masquer: the taskbar is cleared only if the window
// still shows, and the forms are enabled again. FNotification is a plain pointer, so the factory
// must outlive this window.
TVrMerePatience::~TVrMerePatience() {
  FJauge->Arreter();
  if (Visible())
    if (IPtr<ITaskbarNotifications> b = NotificationsBarreTaches()) b->Effacer();
  if (FDesactivateur) FDesactivateur->Reactiver();
  if (FNotification) FNotification->OublierMerePatience(FIdentifiant);
}

void TVrMerePatience::Rafraichir() {
  TProgressCaptions textes = 0;
  // The figures win over the percentage when both are asked for, and an endless wait shows
  // neither.
  if ((FOptions & VrPOPourcentageProgression) && !(FOptions & (VrPOInfinie | VrPOChiffreProgression))) textes |= pcPerCent;
  if ((FOptions & VrPOChiffreProgression) && !(FOptions & VrPOInfinie)) textes |= pcMinMax;
  FJauge->SetProgressCaptions(textes);
  if (TVrSkinData* s = GetVrSkinData()) {
    // A setting above atCarreTremalin is brought down to it before the cast.
    FJauge->SetAnimationType(static_cast<TProgressionAnimation>(std::min<int>(s->OptionAffichageJauge, atCarreTremalin)));
    FJauge->JeuCouleur = s->JeuCouleurJauge;
  } else {
    FJauge->SetAnimationType(atComboPapillon);
    FJauge->JeuCouleur = {0xDEE3C1, 0xAEBF68, 0x738600, 0x677224, ""};
  }
  FLabelTitre->SetCaption((FOptions & VrPOInfoSecondaire) ? FTitre + "\r\n" + FTexteInfo : FTitre);
  PanelPlaceBoutonStatique->SetVisible(FOptions & VrPOAvecInterruption);
}

void TVrMerePatience::MettreAJourJauge(bool ATraiterMessages) {
  // With a maximum of 10 and a position of 3 the gauge is given 7. A decreasing wait already
  // counts down in FPosition, so it is not inverted again. The taskbar receives FPosition in both
  // cases.
  const bool restant = (FOptions & VrPOAfficherRestant) && !(FOptions & VrPODecroissant);
  FJauge->SetProgression(FMin, FMax, restant ? FMax - FPosition : FPosition);
  if (Visible())
    if (IPtr<ITaskbarNotifications> b = NotificationsBarreTaches()) {
      b->SetMaximumProgression(FMax);
      b->SetValeurProgression(FPosition);
    }
  if (ATraiterMessages && (FOptions & (VrPOAvecInterruption | VrPOForcerProcessMessage)))
    if (TApplication* a = ApplicationSiCreee()) a->ProcessMessages();
}

void TVrMerePatience::Afficher() {
  FInterrompu = false;
  Rafraichir();
  MettreAJourJauge(false);
  // Centred at the size it shows at: on a screen at 192 pixels per inch a window laid out at 96
  // doubles when first shown, and centring its 96 size would put it off centre (and a second wait
  // window centred on this one further off still).
  PrendreResolutionEcran();
  TForm* parent = Application().ActiveForm();
  // Falls back from the active form to the main form, and to null when that is this window itself,
  // so it is never centred on itself.
  CentrerSur(parent && parent != this ? parent : Application().MainForm() != this ? Application().MainForm() : nullptr);
  Show();
  if (IPtr<ITaskbarNotifications> b = NotificationsBarreTaches()) {
    // The taskbar's mode is chosen only here; SetOptions does not change it while the window is
    // shown.
    if (FOptions & VrPOInfinie) b->ProgressionIndeterminee();
    else b->ProgressionNormale();
  }
  FJauge->Demarrer();
  if (FDesactiverALAffichage) FDesactivateur->Desactiver();
}

void TVrMerePatience::Masquer() {
  Hide();
  if (IPtr<ITaskbarNotifications> b = NotificationsBarreTaches()) b->Effacer();
  FJauge->Arreter();
  FDesactivateur->Reactiver();
  // Reactiver has just undone any disabling made by the caller, so later showings must do it
  // themselves.
  FDesactiverALAffichage = true;
}

void TVrMerePatience::SetTitre(const std::string& ATexte) {
  FTitre = ATexte;
  Rafraichir();
}

void TVrMerePatience::SetTexteInfo(const std::string& ATexte) {
  FTexteInfo = ATexte;
  Rafraichir();
}

void TVrMerePatience::SetValeur(int AValeur) {
  FPosition = AValeur;
  // No messages are pumped at either end: between 0 and 100, a value of 50 may pump, 0 and 100 do
  // not. Unlike Avancer, the value is not clamped.
  MettreAJourJauge(AValeur != FMin && AValeur != FMax);
}

void TVrMerePatience::SetValeurMin(int AValeur) {
  FMin = AValeur;
  // A new minimum restarts an increasing wait, as a new maximum restarts a decreasing one.
  if (!(FOptions & VrPODecroissant)) FPosition = AValeur;
  MettreAJourJauge(false);
}

void TVrMerePatience::SetValeurMax(int AValeur) {
  // An unchanged maximum must not send a countdown back to its start.
  if (AValeur == FMax) return;
  FMax = AValeur;
  if (FOptions & VrPODecroissant) FPosition = AValeur;
  MettreAJourJauge(false);
}

void TVrMerePatience::Avancer(int APas) {
  // The step is cut to what is left: from 3, a step of 5 gives 0.
  if (FOptions & VrPODecroissant) FPosition -= std::min(APas, FPosition);
  else FPosition += APas;
  // std::clamp needs its lower bound first, hence the ordering in case FMin is above FMax.
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  MettreAJourJauge(!(FPosition == FMax && !(FOptions & VrPOInfinie)));
}

void TVrMerePatience::SetOptions(TVrPatienceOptions AOptions) {
  FOptions = AOptions;
  Rafraichir();
}

bool TVrMerePatience::CloseQuery() {
  // A visible window refuses to close; the attempt becomes an interruption request if the options
  // allow one. Only once hidden may it close.
  if (!Visible()) return true;
  if ((FOptions & VrPOAvecInterruption) && FBoutonInterrompre->Enabled()) FInterrompu = true;
  return false;
}

bool TVrMerePatience::Interruption() {
  // Pumping lets a waiting click on the button run, so the same call can already answer true. Once
  // set, the flag stays until the next Afficher.
  if (!FInterrompu)
    if (TApplication* a = ApplicationSiCreee()) a->ProcessMessages();
  return FInterrompu;
}

void TVrMerePatience::InitialiserProgression(int AMax) {
  // Set before Afficher, which reads these fields. With no options there is no button and
  // MettreAJourJauge does not pump, which is why Progresser pumps messages itself.
  FOptions = 0;
  FMin = 0;
  FMax = AMax;
  FPosition = 0;
  Afficher();
}

void TVrMerePatience::Progresser(int APas, int AExtra) {
  // The maximum grows before the step, or the clamp would hold it back: at 10 of 10, a step of 1
  // with 5 extra gives 11 of 15.
  if (AExtra != 0) FMax += AExtra;
  Avancer(APas);
  if (TApplication* a = ApplicationSiCreee()) a->ProcessMessages();
}

void TVrMerePatience::SetSablier(bool AActif) {
  if (TApplication* a = ApplicationSiCreee()) a->SetCurseurGlobal(AActif ? crHourGlass : crDefault);
}
