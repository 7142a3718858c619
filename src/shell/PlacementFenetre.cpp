#include "shell/PlacementFenetre.h"

#include <cctype>

#include "forms/VrSkinForm.h"
#include "platform/registry/Registre.h"
#include "platform/ui/Formes.h"

namespace {

constexpr const char* KCle = "Software\\Tremalin\\Placements\\";
// Sizes and positions beyond these come from a damaged file, not from a screen.
constexpr int64_t KLimite = 32000;

bool NomUtilisable(const std::string& ANom) {
  if (ANom.empty() || ANom.size() > 64) return false;
  for (char c : ANom)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

bool RestaurerPlacementFenetre(TForm& AForme, const std::string& ANom) {
  int64_t gauche = 0, haut = 0, largeur = 0, hauteur = 0;
  bool lu = false;
  if (NomUtilisable(ANom)) {
    try {
      TRegistre r;
      lu = r.OuvrirCleLectureSeule(KCle + ANom) && r.TryLireEntier("Left", gauche) && r.TryLireEntier("Top", haut) &&
           r.TryLireEntier("Width", largeur) && r.TryLireEntier("Height", hauteur);
    } catch (const ERegistre&) {
      lu = false;  // an unreadable settings file: the window is centred
    }
  }
  lu = lu && largeur > 0 && hauteur > 0 && largeur < KLimite && hauteur < KLimite && gauche > -KLimite &&
       gauche < KLimite && haut > -KLimite && haut < KLimite;
  if (!lu) {
    AForme.Position = TPosition::poMainFormCenter;
    return false;
  }
  AForme.Position = TPosition::poDesigned;
  auto* habillee = dynamic_cast<TVrSkinForm*>(&AForme);
  const bool redimensionnable = habillee ? habillee->Resizeable()
                                         : AForme.BorderStyle == TFormBorderStyle::bsSizeable ||
                                               AForme.BorderStyle == TFormBorderStyle::bsSizeToolWin;
  if (redimensionnable)
    AForme.SetBounds(static_cast<int>(gauche), static_cast<int>(haut), static_cast<int>(largeur), static_cast<int>(hauteur));
  else
    AForme.SetBounds(static_cast<int>(gauche), static_cast<int>(haut), AForme.Width(), AForme.Height());
  // The place asked for: a modal window does not go to the mouse instead.
  if (habillee) habillee->SetDecalage({static_cast<int>(gauche), static_cast<int>(haut)});
  return true;
}

void SauverPlacementFenetre(const TForm& AForme, const std::string& ANom) {
  if (!NomUtilisable(ANom)) return;
  try {
    TRegistre r;
    if (!r.OuvrirCle(KCle + ANom, true)) return;
    r.EcrireEntier("Left", AForme.Left());
    r.EcrireEntier("Top", AForme.Top());
    r.EcrireEntier("Width", AForme.Width());
    r.EcrireEntier("Height", AForme.Height());
  } catch (const ERegistre&) {
    // A place that cannot be kept is not worth a message: the window is centred next time.
  }
}
