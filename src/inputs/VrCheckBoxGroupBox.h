#pragma once
// A group box whose caption is a check box lying over the top-left corner of the frame: the frame
// leaves a gap of spaces as wide as the box. What the box governs is the form's business.
#include "forms/VrControlesSkin.h"
#include "forms/VrGroupBox.h"

class TVrCustomCheckBoxGroupBox : public TVrCustomGroupBox {
 public:
  explicit TVrCustomCheckBoxGroupBox(TComponent* AOwner);
  ~TVrCustomCheckBoxGroupBox() override;
  TVrCheckBox& CaseACocher() { return *FCase; }
  const std::string& CaptionCase() const { return FCase->Caption(); }
  // The box's caption; the group box's own becomes the spaces the box covers.
  void SetCaptionCase(const std::string& ACaption);
  bool CBChecked() const { return FCase->Checked(); }
  // Through the box's own setter, with its usual events (OnCBClick when the state changes).
  void SetCBChecked(bool AValeur) { FCase->SetChecked(AValeur); }
  TCheckBoxState CBState() const { return FCase->State(); }
  void SetCBState(TCheckBoxState AValeur) { FCase->SetState(AValeur); }
  bool CBAllowGrayed() const { return FCase->AllowGrayed; }
  void SetCBAllowGrayed(bool AValeur) { FCase->AllowGrayed = AValeur; }
  void SetOnCBClick(TEvenementControle AEvenement) { FCase->OnClick = std::move(AEvenement); }
  void SetTag(intptr_t ATag);
  // Sets the box without its click event, then repaints.
  void SetCocheSansEvenement(bool AValeur);

 private:
  TVrCheckBox* FCase;
};

class TVrCheckBoxGroupBox : public TVrCustomCheckBoxGroupBox {
 public:
  explicit TVrCheckBoxGroupBox(TComponent* AOwner) : TVrCustomCheckBoxGroupBox(AOwner) {}
};
