/*
 * Provides the toast window, the search through a popup menu's commands and the factories that
 * lead to them. A toast is placed against an anchor control, faded in and painted from a small
 * table of kinds. The menu search flattens the menu tree into paths, lets the user pick one in a
 * modal box and clicks the chosen item once the box has closed.
 */
#include "shell/InstanciateursServicesComposants.h"

#include <algorithm>

#include "forms/VrFlatBoutonImage.h"
#include "forms/VrFondu.h"
#include "forms/VrSmartSearch.h"
#include "platform/rtl/Utf16.h"
#include "platform/ws/SystemeFenetres.h"
#include "platform/ui/Application.h"

namespace {

struct TGenreToast {
  char32_t Glyphe;
  TColor Fond;
};
// Indexed by the toast's kind, 0 to 3. Afficher checks the kind against 4, so a row added here
// needs that bound raised too.
constexpr TGenreToast GenresToast[] = {{0xF00C, TColor(0x345700)}, {0xE931, TColor(0xA85900)}, {0xF12A, TColor(0xB40091)},
                                       {0xF071, TColor(0x0000B5)}};

class TInstanciateurToast : public TObjetInterfacable, public IInstanciateurToast {
 public:
  TInstanciateurToast() : TObjetInterfacable(true) {}
  IPtr<IToast> CreerToast(TControl* AProprietaire) override {
    // Without an owner there is no toast: the caller receives a null reference and must test it.
    if (!AProprietaire) return nullptr;
    return IPtr<IToast>(static_cast<IToast*>(Creer<TVrToastForm>(AProprietaire)));
  }
};

// The search starts with the control itself, so a form given here is its own answer. Null comes
// back for a null control or one that sits in no form.
TForm* FormeDe(TControl* AControle) {
  for (TControl* c = AControle; c; c = c->Parent())
    if (auto* f = dynamic_cast<TForm*>(c)) return f;
  return nullptr;
}

}  // namespace

IPtr<IInstanciateurToast> TInstanciateursServicesComposants::InstanciateurToast() {
  // A preset factory wins over the standard one, which is created on request and not stored here.
  if (Toast) return Toast;
  return CreerInterface<IInstanciateurToast, TInstanciateurToast>();
}

IPtr<IInterface> TInstanciateursServicesComposants::InstanciateurSearchPopupMenuItem() {
  if (FRecherche) return FRecherche;
  return CreerInterface<IInterface, TInstanciateurSearchPopupMenuItem>();
}

namespace {
// Walks the menu depth first and appends the leaf commands to AListe, carrying the captions met so
// far: "Exporter" inside "Fichier" is listed as "Fichier > Exporter".
void ParcourirMenu(TMenuItem* AItem, const std::string& AChemin, std::vector<std::pair<std::string, TMenuItem*>>& AListe) {
  for (int i = 0; i < AItem->Count(); ++i) {
    TMenuItem* item = AItem->Items(i);
    // The test comes before the descent, so a hidden or disabled submenu keeps its whole content
    // out of the list.
    if (!item->Visible() || !item->Enabled() || item->IsLine()) continue;
    // As the menu shows it: the accelerator mark goes, "&&" reads "&".
    const std::string caption = SansAccelerateur(item->Caption());
    const std::string chemin = AChemin.empty() ? caption : AChemin + " > " + caption;
    // An item with children is a step in the path and not a command. Among the leaves, the search
    // entry itself is left out by its tag, and so are items with neither a click handler nor an
    // action.
    if (item->Count() > 0)
      ParcourirMenu(item, chemin, AListe);
    else if (item->Tag != TVrPopupMenu::KTagRecherche && (item->OnClick || item->Action()))
      AListe.emplace_back(chemin, item);
  }
}
}  // namespace

std::vector<std::pair<std::string, TMenuItem*>> TInstanciateurSearchPopupMenuItem::Commandes(TMenuItem* ARacine) {
  std::vector<std::pair<std::string, TMenuItem*>> r;
  if (ARacine) ParcourirMenu(ARacine, "", r);
  return r;
}

// One hook for the whole program, empty until someone assigns it; DoSearch calls it when its box
// is shown.
std::function<void(TForm&, TVrSmartSearch&)>& TInstanciateurSearchPopupMenuItem::SurOuverture() {
  static std::function<void(TForm&, TVrSmartSearch&)> f;
  return f;
}

// Returns true when a command was chosen and clicked; a null menu, Escape or the close button give
// false. The list holds pointers to the menu's own items, so the menu must outlive the call.
bool TInstanciateurSearchPopupMenuItem::DoSearch(TPopupMenu* AMenu) {
  if (!AMenu) return false;
  constexpr int marge = 6;
  TForm dialogue(Application().MainForm(), TGenreFenetre::gfDialogue);
  dialogue.BorderStyle = TFormBorderStyle::bsNone;
  dialogue.KeyPreview = true;
  auto* titre = new TLabel(&dialogue);
  titre->SetParent(&dialogue);
  titre->SetCaption(LoadResString(InstanciateurSearchPopupMenuItem_RS_Titre));
  auto* recherche = new TVrSmartSearch(&dialogue);
  recherche->SetParent(&dialogue);
  recherche->MaxResults = 10;
  recherche->ShowResetButton = false;
  recherche->SetTexteComplement(LoadResString(InstanciateurSearchPopupMenuItem_RS_Indication));
  recherche->TabStop = true;
  // The layout is derived from the search field's height. With h = 24 the box is 480 wide and 60
  // high, the title 444 wide, and the close button starts at 450, just where the title ends.
  const int h = recherche->Height();
  titre->SetBounds(marge, marge, 20 * h - 2 * marge - h, h);
  recherche->SetBounds(marge, marge + h, 20 * h - 2 * marge, h);
  auto* fermer = new TVrFlatBoutonImage(&dialogue);
  fermer->SetParent(&dialogue);
  fermer->SetGlyphe(0xE98A, clNone);
  fermer->SetBounds(20 * h - marge - h, marge, h, h);
  fermer->OnClick = [&dialogue](TControl*) { dialogue.SetModalResult(mrCancel); };
  for (const auto& [chemin, item] : Commandes(AMenu->Items())) (void)recherche->AjouterEntree(chemin, item);
  TMenuItem* choisi = nullptr;
  recherche->OnItemSelected = [&](TControl*) {
    choisi = static_cast<TMenuItem*>(recherche->ObjetSelectionne());
    dialogue.SetModalResult(choisi ? mrOk : mrCancel);
  };
  dialogue.OnKeyDown = [&dialogue](TControl*, uint16_t& AKey, TShiftState) {
    if (AKey == VK_ESCAPE) dialogue.SetModalResult(mrCancel);
  };
  // At the menu's place: where the pointer chose the search entry.
  const TPoint p = TSystemeFenetres::Courant() ? TSystemeFenetres::Courant()->PositionSouris() : TPoint{0, 0};
  dialogue.SetBounds(p.X, p.Y, 20 * h, 2 * h + 2 * marge);
  dialogue.OnShow = [&dialogue, recherche](TControl*) {
    if (recherche->CanFocus()) recherche->SetFocus();
    if (const auto& f = SurOuverture(); f) f(dialogue, *recherche);
  };
  // The command runs after the modal loop has ended, so a window it opens is not nested in the
  // search box's loop.
  const bool ok = dialogue.ShowModal() == mrOk && choisi;
  if (ok) choisi->Click();
  return ok;
}

// Without an owner, both the owning form and the anchor are the main form. A control that sits in
// no form gets the main form as owner but stays the anchor.
TVrToastForm::TVrToastForm(TControl* AProprietaire)
    // A floating window like a hint's, not a pop-up: a pop-up takes the pointer (its grab) and the
    // clicks meant for the windows around it while it shows.
    : TForm(FormeDe(AProprietaire) ? FormeDe(AProprietaire) : Application().MainForm(), TGenreFenetre::gfBulle),
      TObjetInterfacable(false),
      FAncre(AProprietaire ? AProprietaire : Application().MainForm()) {
  BorderStyle = TFormBorderStyle::bsNone;
  SetBounds(0, 0, 240, 50);
  OnClick = [this](TControl*) { Masquer(); };
}

void TVrToastForm::Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) {
  // An unknown kind falls back to row 1 and so cannot read past the table.
  FGenre = AGenre < 4 ? AGenre : 1;
  FTexte = ATexte;
  SetColor(GenresToast[FGenre].Fond);
  // For an anchor at (100, 100) of 400 by 300 and a toast of 240 by 50, the centre gives (180,
  // 225) and the corner (258, 348), two pixels inside the right and bottom edges.
  if (FAncre) {
    const TPoint o = FAncre->ClientToScreen({0, 0});
    const TRect r = Rect(o.X, o.Y, o.X + FAncre->Width(), o.Y + FAncre->Height());
    if (ADansLeCoin)
      SetBounds(r.Right - Width() - 2, r.Bottom - Height() - 2, Width(), Height());
    else
      SetBounds((r.Left + r.Right) / 2 - Width() / 2, (r.Top + r.Bottom) / 2 - Height() / 2, Width(), Height());
  }
  AfficherEnFondu();
  BringToFront();
  Invalidate();
}

// The fade object is made at the first showing and reused, since a toast can be shown again after
// a click hid it.
void TVrToastForm::AfficherEnFondu() {
  if (!FFondu) FFondu = std::make_unique<TVrFondu>(*this);
  FFondu->Afficher();
}

void TVrToastForm::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(r);
  c.Brush.Style = TBrushStyle::bsClear;
  std::string glyphe;
  AjouterCodePoint(glyphe, GenresToast[FGenre].Glyphe);
  c.Font.Name = "Sarp-Font";
  c.Font.Color = clWhite;
  c.Font.SetSize(12);
  // Its room and margins follow the window's resolution, as its size and fonts do.
  const auto e = [this](int AValeur) { return AValeur * PixelsPerInch / 96; };
  TRect g = Rect(e(8), e(13), e(28), e(37));
  c.DrawText(glyphe, g, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Font.Name = "Arial";
  c.Font.SetSize(10);
  // Wrapped lines are centred as a block: measured first.
  const TRect zone = Rect(e(33), e(5), r.Right - e(8), r.Bottom - e(5));
  TRect mesure = zone;
  c.DrawText(FTexte, mesure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  // The height is capped to the zone, so the centring offset below cannot become negative. At 96
  // dots per inch a toast 50 high has a zone of 40; a text of 16 starts at 5 + 12 = 17.
  const int h = std::min(mesure.Height(), zone.Height());
  TRect t = Rect(zone.Left, zone.Top + (zone.Height() - h) / 2, zone.Right, zone.Top + (zone.Height() - h) / 2 + h);
  c.DrawText(FTexte, t, DT_CENTER | DT_WORDBREAK);
}
