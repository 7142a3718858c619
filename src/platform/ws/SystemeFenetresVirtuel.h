#pragma once
// The headless backend: a virtual screen whose windows are their back-store images, the process
// clock (virtual in tests) for timers and sleeps, and input scripted by TPiloteVirtuel. It behaves
// as the GTK backend does towards the program: same events, same back-store, same paint step.

#include <map>
#include <string>

#include "platform/ws/SystemeFenetres.h"

class TSystemeFenetresVirtuel : public TSystemeFenetres {
 public:
  explicit TSystemeFenetresVirtuel(TSize AEcran = {1280, 1024}, int APPI = 96);
  ~TSystemeFenetresVirtuel() override;

  std::unique_ptr<TFenetreSysteme> CreerFenetre(TGenreFenetre AGenre) override;
  int PPIEcran() const override { return FPPI; }
  bool Composite() const override { return FComposite; }
  // A desktop without a compositor (as plain X servers are).
  void SetComposite(bool A) { FComposite = A; }
  void SetPPIEcran(int APPI) { FPPI = APPI; }
  TRect ZoneTravail() const override { return FMoniteurs.empty() ? Rect(0, 0, FEcran.cx, FEcran.cy) : FMoniteurs.front(); }
  std::vector<TRect> ZonesTravailMoniteurs() const override {
    return FMoniteurs.empty() ? std::vector<TRect>{ZoneTravail()} : FMoniteurs;
  }
  // The monitors' work areas, the primary one first (empty: one monitor, the whole screen).
  void SetMoniteurs(std::vector<TRect> AZones) { FMoniteurs = std::move(AZones); }
  TPoint PositionSouris() const override { return {FSouris.X + FDecalageSouris.X, FSouris.Y + FDecalageSouris.Y}; }
  // A desktop whose pointer position is not where the windows' origins put it (a window manager's
  // frame on X11; Wayland gives none): the position read differs by ADecalage from the events'.
  void SetDecalagePositionSouris(TPoint ADecalage) { FDecalageSouris = ADecalage; }
  // Held keys are the test's to set: a scripted event carries its own state, this one is read between events.
  TShiftState ModificateursEnfonces() const override { return FModificateurs; }
  void SetModificateursEnfonces(TShiftState AModificateurs) { FModificateurs = AModificateurs; }
  void EcrirePressePapiers(const std::string& ATexte, const std::string& AHtml = {}) override;
  std::string LirePressePapiers() override { return FPressePapiers; }
  std::string LirePressePapiersHtml() override { return FPressePapiersHtml; }

  // The windows of the screen, by id (visible or not).
  TFenetreSysteme* Fenetre(uint32_t AId) const;
  const std::map<uint32_t, TFenetreSysteme*>& Fenetres() const { return FFenetres; }
  // The visible window under a screen point, topmost first (pop-ups and hints above the others).
  TFenetreSysteme* FenetreAuPoint(TPoint AEcran) const;
  uint32_t FenetreActive() const override { return FActive; }
  std::vector<uint32_t> OrdreEmpilement() const override;
  // Number of times each window presented a part of its back-store (tests of the paint step).
  int NombrePresentations(uint32_t AId) const;
  // The window the desktop is moving with the mouse (0: none).
  uint32_t FenetreDeplacee() const { return FDeplacement; }

 private:
  friend class TFenetreVirtuelle;
  friend class TPiloteVirtuel;
  TSize FEcran;
  int FPPI;
  bool FComposite = true;
  TPoint FSouris{-1, -1};
  TPoint FDecalageSouris{0, 0};
  TShiftState FModificateurs = 0;
  uint32_t FProchainId = 1;
  uint32_t FActive = 0;
  uint32_t FSousSouris = 0;
  std::map<uint32_t, TFenetreSysteme*> FFenetres;
  std::map<uint32_t, int> FPresentations;
  std::vector<uint32_t> FOrdre;  // stacking order, bottom first
  std::string FPressePapiers;
  std::string FPressePapiersHtml;
  std::vector<TRect> FMoniteurs;
  // A move by drag under way: the window, the press point and the window's bounds then.
  uint32_t FDeplacement = 0;
  TPoint FDepartDeplacement;
  TRect FBornesDeplacement;
};

// Drives the virtual screen as a user would: every action queues the events a real desktop sends,
// then runs the loop until it is idle (posted calls, input, due timers and the paint step done).
class TPiloteVirtuel {
 public:
  explicit TPiloteVirtuel(TSystemeFenetresVirtuel& ASysteme) : FSysteme(ASysteme) {}

  // Screen coordinates.
  void Deplacer(TPoint AEcran, TShiftState AShift = 0);
  void Appuyer(TPoint AEcran, TBoutonSouris ABouton = TBoutonSouris::mbLeft, TShiftState AShift = 0);
  void Relacher(TPoint AEcran, TBoutonSouris ABouton = TBoutonSouris::mbLeft, TShiftState AShift = 0);
  void Cliquer(TPoint AEcran, TBoutonSouris ABouton = TBoutonSouris::mbLeft, TShiftState AShift = 0);
  void DoubleCliquer(TPoint AEcran);
  void Molette(TPoint AEcran, int ADelta, TShiftState AShift = 0);
  // A key pressed and released on the active window (no text).
  void Touche(uint16_t ATouche, TShiftState AShift = 0);
  // Text typed through the input method (UTF-8), one commit.
  void Taper(const std::string& ATexte);
  // A key that types a character, as a keyboard sends it: pressed, its text, released.
  void ToucheEtTexte(uint16_t ATouche, const std::string& ATexte, TShiftState AShift = 0);
  void Fermer(uint32_t AFenetre);
  // Files dragged from the desktop over a screen point, then dropped there or taken away; each
  // step answers the effect the window gave (egAucun: refused).
  TEffetGlisser GlisserFichiers(TPoint AEcran, const std::vector<std::string>& AFichiers, TShiftState AShift = 0);
  TEffetGlisser DeposerFichiers(TPoint AEcran, const std::vector<std::string>& AFichiers, TShiftState AShift = 0);
  void AbandonnerGlisser();
  // Runs the loop until nothing is pending; timers in the future do not fire.
  void JusquAuRepos();
  // Moves the virtual clock (which must be installed) by AMs, firing the timers that come due.
  void Avancer(int64_t AMs);
  // The back-store of a window as a picture.
  TImage Image(uint32_t AFenetre) const;
  void EnregistrerPng(uint32_t AFenetre, const std::string& AChemin) const;

 private:
  void Souris(TGenreEvenement AGenre, TPoint AEcran, TBoutonSouris ABouton, TShiftState AShift, int ADelta = 0);
  TEffetGlisser Glisser(TGenreEvenement AGenre, TPoint AEcran, const std::vector<std::string>& AFichiers, TShiftState AShift);
  TSystemeFenetresVirtuel& FSysteme;
  uint32_t FFenetreGlisser = 0;
};
