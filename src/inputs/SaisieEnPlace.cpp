/*
 * Runs a modal text input inside a host control: a temporary edit is laid over a cell and messages
 * are pumped until the input is validated, cancelled or fails. The outcome travels through the
 * shared state of TSingletonGestionSaisies, which keys, loss of focus, exceptions and destruction
 * of the host or field can act on, and which the waiting loop watches. TSessionSaisie installs the
 * application hooks for the length of the input and puts the former ones back afterwards.
 * SaisirTexteDansRectangle ties these together and writes the caller's text back only when the
 * input is accepted.
 */
#include "inputs/SaisieEnPlace.h"

#include <algorithm>
#include <cassert>

#include "core/ObjetInterfacable.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {
// The view of the field handed to the input manager. It holds a plain pointer that does not own
// the edit and may outlive it; once Champ is null it answers as invisible, without handle and
// empty.
class TFaceSaisie : public TObjetInterfacable, public IControleDynamiqueSaisie {
 public:
  explicit TFaceSaisie(TEdit* AChamp) : TObjetInterfacable(true), Champ(AChamp) {}
  bool EstVisible() override { return Champ && Champ->Visible(); }
  uintptr_t GetHandle() override { return Champ ? Champ->Handle() : 0; }
  bool EstVide() override { return !Champ || Champ->Text().empty(); }
  TEdit* Champ;
};
}  // namespace

IPtr<IControleDynamiqueSaisie> CreerFaceSaisie(TEdit* AChamp) {
  return IPtr<IControleDynamiqueSaisie>(Creer<TFaceSaisie>(AChamp));
}

// Must run before the edit goes away, since other holders of the face may still question it. A
// face of another class is left alone.
void DetacherFaceSaisie(const IPtr<IControleDynamiqueSaisie>& AFace) {
  if (auto* f = dynamic_cast<TFaceSaisie*>(AFace.get())) f->Champ = nullptr;
}

bool IntercepterToucheSaisie(TMessage& AMessage, TypeProcToucheValidation AProc, bool AAnnulerSiVide, TEdit& AEdit,
                             TypeToucheDeValidation& ATouche) {
  if (AMessage.Msg != WM_KEYDOWN) return false;
  auto k = static_cast<uint16_t>(AMessage.WParam);
  // TraiterToucheSaisie clears its key when it takes it, but k is a local copy here; the message
  // itself is marked as handled through Result. For this message LParam carries the shift state.
  if (!TraiterToucheSaisie(k, static_cast<TShiftState>(AMessage.LParam), AProc, AAnnulerSiVide, AEdit, ATouche)) return false;
  AMessage.Result = 1;
  return true;
}

// Turns a key into a validation key if it is in the allowed list and its modifiers and the caret
// position agree. Left, for example, leaves the field with Ctrl held or with the caret at the
// start (ADebut); elsewhere it gives tvAucune and the edit keeps it to move the caret. ATouche is
// written only on success.
bool TraduireToucheDeValidation(const std::vector<uint16_t>& AAutorisees, uint16_t AKey, TShiftState AShift,
                                bool ADebut, bool AFin, TypeToucheDeValidation& ATouche) {
  if (std::find(AAutorisees.begin(), AAutorisees.end(), AKey) == AAutorisees.end()) return false;
  const bool shift = AShift & ssShift, ctrl = AShift & ssCtrl;
  TypeToucheDeValidation t = tvAucune;
  switch (AKey) {
    case VK_RETURN: t = shift ? tvAucune : tvRetour; break;
    case VK_TAB: t = shift ? tvTabulationArriere : tvTabulationAvant; break;
    case VK_UP: t = shift ? tvAucune : tvFlecheHaut; break;
    case VK_DOWN: t = shift ? tvAucune : tvFlecheBas; break;
    case VK_HOME: t = ctrl ? tvDebut : tvAucune; break;
    case VK_END: t = ctrl ? tvFin : tvAucune; break;
    case VK_PRIOR: t = tvPageHaut; break;
    case VK_NEXT: t = tvPageBas; break;
    case VK_LEFT: t = (ctrl || ADebut) ? tvFlecheGauche : tvAucune; break;
    case VK_RIGHT: t = (ctrl || AFin) ? tvFlecheDroite : tvAucune; break;
    default: break;
  }
  if (t == tvAucune) return false;
  ATouche = t;
  return true;
}

bool ToucheValidationRetour(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin, TypeToucheDeValidation& ATouche) {
  return TraduireToucheDeValidation({VK_RETURN}, AKey, AShift, ADebut, AFin, ATouche);
}

bool ToucheValidationRetourTabulation(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin,
                                      TypeToucheDeValidation& ATouche) {
  return TraduireToucheDeValidation({VK_RETURN, VK_TAB}, AKey, AShift, ADebut, AFin, ATouche);
}

// While creating, each accepted key is reported as tvRetour, so Tab, Shift+Tab and Right at the
// end of the text all have the same effect as Enter for the caller.
bool ToucheValidationCreation(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin, TypeToucheDeValidation& ATouche) {
  if (!TraduireToucheDeValidation({VK_RETURN, VK_TAB, VK_RIGHT}, AKey, AShift, ADebut, AFin, ATouche)) return false;
  ATouche = tvRetour;
  return true;
}

bool TraiterToucheSaisie(uint16_t& AKey, TShiftState AShift, TypeProcToucheValidation AProc, bool AAnnulerSiVide,
                         TEdit& AEdit, TypeToucheDeValidation& ATouche) {
  // Escape is handled before AProc is asked, so no validation procedure can keep the user from
  // cancelling.
  if (AKey == VK_ESCAPE) {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    AKey = 0;
    return true;
  }
  // The length is counted in UTF-16 units to match SelStart: a character outside the basic plane
  // counts for two, and a count of code points would miss the end of the text.
  const int longueur = static_cast<int>(LongueurUtf16(AEdit.Text()));
  // With a selection, neither end counts as reached, so a plain arrow goes to the edit and does
  // not end the input.
  const bool sansSelection = AEdit.SelLength() == 0;
  const bool debut = sansSelection && AEdit.SelStart() == 0;
  const bool fin = sansSelection && AEdit.SelStart() == longueur;
  if (!(AProc ? AProc : ToucheValidationRetour)(AKey, AShift, debut, fin, ATouche)) return false;
  // An empty text is not validated by key when AAnnulerSiVide is set: the state stays as it was
  // and the key goes on to the edit.
  if (AAnnulerSiVide && AEdit.Text().empty()) return false;
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  AKey = 0;
  return true;
}

// A host that implements ISaisieCustomEdition converts the rectangle itself; for another host, or
// a null one, the cast gives null and the rectangle is used as given.
TRect ConvertirViaInterface(TControl* AHote, const TRect& ARect) {
  if (auto* p = dynamic_cast<ISaisieCustomEdition*>(AHote)) return p->RectangleSaisie(ARect);
  return ARect;
}

int ConvertirEntierViaInterface(TControl* AHote, int ADefaut) {
  if (auto* p = dynamic_cast<ISaisieCustomEdition*>(AHote)) return p->TaillePoliceSaisie();
  return ADefaut;
}

// ---------------------------------------------------------------------------------------------------

void PreparerChampEnPlace(TVrCustomEdit& AChamp) {
  // The font is changed on a copy and given back through SetFont, so the field receives the
  // finished font in one step.
  TFont f = AChamp.Font();
  InitialiserPoliceParDefaut(&f);
  AChamp.SetFont(f);
  AChamp.Bordure = false;
  AChamp.HauteurStandardImposee = false;
}

// The field starts hidden, and its caller shows it once the text, limits and bounds are set.
// OnChange is taken by the filter: replacing it would let pasted text skip ProcKeyOverride.
TChampsSaisieSimple::TChampsSaisieSimple(TComponent* AOwner) : TVrEdit(AOwner) {
  SetVisible(false);
  PreparerChampEnPlace(*this);
  FFace = CreerFaceSaisie(this);
  OnChange = [this](TControl*) { FiltrerTexte(); };
}

TChampsSaisieSimple::~TChampsSaisieSimple() { DetacherFaceSaisie(FFace); }

IPtr<IControleDynamiqueSaisie> TChampsSaisieSimple::Face() const { return FFace; }


void TChampsSaisieSimple::KeyPress(uint32_t& AKey) {
  // Control characters below 0x20, such as Backspace, bypass the override. The override may
  // replace the character, or set it to 0 to drop it, in which case the base class never sees it.
  if (ProcKeyOverride && AKey >= 0x20) {
    char32_t c = AKey;
    ProcKeyOverride(c);
    AKey = c;
    if (AKey == 0) return;
  }
  TVrEdit::KeyPress(AKey);
}

// Applies ProcKeyOverride to the whole text after a change, which also covers text that did not
// come through KeyPress, such as a paste. Characters set to 0 are dropped: if the override refuses
// letters, "1a2" becomes "12".
void TChampsSaisieSimple::FiltrerTexte() {
  if (!ProcKeyOverride || FFiltrage) return;
  const std::string avant = Text();
  std::vector<char32_t> points;
  for (size_t i = 0; i < avant.size();) points.push_back(LireCodePoint(avant, i));
  for (auto it = points.rbegin(); it != points.rend(); ++it) ProcKeyOverride(*it);
  std::string apres;
  for (char32_t c : points)
    if (c != 0) AjouterCodePoint(apres, c);
  if (apres == avant) return;
  const int caret = SelStart();
  // SetText can raise OnChange again; the flag stops that call from filtering a second time. The
  // caret returns to its place, or to the end if the text is now shorter.
  FFiltrage = true;
  SetText(apres);
  SetSel(std::min(caret, static_cast<int>(LongueurUtf16(Text()))), 0);
  FFiltrage = false;
}

void TChampsSaisieSimple::DoExit() {
  TVrEdit::DoExit();
  // Leaving the field validates only if nothing has decided the outcome yet: a state already set
  // by Escape, a validation key or an error is kept, and a hidden field does not count.
  if (TSingletonGestionSaisies::EtatSaisie() == esInit && Visible())
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
}

// Asks for all keys, Tab included, so that keys a form would use for navigation reach WndProc and
// the validation procedure.
intptr_t TChampsSaisieSimple::TouchesVoulues() const { return DLGC_WANTALLKEYS | DLGC_WANTTAB | TVrEdit::TouchesVoulues(); }

void TChampsSaisieSimple::WndProc(TMessage& AMessage) {
  // Validation keys are taken before the base class sees them; otherwise the edit would also act
  // on a key that ends the input.
  if (IntercepterToucheSaisie(AMessage, ProcToucheValidation, AnnulerSiVide, *this, ToucheValidation)) return;
  TVrEdit::WndProc(AMessage);
  if (AMessage.Msg == CM_FONTCHANGED) {
    // The toolkit's face with no style, the colour kept, the size the host asks for.
    TFont& f = Font();
    // An owner that is no control, or gives no size of its own, leaves the present size unchanged.
    const int taille = ConvertirEntierViaInterface(dynamic_cast<TControl*>(Owner()), f.Size());
    if (taille != f.Size()) f.SetSize(taille);
    f.Style = 0;
  }
}

// ---------------------------------------------------------------------------------------------------

// Watches the host and the field: either may be freed while the input runs (a posted message that
// closes the host's form); the input then ends as cancelled.
class TSessionSaisie::TGardien : public TComponent {
 public:
  TGardien(TControl* AHote, TEdit& AChamp) : TComponent(nullptr), Hote(AHote), Champ(&AChamp) {
    if (Hote) Hote->FreeNotification(this);
    Champ->FreeNotification(this);
  }
  ~TGardien() override {
    if (Hote) Hote->RemoveFreeNotification(this);
    if (Champ) Champ->RemoveFreeNotification(this);
  }
  TControl* Hote;
  TEdit* Champ;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    if (AOperation != TOperation::opRemove) return;
    if (AComponent == Hote) Hote = nullptr;
    if (AComponent == Champ) Champ = nullptr;
    // The pointer is cleared before the manager is told, so ChampVivant already answers false when
    // the loop next checks it.
    if (!Hote || !Champ) TSingletonGestionSaisies::HoteDetruit();
  }
};

namespace {
// Which control a click of the application's queue is for: the captured one, else the one under
// the mouse (the application follows it before routing the press).
TCibleClic CibleDuClic(TEdit* AChamp) {
  TApplication& a = Application();
  // A captured control receives the mouse wherever the pointer is, so it comes before the control
  // under the mouse.
  TControl* cible = a.CaptureControl() ? a.CaptureControl() : a.ControleSouris();
  TCibleClic r;
  r.VisibleEtActive = cible && cible->Showing() && cible->Enabled();
  TForm* formeChamp = AChamp ? AChamp->FormeParente() : nullptr;
  r.FicheDuChampDesactivee = formeChamp && !formeChamp->Enabled();
  r.EstLeChamp = cible == AChamp;
  TForm* formeCible = cible ? cible->FormeParente() : nullptr;
  // Pop-up windows are the drop-down lists and menus of the program.
  r.EstListeOuMenu = formeCible && formeCible->FenetreCreee() && formeCible->Fenetre().Genre() == TGenreFenetre::gfPopup;
  r.EstControle = !r.EstListeOuMenu;
  // The walk starts at the target itself, so DescendDuChamp is also true for a click on the field,
  // not just on its children.
  for (TControl* c = cible; c; c = c->Parent())
    if (c == AChamp) r.DescendDuChamp = true;
  return r;
}

TypeMessageSouris GenreClic(uint32_t AMsg, bool& AVu) {
  AVu = true;
  switch (AMsg) {
    case WM_NCLBUTTONDOWN: return TypeMessageSouris::BoutonGaucheCadre;
    case WM_LBUTTONDOWN: return TypeMessageSouris::BoutonGauche;
    case WM_LBUTTONDBLCLK: return TypeMessageSouris::DoubleClicGauche;
    case WM_RBUTTONDOWN: return TypeMessageSouris::BoutonDroit;
    case WM_RBUTTONUP: return TypeMessageSouris::BoutonDroitRelache;
    case WM_RBUTTONDBLCLK: return TypeMessageSouris::DoubleClicDroit;
    case WM_MBUTTONDOWN: return TypeMessageSouris::BoutonMilieu;
    case WM_MBUTTONUP: return TypeMessageSouris::BoutonMilieuRelache;
    case WM_MBUTTONDBLCLK: return TypeMessageSouris::DoubleClicMilieu;
    // Deplacement is a filler here: AVu is false and the caller must then ignore the returned
    // kind.
    default: AVu = false; return TypeMessageSouris::Deplacement;
  }
}
}  // namespace

// Saves the application's handlers and the form's KeyPreview, then replaces them. The new handlers
// capture this, so the session must stay in place until its destructor runs, and nested sessions
// must end in reverse order for each to restore the right handlers.
TSessionSaisie::TSessionSaisie(TControl* AHote, TEdit& AChamp, const IPtr<IControleDynamiqueSaisie>& AFace)
    : FGardien(std::make_unique<TGardien>(AHote, AChamp)) {
  TApplication& a = Application();
  FForme = AHote ? AHote->FormeParente() : nullptr;
  if (FForme) {
    FKeyPreview = FForme->KeyPreview;
    // With KeyPreview on, the form would see the keys before the field does.
    FForme->KeyPreview = false;
    FForme->FreeNotification(FGardien.get());
  }
  FOnException = a.OnException;
  a.OnException = [this](const Exception& E) {
    // The error ends the input, since the state leaves esInit; the former handler still gets the
    // exception.
    TSingletonGestionSaisies::SetEtatSaisie(esError);
    if (FOnException) FOnException(E);
  };
  FOnMessage = a.OnMessage;
  a.OnMessage = [this](TMsg& M, bool& Handled) {
    bool vu = false;
    const TypeMessageSouris genre = GenreClic(M.Message.Msg, vu);
    // A press the manager claims is stopped here; other messages go on to the former handler.
    if (vu && TSingletonGestionSaisies::CrochetSouris(genre, CibleDuClic(FGardien->Champ))) {
      Handled = true;
      return;
    }
    if (FOnMessage) FOnMessage(M, Handled);
  };
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(AFace);
}

TSessionSaisie::~TSessionSaisie() {
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  // The application may already be gone at shutdown; ApplicationSiCreee avoids creating it again
  // just to restore handlers.
  if (TApplication* a = ApplicationSiCreee()) {
    a->OnException = std::move(FOnException);
    a->OnMessage = std::move(FOnMessage);
  }
  // Once the host is gone its form may be gone too, so FForme is not touched.
  if (FForme && FGardien->Hote) {
    FForme->KeyPreview = FKeyPreview;
    FForme->RemoveFreeNotification(FGardien.get());
  }
}

bool TSessionSaisie::ChampVivant() const { return FGardien->Champ && FGardien->Hote; }

bool TSessionSaisie::TraiterUnMessage() {
  TApplication& a = Application();
  if (!ChampVivant() || a.Terminated()) return false;
  // Lets HandleMessage stop waiting when the input has ended, even if no further message arrives.
  // It keeps a plain pointer to the session, which outlives the call.
  struct TFin : TInterfacedObject, IConditionFinDAttente {
    const TSessionSaisie* S;
    explicit TFin(const TSessionSaisie* AS) : S(AS) {}
    bool EstTerminee(bool AArret, bool) override {
      return AArret || !S->ChampVivant() || TSingletonGestionSaisies::EtatSaisie() != esInit;
    }
  };
  a.HandleMessage(CreerInterface<TFin>(this));
  return ChampVivant() && !a.Terminated();
}

TEtatSaisie TSessionSaisie::Boucle() {
  return TSingletonGestionSaisies::BoucleSaisie([this] { return TraiterUnMessage(); });
}

// ---------------------------------------------------------------------------------------------------

bool SaisirTexteDansRectangle(TWinControl* AHote, const TRect& ARectangle, int AMaxLength, bool AAutoSelect,
                              bool AAnnulerSiVide, TypeProcToucheValidation AProc, TypeToucheDeValidation& ATouche,
                              std::string& ATexte, const TypeProcKeyOverride& AOverride, bool ASiInchangeAnnule) {
  // The host owns the field, so a host destroyed during the loop frees it as well.
  auto* champ = new TChampsSaisieSimple(AHote);
  TSessionSaisie session(AHote, *champ, champ->Face());
  const TRect r = ConvertirViaInterface(AHote, ARectangle);
  champ->SetParent(AHote);
  champ->MaxLength = AMaxLength;
  champ->SetText(ATexte);
  champ->AnnulerSiVide = AAnnulerSiVide;
  champ->ProcToucheValidation = AProc ? AProc : ToucheValidationRetour;
  champ->ProcKeyOverride = AOverride;
  champ->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  champ->SetVisible(true);
  if (AAutoSelect) champ->SelectAll(); else champ->SetSel(static_cast<int>(LongueurUtf16(ATexte)), 0);
  champ->FocusSiPossible();

  TEtatSaisie etat = session.Boucle();
  // Either the host or the field is gone, so champ may dangle and must not be read or deleted.
  // ATexte keeps its value.
  if (!session.ChampVivant()) {
    ATouche = tvAucune;
    return false;
  }
  champ->SetVisible(false);
  ATouche = champ->ToucheValidation;
  const std::string texte = champ->Text();
  // Only an input ended by leaving the field can turn into a cancellation here. With
  // ASiInchangeAnnule, clicking elsewhere on an unchanged "abc" cancels, while Enter on the same
  // text still validates.
  if (etat == esValidationParClickAilleurs || etat == esValidationParSortirSiEnSaisie) {
    if ((AAnnulerSiVide && texte.empty()) || (ASiInchangeAnnule && texte == ATexte)) etat = esAnnulation;
  }
  // The corrected state is published so that code reading the manager agrees with the returned
  // result.
  TSingletonGestionSaisies::SetEtatSaisie(etat);
  const bool pris = etat != esAnnulation && etat != esError;
  if (pris) ATexte = texte;
  delete champ;
  return pris;
}

bool SaisirTexteEnPlace(TWinControl* AHote, int AMaxLength, bool AAutoSelect, bool AAnnulerSiVide,
                        TypeProcToucheValidation AProc, TypeToucheDeValidation& ATouche, std::string& ATexte,
                        const TypeProcKeyOverride& AOverride) {
  auto* hote = dynamic_cast<IHoteSaisieEnPlace*>(AHote);
  assert(hote && "the host of an in-place input reports its cell");
  // During creation the caller's AProc is set aside for ToucheValidationCreation, and an unchanged
  // text is still accepted when the user clicks elsewhere, as the proposed text may be the one
  // wanted. AHote must implement IHoteSaisieEnPlace.
  const bool creation = hote->EnCreation();
  return SaisirTexteDansRectangle(AHote, hote->RectangleEdition(), AMaxLength, AAutoSelect, AAnnulerSiVide,
                                  creation ? ToucheValidationCreation : AProc, ATouche, ATexte, AOverride, !creation);
}
