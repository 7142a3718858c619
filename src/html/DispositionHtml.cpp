// Flow layout of the document: fonts, words, lines, alignment, vertical room and pages, and the
// layout-and-draw routines of the blocks and inline kinds. The measuring pass (doCalcSize) runs the
// same code as the painting pass and paints nothing.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "graphics/DebuggerListeImage.h"
#include "graphics/VrDraw6Etats.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/Numerotations.h"
#include "html/TableHtml.h"
#include "html/VrDrawHTML.h"
#include "core/RestrictionsApiWindows.h"
#include "core/VrTickCount.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"

namespace {

// Characters after which a line may be broken; `Decouper` keeps them at the end of the word they
// follow. Opening brackets and quotes are not listed, so they stay with the next word, and neither
// are tab, line feed and the no-break space (0xA0), which therefore never cut a word here.
bool EstSeparateur(char32_t c) {
  switch (c) {
    case 0: case '\r': case ' ': case '!': case ')': case ',': case '-': case '.': case ':': case '?': case ']':
    case '}': case 0xA1: case 0xBB: case 0xBF:
      return true;
    default: return false;
  }
}

// One unbreakable step of a text: a word with the separators after it. `Texte` never holds the
// carriage return itself, which is only reported by `RetourChariot`; `SansMot` tells that the
// piece began with a separator, so it may be white space that a line start can drop.
struct TMorceau {
  std::string Texte;
  bool RetourChariot = false;
  bool SansMot = false;
};

// Words with their trailing separators; a carriage return ends a piece and breaks the line.
std::vector<TMorceau> Decouper(const std::string& T) {
  // "Hello, world" gives "Hello, " and "world"; "a\rb" gives "a" with `RetourChariot` set, then
  // "b". A lone return gives an empty piece with the flag, so two returns in a row still produce
  // two line breaks. An empty text gives no piece at all.
  std::vector<TMorceau> r;
  size_t i = 0;
  while (i < T.size()) {
    TMorceau m;
    size_t p = i;
    while (p < T.size()) {
      size_t q = p;
      const char32_t c = LireCodePoint(T, q);
      if (EstSeparateur(c)) break;
      p = q;
    }
    // Tested before the separators are taken in, while `p` still marks the end of the word. For "
    // x" the first loop stops at once, so the first piece is two spaces with `SansMot` true, and
    // "x" comes as the next piece.
    m.SansMot = p == i;
    while (p < T.size()) {
      size_t q = p;
      const char32_t c = LireCodePoint(T, q);
      if (c == '\r') {
        // The text is cut here, before `p` steps over the return; the return is consumed yet stays
        // out of the measured and drawn text. At most one return ends up in a piece.
        m.RetourChariot = true;
        m.Texte = T.substr(i, p - i);
        p = q;
        break;
      }
      if (!EstSeparateur(c)) break;
      p = q;
    }
    if (!m.RetourChariot) m.Texte = T.substr(i, p - i);
    if (p == i) ++p;  // never stand still
    r.push_back(std::move(m));
    i = p;
  }
  return r;
}

// An empty string counts as blank too, because nothing other than white space is found in it.
// `DrawHiText` relies on this to treat an empty piece that carries a return as a plain line break.
bool SeulementBlancs(const std::string& T) { return T.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colour roles and primitives

TColor THtmlDocument::LightColor() const { return FCouleursAuto ? CouleurNoirOuBlanc() : TColor(0x00FFFFFF); }
TColor THtmlDocument::GrayColor() const { return FCouleursAuto ? CouleurGrilleSeparateur() : TColor(0x00808080); }
TColor THtmlDocument::DisabledTextColor() const { return FCouleursAuto ? CouleurTexteParDefaut(false) : clGrayText; }
TColor THtmlDocument::TextColor() const { return FCouleursAuto ? CouleurBlancOuNoir() : TColor(0); }

// The order of the tests matters. Pure red, green and blue (stored blue-green-red, hence
// 0x000000FF for red) are mapped first so that they stay coloured inside a selection; every other
// colour then gives way to the selection's text colour, and only an unselected document reaches
// the remaining mappings.
TColor THtmlDocument::MapColor(TColor AColor) const {
  if (!FCouleursAuto) return AColor;
  if (AColor == 0x000000FF) return CouleurRouge(FSelected);
  if (AColor == 0x00008000) return CouleurVerte(FSelected);
  if (AColor == 0x00FF0000) return CouleurBleue(FSelected);
  if (FSelected) return CouleurTexteSelection();
  if (AColor == 0 || AColor == clWindowText || AColor == clNone) return CouleurTexteParDefaut(true);
  if (AColor == clGrayText) return CouleurGrilleSeparateur();
  if (AColor == 0x00D25214) return CouleurFondSelection();
  return AColor;
}

// The floor of 1 is applied before scaling, so a document with `lsMemo` spacing, where
// `FLineSpacingPx` is 0, still gets a visible line. `DrawHbFieldSet` uses the result as the upper
// limit of its frame's thickness.
int THtmlDocument::MinLineWidth() const { return RealDPISize(std::max(1, FLineSpacingPx)); }

// `BrushCourant` keeps the colour as the document states it, while the canvas receives its
// resolved value. Both must change together: `DrawNode` saves `BrushCourant` in each painted node
// and `ReDrawNode` erases with it later.
void THtmlDocument::SetBrushColor(TContexteDisposition& ACtx, TColor AColor) {
  ACtx.BrushCourant = AColor;
  ACtx.Canvas->Brush.Style = TBrushStyle::bsSolid;
  ACtx.Canvas->Brush.Color = CouleurSysteme(AColor);
}

void THtmlDocument::Rectangle(TContexteDisposition& ACtx, const TRect& ARect) { ACtx.Canvas->Rectangle(ARect); }
void THtmlDocument::RoundRectangle(TContexteDisposition& ACtx, const TRect& ARect, int ARadius) {
  // On screen the smoothed rounded box of the drawn controls (its own corner of 10); printed or
  // without smoothing, the canvas's with the radius given.
  if (FModeImpression || RestrictionsApiWindows().SansGDIPlus) ACtx.Canvas->RoundRect(ARect, ARadius, ARadius);
  else RectArrondiGDIPlus(*ACtx.Canvas, ARect, 0, 10);
}
void THtmlDocument::Line(TContexteDisposition& ACtx, TPoint A, TPoint B) {
  ACtx.Canvas->MoveTo(A.X, A.Y);
  ACtx.Canvas->LineTo(B.X, B.Y);
}
void THtmlDocument::Ellipse(TContexteDisposition& ACtx, const TRect& ARect) { ACtx.Canvas->Ellipse(ARect); }

// ---------------------------------------------------------------------------------------------
// Line machinery

int THtmlDocument::CurrentLineHeight(TContexteDisposition& ACtx) {
  // An empty line has no height yet, so the current node's font is applied, which raises
  // `LineSize` to the height of a space. The call can therefore change the canvas font and the
  // line state, and it needs a current node: with none it throws.
  if (ACtx.LineSize == 0) {
    if (!ACtx.CurrContent) throw EContentException(LoadResString(VrDrawHTML_RS_NullContent));
    SetNodeFont(ACtx, ACtx.CurrContent);
  }
  return ACtx.LineSize + ACtx.IncreaseLineInputTop + ACtx.IncreaseLineInputBottom;
}

// `AMaxX` only grows. Going back to the left edge for a new line keeps the widest point reached,
// from which the width of the result is worked out.
void THtmlDocument::MoveToX(TPoint& APos, int AX, int& AMaxX) {
  APos.X = AX;
  AMaxX = std::max(AMaxX, AX);
}

// Adds back the room the inner rectangle lost on its right side. With a parent ending at 500,
// content ending at 480 and a line reaching 300, the parent is told 320, so that padding and
// margins count in the needed width.
void THtmlDocument::WidenMaxX(const TRect& AParentRect, const TRect& AInnerRect, int AX, int& AMaxX) {
  AMaxX = std::max(AMaxX, AX + (AParentRect.Right - AInnerRect.Right));
}

// Climbs from the node through its ancestors and stops before the document, whose own flag is left
// alone. A cut deep in a table or list is thus known at each level above it.
void THtmlDocument::ClearFullyVisible(THtmlContent* AHC) {
  for (THtmlContent* n = AHC; n && n != this; n = n->FParent) n->FFullyVisible = false;
}

// With `doForceFontSize` the node's own size is ignored unless it overrides that option; the
// relative change `FDeltaFtSize` is added in both cases. A sum of exactly 0 means no size and
// falls back on the document's, and a negative one is raised to 1 before scaling.
int THtmlDocument::NodeFontSize(TContexteDisposition& ACtx, THtmlContent* AHC) {
  const int base = FftSize;
  int s;
  if (ACtx.AvecOption(doForceFontSize) && !AHC->FOverrideFtSize) {
    s = base + AHC->FDeltaFtSize;
  } else {
    int b;
    switch (AHC->FFtUnit) {
      case puPt: b = AHC->FftSize; break;
      case puPx: {
        // A copy of the font does the conversion: a negative height stands for the character
        // height in pixels, and `Size()` reads it back in points at this font's resolution. The
        // canvas's own font is left as it was.
        TFont f = ACtx.Canvas->Font;
        f.Height = -std::abs(AHC->FftSize);
        b = std::abs(f.Size());
        break;
      }
      default: b = base; break;
    }
    s = b + AHC->FDeltaFtSize;
  }
  if (s == 0) s = base;
  return RealSize(std::max(s, 1));
}

// Makes a node current: its colours, brush and font go to the canvas, and the line grows to the
// font's height. It is called again after children, sub-passes and blocks, since each of them
// leaves its own font behind. `LineSize` is only raised here, so a small font never shrinks a line
// begun with a larger one.
void THtmlDocument::SetNodeFont(TContexteDisposition& ACtx, THtmlContent* AHC) {
  ACtx.CurrContent = AHC;
  // Styles are inherited once, on first use, and the flag is set before the call. The document
  // sets its own flag in `Draw`, so it never inherits.
  if (!AHC->FAttrDecoded) {
    AHC->FAttrDecoded = true;
    AHC->InheritStyles();
  }
  TCanvas& C = *ACtx.Canvas;
  C.Font.Color = CouleurSysteme(AHC->ColorFont());
  AHC->FBckUpBrushColor = ACtx.BrushCourant;
  if (AHC != this) {
    // Without a background of its own the node writes with a clear brush, which lets whatever lies
    // beneath show through, yet `BrushCourant` takes the document's colour so that a later redraw
    // knows what to erase with.
    if (AHC->FColors[fcsBkg] == clNone) {
      C.Brush.Style = TBrushStyle::bsClear;
      if (FColors[fcsBkg] != clNone) ACtx.BrushCourant = FColors[fcsBkg];
    } else {
      SetBrushColor(ACtx, AHC->FColors[fcsBkg]);
    }
  } else {
    C.Brush.Style = TBrushStyle::bsClear;
  }
  const int taille = NodeFontSize(ACtx, AHC);
  const std::string& nom = AHC->FftName.empty() ? FftName : AHC->FftName;
  // Skips the costly font change and measure when nothing differs. A zero `CurrTxtSize.cy` defeats
  // the shortcut: `Draw` and `ReDrawNode` clear it because the canvas may then hold a font whose
  // extent was not measured by this pass.
  if (ACtx.CurrTxtSize.cy != 0 && C.Font.Size() == taille && C.Font.Style == AHC->FftStyles && C.Font.Name == nom) {
    ACtx.LineSize = std::max(ACtx.LineSize, ACtx.CurrTxtSize.cy);
    return;
  }
  C.Font.Name = nom;
  C.Font.Style = AHC->FftStyles;
  C.Font.SetSize(taille);
  // `CurrTxtSize` is the extent of one space: its `cy` serves as the height of a line of this font
  // and its `cx` as the spare width given to a word's rectangle.
  ACtx.CurrTxtSize = ACtx.Mesurer(" ");
  ACtx.LineSize = std::max(ACtx.LineSize, ACtx.CurrTxtSize.cy);
}

// Without pages it reports whether the bottom passes the rectangle. With pages it never returns
// true: measuring notes a cut and goes on, painting throws through `RaisePageBreak`. Callers must
// test before they move or draw, or the content would be painted on both pages.
bool THtmlDocument::TestPageOverflow(TContexteDisposition& ACtx, int ATop, int ABottom, const TRect& ARect) {
  if (!ACtx.AvecOption(doMultiPages)) {
    ACtx.SizeOverflow = ABottom > ARect.Bottom;
    return ACtx.SizeOverflow;
  }
  if (ACtx.PageBreak) return false;
  // Heights are taken from the start of the document, not of the page, since `OrigineY` moves up
  // from one printed page to the next while cuts and `LastPageY` must stay comparable.
  const int haut = ATop - ACtx.OrigineY, bas = ABottom - ACtx.OrigineY;
  if (ACtx.EnMesure()) {
    const int dernier = ACtx.SuggestedCuts.empty() ? 0 : ACtx.SuggestedCuts.back();
    // With a page of 1000 and no cut yet, a line from 980 to 1010 passes the limit and the cut
    // goes to 980, its top; the next limit is then 1980. Requiring the top to lie past the last
    // cut keeps the same cut from being added again for content taller than a page.
    if (bas > dernier + FPageSize && haut > dernier) ACtx.SuggestedCuts.push_back(haut);
  } else {
    if (ACtx.PageIndex < 0 || static_cast<size_t>(ACtx.PageIndex) >= FPagesHeights.size())
      throw EMultiPageException(LoadResString(VrDrawHTML_RS_IndexPage));
    // A line taller than a page stays on its page: cutting before it would never end.
    if (bas > ACtx.LastPageY + FPagesHeights[static_cast<size_t>(ACtx.PageIndex)] && haut > ACtx.LastPageY) RaisePageBreak(ACtx, ATop);
  }
  ACtx.SizeOverflow = false;
  return false;
}

// The end of the page and the next index are stored before the throw, because the exception
// abandons every routine on the stack. `Draw` catches it, and the following `Draw` starts from
// `LastPageY`. Without pages, while measuring or after a break already raised, the call does
// nothing.
void THtmlDocument::RaisePageBreak(TContexteDisposition& ACtx, int AY) {
  if (!ACtx.AvecOption(doMultiPages) || ACtx.PageBreak || ACtx.EnMesure()) return;
  ACtx.LastPageY = AY - ACtx.OrigineY;
  ++ACtx.PageIndex;
  ACtx.PageBreak = true;
  throw EMultiPageException(LoadResString(VrDrawHTML_RS_NouvellePage));
}

// Runs while measuring and stores how the finished line will be shifted or stretched; painting
// reads the records back in the same order. `APos` must still be at the end of the line, since the
// free width is taken from it.
void THtmlDocument::EndLine(THtmlBlock* ABlock, THtmlInLine* AInline, const TRect& ARect, const TPoint& APos) {
  TypeLineInfo l;
  const int w = ARect.Right - APos.X;
  switch (ABlock->FHAlign) {
    case haRight: l.LineOffsetX = std::max(0, w); break;
    case haCenter: l.LineOffsetX = std::max(0, w) / 2; break;
    case haJustify:
      // The last line of a block and a line closed by a break or a rule keep their natural
      // spacing. More than one word is needed because the gaps are the divisor: one word would
      // divide by zero.
      if (ABlock->FWordsCount > 1 && !ABlock->FEndingBlock && w > 0 &&
          !TestInLineType(AInline, EnsembleInLines({hiBr, hiHr}))) {
        // With 10 free pixels and 4 words there are 3 gaps: each gets 3 and the remainder 1 goes
        // to the first, giving 4, 3, 3. `TmpLineModulo` is counted down while painting, and
        // `LineModulo` keeps the starting value for another run.
        l.WordSpacingX = w / (ABlock->FWordsCount - 1);
        l.LineModulo = l.TmpLineModulo = w % (ABlock->FWordsCount - 1);
      }
      break;
    default: break;
  }
  ABlock->FLinesInfo.push_back(l);
  ABlock->FWordsCount = 0;
}

// Ends the line and starts the next. Waiting words are written first, while they still belong to
// this line. On false the caller must stop: `APos.Y` has not moved, although `APos.X` may already
// be back at the left when it is the rectangle's bottom that was passed.
bool THtmlDocument::NewLine(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos, int& AMaxX) {
  ACtx.EcrireTextesEnAttente();
  // A line that holds nothing still takes the height of the current font, so that successive
  // breaks leave blank lines.
  if (ACtx.LineSize == 0) ACtx.LineSize = ACtx.CurrTxtSize.cy;
  const int ligne = ACtx.LineSize + ACtx.IncreaseLineInputTop + ACtx.IncreaseLineInputBottom;
  const int h = ACtx.CurrContent ? ACtx.CurrContent->GetLineHeight(ligne, FLineSpacingPx) : ACtx.LineSize + FLineSpacingPx;
  const int newY = APos.Y + h;
  int newX = ARect.Left;
  // Measuring stores one record per line and painting takes one per line. Both passes must come
  // through here the same number of times for the same block, or the lines after the difference
  // would get another line's offset.
  if (ACtx.CurrInline && ACtx.CurrInline->IsAligned()) {
    if (THtmlBlock* b = ACtx.CurrInline->ParentBlock()) {
      if (ACtx.EnMesure()) EndLine(b, ACtx.CurrInline, ARect, APos);
      else newX += b->NextLineInfo(ACtx)->LineOffsetX;
    }
  }
  if (TestPageOverflow(ACtx, APos.Y, newY, ARect)) return false;
  MoveToX(APos, newX, AMaxX);
  if (newY > ARect.Bottom) return false;
  APos.Y = newY;
  ACtx.ResetLine();
  ACtx.IgnoreSpace = true;
  return true;
}

bool THtmlDocument::DrawNode(TContexteDisposition& ACtx, THtmlContent* AHC, const TRect& ARect, TPoint& APos, int& AMaxX,
                             bool ANoLineInfo) {
  // Each node visited costs one unit, in measuring sub-passes and background repaints as well, so
  // repeated work is bounded along with the first run. Once below zero, nodes are refused and
  // `Draw` reports the document as not finished.
  if (--ACtx.Budget < 0) return false;
  // Everything `ReDrawNode` needs to draw this node alone: place, rectangle, line state and the
  // brush beneath. Saved before the hidden test and before any drawing, and only when painting, so
  // a measure never overwrites it.
  if (!ACtx.EnMesure()) {
    AHC->FBckUpTopLeftPos = APos;
    AHC->FBckUpDrawingRect = ARect;
    AHC->FBckUpLineSize = ACtx.LineSize;
    AHC->FBckUpIncreaseLineInputTop = ACtx.IncreaseLineInputTop;
    AHC->FBckUpIncreaseLineInputBottom = ACtx.IncreaseLineInputBottom;
    AHC->FBckUpBrushColor = ACtx.BrushCourant;
    AHC->FBckUpFirstOfTheLine = ACtx.FirstOfTheLine;
  }
  // A hidden node takes no room and its children are not visited, but it counts as placed: the
  // siblings after it go on.
  if (AHC->FHidden) return true;
  bool resultat = true;
  if (AHC->EstBlock()) {
    auto* hb = static_cast<THtmlBlock*>(AHC);
    hb->FEndingBlock = false;
    ACtx.IgnoreSpace = true;
    SetNodeFont(ACtx, hb);
    if (TestPageOverflow(ACtx, APos.Y, APos.Y, ARect)) return false;
    if (const THtmlBlock::TDrawHbNodeFunc routine = hb->FDrawFunc) {
      if (!ANoLineInfo) {
        // The aligned block whose line was being filled when this one begins. That line ends here
        // without passing through `NewLine`, so its record and its offset have to be handled by
        // hand in both passes.
        THtmlBlock* englobant = (ACtx.CurrInline && ACtx.CurrInline->IsAligned()) ? ACtx.CurrInline->ParentBlock() : nullptr;
        if (!ACtx.EnMesure()) {
          if (hb->IsAligned()) {
            // Lines already measured at the same width are used again: their counters go back to
            // the start and no sub-pass is needed. The test looks at the width alone, since the
            // height does not change where lines break.
            if (hb->FBkpLinesRect.Width() == ARect.Width() && !hb->FLinesInfo.empty()) {
              hb->RestoreLineModulos();
              hb->FLinesIndex = 0;
              hb->FOffsetNextInline = true;
            } else {
              // An aligned block must know the length of each line before it paints the first
              // word. The same routine is run with `doCalcSize` added, on copies of the position
              // and of the maximum, to fill `FLinesInfo`.
              hb->ResetLines(ACtx);
              hb->FBkpLinesRect = ARect;
              const TypeDrawOptions options = ACtx.Options;
              ACtx.Options |= 1u << doCalcSize;
              TPoint p = APos;
              int m = AMaxX;
              // The current inline belongs to the outer block. Left in place, the first new line
              // of the measure would add a record to that block instead of this one.
              THtmlInLine* inline_ = ACtx.CurrInline;
              ACtx.CurrInline = nullptr;
              const int ligne = ACtx.LineSize, haut = ACtx.IncreaseLineInputTop, bas = ACtx.IncreaseLineInputBottom;
              const bool ignorer = ACtx.IgnoreSpace, texte = ACtx.TextHappened;
              try {
                std::invoke(routine, this, ACtx, hb, ARect, p, m);
              } catch (const std::exception&) {
                // A measure that fails leaves the lines as far as they were measured.
              }
              // Whatever the sub-pass changed in the shared context is put back, so that the
              // painting run starts where the measure started. A new field of the context that a
              // layout routine changes would need the same treatment here.
              ACtx.Options = options;
              ACtx.CurrInline = inline_;
              ACtx.LineSize = ligne;
              ACtx.IncreaseLineInputTop = haut;
              ACtx.IncreaseLineInputBottom = bas;
              ACtx.IgnoreSpace = ignorer;
              ACtx.TextHappened = texte;
              hb->RestoreLineModulos();
              hb->FLinesIndex = 0;
              hb->FOffsetNextInline = true;
              SetNodeFont(ACtx, hb);
            }
          }
          // The inline that follows this block begins a fresh line of the enclosing one and must
          // receive that line's offset.
          if (englobant) englobant->FOffsetNextInline = true;
        } else {
          if (hb->IsAligned()) {
            hb->ResetLines(ACtx);
            hb->FBkpLinesRect = ARect;
          } else if (englobant) {
            // The measuring counterpart: the enclosing block's open line is recorded now, with the
            // free width left at the point where this block interrupts it.
            EndLine(englobant, ACtx.CurrInline, ARect, APos);
          }
        }
      }
      ACtx.CurrInline = nullptr;
      resultat = std::invoke(routine, this, ACtx, hb, ARect, APos, AMaxX);
    }
    // `BlockLineBreak` reads it to avoid doubling the blank line between neighbouring paragraphs.
    // The line is then emptied, so what follows does not inherit the height of the block's last
    // line.
    ACtx.LastBlock = hb;
    SetNodeFont(ACtx, hb);
    ACtx.ResetLine();
    return resultat;
  }
  auto* hi = static_cast<THtmlInLine*>(AHC);
  ACtx.CurrInline = hi;
  // Breaks and rules are left out because they take the font of their parent, so their own style
  // must not change the height of the line.
  if (hi->FInLineType != hiBr && hi->FInLineType != hiHr) SetNodeFont(ACtx, hi);
  if (!ACtx.EnMesure() && !ANoLineInfo && hi->IsAligned()) {
    THtmlBlock* pb = hi->ParentBlock();
    // The first inline of an aligned line is moved by the line's offset, and the flag is dropped
    // so that the next ones are not moved again. A rule takes the record without moving, as it
    // places itself in the full width.
    if (pb && !pb->FLinesInfo.empty() && pb->FOffsetNextInline) {
      TypeLineInfo* l = pb->NextLineInfo(ACtx);
      if (hi->FInLineType != hiHr) MoveToX(APos, APos.X + l->LineOffsetX, AMaxX);
      pb->FOffsetNextInline = false;
    }
  }
  if (TestPageOverflow(ACtx, APos.Y, APos.Y, ARect)) return false;
  if (const THtmlInLine::TDrawHiNodeFunc routine = hi->FDrawFunc) {
    // The place is saved a second time because the line offset has been added since. `ReDrawNode`
    // passes `ANoLineInfo` and so starts from the shifted position without shifting it again.
    if (!ACtx.EnMesure()) hi->FBckUpTopLeftPos = APos;
    resultat = std::invoke(routine, this, ACtx, hi, ARect, APos, AMaxX);
  }
  // Borders come after the content, when its end is known, and even when the routine failed.
  // Children have changed the current inline and the font by then, so both are set again for the
  // code that continues the line.
  hi->PaintBorders(ACtx, APos, AMaxX);
  ACtx.CurrInline = hi;
  SetNodeFont(ACtx, hi);
  if (APos.X > ARect.Left) ACtx.FirstOfTheLine = false;
  return resultat;
}

bool THtmlDocument::LayoutChildNodes(TContexteDisposition& ACtx, THtmlContent* AHC, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // There is no room for any child: an error for most content, but acceptable for a node that
  // clips what it holds.
  if (ARect.Width() <= 0) return AHC->ClipsContent();
  SetNodeFont(ACtx, AHC);
  ACtx.IgnoreSpace = true;
  // Only the root sets these, because the document does not pass through `DrawNode` itself. They
  // come from the extent of "M" in its font: a letter 8 wide and 16 high gives fields of at least
  // 40, buttons of at least 16 wide and a `ButtonSpace` of 16.
  if (AHC == this) {
    const TSize m = ACtx.Canvas->TextExtent("M");
    ACtx.DefaultCharHeight = m.cy;
    switch (FLineSpacing) {
      case lsTiny: FLineSpacingPx = RealDPISize(3); break;
      case lsNormal: FLineSpacingPx = RealDPISize(6); break;
      case lsLarge: FLineSpacingPx = RealDPISize(12); break;
      case lsMemo: FLineSpacingPx = 0; break;
    }
    ACtx.ComponentSpace = RealDPISize(3);
    ACtx.InputPadding = RealDPISize(1);
    ACtx.ButtonSpace = m.cy;
    ACtx.MinInputWidth = 5 * m.cx;
    ACtx.MinButtonWidth = 2 * m.cx;
  }
  for (size_t i = 0; i < AHC->FChildNodes.size(); ++i) {
    THtmlContent* enfant = AHC->FChildNodes[i].get();
    const bool ok = DrawNode(ACtx, enfant, ARect, APos, AMaxX, false);
    AMaxX = std::max(AMaxX, APos.X);
    // A child that failed while clipping its own content was merely cut, so its siblings are still
    // placed. Any other failure marks the ancestors as not fully visible and stops the layout at
    // this level.
    if (!ok && !enfant->ClipsContent()) {
      ClearFullyVisible(AHC);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Text

bool THtmlDocument::DrawHiText(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // Old rectangles and pieces are dropped first, since the pieces are added one by one and a
  // second pass over the same node would otherwise double them.
  AHI->FRects.clear();
  AHI->FCalcRects.clear();
  AHI->FTextArray.clear();
  // A text node writes in its parent's font; a change of size carried by the node itself is
  // applied on top. `SetNodeFont` makes the parent current, which is why `CurrContent` is set back
  // to this node afterwards.
  if (AHI->FParent) SetNodeFont(ACtx, AHI->FParent);
  if (AHI->FCumulDeltaFtSize) {
    ACtx.Canvas->Font.SetSize(NodeFontSize(ACtx, AHI));
    ACtx.CurrTxtSize = ACtx.Canvas->TextExtent(" ");
  }
  ACtx.CurrContent = AHI;
  if (AHI->FTextAngle != 0) return DrawHiTextTourne(ACtx, AHI, ARect, APos, AMaxX);
  // The words the node writes whole on a line are drawn together, before whatever comes after it.
  struct TEcriture {
    TContexteDisposition& Ctx;
    // The destructor covers each way out: a normal end, a line that does not fit, and the
    // exception of a page break. Words placed before the break are still written on the page that
    // ends.
    ~TEcriture() { Ctx.EcrireTextesEnAttente(); }
  } ecriture{ACtx};
  // A clear brush turns off the background fill of `LayoutTextPiece`, which is painted after the
  // shadow and would cover it.
  if (AHI->FShadowText == SetOn) ACtx.Canvas->Brush.Style = TBrushStyle::bsClear;
  THtmlBlock* justifie = nullptr;
  if (THtmlBlock* pb = AHI->ParentBlock(); pb && pb->FHAlign == haJustify) justifie = pb;
  bool nouvelleLigne = false;
  for (const auto& m : Decouper(AHI->FClearText)) {
    // The new line asked for by the previous piece is begun only when another piece arrives, so a
    // text that ends with an overlong word leaves no empty line after it.
    if (nouvelleLigne) {
      if (!NewLine(ACtx, ARect, APos, AMaxX)) return false;
      nouvelleLigne = false;
    }
    if (ACtx.IgnoreSpace && AHI->FPreStyle) ACtx.IgnoreSpace = false;
    std::string piece = m.Texte;
    if (ACtx.IgnoreSpace) {
      // At the start of a line a run of blanks is skipped whole, though its return still breaks
      // the line. A single space is let through: it is trimmed to nothing just below, and
      // `IgnoreSpace` is switched off on the way.
      if (m.SansMot && piece != " " && SeulementBlancs(piece)) {
        if (m.RetourChariot && !NewLine(ACtx, ARect, APos, AMaxX)) return false;
        continue;
      }
      const size_t debut = piece.find_first_not_of(" \t");
      piece = debut == std::string::npos ? std::string() : piece.substr(debut);
      ACtx.IgnoreSpace = false;
    }
    bool stop = false;
    if (!piece.empty() && !LayoutTextPiece(ACtx, AHI, piece, ARect, APos, AMaxX, justifie, nouvelleLigne, stop)) return false;
    if (stop) return true;
    if (m.RetourChariot) {
      if (!NewLine(ACtx, ARect, APos, AMaxX)) return false;
      nouvelleLigne = false;
    }
  }
  return true;
}

// Rotated text is one run: its box is the rotated text's bounding box.
bool THtmlDocument::DrawHiTextTourne(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  TCanvas& C = *ACtx.Canvas;
  const TSize ext = C.TextExtent(AHI->FClearText);
  const int a = AHI->FTextAngle;
  const double rad = a * 3.14159265358979323846 / 180.0;
  // A generous box: the full text height is added to both projections. A text of 100 by 20 at 90
  // degrees gives W = 20 and H = 120; the branch for 90 then takes the 20 off again, leaving a box
  // 20 wide and 100 high with the text starting at its top right corner.
  int W = static_cast<int>(std::lround(std::abs(std::cos(rad)) * ext.cx + ext.cy));
  int H = static_cast<int>(std::lround(std::abs(std::sin(rad)) * ext.cx + ext.cy));
  if (APos.X + W > ARect.Right && APos.X > ARect.Left && !NewLine(ACtx, ARect, APos, AMaxX)) return false;
  // The text is drawn from a corner that turns with the angle, so each range picks the start that
  // keeps the run inside the box. The exact multiples (45, 90, 180, 270) have their own branches
  // where a side is narrowed first.
  const int h = ext.cy / 2;
  TPoint origine = APos;
  if (a < 45) origine.X += h;
  else if (a == 45) { origine.X += h; W -= h; }
  else if (a < 90) origine.X += ext.cy;
  else if (a == 90) { origine.X += ext.cy; H -= ext.cy; }
  else if (a < 180) origine = {APos.X + W, APos.Y + ext.cy};
  else if (a == 180) { W -= ext.cy; origine = {APos.X + W, APos.Y + ext.cy}; }
  else if (a < 270) origine = {APos.X + W - ext.cy, APos.Y + H};
  else if (a == 270) { H -= ext.cy; origine = {APos.X + W - ext.cy, APos.Y + H}; }
  else origine = {APos.X, APos.Y + H - ext.cy};
  ACtx.TextHappened = true;
  const TRect boite{APos.X, APos.Y, APos.X + W, APos.Y + H};
  AMaxX = std::max(AMaxX, boite.Left + W);
  ACtx.LineSize = std::max(ACtx.LineSize, H);
  if (!ACtx.EnMesure()) {
    AHI->FRects = {boite};
    TSauvegardeCanvas garde(C);
    // Font orientation counts tenths of a degree anticlockwise in the Windows convention; the
    // minus sign makes a positive document angle turn clockwise, so 90 reads downwards.
    C.Font.Orientation = -10 * a;
    C.Brush.Style = TBrushStyle::bsClear;
    C.TextOut(origine.X, origine.Y, AHI->FClearText);
  }
  // What follows starts one text height from the left of the box, not past its whole width, so
  // slanted texts can stand close together. The full width was already counted in `AMaxX`.
  MoveToX(APos, boite.Left + ext.cy, AMaxX);
  return true;
}

namespace {
// The symbol font, however the markup spelled its name.
bool EstPoliceSymboles(const std::string& ANom) {
  // The name must stay in lower case, since only the other side is lowered. The lengths are
  // compared first, which also keeps `std::equal` from reading past the end of the constant.
  constexpr std::string_view KNom = "sarp-font";
  return ANom.size() == KNom.size() && std::equal(ANom.begin(), ANom.end(), KNom.begin(), [](char A, char B) {
           return std::tolower(static_cast<unsigned char>(A)) == B;
         });
}
}  // namespace

// Places one piece: measures it, decides whether it needs a new line, tests the page, draws it or
// queues it, then moves on. It returns false when there is no room left; `AStop` ends the text
// without an error, and `ANewLineAfter` asks `DrawHiText` for a line break before the next piece.
bool THtmlDocument::LayoutTextPiece(TContexteDisposition& ACtx, THtmlInLine* AHI, const std::string& APiece, const TRect& ARect,
                                    TPoint& APos, int& AMaxX, THtmlBlock* AJustifie, bool& ANewLineAfter, bool& AStop) {
  TCanvas& C = *ACtx.Canvas;
  TSize ext = ACtx.Mesurer(APiece);
  const int W = ARect.Width();
  const bool nowrap = AHI->FWhiteSpace == whsNoWrap;
  const bool cache = AHI->FOverflowAttribute == oaHidden;
  uint32_t flags = DT_NOPREFIX | DT_NOCLIP;
  // Text that neither wraps nor hides its overflow keeps the plain flags and may run past the box.
  // Otherwise the clip style removes `DT_NOCLIP`, and the ellipsis style shortens a word that is
  // cut.
  if (!(nowrap && !cache)) {
    if (AHI->FTxtOverflowAttribute == toaClip) flags = DT_NOPREFIX | DT_WORDBREAK;
    else if (AHI->FTxtOverflowAttribute == toaEllipsis) flags |= DT_WORD_ELLIPSIS;
  }
  // A piece wider than the whole rectangle only asks for a new line when it is not at the left
  // edge already, since another line would be no wider. In a box of 100, a word of 120 at the left
  // is placed and cut; one of 60 starting at 50 goes to the next line.
  const bool passe = (ext.cx > W && APos.X > ARect.Left) || (ext.cx <= W && APos.X + ext.cx > ARect.Right);
  const bool blancs = SeulementBlancs(APiece);
  if (passe && blancs && !nowrap && !AHI->FPreStyle) {
    // White space that does not fit ends the line: it is not carried to the start of the next.
    ACtx.IgnoreSpace = true;
    return true;
  }
  if (passe) {
    // On a surface without pages, when this line fits but a second one does not, the piece stays
    // and is cut here. With lines of 20 and 30 left, the word ends the last line, shortened or
    // clipped, instead of vanishing below it.
    if (!TestPageOverflow(ACtx, APos.Y, APos.Y + ext.cy, ARect) && TestPageOverflow(ACtx, APos.Y, APos.Y + 2 * ext.cy, ARect) &&
        !ACtx.AvecOption(doMultiPages)) {
      ANewLineAfter = true;
    } else if (!nowrap) {
      // Failing to begin a line is tolerated when the text hides its overflow: the piece is then
      // cut in place. With pages the failure is passed up.
      if (!NewLine(ACtx, ARect, APos, AMaxX) && (ACtx.AvecOption(doMultiPages) || !cache)) return false;
    }
  }
  if (nowrap && cache && APos.X > ARect.Right) {
    ClearFullyVisible(AHI);
    AStop = true;
    return true;
  }
  // When printing, the page may end before the rectangle does: a line is cut before its first piece.
  if ((APos.Y + ACtx.CurrTxtSize.cy > ARect.Bottom || ACtx.AvecOption(doMultiPages)) &&
      TestPageOverflow(ACtx, APos.Y, APos.Y + ACtx.CurrTxtSize.cy, ARect))
    return false;
  TRect T{APos.X, APos.Y, 0, APos.Y + ACtx.CurrTxtSize.cy};
  // One space more than the measured width is allowed, within the box. Text that does not wrap
  // ends at the box when it hides its overflow, else at the right edge of the whole document area.
  if (!nowrap) T.Right = std::min(APos.X + ext.cx + ACtx.CurrTxtSize.cx, ARect.Right);
  else T.Right = cache ? ARect.Right : ACtx.DestRect.Right;
  if (T.Right < APos.X + ext.cx) ClearFullyVisible(AHI);
  // Blanks do not count as text: `DrawHbDivP` and `DrawHbCaption` close a line only when something
  // was written, so a block holding spaces alone adds no empty line.
  if (!ACtx.TextHappened && !SeulementBlancs(APiece)) ACtx.TextHappened = true;
  if (AHI->FVAlign == vaAlignTop || AHI->FVAlign == vaAlignBottom) {
    // `Font.Height` is negative for a character height, so the sum is the room above the letters:
    // a line of 16 with height -13 gives 3. Raised text goes up by half of it (1 here), lowered
    // text goes down by all of it.
    const int d = std::abs(ACtx.CurrTxtSize.cy + C.Font.Height);
    if (AHI->FVAlign == vaAlignTop) T.Offset(0, -d / 2);
    else {
      T.Offset(0, d);
      ACtx.LineSize = std::max(ext.cy, ACtx.CurrTxtSize.cy + d);
    }
  }
  if (!ACtx.EnMesure()) {
    // A piece that fits its rectangle is written as it is; only a cut one goes through DrawText.
    const bool entier = T.Right >= APos.X + ext.cx && T.Bottom <= ARect.Bottom;
    const bool plein = C.Brush.Style != TBrushStyle::bsClear;
    const bool symboles = EstPoliceSymboles(C.Font.Name);
    // A plain word written whole waits for the others of its line; anything else is drawn now,
    // after the words before it.
    const bool enAttente = entier && !plein && AHI->FShadowText != SetOn && !symboles;
    // Queued words share the font and colour current when they are written together, so a piece
    // that needs a fill, a shadow or the symbol font flushes the queue first to keep the painting
    // order.
    if (enAttente) ACtx.TextesEnAttente.push_back({T.Left, T.Top, APiece});
    else ACtx.EcrireTextesEnAttente();
    if (AHI->FShadowText == SetOn) {
      const TColor couleur = C.Font.Color;
      C.Font.Color = CouleurSysteme(AHI->FShadowClr);
      // The shadow is drawn first, in the same rectangle moved by the shadow's offset, and the
      // font colour is put back before the text itself goes on top.
      TRect ombre = T;
      ombre.Offset(RealDPISize(AHI->FShadowSize.cx), RealDPISize(AHI->FShadowSize.cy));
      C.DrawText(APiece, ombre, flags);
      C.Font.Color = couleur;
    }
    if (plein) {
      // The fill covers the measured extent, without the spare space of `T`. The brush is then
      // made clear while the text is written and solid again afterwards, so the next piece still
      // sees that a background is wanted.
      TRect exact{T.Left, T.Top, std::min(T.Left + ext.cx, ARect.Right), T.Top + ext.cy};
      C.FillRect(exact);
      C.Brush.Style = TBrushStyle::bsClear;
    }
    if (entier && !enAttente) {
      C.TextOut(T.Left, T.Top, APiece);
    } else if (!entier) {
      TRect r = T;
      C.DrawText(APiece, r, flags);
    }
    if (plein) C.Brush.Style = TBrushStyle::bsSolid;
    // Text written in the symbol font is a picture: the structure spy lists it.
    if (symboles) TDebuggerListeImage::TraceSarpFontChar(APiece);
    // The piece's own extent (its trailing separators included), within the rectangle.
    TRect enregistre = T;
    // `T` carries one spare space; the recorded rectangle drops it so that neighbouring words do
    // not overlap when the text is selected or hit.
    if (!nowrap) enregistre.Right = std::max(enregistre.Left, std::min(APos.X + ext.cx, ARect.Right));
    AHI->FRects.push_back(enregistre);
    // One entry for each rectangle recorded in this mode, so the same index gives a word and its
    // place. Both lists are emptied together in `DrawHiText`.
    if (ACtx.AvecOption(doViewerMode)) AHI->FTextArray.push_back(APiece);
  }
  int cx = ext.cx;
  if (AJustifie) {
    // Measuring counts the pieces of the line and painting widens each one's advance by its share,
    // with one more pixel while the remainder lasts. The extra goes after the word, so the word
    // itself is drawn unstretched.
    if (ACtx.EnMesure()) ++AJustifie->FWordsCount;
    else if (TypeLineInfo* l = AJustifie->FLigneCourante) {
      cx += l->WordSpacingX;
      if (l->TmpLineModulo > 0) {
        ++cx;
        --l->TmpLineModulo;
      }
    }
  }
  if (nowrap && cache && APos.X + cx > ARect.Right) {
    MoveToX(APos, ARect.Right, AMaxX);
    AStop = true;
    return true;
  }
  // A piece that fits the box moves the position by its width, stretching included. One wider than
  // the box fills the line to its right edge and sends the next piece to a new line.
  if (ext.cx <= W) MoveToX(APos, APos.X + cx, AMaxX);
  else {
    MoveToX(APos, ARect.Right, AMaxX);
    ANewLineAfter = true;
  }
  // A word placed (on a new line or not): the white space after it counts again.
  if (!blancs) ACtx.IgnoreSpace = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Inline kinds

bool THtmlDocument::DrawHiContainer(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // The margin, padding and border on either side of the content, with or without a border drawn;
  // a side that does not fit on the line goes to the next one.
  const int w = ARect.Width();
  // The move stops at the right edge, so a margin wider than the line leaves the position on the
  // edge rather than outside. At the left edge no new line is tried, as it would give no more
  // room.
  auto cote = [&](int ALargeur) {
    if (ALargeur <= 0) return true;
    if (APos.X > ARect.Left && APos.X + ALargeur > ARect.Right && !NewLine(ACtx, ARect, APos, AMaxX)) return false;
    MoveToX(APos, std::min(APos.X + ALargeur, ARect.Right), AMaxX);
    return true;
  };
  if (!cote(AHI->MarginLeft(w) + AHI->PaddingLeft(w) + AHI->BorderWidth())) return false;
  // The border starts here with no width; it must be set after the left side is passed and before
  // the children move the position.
  if (AHI->HasBorders()) AHI->FDrawBorderRect = {APos.X, APos.Y, APos.X, APos.Y + CurrentLineHeight(ACtx)};
  const bool ok = LayoutChildNodes(ACtx, AHI, ARect, APos, AMaxX);
  if (!ok) return false;
  return cote(AHI->MarginRight(w) + AHI->PaddingRight(w) + AHI->BorderWidth());
}

bool THtmlDocument::DrawHiBr(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // On an empty line the height comes from the parent's font, since `DrawNode` sets no font for a
  // break.
  if (ACtx.LineSize == 0) SetNodeFont(ACtx, AHI->FParent ? AHI->FParent : this);
  // The break gets a rectangle one pixel wide and a line high, so that it has a place of its own
  // in the text. It also counts as text, which makes the block around it close its last line.
  AHI->FRects = {TRect{APos.X, APos.Y, APos.X + 1, APos.Y + CurrentLineHeight(ACtx)}};
  ACtx.TextHappened = true;
  return NewLine(ACtx, ARect, APos, AMaxX);
}

bool THtmlDocument::DrawHiHr(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  AHI->FRects.clear();
  if (APos.X > ARect.Left && !NewLine(ACtx, ARect, APos, AMaxX)) return false;
  SetNodeFont(ACtx, AHI->FParent ? AHI->FParent : this);
  const int largeurParent = ARect.Width();
  const int haut = AHI->MarginTop(), bas = AHI->MarginBottom();
  const int gauche = AHI->MarginLeft(largeurParent), droite = AHI->MarginRight(largeurParent);
  const int h = CurrentLineHeight(ACtx);
  if (TestPageOverflow(ACtx, APos.Y, APos.Y + haut + h + bas, ARect)) return false;
  // The rule's room spans the parent; the rule itself is centred at its given width, or set
  // between the margins, or from the left margin, or against the right one when only it is set.
  const TRect r{ARect.Left, APos.Y, ARect.Right, APos.Y + haut + h + bas};
  const int largeur = AHI->CalcSize(ARect, false).cx;
  int x1 = ARect.Left, x2 = ARect.Right;
  // In a parent from 0 to 400 a rule of 100 runs from 150 to 250. With only a right margin of 20
  // it runs from 280 to 380, with a left margin of 20 from 20 to 120, and without a width it fills
  // the space between the margins.
  if (gauche == 0 && droite == 0) {
    if (largeur > 0) {
      x1 = ARect.Left + (largeurParent - largeur) / 2;
      x2 = x1 + largeur;
    }
  } else if (largeur <= 0) {
    x1 = ARect.Left + gauche;
    x2 = ARect.Right - droite;
  } else if (gauche == 0) {
    x2 = ARect.Right - droite;
    x1 = x2 - largeur;
  } else {
    x1 = ARect.Left + gauche;
    x2 = x1 + largeur;
  }
  if (!ACtx.EnMesure()) {
    AHI->FRects.push_back(r);
    // An etched rule: a line in the frame colour, and under it a light one that starts with one
    // pixel of the frame colour.
    const TColor cadre = CouleurSysteme(AHI->ColorFrame() == clNone ? CouleurBordure() : AHI->ColorFrame());
    const int p = std::max(1, RealDPISize(1));
    const int m = r.Top + haut + h / 2;
    const TColor stylo = ACtx.Canvas->Pen.Color;
    ACtx.Canvas->Pen.Color = cadre;
    ACtx.Canvas->Pen.Width = p;
    ACtx.Canvas->Pen.Style = TPenStyle::psSolid;
    Line(ACtx, {x1, m}, {x2, m});
    Line(ACtx, {x1, m + p}, {x1 + 1, m + p});
    ACtx.Canvas->Pen.Color = CouleurSysteme(static_cast<TColor>(clSystemColor | 22));  // the 3-D light colour
    Line(ACtx, {x1 + 1, m + p}, {x2, m + p});
    ACtx.Canvas->Pen.Color = stylo;
  }
  ACtx.TextHappened = true;
  // `NewLine` adds the two increases of the line again, so they are taken off here; `h` already
  // contains them. The line then comes out exactly as high as the rule's room.
  ACtx.LineSize = std::max(ACtx.LineSize, haut + h + bas - ACtx.IncreaseLineInputTop - ACtx.IncreaseLineInputBottom);
  MoveToX(APos, std::max(ARect.Left, x2), AMaxX);
  return NewLine(ACtx, ARect, APos, AMaxX);
}

bool THtmlDocument::DrawHiImg(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  AHI->FRects.clear();
  const TImage* image = AHI->Picture();
  // A picture that could not be read (or a kind left out, Windows metafiles) shows nothing; it keeps
  // only the box its style or attributes give (where the structure spy writes over it).
  if (!image && !AHI->FImageDemandee) return true;
  // The size is settled in order: style, then attributes, then the picture's own size, and a side
  // still lacking is derived from the other. Each step fills only what is still zero or less, so
  // their order is their priority.
  TSize s = AHI->CalcSize(ARect, false);
  // The width asked for, even past the box: the picture is brought into the box below, in proportion.
  if (AHI->FWidth >= 1) s.cx = AHI->RealSize(AHI->FWidth);
  // The width and height attributes size the picture where its style does not.
  const TSize attributs = AHI->TailleAttributs(ARect);
  if (s.cx <= 0 && AHI->FWidthPerCent <= 0) s.cx = attributs.cx;
  if (s.cy <= 0 && !AHI->FRelativeHCHeight) s.cy = attributs.cy;
  // A picture at its own size follows the screen's resolution, unless it was already enlarged for it.
  if (!image) {
    // No size of its own: a box is kept only when both sides are given.
  } else if (s.cx <= 0 && s.cy <= 0) {
    if (AHI->FPng && AHI->FPng->Upscaled()) s = {RealSize(image->Width()), RealSize(image->Height())};
    else s = {RealDPISize(image->Width()), RealDPISize(image->Height())};
  } else if (s.cx <= 0) {
    // A picture of 200 by 100 given a height of 50 gets a width of 100. A picture with no height
    // gives 0, and the node then takes no room.
    s.cx = image->Height() > 0 ? s.cy * image->Width() / image->Height() : 0;
  } else if (s.cy <= 0) {
    s.cy = image->Width() > 0 ? s.cx * image->Height() / image->Width() : 0;
  }
  // A picture wider than its box is brought down to the box's width with its proportions kept.
  if (image && s.cx > ARect.Width()) s.cy = static_cast<int>(static_cast<int64_t>(s.cy) * std::max(0, ARect.Width()) / s.cx);
  s.cx = std::min(s.cx, ARect.Width());
  if (s.cx <= 0 || s.cy <= 0) return true;
  const int gauche = AHI->MarginLeft(ARect.Width()) + AHI->PaddingLeft(ARect.Width()) + AHI->BorderWidth();
  const int droite = AHI->MarginRight(ARect.Width()) + AHI->PaddingRight(ARect.Width()) + AHI->BorderWidth();
  // The line test counts both sides along with the picture, so margins and borders move to the
  // next line with it. The height of the line likewise includes the vertical margins.
  const int total = gauche + s.cx + droite;
  if (APos.X > ARect.Left && APos.X + total > ARect.Right && !NewLine(ACtx, ARect, APos, AMaxX)) return false;
  const int haut = AHI->MarginTop() + AHI->PaddingTop() + AHI->BorderWidth();
  const int bas = AHI->MarginBottom() + AHI->PaddingBottom() + AHI->BorderWidth();
  if (TestPageOverflow(ACtx, APos.Y, APos.Y + haut + s.cy + bas, ARect)) return false;
  const TRect boite = RectTaille(APos.X + gauche, APos.Y + haut, s.cx, s.cy);
  ACtx.LineSize = std::max(ACtx.LineSize, haut + s.cy + bas);
  ACtx.TextHappened = true;
  if (!ACtx.EnMesure()) {
    AHI->FRects.push_back(boite);
    // A picture that fails to draw keeps its room.
    try {
      if (AHI->FPng && image == &AHI->FPng->Image()) AHI->FPng->Draw(*ACtx.Canvas, boite);
      else if (image) ACtx.Canvas->StretchDraw(boite, *image);
    } catch (const Exception&) {
    }
  }
  MoveToX(APos, APos.X + total, AMaxX);
  return true;
}

void THtmlDocument::DisposerTexteZone(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite) {
  // The text children are laid out in the box, within its margins, as a little page of their own:
  // they get their rectangles (selection, search), and the line in progress outside is put back.
  const TRect dedans{ABoite.Left + RealDPISize(6), ABoite.Top + RealDPISize(3), std::max(ABoite.Left + RealDPISize(6), ABoite.Right - RealDPISize(6)),
                     std::max(ABoite.Top + RealDPISize(3), ABoite.Bottom - RealDPISize(3))};
  // The line outside is still being filled, so its sizes and flags are set aside while the text of
  // the area uses the same context. The position and the maximum are local: long text inside the
  // area does not widen the document.
  const int ligne = ACtx.LineSize, haut = ACtx.IncreaseLineInputTop, bas = ACtx.IncreaseLineInputBottom;
  const bool premier = ACtx.FirstOfTheLine, ignorer = ACtx.IgnoreSpace, texte = ACtx.TextHappened;
  ACtx.ResetLine();
  ACtx.IgnoreSpace = true;
  TPoint pos{dedans.Left, dedans.Top};
  int maxX = dedans.Left;
  {
    TSauvegardeCanvas garde(*ACtx.Canvas);
    // The clip hides what passes the inner box, and the loop stops at the first child that no
    // longer fits. The inner scope ends both before the outer line state is put back.
    ACtx.Canvas->IntersectClipRect(dedans);
    ACtx.Canvas->Brush.Style = TBrushStyle::bsClear;
    for (auto& c : AHI->FChildNodes)
      if (!DrawNode(ACtx, c.get(), dedans, pos, maxX, true)) break;
  }
  ACtx.LineSize = ligne;
  ACtx.IncreaseLineInputTop = haut;
  ACtx.IncreaseLineInputBottom = bas;
  ACtx.FirstOfTheLine = premier;
  ACtx.IgnoreSpace = ignorer;
  ACtx.TextHappened = texte;
}

bool THtmlDocument::DrawHiSarpFont(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // The glyph takes a square as high as the line. It is refused when the square and its margins
  // are wider than the whole rectangle, as no new line could hold them.
  const int s = ACtx.CurrTxtSize.cy;
  const int gauche = AHI->MarginLeft(ARect.Width()) + AHI->PaddingLeft(ARect.Width()) + AHI->BorderWidth();
  const int droite = AHI->MarginRight(ARect.Width()) + AHI->PaddingRight(ARect.Width()) + AHI->BorderWidth();
  const int total = gauche + s + droite;
  if (total > ARect.Width()) return false;
  if (APos.X > ARect.Left && APos.X + total > ARect.Right && !NewLine(ACtx, ARect, APos, AMaxX)) return false;
  // Past the bottom the glyph is left out but the layout goes on, unlike a text or picture, which
  // stops it here.
  if (TestPageOverflow(ACtx, APos.Y, APos.Y + s, ARect)) return true;
  ACtx.TextHappened = true;
  const TRect boite{APos.X + gauche, APos.Y, APos.X + gauche + s, APos.Y + s};
  AHI->FRects = {boite};
  // A code of 0 keeps the square empty: the room is taken and nothing is drawn.
  if (!ACtx.EnMesure() && AHI->FSarpCode != 0) {
    TSauvegardeCanvas garde(*ACtx.Canvas);
    DessinerSarpFont(*ACtx.Canvas, boite, AHI->GetGlyphInfo(false), taCenter, taVerticalCenter, AHI->FColors[fcsBkg]);
  }
  MoveToX(APos, APos.X + total, AMaxX);
  return true;
}

namespace {
bool EstCaseInput(const THtmlInLine* AHI) {
  return AHI->FInLineType == hiInput &&
         (AHI->FInputAttribute == iaCheckbox || AHI->FInputAttribute == iaRadio || AHI->FInputAttribute == iaToggleSwitch);
}
bool EstBoutonInput(const THtmlInLine* AHI) {
  return AHI->FInLineType == hiInput &&
         (AHI->FInputAttribute == iaSubmit || AHI->FInputAttribute == iaButton || AHI->FInputAttribute == iaFlat);
}
}  // namespace

// Check boxes and radio buttons have fixed sides of 11 and 13, scaled to the screen, whatever the
// font. A switch follows the document's character height and is twice as wide as high.
TSize THtmlDocument::MesurerCaseInput(TContexteDisposition& ACtx, const THtmlInLine* AHI) const {
  const int h = AHI->FInputAttribute == iaCheckbox ? RealDPISize(11) : AHI->FInputAttribute == iaRadio ? RealDPISize(13) : ACtx.DefaultCharHeight;
  return {AHI->FInputAttribute == iaToggleSwitch ? 2 * h : h, h};
}

// Works out the size of a field, list or button and returns its caption through `ALegende`. The
// height must be settled before the width, because the list's button and the room of a picture are
// both squares derived from it.
TSize THtmlDocument::MesurerChampInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, std::string& ALegende) {
  TCanvas& C = *ACtx.Canvas;
  int largeurTexte = 0;
  if (AHI->FInLineType == hiSelect) {
    // The field shows the choice made (the select's own text), else its first option, and is as
    // wide as its widest option whichever is shown.
    const THtmlContent* premier = AHI->FChildNodes.empty() ? nullptr : AHI->FChildNodes.front().get();
    ALegende = !AHI->FClearText.empty() ? AHI->FClearText
               : premier && !premier->EstBlock() ? static_cast<const THtmlInLine*>(premier)->FClearText
                                                 : std::string();
    for (auto& o : AHI->FChildNodes)
      if (TestInLineType(o.get(), EnsembleInLines({hiOption}))) largeurTexte = std::max(largeurTexte, C.TextWidth(static_cast<THtmlInLine*>(o.get())->FClearText));
    if (!ALegende.empty()) largeurTexte = std::max(largeurTexte, C.TextWidth(ALegende));
  } else {
    ALegende = AHI->Value();
    if (!ALegende.empty()) largeurTexte = C.TextWidth(ALegende);
  }
  TSize s = AHI->CalcSize(ARect, false);
  if (s.cy < 1) s.cy = C.TextHeight("M") + 2 * ACtx.InputPadding;
  // A character count wins over the content: 20 characters with an "M" of 8 give 160. Without one
  // the field is as wide as its text, before the padding and the minimum below.
  if (s.cx < 1) s.cx = AHI->FInputSize >= 1 ? AHI->FInputSize * C.TextWidth("M") : largeurTexte;
  if (AHI->FInLineType == hiSelect) s.cx += s.cy;
  // A picture (resource image or glyph) takes a square of the inner height, beside the caption.
  AHI->FInputGraphicWidth = 0;
  if (AHI->FInLineType == hiInput && (AHI->Picture() || AHI->FSarpCode != 0)) {
    AHI->FInputGraphicWidth = std::max(1, s.cy - 2 * ACtx.InputPadding);
    s.cx += AHI->FInputGraphicWidth + (ALegende.empty() ? 0 : ACtx.ComponentSpace);
  }
  // Without a caption a button is at least square. With one it gets a space on each side, so a
  // width of 60 with a space of 3 gives 66, never less than two "M" wide.
  if (EstBoutonInput(AHI)) s.cx = ALegende.empty() ? std::max(s.cx, s.cy) : std::max(s.cx + 2 * ACtx.ComponentSpace, ACtx.MinButtonWidth);
  else if (AHI->FInputAttribute == iaChips) s.cx = std::max(s.cx + s.cy, ACtx.MinButtonWidth);
  else s.cx = std::max(s.cx + 2 * ACtx.ComponentSpace, ACtx.MinInputWidth);
  return s;
}

// Adds the rectangles without clearing the list, which `DrawHiInput` has done. The first is the
// whole box or the field; the second is a list's button or the inner text room. A tick box, a
// switch and a text area have only the first.
void THtmlDocument::PlacerRectsInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite, int ABouton, int AEpaisseur) {
  if (AHI->FInLineType == hiSelect) {
    // The field, then the button.
    AHI->FRects.push_back(TRect{ABoite.Left, ABoite.Top, ABoite.Right - ABouton, ABoite.Bottom});
    AHI->FRects.push_back(TRect{ABoite.Right - ABouton, ABoite.Top, ABoite.Right, ABoite.Bottom});
    return;
  }
  AHI->FRects.push_back(ABoite);
  // A text-like input: its box, then the room of its text inside.
  if (!EstCaseInput(AHI) && AHI->FInLineType == hiInput)
    AHI->FRects.push_back(TRect{ABoite.Left + ACtx.ComponentSpace, ABoite.Top + ACtx.InputPadding + AEpaisseur, ABoite.Right - ACtx.ComponentSpace,
                                ABoite.Bottom - ACtx.InputPadding - AEpaisseur});
}

// The corner is the full height, which rounds both ends. The knob leaves 2 pixels all round: in a
// capsule 20 high it is 16 wide and starts 18 from the right edge when checked, 2 from the left
// when not.
void THtmlDocument::DessinerInterrupteurInput(TContexteDisposition& ACtx, const THtmlInLine* AHI, const TRect& ABoite, bool AInactif) {
  // A capsule with its knob on the side of the state.
  TCanvas& C = *ACtx.Canvas;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = CouleurSysteme(AHI->FChecked && !AInactif ? CouleurFondSelection() : LightColor());
  C.RoundRect(ABoite, ABoite.Height(), ABoite.Height());
  const int d = ABoite.Height() - 4;
  const int x = AHI->FChecked ? ABoite.Right - 2 - d : ABoite.Left + 2;
  C.Brush.Color = CouleurSysteme(AHI->FChecked ? LightColor() : TColor(0x00776E6B));
  C.Ellipse(RectTaille(x, ABoite.Top + 2, d, d));
}

void THtmlDocument::DessinerCaseInput(TContexteDisposition& ACtx, const THtmlInLine* AHI, const TRect& ABoite, int ACote, bool AInactif) {
  TypeEtatCaseACocher etat;
  etat.Coche = AHI->FChecked;
  etat.Actif = !AInactif;
  etat.Survol = AHI->Over;
  if (AHI->FInputAttribute == iaRadio) DessinerRadioGDI(*ACtx.Canvas, ABoite.Left, ABoite.Top, ACote, etat);
  else DessinerCocheGDI(*ACtx.Canvas, ABoite.Left, ABoite.Top, ACote, etat);
}

void THtmlDocument::DessinerBoutonInput(TContexteDisposition& ACtx, const THtmlInLine* AHI, const TRect& ABoite,
                                        const std::string& ALegende, bool AInactif) {
  TCanvas& C = *ACtx.Canvas;
  // The first match wins: a disabled button shows no reaction to the mouse, and a pressed one with
  // the pointer over it is told from one whose pointer has left.
  const EnumFBITypeImage etat = AInactif                      ? FBITI_Disabled
                                : AHI->FDown && AHI->Over     ? FBITI_DownMouseOn
                                : AHI->FDown                  ? FBITI_Click
                                : AHI->Over                   ? FBITI_MouseOn
                                                              : FBITI_Normal;
  // The text colour chosen in `DessinerInput` is kept across the drawing of the face, so the
  // caption is written in it whatever the face needed.
  const TColor couleurTexte = C.Font.Color;
  Dessiner6Etats(C, ABoite, etat, AHI->BorderWidth() >= 1, ALegende.empty());
  C.Font.Color = couleurTexte;
  C.Brush.Style = TBrushStyle::bsClear;
  TRect texte = ABoite;
  if (AHI->FInputGraphicWidth > 0) {
    const int g = AHI->FInputGraphicWidth;
    // The picture stands on the left of a right-aligned input (every input by default), else on the right.
    const bool droite = AHI->FHAlign != haRight && !ALegende.empty();
    TRect image = ALegende.empty() ? ABoite : droite ? TRect{ABoite.Right - ACtx.ComponentSpace - g, ABoite.Top, ABoite.Right - ACtx.ComponentSpace, ABoite.Bottom}
                                                     : TRect{ABoite.Left + ACtx.ComponentSpace, ABoite.Top, ABoite.Left + ACtx.ComponentSpace + g, ABoite.Bottom};
    if (const TImage* p = AHI->Picture()) {
      DessinerGraphicDansRect(C, image, p, ALegende.empty() ? 2 : droite ? 1 : 0, 2);
      if (AHI->FPng) AHI->FPng->TracerDessin();
    }
    else {
      const TypeInfoChar info = AHI->GetGlyphInfo(false);
      // The glyph is drawn in a square limited by both the reserved width and the button's height,
      // then centred. The caption afterwards gets what is left beside the picture.
      const int cote = std::min(g, image.Height());
      const TRect carre = PlacerRectDansRect(cote, cote, image, 2, 2);
      DessinerSarpFont(C, carre, info, taCenter, taVerticalCenter, AHI->FColors[fcsBkg]);
    }
    if (droite) texte.Right = image.Left;
    else texte.Left = image.Right;
  }
  if (!ALegende.empty()) DessinerTexteDansRect(C, texte, ALegende, taCenter, odtLigneUnique);
}

void THtmlDocument::DessinerChampInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite,
                                       const std::string& ALegende, int ABouton) {
  TCanvas& C = *ACtx.Canvas;
  C.Brush.Style = TBrushStyle::bsSolid;
  const bool puce = AHI->FInLineType == hiInput && AHI->FInputAttribute == iaChips;
  const bool zoneInactive = AHI->FInLineType == hiTextArea && AHI->Disabled();
  // In order of priority: a disabled text area is greyed even if it has a background, then comes
  // the node's own colour, then the default of a chip, and last the light colour.
  C.Brush.Color = CouleurSysteme(zoneInactive                      ? TColor(0x00F5F5F5)
                                 : AHI->FColors[fcsBkg] != clNone ? AHI->FColors[fcsBkg]
                                 : puce                           ? TColor(0x00C0C0C0)
                                                                  : LightColor());
  if (AHI->Over) C.Pen.Color = CouleurSysteme(puce ? TColor(0x00767679) : CouleurBordureFocus());
  if (puce && AHI->Picture()) {
    // A chip with its picture: the capsule, the picture on the left, the caption beside it.
    if (!AHI->Over) C.Pen.Style = TPenStyle::psClear;
    DessinerImageEtTexte(C, ABoite, ALegende, AHI->Picture(), 0);
    if (AHI->FPng) AHI->FPng->TracerDessin();
    return;
  }
  if (puce) C.RoundRect(ABoite, ABoite.Height(), ABoite.Height());
  else C.Rectangle(ABoite);
  C.Brush.Style = TBrushStyle::bsClear;
  TRect texte = ABoite;
  // The text keeps off the frame by the same spaces that `MesurerChampInput` added, so a field
  // sized on its text shows all of it. A list also gives up the square of its button.
  texte.Inflate(-ACtx.ComponentSpace, -ACtx.InputPadding);
  if (AHI->FInLineType == hiSelect) {
    texte.Right -= ABouton;
    const TRect zone{ABoite.Right - ABouton, ABoite.Top, ABoite.Right, ABoite.Bottom};
    DessinerFlecheAlignee(C, zone, std::max(3, ABouton / 4), dfBas, 2, 2, C.Font.Color, C.Font.Color);
  }
  if (AHI->FInLineType == hiTextArea) {
    // A text area writes its child nodes, laid out over several lines; the caption string is used
    // by the other fields, on a single line with an ellipsis when too long.
    DisposerTexteZone(ACtx, AHI, ABoite);
  } else {
    const uint32_t f = DT_NOPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | (puce ? DT_CENTER : 0);
    if (!ALegende.empty()) C.DrawText(ALegende, texte, f);
  }
}

void THtmlDocument::DessinerInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite, const std::string& ALegende,
                                  const TSize& ATaille) {
  TCanvas& C = *ACtx.Canvas;
  // The guard gives the canvas its state back on each way out, so the pen, font and brush changes
  // of the drawing routines below do not reach the text that follows.
  TSauvegardeCanvas garde(C);
  const bool inactif = AHI->Disabled();
  C.Pen.Color = CouleurSysteme(inactif ? GrayColor() : TColor(0x00776E6B));
  C.Pen.Width = 1;
  C.Pen.Style = TPenStyle::psSolid;
  C.Font.Color = CouleurSysteme(inactif ? DisabledTextColor() : AHI->ColorFont());
  // Toggles and chips are drawn with smoothing only: not when printing nor without it; their room stays.
  const bool sansLissage = FModeImpression || RestrictionsApiWindows().SansGDIPlus;
  const bool lisse = AHI->FInLineType == hiInput && (AHI->FInputAttribute == iaToggleSwitch || AHI->FInputAttribute == iaChips);
  if (lisse && sansLissage) return;
  // `ATaille.cy` is passed as the side of a tick box and as the width of a list's button: both are
  // squares of the measured height.
  if (EstCaseInput(AHI) && AHI->FInputAttribute == iaToggleSwitch) DessinerInterrupteurInput(ACtx, AHI, ABoite, inactif);
  else if (EstCaseInput(AHI)) DessinerCaseInput(ACtx, AHI, ABoite, ATaille.cy, inactif);
  else if (EstBoutonInput(AHI)) DessinerBoutonInput(ACtx, AHI, ABoite, ALegende, inactif);
  else DessinerChampInput(ACtx, AHI, ABoite, ALegende, ATaille.cy);
}

bool THtmlDocument::DrawHiInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX) {
  AHI->FRects.clear();
  if (AHI->FInLineType == hiInput && AHI->FInputAttribute == iaHidden) return true;
  // One scaled pixel is kept around each control, and at least 1 even when the document has no
  // line spacing.
  const int p = std::max(1, std::min(FLineSpacingPx, RealDPISize(1)));
  std::string legende;
  TSize s;
  const bool coche = EstCaseInput(AHI);
  if (coche) {
    s = MesurerCaseInput(ACtx, AHI);
  } else if (AHI->FInLineType == hiTextArea) {
    legende = AHI->ClearText();
    s = AHI->CalcSize(ARect, false);
    // A text area starts on its own line.
    if (APos.X > ARect.Left && !NewLine(ACtx, ARect, APos, AMaxX)) {
      ClearFullyVisible(AHI);
      return false;
    }
  } else {
    s = MesurerChampInput(ACtx, AHI, ARect, legende);
  }
  s.cx = std::min(s.cx, ARect.Width());
  // The gap before a control is wanted only after something on the same line; at the start of a
  // line the margin alone applies.
  const int espace = AHI->MarginLeft(ARect.Width()) + (ACtx.FirstOfTheLine || APos.X <= ARect.Left ? 0 : ACtx.ComponentSpace);
  if (APos.X > ARect.Left && APos.X + espace + s.cx + 2 * p > ARect.Right && !NewLine(ACtx, ARect, APos, AMaxX)) {
    ClearFullyVisible(AHI);
    return false;
  }
  // Worked out again because a new line may have been started just above: the position is then at
  // the left edge and the gap must not be added.
  const int x = APos.X + (APos.X > ARect.Left ? espace : AHI->MarginLeft(ARect.Width()));
  const int hauteur = s.cy + 2 * p;
  if (TestPageOverflow(ACtx, APos.Y, APos.Y + hauteur, ARect)) return false;
  const bool zone = AHI->FInLineType == hiTextArea;
  // A text area is not part of a line: what follows it continues at its bottom-right corner.
  if (!zone) ACtx.LineSize = std::max(ACtx.LineSize, hauteur);
  TRect boite{x + p, APos.Y + p, std::min(x + p + s.cx, ARect.Right), APos.Y + p + s.cy};
  // A tick box is centred on the height of a character, not on the line: with characters of 19 and
  // a box of 11 it starts 4 lower. Its bottom is then moved along so that the side stays the same.
  if (coche) boite.Top = APos.Y + std::max(0, (ACtx.DefaultCharHeight - s.cy) / 2);
  if (coche) boite.Bottom = boite.Top + s.cy;
  ACtx.TextHappened = true;
  // Done in both passes, so the rectangles exist after a measure too; the drawing itself belongs
  // to painting alone.
  PlacerRectsInput(ACtx, AHI, boite, s.cy, p);
  if (!ACtx.EnMesure()) DessinerInput(ACtx, AHI, boite, legende, s);
  MoveToX(APos, boite.Right + p + AHI->MarginRight(ARect.Width()), AMaxX);
  if (zone) {
    APos.Y = std::max(APos.Y, boite.Bottom + p);
    ACtx.ResetLine();
    ACtx.FirstOfTheLine = false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Blocks

void THtmlDocument::BeginBlockRects(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, const TPoint& APos) {
  const int w = ARect.Width();
  // The first rectangle is the block's full row, the second its box inside the margins, which
  // receives the background and the border. Both have no real height yet: `EndBlockRects` sets
  // their bottoms once the content is placed.
  AHB->FRects = {TRect{ARect.Left, APos.Y, ARect.Right, APos.Y},
                 TRect{ARect.Left + AHB->MarginLeft(w), APos.Y + AHB->MarginTop(), ARect.Right - AHB->MarginRight(w), APos.Y}};
  if (ACtx.EnMesure()) AHB->FCalcRects = {AHB->FRects[0]};
}

void THtmlDocument::EndBlockRects(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, const TRect& AContent,
                                  TPoint& APos, int& AMaxX) {
  if (AHB->FRects.size() < 2) BeginBlockRects(ACtx, AHB, ARect, APos);
  TRect& r0 = AHB->FRects[0];
  TRect& r1 = AHB->FRects[1];
  // A block that clips ends where its content rectangle ends, however far the children went.
  if (AHB->ClipsContent()) {
    r0.Bottom = r1.Bottom = AContent.Bottom;
  } else {
    int h = 0;
    if (AHB->FHeight >= 1) h = AHB->RealSize(AHB->FHeight);
    else if (AHB->FRelativeHCHeight) h = AHB->RealSize(AHB->FHeightPerCent * AHB->FRelativeHCHeight->FHeight / 100);
    // A given height is a minimum: with 100 asked, content of 60 is filled up to 100 and content
    // of 140 keeps its 140.
    r0.Bottom = (h <= 0 || APos.Y - AContent.Top >= h) ? APos.Y : AContent.Top + h;
    if (ACtx.SizeOverflow && r0.Bottom == r0.Top) r0.Bottom = AContent.Bottom;
    r1.Bottom = r0.Bottom + AHB->PaddingBottom() + AHB->BorderWidth();
    r0.Bottom += AHB->LostBottom();
  }
  r1.Right = AContent.Right + AHB->PaddingRight(ARect.Width()) + AHB->BorderWidth();
  // A pen draws centred on its path, so the box is drawn in by half the border: a border of 4
  // moves each edge by 2 and stays inside the box.
  const int demi = AHB->BorderWidth() / 2;
  r1.Inflate(-demi, -demi);
  MoveToX(APos, ARect.Left, AMaxX);
  // The next block starts at the left, below this one. The maximum matters when the content
  // already ran lower than the bottom computed for a clipped block.
  APos.Y = std::max(APos.Y, r0.Bottom);
  if (ACtx.EnMesure()) AHB->FCalcRects = {r0};
}

bool THtmlDocument::NewLineIfNeeded(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos, int& AMaxX) {
  return APos.X > ARect.Left ? NewLine(ACtx, ARect, APos, AMaxX) : true;
}

bool THtmlDocument::NewLineEndingBlock(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // `EndLine` reads this flag to leave a justified block's last line unstretched. It is raised
  // just for this one break and dropped at once, whatever the result.
  AHB->FEndingBlock = true;
  const bool r = NewLineIfNeeded(ACtx, ARect, APos, AMaxX);
  AHB->FEndingBlock = false;
  return r;
}

bool THtmlDocument::BlockLineBreak(TContexteDisposition& ACtx, THtmlBlock* AHB, bool ABefore, const TRect& ARect, TPoint& APos,
                                   int& AMaxX) {
  const bool compact = ACtx.AvecOption(doCompactMode);
  // A paragraph inside a paragraph, a list item or a quotation gets no blank line before or after:
  // the parent already sets the spacing.
  const bool parentSerre = TestBlockType(AHB->FParent, EnsembleBlocs({hbP, hbLi, hbBlockquote}));
  if (ABefore) {
    if (!NewLineIfNeeded(ACtx, ARect, APos, AMaxX)) return false;
    BeginBlockRects(ACtx, AHB, ARect, APos);
    // The closing break of the previous paragraph or quotation left a blank line already, so a
    // second one is not added. The rectangles are begun before this line, which therefore belongs
    // to the block's row.
    if (TestBlockType(ACtx.LastBlock, EnsembleBlocs({hbP, hbBlockquote})) || parentSerre || compact) return true;
    return NewLine(ACtx, ARect, APos, AMaxX);
  }
  if (!ACtx.TextHappened && compact) {
    MoveToX(APos, ARect.Left, AMaxX);
    return true;
  }
  // Two breaks may follow: the first ends an open line, the second leaves the blank one. Only the
  // first is marked as ending the block.
  AHB->FEndingBlock = true;
  bool r = NewLineIfNeeded(ACtx, ARect, APos, AMaxX);
  AHB->FEndingBlock = false;
  if (r && !parentSerre && !compact) r = NewLine(ACtx, ARect, APos, AMaxX);
  return r;
}

// The background must lie under the content, yet its height is known only after layout. So the
// content is first laid out as a measure, and the result tells `PaintBlockBackground` to fill and
// draw it. During an outer measure it returns false: the inner block does this in its turn, when
// it is painted.
bool THtmlDocument::NeedsBackgroundPass(TContexteDisposition& ACtx, THtmlBlock* AHB) {
  if (ACtx.EnMesure() || AHB->FColors[fcsBkg] == clNone) return false;
  ACtx.Options |= 1u << doCalcSize;
  return true;
}

void THtmlDocument::PaintBlockBackground(TContexteDisposition& ACtx, THtmlBlock* AHB, bool AActif, const TRect& AContent, size_t APremier) {
  if (!AActif) return;
  // Painting is switched back on before anything else, even when there are no rectangles to fill,
  // or the rest of the document would stay in measuring mode.
  ACtx.Options &= ~(1u << doCalcSize);
  if (AHB->FRects.size() < 2) return;
  SetBrushColor(ACtx, AHB->FColors[fcsBkg]);
  ACtx.Canvas->FillRect(AHB->FRects[1]);
  // The second run uses its own position and maximum, because the measure has already set those of
  // the caller. The line state is put back for the same reason.
  TPoint pos = AContent.TopLeft();
  int maxX = AContent.Left;
  const int ligne = ACtx.LineSize, haut = ACtx.IncreaseLineInputTop, bas = ACtx.IncreaseLineInputBottom;
  ACtx.ResetLine();
  ACtx.IgnoreSpace = true;
  if (AHB->IsAligned()) {
    // The lines measured just before are read again from the first one, with their counters
    // renewed; otherwise the painted words would take offsets from the end of the list.
    AHB->RestoreLineModulos();
    AHB->FLinesIndex = 0;
    AHB->FOffsetNextInline = true;
  }
  SetNodeFont(ACtx, AHB);
  for (size_t i = APremier; i < AHB->FChildNodes.size(); ++i)
    if (!DrawNode(ACtx, AHB->FChildNodes[i].get(), AContent, pos, maxX, false)) break;
  ACtx.LineSize = ligne;
  ACtx.IncreaseLineInputTop = haut;
  ACtx.IncreaseLineInputBottom = bas;
}

// The order counts: the rectangles give the fill its size, and the fill must come before the
// borders or it would cover them. It runs after a failed layout too, so a block cut short still
// has its box, and the failure is handed back unchanged.
bool THtmlDocument::FinirBloc(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, const TRect& AContenu,
                              TPoint& APos, int& AMaxX, bool AFond, bool AOk) {
  EndBlockRects(ACtx, AHB, ARect, AContenu, APos, AMaxX);
  PaintBlockBackground(ACtx, AHB, AFond, AContenu, 0);
  AHB->PaintBorders(ACtx, APos, AMaxX);
  return AOk;
}

bool THtmlDocument::DrawHbDivP(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  const bool p = AHB->FBlockType == hbP;
  if (p) {
    if (!BlockLineBreak(ACtx, AHB, true, ARect, APos, AMaxX)) return false;
  } else {
    if (!NewLineIfNeeded(ACtx, ARect, APos, AMaxX)) return false;
    BeginBlockRects(ACtx, AHB, ARect, APos);
  }
  // Cleared so that, after the children, it tells whether this block wrote anything.
  ACtx.TextHappened = false;
  const TRect contenu = AHB->ContentRect(ARect, APos);
  APos = contenu.TopLeft();
  // Tests the whole of a given height in advance, so a block that does not fit moves to the next
  // page before any of it is drawn.
  if (TestPageOverflow(ACtx, contenu.Top, contenu.Top + AHB->RealSize(AHB->FHeight) + AHB->LostBottom(), ARect)) return false;
  const bool fond = NeedsBackgroundPass(ACtx, AHB);
  AHB->ClearLinesForCalc(ACtx);
  int maxLocal = ARect.Left;
  bool ok = LayoutChildNodes(ACtx, AHB, contenu, APos, maxLocal);
  if (ok) {
    WidenMaxX(ARect, contenu, maxLocal, AMaxX);
    // Nothing stands on the last line. With a left padding the position is still to the right of
    // `ARect.Left`, and the closing break would take it for an open line.
    if (APos.X <= contenu.Left) APos.X = ARect.Left;
    if (p) ok = BlockLineBreak(ACtx, AHB, false, ARect, APos, AMaxX);
    else if (ACtx.TextHappened) ok = NewLineEndingBlock(ACtx, AHB, contenu, APos, AMaxX);
  }
  return FinirBloc(ACtx, AHB, ARect, contenu, APos, AMaxX, fond, ok);
}

bool THtmlDocument::DrawHbHeading(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // A full new line, not only when one is needed: in mid-line it ends that line, at the left edge
  // it leaves a blank one above the heading.
  if (!NewLine(ACtx, ARect, APos, AMaxX)) return false;
  BeginBlockRects(ACtx, AHB, ARect, APos);
  const TRect contenu = AHB->ContentRect(ARect, APos);
  APos = contenu.TopLeft();
  const bool fond = NeedsBackgroundPass(ACtx, AHB);
  AHB->ClearLinesForCalc(ACtx);
  int maxLocal = ARect.Left;
  bool ok = LayoutChildNodes(ACtx, AHB, contenu, APos, maxLocal);
  WidenMaxX(ARect, contenu, maxLocal, AMaxX);
  if (ok) {
    AHB->FEndingBlock = true;
    ok = NewLine(ACtx, contenu, APos, AMaxX);
    AHB->FEndingBlock = false;
  }
  return FinirBloc(ACtx, AHB, ARect, contenu, APos, AMaxX, fond, ok);
}

bool THtmlDocument::DrawHbList(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  // Lists nest, so the numbering state of the enclosing one is kept aside and put back at the end.
  // There is deliberately no early return in between: each refusal goes through `ok` to the
  // restoring lines.
  const bool olSequence = ACtx.OlSequence;
  const int compteur = ACtx.LiCounter, espace = ACtx.LiLeftSpace;
  THtmlBlock* liste = ACtx.CurrentUlOl;
  ++ACtx.LiIndent;
  bool ok = NewLineIfNeeded(ACtx, ARect, APos, AMaxX);
  if (ok) {
    BeginBlockRects(ACtx, AHB, ARect, APos);
    ACtx.OlSequence = AHB->FBlockType == hbOl;
    ACtx.LiCounter = 0;
    ACtx.CurrentUlOl = AHB;
    if (ACtx.OlSequence) {
      uint32_t n = 0;
      // The marker column is as wide as the label of the last number: 12 items are measured with
      // "12", then half as much again is added. Roman labels are doubled first, since a smaller
      // number can be longer, as VIII is beside X.
      for (auto& c : AHB->FChildNodes) n += TestBlockType(c.get(), EnsembleBlocs({hbLi}));
      std::string t;
      int facteur = 1;
      switch (AHB->FOlAttribute) {
        case Numeric: t = std::to_string(n); break;
        case ABCUpper: case ABCLower: t = TNumerotation::IntToTypeNumerotation(n, nABC); break;
        case RomanUpper: case RomanLower: t = TNumerotation::IntToTypeNumerotation(n, NRoman); facteur = 2; break;
      }
      ACtx.LiLeftSpace = static_cast<int>(ACtx.Canvas->TextWidth(t) * facteur * 1.5);
    } else {
      ACtx.LiLeftSpace = RendreImpair(ACtx.DefaultCharHeight / 3, true);
    }
    TRect contenu = AHB->ContentRect(ARect, APos);
    // At least one line must fit even without a given height, so that a list does not begin at the
    // very foot of a page.
    const int h = std::max(AHB->RealSize(AHB->FHeight), CurrentLineHeight(ACtx));
    if (TestPageOverflow(ACtx, contenu.Top, contenu.Top + h + AHB->LostBottom(), ARect)) ok = false;
    else {
      contenu.Left = std::min(contenu.Left + ACtx.DefaultCharHeight, contenu.Right);
      APos = contenu.TopLeft();
      const bool fond = NeedsBackgroundPass(ACtx, AHB);
      AHB->ClearLinesForCalc(ACtx);
      int maxLocal = contenu.Left;
      ok = LayoutChildNodes(ACtx, AHB, contenu, APos, maxLocal);
      WidenMaxX(ARect, contenu, maxLocal, AMaxX);
      FinirBloc(ACtx, AHB, ARect, contenu, APos, AMaxX, fond, ok);
    }
  }
  --ACtx.LiIndent;
  ACtx.OlSequence = olSequence;
  ACtx.LiCounter = compteur;
  ACtx.LiLeftSpace = espace;
  ACtx.CurrentUlOl = liste;
  return ok;
}

bool THtmlDocument::DrawHbLi(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  if (!NewLineIfNeeded(ACtx, ARect, APos, AMaxX)) return false;
  const TRect contenu = AHB->ContentRect(ARect, APos);
  const int T = contenu.Top;
  if (TestPageOverflow(ACtx, T, T + CurrentLineHeight(ACtx), ARect)) return false;
  // With content starting at 20, a `LiLeftSpace` of 18 and a mark of 5, an ordered item's label
  // ends at 43 and its text starts at 48. An unordered one has no extra mark: its bullet ends at
  // 38 and the text starts at 43.
  int droiteMarque = contenu.Left + ACtx.LiLeftSpace;
  const int tailleMarque = RendreImpair(ACtx.DefaultCharHeight / 3, true);
  if (ACtx.OlSequence) {
    droiteMarque += tailleMarque;
    ++ACtx.LiCounter;
  }
  const int gaucheTexte = std::min(droiteMarque + tailleMarque, contenu.Right);
  APos = {gaucheTexte, T};
  // Taken before the children are laid out: the marker belongs to the first line, and `LineSize`
  // will describe the last one by the time it is drawn.
  const int hauteurLigne = CurrentLineHeight(ACtx);
  AHB->FRects = {TRect{gaucheTexte, T, contenu.Right, T + hauteurLigne}};
  AHB->ClearLinesForCalc(ACtx);
  int maxLocal = gaucheTexte;
  const TRect colonne{gaucheTexte, contenu.Top, contenu.Right, contenu.Bottom};
  bool ok = LayoutChildNodes(ACtx, AHB, colonne, APos, maxLocal);
  WidenMaxX(ARect, colonne, maxLocal, AMaxX);
  if (ok) {
    // A nested list at the end has already closed its line, and another break would leave a gap.
    // An empty item still gets a line of its own, to stand beside its marker.
    const bool dernierListe = !AHB->FChildNodes.empty() && TestBlockType(AHB->FChildNodes.back().get(), EnsembleBlocs({hbUl, hbOl}));
    if (AHB->FChildNodes.empty() || (!dernierListe && APos.X != gaucheTexte)) {
      AHB->FEndingBlock = true;
      ok = NewLine(ACtx, colonne, APos, AMaxX);
      AHB->FEndingBlock = false;
    }
  }
  AHB->FRects[0].Bottom = std::max(APos.Y, T + hauteurLigne);
  if (ACtx.EnMesure()) AHB->FCalcRects = {AHB->FRects[0]};
  // The marker comes after the text because the bullet looks for the first text that received a
  // rectangle. It is drawn even if the item was cut, as the failure is only returned below.
  if (!ACtx.EnMesure()) {
    TCanvas& C = *ACtx.Canvas;
    TSauvegardeCanvas garde(C);
    SetNodeFont(ACtx, AHB);
    if (ACtx.OlSequence) {
      std::string t;
      switch (AHB->FOlAttribute) {
        case Numeric: t = std::to_string(ACtx.LiCounter) + "."; break;
        case ABCUpper: t = TNumerotation::IntToTypeNumerotation(static_cast<uint32_t>(ACtx.LiCounter), nABC) + "."; break;
        case ABCLower: t = EnMinusculesAscii(TNumerotation::IntToTypeNumerotation(static_cast<uint32_t>(ACtx.LiCounter), nABC)) + "."; break;
        case RomanUpper: t = TNumerotation::IntToTypeNumerotation(static_cast<uint32_t>(ACtx.LiCounter), NRoman) + "."; break;
        case RomanLower: t = EnMinusculesAscii(TNumerotation::IntToTypeNumerotation(static_cast<uint32_t>(ACtx.LiCounter), NRoman)) + "."; break;
      }
      C.Brush.Style = TBrushStyle::bsClear;
      const int w = C.TextWidth(t);
      // Labels are aligned on their right edge, so the points stand under each other from 9 to 10.
      C.TextOut(droiteMarque - w, T, t);
    } else {
      // The bullet takes the font of the item's first text that was placed, as the line it starts.
      std::function<const THtmlContent*(const THtmlContent*)> premierTexte = [&](const THtmlContent* N) -> const THtmlContent* {
        for (const auto& e : N->ChildNodes()) {
          if (TestInLineType(e.get(), EnsembleInLines({hiText})) && !e->FRects.empty()) return e.get();
          if (const THtmlContent* t = premierTexte(e.get())) return t;
        }
        return nullptr;
      };
      // The font is set for the node found, which also becomes the current one; the canvas guard
      // undoes only the canvas side.
      if (const THtmlContent* t = premierTexte(AHB)) SetNodeFont(ACtx, const_cast<THtmlContent*>(t));
      const TColor couleur = AHB->FColors[fcsFont] == clNone ? TColor(0x004B4B4B) : AHB->ColorFont();
      C.Pen.Color = C.Brush.Color = CouleurSysteme(couleur);
      C.Pen.Width = std::max(1, RealDPISize(1));
      C.Brush.Style = TBrushStyle::bsSolid;
      const int y = T + (hauteurLigne - tailleMarque) / 2;
      TypeUlAttribute genre = ACtx.CurrentUlOl ? ACtx.CurrentUlOl->FUlAttribute : ulNone;
      // Without a style of its own the list takes one by depth, over five kinds: the first level
      // gives value 0, the fifth 4, and the sixth starts again at 0.
      if (genre == ulNone) genre = static_cast<TypeUlAttribute>((std::max(ACtx.LiIndent, 1) - 1) % 5);
      const TRect boite{droiteMarque - tailleMarque, y, droiteMarque, y + tailleMarque};
      switch (genre) {
        case Disc: C.Ellipse(boite); break;
        case Circle: C.Brush.Style = TBrushStyle::bsClear; C.Ellipse(boite); break;
        case Square: C.FillRect(boite); break;
        case Dash: DessinerBoutonFleche(C, droiteMarque - tailleMarque, T + hauteurLigne / 2, tailleMarque, 3, clBlack, clWhite); break;
        case Arrow: DessinerBoutonFleche(C, droiteMarque - ACtx.DefaultCharHeight / 2, T + hauteurLigne / 4, hauteurLigne / 2, 4, clBlack, clWhite); break;
        case ulNone: break;
      }
    }
  }
  if (!ok) return false;
  if (TestPageOverflow(ACtx, APos.Y, APos.Y + AHB->MarginBottom(), ARect)) return false;
  APos.Y += AHB->MarginBottom();
  MoveToX(APos, ARect.Left, AMaxX);
  return true;
}

bool THtmlDocument::DrawHbBlockquote(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  if (!BlockLineBreak(ACtx, AHB, true, ARect, APos, AMaxX)) return false;
  // The indent is three lines of text. In a parent from 0 to 600 with lines of 20, the content
  // runs from 60 to 540; with a width of 300 given, from 60 to 300, the right side no longer being
  // indented.
  const int retrait = 3 * CurrentLineHeight(ACtx);
  const TSize s = AHB->CalcSize(ARect, true);
  TRect contenu{ARect.Left + retrait, APos.Y, ARect.Left + s.cx - (s.cx == ARect.Width() ? retrait : 0), APos.Y + s.cy};
  // One pixel at least, because `LayoutChildNodes` places nothing in a rectangle without width.
  if (contenu.Right <= contenu.Left) contenu.Right = contenu.Left + 1;
  contenu.Bottom = ARect.Bottom;
  APos.X = contenu.Left;
  const bool fond = NeedsBackgroundPass(ACtx, AHB);
  AHB->ClearLinesForCalc(ACtx);
  int maxLocal = contenu.Left;
  bool ok = LayoutChildNodes(ACtx, AHB, contenu, APos, maxLocal);
  if (ok) ok = BlockLineBreak(ACtx, AHB, false, contenu, APos, maxLocal);
  WidenMaxX(ARect, contenu, maxLocal, AMaxX);
  return FinirBloc(ACtx, AHB, ARect, contenu, APos, AMaxX, fond, ok);
}

bool THtmlDocument::DrawHbFieldSet(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  if (!NewLineIfNeeded(ACtx, ARect, APos, AMaxX)) return false;
  BeginBlockRects(ACtx, AHB, ARect, APos);
  TRect contenu = AHB->ContentRect(ARect, APos);
  // A legend is recognised only as the first child. It is laid out apart from the rest, so the
  // loops over the content then start at the second.
  THtmlBlock* legende = (!AHB->FChildNodes.empty() && TestBlockType(AHB->FChildNodes[0].get(), EnsembleBlocs({hbLegend})))
                            ? static_cast<THtmlBlock*>(AHB->FChildNodes[0].get())
                            : nullptr;
  TRect rectLegende{};
  const int hautBordure = AHB->FRects[1].Top;
  if (legende) {
    rectLegende = {contenu.Left + ACtx.ButtonSpace, AHB->FRects[0].Top, contenu.Right - ACtx.ButtonSpace, ARect.Bottom};
    const TypeDrawOptions options = ACtx.Options;
    // The legend is measured first, as its height decides where the content begins. Pages are
    // switched off for this, or the measure could note cuts for text that is placed again later.
    ACtx.Options = (ACtx.Options | (1u << doCalcSize)) & ~(1u << doMultiPages);
    TPoint p = rectLegende.TopLeft();
    int m = 0;
    ACtx.TextHappened = false;
    ACtx.ResetLine();
    SetNodeFont(ACtx, legende);
    const bool legendePlacee = LayoutChildNodes(ACtx, legende, rectLegende, p, m);
    if (p.X > rectLegende.Left) p.Y += CurrentLineHeight(ACtx);
    ACtx.Options = options;
    if (!legendePlacee) {
      // A legend that does not fit goes to the next page with its frame.
      RaisePageBreak(ACtx, APos.Y);
      return false;
    }
    rectLegende.Bottom = p.Y;
    rectLegende.Right = std::max(rectLegende.Left, m);
    const int H = rectLegende.Height();
    // The frame's top edge is lowered to the middle of the legend, rounded down the page: a legend
    // of 21 moves it by 11. The content goes down by the full height.
    AHB->FRects[1].Top += H - H / 2;
    contenu.Offset(0, H);
    contenu.Bottom = ARect.Bottom;
  }
  // The content starts below the legend, or where the set starts.
  const int debut = legende ? hautBordure + rectLegende.Height() : APos.Y;
  if (TestPageOverflow(ACtx, debut, debut + AHB->RealSize(AHB->FHeight) + AHB->LostBottom(), ARect)) return false;
  APos = contenu.TopLeft();
  const TypeDrawOptions optionsEntree = ACtx.Options;
  const bool fond = NeedsBackgroundPass(ACtx, AHB);
  AHB->ClearLinesForCalc(ACtx);
  bool ok = true;
  ACtx.ResetLine();
  for (size_t i = legende ? 1 : 0; i < AHB->FChildNodes.size(); ++i) {
    int m = contenu.Left;
    ok = DrawNode(ACtx, AHB->FChildNodes[i].get(), contenu, APos, m, false);
    WidenMaxX(ARect, contenu, m, AMaxX);
    // A failing child does not stop the others; it ends a background measure this set began.
    if (!ok) ACtx.Options = optionsEntree;
  }
  // `ok` holds the result of the last child alone, so an earlier one that failed does not keep the
  // final line from being closed.
  if (ok) {
    if (APos.X <= contenu.Left) APos.X = ARect.Left;
    ok = NewLineEndingBlock(ACtx, AHB, contenu, APos, AMaxX);
  }
  EndBlockRects(ACtx, AHB, ARect, contenu, APos, AMaxX);
  PaintBlockBackground(ACtx, AHB, fond, contenu, legende ? 1 : 0);
  // A measure ends here; the legend and the frame are drawn by the painting run, after the
  // background that would otherwise cover them.
  if (ACtx.EnMesure()) return ok;
  if (legende) {
    TPoint p = rectLegende.TopLeft();
    int m = 0;
    const TPoint sauve = APos;
    ACtx.ResetLine();
    SetNodeFont(ACtx, legende);
    LayoutChildNodes(ACtx, legende, rectLegende, p, m);
    legende->FRects = {TRect{rectLegende.Left, rectLegende.Top, std::max(rectLegende.Left, m), rectLegende.Bottom}};
    APos = sauve;
  }
  if (AHB->BorderWidth() > 0 && AHB->FRects.size() > 1) {
    TCanvas& C = *ACtx.Canvas;
    const int w = std::min(AHB->BorderWidth(), MinLineWidth());
    const TRect B = AHB->FRects[1];
    C.Pen.Color = CouleurSysteme(AHB->FBorderColors[bTop] == clNone ? CouleurBordure() : AHB->FBorderColors[bTop]);
    C.Pen.Width = w;
    C.Pen.Style = TPenStyle::psSolid;
    if (legende && !legende->FRects.empty()) {
      const TRect L = legende->FRects[0];
      // The frame is one open line: it starts left of the legend at half its height, goes round by
      // the bottom and ends right of the legend, leaving the gap where the text stands.
      const int y = L.Top - w + L.Height() / 2;
      const TPoint points[] = {{L.Left - w, y}, {B.Left, y}, {B.Left, B.Bottom}, {B.Right, B.Bottom}, {B.Right, y}, {L.Right + w, y}};
      C.Polyline(points);
      // The inner highlight of the top edge, on either side of the legend.
      C.Pen.Color = CouleurSysteme(LightColor());
      Line(ACtx, {B.Left + w, y + w}, {std::max(L.Left - w, B.Left + w), y + w});
      Line(ACtx, {std::min(L.Right + w, B.Right - w), y + w}, {B.Right - w, y + w});
    } else {
      C.Brush.Style = TBrushStyle::bsClear;
      C.Rectangle(B);
      C.Pen.Color = CouleurSysteme(LightColor());
      Line(ACtx, {B.Left + w, B.Top + w}, {B.Right - w, B.Top + w});
    }
  }
  return ok;
}

bool THtmlDocument::DrawHbCaption(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX) {
  ACtx.TextHappened = false;
  BeginBlockRects(ACtx, AHB, ARect, APos);
  // A caption has no margins or background pass: its content rectangle is the one it was given,
  // and it starts where the position already is.
  AHB->ClearLinesForCalc(ACtx);
  bool ok = LayoutChildNodes(ACtx, AHB, ARect, APos, AMaxX);
  if (ok && ACtx.TextHappened) ok = NewLineEndingBlock(ACtx, AHB, ARect, APos, AMaxX);
  EndBlockRects(ACtx, AHB, ARect, ARect, APos, AMaxX);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Draw

void THtmlDocument::GetPagesHeights(const std::vector<int>& APagesHeights, int APageSize) {
  // Despite its name it sets the values, and it sends the next painting pass back to the first
  // page. It must be called after the measure and before the first page is painted, not between
  // pages.
  FPagesHeights = APagesHeights;
  FPageSize = APageSize;
  FDernierePasse.PageIndex = 0;
  FDernierePasse.LastPageY = 0;
}

namespace {
// Gives the pass's context back to the document when the pass ends, on an error as well.
class TGardePasse {
 public:
  TGardePasse(TContexteDisposition& APasse, TContexteDisposition& ADerniere) : FPasse(APasse), FDerniere(ADerniere) {}
  // Moving the context in the destructor covers the exceptions `Draw` lets out, so the document
  // never stays with the emptied one. Copying is forbidden because a second guard would hand back
  // a context already moved away.
  ~TGardePasse() { FDerniere = std::move(FPasse); }
  TGardePasse(const TGardePasse&) = delete;
  TGardePasse& operator=(const TGardePasse&) = delete;

 private:
  TContexteDisposition& FPasse;
  TContexteDisposition& FDerniere;
};
}  // namespace

TRect THtmlDocument::Draw(TCanvas& ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErrors) {
  AErrors = 0;
  // The pass starts from the state the last one ended in (a printed page goes on from the previous
  // one) and leaves its own to the next pass and to ReDrawNode.
  TContexteDisposition passe = std::move(FDernierePasse);
  // Declared before the canvas guard, so it is destroyed after it. The context keeps the canvas
  // pointer, and `ReDrawNode` draws through it: the canvas must outlive such calls.
  const TGardePasse rendre(passe, FDernierePasse);
  FCanvas = passe.Canvas = &ACanvas;
  // The keys hold the font and the text but not the canvas, so extents measured on another surface
  // must not be carried over.
  passe.CacheMesures.clear();
  FCnvsFontRatio = ACanvas.Font.PixelsPerInch / 96.0;
  if (!DocumentReady() && !FHTMLString.empty()) {
    try {
      PrepareDocument();
    } catch (const Exception&) {
      AErrors |= 1u << deNotFinished;
    }
  }
  TSauvegardeCanvas garde(ACanvas);
  passe.Options = AOptions;
  FModeImpression = passe.AvecOption(doPrintMode);
  const int marge = DocMargin();
  passe.DestRect = ARect;
  passe.DestRect.Inflate(-marge, -marge);
  passe.OrigineY = passe.DestRect.Top;
  const bool multi = passe.AvecOption(doMultiPages);
  if (multi) {
    if (passe.EnMesure()) {
      passe.SuggestedCuts.clear();
      // Measuring is given a height that practically does not end, so that the cuts come from the
      // page size and not from the rectangle.
      passe.DestRect.Bottom = passe.DestRect.Top + 1'000'000;
    } else {
      if (FPagesHeights.empty()) throw EMultiPageException(LoadResString(VrDrawHTML_RS_PagesInconnues));
      // A page past the heights given is refused by the layout's first page test ("Index page
      // incorrect !"), which ends this pass unfinished.
      if (passe.LastPageY >= 1'000'000) throw EContentException(LoadResString(VrDrawHTML_RS_DepassementImpression));
      // The whole document is laid out again for each page from an origin moved up. With the page
      // at 50 and the last cut at 980 the origin is -930, so the line cut at 980 lands at 50;
      // earlier content falls above and is clipped.
      passe.OrigineY = passe.DestRect.Top - passe.LastPageY;
      passe.DestRect.Bottom = 1'000'000;
      ACanvas.IntersectClipRect(ARect);
    }
  } else {
    passe.LastPageY = 0;
    passe.PageIndex = 0;
    if (passe.EnMesure()) passe.DestRect.Bottom = passe.DestRect.Top + 65535;
  }
  // Everything that belongs to a single pass is reset, since the context comes from the previous
  // one. `LastPageY` and `PageIndex` are left alone for a multi-page pass, as they say where it
  // goes on.
  passe.PageBreak = false;
  passe.CurrTxtSize = {};
  passe.ResetLine();
  passe.IgnoreSpace = true;
  passe.TextHappened = false;
  passe.SizeOverflow = false;
  passe.CurrContent = nullptr;
  passe.CurrInline = nullptr;
  passe.CurrentUlOl = nullptr;
  passe.LastBlock = nullptr;
  passe.LiIndent = 0;
  passe.LiCounter = 0;
  passe.OlSequence = false;
  passe.BrushCourant = FColors[fcsBkg];
  FAttrDecoded = true;
  const int64_t debut = TickCountMs();
  if (!passe.EnMesure()) {
    // The page is filled with the document's background, or, without one or over a clear brush
    // (the caller's own background under it), with the light colour; a caller that keeps its own
    // background asks doDoNotEraseBkg.
    if (!passe.AvecOption(doDoNotEraseBkg)) {
      const bool brosseClaire = ACanvas.Brush.Style == TBrushStyle::bsClear;
      passe.BrushCourant = FColors[fcsBkg] != clNone && !brosseClaire ? FColors[fcsBkg] : LightColor();
      ACanvas.Brush.Style = TBrushStyle::bsSolid;
      ACanvas.Brush.Color = CouleurSysteme(passe.BrushCourant);
      ACanvas.FillRect(ARect);
    }
    if (OnBackgroundReady) OnBackgroundReady(*this, ACanvas, ARect);
    ACanvas.Brush.Style = TBrushStyle::bsClear;
  }
  // A document that could not be prepared gives an empty result at the top of the rectangle; the
  // background has been painted by now and the error is already in `AErrors`.
  if (!DocumentReady()) {
    FRects = {ARect};
    FLoaded = !passe.EnMesure();
    return {ARect.Left, ARect.Top, ARect.Right, ARect.Top};
  }
  TRect cadre = passe.DestRect;
  cadre.Top = passe.OrigineY;
  TPoint pos = cadre.TopLeft();
  // Both are given an empty extent at the start and completed at the end. `FRects[0]` and
  // `FRects[1]` are filled in without a test below, so two must exist here.
  FRects = {TRect{pos.X, pos.Y, pos.X, pos.Y}, TRect{pos.X, pos.Y, pos.X, pos.Y}};
  int maxX = cadre.Left;
  passe.Budget = TContexteDisposition::KBudgetNoeuds;
  bool ok;
  try {
    ok = LayoutChildNodes(passe, this, cadre, pos, maxX);
    // A last line still open has not been counted in `pos.Y`, since it is `NewLine` that adds the
    // height.
    if (pos.X > cadre.Left) pos.Y += CurrentLineHeight(passe);
  } catch (const EMultiPageException&) {
    // A page break arrives here as the normal end of a printed page. It sets `deNotFinished`, and
    // the caller reads `PageIndex` to tell it from a real failure.
    ok = false;
  }
  if (passe.Budget < 0) ok = false;
  FDrawingTime = static_cast<double>(TickCountMs() - debut);
  FLoaded = !passe.EnMesure();
  if (!ok) AErrors |= 1u << deNotFinished;
  int bas = pos.Y + marge;
  // After a page break `pos` may not show where the page was cut, so the bottom is taken from the
  // cut itself, brought back from document height to the page by adding the origin.
  if (multi && !passe.EnMesure()) bas = (passe.PageBreak ? passe.LastPageY + passe.OrigineY : pos.Y) + marge;
  const TRect resultat{ARect.Left, ARect.Top, std::max(maxX, cadre.Left) + marge, bas};
  // The document's two rectangles: the width it was given down to the result's bottom (what a
  // click on the document hits), and the width it used down to its last line.
  FRects[0].Right = passe.DestRect.Right;
  FRects[0].Bottom = resultat.Bottom;
  FRects[1].Right = resultat.Right;
  FRects[1].Bottom = pos.Y;
  return resultat;
}

void THtmlDocument::ReDrawNode(THtmlContent* AHC) {
  // The node is drawn again in the state the last pass left.
  TContexteDisposition& passe = FDernierePasse;
  // Needs an earlier pass that drew the node: a canvas, at least one rectangle and a saved place
  // inside the area. Otherwise nothing happens.
  if (!AHC || !passe.Canvas || AHC->FRects.empty() || !passe.DestRect.Contains(AHC->FBckUpTopLeftPos)) return;
  passe.LineSize = AHC->FBckUpLineSize;
  passe.IncreaseLineInputTop = AHC->FBckUpIncreaseLineInputTop;
  passe.IncreaseLineInputBottom = AHC->FBckUpIncreaseLineInputBottom;
  passe.FirstOfTheLine = AHC->FBckUpFirstOfTheLine;
  // Forces `SetNodeFont` to set and measure the font again: the canvas has been used since, and
  // the remembered extent may belong to another node.
  passe.CurrTxtSize.cy = 0;
  passe.BrushCourant = AHC->FBckUpBrushColor;
  SetNodeFont(passe, AHC);
  // The node's old rectangles are filled with the colour noted beneath it, so that new text does
  // not land on the old. A radio button is erased one pixel wider on each side.
  if (passe.BrushCourant != clNone) {
    passe.Canvas->Brush.Style = TBrushStyle::bsSolid;
    passe.Canvas->Brush.Color = CouleurSysteme(passe.BrushCourant);
    for (TRect r : AHC->FRects) {
      if (TestInLineType(AHC, EnsembleInLines({hiInput})) && static_cast<THtmlInLine*>(AHC)->FInputAttribute == iaRadio) r.Inflate(1, 1);
      passe.Canvas->FillRect(r);
    }
  }
  TPoint pos = AHC->FBckUpTopLeftPos;
  int maxX = pos.X;
  passe.Budget = TContexteDisposition::KBudgetNoeuds;
  // The saved place already includes the line's alignment offset, so line records are not used.
  // The budget was renewed just before, since the last pass has spent part of it.
  DrawNode(passe, AHC, AHC->FBckUpDrawingRect, pos, maxX, true);
  AHC->FContentModified = false;
}

int ImprimerDocumentPdf(THtmlDocument& ADocument, TCanvasPdf& ACanvas, TSize APage, int AMarge) {
  const TRect page{AMarge, AMarge, APage.cx - AMarge, APage.cy - AMarge};
  TypeDrawErrors erreurs = 0;
  // The page size must be known before the measure, as the cuts are derived from it; the
  // document's own margins are taken off because they are not available to text. The empty list of
  // heights is replaced below.
  ADocument.GetPagesHeights({}, page.Height() - 2 * ADocument.DocMargin());
  ADocument.Draw(ACanvas, page, Options({doCalcSize, doMultiPages, doPrintMode}), erreurs);
  std::vector<int> hauteurs;
  int precedent = 0;
  for (int c : ADocument.DernierePasse().SuggestedCuts) {
    // Cuts are distances from the start of the document, page heights are the differences: cuts at
    // 980 and 1950 give 980 and 970. The last page has no cut, so it gets the full usable height.
    hauteurs.push_back(c - precedent);
    precedent = c;
  }
  hauteurs.push_back(page.Height() - 2 * ADocument.DocMargin());
  // Also resets the page index and start, which the painting passes then move on by themselves
  // from one `Draw` to the next.
  ADocument.GetPagesHeights(hauteurs, page.Height());
  int pages = 0;
  for (size_t k = 0; k < hauteurs.size(); ++k) {
    // The first page exists already, so a new one is asked for only from the second on.
    if (k > 0) ACanvas.NouvellePage();
    ++pages;
    ADocument.Draw(ACanvas, page, Options({doMultiPages, doPrintMode}), erreurs);
    // Goes on only when the pass ended by a page break: not finished, and with the index one
    // further. A finished document stops the loop, and so does a failure that did not move to a
    // new page; the count returned includes the page just drawn.
    if (!(erreurs & (1u << deNotFinished)) || ADocument.DernierePasse().PageIndex != static_cast<int>(k) + 1) break;
  }
  return pages;
}
