/*
 * Declares the drawn controls that hold an on/off value. Check box and radio button share a base
 * that paints a mark with one caption and leaves the look and height of the mark to each of them.
 * The toggle switch derives directly from TDrawControl because it lays out two captions around a
 * track. All three override Click to change the value before the click event.
 */
#pragma once
// Drawn check boxes, radio buttons and the toggle switch.

#include <string>

#include "graphics/VrDrawControl.h"
#include "graphics/VrDrawTypes.h"

class TDrawCBRB : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int LargeurNaturelle() override;
  // Receives a square whose side is Hauteur(), with the checked, enabled and hot flags already
  // filled in.
  virtual void DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) = 0;
  // Stores without a redraw; the radio button's override also notifies or repaints.
  virtual void FixerCoche(bool B) { FCoche = B; }
  bool Coche() const { return FCoche; }
  void FixerStylePolice(TFontStyles A) { FStylePolice = A; }

 protected:
  bool FCoche = false;
  TFontStyles FStylePolice = 0;
};

class TDrawCheckbox : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  int Hauteur() override;
  void DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) override;
  void Click() override;
};

class TDrawRadioButton : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  int Hauteur() override;
  void DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) override;
  void FixerCoche(bool B) override;
  void Click() override;
  void FixerGroupe(int AGroupe);
  int Groupe() const { return FGroupe; }
  // When set, it replaces the redraw in FixerCoche, so the handler has to repaint the button.
  TEvenementDessin OnChange;

 private:
  // Only stored and returned: the button does not look for the others of its group itself.
  int FGroupe = 0;
};

class TDrawToggleSwitch : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  std::string HintAuPoint(int X, int Y) override;
  void Click() override;
  void FixerActif(bool B);
  bool Actif() const { return FActif; }
  void FixerLibelles(const std::string& AInactif, const std::string& AActif);
  const std::string& LibelleInactif() const { return FLibelleInactif; }
  const std::string& LibelleActif() const { return FLibelleActif; }
  const TRect& RectLibelleInactif() const { return FRectLibelleInactif; }
  const TRect& RectLibelleActif() const { return FRectLibelleActif; }

 private:
  bool FActif = false;
  // Both rectangles are set while painting and read by HintAuPoint, so they describe the last
  // paint.
  TRect FRectLibelleInactif;
  TRect FRectLibelleActif;
  // Both weights are kept because FActif decides which caption is bold.
  TSize FTailleInactifNormal, FTailleActifNormal, FTailleInactifGras, FTailleActifGras;
  std::string FLibelleInactif;
  std::string FLibelleActif;
};
