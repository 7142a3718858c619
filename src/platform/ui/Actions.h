#pragma once
// Image lists and actions of the class library. An action carries a command once (caption, hint,
// shortcut, check mark, enabled and visible states, image, category) for every menu item or
// button bound to it: a change of the action shows on each of them, and clicking one of them
// executes the action. An action list holds actions and the images they name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/ui/Controles.h"

// Keyboard shortcut: a virtual key with the modifier bits below.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(uint16_t AKey, TShiftState AShift);
// "Ctrl+Maj+S", "F5", "Suppr" ...; empty for none.
std::string ShortCutToText(TShortCut AShortCut);

// Pictures of one size, addressed by number.
class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}
  int Width = 16;
  int Height = 16;
  int Count() const { return static_cast<int>(FImages.size()); }
  // Answers the number of the added picture.
  int Add(TImage AImage);
  const TImage& Image(int AIndex) const { return FImages.at(static_cast<size_t>(AIndex)); }
  void Clear() { FImages.clear(); }
  // Takes a copy of another list's pictures and size.
  void Assign(const TImageList& ASource);
  // Draws picture AIndex at (AX, AY); a disabled one is drawn faded.
  void Draw(TCanvas& ACanvas, int AX, int AY, int AIndex, bool AEnabled = true) const;

 private:
  std::vector<TImage> FImages;
};

class TCustomAction;

// What an action shows its properties on (menu items, buttons).
class IClientAction {
 public:
  virtual ~IClientAction() = default;
  virtual void ActionChange(TCustomAction* AAction) = 0;
};

class TCustomActionList;

// Binds a client (a component that shows an action) to AAction in place of the action it held in
// AChamp: the old action forgets it, the new one shows itself on it and tells it when it goes.
void LierAction(TCustomAction*& AChamp, TCustomAction* AAction, IClientAction& AClient, TComponent& AComposant);

class TCustomAction : public TComponent {
 public:
  explicit TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomAction() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& A);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& A);
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut A);
  bool Checked() const { return FChecked; }
  void SetChecked(bool A);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool A);
  bool Visible() const { return FVisible; }
  void SetVisible(bool A);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int A);
  // "Racine/Niveau/Sous-niveau": where menus built from the list put the action.
  std::string Category;
  bool AutoCheck = false;

  TCustomActionList* ActionList() const { return FListe; }
  void SetActionList(TCustomActionList* AListe);

  // Runs OnExecute (answers whether something ran).
  virtual bool Execute();
  // Lets OnUpdate bring the states up to date (before a menu shows them).
  virtual bool Update();

  std::function<void(TCustomAction* Sender)> OnExecute;
  std::function<void(TCustomAction* Sender)> OnUpdate;

  void AjouterClient(IClientAction* AClient);
  void RetirerClient(IClientAction* AClient);

 protected:
  void Changement();

 private:
  std::string FCaption, FHint;
  TShortCut FShortCut = 0;
  bool FChecked = false, FEnabled = true, FVisible = true;
  int FImageIndex = -1;
  TCustomActionList* FListe = nullptr;
  std::vector<IClientAction*> FClients;
};

using TAction = TCustomAction;

class TCustomActionList : public TComponent {
 public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TCustomAction* Actions(int AIndex) const { return FActions.at(static_cast<size_t>(AIndex)); }
  TImageList* Images = nullptr;

 private:
  friend class TCustomAction;
  std::vector<TCustomAction*> FActions;
};

using TActionList = TCustomActionList;
