#pragma once
// The interactive bar and point chart: a scroll bar for abscissas that do not fit, a target cross
// that follows the dragging mouse with the abscissa and ordinate under it, the selection of one
// abscissa by mouse and arrow keys, the framing of a series under the mouse, hints and clicks on
// values, and Ctrl+wheel / Ctrl+0 / Ctrl+R shortcuts. The target and the frames are drawn on the
// window over the copied buffer; copying the buffer again erases them.

#include "charts/VrDrawGraphiques.h"
#include "forms/VrStdCtrls.h"

inline constexpr uint32_t KMessageSelectionAbscisse = 0x3400;

class TVrGraphique : public TVrDrawGraphique {
 public:
  using TTargetTextEvent = std::function<void(TVrGraphique*, int AX, int AY, double AAbs, double AOrd, std::string&)>;
  using TAbsSelectionEvent = std::function<void(TVrGraphique*, int AAbs)>;
  using TValueHintEvent = std::function<void(TVrGraphique*, TSerie*, TGraphValue*, bool& AShow, std::string& AHint)>;
  using TValueClickEvent = std::function<void(TVrGraphique*, TSerie*, TGraphValue*, int AX, int AY)>;

  explicit TVrGraphique(TComponent* AOwner);

  TTargetTextEvent OnTargetTextEvent;
  TAbsSelectionEvent OnAbsSelectionEvent;
  TValueHintEvent OnValueHint;
  TValueClickEvent OnValueLClick;
  TValueClickEvent OnValueRClick;
  TValueClickEvent OnValueDblClick;
  // Series framing under the mouse is allowed.
  bool EncadrementActif = true;

  bool CliquerValeur(int AX, int AY, const TValueClickEvent& AEvenement);
  void FixerPremiereAbscisse(int N);
  bool SelectionnerAbscisse(int N);
  void EffacerSelection();
  void EncadrerSerie(TSerie* ASerie);
  void DessinerCible(int AX, int AY);

  int SelAbs() const { return FSelAbs; }
  TSerie* SerieEncadree() const { return FSerieEncadree; }
  bool CibleDessinee() const { return FTargetDrawn; }
  bool DefilementVisible() const { return FScrollBar->Visible(); }
  // The scroll bar under the plot, over the abscissas' slots and one arrow's width either side.
  TVrScrollBar* ScrollBar() const { return FScrollBar; }
  // Its bounds (empty when hidden).
  TRect RectDefilement() const;

  void DessinerTampon(int W, int H) override;
  void CopierTampon() override;
  void WndProc(TMessage& AMessage) override;

 protected:
  void CalculerZones() override;
  void AfficherDefilement(bool AVisible) override;
  void ConfigurerDefilement() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override;

 private:
  bool SynchroniserDefilement();
  void DessinerSelection();
  void RepeindreDepuisTampon();
  void PosterSelection();
  int HauteurDefilement() const;
  void BarreChangee();
  void DessinerBandesLaterales();

  int FSelAbs = 0;
  TSerie* FSerieEncadree = nullptr;
  int FTaillesSauvees[2] = {0, 0};
  bool FASauvegarder = true;
  TVrScrollBar* FScrollBar = nullptr;
  bool FDeplaceDepuisAppui = false;
};
