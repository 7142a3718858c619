/*
 * Puts a check box over the corner of a group box and keeps the frame's own caption a run of
 * spaces matching its width.
 */
#include "inputs/VrCheckBoxGroupBox.h"

#include <algorithm>

#include "inputs/CanvasMesure.h"

TVrCustomCheckBoxGroupBox::TVrCustomCheckBoxGroupBox(TComponent* AOwner) : TVrCustomGroupBox(AOwner) {
  SetCaption({});
  FCase = new TVrCheckBox(this);
  FCase->TabStop = true;
  FCase->SetParent(this);
  FCase->SetCaption(Name);
  FCase->SetBounds(0, 0, FCase->Width(), FCase->Height());
}

TVrCustomCheckBoxGroupBox::~TVrCustomCheckBoxGroupBox() {
  // The box goes first, and the null lets SetTag skip it.
  delete FCase;
  FCase = nullptr;
}

void TVrCustomCheckBoxGroupBox::SetCaptionCase(const std::string& ACaption) {
  FCase->SetCaption(ACaption);
  // The box takes the width of its caption (after the square and its gap).
  TCanvas& m = CanvasMesure(FCase->Font());
  // A 60-pixel caption with a 12-pixel "0" gives 60 + 24 + 4 = 88.
  FCase->SetBounds(0, 0, m.TextWidth(ACaption) + 2 * m.TextHeight("0") + 4, std::max(FCase->Height(), m.TextHeight("0") + 4));
  TCanvas& c = CanvasMesure(Font());
  const int espace = std::max(1, c.TextWidth(" "));
  // Rounded down: 88 over 4-pixel spaces makes 22.
  SetCaption(std::string(static_cast<size_t>(std::max(0, FCase->Width() / espace)), ' '));
}

void TVrCustomCheckBoxGroupBox::SetTag(intptr_t ATag) {
  Tag = ATag;
  if (FCase) FCase->Tag = ATag;
}

void TVrCustomCheckBoxGroupBox::SetCocheSansEvenement(bool AValeur) {
  FCase->SetCocheSansEvenement(AValeur);
  Invalidate();
}
