#pragma once
// The toolkit's context menu: an owner-drawn popup menu in the theme's colours, whose items may
// carry a symbol-font glyph; an event before it opens and one after it closed; a search entry on
// top once it holds more than 15 commands; and its whole tree as an HTML table (for the list's and
// the control spy's text views).

#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Menus.h"

RESOURCESTRING(I_SearchPopupMenuItem_RS_SearchItem, "Chercher dans ce menu...");

// An item of the menu drawn with a glyph, a font style and a copy of its caption.
class TDrawMenuItem : public TMenuItem {
 public:
  using TMenuItem::TMenuItem;
  TypeInfoChar Glyphe = TypeInfoChar::Empty();
  TFontStyles StyleFonte = 0;
  std::string CaptionCopie;
};

class TVrPopupMenu;

// Opens the search over a menu's items (the application's component factories provide it).
class IInstanciateurSearchPopupMenuItem : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurSearchPopupMenuItem, "{0B7D3F4C-56D5-4E59-9C56-6F1B63A6E6F1}");
  virtual void Rechercher(TVrPopupMenu* AMenu) = 0;
};
// Where the menus find the search factory: the application installs it at start-up; null means
// the search entry does nothing.
using TSourceRechercheMenu = IPtr<IInstanciateurSearchPopupMenuItem> (*)();
void DefinirSourceRechercheMenu(TSourceRechercheMenu ASource);

class TVrPopupMenu : public TPopupMenu {
 public:
  // The search entry's tag.
  static constexpr intptr_t KTagRecherche = -2147483648LL;
  static constexpr uint32_t KFin = 0xFFFFFFFFu;
  // More commands than this bring the search entry.
  static constexpr int KSeuilRecherche = 15;

  explicit TVrPopupMenu(TComponent* AOwner);
  ~TVrPopupMenu() override;

  TMenuEvent OnPopupClosed;
  TMenuEvent OnInitBeforePopup;
  // Pictures kept for the items (freed with the menu).
  std::vector<TImage> ListeImages;

  TDrawMenuItem* AjouterItem(const std::string& ACaption, TMenuEvent AOnClick, uint32_t APosition = KFin);
  TDrawMenuItem* AjouterItemGlyphe(const std::string& ACaption, const TypeInfoChar& AGlyphe, TMenuEvent AOnClick,
                                   uint32_t APosition = KFin);
  // The menu's tree as an HTML table (empty for an empty menu).
  [[nodiscard]] std::string EnTableHTML() const;
  // A picture of the system's small-icon size with the glyph on the menu's background.
  static TImage CreerImageItem(const TypeInfoChar& AGlyphe);
  // Commands a popup counts (visible items without sub-items and with a click), up to 16.
  [[nodiscard]] int CompterCommandes() const;

  void Popup(int AX, int AY) override;

  TColor CouleurFond() const override;
  TColor CouleurCadre() const override;
  TColor CouleurTexte(uint32_t AEtat) const override;
  TColor CouleurSelection(bool AInactif) const override;
  TSize MesurerItem(TMenuItem* AItem, TCanvas& ACanvas) override;
  // The theme's look: background by state, glyph in the gutter, caption with its accelerator.
  void DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, uint32_t AEtat) override;

 protected:
  // After the menu closed: OnPopupClosed.
  virtual void ApresPopup();

 private:
  void CliqueRecherche();
  bool* FLibere = nullptr;  // set when the menu goes while it is open or its choice runs
};

// The main menu of a skinned form (shown by a TBarreMenu): the popup menu's look in the theme.
class TVrMainMenu : public TMainMenu {
 public:
  explicit TVrMainMenu(TComponent* AOwner);
  TColor CouleurFond() const override;
  TColor CouleurCadre() const override;
  TColor CouleurTexte(uint32_t AEtat) const override;
  TColor CouleurSelection(bool AInactif) const override;
  void DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, uint32_t AEtat) override;
};
