/*
 * Simulates a desktop in memory, so that window code runs without a display, and plays the user
 * who acts on it. Windows enter a table by id when created and a bottom-to-top stacking list when
 * shown. The driver turns a mouse, key or file-drag gesture into queued events, then runs the
 * message loop until it is idle, so the consequences have been handled when the call returns.
 * Windows, system and driver share the ids of the active window, the one under the mouse and the
 * one being moved, 0 meaning none. Windows belong to their creators and must be destroyed before
 * the system.
 */
#include "platform/ws/SystemeFenetresVirtuel.h"

#include <algorithm>
#include <cassert>

#include "platform/thread/Horloge.h"

class TFenetreVirtuelle : public TFenetreSysteme {
 public:
  TFenetreVirtuelle(TSystemeFenetresVirtuel& ASysteme, uint32_t AId, TGenreFenetre AGenre)
      : TFenetreSysteme(AId, AGenre), FSysteme(ASysteme) {}
  // Removes the id from the shared state, since the table holds a plain pointer that would dangle.
  // Unlike hiding, this queues no focus event and activates no other window. The presentation
  // count stays readable.
  ~TFenetreVirtuelle() override {
    if (FSysteme.FDeplacement == FId) FSysteme.FDeplacement = 0;
    FSysteme.FFenetres.erase(FId);
    std::erase(FSysteme.FOrdre, FId);
    if (FSysteme.FActive == FId) FSysteme.FActive = 0;
    if (FSysteme.FSousSouris == FId) FSysteme.FSousSouris = 0;
  }
  // Keeps the starting point and bounds, from which Souris computes each later position. Capture
  // is dropped because the desktop now holds the mouse; kept, it would still draw the mouse here
  // after the move.
  void DeplacerALaSouris(TBoutonSouris, TPoint APointEcran) override {
    FSysteme.FDeplacement = FId;
    FSysteme.FDepartDeplacement = APointEcran;
    FSysteme.FBornesDeplacement = FBornes;
    FCapture = false;
  }
  void SetVisible(bool AVisible) override {
    if (!AVisible && FSysteme.FDeplacement == FId) FSysteme.FDeplacement = 0;
    TFenetreSysteme::SetVisible(AVisible);
    // Removing before adding means that showing a visible window again raises it instead of
    // listing it twice.
    std::erase(FSysteme.FOrdre, FId);
    if (AVisible) {
      // As on a desktop: a window that opens on a screen of another resolution than 96 pixels per
      // inch is told so once.
      if (!FResolutionSignalee && FSysteme.FPPI != 96) {
        TEvenementFenetre e;
        e.Genre = TGenreEvenement::geEchelle;
        e.Fenetre = FId;
        e.X = FSysteme.FPPI;
        FSysteme.Empiler(e);
      }
      FResolutionSignalee = true;
      FSysteme.FOrdre.push_back(FId);
      if (FGenre == TGenreFenetre::gfPrincipale || FGenre == TGenreFenetre::gfDialogue) Activer();
    } else if (FSysteme.FActive == FId) {
      Focus(false);
      // Cleared before another window is activated, otherwise Activer would queue a second focus
      // loss for this one.
      FSysteme.FActive = 0;
      // The keyboard goes back to the owner, else to the topmost framed window.
      TFenetreSysteme* suivante = FProprietaire ? FSysteme.Fenetre(FProprietaire) : nullptr;
      if (!suivante || !suivante->Visible()) {
        suivante = nullptr;
        // This window has already left the list, so the search from the top cannot find it again.
        for (auto it = FSysteme.FOrdre.rbegin(); it != FSysteme.FOrdre.rend() && !suivante; ++it) {
          TFenetreSysteme* f = FSysteme.Fenetre(*it);
          if (f->Genre() == TGenreFenetre::gfPrincipale || f->Genre() == TGenreFenetre::gfDialogue) suivante = f;
        }
      }
      if (suivante) suivante->Activer();
    }
  }
  // Restacks even when the window is already active, but queues focus events only when the active
  // window changes. Pop-ups and hints never take the keyboard.
  void Activer() override {
    if (!FVisible || FGenre == TGenreFenetre::gfPopup || FGenre == TGenreFenetre::gfBulle) return;
    // As a desktop does, the window activated comes above the others, and the windows it owns
    // (its dialogs, theirs in turn) stay above it in their order.
    std::erase(FSysteme.FOrdre, FId);
    FSysteme.FOrdre.push_back(FId);
    // Climbs from a window through its owners. If 1 owns 2 and 2 owns 3, then activating 1 tests
    // 3: its owner 2 does not match, the next owner 1 does.
    auto possedee = [this](uint32_t AId) {
      int profondeur = 0;  // a chain of owners is short; a loop in it must not hang the screen
      for (const TFenetreSysteme* f = FSysteme.Fenetre(AId); f && f->Proprietaire() && ++profondeur < 64;
           f = FSysteme.Fenetre(f->Proprietaire()))
        if (f->Proprietaire() == FId) return true;
      return false;
    };
    // Collected first because the loop below reorders the list being read. With 1 owning 2, 2
    // owning 3 and 4 unrelated, activating 1 turns 1,2,3,4 into 2,3,4,1, then into 4,1,2,3.
    std::vector<uint32_t> dessus;
    for (uint32_t id : FSysteme.FOrdre)
      if (id != FId && possedee(id)) dessus.push_back(id);
    for (uint32_t id : dessus) {
      std::erase(FSysteme.FOrdre, id);
      FSysteme.FOrdre.push_back(id);
    }
    if (FSysteme.FActive == FId) return;
    if (FSysteme.FActive) {
      if (auto* f = FSysteme.Fenetre(FSysteme.FActive)) static_cast<TFenetreVirtuelle*>(f)->Focus(false);
    }
    FSysteme.FActive = FId;
    Focus(true);
  }
  // Counts a call on a hidden window as a presentation, but not as a displayed image.
  void Presenter(const TRect&) override {
    ++FSysteme.FPresentations[FId];
    if (FVisible) ++FImagesAffichees;
  }

 private:
  // Queued rather than delivered at once, so the program reacts only when the loop runs, after the
  // stacking and active id are up to date.
  void Focus(bool AEntree) {
    TEvenementFenetre e;
    e.Genre = AEntree ? TGenreEvenement::geFocusEntree : TGenreEvenement::geFocusSortie;
    e.Fenetre = FId;
    FSysteme.Empiler(e);
  }
  TSystemeFenetresVirtuel& FSysteme;
  bool FResolutionSignalee = false;
};

TSystemeFenetresVirtuel::TSystemeFenetresVirtuel(TSize AEcran, int APPI) : FEcran(AEcran), FPPI(APPI) {}

TSystemeFenetresVirtuel::~TSystemeFenetresVirtuel() {
  assert(FFenetres.empty() && "windows must go before their backend");
}

// The caller owns the window; the table only borrows it until the destructor removes it. It joins
// the stacking list when first shown.
std::unique_ptr<TFenetreSysteme> TSystemeFenetresVirtuel::CreerFenetre(TGenreFenetre AGenre) {
  auto f = std::make_unique<TFenetreVirtuelle>(*this, FProchainId++, AGenre);
  FFenetres[f->Id()] = f.get();
  return f;
}

// Both forms are replaced together, so a text-only copy leaves no HTML from an earlier one.
void TSystemeFenetresVirtuel::EcrirePressePapiers(const std::string& ATexte, const std::string& AHtml) {
  FPressePapiers = ATexte;
  FPressePapiersHtml = AHtml;
}

// Gives null for an unknown or destroyed id, which lets callers keep ids instead of pointers.
TFenetreSysteme* TSystemeFenetresVirtuel::Fenetre(uint32_t AId) const {
  auto it = FFenetres.find(AId);
  return it == FFenetres.end() ? nullptr : it->second;
}

// A disabled window is still returned, so it shields those beneath it; Souris then withholds the
// input.
TFenetreSysteme* TSystemeFenetresVirtuel::FenetreAuPoint(TPoint AEcran) const {
  // Pop-ups and hints stay above the framed windows.
  for (int passe = 0; passe < 2; ++passe) {
    for (auto it = FOrdre.rbegin(); it != FOrdre.rend(); ++it) {
      TFenetreSysteme* f = Fenetre(*it);
      const bool flottante = f->Genre() == TGenreFenetre::gfPopup || f->Genre() == TGenreFenetre::gfBulle;
      // Pass 0 keeps the floating windows, pass 1 the framed ones.
      if (flottante != (passe == 0)) continue;
      if (f->Visible() && !f->TransparentSouris() && f->Bornes().Contains(AEcran) &&
          f->DansForme({AEcran.X - f->Bornes().Left, AEcran.Y - f->Bornes().Top}))
        return f;
    }
  }
  return nullptr;
}

std::vector<uint32_t> TSystemeFenetresVirtuel::OrdreEmpilement() const {
  std::vector<uint32_t> l;
  for (uint32_t id : FOrdre)
    if (const TFenetreSysteme* f = Fenetre(id); f->Genre() == TGenreFenetre::gfPrincipale || f->Genre() == TGenreFenetre::gfDialogue)
      l.push_back(id);
  return l;
}

int TSystemeFenetresVirtuel::NombrePresentations(uint32_t AId) const {
  auto it = FPresentations.find(AId);
  return it == FPresentations.end() ? 0 : it->second;
}

// ---- the driver ----

void TPiloteVirtuel::Souris(TGenreEvenement AGenre, TPoint AEcran, TBoutonSouris ABouton, TShiftState AShift,
                            int ADelta) {
  TSystemeFenetresVirtuel& s = FSysteme;
  s.FSouris = AEcran;
  if (s.FDeplacement) {
    // The desktop moves the window: the program sees its new bounds, the release ends the move.
    TFenetreSysteme* f = s.Fenetre(s.FDeplacement);
    if (f && AGenre == TGenreEvenement::geSourisDeplacement) {
      // Offsets from the start of the move, not from the last position, so no error builds up.
      // With Left at 100 and a start at X 150, a mouse at 170 gives 120, then at 160 gives 110.
      TRect r = s.FBornesDeplacement;
      r.Offset(AEcran.X - s.FDepartDeplacement.X, AEcran.Y - s.FDepartDeplacement.Y);
      f->SetBornes(r);
      TEvenementFenetre e;
      e.Genre = TGenreEvenement::geRedimension;
      e.Fenetre = f->Id();
      e.Rect = r;
      s.Empiler(e);
      JusquAuRepos();
      return;
    }
    // Anything but a move ends the drag. A release is swallowed; another event goes on to normal
    // routing.
    s.FDeplacement = 0;
    if (f && AGenre == TGenreEvenement::geSourisHaut) {
      JusquAuRepos();
      return;
    }
  }
  // A captured mouse goes to its window wherever it is. A disabled window takes no input, and its
  // capture none either: the window whose release opened a dialog still says it holds the mouse.
  TFenetreSysteme* cible = nullptr;
  for (auto& [id, f] : s.FFenetres)
    if (f->SourisCapturee() && f->Enabled()) cible = f;
  if (!cible) cible = s.FenetreAuPoint(AEcran);
  // Under capture this is the capturing window, even with the pointer elsewhere, so entry and exit
  // events follow the receiver of the input.
  const uint32_t dessous = cible ? cible->Id() : 0;
  if (dessous != s.FSousSouris) {
    if (s.FSousSouris) {
      TEvenementFenetre e;
      e.Genre = TGenreEvenement::geSourisSortie;
      e.Fenetre = s.FSousSouris;
      s.Empiler(e);
    }
    s.FSousSouris = dessous;
    if (dessous) {
      TEvenementFenetre e;
      e.Genre = TGenreEvenement::geSourisEntree;
      e.Fenetre = dessous;
      s.Empiler(e);
    }
  }
  if (!cible || !cible->Enabled()) {
    JusquAuRepos();
    return;
  }
  // Activated before the press is queued, so the focus events reach the program first.
  if (AGenre == TGenreEvenement::geSourisBas) cible->Activer();
  TEvenementFenetre e;
  e.Genre = AGenre;
  e.Fenetre = cible->Id();
  // Relative to the window, and possibly negative under capture: Left 100 and a mouse at 80 give
  // -20.
  e.X = AEcran.X - cible->Bornes().Left;
  e.Y = AEcran.Y - cible->Bornes().Top;
  e.Bouton = ABouton;
  e.Shift = AShift;
  e.Delta = ADelta;
  s.Empiler(e);
  JusquAuRepos();
}

void TPiloteVirtuel::Deplacer(TPoint AEcran, TShiftState AShift) {
  Souris(TGenreEvenement::geSourisDeplacement, AEcran, TBoutonSouris::mbLeft, AShift);
}

// A press at a new place is preceded by a move, so the window gets its entry and hover events
// first.
void TPiloteVirtuel::Appuyer(TPoint AEcran, TBoutonSouris ABouton, TShiftState AShift) {
  if (FSysteme.FSouris != AEcran) Deplacer(AEcran, AShift);
  Souris(TGenreEvenement::geSourisBas, AEcran, ABouton, AShift);
}

void TPiloteVirtuel::Relacher(TPoint AEcran, TBoutonSouris ABouton, TShiftState AShift) {
  // The move carries ssLeft so that the window sees a drag, not a hover.
  if (FSysteme.FSouris != AEcran) Deplacer(AEcran, AShift | ssLeft);
  Souris(TGenreEvenement::geSourisHaut, AEcran, ABouton, AShift);
}

void TPiloteVirtuel::Cliquer(TPoint AEcran, TBoutonSouris ABouton, TShiftState AShift) {
  Appuyer(AEcran, ABouton, AShift);
  Relacher(AEcran, ABouton, AShift);
}

// The window receives press, release, press with ssDouble, release.
void TPiloteVirtuel::DoubleCliquer(TPoint AEcran) {
  Cliquer(AEcran);
  Appuyer(AEcran, TBoutonSouris::mbLeft, ssDouble);
  Relacher(AEcran);
}

void TPiloteVirtuel::Molette(TPoint AEcran, int ADelta, TShiftState AShift) {
  Souris(TGenreEvenement::geMolette, AEcran, TBoutonSouris::mbLeft, AShift, ADelta);
}

void TPiloteVirtuel::Touche(uint16_t ATouche, TShiftState AShift) { ToucheEtTexte(ATouche, {}, AShift); }

// Sends the whole string as one text event without key events; with no active window it is
// dropped.
void TPiloteVirtuel::Taper(const std::string& ATexte) {
  TSystemeFenetresVirtuel& s = FSysteme;
  if (!s.FActive) return;
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geTexte;
  e.Fenetre = s.FActive;
  e.Texte = ATexte;
  s.Empiler(e);
  JusquAuRepos();
}

// Queues key down, text, key up. All three go to the window active at the start, even if handling
// the first moves the focus.
void TPiloteVirtuel::ToucheEtTexte(uint16_t ATouche, const std::string& ATexte, TShiftState AShift) {
  TSystemeFenetresVirtuel& s = FSysteme;
  if (!s.FActive) return;
  TEvenementFenetre e;
  e.Fenetre = s.FActive;
  e.Touche = ATouche;
  e.Shift = AShift;
  e.Genre = TGenreEvenement::geToucheBas;
  s.Empiler(e);
  if (!ATexte.empty()) {
    e.Genre = TGenreEvenement::geTexte;
    e.Texte = ATexte;
    s.Empiler(e);
    // The same event is reused, so the key up must not carry the text.
    e.Texte.clear();
  }
  e.Genre = TGenreEvenement::geToucheHaut;
  s.Empiler(e);
  JusquAuRepos();
}

// Only queues the request; whether the window closes is up to the program.
void TPiloteVirtuel::Fermer(uint32_t AFenetre) {
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geFermeture;
  e.Fenetre = AFenetre;
  FSysteme.Empiler(e);
  JusquAuRepos();
}

void TPiloteVirtuel::JusquAuRepos() {
  // Bounded so that a control that posts forever fails the test instead of hanging it.
  for (int i = 0; i < 100000; ++i)
    if (!FSysteme.TraiterUnMessage(0)) return;
  assert(false && "the loop never came to rest");
}

void TPiloteVirtuel::Avancer(int64_t AMs) {
  auto* h = dynamic_cast<THorlogeVirtuelle*>(&HorlogeCourante());
  assert(h && "a virtual clock must be installed");
  // Step by step so that periodic timers fire once per period.
  const int64_t fin = h->TickCountMs() + AMs;
  JusquAuRepos();
  while (h->TickCountMs() < fin) {
    h->Avancer(1);
    JusquAuRepos();
  }
}

// The id must name a living window. The loop is not run, so the image shows what has been painted
// so far.
TImage TPiloteVirtuel::Image(uint32_t AFenetre) const {
  TFenetreSysteme* f = FSysteme.Fenetre(AFenetre);
  assert(f);
  return f->Tampon();
}

void TPiloteVirtuel::EnregistrerPng(uint32_t AFenetre, const std::string& AChemin) const {
  Image(AFenetre).EnregistrerPng(AChemin);
}

TEffetGlisser TPiloteVirtuel::Glisser(TGenreEvenement AGenre, TPoint AEcran, const std::vector<std::string>& AFichiers,
                                      TShiftState AShift) {
  TFenetreSysteme* cible = FSysteme.FenetreAuPoint(AEcran);
  const uint32_t id = cible ? cible->Id() : 0;
  // The window left behind gets its exit event before the new one hears of the files.
  if (FFenetreGlisser && FFenetreGlisser != id) AbandonnerGlisser();
  if (!cible) return TEffetGlisser::egAucun;
  std::string chemins;
  // One path per line: "a" and "b" become "a\nb".
  for (const auto& f : AFichiers) chemins += (chemins.empty() ? "" : "\n") + f;
  TEvenementFenetre e;
  e.Fenetre = id;
  e.X = AEcran.X - cible->Bornes().Left;
  e.Y = AEcran.Y - cible->Bornes().Top;
  e.Shift = AShift;
  e.Texte = chemins;
  if (AGenre == TGenreEvenement::geFichiersSurvol && FFenetreGlisser != id) {
    e.Genre = TGenreEvenement::geFichiersEntree;
    FSysteme.Empiler(e);
  }
  e.Genre = AGenre;
  FSysteme.Empiler(e);
  // Reset before the loop handles the events, so a window that gives no answer counts as refusing
  // instead of repeating its last reply.
  cible->RepondreGlisser(TEffetGlisser::egAucun);
  // A drop ends the drag, so no exit event follows it; a hover remembers the window, so the next
  // one there queues no second entry.
  FFenetreGlisser = AGenre == TGenreEvenement::geFichiersDepot ? 0 : id;
  JusquAuRepos();
  return cible->ReponseGlisser();
}

TEffetGlisser TPiloteVirtuel::GlisserFichiers(TPoint AEcran, const std::vector<std::string>& AFichiers, TShiftState AShift) {
  return Glisser(TGenreEvenement::geFichiersSurvol, AEcran, AFichiers, AShift);
}

TEffetGlisser TPiloteVirtuel::DeposerFichiers(TPoint AEcran, const std::vector<std::string>& AFichiers, TShiftState AShift) {
  return Glisser(TGenreEvenement::geFichiersDepot, AEcran, AFichiers, AShift);
}

void TPiloteVirtuel::AbandonnerGlisser() {
  if (!FFenetreGlisser) return;
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geFichiersSortie;
  e.Fenetre = FFenetreGlisser;
  // Forgotten before the loop runs, so a repeated call queues no second exit.
  FFenetreGlisser = 0;
  FSysteme.Empiler(e);
  JusquAuRepos();
}
