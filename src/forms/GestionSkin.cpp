#include "forms/GestionSkin.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "core/OptionsLibrairies.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"

namespace {
constexpr int KNombreGenres = 2;

void InvaliderArbre(TControl* AControle) {
  AControle->Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (int i = 0; i < w->ControlCount(); ++i) InvaliderArbre(w->Controls(i));
}
}  // namespace

TGestionSkin::TGestionSkin() : TObjetInterfacable(true) {
  for (int i = 0; i < KNombreGenres; ++i) FSkins.push_back(std::make_unique<TVrSkinData>());
  const auto tous = JeuxCouleursPredefinis();
  // The first two sets are the neutral greys; the user chooses among the others but the last.
  for (size_t i = 2; i + 1 < tous.size(); ++i) FJeux.push_back(tous[i]);
  FJeuJauge = tous.at(1);
  const auto& o = OptionsLibrairiesGlobales().GestionThemesVCL;
  if (o.themeactif && o.chargementdepuisfichier) {
    try {
      TTheme t = TTheme::DepuisFichier(o.fichier);
      t.CompleterDepuis(TTheme::DepuisRessource(t.Sombre() ? "THEME_VRSOMBRE" : "THEME_VR"));
      InstallerTheme(std::move(t));
      return;
    } catch (const Exception&) {
      // An unreadable style file leaves the program's own theme.
    }
  }
  InstallerTheme(TTheme::DepuisRessource(o.ModeSombre ? "THEME_VRSOMBRE" : "THEME_VR"));
}

TVrSkinData* TGestionSkin::SkinData(int AGenre) {
  if (AGenre < 0 || AGenre >= static_cast<int>(FSkins.size()))
    throw EListError("Index de liste hors limites (" + std::to_string(AGenre) + ")");
  return FSkins[static_cast<size_t>(AGenre)].get();
}

void TGestionSkin::AppliquerSkin(TControl* AControle, int AGenre) {
  auto* s = dynamic_cast<ISkinnable*>(AControle);
  assert(s && "AppliquerSkin needs a skinnable control");
  if (s) s->SetVrSkinData(SkinData(AGenre));
}

TJeuxCouleurs TGestionSkin::JeuCouleurGenre(int AGenre) {
  const auto it = FJeuxGenre.find(AGenre);
  if (it == FJeuxGenre.end()) throw EListError("Élément introuvable");
  return it->second;
}

void TGestionSkin::SetJeuCouleurSkin(int AGenre, const TJeuxCouleurs& AJeu) {
  FJeuxGenre[AGenre] = AJeu;
  SkinData(AGenre)->SetJeuCouleur(AJeu);
}

std::string TGestionSkin::NomJeuCouleur(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleurs() ? FJeux[static_cast<size_t>(APosition)].Nom : std::string();
}

bool TGestionSkin::ChercherJeuCouleur(const std::string& ANom, TJeuxCouleurs& AJeu) {
  auto egal = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& j : FJeux)
    if (egal(j.Nom, ANom)) {
      AJeu = j;
      return true;
    }
  AJeu = {};
  return false;
}

TJeuxCouleurs TGestionSkin::JeuCouleurNumero(int APosition) {
  return APosition >= 0 && APosition < NombreJeuxCouleurs() ? FJeux[static_cast<size_t>(APosition)] : JeuxCouleursPredefinis().at(1);
}

void TGestionSkin::SetJeuCouleurJauge(const TJeuxCouleurs& AJeu) {
  FJeuJauge = AJeu;
  for (auto& s : FSkins) s->JeuCouleurJauge = AJeu;
}

void TGestionSkin::SetOptionAffichageJauge(uint8_t AOption) {
  FOptionJauge = AOption;
  for (auto& s : FSkins) s->OptionAffichageJauge = AOption;
}

bool TGestionSkin::ThemeSombre() { return ThemeCourant().Sombre(); }

void TGestionSkin::SetThemeSombre(bool ASombre) {
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = ASombre;
  InstallerTheme(TTheme::DepuisRessource(ASombre ? "THEME_VRSOMBRE" : "THEME_VR"));
  RepeindreToutesLesFenetres();
}

void RepeindreToutesLesFenetres() {
  TApplication* a = ApplicationSiCreee();
  if (!a) return;
  for (TForm* f : a->Formes()) InvaliderArbre(f);
}
