/*
 * Answers a column's calls on its grid with fixed values or public fields that a test sets or
 * reads, so columns can be measured and painted without a real list. Title buttons handed out are
 * tracked here until released.
 */
#pragma once
// A grid stand-in for the columns: an image canvas, a resolution, a painter, drawn title buttons.

#include <algorithm>
#include <vector>

#include "graphics/VrDrawControls.h"
#include "list/HotePeintreTest.h"
#include "list/TypeInfoColonne.h"

namespace testsolvard {

class TGrilleTest : public IGrilleColonne {
 public:
  explicit TGrilleTest(int ALargeur = 300, int AHauteur = 60) : Hote(ALargeur, AHauteur), Peintre_(Hote) {}
  ~TGrilleTest() override {
    // Frees the buttons never given back, while the canvas they were created with still exists:
    // members are destroyed after this body.
    for (TDrawControl* c : Controles) c->Liberer();
  }
  TCanvas& CanvasGrille() override { return Hote.Canvas; }
  int PPIGrille() override { return PPI; }
  void PreparerPoliceMesure(TCanvas& C) override {
    C.Font.Name = "Arial";
    C.Font.PixelsPerInch = PPI;
    C.Font.SetSize(8);
    C.Font.Style = 0;
  }
  TPeintreCellules* Peintre() override { return &Peintre_; }
  bool AvecColonneCoches() override { return Coches; }
  // Only counts the request; the column itself is left untouched.
  void MasquerColonne(TAbstractInfoColonne*) override { ++Masquees; }
  bool AvecGroupesColonnes() override { return false; }
  int32_t RectGroupeColonne(const std::string&, int32_t, TRect&) override { return -1; }
  bool ChercherGroupe(int32_t, int32_t, TGroupeColonne&) override { return false; }
  void ModifierGroupe(const TGroupeColonne&) override {}
  TDrawButton* CreerBoutonTitre() override {
    auto* b = TDrawControl::Creer<TDrawButton>(this, &Hote.Canvas, &Hote.Canvas, false);
    Controles.push_back(b);
    return b;
  }
  void LibererControle(TDrawControl* C) override {
    // Forgotten before being freed, or the destructor would free it a second time.
    std::erase(Controles, C);
    C->Liberer();
  }
  // Stays 14 whatever the ratio or PPI, even at 192.
  int TailleControlePicto(TypeSarpFontRatio) override { return 14; }

  // Must stay declared before Peintre_, which is constructed from it.
  testsolvard::THotePeintreTest Hote;
  TPeintreCellules Peintre_;
  int PPI = 96;
  bool Coches = false;
  int Masquees = 0;
  std::vector<TDrawControl*> Controles;
};

}  // namespace testsolvard
