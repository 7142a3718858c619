#pragma once
// The state of one layout pass over an HTML document (a measuring pass, a painting pass, or the
// measuring sub-passes they start): the surface and options, the line being filled, the list being
// numbered, the page being cut, the text extents already measured and the work left. `Draw` makes
// one and hands it down every routine; when the pass ends the document keeps it as the last pass's
// result (page index, suggested cuts, the state `ReDrawNode` starts again from).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas/Canvas.h"

class THtmlContent;
class THtmlInLine;
class THtmlBlock;

// The options of a Draw: doCalcSize measures and paints nothing.
enum TypeDrawOption : uint8_t { doCalcSize, doForceFontSize, doCompactMode, doPrintMode, doMultiPages, doViewerMode, doDoNotEraseBkg };
using TypeDrawOptions = uint32_t;

struct TContexteDisposition {
  // Layout work allowed for one Draw: hostile markup (tables nested in cells, say) ends in bounded time.
  static constexpr long KBudgetNoeuds = 1'000'000;

  // What the pass draws on and how; the options change for the measuring sub-passes.
  TCanvas* Canvas = nullptr;
  TypeDrawOptions Options = 0;
  TRect DestRect{};
  int OrigineY = 0;

  // Sizes taken from the document's font at the root of the pass.
  int DefaultCharHeight = 0, ComponentSpace = 0, InputPadding = 0, ButtonSpace = 0;
  int MinInputWidth = 0, MinButtonWidth = 0;

  // The line being filled and the node laid out.
  TSize CurrTxtSize{};
  int LineSize = 0, IncreaseLineInputTop = 0, IncreaseLineInputBottom = 0;
  bool FirstOfTheLine = true, TextHappened = false, IgnoreSpace = true, SizeOverflow = false;
  THtmlContent* CurrContent = nullptr;
  THtmlInLine* CurrInline = nullptr;
  THtmlBlock* LastBlock = nullptr;
  TColor BrushCourant = clNone;

  // The list being numbered.
  THtmlBlock* CurrentUlOl = nullptr;
  int LiCounter = 0, LiLeftSpace = 0, LiIndent = 0;
  bool OlSequence = false;

  // Pages of a multi-page pass: a painting pass starts where the previous page ended.
  bool PageBreak = false;
  int LastPageY = 0, PageIndex = 0;
  std::vector<int> SuggestedCuts;  // measuring pass: where the pages may be cut

  // Text extents measured during the pass, and the nodes it may still lay out.
  std::unordered_map<std::string, TSize> CacheMesures;
  long Budget = 0;

  // The words of a text node written whole on its line in progress: drawn together (TextesOut)
  // when the node ends, a line is begun or anything else is drawn for the node.
  struct TTexteEnAttente {
    int X = 0;
    int Y = 0;
    std::string Texte;
  };
  std::vector<TTexteEnAttente> TextesEnAttente;
  void EcrireTextesEnAttente();

  bool AvecOption(TypeDrawOption AOption) const { return (Options & (1u << AOption)) != 0; }
  bool EnMesure() const { return AvecOption(doCalcSize); }
  // The line starts empty.
  void ResetLine();
  void GrowLineForInput(int ATop, int ABottom);
  // The canvas's text extent in its current font, remembered for the pass.
  TSize Mesurer(const std::string& ATexte);
};
