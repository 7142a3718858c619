/*
 * Builds, counts, draws and exports the toolkit's menus. Opening a popup runs the initialising
 * event, counts the commands, adds the search entry if there are many, shows the menu and then
 * reports the closing, unless the menu was destroyed meanwhile. Popup and main menu draw through
 * the same local functions, which take their colours from the current theme at each call, so a
 * change of theme needs no update of the menus. The search factory is one pointer shared by the
 * popup menus.
 */
#include "forms/VrPopupMenu.h"

#include <algorithm>

#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrSarpFontCodes.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasCairo.h"

namespace {
// Read when the search entry is clicked, not when a menu is built, so it may be installed after
// menus exist.
TSourceRechercheMenu GSourceRecherche = nullptr;
constexpr TypeCodeChar KGlypheRecherche = 0xF002;

// Counts commands through the submenus but gives up once past AMax, so the result is at most AMax
// + 1. With AMax 15 and 10 commands found, a submenu of 20 is searched with a limit of 5, returns
// 6, and the total of 16 ends the loop.
int Compter(const TMenuItem* AParent, int AMax) {
  int n = 0;
  for (int i = 0; i < AParent->Count() && n <= AMax; ++i) {
    const TMenuItem* item = AParent->Items(i);
    // Skipping a hidden item skips its whole submenu too, as its commands cannot be reached.
    if (!item->Visible()) continue;
    if (item->Count() == 0) {
      if (item->OnClick) ++n;
    } else {
      n += Compter(item, AMax - n);
    }
  }
  return n;
}

// Writes one row per item, depth first, so a submenu's rows follow their parent's, indented by 20
// pixels a level. Hidden items are listed as well, in red, and AAncetresVisibles carries the
// hidden state down to their sub-items.
void Lignes(const TMenuItem* AParent, int AProfondeur, bool AAncetresVisibles, std::string& ALignes) {
  for (int i = 0; i < AParent->Count(); ++i) {
    const TMenuItem* item = AParent->Items(i);
    std::string cellule = "padding-left: " + std::to_string(20 * AProfondeur) + "px;";
    // An item with neither a click nor sub-items acts as a heading or a separator, hence the
    // centred bold text.
    if (!item->OnClick && item->Count() == 0) cellule += "text-align: center; font-weight: bold;";
    const bool visibles = AAncetresVisibles && item->Visible();
    // Grey is for items that are shown but disabled; a hidden one gets red whether enabled or not.
    if (visibles && !item->Enabled()) cellule += "color: gray;";
    if (!visibles) cellule += "color: red;";
    // The text is still empty only for the first row of the whole table, whatever the level.
    if (ALignes.empty()) cellule += "border-top: 1px;";
    std::string texte = "-----------------";
    if (!item->IsLine()) {
      std::string c = item->Caption();
      // The mark goes before the encoding, which writes ampersands of its own. One is removed, so
      // "A&&B" shows as "A&B".
      if (const size_t p = c.find('&'); p != std::string::npos) c.erase(p, 1);
      texte = EncoderTexteHtml(c);
    }
    // A bottom line closes the row if it is the last of its level or if a submenu follows it.
    const bool dernier = i == AParent->Count() - 1 || item->Count() > 0;
    const std::string bordure = std::string("border-color: gray; padding-left: 5px; padding-right: 5px;") +
                                (dernier ? "border-width: 0 1 1 1px;" : "border-width: 0 1 0 1px;");
    std::string ligne = "<td style=\"" + cellule + "\"><div style=\"" + bordure + "\">" + texte + "</div></td>";
    if (item->GetShortCut()) ligne += "<td>" + EncoderTexteHtml(ShortCutToText(item->GetShortCut())) + "</td>";
    ALignes += "<tr>" + ligne + "</tr>";
    Lignes(item, AProfondeur + 1, visibles, ALignes);
  }
}
}  // namespace

void DefinirSourceRechercheMenu(TSourceRechercheMenu ASource) { GSourceRecherche = ASource; }

TVrPopupMenu::TVrPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  OwnerDraw = true;
  InitialiserPoliceParDefaut(&Font);  // the windows' font, not the toolkit menus' own
}

TVrPopupMenu::~TVrPopupMenu() {
  // FLibere points to a local variable of the Popup call in progress; setting it tells that call
  // that its object is gone.
  if (FLibere) *FLibere = true;
}

// The menu owns the item. A position past the end is brought back to the end: 10 in a menu of 3
// items inserts at 3.
TDrawMenuItem* TVrPopupMenu::AjouterItem(const std::string& ACaption, TMenuEvent AOnClick, uint32_t APosition) {
  auto* item = new TDrawMenuItem(this);
  item->SetCaption(ACaption);
  item->CaptionCopie = ACaption;
  item->OnClick = std::move(AOnClick);
  if (APosition == KFin)
    Items()->Add(item);
  else
    Items()->Insert(static_cast<int>(std::min<uint32_t>(APosition, static_cast<uint32_t>(Items()->Count()))), item);
  return item;
}

TDrawMenuItem* TVrPopupMenu::AjouterItemGlyphe(const std::string& ACaption, const TypeInfoChar& AGlyphe,
                                               TMenuEvent AOnClick, uint32_t APosition) {
  TDrawMenuItem* item = AjouterItem(ACaption, std::move(AOnClick), APosition);
  item->Glyphe = AGlyphe;
  return item;
}

int TVrPopupMenu::CompterCommandes() const { return Compter(Items(), KSeuilRecherche); }

void TVrPopupMenu::Popup(int AX, int AY) {
  // This comes first because the handler may fill the menu, and both the empty test and the count
  // must see the result.
  if (OnInitBeforePopup) OnInitBeforePopup(this);
  if (Items()->Count() == 0) return;
  if (CompterCommandes() > KSeuilRecherche) {
    // The tag on the first item shows that an earlier opening already added the entry, so
    // reopening does not stack another.
    if (Items()->Items(0)->Tag != KTagRecherche) {
      TDrawMenuItem* recherche = AjouterItemGlyphe(
          LoadResString(I_SearchPopupMenuItem_RS_SearchItem),
          TypeInfoChar::CreateBasic(KGlypheRecherche, clNone, efsNormal, rGrand), [this](TComponent*) { CliqueRecherche(); },
          0);
      recherche->Tag = KTagRecherche;
      recherche->StyleFonte = fsItalic;
      auto* separateur = new TDrawMenuItem(this);
      separateur->SetCaption("-");
      Items()->Insert(1, separateur);
      // An older search entry further down goes, with the separator after it.
      for (int i = 2; i < Items()->Count(); ++i)
        if (Items()->Items(i)->Tag == KTagRecherche) {
          // The separator goes first: deleting the entry would shift it down to index i.
          if (i + 1 < Items()->Count() && Items()->Items(i + 1)->IsLine()) Items()->Delete(i + 1);
          Items()->Delete(i);
          break;
        }
    }
  }
  // The chosen command may free the menu (its owner closes): then nothing of it is left to tell.
  bool libere = false;
  // Popup can be entered again while the menu is open, so the outer call's flag is kept and, if
  // the menu dies in the inner call, is set as well.
  bool* const precedent = FLibere;
  FLibere = &libere;
  TPopupMenu::Popup(AX, AY);
  if (libere) {
    if (precedent) *precedent = true;
    return;
  }
  // Put back before returning, or the destructor would later write through a pointer to a dead
  // local variable.
  FLibere = precedent;
  ApresPopup();
}

void TVrPopupMenu::ApresPopup() {
  if (OnPopupClosed) OnPopupClosed(this);
}

void TVrPopupMenu::CliqueRecherche() {
  if (!GSourceRecherche) return;
  // The factory is held by the smart pointer for the length of the call; a source that returns
  // none makes the click do nothing.
  if (IPtr<IInstanciateurSearchPopupMenuItem> f = GSourceRecherche()) f->Rechercher(this);
}

std::string TVrPopupMenu::EnTableHTML() const {
  std::string lignes;
  Lignes(Items(), 0, true, lignes);
  if (lignes.empty()) return {};
  return "<table cellpadding=\"0\">" + lignes + "</table>";
}

TImage TVrPopupMenu::CreerImageItem(const TypeInfoChar& AGlyphe) {
  const int t = TailleIconeSysteme();
  // The image starts filled with the menu's background, so the glyph's edges blend into the colour
  // it will be shown on.
  TImage image(t, t, ThemeCourant().Couleur("menu.fond"));
  TCanvasImage c(image);
  DessinerSarpFont(c, Rect(0, 0, t, t), AGlyphe, taCenter, taVerticalCenter);
  return image;
}

namespace {
TColor CouleurTexteTheme(uint32_t AEtat) {
  return ThemeCourant().Couleur((AEtat & (edMenuGrise | edMenuDesactive | edMenuInactif)) ? "menu.desactive.texte"
                                                                                          : "menu.texte");
}
TColor CouleurSelectionTheme(bool AInactif) {
  return ThemeCourant().Couleur(AInactif ? "menu.selection.desactive.fond" : "menu.selection.fond");
}

// The theme's item: background by state, glyph (or image) in the gutter, caption.
void DessinerItemTheme(TMenu& AMenu, TMenuItem* AItem, TCanvas& C, const TRect& R, uint32_t AEtat) {
  const bool inactif = (AEtat & (edMenuGrise | edMenuDesactive | edMenuInactif)) != 0;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = (AEtat & edMenuSelectionne) ? CouleurSelectionTheme(inactif) : ThemeCourant().Couleur("menu.fond");
  C.FillRect(R);
  const int gouttiere = AMenu.LargeurGouttiere(R.Height());
  auto* d = dynamic_cast<TDrawMenuItem*>(AItem);
  if (d && !d->Glyphe.CharsString().empty()) {
    // Works on a copy, so the colour chosen for this state does not stay in the item. A glyph
    // without a colour, or with colour 0, takes the text colour and so follows the theme and the
    // disabled state.
    TypeInfoChar g = d->Glyphe;
    if (g.FontColor == clNone || g.FontColor == 0) g.FontColor = CouleurTexteTheme(AEtat);
    C.Font = AMenu.Font;
    C.Brush.Style = TBrushStyle::bsClear;
    DessinerSarpFont(C,
                     Rect(R.Left + AMenu.Echelle(4), R.Top + AMenu.Echelle(2), R.Left + gouttiere, R.Bottom - AMenu.Echelle(2)),
                     g, taLeftJustify, taVerticalCenter);
  } else {
    // Plain menu items come here too, as do those whose glyph is empty.
    AMenu.DessinerImage(AItem, C, R, !inactif);
  }
  // The whole font is assigned again so that the style and colour set for the previous item do not
  // carry over.
  C.Font = AMenu.Font;
  C.Font.Color = CouleurTexteTheme(AEtat);
  // The item's style replaces that of the menu's font, so the bold of a default item must be added
  // after it.
  if (d) C.Font.Style = d->StyleFonte;
  if (AItem->Default) C.Font.Style |= fsBold;
  C.Brush.Style = TBrushStyle::bsClear;
  TRect t = R;
  t.Left += gouttiere + AMenu.Echelle(6);
  t.Right -= AMenu.Echelle(20);
  C.DrawText(AItem->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}
}  // namespace

TColor TVrPopupMenu::CouleurFond() const { return ThemeCourant().Couleur("menu.fond"); }
TColor TVrPopupMenu::CouleurCadre() const { return ThemeCourant().Couleur("menu.bordure"); }
TColor TVrPopupMenu::CouleurTexte(uint32_t AEtat) const { return CouleurTexteTheme(AEtat); }
TColor TVrPopupMenu::CouleurSelection(bool AInactif) const { return CouleurSelectionTheme(AInactif); }

TSize TVrPopupMenu::MesurerItem(TMenuItem* AItem, TCanvas& C) {
  TSize t = TPopupMenu::MesurerItem(AItem, C);
  if (auto* d = dynamic_cast<TDrawMenuItem*>(AItem); d && (d->StyleFonte & fsBold)) {
    C.Font = Font;
    // The extra eighth allows for bold letters being wider than the measured ones: a caption of 80
    // pixels gets 10 more.
    t.cx += C.TextWidth(SansAccelerateur(d->Caption())) / 8;
  }
  return t;
}

void TVrPopupMenu::DessinerItem(TMenuItem* AItem, TCanvas& C, const TRect& R, uint32_t AEtat) {
  DessinerItemTheme(*this, AItem, C, R, AEtat);
}

// ---- main menu ----

TVrMainMenu::TVrMainMenu(TComponent* AOwner) : TMainMenu(AOwner) {
  OwnerDraw = true;
  InitialiserPoliceParDefaut(&Font);  // the windows' font, not the toolkit menus' own
}

TColor TVrMainMenu::CouleurFond() const { return ThemeCourant().Couleur("menu.fond"); }
TColor TVrMainMenu::CouleurCadre() const { return ThemeCourant().Couleur("menu.bordure"); }
TColor TVrMainMenu::CouleurTexte(uint32_t AEtat) const { return CouleurTexteTheme(AEtat); }
TColor TVrMainMenu::CouleurSelection(bool AInactif) const { return CouleurSelectionTheme(AInactif); }
// Shares the popup's drawing, so a change to the item's look there reaches both kinds of menu.
void TVrMainMenu::DessinerItem(TMenuItem* AItem, TCanvas& C, const TRect& R, uint32_t AEtat) {
  DessinerItemTheme(*this, AItem, C, R, AEtat);
}
