/*
 * Reads a theme from JSON into three maps keyed by dotted names, and keeps the one current theme
 * that controls query. Resource and file loading both end in DepuisTexte, where values are
 * checked, so lookups need no further validation. CompleterDepuis fills gaps from another theme
 * and has to run before InstallerTheme, since the current theme is handed out as const.
 */
#include "forms/Theme.h"

#include <cassert>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "graphics/VrDraw6Etats.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Ressources.h"

namespace {
constexpr TColor KCouleurInconnue = 0x00FF00FF;

TColor LireCouleur(const std::string& ATexte) {
  if (ATexte.size() != 7 || ATexte[0] != '#') throw Exception("Couleur de thème invalide : \"" + ATexte + "\"");
  uint32_t v = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = ATexte[i];
    const int n = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (n < 0) throw Exception("Couleur de thème invalide : \"" + ATexte + "\"");
    v = v * 16 + static_cast<uint32_t>(n);
  }
  // The digits were gathered with red highest: "#1A2B3C" gives v = 0x1A2B3C, split into red 1A,
  // green 2B and blue 3C.
  return RGBCouleur(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

// A metric is a whole number of pixels within the theme's range; anything else (a fraction, a
// number written with an exponent, a value outside the range, a text) is a bad value of the file.
int LireMetrique(const std::string& ANom, const nlohmann::json& AValeur) {
  // Unsigned numbers are tested first and compared as 64-bit unsigned, because a huge value read
  // as signed could turn negative. A plain 12 takes this branch, -3 the next one, and 1e2 is a
  // floating-point number that matches neither and is refused.
  if (AValeur.is_number_unsigned()) {
    if (AValeur.get<uint64_t>() <= static_cast<uint64_t>(TTheme::MetriqueMax)) return static_cast<int>(AValeur.get<uint64_t>());
  } else if (AValeur.is_number_integer()) {
    const int64_t v = AValeur.get<int64_t>();
    if (v >= TTheme::MetriqueMin && v <= TTheme::MetriqueMax) return static_cast<int>(v);
  }
  throw Exception("Métrique de thème invalide : \"" + ANom + "\"" + (AValeur.is_number() ? " = " + AValeur.dump() : ""));
}

std::unique_ptr<TTheme>& Courant() {
  static std::unique_ptr<TTheme> t;
  return t;
}
}  // namespace

// The theme is built in a local, so a failure never leaves a half-read one behind. Name, darkness,
// colours and metrics are required, as at() throws when a key is absent; only the images may be
// left out. JSON and image code errors are turned into Exception, while those of LireCouleur and
// LireMetrique pass through with their own text.
TTheme TTheme::DepuisTexte(std::string_view ATexte) {
  TTheme t;
  try {
    const auto j = nlohmann::json::parse(ATexte);
    t.FNom = j.at("nom").get<std::string>();
    t.FSombre = j.at("sombre").get<bool>();
    for (const auto& [k, v] : j.at("couleurs").items()) t.FCouleurs[k] = LireCouleur(v.get<std::string>());
    for (const auto& [k, v] : j.at("metriques").items()) t.FMetriques[k] = LireMetrique(k, v);
    // Image codes are hexadecimal text: "E001" is stored as 57345.
    if (j.contains("images"))
      for (const auto& [k, v] : j.at("images").items()) t.FImages[k] = static_cast<uint32_t>(std::stoul(v.get<std::string>(), nullptr, 16));
  } catch (const nlohmann::json::exception& e) {
    throw Exception(std::string("Thème illisible : ") + e.what());
  } catch (const std::invalid_argument&) {
    throw Exception("Thème illisible : code d'image invalide");
  } catch (const std::out_of_range&) {
    throw Exception("Thème illisible : code d'image invalide");
  }
  return t;
}

TTheme TTheme::DepuisRessource(const std::string& ANom) {
  const auto r = TrouverRessource(ANom, "VCLSTYLE");
  if (!r) throw Exception("Thème introuvable : " + ANom);
  // The view covers the resource bytes without copying them; they need no closing zero, as the
  // length is given, and r keeps them alive during the parse.
  return DepuisTexte(std::string_view(reinterpret_cast<const char*>(r->Octets.data()), r->Octets.size()));
}

TTheme TTheme::DepuisFichier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) throw Exception("Thème introuvable : " + AChemin);
  std::stringstream s;
  s << f.rdbuf();
  return DepuisTexte(s.str());
}

void TTheme::CompleterDepuis(const TTheme& ABase) {
  // insert skips keys already present, so this theme's own values win: a metric of 4 here stays 4
  // when ABase has 6. Name and darkness are not touched.
  FCouleurs.insert(ABase.FCouleurs.begin(), ABase.FCouleurs.end());
  FMetriques.insert(ABase.FMetriques.begin(), ABase.FMetriques.end());
  FImages.insert(ABase.FImages.begin(), ABase.FImages.end());
}

TColor TTheme::Couleur(const std::string& AElement) const {
  const auto it = FCouleurs.find(AElement);
  assert(it != FCouleurs.end() && "colour missing from the theme");
  return it == FCouleurs.end() ? KCouleurInconnue : it->second;
}

TColor TTheme::Couleur(const std::string& AElement, const std::string& AEtat, const std::string& APartie) const {
  const auto it = FCouleurs.find(AElement + "." + AEtat + "." + APartie);
  // When "bouton.survol.fond" is absent, "bouton.normal.fond" is looked up; if that is absent too,
  // the other overload asserts or returns the marker colour.
  return it != FCouleurs.end() ? it->second : Couleur(AElement + ".normal." + APartie);
}

int TTheme::Metrique(const std::string& ANom) const {
  const auto it = FMetriques.find(ANom);
  assert(it != FMetriques.end() && "metric missing from the theme");
  // With asserts disabled, an unknown metric counts as 0 pixels.
  return it == FMetriques.end() ? 0 : it->second;
}

uint32_t TTheme::Image(const std::string& ANom) const {
  const auto it = FImages.find(ANom);
  return it == FImages.end() ? 0 : it->second;
}

// The default theme is loaded at the first call if none was installed, and this raises when its
// resource is missing. The reference is valid only until InstallerTheme replaces the theme, so
// callers should ask again rather than keep it.
const TTheme& ThemeCourant() {
  auto& t = Courant();
  if (!t) t = std::make_unique<TTheme>(TTheme::DepuisRessource("THEME_VR"));
  return *t;
}

void InstallerTheme(TTheme ATheme) {
  // The shared face painter of the lower layers takes the dark theme's button faces.
  if (ATheme.Sombre()) DefinirFacesBoutonSombres(ATheme.Couleur("bouton.normal.fond"), ATheme.Couleur("bouton.desactive.fond"));
  Courant() = std::make_unique<TTheme>(std::move(ATheme));
}
