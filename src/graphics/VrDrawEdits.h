/*
 * Declares two drawn controls and the interface of the list window that the combo box works with.
 * The combo box keeps its items, the chosen index and the dropped-down flag itself, and reaches
 * the list through a raw pointer handed in by FixerListe. The edit keeps its text, number, glyph
 * and layout settings side by side. The inline setters of both controls only store a value, so
 * whoever calls them also has to trigger the redraw.
 */
#pragma once
// Drawn edit fields and drop-down lists: they show a value; their owner opens the real editor
// or the drop-down window.

#include <functional>
#include <string>
#include <vector>

#include "graphics/VrDrawControl.h"
#include "graphics/VrSarpFontCombinaisons.h"

// ---- combo box ----

using TDrawItemEvent = std::function<void(void* Sender, int AIndex, const TRect& ARect, uint32_t AEtat)>;

// The drop-down list of a drawn combo box: a real window supplied from outside.
class TAbstractAutoCloseListBox {
 public:
  // Virtual, so that an implementation can be deleted through a pointer to this interface.
  virtual ~TAbstractAutoCloseListBox() = default;
  // Handlers can be read as well as set, which lets a caller keep the previous one and put it back
  // afterwards.
  virtual std::function<void()> GetOnSelection() = 0;
  virtual void SetOnSelection(std::function<void()> AEvenement) = 0;
  virtual std::function<void()> GetOnFermeture() = 0;
  virtual void SetOnFermeture(std::function<void()> AEvenement) = 0;
  virtual TDrawItemEvent GetOnDrawItem() = 0;
  virtual void SetOnDrawItem(TDrawItemEvent AEvenement) = 0;
  virtual int GetElementChoisi() = 0;
  virtual void SetElementChoisi(int AValeur) = 0;
  virtual TFont& GetFont() = 0;
  virtual TCanvas& GetCanvas() = 0;
  virtual void SetDropDownCount(int AValeur) = 0;
  virtual void SetBornesListe(const TRect& ARect) = 0;
  virtual void SetRectProprietaire(const TRect& ARect) = 0;
  virtual bool DroppedDown() = 0;
  virtual void Hide() = 0;
  virtual void DropDown(TPoint P, const std::vector<std::string>& AItems, int AWidth, int AHeight, int AChoisi) = 0;
};

class TDrawCombobox : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void InitialiserControle() override;
  void MouseDown(TShiftState AShift, int X, int Y) override;
  std::string HintAuPoint(int X, int Y) override;
  void Click() override;

  std::string TexteSelection() const;
  void Derouler();
  void SurSelection();
  void SurFermeture();
  void DessinerElementListe(void* Sender, int N, const TRect& ARect, uint32_t AEtat);
  std::vector<std::string>& Items() { return FItems; }
  int ElementChoisi() const { return FElementChoisi; }
  // Stores the index as given: no range check against FItems and no call to OnChange.
  void FixerElementChoisi(int N) { FElementChoisi = N; }
  // The pointer is stored as it is and this class declares no destructor to free it, so the list
  // must outlive its use here.
  void FixerListe(TAbstractAutoCloseListBox* AListe) { FListe = AListe; }
  bool Deroulee() const { return FDeroulee; }

  std::function<void(TDrawControl* Sender, int ANumero)> OnChange;
  std::function<void(TDrawControl* Sender, bool AInList, TCanvas& ACanvas, int ANumero, const TRect& ARect)> OnDrawItem;
  // P is passed by non-const reference, so the handler can change the position it receives.
  std::function<void(TDrawControl* Sender, TPoint& P)> OnPlacerListe;

 private:
  // -1 is no valid index into FItems, so a new combo box starts with no element chosen.
  int FElementChoisi = -1;
  int FLargeurCaracteres = 15;
  std::vector<std::string> FItems;
  TAbstractAutoCloseListBox* FListe = nullptr;
  bool FDeroulee = false;
};

// ---- edit field (shows a value; its owner opens a real editor) ----

class TDrawEdit : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  // A disabled field drops the I-beam, so the pointer does not suggest that text can be entered.
  TCurseur Curseur() override { return FEnabled ? TCurseur(crIBeam) : TCurseur(crDefault); }
  void DessinerContenu() override;
  int LargeurNaturelle() override;
  int Hauteur() override;
  void InitialiserControle() override;

  int MargeH() const;
  int MargeV() const;
  std::string FormaterNombre(double V) const;
  std::string TexteAffiche() const;
  void FixerTexte(const std::string& A) { FTexte = A; }
  void FixerGenre(uint8_t A) { FGenre = A; }
  void FixerValeur(double A) { FValeur = A; }
  void FixerDecimales(int A) { FDecimales = A; }
  void FixerAlignement(TAlignment A) { FAlignement = A; }
  void FixerGlyphe(const TypeInfoChar& A) { FGlyphe = A; }
  void FixerLargeurCaracteres(int A) { FLargeurCaracteres = A; }

 private:
  std::string FTexte;
  TAlignment FAlignement = taLeftJustify;
  int FMargeBase = 2;
  int FLargeurCaracteres = 0;
  uint8_t FGenre = 0;
  double FValeur = 0;
  TypeInfoChar FGlyphe = TypeInfoChar::Empty();
  int FDecimales = 0;
};
