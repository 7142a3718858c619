#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphics/VrDrawButtons.h"
#include "graphics/VrSarpFontCombinaisons.h"

using TZoneStates = uint8_t;
inline constexpr TZoneStates zsSelected = 1;
inline constexpr TZoneStates zsDisabled = 2;
inline constexpr TZoneStates zsInvisible = 4;
inline constexpr TZoneStates zsFerie = 8;

struct TZoneRect {
  TRect FRect;
  TColor FColor = clNone;
  std::string FCaption;
  TAlignment FPicHAlign = taCenter;
  TAlignment FTxtHAlign = taCenter;
  std::string FNumCaption;
  std::string FHint;
  TypeInfoChar FSarpFont = TypeInfoChar::Empty();
  TZoneStates FStates = 0;
  double FValue = 0;
  int FNumeroAffiche = 0;
  TBrushStyle FBrushStyle = TBrushStyle::bsSolid;
  TColor FHatchColor = clBlack;
  uint32_t FNumero = 0;
  int FTag = 0;
  void* FData = nullptr;
};

// How the zones share the strip: widths after their values, one width set by a reference text,
// equal widths (with room for the drawn button after them), or the days of a calendar.
enum class TDispositionZones : uint8_t { Proportionnelle, LargeurFixe, LargeursEgales, Calendrier };
// What the mouse selects: nothing, one zone, a range dragged over, or toggled zones (a drag extends
// the pressed zone's new state).
enum class TSelectionZones : uint8_t { Aucune, Unique, Plage, Bascule };

// A strip of coloured zones (proportional, fixed-width, equal-width or calendar layout) in which
// the user selects one zone, a range, or toggles zones with the mouse.
class TDrawZoneRects : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void InitialiserControle() override;
  void LibererRessources() override;
  void DessinerContenu() override;
  int Largeur() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void MouseDown(TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  bool MouseUp(TShiftState AShift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HitTest(int& X, int& Y) override;
  std::string HintAuPoint(int X, int Y) override;
  TCurseur CurseurAuPoint(int X, int Y, TCurseur ADefaut) override;
  void Click() override;

  void CalculerLibelles();
  static std::string FormaterValeur(double V, int ADecimales);
  void SelectionnerZone(int N);
  int ZoneAuPoint(int X, int Y) const;
  void DessinerZone(const TZoneRect& Z, TColor AColor);
  void DessinerCadreSelection(const TRect& R);

  std::vector<TZoneRect>& Zones() {
    FLibellesPerimes = true;
    return FZones;
  }
  void FixerModeDisposition(TDispositionZones A) { FModeDisposition = A; }
  void FixerModeSelection(TSelectionZones A) { FModeSelection = A; }
  void FixerAfficherNumeros(bool A) { FAfficherNumeros = A; }
  void FixerTexteReference(const std::string& A) { FTexteReference = A; }
  void FixerCouleursCalendrier(TColor APaire, TColor AImpaire, TColor AInactive) {
    FCouleurPaire = APaire;
    FCouleurImpaire = AImpaire;
    FCouleurInactive = AInactive;
  }
  // The drawn button after the zones (equal widths); owned.
  void FixerBouton(TDrawPictoClass* ABouton);
  bool Tronque() const { return FTronque; }
  double Total() const { return FTotal; }

  std::function<void(TDrawControl* Sender, int AZone)> OnFinSelection;
  std::function<void(TDrawControl* Sender, int APremiere, int ADerniere, bool ASelectionnee)> OnSelection;

 private:
  bool SurBouton(int X, int Y);
  std::vector<TZoneRect> FZones;
  std::vector<TZoneRect> FZonesAppui;
  int FZoneSurvol = -1;
  int FZoneAppui = -1;
  bool FAfficherNumeros = false;
  bool FLibellesPerimes = true;
  double FTotal = 0;
  TColor FCouleurPaire = clNone;
  TColor FCouleurImpaire = clNone;
  TColor FCouleurInactive = clNone;
  TDispositionZones FModeDisposition = TDispositionZones::Proportionnelle;
  int FLargeurTotale = 0;
  int FLargeurZone = 0;
  std::string FTexteReference;
  TDrawPictoClass* FBouton = nullptr;
  TSelectionZones FModeSelection = TSelectionZones::Aucune;
  bool FTronque = false;
};
