#pragma once
// Menus of the class library: menu items (caption with an "&" accelerator, shortcut, check mark or
// radio mark, enabled and visible states, sub-menus, image, OnClick, an action they may be bound
// to), the popup menu and the main menu.
//
// A popup menu opens in pop-up windows of the window layer, one per open level, and holds the
// pointer while it is up (a press outside closes it) and the keyboard of the application:
// Up/Down/Home/End move, Right or Enter opens a sub-menu, Left or Escape closes one, Enter or
// Space chooses, a letter chooses the item whose accelerator it is (or moves among several).
// The mouse selects what it hovers, opens the sub-menu under it and chooses on release.
// Popup runs a nested loop and returns once the menu is closed, after the chosen item's click;
// the loop also ends when the application terminates.
//
// Owner drawing: a menu with OwnerDraw draws each item through the item's OnAdvancedDrawItem when
// set, else through its own virtual DessinerItem; the library draws separators, check marks,
// shortcut texts and sub-menu arrows around it (DessinerDecorations).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Actions.h"
#include "platform/ui/Formes.h"

// Drawing states of a menu item (bits).
inline constexpr uint32_t edMenuSelectionne = 1;
inline constexpr uint32_t edMenuGrise = 2;
inline constexpr uint32_t edMenuDesactive = 4;
inline constexpr uint32_t edMenuCoche = 8;
inline constexpr uint32_t edMenuInactif = 0x80;

// The caption without its accelerator marks ("&&" gives "&").
std::string SansAccelerateur(std::string_view ACaption);
// The accelerator of a caption, lower-cased (the character after a lone "&"); 0 when none.
char32_t Accelerateur(std::string_view ACaption);
// Captions compared as the menus compare them: accelerator marks and ASCII case ignored.
bool MemeCaption(std::string_view A, std::string_view B);

class TMenu;
class TMenuItem;
using TMenuEvent = std::function<void(TComponent* Sender)>;
using TMenuDrawItemEvent = std::function<void(TMenuItem* Sender, TCanvas& ACanvas, const TRect& ARect, uint32_t AEtat)>;

class TMenuItem : public TComponent, public IClientAction {
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the sub-items and leaves the parent item.
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& A) { FCaption = A; }
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool A);
  // Radio items of one GroupIndex under one parent: checking one unchecks the others.
  bool RadioItem = false;
  uint8_t GroupIndex = 0;
  bool AutoCheck = false;
  bool Default = false;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool A) { FEnabled = A; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool A) { FVisible = A; }
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut A) { FShortCut = A; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int A) { FImageIndex = A; }
  // A picture of the item's own (drawn when it has no image number).
  TImage Bitmap;
  std::string Hint;
  // Images of the sub-items (else the menu's).
  TImageList* SubMenuImages = nullptr;

  TMenuEvent OnClick;
  TMenuDrawItemEvent OnAdvancedDrawItem;

  // Binding: the item shows the action's caption, hint, shortcut, check mark, states and image;
  // clicking executes it.
  TCustomAction* Action() const { return FAction; }
  void SetAction(TCustomAction* AAction);
  void ActionChange(TCustomAction* AAction) override;
  // Lets the bound action bring itself up to date.
  void InitiateAction();

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  int IndexOf(const TMenuItem* AItem) const;
  void Add(TMenuItem* AItem);
  // Appends when AIndex is past the end.
  void Insert(int AIndex, TMenuItem* AItem);
  // Takes the item out without freeing it.
  void Remove(TMenuItem* AItem);
  // Frees the item at AIndex.
  void Delete(int AIndex);
  void Clear();
  // The sub-item of that caption (accelerators and case ignored); null when none.
  TMenuItem* Find(std::string_view ACaption) const;
  // The menu that holds the item (through its root); null when none.
  TMenu* GetParentMenu() const;
  // Check mark handling (AutoCheck, radio groups), then the action or OnClick.
  virtual void Click();

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  friend class TMenu;
  std::string FCaption;
  bool FChecked = false, FEnabled = true, FVisible = true;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  TCustomAction* FAction = nullptr;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // for the root item
  // The sub-items, owned: an item freed by its component owner first takes itself out (Remove).
  std::vector<std::unique_ptr<TMenuItem>> FItems;
  // Takes the item at AIndex out of the list and hands it over.
  std::unique_ptr<TMenuItem> Extraire(size_t AIndex);
};

class TSessionMenu;

// How long the pointer rests on an item before its sub-menu opens (and another one closes).
inline constexpr uint32_t KDelaiSousMenu = 400;

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems.get(); }
  TImageList* Images = nullptr;
  bool OwnerDraw = false;
  TFont Font;
  // Called each time a level of the menu has opened (with the item whose sub-items it shows).
  std::function<void(TMenuItem* AParent)> OnNiveauOuvert;

  // The enabled and visible item (of the whole tree) with that shortcut clicks itself; answers
  // whether one did.
  bool IsShortCut(uint16_t AKey, TShiftState AShift);

  // Geometry of the library's items, in pixels at the menu's density.
  virtual TSize MesurerItem(TMenuItem* AItem, TCanvas& ACanvas);
  // Draws an item: OnAdvancedDrawItem or DessinerItem when owner-drawn, else the library's look;
  // then the decorations.
  void PeindreItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, uint32_t AEtat);
  // The library's look of the background, image and caption.
  virtual void DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, uint32_t AEtat);
  // Check or radio mark (when no image), shortcut text, sub-menu arrow; separators.
  virtual void DessinerDecorations(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, uint32_t AEtat);
  // The images an item's number refers to (its parent's sub-menu images, else the menu's).
  const TImageList* ImagesDe(const TMenuItem* AItem) const;
  // The item's image or picture centred in the gutter of ARect; answers whether it had one.
  bool DessinerImage(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool AActif) const;
  // The background of the menu windows, and their frame.
  virtual TColor CouleurFond() const;
  virtual TColor CouleurCadre() const;
  virtual TColor CouleurTexte(uint32_t AEtat) const;
  virtual TColor CouleurSelection(bool AInactif) const;
  // Pixels per inch of the screen the menu opens on.
  int PixelsPerInch = 96;
  int Echelle(int AValeur) const { return AValeur * PixelsPerInch / 96; }
  // The square gutter on the left of the items (images, check marks).
  int LargeurGouttiere(int AHauteurItem) const { return AHauteurItem + Echelle(4); }

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  std::unique_ptr<TMenuItem> FItems;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Opens the menu with its top-left corner at the screen point (moved to stay on the work area)
  // and returns once it is closed.
  virtual void Popup(int AX, int AY);
  // Open, in a Popup call.
  bool EnCours() const;
  // Closes an open menu (nothing is chosen).
  void CloseMenu();
  // The control whose context menu this is, for the handlers.
  TComponent* PopupComponent = nullptr;
  bool AutoPopup = true;
  TMenuEvent OnPopup;
  // The open levels' windows (the root first), for tests and drivers.
  std::vector<TForm*> FenetresOuvertes() const;
  // The selected item of the deepest open level; null when none.
  TMenuItem* ItemSelectionne() const;

 protected:
  virtual void DoPopup();
  // Called once the menu closed, before Popup returns.
  virtual void DoClose() {}

 private:
  friend class TSessionMenu;
  TSessionMenu* FSession = nullptr;
  bool* FDetruit = nullptr;  // set when the menu goes while its loop runs
};

// The menu a form shows in a bar along its top (TBarreMenu).
class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

// The bar that shows a main menu's top items; a click (or the item's accelerator with Alt, or
// F10 then the arrows) opens the item's sub-menu under it; Left and Right in an open sub-menu go to
// the neighbouring top item. Shortcuts of the menu's items work while the bar's form is active.
class TBarreMenu : public TCustomControl {
 public:
  explicit TBarreMenu(TComponent* AOwner);
  ~TBarreMenu() override;
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* AMenu);
  // The rectangle of a top item in the bar.
  TRect RectItem(int AIndex);
  // Opens top item AIndex (its sub-menu, or its click when it has none); from the keyboard, the
  // sub-menu's first item is selected.
  void Ouvrir(int AIndex, bool AClavier = true);
  int ItemOuvert() const { return FOuvert; }
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  friend class TSessionMenu;
  bool CleForme(uint16_t& AKey, TShiftState AShift);
  void Brancher(bool ABrancher);
  TMainMenu* FMenu = nullptr;
  int FOuvert = -1;
  int FSurvol = -1;
  int FSuivant = -1;  // asked by Left/Right in an open sub-menu
  TForm* FForme = nullptr;
  bool* FDetruit = nullptr;
  TKeyEvent FKeyDownForme;
  bool FKeyPreviewForme = false;
};

// The windows of the open menu (the first level first); empty when no menu is open.
std::vector<TForm*> FenetresMenuOuvertes();
// The screen rectangle of an item of an open level; empty when it is not shown.
TRect RectItemMenuOuvert(const TMenuItem* AItem);
