#pragma once
// The place, size and font of every shown control of a window, to compare a window laid out at 96
// pixels per inch with the same window at another resolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>

#include "platform/ui/Controles.h"

namespace testsolvard {

struct TMesure {
  TRect Bornes;
  int Police = 0;
};
using TMesures = std::map<std::string, TMesure>;

// Every shown control of a window, named by its path of places among its siblings and class names.
inline void Mesurer(const TControl& AControle, const std::string& AChemin, TMesures& AMesures) {
  AMesures[AChemin] = TMesure{AControle.BoundsRect(), std::abs(const_cast<TControl&>(AControle).Font().Height)};
  const auto* w = dynamic_cast<const TWinControl*>(&AControle);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    const TControl* c = w->Controls(i);
    if (c->Visible()) Mesurer(*c, AChemin + "/" + std::to_string(i) + ":" + typeid(*c).name(), AMesures);
  }
}

// At twice the resolution every control stands at twice its place with twice its size and font
// (rounding of the layout and of the text measures: a few pixels, or 2 %). The window itself (the
// root) may stand anywhere. The parts inside a control of class AInterieurDe (a name in the path, "" for
// none) are left to that control.
inline void VerifierDouble(const TMesures& A96, const TMesures& A192, const std::string& ARacine,
                           const std::string& AInterieurDe = {}) {
  ASSERT_GT(A96.size(), 5u);
  auto proche = [](int A192, int A96) { return std::abs(A192 - 2 * A96) <= std::max(3, std::abs(A96) / 25); };
  for (const auto& [chemin, m] : A96) {
    if (!AInterieurDe.empty() && chemin.find(AInterieurDe + "/") != std::string::npos) continue;
    SCOPED_TRACE(chemin);
    auto it = A192.find(chemin);
    ASSERT_NE(it, A192.end()) << "not shown at 192";
    const TMesure& d = it->second;
    EXPECT_PRED2(proche, d.Bornes.Width(), m.Bornes.Width());
    EXPECT_PRED2(proche, d.Bornes.Height(), m.Bornes.Height());
    if (chemin != ARacine) {
      EXPECT_PRED2(proche, d.Bornes.Left, m.Bornes.Left);
      EXPECT_PRED2(proche, d.Bornes.Top, m.Bornes.Top);
    }
    EXPECT_NEAR(d.Police, 2 * m.Police, 1);
  }
}

}  // namespace testsolvard
