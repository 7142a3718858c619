#pragma once
// A visual theme: the colours, metrics and images of every skinned element in each of its states,
// read from a data file embedded as a resource (type "VCLSTYLE": THEME_VR light, THEME_VRSOMBRE
// dark) or from a file. Controls ask the theme; they never carry colours of their own.

#include <map>
#include <string>
#include <string_view>

#include "platform/canvas/Couleur.h"

class TTheme {
 public:
  // Raises Exception with a clear text when the data is not a theme.
  static TTheme DepuisTexte(std::string_view ATexte);
  static TTheme DepuisRessource(const std::string& ANom);
  static TTheme DepuisFichier(const std::string& AChemin);

  // What a theme file leaves out is taken from ABase, so every control finds its colours.
  void CompleterDepuis(const TTheme& ABase);

  const std::string& Nom() const { return FNom; }
  bool Sombre() const { return FSombre; }
  // "bouton.survol.fond": element, state, part. A state the theme does not name falls back to
  // "normal"; an unknown element is a programmer error (clFuchsia in release, so it shows).
  TColor Couleur(const std::string& AElement) const;
  TColor Couleur(const std::string& AElement, const std::string& AEtat, const std::string& APartie) const;
  // A metric is a number of pixels; the file's values must be whole numbers within this range.
  static constexpr int MetriqueMin = 0;
  static constexpr int MetriqueMax = 1000;
  int Metrique(const std::string& ANom) const;
  // The symbol-font glyph code of an element's image; 0 when it has none.
  uint32_t Image(const std::string& ANom) const;

 private:
  std::string FNom;
  bool FSombre = false;
  std::map<std::string, TColor, std::less<>> FCouleurs;
  std::map<std::string, int, std::less<>> FMetriques;
  std::map<std::string, uint32_t, std::less<>> FImages;
};

// The theme every skinned control reads; the skin manager installs it (the light one by default).
const TTheme& ThemeCourant();
void InstallerTheme(TTheme ATheme);
