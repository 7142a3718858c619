#pragma once
// A context menu filled each time it opens from entries that point to existing menu items (a
// window's menus or actions): the entries are sorted by group, order and caption, groups are kept
// apart by separators, and each source item is copied (caption, click, visibility, enabled state,
// shortcut, picture, image, tag and sub-items) into fresh items, so that one command can appear in
// several context menus. An entry may also be a sub-menu grouping other entries.

#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/VrPopupMenu.h"

// Sent to the main form's window before a context menu is filled.
inline constexpr uint32_t WM_MENUCONTEXTUEL_REMPLISSAGE = 0x0911;

class TListeMenuContextuelItem;

class TMenuContextuelItem {
 public:
  TMenuContextuelItem(TMenuItem* ASource, int32_t AGroupe, int32_t AOrdre, const std::string& ACaption = {},
                      int32_t AImage = -1, int32_t AImageDesactivee = -1);
  ~TMenuContextuelItem();

  TMenuItem* Source = nullptr;  // not owned; none for a sub-menu entry
  int32_t Groupe = 0;
  int32_t Ordre = 0;
  int32_t Image = -1;
  int32_t ImageDesactivee = -1;
  std::string CaptionEntree;
  // The entries of a sub-menu entry (owned; usually none).
  std::unique_ptr<TListeMenuContextuelItem> ListeSousMenus;

  // A sub-menu entry is always visible and enabled; otherwise the source's states.
  bool Visible() const;
  void SetVisible(bool A);
  bool Enabled() const;
  void SetEnabled(bool A);
  // The entry's caption when set, else the source's, else empty.
  std::string Caption() const;
};

class TListeMenuContextuelItem {
 public:
  TMenuContextuelItem* Ajouter(TMenuItem* ASource, int32_t AGroupe, int32_t AOrdre, const std::string& ACaption = {},
                               int32_t AImage = -1, int32_t AImageDesactivee = -1);
  TMenuContextuelItem* GetElements(int APosition) const { return FElements.at(static_cast<size_t>(APosition)).get(); }
  int Count() const { return static_cast<int>(FElements.size()); }
  // Sorted by group, then order, then caption (the user's locale, case ignored).
  std::vector<TMenuContextuelItem*> Triees() const;
  TImageList* ImageList = nullptr;

 private:
  std::vector<std::unique_ptr<TMenuContextuelItem>> FElements;
};

class TMenuContextuel : public TObjetInterfacable {
 public:
  // Fills APopup each time it is about to open.
  explicit TMenuContextuel(TVrPopupMenu* APopup);
  ~TMenuContextuel() override;

  TMenuContextuelItem* Ajouter(TMenuItem* ASource, int32_t AGroupe, int32_t AOrdre = 0);
  TListeMenuContextuelItem& Liste() { return FListe; }
  TVrPopupMenu* PopupMenu() const;

  // Called before filling (sender: the model) and after (sender: the popup menu).
  std::function<void(TMenuContextuel* Sender)> OnAvantRemplissage;
  TMenuEvent OnApresRemplissage;

  virtual void CopierItem(TMenuItem* ASource, TMenuItem* ACible);
  // Visible, and every ancestor item up to the root visible and enabled.
  virtual bool EstVisibleDansMenu(const TMenuItem* ASource);
  virtual TMenuItem* CreerMenuItem(TComponent* AOwner = nullptr);

  // Empties the popup menu and fills it again from the entries.
  void Remplir();

 private:
  void AppliquerImages(const TMenuContextuelItem& AEntree, TMenuItem* AItem, bool AActive);
  class TSurveillant;
  std::unique_ptr<TSurveillant> FSurveillant;  // follows the popup menu's life
  TListeMenuContextuelItem FListe;
};
