#pragma once
// The toolkit's list box, and the pop-up list that drops down under a drawn combo box and closes
// itself as soon as the user leaves it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/VrDrawControls.h"
#include "platform/rtl/Assertion.h"
#include "platform/ui/Formes.h"

// Item-drawing states (odSelected, odFocused).
inline constexpr uint32_t odSelected = 1;
inline constexpr uint32_t odFocused = 0x10;

class TVrListBox : public TCustomControl {
 public:
  explicit TVrListBox(TComponent* AOwner);

  // The items the list holds (not in the virtual mode).
  std::vector<std::string>& Items() {
    VR_ASSERT(!FTexteVirtuel);
    return FItems;
  }
  void SetItems(const std::vector<std::string>& AItems);
  void SetItems(std::vector<std::string>&& AItems);
  // The virtual mode: ANombre items that the owner keeps, ATexte giving the text of each (the view
  // it answers must stay valid until the items change). SetItems leaves the mode.
  using TTexteElement = std::function<std::string_view(int AIndex)>;
  void SetElementsVirtuels(int ANombre, TTexteElement ATexte);
  [[nodiscard]] int NombreElements() const {
    return FTexteVirtuel ? FNombreVirtuel : static_cast<int>(FItems.size());
  }
  // AIndex: an item of the list (asserted).
  [[nodiscard]] std::string_view Element(int AIndex) const;
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AIndex);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int AIndex);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AHauteur);
  // The item height scales with the list, as its bounds do.
  void ScaleBy(int AM, int AD) override;
  // The rows the client shows whole (at least one).
  int LignesVisibles() const;
  // -1 outside the items.
  int ItemAtPos(TPoint P) const;
  // AIndex: an item of the list (asserted).
  TRect ItemRect(int AIndex) const;
  bool BarreDefilementVisible() const;
  static int LargeurBarreDefilement() { return 16; }

  void FocusSiPossible();
  void DeplacerSelection(bool ABas);

  TEvenementControle OnChange;

 protected:
  void Paint() override;
  // The library's drawing of an item: selected rows in the selection colours.
  virtual void DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat);
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  intptr_t TouchesVoulues() const override;
  // Scroll-bar press: pages up or down; answers whether the point was on the bar.
  bool ClicBarreDefilement(TPoint P);
  virtual void SurDefilement() {}

 private:
  void RendreVisible(int AIndex);
  std::vector<std::string> FItems;
  TTexteElement FTexteVirtuel;
  int FNombreVirtuel = 0;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 16;
};

// Message the pop-up list posts itself to close after a loss of focus.
inline constexpr uint32_t WM_FERMERLISTE = 0x2400;

class TAutoCloseListBox : public TVrListBox {
 public:
  // The list lives in a pop-up window of its own; AHote is the control the list drops under.
  TAutoCloseListBox(TComponent* AOwner, TWinControl* AHote);
  ~TAutoCloseListBox() override;

  void DropDown(TPoint AHautGaucheHote, const std::vector<std::string>& AItems, int ALargeurMin, int AHauteurHote,
                int AChoisi);
  void Hide();
  // The pop-up takes its host's resolution (once the screen's is known), before the list is
  // measured and its window sized from it; DropDown does it first.
  void PrendreResolutionHote();
  // The height of a row at the next opening; 0: the font's height and a margin of 4 pixels.
  int HauteurElementImposee = 0;
  bool DroppedDown() const;
  // The width the items need (with the scroll bar when they do not all fit).
  int LargeurContenu();
  const TRect& BornesListe() const { return FBornes; }
  void SetBornesListe(const TRect& A) { FBornes = A; }
  void SetRectProprietaire(const TRect& A) { FRectHote = A; }
  TForm& FenetreListe() { return *FFenetre; }
  void WndProc(TMessage& AMessage) override;

  TEvenementControle OnSelection;
  TEvenementControle OnFermeture;
  int NombreLignesMax = 8;
  std::function<void(TVrListBox* Sender, int AIndex, const TRect& ARect, uint32_t AEtat)> OnDessinerElement;

 protected:
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  // Enter and Escape act when released; pressed, they stay with the open list (the dialog's own
  // Enter and Escape would close the dialog under it).
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  void SurDefilement() override;
  void DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  void Selection();
  // The host form's keys while the list is down (the keyboard stays with the host's window).
  void BrancherClavierHote(bool ABrancher);
  TWinControl* FHote;
  TForm* FFenetre;  // owned through the component ownership
  int FHautCache = 0;
  TRect FBornes;
  TRect FRectHote;
  bool FAppuiHorsClient = false;
  TForm* FFormeHote = nullptr;
  bool FKeyPreviewHote = false;
  TKeyEvent FKeyUpHote, FKeyDownHote;
  TEvenementControle FDeactivateHote;
};

// Binds the pop-up list to the drop-down interface of the drawn combo box.
class TAutoCloseListBoxAbstractLinker : public TAbstractAutoCloseListBox {
 public:
  // The list is owned by the host control and drops down under it.
  explicit TAutoCloseListBoxAbstractLinker(TWinControl* AParent);
  TAutoCloseListBox& Liste() { return *FListe; }

  std::function<void()> GetOnSelection() override { return FOnSelection; }
  void SetOnSelection(std::function<void()> AEvenement) override { FOnSelection = std::move(AEvenement); }
  std::function<void()> GetOnFermeture() override { return FOnFermeture; }
  void SetOnFermeture(std::function<void()> AEvenement) override { FOnFermeture = std::move(AEvenement); }
  TDrawItemEvent GetOnDrawItem() override { return FOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent AEvenement) override;
  int GetElementChoisi() override { return FListe->ItemIndex(); }
  void SetElementChoisi(int AValeur) override { FListe->SetItemIndex(AValeur); }
  TFont& GetFont() override { return FListe->Font(); }
  TCanvas& GetCanvas() override { return FListe->Canvas(); }
  void SetDropDownCount(int AValeur) override { FListe->NombreLignesMax = AValeur; }
  void SetBornesListe(const TRect& ARect) override { FListe->SetBornesListe(ARect); }
  void SetRectProprietaire(const TRect& ARect) override { FListe->SetRectProprietaire(ARect); }
  bool DroppedDown() override { return FListe->DroppedDown(); }
  void Hide() override { FListe->Hide(); }
  void DropDown(TPoint P, const std::vector<std::string>& AItems, int AWidth, int AHeight, int AChoisi) override {
    FListe->DropDown(P, AItems, AWidth, AHeight, AChoisi);
  }

 private:
  TAutoCloseListBox* FListe;  // owned by the host control
  std::function<void()> FOnSelection, FOnFermeture;
  TDrawItemEvent FOnDrawItem;
};
