#pragma once
// A plain-text editor for the HTML fragments the engine draws: tag and property completion from
// the engine's own word tables, indentation-aware Home and Backspace, syntax colouring (tags blue,
// attribute names red, values purple; an element name the engine does not know bold red with a
// wavy line) 200 ms after the last keystroke, a pretty-printer, and the modal source window that
// shows a fragment and can send an edited version back.
//
// The completion list is a pop-up list that stays attached to its owner without taking the focus.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/InterfacesComposant.h"
#include "forms/VrListBox.h"
#include "forms/VrSkinForm.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Memo.h"
#include "platform/ws/Timer.h"
#include "platform/rtl/ResourceString.h"

// The source window's buttons: the edited fragment sent back, and the fragment turned into a string.
RESOURCESTRING(VrHTMLMemoDebug_RS_Appliquer, "Apply");
RESOURCESTRING(VrHTMLMemoDebug_RS_Chaine, "Chaîne");

inline constexpr uint32_t WM_VR_VALIDER_SUGGESTION = 0x2400;

using TApplyProc = std::function<void(const std::string& ATexte)>;

class IHTMLMemoDebug : public virtual IInterface {
 public:
  VR_INTERFACE(IHTMLMemoDebug, "{9B870640-D837-4F84-99FE-58C6053ABB33}");
  virtual void InsererSuggestion(const std::string& AMot) = 0;
  // Shows AHtml in the modal source window placed at ARect (given back with the window's last
  // bounds); true when the window closed with OK.
  virtual bool AfficherSourceHTML(const std::string& AHtml, TRect& ARect, TApplyProc ARappel) = 0;
};

// A pop-up list shown under a point of its owner without taking the focus; a double click (or
// Valider) picks the selected row.
class TSuggestListBox : public TVrListBox {
 public:
  TSuggestListBox(TComponent* AOwner, TWinControl* AProprietaire);
  void Montrer(const TRect& ABornesEcran);
  void Cacher();
  bool Visible() const;
  TForm& Fenetre() { return *FFenetre; }
  virtual void Valider() = 0;
  void WndProc(TMessage& AMessage) override;

 protected:
  void DblClick() override;

 private:
  TForm* FFenetre;  // owned through the component ownership
};

class TSuggestListBoxHTMLMemoDebug : public TSuggestListBox {
 public:
  TSuggestListBoxHTMLMemoDebug(TComponent* AOwner, TWinControl* AProprietaire, IHTMLMemoDebug* AEditeur)
      : TSuggestListBox(AOwner, AProprietaire), FEditeur(AEditeur) {}
  void Valider() override;

 private:
  IHTMLMemoDebug* FEditeur;
};

class TVrHTMLMemoDebug : public TMemo, public IHTMLMemoDebug {
 public:
  // The format of one character.
  struct TFormatCar {
    TColor Couleur = 0;
    bool Gras = false;
    bool Vague = false;
    friend bool operator==(const TFormatCar&, const TFormatCar&) = default;
  };
  static constexpr int KDelaiColoration = 200;

  explicit TVrHTMLMemoDebug(TComponent* AOwner);
  ~TVrHTMLMemoDebug() override;

  VR_INTERFACES_COMPOSANT(IHTMLMemoDebug)
  void InsererSuggestion(const std::string& AMot) override;
  bool AfficherSourceHTML(const std::string& AHtml, TRect& ARect, TApplyProc ARappel) override;

  // The engine's words: block and inline tags, style properties, attributes, image data
  // prefixes, then the value lists.
  const std::vector<std::string>& Vocabulaire();
  TSuggestListBoxHTMLMemoDebug& Suggestions() { return *FSuggestions; }
  // The formats of one line (one per UTF-16 unit), as the colouring left them.
  const std::vector<TFormatCar>& FormatsLigne(int ALigne) const;
  static std::vector<TFormatCar> ColorerLigne(const std::u16string& ALigne, const std::vector<std::string>& AVocabulaire);
  void ColorerTout();
  void ColorerLigneCurseur();
  bool ColorationVive() const { return FColorationVive; }
  // Tags one per line, indented two spaces a level, then everything coloured.
  void Formater();
  // The lines as a quoted string expression ("  'a'\n+ 'b';").
  void ConvertirEnChaine();
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  void Changement(int ADebut, int ARetire, const std::u16string& AInsere) override;
  void Paint() override;
  void DoExit() override;

 private:
  void ActualiserSuggestions();
  void ApresCaractere();
  bool HomeIndente();
  bool RetourArriereIndente();
  void IndenterNouvelleLigne();
  void LigneCurseur(int& ALigne, int& AColonne) const;
  bool MotSousCurseur(int& ADebut, int& AFin) const;
  std::unique_ptr<TTimer> FTimer;
  bool FColorationVive = false;
  std::vector<std::string> FVocabulaire;
  TSuggestListBoxHTMLMemoDebug* FSuggestions;
  std::vector<std::vector<TFormatCar>> FFormats;
  int FDebutMot = 0, FFinMot = 0;
  TSize FZeroListe{};
};

// The modal window of AfficherSourceHTML.
class TShowSourceForm : public TVrSkinForm {
 public:
  explicit TShowSourceForm(TComponent* AOwner);
  TVrHTMLMemoDebug* Editeur;
  class TVrButton* BtnApply;
  class TVrButton* BtnConvertir;
  TApplyProc Rappel;
  void SetVisible(bool AVisible) override;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
};
