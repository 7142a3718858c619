#pragma once
// Small skinned controls: a scroll bar that tells when a scroll session begins and ends and may
// refuse a change, and whose range and position can be set without events; a panel that looks like
// a one-line edit (TVrPanelEdit); and the sizing and grouping of the skinned push button
// (TVrButton, VrControlesSkin.h).

#include <functional>
#include <memory>

#include "forms/VrControlesSkin.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScrollBars.h"

// The theme's colours of a scroll bar ("ascenseur.*").
TCouleursBarre CouleursBarreTheme();

class TVrScrollBar : public TScrollBar {
 public:
  explicit TVrScrollBar(TComponent* AOwner);
  ~TVrScrollBar() override;
  // A session: the steps of one press, drag or key, ended by the end-of-scroll code or 250 ms
  // after the last line or page step.
  TEvenementControle OnBeginScroll;
  TEvenementControle OnEndScroll;
  // Asked before OnChange; leaving AllowChange false keeps OnChange silent.
  std::function<void(TControl* Sender, bool& AllowChange)> OnBeforeChange;
  // The bar's own scroll event (the class library's one is taken by the session).
  TScrollEvent OnScroll;
  bool EnSession() const { return FSession; }
  static constexpr uint32_t KDelaiSession = 250;

  // Range, position and page at once; the page is set only when it fits the range.
  void DefinirPlage(int AMin, int AMax, int APosition, int APage);
  // Sets the position without OnChange or OnScroll.
  void SetPositionSansEvenement(int APosition);

 protected:
  virtual void DebutDefilement();
  virtual void FinDefilement();
  void Scroll(TScrollCode ACode, int& APosition) override;
  void Change() override;
  TCouleursBarre Couleurs() const override { return CouleursBarreTheme(); }

 private:
  void RelancerMinuterie();
  std::optional<TScrollCode> FDernierCode;
  std::unique_ptr<TTimer> FMinuterie;
  bool FSession = false;
};

// What a control that looks like an edit tells of its text area.
class IControleFacadeEdition {
 public:
  virtual ~IControleFacadeEdition() = default;
  virtual TRect RectTexte() = 0;
};

class TVrPanelEdit : public TCustomPanel, public IControleFacadeEdition {
 public:
  explicit TVrPanelEdit(TComponent* AOwner);
  // The height stays the standard input height.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool AEnabled) override;
  TRect RectTexte() override;

 protected:
  void EffacerFond(TCanvas&) override {}
  void Paint() override;
};
