#pragma once
// Resource strings: every text the program shows is declared once with its French text and
// loaded through the translation loader at run time. The key is the constant's own name
// (unit name, "_RS_", string name), which the build also collects into the program's string table.

#include <string>

struct TResourceString {
  const char* Cle;
  const char* Texte;
};

// RESOURCESTRING(Unite_RS_Nom, "Texte français");
#define RESOURCESTRING(Nom, Texte) inline constexpr TResourceString Nom{#Nom, Texte}

// The loader that answers every resource-string load; the translation dictionary installs one.
// Without one, the French text is answered.
using TChargeurChaineRessource = std::string (*)(const TResourceString&);
void DefinirChargeurChaineRessource(TChargeurChaineRessource AChargeur);
TChargeurChaineRessource ChargeurChaineRessource();

std::string LoadResString(const TResourceString& ARessource);
