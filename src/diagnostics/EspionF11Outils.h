#pragma once
// Small helpers shared by the F11 spy's units (the tree, the properties panel, the overlay and
// debug view).

#include <functional>
#include <string>

#include "core/FragmentSgml.h"
#include "core/OptionsLibrairies.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrSkinPanel.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Controles.h"

RESOURCESTRING(EspionF11_RS_PasDeNom, "[PAS DE NOM]");
RESOURCESTRING(EspionF11_RS_ProprieteAbsente, "Propriété absente de la bibliothèque de classes pour ce contrôle");

namespace espion_f11 {

inline bool Sombre() { return OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre; }

inline std::string EncoderHtml(const std::string& ATexte) { return EchapperEntitesXml(ATexte, true); }

inline std::string NomOuPlaceholder(const TComponent* C) { return C->Name.empty() ? LoadResString(EspionF11_RS_PasDeNom) : C->Name; }

// A title panel's controls that it places itself (its own parts) are not delegated.
inline bool EstDelegue(const TControl* AControle) {
  auto* titre = dynamic_cast<const TVrPanelTitre*>(AControle->Parent());
  return titre && AControle->Owner() != titre;
}

// The client rectangle of a control on the screen.
inline TRect RectClientEcran(const TControl* AControle) {
  TRect r = AControle->ClientRect();
  const TPoint o = AControle->ClientToScreen({0, 0});
  r.Offset(o.X, o.Y);
  return r;
}

constexpr int KHauteurBarreDebug = 22;

// A panel that tells when its size changed (the debug bar's, the names').
class TPanneauRedimensionne : public TVrSkinPanel {
 public:
  using TVrSkinPanel::TVrSkinPanel;
  std::function<void()> PostResize;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    TVrSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (PostResize) PostResize();
  }
};

}  // namespace espion_f11
