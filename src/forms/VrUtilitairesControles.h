#pragma once
// What the toolkit's windows and controls share: giving the focus safely, the form that must own a
// new modal window, scrolling a control into view through its scrolling parents, the size a
// container needs for its aligned children, stacking controls that share an alignment, the caption
// band painter, the placement of the HTML debugger windows, and the string comparer of the
// program's own sorted lists.

#include <string>
#include <vector>

#include "core/GenericsCommun.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/ui/Formes.h"

// A container whose client rectangle is computed from its bounds (valid before it is shown).
class IClientRectAtypique {
 public:
  virtual ~IClientRectAtypique() = default;
  virtual TRect ClientRectTypique() = 0;
};

enum TypePCaptionFormat : uint8_t { pcfDefault, pcfMainInformation, pcfCustomized };

// Gives AControl the focus when it is shown, enabled and can take it; answers whether it has it.
bool FocusSiPossible(TWinControl* AControl);
// The form that must own a new modal window: the top-most visible modal form other than AExclue,
// else the main form when shown, else the visible active form shown modally; null when none.
TForm* FichePremierPlan(const TForm* AExclue);
// The work area of the monitor the control is on (the one it overlaps most, else the closest);
// empty without a window system.
TRect ZoneTravailDuControle(const TControl& AControl);
// Scrolls AControl into view in each scrolling parent up the chain, while the parents are visible.
void RendreVisibleDansParents(TControl* AControl);
// The client size AContainer needs for its visible children (aligned ones summed by side).
TSize TailleSelonEnfantsAlignes(TWinControl* AContainer, bool ARecursif);
// Places controls of one parent sharing a top, bottom, left or right alignment one after the other
// in the given order, with consecutive tab orders; answers the final position (0 when refused).
int AjusterTailleAuContenu(const std::vector<TControl*>& AControls);
// Fills AR with AColor and draws ACaption in it, placed by the two alignments; ATexte gets where.
// An empty caption paints nothing.
void DessinerFondControle(TCanvas& ACanvas, TColor AColor, const TRect& AR, const std::string& ACaption,
                          TAlignment AHAlign, TVerticalAlignment AVAlign, TypePCaptionFormat AFormat, TRect& ATexte);
// Puts a debugger window back where the user left it (an empty rectangle changes nothing).
void AppliquerRectangleFenetreDebug(TRect& ARect, TForm* AForm);
// The comparer of the program's sorted string lists; it may be replaced once.
const TComparateur<std::string>& ComparateurChaines();
void DefinirComparateurChaines(TComparateur<std::string> AComparateur);
