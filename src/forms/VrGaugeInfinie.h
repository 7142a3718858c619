#pragma once
// The animated busy indicator of wait windows. A background thread moves the animation on, under
// a lock it shares with the control, and asks the main loop to repaint; the control draws the
// frame on the main thread (text shaping and the windows are the main thread's). The thread and
// the control share the lock and the state by shared ownership, so neither can outlive the
// other's data; stopping joins the thread.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <chrono>

#include "graphics/TypeJeuCouleur.h"
#include "platform/canvas/Image.h"
#include "platform/ui/Controles.h"

enum TProgressionAnimation : uint8_t { at3Carres, atRotate, atAlternate, atSpeedVariation, atComboPapillon, atComboAbeille, atCarreTremalin };
// Which texts the gauge draws (bits).
using TProgressCaptions = uint8_t;
inline constexpr TProgressCaptions pcPerCent = 1;
inline constexpr TProgressCaptions pcElapsed = 2;
inline constexpr TProgressCaptions pcMinMax = 4;

// What one frame shows.
struct TImageJauge {
  TProgressionAnimation Type = at3Carres;
  int PositionDessin = 0;
  TProgressCaptions Textes = 0;
  int Min = 0, Max = 100, Position = 0;
  TJeuxCouleurs Jeu;
  // Since the start of the animation; -1 while none runs.
  int64_t EcouleMs = -1;
  // The picture of the sequence shown (types with one).
  int ImageSequence = 0;
  // The screen's density and theme the frame is drawn for.
  int PPI = 96;
  bool Sombre = false;
};

class TVrGaugeInfinie : public TCustomControl {
 public:
  explicit TVrGaugeInfinie(TComponent* AOwner);
  ~TVrGaugeInfinie() override;

  void Demarrer();
  void Arreter();
  bool EnCours() const { return FThread.joinable(); }
  void SetProgression(int AMin, int AMax, int APosition);
  int Position() const { return FPosition; }
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  // A change reaches a running animation at its next frame.
  TProgressionAnimation AnimationType() const { return FType; }
  void SetAnimationType(TProgressionAnimation AType);
  TProgressCaptions ProgressCaptions() const { return FTextes; }
  void SetProgressCaptions(TProgressCaptions ATextes);
  bool StartAuto = false;
  TJeuxCouleurs JeuCouleur;
  // What a frame shows now (the thread gets a copy at its start).
  TImageJauge ImageCourante() const;
  // The pictures of the type's sequence, made for the control's size when the animation starts.
  const std::vector<TImage>& Sequence() const { return FSequence; }
  // Steps the animation thread has taken so far (tests wait on it).
  int ImagesDessinees() const;
  void SetVisible(bool AVisible) override;

  struct TEtat;

 protected:
  void Paint() override;
  void EffacerFond(TCanvas&) override {}

 private:
  std::shared_ptr<TEtat> FEtat;
  std::thread FThread;
  std::vector<TImage> FSequence;
  std::chrono::steady_clock::time_point FDebut;
  int FMin = 0, FMax = 100, FPosition = 0;
  TProgressionAnimation FType = at3Carres;
  TProgressCaptions FTextes = 0;
  void Resynchroniser();
};

// One frame of the animation at a draw position (the squares' x, the ring's angle).
class TTheme;
void DessinerImageJauge(TImage& AImage, const TTheme& ATheme, const TImageJauge& AImageJauge);
// Where the ring's progress stands, in degrees from the right (-90 at the top): the position over
// the range with pcPerCent, the draw position otherwise.
double AngleProgressionJauge(const TImageJauge& AImageJauge);
// The progress text of a frame ("3/12 s" and a line break with the elapsed time, then "42%" or
// "4 / 10"); empty when there is none.
std::string TexteProgression(const TImageJauge& AImageJauge);
// The number of pictures of a type's sequence (0: none) and their size for a control of AW x AH.
int NombreImagesSequence(TProgressionAnimation AType);
TSize TailleImageSequence(TProgressionAnimation AType, int AW, int AH);
// The sequence: the program's pictures "LoaderSequencePap00".. when it carries them, otherwise the
// loader glyph, each on the background colour. Main thread (glyphs go through pango).
std::vector<TImage> ChargerSequence(TProgressionAnimation AType, int AW, int AH, TColor AFond);
