#pragma once
// The month calendar (a navigation bar of a month combo box and a year field above a six-week grid)
// and the date edit whose inner button drops a calendar down in a pop-up window of its own.
// Bounds, forbidden weekdays and forbidden dates are shown greyed and cannot be chosen. Colours come
// from the theme; marked dates carry their own.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "forms/VrComboBox.h"
#include "forms/VrComCtrls.h"
#include "forms/VrMaskEdit.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrSpinEdit.h"
#include "inputs/ModeleCalendrier.h"
#include "platform/rtl/Interface.h"

// How a calendar or a date edit is configured by its customisation object.
class IGestionCalendrier {
 public:
  virtual ~IGestionCalendrier() = default;
  virtual void AjouterDateInterdite(TDateTime ADate) = 0;
  virtual void AjouterPeriodeInterdite(TDateTime APremiere, TDateTime ADerniere) = 0;
  virtual void AjouterDatesInterdites(const std::vector<TDateTime>& ADates) = 0;
  virtual void SetDateMin(TDateTime ADate) = 0;
  virtual void SetDateMax(TDateTime ADate) = 0;
  virtual void SetModeAffichageMois(TypeModeAffichageMois AMode) = 0;
  virtual void AjouterJourInterdit(TbsDaysOfWeek AJour) = 0;
};

// Marks dates and tunes the presentation of a calendar (implemented outside the calendar).
class IPersonnalisationCalendrier : public virtual IInterface {
 public:
  VR_INTERFACE(IPersonnalisationCalendrier, "{1FA92DA2-BDFF-4448-9CE2-A1A3DE819E3C}");
  virtual void Initialiser(IGestionCalendrier& AGestion) = 0;
  virtual void MarquerDates(TDateTime APremiere, TDateTime ADerniere, std::map<int64_t, TypeStyleDateMarquees>& ADates,
                            const TypeStyleDateMarquees& ADefaut) = 0;
  virtual void DefinirPresentation(double& ACoefficientLargeur, bool& AQuadrillage, bool& AGriserDatesPassees) = 0;
};

class TVrCustomMonthCalendar;
class TVrEditDateCalendar;
class THtmlDocument;
class THtmlContent;

// The year of the navigation: a spin box of whole years within the bounds; Enter, Escape and Tab
// serve the calendar of a date edit.
class TSpinEditCalendar : public TVrSpinEdit {
 public:
  TSpinEditCalendar(TComponent* AOwner, TVrCustomMonthCalendar* ACalendrier);
  // The year as typed, possibly outside the bounds (the calendar ignores such a year).
  int Value() const;
  void SetValue(int AValeur);
  TEvenementControle OnValeur;
  bool DoSpecialKey(uint16_t AKey) override;
  intptr_t TouchesSpeciales() const override;

 private:
  TVrCustomMonthCalendar* FCalendrier;
};

// The month of the navigation.
class TComboCalendar : public TVrComboBox {
 public:
  TComboCalendar(TComponent* AOwner, TVrCustomMonthCalendar* ACalendrier);

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override;

 private:
  TVrCustomMonthCalendar* FCalendrier;
};

// The six weeks under the navigation: the calendar's HTML table, laid out and painted by its
// document; the cells' rectangles of that layout place the frame on the day under the mouse and
// find the day clicked; the keyboard chooses too.
class TGrilleCalendrier : public TCustomControl {
 public:
  TGrilleCalendrier(TComponent* AOwner, TVrCustomMonthCalendar* ACalendrier);
  // Row 0 is the header of day names; rows 1..6 the weeks. Empty when the layout has no such cell.
  TRect RectCellule(int ALigne, int AColonne);
  // The index (0..41) of the day under a client point, -1 outside.
  int CelluleAuPoint(TPoint P);
  int Survol() const { return FSurvol; }

 protected:
  void Paint() override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

 private:
  // Lays the document out for the current date and size when the last painting did not.
  void Disposer();
  THtmlContent* Cellule(int ALigne, int AColonne);
  TVrCustomMonthCalendar* FCalendrier;
  int FSurvol = -1;
  TSize FTailleDisposee{-1, -1};
};

class TVrCustomMonthCalendar : public TVrSkinPanel, public IGestionCalendrier {
 public:
  explicit TVrCustomMonthCalendar(TComponent* AOwner);
  ~TVrCustomMonthCalendar() override;

  const TModeleCalendrier& Modele() const { return FModele; }
  TDateTime Date() const { return FModele.Date(); }
  void SetDate(TDateTime ADate);
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeek FirstDayOfWeek() const { return FModele.FirstDayOfWeek; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AJour);
  TDateTime DateMin() const { return FModele.DateMin(); }
  TDateTime DateMax() const { return FModele.DateMax(); }
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetBornes(TDateTime AMin, TDateTime AMax, TDateTime ADate);
  TypeModeAffichageMois ModeAffichageMois() const { return FModele.ModeAffichageMois; }
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override;
  TbsDaysOfWeeks JoursInterdits() const { return FModele.JoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AJours) { FModele.JoursInterdits = AJours; }
  void SetDatesInterdites(const std::set<int64_t>& AJours);
  void SetQuadrillage(bool AValeur) { FModele.Quadrillage = AValeur; }
  void SetGriserDatesPassees(bool AValeur) { FModele.GriserDatesPassees = AValeur; }
  void SetPersonnalisationCalendrier(const IPtr<IPersonnalisationCalendrier>& APersonnalisation);
  const std::map<int64_t, TypeStyleDateMarquees>& DatesMarquees() const { return FModele.DatesMarquees; }
  bool BoldDays() const { return FBoldDays; }
  void SetBoldDays(bool AValeur);
  double CoefficientLargeur = 1.5;
  TEvenementControle OnNumberClick;

  void AjouterDateInterdite(TDateTime ADate) override { FModele.AjouterDateInterdite(ADate); }
  void AjouterPeriodeInterdite(TDateTime APremiere, TDateTime ADerniere) override {
    FModele.AjouterPeriodeInterdite(APremiere, ADerniere);
  }
  void AjouterDatesInterdites(const std::vector<TDateTime>& ADates) override { FModele.AjouterDatesInterdites(ADates); }
  void AjouterJourInterdit(TbsDaysOfWeek AJour) override { FModele.AjouterJourInterdit(AJour); }

  // Sizes the calendar to its grid and places the navigation and the grid.
  void AjusterTaille();
  TComboCalendar& ComboMois() { return *FCombo; }
  TSpinEditCalendar& SpinAnnee() { return *FSpin; }
  TGrilleCalendrier& Grille() { return *FGrille; }
  // The document of the grid, and its source rebuilt from the current settings and theme.
  THtmlDocument& Document() { return *FDocument; }
  void PreparerDocument();
  // The date edit that owns the calendar (its pop-up), or null.
  TVrEditDateCalendar* EditDate() const { return FEditDate; }

  void ScaleBy(int AM, int AD) override;

  // The grid's keys: moves, Enter (choose), Escape (give up, in a pop-up).
  bool ToucheGrille(uint16_t AKey, TShiftState AShift);
  // A day of the grid chosen with the mouse (index 0..41).
  void CelluleChoisie(int AIndice);
  // The navigation's keys: Tab to the other control, Enter and Escape close the pop-up.
  bool ToucheNavigation(TWinControl* ASource, uint16_t AKey);

 protected:
  virtual void Fermer(bool AAccepter);
  // The first placement: the size, today's date when asked, the navigation filled.
  void ChangementSkin() override;

 private:
  friend class TGrilleCalendrier;
  void SynchroniserNavigation();
  void MoisChoisi();
  void AnneeChoisie();
  void ChangerMois(int AAnnees, int AMois);
  void Marquer();
  TModeleCalendrier FModele;
  bool FTodayDefault = true;
  bool FBoldDays = false;
  bool FCree = false;
  bool FListeMoisSale = false;
  bool FSynchro = false;
  IPtr<IPersonnalisationCalendrier> FPersonnalisation;
  std::unique_ptr<THtmlDocument> FDocument;
  TComboCalendar* FCombo;
  TSpinEditCalendar* FSpin;
  TGrilleCalendrier* FGrille;
  TVrEditDateCalendar* FEditDate;
};

class TVrMonthCalendar : public TVrCustomMonthCalendar {
 public:
  explicit TVrMonthCalendar(TComponent* AOwner) : TVrCustomMonthCalendar(AOwner) {}
};

using TOnDateChanging = std::function<void(TControl* Sender, TDateTime AOldDate, TDateTime& ANewDate)>;

// The calendar dropped down by a date edit, in a pop-up window of its own.
class TVrPopupMonthCalendar : public TVrMonthCalendar {
 public:
  explicit TVrPopupMonthCalendar(TVrEditDateCalendar* AEdit);
  TForm& Fenetre() { return *FFenetre; }

 protected:
  void Fermer(bool AAccepter) override;

 private:
  TVrEditDateCalendar* FEdit;
  TForm* FFenetre;  // owned by the edit through the component ownership
};

// The message that frees a closed pop-up outside its own handlers.
inline constexpr uint32_t WM_LIBERER_CALENDRIER = 0x3401;

class TVrEditDateCalendar : public TVrCustomMaskEdit, public IGestionCalendrier {
 public:
  explicit TVrEditDateCalendar(TComponent* AOwner);
  ~TVrEditDateCalendar() override;

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime ADate);
  void SetDateSansEvenement(TDateTime ADate);
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeek FirstDayOfWeek = Mon;
  TypeModeAffichageMois ModeAffichageMoisValeur = MAM_AnneeCivile;
  void SetJoursInterdits(TbsDaysOfWeeks AJours) { FModele.Calendrier.JoursInterdits = AJours; }
  TbsDaysOfWeeks JoursInterdits() const { return FModele.Calendrier.JoursInterdits; }
  TDateTime DateMin() const { return FModele.Calendrier.DateMin(); }
  TDateTime DateMax() const { return FModele.Calendrier.DateMax(); }
  const TModeleEditionDate& Modele() const { return FModele; }

  void AjouterDateInterdite(TDateTime ADate) override { FModele.Calendrier.AjouterDateInterdite(ADate); }
  void AjouterPeriodeInterdite(TDateTime APremiere, TDateTime ADerniere) override {
    FModele.Calendrier.AjouterPeriodeInterdite(APremiere, ADerniere);
  }
  void AjouterDatesInterdites(const std::vector<TDateTime>& ADates) override {
    FModele.Calendrier.AjouterDatesInterdites(ADates);
  }
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override { ModeAffichageMoisValeur = AMode; }
  void AjouterJourInterdit(TbsDaysOfWeek AJour) override { FModele.Calendrier.AjouterJourInterdit(AJour); }
  void SetPersonnalisationCalendrier(const IPtr<IPersonnalisationCalendrier>& A) { FPersonnalisation = A; }

  bool DroppedDown() const { return FDropped; }
  // Drops the calendar down (the inner button).
  void DropDown();
  virtual void CloseUp(bool AAccepter);
  // The open (or closing) pop-up.
  TVrPopupMonthCalendar* Popup() const { return FPopup; }

  TEvenementControle OnCloseUp;
  TEvenementControle OnCancel;
  TEvenementControle OnDateChange;
  TOnDateChanging OnDateChanging;
  void WndProc(TMessage& AMessage) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void DoButtonDown() override;
  void DoButtonUp() override {}
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;

 private:
  void VerifierTexte();
  void Effacer();
  void Annuler();
  void BrancherHote(bool ABrancher);
  TModeleEditionDate FModele;
  TDateTime FDate = 0;
  TDateTime FDateTapee = 0;
  bool FTodayDefault = false;
  bool FOccupe = false;
  bool FDropped = false;
  TVrPopupMonthCalendar* FPopup = nullptr;
  IPtr<IPersonnalisationCalendrier> FPersonnalisation;
  // The host form's hooks while the calendar is down.
  TForm* FFormeHote = nullptr;
  bool FKeyPreviewHote = false;
  TKeyEvent FKeyDownHote;
  TKeyPressEvent FKeyPressHote;
  // A key the pop-up took: its character is not typed into the edit once the pop-up is closed.
  bool FAvalerCaractere = false;
  std::function<void(TMsg&, bool&)> FOnMessage;
  bool FMessageBranche = false;
};
