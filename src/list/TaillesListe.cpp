/*
 * Computes the sizes of a list panel from its grid, shares the panel's width among the columns,
 * and handles the caption zone under the grid and the hourglass over it. Measures are recomputed
 * from the live grid at every call, starting from the pixels outside the cells (lines, edges,
 * scroll bars) and adding widths or heights. Only the reference widths are kept between calls;
 * AjusterLargeursColonnes measures them again when their count no longer matches the columns. For
 * the hourglass, DebuterTraitement must come before AfficherProgression, which counts its delay
 * from there.
 */
#include "list/TaillesListe.h"

#include <algorithm>

#include "forms/VrHourglass.h"
#include "graphics/VrDrawText.h"
#include "list/GardeZoneDessin.h"
#include "list/VrSkinListe.h"
#include "list/ZonesFixesListe.h"
#include "platform/thread/Horloge.h"

namespace {
// The byte must come in unsigned: with a signed char, the UTF-8 bytes of an accented letter would
// be negative and pass for blanks.
bool EstBlanc(unsigned char ACar) { return ACar <= ' ' || ACar == 0x7F; }
}  // namespace

// ---- free zone ----

void TInfosZoneLibre::SetCaption(const std::string& AValeur) {
  if (AValeur == FCaption) return;
  size_t debut = 0, fin = AValeur.size();
  while (debut < fin && EstBlanc(static_cast<unsigned char>(AValeur[debut]))) ++debut;
  while (fin > debut && EstBlanc(static_cast<unsigned char>(AValeur[fin - 1]))) --fin;
  FCaption = AValeur.substr(debut, fin - debut);
  Changed();
}

void TInfosZoneLibre::SetVisible(bool AValeur) {
  if (AValeur == FVisible) return;
  FVisible = AValeur;
  Changed();
}

void TInfosZoneLibre::Changed() {
  // The zone takes its height from the panel's layout, which is computed again only when the panel
  // has a parent and is visible.
  if (FProprietaire.Parent() && FProprietaire.Visible()) FProprietaire.CalculerDisposition();
}

// ---- measures ----

TTaillesListe::TTaillesListe(TVrCustomSkinListe& APanneau) : P(APanneau), FZoneLibre(APanneau) {}

TTaillesListe::~TTaillesListe() = default;

int TTaillesListe::LargeurHorsCellules() const {
  TTremalinListe& g = P.Liste();
  // Five columns with 1-pixel lines and no vertical bar give 1 + 4 + 1 = 6; a visible bar replaces
  // the last pixel by its width.
  return 1 + (g.ColCount() - 1) * g.DrawInfo().EffectiveVertLineWidth +
         (P.AscenseurVVisible() ? P.GetLargeurAscenseurV() : 1);
}

int TTaillesListe::LargeurTotale() const {
  TTremalinListe& g = P.Liste();
  int w = LargeurHorsCellules() + P.LargeurColonnesFixesDroite();
  for (int c = 0; c < g.ColCount(); ++c) w += g.GetColWidths(c);
  return w;
}

int TTaillesListe::HauteurHorsCellules() const {
  TTremalinListe& g = P.Liste();
  return 1 + (g.RowCount() - 1) * g.DrawInfo().EffectiveHorzLineWidth +
         (P.AscenseurH().Visible() ? P.GetHauteurAscenseurH() : 1);
}

int TTaillesListe::HauteurBoutonsAscenseurV() const {
  if (!P.AscenseurVVisible()) return 0;
  TVrAscenseurVListe& v = P.AscenseurV();
  // The max keeps a bar narrower than 2 pixels from taking height away.
  return v.FYSuivant + 2 * std::max(0, v.Width() - 2);
}

int TTaillesListe::HauteurMinimale() const {
  TTremalinListe& g = P.Liste();
  const int M = HauteurBoutonsAscenseurV() + (P.AscenseurH().Visible() ? P.GetHauteurAscenseurH() : 0);
  int T = HauteurHorsCellules();
  for (int r = 0; r < g.RowCount(); ++r) {
    T += g.GetRowHeights(r);
    // Stops at the first row that passes M, so a long list is not walked to its end.
    if (T > M) return M;
  }
  return std::max(T + P.HauteurLignesFixesBas(), M);
}

int TTaillesListe::HauteurTotale() const {
  TTremalinListe& g = P.Liste();
  int h = HauteurHorsCellules() + P.HauteurLignesFixesBas();
  // Clamped to 0..RowCount, so the fixed rows are added one by one here and the sum below starts
  // just after them.
  const int fixes = std::min(std::max(g.FixedRows(), 0), g.RowCount());
  for (int r = 0; r < fixes; ++r) h += g.GetRowHeights(r);
  int64_t hauteurs = 0;
  int32_t nombre = 0;
  g.SommerLignesOccupees(fixes, g.RowCount(), hauteurs, nombre);
  return std::max(h + static_cast<int>(hauteurs), HauteurMinimale());
}

int TTaillesListe::HauteurPourLignes(int N) const {
  // Assumes rows of the default height: 10 rows of 20 pixels with 1-pixel lines and no horizontal
  // bar give 1 + 9 + 200 + 1 = 211.
  TTremalinListe& g = P.Liste();
  return 1 + (N - 1) * g.DrawInfo().EffectiveHorzLineWidth + N * g.DefaultRowHeight() +
         (P.AscenseurH().Visible() ? P.GetHauteurAscenseurH() : 1);
}

int TTaillesListe::LargeurDisponibleColonne(int ACol) const {
  // What the panel's width leaves once everything but this column is placed; negative when the
  // rest already overflows.
  return P.Width() - (LargeurTotale() - P.Liste().GetColWidths(ACol));
}

// ---- column widths ----

void TTaillesListe::CalculerLargeursReference() {
  TTremalinListe& g = P.Liste();
  // The font must be set before the columns are measured, as the widths depend on it.
  g.PreparerPolice(g.GetCanvasPeinture());
  FLargeursReference.assign(static_cast<size_t>(std::max(0, g.ColCount())), 0);
  const TGardeZoneDessin garde(g);
  for (int c = 0; c < g.ColCount(); ++c) FLargeursReference[static_cast<size_t>(c)] = g.CalculerLargeurColonne(c, false);
}

void TTaillesListe::AjusterLargeursColonnes() {
  TTremalinListe& g = P.Liste();
  const int n = g.ColCount();
  if (n <= 0) return;
  if (static_cast<int>(FLargeursReference.size()) != n) CalculerLargeursReference();
  // A working copy in 64 bits: the marks set below leave the stored references intact, and width
  // times width cannot overflow.
  std::vector<int64_t> R(FLargeursReference.begin(), FLargeursReference.end());
  int64_t T = 0;
  for (const int64_t r : R) T += std::max<int64_t>(0, r);
  if (T <= 0) return;
  const int64_t A = P.Width() - LargeurHorsCellules();
  const bool miseAJour = P.BeginUpdate();
  // Closes the update on every way out, and only if BeginUpdate answered True here.
  struct TFin {
    TVrCustomSkinListe& P;
    bool Actif;
    ~TFin() {
      if (Actif) P.EndUpdate();
    }
  } fin{P, miseAJour};
  // First pass: a column whose minimum is above its share keeps its minimum.
  int64_t utilise = 0;
  bool fixees = false;
  for (int c = 0; c < n; ++c) {
    const int64_t w = R[static_cast<size_t>(c)] * A / T;
    const int permis = g.BornerLargeurColonne(c, static_cast<int32_t>(w));
    if (permis > w) {
      g.SetColWidths(c, permis);
      // -1 takes the column out of the second pass. With references 100 and 300 and A = 200, the
      // shares are 50 and 150; a minimum of 80 on the first fixes it at 80, and the second then
      // gets 300 * 120 / 300 = 120.
      R[static_cast<size_t>(c)] = -1;
      utilise += permis;
      fixees = true;
    }
  }
  int64_t total = utilise;
  if (fixees) {
    int64_t T2 = 0;
    for (const int64_t r : R)
      if (r > 0) T2 += r;
    const int64_t A2 = A - utilise;
    if (T2 > 0)
      for (int c = 0; c < n; ++c)
        if (R[static_cast<size_t>(c)] > 0) {
          const int w = g.BornerLargeurColonne(c, static_cast<int32_t>(R[static_cast<size_t>(c)] * A2 / T2));
          g.SetColWidths(c, w);
          total += w;
        }
  } else {
    for (int c = 0; c < n; ++c) {
      const int w = g.BornerLargeurColonne(c, static_cast<int32_t>(R[static_cast<size_t>(c)] * A / T));
      g.SetColWidths(c, w);
      total += w;
    }
  }
  // The left-over goes to the first columns that take it.
  int64_t L = A - total;
  for (int c = 0; c < n && L > 0; ++c) {
    const int64_t offre = g.GetColWidths(c) + L;
    const int permis = g.BornerLargeurColonne(c, static_cast<int32_t>(offre));
    g.SetColWidths(c, permis);
    if (permis >= offre) break;
    // A column stopped by its maximum passes on the rest: 33 wide, offered 43 and limited to 40,
    // it leaves 3.
    L = offre - permis;
  }
}

// ---- free zone ----

int TTaillesListe::CalculerHauteurZoneLibre(int AWidth) {
  if (!FZoneLibre.Visible() || FZoneLibre.Caption().empty()) return 0;
  TTremalinListe& g = P.Liste();
  TCanvas& c = g.GetCanvasPeinture();
  g.PreparerPolice(c);
  const TRect r = CalculerRectTexte(c, 0, 0, std::max(1, AWidth), FZoneLibre.Caption(), atGauche, {}, 0);
  const int H = r.Height();
  // One line of 20 pixels with 20-pixel rows gives max(24, 30) = 30; a text 40 high gives 48.
  return std::max(static_cast<int>(1.2 * H), static_cast<int>(1.5 * g.DefaultRowHeight()));
}

void TTaillesListe::DessinerZoneLibre(TCanvas& ACanvas, int ATop, int AHauteur) {
  if (AHauteur <= 0) return;
  TTremalinListe& g = P.Liste();
  g.PreparerPolice(ACanvas);
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  const int marge = g.Peintre()->Metriques().MargeStd();
  const TRect zone{marge, ATop, g.Width() - marge, ATop + AHauteur};
  const std::string& texte = FZoneLibre.Caption();
  const TRect mesure = CalculerRectTexte(ACanvas, 0, 0, std::max(1, zone.Width()), texte, atGauche, {}, 0);
  // A text that fits on one line is centred, a wrapped one is aligned left.
  const bool uneLigne = mesure.Height() <= ACanvas.TextHeight("0");
  (void)DessinerTexteAligneRect(ACanvas, zone, texte, uneLigne ? atCentre : atGauche, {}, 0);
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Pen.Color = g.CouleurLigne;
  // The separator lies one pixel above the zone, outside its height.
  ACanvas.MoveTo(0, ATop - 1);
  ACanvas.LineTo(g.Left() + g.Width(), ATop - 1);
}

// ---- hourglass ----

void TTaillesListe::DebuterTraitement() { FDebutTraitement = HorlogeCourante().TickCountMs(); }

void TTaillesListe::AfficherProgression(double AMin, double AMax, double APosition) {
  // Short tasks never create the hourglass: calls are ignored until more than KDelaiSablierMs has
  // passed.
  if (HorlogeCourante().TickCountMs() - FDebutTraitement <= KDelaiSablierMs) return;
  if (!FSablier) {
    FSablier = new THourglass(&P);
    FSablier->SetVisible(false);
    FSablier->SetParent(&P);
  }
  if (!FSablier->Visible()) {
    // Placed only when it goes from hidden to shown; later calls just update the progress.
    const TRect r = RectSablier();
    FSablier->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FSablier->SetVisible(true);
    FSablier->BringToFront();
  }
  FSablier->SetProgression(FDebutTraitement, AMin, AMax, APosition);
}

void TTaillesListe::CacherProgression() {
  if (!FSablier) return;
  // Hidden and stopped but kept, so the next long task reuses it.
  FSablier->SetVisible(false);
  FSablier->Arreter();
}

TRect TTaillesListe::RectSablier() const {
  TTremalinListe& g = P.Liste();
  // A quarter of the grid's smaller side, capped at the scaled 60: a 200 by 160 grid gives a side
  // of 40, offset by 80 and 60.
  const int cote = std::min(std::min(g.Width(), g.Height()) / 4, g.Peintre()->Metriques().Echelle(60));
  const int x = g.Left() + (g.Width() - cote) / 2, y = g.Top() + (g.Height() - cote) / 2;
  return {x, y, x + cote, y + cote};
}
