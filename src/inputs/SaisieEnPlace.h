#pragma once
// The in-place text field: a borderless edit laid over a cell (or any rectangle of a host control),
// a nested loop until the user validates or cancels, and the key that validated it, so the caller
// can move to the next cell. The loop also ends, cancelled, when the application terminates or the
// host is destroyed. TSessionSaisie is what every in-place input shares (the duration field too).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/VrComCtrls.h"
#include "inputs/I_Saisies.h"

// Decides whether a key validates; the two flags tell whether the caret stands at the start or the
// end of the text without a selection.
using TypeProcToucheValidation = bool (*)(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin,
                                          TypeToucheDeValidation& ATouche);

// Within AAutorisees, the validation key the key stands for (false: it keeps its editing meaning).
bool TraduireToucheDeValidation(const std::vector<uint16_t>& AAutorisees, uint16_t AKey, TShiftState AShift,
                                bool ADebut, bool AFin, TypeToucheDeValidation& ATouche);
bool ToucheValidationRetour(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin, TypeToucheDeValidation& ATouche);
bool ToucheValidationRetourTabulation(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin,
                                      TypeToucheDeValidation& ATouche);
// While a list creates a row: Return, Tab and Right arrow all validate as Return.
bool ToucheValidationCreation(uint16_t AKey, TShiftState AShift, bool ADebut, bool AFin, TypeToucheDeValidation& ATouche);

// The key-down step shared by the in-place fields: Escape cancels, a validation key ends the input
// (unless AAnnulerSiVide and the field is empty). True when the key was consumed.
bool TraiterToucheSaisie(uint16_t& AKey, TShiftState AShift, TypeProcToucheValidation AProc, bool AAnnulerSiVide,
                         TEdit& AEdit, TypeToucheDeValidation& ATouche);

// The host's shaping of the field (ISaisieCustomEdition), or what was asked.
TRect ConvertirViaInterface(TControl* AHote, const TRect& ARect);
int ConvertirEntierViaInterface(TControl* AHote, int ADefaut);

// The in-place fields' face towards the input manager: the manager keeps the face, never the
// field, so a field freed with its host leaves a face that answers "not visible".
IPtr<IControleDynamiqueSaisie> CreerFaceSaisie(TEdit* AChamp);
// The field is going: its face answers for nothing any more.
void DetacherFaceSaisie(const IPtr<IControleDynamiqueSaisie>& AFace);
// An in-place field's key-down, before the edit's own handling (which hands Enter to the dialog):
// true when the input took the key.
bool IntercepterToucheSaisie(TMessage& AMessage, TypeProcToucheValidation AProc, bool AAnnulerSiVide, TEdit& AEdit,
                             TypeToucheDeValidation& ATouche);

// An in-place field over a cell: the toolkit's default font, no frame, the cell's height.
void PreparerChampEnPlace(TVrCustomEdit& AChamp);

class TChampsSaisieSimple : public TVrEdit {
 public:
  explicit TChampsSaisieSimple(TComponent* AOwner);
  ~TChampsSaisieSimple() override;
  IPtr<IControleDynamiqueSaisie> Face() const;

  bool AnnulerSiVide = false;
  TypeProcToucheValidation ProcToucheValidation = ToucheValidationRetour;
  TypeProcKeyOverride ProcKeyOverride;
  TypeToucheDeValidation ToucheValidation = tvAucune;
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyPress(uint32_t& AKey) override;
  void DoExit() override;
  intptr_t TouchesVoulues() const override;
  // Runs the override on every character of the text, from the last to the first.
  void FiltrerTexte();

 private:
  IPtr<IControleDynamiqueSaisie> FFace;
  bool FFiltrage = false;
};

// One in-place input from its start to its end: the form's KeyPreview turned off, the application's
// exception handler marking the input as failed, the click filter on the application's messages,
// the field registered, and the host watched. Everything is put back by the destructor.
class TSessionSaisie {
 public:
  TSessionSaisie(TControl* AHote, TEdit& AChamp, const IPtr<IControleDynamiqueSaisie>& AFace);
  ~TSessionSaisie();
  TSessionSaisie(const TSessionSaisie&) = delete;
  TSessionSaisie& operator=(const TSessionSaisie&) = delete;
  // One message of the nested loop; false when no message can end the input any more (the
  // application terminates, the host or the field is gone).
  bool TraiterUnMessage();
  // Runs the loop until the input ends; answers the final state.
  TEtatSaisie Boucle();
  // The field is still there (its host was not destroyed during the input).
  bool ChampVivant() const;

 private:
  class TGardien;
  std::unique_ptr<TGardien> FGardien;
  TForm* FForme = nullptr;
  bool FKeyPreview = false;
  std::function<void(const Exception&)> FOnException;
  std::function<void(TMsg&, bool&)> FOnMessage;
};

// Edits ATexte in place over ARectangle of AHote. True when a text was taken (ATexte then holds it);
// false when cancelled (ATexte untouched). ASiInchangeAnnule: a click away without a change cancels.
bool SaisirTexteDansRectangle(TWinControl* AHote, const TRect& ARectangle, int AMaxLength, bool AAutoSelect,
                              bool AAnnulerSiVide, TypeProcToucheValidation AProc, TypeToucheDeValidation& ATouche,
                              std::string& ATexte, const TypeProcKeyOverride& AOverride, bool ASiInchangeAnnule);

// Edits the current cell of a list (AHote must implement IHoteSaisieEnPlace).
bool SaisirTexteEnPlace(TWinControl* AHote, int AMaxLength, bool AAutoSelect, bool AAnnulerSiVide,
                        TypeProcToucheValidation AProc, TypeToucheDeValidation& ATouche, std::string& ATexte,
                        const TypeProcKeyOverride& AOverride = {});
