#pragma once
// The class library's combo box: a closed box showing the chosen item, with a list that drops down
// under it. Two styles: csDropDownList (the box shows the chosen item; typed letters choose the
// next item that starts with them) and csDropDown (a text field inside the box, completed from the
// items as the user types). The items change through the CB_* messages, so that a descendant can
// watch them. The pop-up list itself is given by the descendant (CreerListe): the list lives in a
// window of its own, drawn by the program's controls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"

enum class TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList };

inline constexpr uint32_t CB_ADDSTRING = 0x0143;     // LParam: const std::string*; answers the index
inline constexpr uint32_t CB_DELETESTRING = 0x0144;  // WParam: index; answers the count left, -1 when out of range
inline constexpr uint32_t CB_INSERTSTRING = 0x014A;  // WParam: index (-1: at the end), LParam: const std::string*
inline constexpr uint32_t CB_RESETCONTENT = 0x014B;
inline constexpr uint32_t CB_SETCURSEL = 0x014E;     // WParam: index (-1: none)
inline constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;  // WParam: open or close
inline constexpr uint32_t CB_SETDROPPEDWIDTH = 0x0160;

// The drop-down list a combo box opens: a window of its own under the box.
class IListeDeroulante {
 public:
  virtual ~IListeDeroulante() = default;
  // Opens the list under AHote (its client rectangle, in AHote's client coordinates), at least
  // ALargeur wide and at most ALignes rows high, AChoisi chosen.
  virtual void Ouvrir(TWinControl& AHote, const std::vector<std::string>& AItems, int AChoisi, int ALargeur,
                      int ALignes) = 0;
  virtual void Fermer() = 0;
  virtual bool Ouverte() const = 0;
  // Called with the item the user chose (the list is closed then), and at every closing.
  std::function<void(int AIndex)> OnChoix;
  std::function<void()> OnFermeture;
};

// The case of what is typed into a csDropDown box's field.
enum class TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

class TCustomComboBox : public TCustomControl {
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle AStyle);

  const std::vector<std::string>& Items() const { return FItems; }
  // Through CB_ADDSTRING / CB_INSERTSTRING / CB_DELETESTRING / CB_RESETCONTENT.
  int AddItem(const std::string& AItem);
  void InsertItem(int AIndex, const std::string& AItem);
  void DeleteItem(int AIndex);
  void ClearItems();
  void SetItems(const std::vector<std::string>& AItems);
  int IndexOf(const std::string& AItem) const;
  // Kept sorted (case-insensitive for ASCII) as items are added.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool ASorted);

  int ItemIndex() const { return FItemIndex; }
  // Through CB_SETCURSEL; -1 chooses nothing. Fires neither OnChange nor OnSelect.
  void SetItemIndex(int AIndex);
  // The chosen item's text (csDropDownList) or the typed text (csDropDown).
  std::string Text() const;
  void SetText(const std::string& AText);
  // The text field of a csDropDown box (null otherwise).
  TEdit* Champ() const { return FChamp; }

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int AMaxLength);
  bool AutoComplete = true;
  // Typed characters, and the field's text when it changes, take this case.
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase ACase);
  int DropDownCount = 8;
  // Height of a row of the list (0: from the font).
  int ItemHeight = 0;
  bool DroppedDown() const;
  void SetDroppedDown(bool ADroppedDown);
  // The width the list drops down at (never narrower than the box).
  int DroppedWidth() const { return std::max(FLargeurDeroulee, Width()); }

  TEvenementControle OnChange;    // the text or the chosen item changed by the user
  TEvenementControle OnSelect;    // the user chose an item
  TEvenementControle OnDropDown;  // the list is about to open
  TEvenementControle OnCloseUp;   // the list closed

  void WndProc(TMessage& AMessage) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool AEnabled) override;

 protected:
  // The list this box drops; null: the box has no list (keys and the wheel still choose).
  virtual std::unique_ptr<IListeDeroulante> CreerListe() { return nullptr; }
  // Called before the list opens (the descendant sizes it with CB_SETDROPPEDWIDTH).
  virtual void AdjustDropDown() {}
  // The button's rectangle at the right end.
  TRect RectBouton() const;
  // The rectangle the chosen item is drawn in (and the text field placed in).
  TRect RectElement() const;
  // Draws the closed box: background, border, item, button.
  void Paint() override;
  virtual void PeindreElement(TCanvas& ACanvas, const TRect& ARect);
  virtual void PeindreBouton(TCanvas& ACanvas, const TRect& ARect);
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void DoEnter() override;
  void DoExit() override;
  // The user chose AIndex (keys, wheel or list): selection, then OnSelect and OnChange.
  void ChoixUtilisateur(int AIndex);
  IListeDeroulante* Liste();

 private:
  void CreerChamp();
  void SurFrappeChamp();
  void ChampVersIndex();
  int Chercher(const std::string& ADebut, int ADepart) const;
  std::vector<std::string> FItems;
  TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  char32_t AvecCasse(char32_t ACar) const;
  int FItemIndex = -1;
  bool FSorted = false;
  int FMaxLength = 0;
  int FLargeurDeroulee = 0;
  TPossedeParComposant<TEdit> FChamp = nullptr;  // the box's own, freed early when the style drops it
  bool FCompletion = false;
  std::unique_ptr<IListeDeroulante> FListe;
  bool FListeCreee = false;
  std::string FRecherche;  // letters typed in a row in a closed csDropDownList box
  int64_t FDerniereLettre = 0;
  bool FAppui = false;
};
