#pragma once
// The host frame of the launcher's window: under the title band, the picture of the state, its
// explanatory text, the panel that holds the current content frame and the action button.

#include <functional>
#include <string>

#include "platform/ui/StdCtrls.h"
#include "shell/FramesLanceur.h"

// The picture of a state, drawn: a round badge coloured after its name (certificate present or not).
// A panel of the launcher, in its form's colour.
class TPanneauLanceur : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void EffacerFond(TCanvas& C) override;
};

class TImageEtat : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void DefinirNom(const std::string& ANom);
  const std::string& Nom() const { return FNom; }

 protected:
  void Paint() override;

 private:
  std::string FNom;
};

class TFrameLanceurSolvard : public TCustomControl {
 public:
  explicit TFrameLanceurSolvard(TComponent* AOwner);

  // Places the content frame in the panel (none: the panel stays empty); the previous one is
  // hidden and taken out, its owner keeps it.
  void DefinirContenu(TFrameLanceur* AContenu);
  TFrameLanceur* Contenu() const { return FContenu; }
  void DefinirImage(const std::string& ANom);
  const std::string& NomImage() const { return Image1->Nom(); }
  void DefinirTextes(const std::string& AIndication, const std::string& ABouton);
  // Enables the button when the content frame's entries are complete.
  void MettreAJourAction();

  // The content frame's entries changed.
  std::function<void()> OnSaisie;
  // The action button was pressed.
  std::function<void()> OnValider;

  TImageEtat* Image1 = nullptr;
  TLabel* LabelIndication = nullptr;
  TCustomControl* PanelPrincipal = nullptr;
  TButton* BoutonValider = nullptr;

 protected:
  // In its form's colour.
  void EffacerFond(TCanvas& C) override;

 private:
  TFrameLanceur* FContenu = nullptr;
};
