/*
 * Holds the backend-independent half of the window system: the current backend, its event queue,
 * the cursor table and the choice of a monitor. Constructing a backend makes it both the current
 * one and the main event loop. Its events wait in a queue until the loop takes them one by one and
 * hands them to the receiver.
 */
#include "platform/ws/SystemeFenetres.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>

namespace {
TSystemeFenetres* GCourant = nullptr;
}  // namespace

void TFenetreSysteme::SetBornes(const TRect& ABornes) {
  FBornes = ABornes;
  const int l = std::max(1, ABornes.Width());
  const int h = std::max(1, ABornes.Height());
  // A mere move keeps the picture; a new size replaces it with a blank white one, at least 1 x 1
  // even for empty bounds.
  if (FTampon.Width() != l || FTampon.Height() != h) FTampon = TImage(l, h, clWhite);
}

bool TFenetreSysteme::DansForme(TPoint AClient) const {
  if (FForme.empty()) return true;
  for (const TRect& r : FForme)
    if (r.Contains(AClient)) return true;
  return false;
}

namespace {
std::map<int, int>& CurseursEcran() {
  static std::map<int, int> table;
  return table;
}
}  // namespace

void DefinirCurseurEcran(int ANumero, int ACurseurSysteme) {
  if (ANumero > 0) CurseursEcran()[ANumero] = ACurseurSysteme;
}

void EffacerCurseursEcran() { CurseursEcran().clear(); }

int CurseurEcran(int ACurseur) {
  if (ACurseur <= 0) return ACurseur;
  const auto it = CurseursEcran().find(ACurseur);
  return it != CurseursEcran().end() ? it->second : crDefault;
}

int TFenetreSysteme::CurseurAffiche() const {
  const TSystemeFenetres* s = TSystemeFenetres::Courant();
  const int global = s ? s->CurseurGlobal() : crDefault;
  // A global cursor other than crDefault wins over the window's own, and either may be a program
  // number to translate.
  return CurseurEcran(global != crDefault ? global : FCurseur);
}

TSystemeFenetres* TSystemeFenetres::Courant() { return GCourant; }

TSystemeFenetres::TSystemeFenetres() {
  assert(!GCourant && "one window-system backend at a time");
  GCourant = this;
  DefinirBoucleEvenementsPrincipale(this);
}

TSystemeFenetres::~TSystemeFenetres() {
  if (GCourant == this) GCourant = nullptr;
  // The default loop comes back only if no other loop was installed meanwhile.
  if (&BoucleEvenementsPrincipale() == this) DefinirBoucleEvenementsPrincipale(nullptr);
}

void TSystemeFenetres::Empiler(TEvenementFenetre AEvenement) { FEvenements.push_back(std::move(AEvenement)); }

bool TSystemeFenetres::TraiterEvenementSysteme() {
  if (FEvenements.empty()) PomperSysteme();
  if (FEvenements.empty()) return false;
  // Off the queue before the receiver runs, which may queue events or run the loop again.
  TEvenementFenetre e = std::move(FEvenements.front());
  FEvenements.pop_front();
  if (FRecepteur) FRecepteur(e);
  return true;
}

void TSystemeFenetres::PeindreAuRepos() {
  if (FPeinture) FPeinture();
}

TRect TSystemeFenetres::ZoneTravailPres(const TRect& ARect) const {
  const std::vector<TRect> zones = ZonesTravailMoniteurs();
  if (zones.empty()) return ZoneTravail();
  const TRect* meilleure = &zones.front();
  // Below any real overlap, so the first zone is always taken. Later ones need more overlap, or
  // less distance when nothing overlaps: for x 160 to 180 between zones ending at 100 and starting
  // at 200, on the same rows, 400 beats 3600. Ties keep the earlier zone.
  int64_t recouvrement = -1;
  int64_t distance = std::numeric_limits<int64_t>::max();
  for (const TRect& z : zones) {
    const int64_t l = std::max(0, std::min(ARect.Right, z.Right) - std::max(ARect.Left, z.Left));
    const int64_t h = std::max(0, std::min(ARect.Bottom, z.Bottom) - std::max(ARect.Top, z.Top));
    const int64_t dx = std::max({0, z.Left - ARect.Right, ARect.Left - z.Right});
    const int64_t dy = std::max({0, z.Top - ARect.Bottom, ARect.Top - z.Bottom});
    const int64_t d = dx * dx + dy * dy;
    if (l * h > recouvrement || (l * h == 0 && recouvrement == 0 && d < distance)) {
      meilleure = &z;
      recouvrement = l * h;
      distance = d;
    }
  }
  return *meilleure;
}
