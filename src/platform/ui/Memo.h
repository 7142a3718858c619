#pragma once
// A multi-line plain-text editor drawn by us: the text is a list of paragraphs, each laid out (and
// wrapped) on its own and kept until it changes, so that a keystroke costs the same in a long text
// as in a short one. Caret and selection with the keyboard and the mouse, undo and redo of the
// changes (typing of one run is one step), the window layer's clipboard, input-method text (one
// WM_CHAR per code point), word wrap, vertical scrolling with a scroll bar, and ranges of the text
// underlined in a colour (misspelt words). Positions and lengths count UTF-16 units of the whole
// text, a line break counting as one, as the program counts characters.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controles.h"

// A range of the text drawn with a wavy or dotted line under it.
struct TSoulignement {
  int Debut = 0;
  int Longueur = 0;
  TColor Couleur = clRed;
  bool Pointille = false;  // dotted instead of wavy
  bool Lien = false;  // a link: its text in the colour, with a straight line under it
  friend bool operator==(const TSoulignement&, const TSoulignement&) = default;
};

// One change of the text: ARetire units from ADebut replaced by AInsere (UTF-8).
using TModificationMemo = std::function<void(class TMemo* Sender, int ADebut, int ARetire, const std::string& AInsere)>;

class TMemo : public TCustomControl {
 public:
  explicit TMemo(TComponent* AOwner);

  // The text, paragraphs joined by "\n" ("\r\n" and "\r" read as one line break).
  [[nodiscard]] std::string Text() const;
  // Replaces the whole text; the undo history is emptied and the caret goes to the start.
  void SetText(const std::string& AText);
  [[nodiscard]] int LongueurTexte() const { return FLongueur; }
  [[nodiscard]] int NombreParagraphes() const { return static_cast<int>(FParagraphes.size()); }
  [[nodiscard]] std::string Paragraphe(int AIndice) const;
  // First position of a paragraph, and the paragraph holding a position.
  [[nodiscard]] int DebutParagraphe(int AIndice) const;
  [[nodiscard]] int ParagrapheDePosition(int APosition) const;

  [[nodiscard]] int SelStart() const { return std::min(FAncre, FCurseur); }
  [[nodiscard]] int SelLength() const { return std::abs(FCurseur - FAncre); }
  // The moving end of the selection.
  [[nodiscard]] int Curseur() const { return FCurseur; }
  void SetSel(int AStart, int ALength);
  [[nodiscard]] std::string SelText() const;
  [[nodiscard]] std::string TexteEntre(int ADebut, int ALongueur) const;
  void SelectAll() { SetSel(0, FLongueur); }
  // Replaces the selection (typed or pasted text: it goes through Accepter) and records the change.
  void ReplaceSel(const std::string& ATexte);
  // The same without Accepter: the program's own change.
  void Remplacer(int ADebut, int ALongueur, const std::string& ATexte);
  void ClearSelection() { ReplaceSel({}); }

  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void PasteFromClipboard();
  [[nodiscard]] bool CanUndo() const { return !FAnnulations.empty(); }
  [[nodiscard]] bool CanRedo() const { return !FRetablissements.empty(); }
  void Undo();
  void Redo();
  void ClearUndo();

  bool ReadOnly = false;
  bool WantReturns = true;
  bool WantTabs = false;
  // A typed character replaces the one after the caret (not at the end of a line).
  bool Remplacement = false;
  [[nodiscard]] bool WordWrap() const { return FRetourLigne; }
  void SetWordWrap(bool AValeur);
  // The scroll bar only when the text does not fit.
  bool HideScrollBars = true;
  // Left and right text margins, pixels.
  int MargeTexte = 2;
  // Shown in italics while the text is empty.
  std::string TexteIndicatif;

  // Replaces the underlined ranges (in text order or not); they follow the text as it changes,
  // those whose text is touched going at once.
  void SetSoulignements(const std::vector<TSoulignement>& ASoulignements);
  [[nodiscard]] std::vector<TSoulignement> Soulignements() const;

  // The position nearest a client point, and the client point of a position (top of its line).
  [[nodiscard]] int PositionAuPoint(TPoint APoint);
  [[nodiscard]] TPoint PointDePosition(int APosition);
  // The word around a position: [ADebut, AFin); an empty range when none.
  void BornesMot(int APosition, int& ADebut, int& AFin) const;
  // Line (visual, wrapped) count, the height of one line, and the top line shown.
  [[nodiscard]] int NombreLignesVisuelles();
  [[nodiscard]] int HauteurLigne();
  [[nodiscard]] int PremiereLigneVisible();
  void DefilerVers(int ALigne);
  void RendreCurseurVisible();
  // Where the text is drawn, in client coordinates (the border, bands and scroll bar left out).
  [[nodiscard]] virtual TRect ZoneTexte() const;
  [[nodiscard]] TRect RectBarreDefilement();

  TEvenementControle OnChange;
  TModificationMemo OnModification;
  TEvenementControle OnSelectionChange;

  void WndProc(TMessage& AMessage) override;

 protected:
  // Every typed, pasted or dropped text passes here before it replaces the selection: the control
  // may cut it (limits) or refuse it (false). AFrappe: one typed character.
  virtual bool Accepter(std::u16string& ATexte, bool AFrappe);
  // After each change of the text, before OnChange.
  virtual void Changement(int ADebut, int ARetire, const std::u16string& AInsere);
  void Paint() override;
  // The text, selection, underlines, caret and placeholder, on the canvas of Paint.
  void PeindreTexte(TCanvas& ACanvas);
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  intptr_t TouchesVoulues() const override;
  void Deplacer(int APosition, bool AEtendre);
  [[nodiscard]] virtual TColor CouleurFond() const;

 private:
  struct TParagraphe {
    std::u16string Texte;
    std::vector<int> X;        // x of each position, from the paragraph's start
    std::vector<int> Coupures;  // first position of each visual line (0 first)
    std::vector<TSoulignement> Soulignements;  // positions within the paragraph
    bool Mesure = false;
  };
  struct TChangement {
    int Debut = 0;
    std::u16string Retire;
    std::u16string Insere;
    int AncreAvant = 0, CurseurAvant = 0;
    bool Frappe = false;
  };
  void Localiser(int APosition, int& AParagraphe, int& AColonne) const;
  void Appliquer(int ADebut, int ALongueur, const std::u16string& AInsere);
  void Changer(int ADebut, int ALongueur, std::u16string AInsere, bool AFrappe);
  void Mesurer(TParagraphe& AP, TCanvas& ACanvas, int ALargeur);
  void MettreEnPage();
  TCanvas& CanvasMesure();
  int LigneVisuelleDe(int APosition);
  int PositionDeLigneVisuelle(int ALigne, int AX);
  void PeindreBarre(TCanvas& ACanvas);
  void Defiler(int ALignes);
  [[nodiscard]] int LignesParPage();
  [[nodiscard]] std::u16string Copie(int ADebut, int ALongueur) const;

  std::vector<TParagraphe> FParagraphes;
  int FLongueur = 0;
  int FAncre = 0, FCurseur = 0;
  int FXVoulu = -1;  // the x kept by up and down moves
  std::vector<TChangement> FAnnulations, FRetablissements;
  bool FRetourLigne = true;
  int FLargeurMiseEnPage = -1;
  TFont FPoliceMiseEnPage;
  int FHauteurLigne = 0;
  int FLignesTotal = 0;
  int FHaut = 0;  // first visual line shown
  int FGauche = 0;  // pixels scrolled sideways (without wrapping)
  bool FGlisseBarre = false;
  int FGlisseDepart = 0, FGlisseHaut = 0;
};
