#pragma once
// Messages of the window layer: a record of a number, two parameters and a result. Perform sends a
// message to a control at once; TApplication::PostMessage queues it through the event loop.
// The numbers are those the program's controls are written against (WM_* of the desktop, CM_* of
// the class library, WM_USER and above for the program's own); docs/windows.md holds the table and
// what each parameter carries.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Couleur.h"
#include "platform/canvas/Geometrie.h"

struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

// A message taken from the queue, with the backend window it came for (0: the application).
struct TMsg {
  uint32_t Fenetre = 0;
  TMessage Message;
};

inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_ENDSESSION = 0x0016;
inline constexpr uint32_t WM_SETTINGCHANGE = 0x001A;
inline constexpr uint32_t WM_CANCELMODE = 0x001F;  // pop-ups, captures and drags attached to the control end
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_CONTEXTMENU = 0x007B;  // LParam: screen point of the pointer
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
// A press on a window's frame or title bar (drawn by the program's own title bands here).
inline constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr uint32_t WM_DPICHANGED = 0x02E0;
inline constexpr uint32_t WM_USER = 0x0400;

inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
inline constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
// Sent by a form that loses the activation to its active control.
inline constexpr uint32_t CM_CANCELMODE = CM_BASE + 4;
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
// Posted to a form that frees itself: it goes once the message that closed it is over.
inline constexpr uint32_t CM_RELEASE = CM_BASE + 33;
inline constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
// Sent to a control and every control below it when its visibility changed: whether each is shown
// may have changed (Showing()).
inline constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 64;
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr uint32_t CM_COLORCHANGED = CM_BASE + 13;
inline constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
inline constexpr uint32_t CM_BUTTONPRESSED = CM_BASE + 16;
inline constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr uint32_t CM_ENTER = CM_BASE + 26;
inline constexpr uint32_t CM_EXIT = CM_BASE + 27;
inline constexpr uint32_t CM_HINTSHOW = CM_BASE + 48;
inline constexpr uint32_t CM_INVALIDATE = CM_BASE + 52;

// WM_GETDLGCODE answers: the keys a control keeps for itself instead of the dialog.
inline constexpr intptr_t DLGC_WANTARROWS = 0x1;
inline constexpr intptr_t DLGC_WANTTAB = 0x2;
inline constexpr intptr_t DLGC_WANTALLKEYS = 0x4;
inline constexpr intptr_t DLGC_WANTCHARS = 0x80;

// Mouse messages carry the client point in LParam (two signed 16-bit halves) and the shift state
// in WParam; WM_MOUSEWHEEL carries the delta in the high half of WParam.
constexpr intptr_t LParamDePoint(int AX, int AY) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(AX)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(AY)) << 16));
}
constexpr TPoint PointDeLParam(intptr_t ALParam) {
  return {static_cast<int16_t>(ALParam & 0xFFFF), static_cast<int16_t>((ALParam >> 16) & 0xFFFF)};
}

// The parameter of CM_HINTSHOW (LParam points to it): the control may change the text, the
// reshow time-out, or refuse the hint (Result non-zero).
// Makes the window of a hint (a THintWindow of FenetreHint.h).
using TFabriqueFenetreHint = class THintWindow* (*)(class TComponent* AOwner);

struct THintInfo {
  class TControl* HintControl = nullptr;
  TPoint CursorPos;
  std::string* HintStr = nullptr;
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  TFabriqueFenetreHint HintWindowClass = nullptr;  // the default window when null
  int HintMaxWidth = 0;                             // 300 pixels when 0
  TColor HintColor = clInfoBk;                      // the window's colour; the application's HintColor
};

// Files dragged from the desktop over a control (LParam points to a TGlisserFichiers, Point in the
// control's client coordinates): the control that takes the step answers non-zero and sets Effet
// (0: refused; 1 copy, 2 move, 3 link). The form asks the control under the pointer, then its parents.
inline constexpr uint32_t CM_GLISSERFICHIERS = CM_BASE + 60;
struct TGlisserFichiers {
  enum class TEtape : uint8_t { geEntree, geSurvol, geSortie, geDepot };
  TEtape Etape = TEtape::geSurvol;
  TPoint Point;
  uint16_t Shift = 0;
  std::vector<std::string> Fichiers;
  uint8_t Effet = 0;
};
