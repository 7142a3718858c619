/*
 * Implements a multi-line entry on top of TMemo with live spell checking, clickable links, a
 * length limit, context menus, an info tip and self-painted bands. Accepter refuses or shortens
 * incoming text; Changement then shifts the checker's positions, refreshes links, enforces the
 * limit and starts the timers. The verification timer fills FErreurs, which feeds both the
 * underlines and the suggestions of the context menu. Links and errors share one underline list,
 * so AppliquerSoulignements and RafraichirLiens each carry the other's entries over.
 * FEtatModification records whether an edit still has to be reported through OnEndEdit.
 */
#include "inputs/VrSpellRichEdit.h"

#include <algorithm>
#include <cstdio>

#include "core/I_MessageSimple.h"
#include "core/ProcessusExterne.h"
#include "forms/Theme.h"
#include "forms/VrHint.h"
#include "forms/VrPopupMenu.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "inputs/FicheEditCustomDicts.h"
#include "inputs/ReglagesLangues.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"
#include "platform/ws/Timer.h"

namespace {

constexpr uint32_t KDelaiHauteurMs = 50;
constexpr uint32_t KPasInfoBulleMs = 100;
// Counted in steps of KPasInfoBulleMs: 3000 / 100 makes 30 ticks before the tip goes.
constexpr int KDureeInfoBulleMs = 3000;
constexpr uint16_t KGlypheOrthographe = 0xF013;
constexpr uint16_t KGlypheDictionnaires = 0xE919;
constexpr uint16_t KGlypheParametres = 0xF040;
constexpr uint16_t KGlypheLangues = 0xF0AC;
constexpr uint16_t KToucheApplications = 93;
constexpr uint16_t KToucheF10 = 121;
// Both coordinates at this value mean that the menu was asked for from the keyboard;
// WM_CONTEXTMENU sends the same -1 as its LParam. OuvrirMenuContextuel then places the menu at the
// caret.
constexpr intptr_t KMenuClavier = -1;

TAfficheurMenuSaisie& Afficheur() {
  static TAfficheurMenuSaisie a = [](TVrSpellRichEdit&, TItemsMenuSaisie& AItems, TPoint AEcran) {
    AfficherMenuSaisie(AItems, AEcran);
  };
  return a;
}

// Calls itself for sub-items. Without a parent the entry goes into the menu itself, where a glyph
// is honoured; below that level it hangs from its parent and Glyphe is ignored.
void AjouterItems(TVrPopupMenu& AMenu, TMenuItem* AParent, const TItemsMenuSaisie& AItems) {
  for (const TItemMenuSaisie& i : AItems) {
    // A copy of the action: the model may be rebuilt by the action itself.
    TMenuEvent clic = [action = i.OnClick](TComponent*) {
      if (action) action();
    };
    TDrawMenuItem* m = nullptr;
    if (!AParent) {
      m = i.Glyphe ? AMenu.AjouterItemGlyphe(i.Caption, TypeInfoChar::CreateBasic(i.Glyphe, CouleurTexteParDefaut(true), efsNormal, rNormal), clic)
                   : AMenu.AjouterItem(i.Caption, clic);
    } else {
      m = new TDrawMenuItem(&AMenu);
      m->SetCaption(i.Caption);
      m->CaptionCopie = i.Caption;
      m->OnClick = clic;
      AParent->Add(m);
    }
    m->SetVisible(i.Visible);
    m->SetEnabled(i.Enabled);
    m->RadioItem = i.RadioItem;
    m->SetChecked(i.Checked);
    AjouterItems(AMenu, m, i.Items);
  }
}

TFournisseurInstanciateurCorrection& Fournisseur() {
  static TFournisseurInstanciateurCorrection f;
  return f;
}

// The cast matters where char is signed: the bytes of an accented UTF-8 letter would otherwise
// compare as negative and be trimmed as blanks.
bool EstBlancOuControle(char C) { return static_cast<unsigned char>(C) <= ' '; }

std::string Rogner(const std::string& ATexte) {
  size_t a = 0, b = ATexte.size();
  while (a < b && EstBlancOuControle(ATexte[a])) ++a;
  while (b > a && EstBlancOuControle(ATexte[b - 1])) --b;
  // "  ab " stops at a = 2 and b = 4 and gives "ab"; a text of blanks ends with a equal to b and
  // gives an empty string.
  return ATexte.substr(a, b - a);
}

// Expects bare line feeds: a pair already holding its carriage return would gain a second one.
// SansCr is the way back.
std::string VersCrLf(const std::string& ATexte) {
  std::string r;
  r.reserve(ATexte.size());
  for (char c : ATexte) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

std::string SansCr(const std::string& ATexte) {
  std::string r = ATexte;
  std::erase(r, '\r');
  return r;
}

std::string Format(const std::string& AModele, int A) {
  char b[256];
  // The model must hold no conversion other than one int. Results longer than 255 bytes are cut,
  // still terminated.
  std::snprintf(b, sizeof b, AModele.c_str(), A);
  return b;
}

// Addresses the text shows as links: web addresses and mail addresses, from the start of a word to
// the next blank, less the punctuation that ends a sentence around them.
struct TLienTexte {
  // Both fields count UTF-16 units, and the start is relative to the paragraph given to LiensDe,
  // not to the whole text.
  int Debut = 0;
  int Longueur = 0;
};

bool EstBlancUtf16(char16_t C) { return C <= u' ' || C == 0xA0 || C == 0x2028 || C == 0x2029; }

char16_t MinusculeAscii(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C - u'A' + u'a') : C; }

std::vector<TLienTexte> LiensDe(std::u16string_view ATexte) {
  static constexpr std::u16string_view KPrefixes[] = {u"https://", u"http://", u"mailto:", u"www."};
  static constexpr std::u16string_view KAvant = u"([{<\"'\u00AB";
  static constexpr std::u16string_view KFin = u".,;:!?)]}>\"'\u00BB";
  std::vector<TLienTexte> r;
  size_t i = 0;
  while (i < ATexte.size()) {
    // A link may begin at the start of the text, after a blank or after an opening mark;
    // "xwww.a.fr" is therefore left alone.
    if (i > 0 && !EstBlancUtf16(ATexte[i - 1]) && KAvant.find(ATexte[i - 1]) == std::u16string_view::npos) {
      ++i;
      continue;
    }
    size_t prefixe = 0;
    for (std::u16string_view p : KPrefixes) {
      if (ATexte.size() - i < p.size()) continue;
      bool egal = true;
      for (size_t k = 0; k < p.size() && egal; ++k) egal = MinusculeAscii(ATexte[i + k]) == p[k];
      if (egal) {
        prefixe = p.size();
        break;
      }
    }
    if (prefixe == 0) {
      ++i;
      continue;
    }
    size_t fin = i + prefixe;
    while (fin < ATexte.size() && !EstBlancUtf16(ATexte[fin]) && ATexte[fin] != u'<' && ATexte[fin] != u'>' &&
           ATexte[fin] != u'"')
      ++fin;
    while (fin > i + prefixe && KFin.find(ATexte[fin - 1]) != std::u16string_view::npos) --fin;
    if (fin > i + prefixe) r.push_back({static_cast<int>(i), static_cast<int>(fin - i)});
    i = std::max(fin, i + 1);
  }
  return r;
}

// Off then on begins the interval afresh, so a burst of typing leads to one tick after the last
// key instead of one per key.
void Redemarrer(TTimer& ATimer) {
  ATimer.SetEnabled(false);
  ATimer.SetEnabled(true);
}

}  // namespace

void DefinirAfficheurMenuSaisie(TAfficheurMenuSaisie AAfficheur) {
  // An empty function restores the default display rather than leaving the program without a menu.
  if (AAfficheur) Afficheur() = std::move(AAfficheur);
  else Afficheur() = [](TVrSpellRichEdit&, TItemsMenuSaisie& AItems, TPoint AEcran) { AfficherMenuSaisie(AItems, AEcran); };
}

void AfficherMenuSaisie(const TItemsMenuSaisie& AItems, TPoint AEcran, const std::function<void(TVrPopupMenu&)>& APreparer) {
  TVrPopupMenu menu(nullptr);
  AjouterItems(menu, nullptr, AItems);
  // The hook gets the menu once it is filled and before it shows. The menu is local and dies when
  // this function returns.
  if (APreparer) APreparer(menu);
  menu.Popup(AEcran.X, AEcran.Y);
}

void DefinirFournisseurInstanciateurCorrection(TFournisseurInstanciateurCorrection AFournisseur) {
  Fournisseur() = std::move(AFournisseur);
}

IPtr<IInstanciateurSpellRichEditDialog> InstanciateurCorrection() {
  // With no provider set the result is null, and AfficherCorrecteurAvance then does nothing.
  return Fournisseur() ? Fournisseur()() : IPtr<IInstanciateurSpellRichEditDialog>();
}

TColor CouleurMemo(TypeMemoFontColor ACouleur) {
  const bool sombre = ThemeSombreActif();
  switch (ACouleur) {
    case TypeMemoFontColor::mfcRed:
      return CouleurRouge(sombre);
    case TypeMemoFontColor::mfcGreen:
      return CouleurVerte(sombre);
    case TypeMemoFontColor::mfcBlue:
      return CouleurBleue(sombre);
    case TypeMemoFontColor::mfcOrange:
      return CouleurOrange(sombre);
    case TypeMemoFontColor::mfcGrayed:
      return CouleurTexteParDefaut(false);
    case TypeMemoFontColor::mfcDefault:
      break;
  }
  return CouleurTexteParDefaut(true);
}

// ---- Construction ----

TVrSpellRichEdit::TVrSpellRichEdit(TComponent* AOwner) : TMemo(AOwner) {
  InitialiserPolice(&Font(), 0, 8, CouleurTexteParDefaut(true));
  WantReturns = true;
  WantTabs = false;
  SetWordWrap(true);
  ShowHint = true;
  MargeTexte = 2;
  OnLinkClick = [](TVrSpellRichEdit*, const std::string& AUrl) { OuvrirUrl(AUrl); };
  FTimerVerification = std::make_unique<TTimer>();
  FTimerVerification->SetInterval(static_cast<uint32_t>(DelaiVerificationOrthographeMs));
  // The timer stops itself at its first tick, so one check follows each planned delay; Planifier
  // starts it again.
  FTimerVerification->OnTimer = [this] {
    FTimerVerification->SetEnabled(false);
    (void)VerifierOrthographe();
  };
  FTimerHauteur = std::make_unique<TTimer>();
  FTimerHauteur->SetInterval(KDelaiHauteurMs);
  FTimerHauteur->OnTimer = [this] { CalculerHauteurAuto(); };
  FTimerInfoBulle = std::make_unique<TTimer>();
  FTimerInfoBulle->SetInterval(KPasInfoBulleMs);
  FTimerInfoBulle->OnTimer = [this] {
    FInfoBulleEcoule += static_cast<int>(KPasInfoBulleMs);
    bool cacher = FInfoBulleEcoule >= KDureeInfoBulleMs || !FFenetreInfoBulle || !Showing();
    if (!cacher) {
      // The form moved or scrolled: the tip no longer points at the caret.
      const TPoint o = ClientToScreen({0, 0}), t = FFenetreInfoBulle->ClientOrigin();
      // The offset between entry and tip was stored when the tip appeared. With the entry at (100,
      // 200) and the tip at (140, 180) it is (-40, 20); if the entry moves 10 pixels right while
      // the tip stays, it becomes (-30, 20) and the tip goes.
      cacher = o.X - t.X != FDecalageInfoBulle.X || o.Y - t.Y != FDecalageInfoBulle.Y;
    }
    if (cacher) CacherInfoBulle();
  };
  ConstruireMenuContextuel();
  MettreAJourCompteur();
  IPtr<ITremalinSpellChecker> correcteur;
  if (TSpellTremalin::TryGet(correcteur)) correcteur->Refresh(srkRescan);
}

TVrSpellRichEdit::~TVrSpellRichEdit() {
  delete FFenetreInfoBulle;
  for (TDrawButton* b : FBoutonsBandeau) b->Liberer();
}

bool TVrSpellRichEdit::CorrecteurActif() const {
  IPtr<ITremalinSpellChecker> correcteur;
  return TSpellTremalin::TryGet(correcteur) && correcteur->GetActive();
}

// ---- Text ----

std::string TVrSpellRichEdit::Texte() const {
  // The result has CR LF line ends, so "a\nb" comes back as four characters. Offsets into it do
  // not match the memo's own positions.
  const std::string t = VersCrLf(Text());
  return FAutoTrim ? Rogner(t) : t;
}

void TVrSpellRichEdit::SetTexte(const std::string& ATexte) {
  TEvenementControle change = std::move(OnChange);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly to
  // keep the handler silent while the text is set.
  OnChange = nullptr;
  SetText(FAutoTrim ? Rogner(ATexte) : ATexte);
  OnChange = std::move(change);
  // Has to come after SetText: Changement sets the state to 1, and a text set by the program must
  // not be reported as a user's edit.
  FEtatModification = 0;
}

void TVrSpellRichEdit::SetTexteIndicatif(const std::string& ATexte) {
  TexteIndicatif = ATexte;
  Invalidate();
}

std::string TVrSpellRichEdit::GetTexteTronque() const {
  if (LongueurMaxAutorisee < 1 || LongueurMaxAutorisee >= LongueurTexte()) return Texte();
  // The limit counts a line break as one unit, so carriage returns are taken out before the cut
  // and put back after. With a limit of 4, "ab\ncd" is cut to "ab\nc" and returned as "ab\r\nc".
  return VersCrLf(CopieUtf16(SansCr(Texte()), 0, static_cast<size_t>(LongueurMaxAutorisee)));
}

void TVrSpellRichEdit::SetAutoTrim(bool AValeur) {
  FAutoTrim = AValeur;
  if (FAutoTrim) {
    const std::string t = Rogner(Text());
    // Replaced as an edit, with OnChange left in place, unlike SetTexte. Nothing happens when
    // trimming would change nothing.
    if (t != Text()) Remplacer(0, LongueurTexte(), t);
  }
}

void TVrSpellRichEdit::Changement(int ADebut, int ARetire, const std::u16string& AInsere) {
  // The checker's positions are shifted by the same edit, so errors after it keep pointing at
  // their words.
  FVerification.RemplacerPositions(static_cast<size_t>(ADebut), static_cast<size_t>(ARetire), DepuisUtf16(AInsere));
  TMemo::Changement(ADebut, ARetire, AInsere);
  // The paragraphs touched run from the start of the edit to the end of what was inserted: three
  // units put in at 10 cover the paragraphs of 10 to 13.
  RafraichirLiens(ParagrapheDePosition(ADebut), ParagrapheDePosition(ADebut + static_cast<int>(AInsere.size())));
  ImposerLimite();
  // Stays after ImposerLimite, whose SetTexte resets the state to 0; in the other order a cut edit
  // would not be reported when the entry is left.
  FEtatModification = 1;
  Planifier();
  MettreAJourCompteur();
  DemarrerHauteur();
  Invalidate();
}

// Returning false refuses the text; true accepts it, possibly shortened in place. A typed
// character is taken or refused whole, while other insertions such as a paste are cut to the room
// left.
bool TVrSpellRichEdit::Accepter(std::u16string& ATexte, bool AFrappe) {
  if (ReadOnly) return false;
  if (AFrappe) {
    if (Remplacement && ATexte != u"\n" && SelLength() == 0) {
      const int p = ParagrapheDePosition(Curseur());
      // In overwrite mode the typed character takes the place of the next one in the paragraph, so
      // the length does not grow and the limit is not tested. At the paragraph's end it adds a
      // character and falls through to the test.
      if (Curseur() < DebutParagraphe(p) + static_cast<int>(LongueurUtf16(Paragraphe(p)))) return true;
    }
    if (SelLength() == 0 && MaxLength >= 1 && LongueurTexte() >= MaxLength) {
      AfficherInfoBulle(Format(LoadResString(VrSpellRichEdit_RS_Limite), MaxLength));
      return false;
    }
    CacherInfoBulle();
    return true;
  }
  if (MaxLength <= 0) return true;
  // The selection is about to be replaced, so its length counts as room: a limit of 10, a length
  // of 8 and 3 selected units leave 5, and 7 pasted units are cut to 5.
  const int place = MaxLength - LongueurTexte() + SelLength();
  if (place <= 0) {
    AfficherInfoBulle(Format(LoadResString(VrSpellRichEdit_RS_Limite), MaxLength));
    return false;
  }
  if (static_cast<int>(ATexte.size()) > place) {
    AfficherInfoBulle(Format(LoadResString(VrSpellRichEdit_RS_Limite), MaxLength));
    ATexte.resize(static_cast<size_t>(place));
    if (ATexte.back() >= 0xD800 && ATexte.back() <= 0xDBFF) ATexte.pop_back();  // never half a character
  }
  return true;
}

void TVrSpellRichEdit::ImposerLimite() {
  // Catches text that is over the limit after a change. The nested call that SetTexte may cause
  // ends on this line, because the text fits by then.
  if (MaxLength <= 0 || LongueurTexte() <= MaxLength) return;
  const std::string coupe = CopieUtf16(Text(), 0, static_cast<size_t>(MaxLength));
  AfficherInfoBulle(Format(LoadResString(VrSpellRichEdit_RS_Limite), MaxLength));
  const int curseur = Curseur();
  SetTexte(coupe);
  // Two bounds are needed, since SetTexte may also trim and leave fewer characters than MaxLength.
  SetSel(std::min(MaxLength, std::min(curseur, LongueurTexte())), 0);
  MettreAJourCompteur();
}

// ---- Live checking ----

void TVrSpellRichEdit::SetSpellCheckingTremalin(bool AValeur) {
  FSpellChecking = AValeur;
  // The two kinds of correction exclude each other, so switching this one on drops the native one.
  if (AValeur) FCorrectionNative = false;
  FVerification.SetSpellCheckingTremalin(FSpellChecking && !FCorrectionNative);
  if (!FSpellChecking) SetSoulignements({});
  Invalidate();
}

void TVrSpellRichEdit::SetCorrectionNative(bool AValeur) {
  FCorrectionNative = AValeur;
  // Passing false leaves FCorrectionNative as just set, so the two setters do not undo each other.
  if (AValeur) SetSpellCheckingTremalin(false);
  Invalidate();
}

void TVrSpellRichEdit::Planifier() {
  // FEnVerification is set while the underlines are being applied, so that step cannot plan
  // another check.
  if (FEnVerification || !FSpellChecking || FCorrectionNative || !CorrecteurActif()) return;
  Redemarrer(*FTimerVerification);
}

bool TVrSpellRichEdit::VerificationPlanifiee() const { return FTimerVerification->GetEnabled(); }

void TVrSpellRichEdit::ToutReverifier() {
  FVerification.ToutReverifier();
  Planifier();
}

bool TVrSpellRichEdit::VerifierOrthographe() {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!TSpellTremalin::TryGet(correcteur) || !Enabled() || ReadOnly) return false;
  // When no check takes place the previous FErreurs and underlines stay as they are.
  if (!FVerification.VerifierOrthographe()) return false;
  FEnVerification = true;
  FErreurs = FVerification.Erreurs();
  AppliquerSoulignements();
  FEnVerification = false;
  return true;
}

const TSpellingErrors& TVrSpellRichEdit::Erreurs() { return FErreurs; }

void TVrSpellRichEdit::AppliquerSoulignements() {
  std::vector<TSoulignement> s;
  const bool sombre = ThemeSombreActif();
  for (const TSpellingErrorRec& e : FErreurs) {
    // Errors without a corrective action get no underline, though they remain in FErreurs. A
    // repeated word has its own colour and flag.
    if (e.CorrectiveAction == CORRECTIVE_ACTION_NONE) continue;
    const bool doublon = e.CorrectiveAction == CORRECTIVE_ACTION_DELETE;
    s.push_back({static_cast<int>(e.Start), static_cast<int>(e.Length),
                 doublon ? ThemeCourant().Couleur("orthographe.doublon") : CouleurRouge(sombre), doublon});
  }
  // The new list replaces the old one entirely, so the links are copied into it first.
  for (const TSoulignement& u : Soulignements())
    if (u.Lien) s.push_back(u);
  SetSoulignements(s);
}

// ---- The correction dialog's walk ----

bool TVrSpellRichEdit::ErreurSuivante(TSpellingErrorRec& AErreur) {
  if (!VerifierOrthographe() || FErreurs.empty()) return false;
  // The leading :: picks the free function; the bare name would find this method instead. The
  // search starts from the selection's start.
  return ::ErreurSuivante(FErreurs, static_cast<size_t>(SelStart()), AErreur);
}

bool TVrSpellRichEdit::SuggestionsSelection(std::vector<std::string>& ASuggestions, uint32_t& AAction) {
  ASuggestions.clear();
  AAction = CORRECTIVE_ACTION_NONE;
  IPtr<ITremalinSpellChecker> correcteur;
  if (SelLength() == 0 || !TSpellTremalin::TryGet(correcteur)) return false;
  const std::string texte = Rogner(SelText());
  const uint32_t longueur = static_cast<uint32_t>(LongueurUtf16(texte));
  for (const TSpellingErrorRec& e : FErreurs) {
    // The selection must start exactly on the error and, once trimmed, have its length. With an
    // error at 5 of length 3, selecting "mot " from 5 matches; starting on the blank before it
    // does not. AAction may be set even when the method returns false for lack of suggestions.
    if (e.Start != static_cast<uint32_t>(SelStart()) || e.Length != longueur) continue;
    AAction = e.CorrectiveAction;
    if (correcteur->GetSuggestions(e.Word, ASuggestions) && !ASuggestions.empty()) break;
  }
  return !ASuggestions.empty();
}

bool TVrSpellRichEdit::RemplacerSelection(const std::string& ANouveau, bool AGarderCurseur) {
  if (SelLength() == 0) return false;
  const int debut = SelStart();
  const std::string selection = SelText();
  const size_t fin = selection.find_last_not_of(" \t\r\n");
  // Trailing blanks taken along by the selection are put back: replacing "teh " by "the" writes
  // "the ". A selection made of blanks alone is kept whole after the new text.
  const std::string blancs = fin == std::string::npos ? selection : selection.substr(fin + 1);
  TEvenementControle change = std::move(OnChange);
  OnChange = nullptr;
  Remplacer(debut, SelLength(), ANouveau + blancs);
  OnChange = std::move(change);
  if (AGarderCurseur) SetSel(debut, 0);
  return true;
}

void TVrSpellRichEdit::AfficherCorrecteurAvance() {
  IPtr<IInstanciateurSpellRichEditDialog> fabrique = InstanciateurCorrection();
  if (!fabrique) return;
  const TPoint o = ClientOrigin();
  const TRect ancre = RectTaille(o.X + Width(), o.Y, Width(), Height());
  // Held back while the dialog is up: the entry losing the focus to it runs FinEdition, which
  // would report the end of an edit still in progress. Both the normal path and the exception put
  // the handler back.
  TEvenementControle fin = std::move(OnEndEdit);
  OnEndEdit = nullptr;
  std::string nouveau;
  bool ok = false;
  try {
    ok = fabrique->AfficherCorrecteur(this, MaxLength, ancre, 0, 2, Text(), nouveau, OnCountChar, {}, {},
                                      ModeCorrecteurModal);
  } catch (...) {
    OnEndEdit = std::move(fin);
    throw;
  }
  OnEndEdit = std::move(fin);
  // Compared without carriage returns, so a text that differs in its line ends alone is not
  // treated as a correction.
  if (ok && SansCr(nouveau) != Text()) Remplacer(0, LongueurTexte(), nouveau);
}

// ---- Menus ----

TItemMenuSaisie* TVrSpellRichEdit::ItemContextuel(const std::string& ACaption) {
  // The caption is the key, and suggestions, tagged 0, are passed over: one that reads like a
  // command is not mistaken for it. The pointer refers into the vector and must not be kept once
  // entries are added or erased.
  for (TItemMenuSaisie& i : FMenuContextuel)
    if (i.Tag == 1 && i.Caption == ACaption) return &i;
  return nullptr;
}

// OuvrirMenuContextuel finds these entries again by the same resource strings and uses the result
// without a null test, so an entry renamed or removed here must be changed there too.
void TVrSpellRichEdit::ConstruireMenuContextuel() {
  auto item = [](const char* ACaption, std::function<void()> AAction) {
    TItemMenuSaisie i;
    i.Caption = ACaption;
    i.OnClick = std::move(AAction);
    return i;
  };
  FMenuContextuel = {
      item(LoadResString(VrSpellRichEdit_RS_AjouterAuDictionnaire).c_str(),
           [this] {
             AjouterAuDictionnaire(FVerification, FMot);
             Planifier();
           }),
      item(LoadResString(VrSpellRichEdit_RS_EffacerMotDuplique).c_str(),
           [this] {
             // FMot is the word remembered when the menu opened; with no word found there is
             // nothing to erase.
             if (!FMot.Trouve()) return;
             Remplacer(static_cast<int>(FMot.Debut), static_cast<int>(FMot.Fin - FMot.Debut), {});
           }),
      item(LoadResString(VrSpellRichEdit_RS_ParametresDictionnaires).c_str(), {}),
      item("-", {}),
      item(LoadResString(VrSpellRichEdit_RS_Annuler).c_str(), [this] { Undo(); }),
      item("-", {}),
      item(LoadResString(VrSpellRichEdit_RS_Couper).c_str(), [this] { CutToClipboard(); }),
      item(LoadResString(VrSpellRichEdit_RS_Copier).c_str(), [this] { CopyToClipboard(); }),
      item(LoadResString(VrSpellRichEdit_RS_Coller).c_str(), [this] { PasteFromClipboard(); }),
      item(LoadResString(VrSpellRichEdit_RS_Supprimer).c_str(), [this] { ClearSelection(); }),
      item("-", {}),
      item(LoadResString(VrSpellRichEdit_RS_SelectionnerTout).c_str(), [this] { SelectAll(); }),
      item("-", {}),
      item(LoadResString(VrSpellRichEdit_RS_CorrecteurAvance).c_str(), [this] { AfficherCorrecteurAvance(); }),
  };
}

void TVrSpellRichEdit::ReconstruireMenuOrthographe() {
  FMenuOrthographe.clear();
  // The menu stays empty without an active checker or a parent, and CliquerBoutonOrthographe then
  // shows nothing.
  if (!CorrecteurActif() || !Parent()) return;
  auto item = [](const std::string& ACaption, uint16_t AGlyphe, std::function<void()> AAction) {
    TItemMenuSaisie i;
    i.Caption = ACaption;
    i.Glyphe = AGlyphe;
    i.OnClick = std::move(AAction);
    return i;
  };
  FMenuOrthographe.push_back(item(LoadResString(VrSpellRichEdit_RS_DictionnairesPerso), KGlypheDictionnaires, [this] {
    OuvrirEditeurDictionnaires();
    ToutReverifier();
  }));
  FMenuOrthographe.push_back(item(LoadResString(VrSpellRichEdit_RS_ParametresSaisie), KGlypheParametres,
                                  [] { OuvrirReglagesOuConseiller(TReglageSysteme::rsSaisie); }));
  FMenuOrthographe.back().Visible = FCorrectionNative;
  FMenuOrthographe.push_back(item(LoadResString(VrSpellRichEdit_RS_Langues), KGlypheLangues, [this] {
    OuvrirReglagesOuConseiller(TReglageSysteme::rsLangues);
    ToutReverifier();
    (void)VerifierOrthographe();
  }));
  TItemMenuSaisie actif = item(LoadResString(VrSpellRichEdit_RS_DictionnaireActif), 0, {});
  for (const TLangueMenu& l : LanguesDuMenu()) {
    // The language is copied into the action, which runs long after the loop variable is gone.
    TItemMenuSaisie i = item(l.Libelle, 0, [this, l] {
      if (ChoisirLangue(FVerification, l)) Planifier();
    });
    i.RadioItem = true;
    i.Checked = l.Cochee;
    actif.Items.push_back(std::move(i));
  }
  // Made with its first language, after the three commands.
  if (!actif.Items.empty()) FMenuOrthographe.push_back(std::move(actif));
}

void TVrSpellRichEdit::PlacerItemsOrthographe() {
  TItemMenuSaisie* parametres = ItemContextuel(LoadResString(VrSpellRichEdit_RS_ParametresDictionnaires));
  parametres->Items.clear();
  // The spelling commands have one home at a time: the status bar's button when the counter is
  // shown, otherwise this submenu.
  parametres->Visible = !FShowCharCount && FSpellChecking && CorrecteurActif();
  if (!FShowCharCount) {
    ReconstruireMenuOrthographe();
    parametres->Items = FMenuOrthographe;
  }
}

void TVrSpellRichEdit::OuvrirMenuContextuel(TPoint AEcran) {
  CacherInfoBulle();
  if (FCorrectionNative || ReadOnly || !Enabled()) return;
  PlacerItemsOrthographe();
  // Run a first time for the selection as found, and again after the word under the pointer is
  // selected, since that changes which commands apply. It looks the entries up anew on each run
  // because suggestions may have been added in between.
  auto activerEdition = [this] {
    const bool selection = SelLength() > 0;
    ItemContextuel(LoadResString(VrSpellRichEdit_RS_Annuler))->Enabled = CanUndo();
    ItemContextuel(LoadResString(VrSpellRichEdit_RS_Couper))->Enabled = selection && !ReadOnly;
    ItemContextuel(LoadResString(VrSpellRichEdit_RS_Copier))->Enabled = selection;
    ItemContextuel(LoadResString(VrSpellRichEdit_RS_Coller))->Enabled =
        !ReadOnly && !TSystemeFenetres::Courant()->LirePressePapiers().empty();
    ItemContextuel(LoadResString(VrSpellRichEdit_RS_Supprimer))->Enabled = !ReadOnly && selection;
    // Compared with the text as the entry gives it (trimmed when it trims), in the same line breaks.
    ItemContextuel(LoadResString(VrSpellRichEdit_RS_SelectionnerTout))->Enabled = VersCrLf(SelText()) != Texte();
  };
  activerEdition();
  // Removes the suggestions and separator left by the previous opening, before pointers into the
  // vector are taken.
  std::erase_if(FMenuContextuel, [](const TItemMenuSaisie& i) { return i.Tag == 0; });
  FMot = {};
  TItemMenuSaisie* ajouter = ItemContextuel(LoadResString(VrSpellRichEdit_RS_AjouterAuDictionnaire));
  TItemMenuSaisie* effacer = ItemContextuel(LoadResString(VrSpellRichEdit_RS_EffacerMotDuplique));
  TItemMenuSaisie* avance = ItemContextuel(LoadResString(VrSpellRichEdit_RS_CorrecteurAvance));
  ajouter->Visible = effacer->Visible = avance->Visible = false;
  const bool clavier = AEcran.X == KMenuClavier && AEcran.Y == KMenuClavier;
  IPtr<ITremalinSpellChecker> correcteur;
  if (TSpellTremalin::TryGet(correcteur) && correcteur->GetActive() && FSpellChecking) {
    avance->Visible = AvecCorrecteurAvance && !OnCountChar;
    // A selection of several words looks nothing up.
    const std::u16string sel = VersUtf16(SelText());
    bool plusieurs = false;
    // The last character is not examined, so "mot " still counts as one word while "un mot" counts
    // as several.
    for (size_t i = 0; i + 1 < sel.size(); ++i)
      if (sel[i] <= u' ' || sel[i] == 0xA0) plusieurs = true;
    if (!plusieurs) {
      int curseur = Curseur();
      // From the keyboard the word is sought at the selection's start or, failing one, at the
      // caret; with the mouse it is sought under the pointer.
      if (clavier && SelLength() > 0) curseur = SelStart();
      else if (!clavier) curseur = PositionAuPoint(ScreenToClient(AEcran));
      const int p = ParagrapheDePosition(curseur);
      const int debut = DebutParagraphe(p);
      TMotSousCurseur mot = MotSousLeCurseur(Paragraphe(p), static_cast<size_t>(curseur - debut));
      if (mot.Trouve()) {
        // The word was found within its paragraph, and its bounds become positions in the whole
        // text: in a paragraph starting at 40, 5 to 9 becomes 45 to 49.
        mot.Debut += debut;
        mot.Fin += debut;
        FMot = mot;
        SetSel(static_cast<int>(mot.Debut), static_cast<int>(mot.Fin - mot.Debut));
        const TPropositionsCorrection propositions = PropositionsPour(FErreurs, mot, *correcteur);
        // Both flags are set before the suggestions are appended: push_back may move the vector's
        // storage and leave ajouter and effacer dangling.
        ajouter->Visible = propositions.AjouterAuDictionnaire;
        effacer->Visible = propositions.EffacerMotDuplique;
        if (!propositions.Suggestions.empty()) {
          TItemMenuSaisie separateur;
          separateur.Caption = "-";
          separateur.Tag = 0;
          FMenuContextuel.push_back(separateur);
          for (const std::string& s : propositions.Suggestions) {
            TItemMenuSaisie i;
            i.Caption = s;
            i.Tag = 0;
            // The suggestion is copied into the action, but the bounds are read from FMot when it
            // is clicked, so FMot must not change while the menu is up.
            i.OnClick = [this, s] {
              if (!FMot.Trouve()) return;
              Remplacer(static_cast<int>(FMot.Debut), static_cast<int>(FMot.Fin - FMot.Debut), s);
            };
            FMenuContextuel.push_back(std::move(i));
          }
        }
        activerEdition();
      }
    }
  }
  TPoint ou = AEcran;
  if (clavier) {
    const TPoint p = PointDePosition(SelStart() + SelLength());
    // One line lower, so that the menu does not cover the end of the selection.
    ou = ClientToScreen({p.X, p.Y + HauteurLigne()});
  }
  if (Afficheur()) Afficheur()(*this, FMenuContextuel, ou);
}

bool TVrSpellRichEdit::BoutonOrthographeVisible() const {
  return (FCorrectionNative || FSpellChecking) && FShowCharCount;
}

TRect TVrSpellRichEdit::RectBoutonOrthographe() {
  if (!BoutonOrthographeVisible() || !BarreStatutVisible(Height())) return {};
  const int hb = HauteurBande();
  const int droite = Width() - (FShowBorder ? 4 : 2);
  const int cote = hb - 1;
  // A square one pixel smaller than the band. At 300 by 100 with a border and a band of 17, it
  // spans 280 to 296 across and 83 to 99 down.
  return Rect(droite - cote, Height() - hb, droite, Height() - hb + cote);
}

void TVrSpellRichEdit::CliquerBoutonOrthographe() {
  IPtr<ITremalinSpellChecker> correcteur;
  // An inactive checker would give an empty menu, so the click offers to switch it back on instead
  // and ends there whatever the answer.
  if (TSpellTremalin::TryGet(correcteur) && !correcteur->GetActive()) {
    const std::string question =
        LoadResString(VrSpellRichEdit_RS_Desactive) + "<br />" + LoadResString(VrSpellRichEdit_RS_Reactiver);
    if (DemanderConfirmationSimple(question, {}) == 6) {
      correcteur->SetActive(true);
      ToutReverifier();
    }
    return;
  }
  ReconstruireMenuOrthographe();
  const TRect b = RectBoutonOrthographe();
  if (Afficheur() && !FMenuOrthographe.empty()) Afficheur()(*this, FMenuOrthographe, ClientToScreen({b.Left, b.Bottom}));
}

// ---- Keys, mouse, focus ----

void TVrSpellRichEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // F10 needs Shift and no other modifier. Setting AKey to 0 marks the key as taken.
  if ((AKey == KToucheApplications && !AShift) || (AKey == KToucheF10 && AShift == ssShift)) {
    OuvrirMenuContextuel({static_cast<int>(KMenuClavier), static_cast<int>(KMenuClavier)});
    AKey = 0;
    return;
  }
  // Worked out before the base method runs, because AKey is passed by reference and may be changed
  // there.
  const bool nouvelleLigne = AKey == VK_RETURN && (WantReturns || (AShift & ssShift)) && !(AShift & ssCtrl);
  TMemo::KeyDown(AKey, AShift);
  if (nouvelleLigne) CalculerHauteurAuto(true);
  Invalidate();  // the caret position in the status bar follows the caret
}

void TVrSpellRichEdit::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TMemo::KeyUp(AKey, AShift);
  Invalidate();
}

void TVrSpellRichEdit::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // A link is remembered on the press and opened on the release, so a press elsewhere must forget
  // the previous one.
  FLienAppuye.clear();
  if (AButton == TBoutonSouris::mbLeft) {
    if (TDrawButton* bouton = BoutonBandeauAuPoint({AX, AY})) {
      FBoutonBandeauAppuye = bouton;
      CacherInfoBulle();
      bouton->MouseDown(AShift, AX, AY);
      Invalidate();
      return;
    }
    if (!(AShift & (ssShift | ssCtrl | ssAlt)) && ZoneTexte().Contains({AX, AY}))
      FLienAppuye = LienA(PositionAuPoint({AX, AY}));
  }
  const TRect b = RectBoutonOrthographe();
  if (AButton == TBoutonSouris::mbLeft && !b.IsEmpty() && b.Contains({AX, AY})) {
    FBoutonEnfonce = true;
    CacherInfoBulle();
    return;
  }
  // Presses on the bands or the border stop here and leave the caret where it is.
  if (AButton == TBoutonSouris::mbLeft && !ZoneTexte().Contains({AX, AY})) return;
  TMemo::MouseDown(AButton, AShift, AX, AY);
}

void TVrSpellRichEdit::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FBoutonBandeauAppuye && AButton == TBoutonSouris::mbLeft) {
    TDrawButton* bouton = FBoutonBandeauAppuye;
    // Cleared before Click, so that the button's action already finds no button held. Releasing
    // elsewhere lets the button go without its action.
    FBoutonBandeauAppuye = nullptr;
    if (BoutonBandeauAuPoint({AX, AY}) == bouton) bouton->Click();
    else bouton->MouseUp(AShift, AX, AY);
    Invalidate();
    return;
  }
  TMemo::MouseUp(AButton, AShift, AX, AY);
  if (!FLienAppuye.empty() && AButton == TBoutonSouris::mbLeft) {
    // A click, not a selection made by dragging from the link.
    const std::string lien = std::move(FLienAppuye);
    // A moved-from string has unspecified content, so it is emptied explicitly, and before
    // OnLinkClick runs.
    FLienAppuye.clear();
    if (SelLength() == 0 && LienA(PositionAuPoint({AX, AY})) == lien && OnLinkClick) OnLinkClick(this, lien);
  }
  if (FBoutonEnfonce && AButton == TBoutonSouris::mbLeft) {
    FBoutonEnfonce = false;
    if (RectBoutonOrthographe().Contains({AX, AY})) CliquerBoutonOrthographe();
  }
  Invalidate();
}

void TVrSpellRichEdit::MouseMove(TShiftState AShift, int AX, int AY) {
  TMemo::MouseMove(AShift, AX, AY);
  SurvolerBoutonBandeau(BoutonBandeauAuPoint({AX, AY}), AShift, {AX, AY});
  const bool survole = RectBoutonOrthographe().Contains({AX, AY});
  if (survole != FBoutonSurvole) {
    FBoutonSurvole = survole;
    Invalidate();
  }
  const std::string lien =
      !(AShift & ssLeft) && ZoneTexte().Contains({AX, AY}) ? LienA(PositionAuPoint({AX, AY})) : std::string();
  Cursor = lien.empty() ? crIBeam : crHandPoint;
  if (ShowURLHint && !lien.empty()) {
    // The entry's own hint is saved on reaching a first link. Passing straight from one link to
    // another must not save the first address as that hint.
    if (!FHintLien) FHintPropre = Hint;
    FHintLien = true;
    Hint = lien;
  } else if (FHintLien) {
    FHintLien = false;
    Hint = FHintPropre;
  }
}

void TVrSpellRichEdit::MouseLeave() {
  SurvolerBoutonBandeau(nullptr, 0, {});
  if (FBoutonSurvole) {
    FBoutonSurvole = false;
    Invalidate();
  }
  Cursor = crIBeam;
  if (FHintLien) {
    FHintLien = false;
    Hint = FHintPropre;
  }
  TMemo::MouseLeave();
}

void TVrSpellRichEdit::FinEdition() {
  CacherInfoBulle();
  // The state is 0 for a text set by the program, 1 for one changed since, and 2 once reported.
  // Losing the focus and CM_CANCELMODE both come here, and the test keeps one edit from being
  // reported twice.
  if (FEtatModification != 1) return;
  FEtatModification = 2;
  if (OnEndEdit) OnEndEdit(this);
}

void TVrSpellRichEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_KILLFOCUS:
      if (OnKillFocus) OnKillFocus(this);
      TMemo::WndProc(M);
      FinEdition();
      return;
    case CM_VISIBLECHANGED:  // shown again: at the top, nothing selected (its window's showing alone keeps the selection)
      TMemo::WndProc(M);
      if (M.WParam != 0) SetSel(0, 0);
      return;
    case CM_CANCELMODE:  // the form gave the activation up: the user is elsewhere
      TMemo::WndProc(M);
      FinEdition();
      return;
    case WM_CONTEXTMENU:
      OuvrirMenuContextuel(M.LParam == KMenuClavier ? TPoint{static_cast<int>(KMenuClavier), static_cast<int>(KMenuClavier)}
                                                    : PointDeLParam(M.LParam));
      return;
    case WM_SIZE:
      // The base class handles the new size first, so that the planned height follows from the new
      // wrapping.
      TMemo::WndProc(M);
      if (Visible()) DemarrerHauteur();
      return;
    default:
      TMemo::WndProc(M);
  }
}

// ---- Links ----

void TVrSpellRichEdit::SetEnableURLs(bool AValeur) {
  if (FEnableURLs == AValeur) return;
  FEnableURLs = AValeur;
  RafraichirLiens(0, NombreParagraphes() - 1);
}

void TVrSpellRichEdit::RafraichirLiens(int APremier, int ADernier) {
  const int debut = DebutParagraphe(APremier);
  const int fin = DebutParagraphe(ADernier) + static_cast<int>(LongueurUtf16(Paragraphe(ADernier)));
  std::vector<TSoulignement> s = Soulignements();
  const size_t avant = s.size();
  // Links starting within the refreshed paragraphs go; spelling underlines and links elsewhere
  // stay.
  std::erase_if(s, [&](const TSoulignement& u) { return u.Lien && u.Debut >= debut && u.Debut <= fin; });
  bool change = s.size() != avant;
  if (FEnableURLs) {
    const TColor couleur = ThemeCourant().Couleur("lien.texte");
    for (int p = APremier; p <= ADernier; ++p) {
      const int dp = DebutParagraphe(p);
      for (const TLienTexte& l : LiensDe(VersUtf16(Paragraphe(p)))) {
        s.push_back({dp + l.Debut, l.Longueur, couleur, false, true});
        change = true;
      }
    }
  }
  // Skipped when no link was removed or added, which spares ordinary typing an underline update.
  if (change) SetSoulignements(s);
}

std::string TVrSpellRichEdit::LienA(int APosition) const {
  for (const TSoulignement& u : Soulignements())
    if (u.Lien && APosition >= u.Debut && APosition < u.Debut + u.Longueur) return TexteEntre(u.Debut, u.Longueur);
  return {};
}

// ---- Caption-band buttons ----

TDrawButton* TVrSpellRichEdit::AjouterBoutonBandeau(uint16_t AGlyphe, const std::string& AHint, std::function<void()> AClic) {
  TDrawButton* b = TDrawControl::Creer<TDrawButton>(this, nullptr, nullptr, false);
  b->FixerGlyphe(AGlyphe, 0, 0);
  b->FixerHint(AHint);
  b->OnClick = [clic = std::move(AClic)](TDrawControl*) {
    if (clic) clic();
  };
  b->FixerVisible(true);
  // The entry keeps the button and releases it in its destructor; the caller may hold the returned
  // pointer but must not free it.
  FBoutonsBandeau.push_back(b);
  Invalidate();
  return b;
}

TRect TVrSpellRichEdit::RectBoutonBandeau(const TDrawButton* ABouton) const {
  if (!FShowCaption) return {};
  const int hb = HauteurBande();
  int x = Width();
  for (TDrawButton* b : FBoutonsBandeau) {
    // Places run from the right edge in order of addition, and a hidden button takes none. At
    // width 300 with a band of 17, the first visible one spans 283 to 300 and the next 264 to 281.
    if (!b->Visible()) continue;
    if (b == ABouton) return Rect(x - hb, 0, x, hb);
    x -= hb + 2;
  }
  return {};
}

TDrawButton* TVrSpellRichEdit::BoutonBandeauAuPoint(TPoint APoint) const {
  for (TDrawButton* b : FBoutonsBandeau)
    if (RectBoutonBandeau(b).Contains(APoint)) return b;
  return nullptr;
}

void TVrSpellRichEdit::SurvolerBoutonBandeau(TDrawButton* ABouton, TShiftState AShift, TPoint APoint) {
  if (ABouton != FBoutonBandeauSurvol) {
    FBoutonBandeauSurvol = ABouton;
    Invalidate();
  }
  if (ABouton) ABouton->MouseMove(AShift, APoint.X, APoint.Y);
}

// ---- Info tip ----

void TVrSpellRichEdit::AfficherInfoBulle(const std::string& ATexte) {
  const std::string t = Rogner(ATexte);
  if (t.empty()) {
    CacherInfoBulle();
    return;
  }
  TForm* forme = FormeParente();
  // The tip belongs to the caret, so nothing appears unless the entry has the focus and stands on
  // a visible form whose window exists.
  if (!Focused() || !Showing() || Destroying() || !forme || !forme->FenetreCreee() || !forme->Visible()) return;
  if (!FFenetreInfoBulle) FFenetreInfoBulle = new TInfoTipWindow(this);
  FFenetreInfoBulle->Font().SetSize(Font().Size());
  // At the caret, a little to the right and above the line.
  const int taille = std::max(1, Font().Size());
  const TPoint p = ClientToScreen(PointDePosition(SelStart() + SelLength()));
  // Fitted to the work area of the monitor the entry is on.
  const TPoint o = ClientToScreen({0, 0});
  const TRect zone = TSystemeFenetres::Courant()->ZoneTravailPres(RectTaille(o.X, o.Y, 1, 1));
  // For a font size of 8 and a caret at (100, 200), the point asked for is (104, 184).
  const TPoint origine = FFenetreInfoBulle->DisplayHint(t, zone, {p.X + taille / 2, p.Y - 2 * taille});
  FDecalageInfoBulle = {o.X - origine.X, o.Y - origine.Y};
  // Shown again while up, it keeps its first time: it goes three seconds after it first appeared.
  if (FInfoBulle.empty()) FInfoBulleEcoule = 0;
  FInfoBulle = t;
  if (!FTimerInfoBulle->GetEnabled()) FTimerInfoBulle->SetEnabled(true);
}

void TVrSpellRichEdit::CacherInfoBulle() {
  if (FInfoBulle.empty() && !FFenetreInfoBulle && !FTimerInfoBulle->GetEnabled()) return;
  FInfoBulle.clear();
  // Destroyed rather than hidden; AfficherInfoBulle makes another when needed, and the emptied
  // FInfoBulle tells it to count the time from zero.
  delete FFenetreInfoBulle;
  FFenetreInfoBulle = nullptr;
  FTimerInfoBulle->SetEnabled(false);
}

// ---- Frame, counter, height ----

int TVrSpellRichEdit::HauteurBande() const { return std::abs(const_cast<TVrSpellRichEdit*>(this)->Font().Height) + 4; }

bool TVrSpellRichEdit::BarreStatutVisible(int AHauteur) const {
  // The bar gives way in a low entry: with lines of 15 pixels it is absent at a height of 45 and
  // present from 46.
  return FShowCharCount && AHauteur > 3 * const_cast<TVrSpellRichEdit*>(this)->HauteurLigne();
}

// Takes the border, then the bottom bar, then the caption band off the client area. At 300 by 100
// with all three and a band of 17, the text keeps 18 to 82 in height. The min and max stop the top
// from passing the bottom in a tiny entry.
TRect TVrSpellRichEdit::ZoneTexte() const {
  TRect r = ClientRect();
  if (FShowBorder) r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  if (BarreStatutVisible(Height())) r.Bottom = std::max(r.Top, r.Bottom - HauteurBande());
  if (FShowCaption) r.Top = std::min(r.Bottom, r.Top + HauteurBande());
  return r;
}

bool TVrSpellRichEdit::DepasseLimite() const {
  // MaxLength takes precedence; LongueurMaxAutorisee serves as the limit when no MaxLength is set.
  const int limite = MaxLength >= 1 ? MaxLength : LongueurMaxAutorisee;
  return limite >= 1 && LongueurTexte() > limite;
}

void TVrSpellRichEdit::MettreAJourCompteur() {
  FCompteur.FTxtLength = LongueurTexte();
  FCompteur.FCaptionClr = TypeMemoFontColor::mfcGrayed;
  const int limite = MaxLength >= 1 ? MaxLength : LongueurMaxAutorisee;
  if (limite < 1) {
    FCompteur.FCaption = std::to_string(FCompteur.FTxtLength);
  } else {
    // Red starts above nine tenths of the limit: for 100, a length of 90 is still grey and 91 is
    // red.
    if (static_cast<double>(FCompteur.FTxtLength) > 0.9 * limite) FCompteur.FCaptionClr = TypeMemoFontColor::mfcRed;
    FCompteur.FCaption = std::to_string(FCompteur.FTxtLength) + "/" + std::to_string(limite);
  }
  FCompteRemplace = false;
  if (OnCountChar) {
    const int32_t avant = FCompteur.FTxtLength;
    OnCountChar(this, Texte(), FCompteur);
    // A handler that changes the length counts in its own way, so the status bar then leaves out
    // the caret position, which would not compare with that count.
    FCompteRemplace = FCompteur.FTxtLength != avant;
  }
}

void TVrSpellRichEdit::SetShowCaption(bool AValeur) {
  if (FShowCaption == AValeur) return;
  FShowCaption = AValeur;
  Invalidate();
  CalculerHauteurAuto();
}

void TVrSpellRichEdit::SetShowCharCount(bool AValeur) {
  if (FShowCharCount == AValeur) return;
  FShowCharCount = AValeur;
  if (AValeur) ShowHint = true;
  Invalidate();
  CalculerHauteurAuto();
}

void TVrSpellRichEdit::SetShowBorder(bool AValeur) {
  if (FShowBorder == AValeur) return;
  FShowBorder = AValeur;
  Invalidate();
  CalculerHauteurAuto();
}

void TVrSpellRichEdit::SetMaxVisibleLines(int AValeur) {
  FMaxVisibleLines = AValeur;
  CalculerHauteurAuto();
}

void TVrSpellRichEdit::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  if (!AValeur) return;
  HideScrollBars = true;
  if (Showing()) {
    CalculerHauteurAuto();
    DefilerVers(0);
  }
}

void TVrSpellRichEdit::SetLibelle(const std::string& ACaption) {
  if (ACaption == Caption()) return;
  SetCaption(ACaption);
  Invalidate();
  CalculerHauteurAuto();
}

void TVrSpellRichEdit::DemarrerHauteur() {
  // FHauteurEnCours breaks a loop: setting the height sends WM_SIZE, which would otherwise plan
  // another calculation.
  if ((!OnAutoHauteur && !FAutoSize) || FHauteurEnCours || Destroying()) return;
  Redemarrer(*FTimerHauteur);
}

void TVrSpellRichEdit::CalculerHauteurAuto(bool ANouvelleLigne) {
  FTimerHauteur->SetEnabled(false);
  int lignes = NombreLignesVisuelles();
  if (FMaxVisibleLines >= 1) lignes = std::min(lignes, FMaxVisibleLines);
  // After Enter one more line is allowed for, still under the visible maximum.
  if (ANouvelleLigne && !ReadOnly) {
    ++lignes;
    if (FMaxVisibleLines >= 1) lignes = std::min(lignes, FMaxVisibleLines);
  }
  if (!OnAutoHauteur && !FAutoSize) return;
  const int hb = HauteurBande();
  // Three lines are the least, even when FMaxVisibleLines is lower. Five lines of 15 with a
  // border, a counter, a caption and bands of 17 give 75 + 4 + 17 + 17 = 113.
  const int hauteur = std::max(3, lignes) * HauteurLigne() + (FShowBorder ? 4 : 0) + (FShowCharCount ? hb : 0) +
                      (!Caption().empty() ? hb : 0);
  if (hauteur == Height()) return;
  FHauteurEnCours = true;
  if (OnAutoHauteur) OnAutoHauteur(this, hauteur);
  if (FAutoSize) SetHeight(hauteur);
  FHauteurEnCours = false;
}

// ---- Painting ----

TColor TVrSpellRichEdit::CouleurFond() const {
  // A colour set on the control wins even when it is read-only or disabled; clNone leaves the
  // choice to the theme.
  return CouleurFondSaisieControle != clNone ? CouleurFondSaisieControle : CouleurFondSaisie(ReadOnly || !Enabled());
}

void TVrSpellRichEdit::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFond();
  c.FillRect(ClientRect());
  PeindreTexte(c);
  // Drawn after the text, so the bands cover whatever part of it spills under them.
  DessinerCadre(c);
}

void TVrSpellRichEdit::DessinerCadre(TCanvas& c) {
  TSauvegardeCanvas sauvegarde(c);
  const int w = Width(), h = Height(), hb = HauteurBande();
  c.Brush.Style = TBrushStyle::bsSolid;
  if (FShowCaption) {
    c.Brush.Color = Caption().empty() || CouleurBandeau == clNone ? CouleurFondForme() : CouleurBandeau;
    c.FillRect(Rect(0, 0, w, hb));
  }
  const bool barre = BarreStatutVisible(h);
  if (barre) {
    c.Brush.Color = CouleurGrilleSeparateur();
    c.FillRect(Rect(0, h - hb, w, h));
    c.Brush.Color = ThemeCourant().Couleur("lien.texte");
    c.FillRect(Rect(1, h - hb - 1, w - 1, h - hb));
  }
  if (FShowBorder) {
    c.Brush.Color = CouleurBordureSaisie();
    c.FrameRect(Rect(0, FShowCaption ? hb : 0, w, h));
  }
  c.Font = Font();
  c.Brush.Style = TBrushStyle::bsClear;
  if (barre) {
    const int yt = h - hb;
    // x is the right edge still free, and each item drawn moves it left. At width 300 with a
    // border it starts at 296; a button whose left edge is 280 brings it to 278, and a 40-pixel
    // counter is then drawn at 238 and leaves 234.
    int x = w - (FShowBorder ? 4 : 2);
    const TRect b = RectBoutonOrthographe();
    if (!b.IsEmpty()) {
      // Held: the selection colour; under the mouse: the menus' highlight.
      if (FBoutonEnfonce || FBoutonSurvole) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = FBoutonEnfonce ? CouleurFondSelection() : ThemeCourant().Couleur("menu.selection.fond");
        c.FillRect(b);
        c.Brush.Style = TBrushStyle::bsClear;
      }
      const TypeInfoChar g = TypeInfoChar::CreateBasic(KGlypheOrthographe, CouleurTexteParDefaut(Enabled()), efsNormal, rNormal);
      (void)DessinerSarpFont(c, b, g, taCenter, taVerticalCenter);
      x = b.Left - 2;
    }
    const std::string saut = LoadResString(VrSpellRichEdit_RS_SautDeLigne);
    const int largeurSaut = c.TextWidth(saut);
    const int largeurCompteur = c.TextWidth(FCompteur.FCaption);
    // Shown when Enter alone does not insert a line, and provided the hint and the counter fit
    // together.
    if (!WantReturns && largeurSaut + largeurCompteur + 8 < w) {
      c.Font.Color = CouleurMemo(TypeMemoFontColor::mfcGrayed);
      c.TextOut(x - largeurSaut, yt, saut);
      x -= largeurSaut + 4;
    }
    c.Font.Color = CouleurMemo(FCompteur.FCaptionClr);
    c.TextOut(x - largeurCompteur, yt, FCompteur.FCaption);
    x -= largeurCompteur + 4;
    const int limite = MaxLength >= 1 ? MaxLength : LongueurMaxAutorisee;
    if (!FCompteRemplace && limite >= 1 && SelStart() > 0) {
      const std::string pos = std::to_string(SelStart()) + " -";
      const int lp = c.TextWidth(pos);
      // Beyond the advisory length the position gets a red background.
      if (LongueurMaxAutorisee >= 1 && SelStart() > LongueurMaxAutorisee) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = CouleurRouge(ThemeSombreActif());
        c.FillRect(Rect(x - lp, yt, x, yt + hb));
        c.Font.Color = CouleurNoirOuBlanc();
      } else {
        c.Font.Color = CouleurMemo(TypeMemoFontColor::mfcGrayed);
      }
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextOut(x - lp, yt, pos);
      x -= lp + 4;
    }
    int gauche = 2;
    if (Remplacement) {
      const std::string r = LoadResString(VrSpellRichEdit_RS_Remplacement);
      c.Font.Color = CouleurMemo(TypeMemoFontColor::mfcDefault);
      c.TextOut(gauche, yt, r);
      gauche += c.TextWidth(r) + 2;
    }
    // The status text takes what is left between the two sides and is clipped there, so it cannot
    // run over the counter.
    if (!TexteStatut.empty() && x > gauche) {
      TSauvegardeCanvas s(c);
      c.IntersectClipRect(Rect(gauche, yt, x, h));
      c.Font.Color = Enabled() && CouleurTexteStatut != clNone ? CouleurTexteStatut : CouleurTexteParDefaut(Enabled());
      c.TextOut(gauche, yt, TexteStatut);
    }
  }
  if (FShowCaption && !Caption().empty()) {
    c.Font.Color = CouleurTexteParDefaut(Enabled());
    TRect r = Rect(4, 0, w - 4, hb);
    c.DrawText(Caption(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The caption band's buttons: their glyph in the default text colour on the band's colour, a
  // lighter square while the mouse is over one, the selection colour while one is held.
  const TColor fondBandeau = CouleurBandeau == clNone ? CouleurFondForme() : CouleurBandeau;
  for (TDrawButton* b : FBoutonsBandeau) {
    const TRect r = RectBoutonBandeau(b);
    if (r.IsEmpty()) continue;
    c.Brush.Style = TBrushStyle::bsSolid;
    // Held wins over hovered. The buttons are painted after the caption, so a long one disappears
    // beneath them.
    c.Brush.Color = b->Appuye() ? CouleurFondSelection() : b == FBoutonBandeauSurvol ? CouleurGrilleSeparateur() : fondBandeau;
    c.FillRect(r);
    const TypeInfoChar g =
        TypeInfoChar::CreateBasic(b->InfoChar().FCodeChar, CouleurTexteParDefaut(Enabled() && b->Enabled()), efsNormal, rNormal);
    (void)DessinerSarpFont(c, r, g, taCenter, taVerticalCenter);
  }
  // Called last, so that what a handler draws lies over the frame.
  if (OnApresDessinCadre) OnApresDessinCadre(this);
}
