#pragma once
// A read-only HTML body (the text of messages): laid out by the HTML engine at its width, its
// height following the text up to a limit.

#include <memory>

#include "platform/ui/Controles.h"

class THtmlDocument;

class TVrCorpsHtml : public TCustomControl {
 public:
  explicit TVrCorpsHtml(TComponent* AOwner);
  ~TVrCorpsHtml() override;
  void SetHTML(const std::string& AHtml);
  const std::string& HTML() const { return FHtml; }
  // Measures the body at a width; answers the height it needs (at most AHauteurMax).
  int HauteurPourLargeur(int ALargeur, int AHauteurMax);
  // The text of the body without markup (what a reader of the window sees).
  std::string TexteVisible() const;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;

 private:
  std::unique_ptr<THtmlDocument> FDocument;
  std::string FHtml;
};
