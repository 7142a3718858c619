#pragma once
// TControleParesseuxBase: a control that another component places over a cell of a selection list
// only when it is needed (an editor, a button shown under the mouse), and that the list takes away
// again whenever its cells move: at a scroll, a resize, new row heights, a reload. A component hands
// it to the list's frame by sending the frame KMessageControleParesseux (WParam: the component's
// parameter, LParam: the control); KMessageRafraichirControleParesseux (LParam: the control) asks
// the frame to refresh it. The frame tells each control whether the list is scrolling.

#include <cstdint>

class TTremalinListe;

// The frame's two messages.
inline constexpr uint32_t KMessageControleParesseux = 0x0449;
inline constexpr uint32_t KMessageRafraichirControleParesseux = 0x044A;

class TControleParesseuxBase {
 public:
  virtual ~TControleParesseuxBase() = default;
  // Placed over AGrille's cells with the component's parameter; ADefilement: the list is scrolling.
  virtual void Installer(TTremalinListe* AGrille, intptr_t AParametre, bool ADefilement) = 0;
  // The frame was asked to refresh it.
  virtual void Rafraichir(bool ADefilement) = 0;
  // Taken away: the control goes (it may free itself).
  virtual void Retirer() = 0;
  // Whether it may be taken away now.
  [[nodiscard]] virtual bool PeutEtreRetire() = 0;
  // Whether it is on the screen.
  [[nodiscard]] virtual bool EstAffiche() = 0;
};
