/*
 * Turns one glyph of the symbol font into a PNG and, from there, into an HTML img element, and
 * maps numbered cursors to those of the desktop. Both glyph functions share one path, so an
 * undefined glyph is refused in a single place. The cursor functions read one constant table by
 * number, and InstallerCurseursNommes copies it into the screen's table.
 */
#include "forms/VrPoliceSymboles.h"

#include <array>
#include <vector>

#include "graphics/VrDrawSarpFont.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/Polices.h"
#include "platform/rtl/Base64.h"
#include "platform/ws/SystemeFenetres.h"

namespace {
// A row's position in the table is its cursor number minus one, so inserting or moving a row
// renumbers the cursors after it. Number 25 reads index 24, CurseurClic, which is the hand.
struct TCurseurNomme {
  const char* Nom;
  int Curseur;
};
// Our cursor set has no pictures of its own: each name takes the nearest cursor of the desktop.
constexpr std::array<TCurseurNomme, KNombreCurseursNommes> KCurseurs = {{
    {"CurseurDoubleClic", crHandPoint}, {"CurseurClicDroit", crHandPoint},
    {"CurseurFlecheAvecPoigneeVersLeBas", crSizeNS}, {"CurseurFlecheAvecPoigneeVersLeHaut", crSizeNS},
    {"CurseurFlecheAvecPoigneeDoubleVerticale", crSizeNS}, {"CurseurFlecheAvecPoigneeVersLaDroite", crSizeWE},
    {"CurseurFlecheAvecPoigneeVersLaGauche", crSizeWE}, {"CurseurFlecheAvecPoigneeDoubleHorizontale", crSizeWE},
    {"CurseurAbsence", crDefault}, {"CurseurRetard", crDefault}, {"CurseurEclusion", crDefault},
    {"CurseurSensInterdit", crNo}, {"CurseurPinceau", crCross}, {"CurseurPinceauBleu", crCross},
    {"CurseurPinceauMagenta", crCross}, {"CurseurPinceauViolet", crCross}, {"CurseurPinceauBleuClair", crCross},
    {"CurseurPinceauOrange", crCross}, {"CurseurPinceauRouge", crCross}, {"CurseurPinceauVert", crCross},
    {"CurseurCliclong", crHandPoint}, {"CurseurMainOuverte", crHandPoint}, {"CurseurCreationCours", crCross},
    {"CurseurInfirmerie", crDefault}, {"CurseurClic", crHandPoint}, {"CurseurPinceauGris", crCross},
    {"CurseurAssistantActive", crDefault}, {"CurseurPeriodeCloturee", crNo}, {"CurseurPinceauBlanc", crCross},
    {"CurseurCtrl+Clic", crHandPoint}, {"CurseurInclureDans", crHandPoint}, {"CurseurDeplacerIci", crHandPoint},
    {"CurseurCalcul2", crHourGlass}, {"CurseurDevoirCloture", crNo}, {"CurseurSilhouetteEleve", crDefault},
    {"CurseurAppelVerrouille", crNo}, {"CurseurSeuil", crDefault}, {"CurseurActionImpossible", crNo},
    {"CurseurChangerGroupe", crHandPoint}, {"CurseurChangerListe", crHandPoint}, {"CurseurChangerOrdre", crSizeNS},
    {"CurseurSuppression", crNo},
}};
}  // namespace

// The fonts are initialised first, since the answer depends on what that loading found.
bool ChargerPoliceSymboles() {
  InitialiserPolices();
  return PoliceSymbolesDisponible();
}

std::unique_ptr<TVrPngImage> GlypheVersPng(TSize ATaille, const TypeInfoChar& AGlyphe, bool ATransparent, TColor ACouleur) {
  if (AGlyphe.FCodeChar == 0 && AGlyphe.FSarpString.empty()) return nullptr;
  // The glyph is copied because the requested colour replaces its own, and the caller's glyph must
  // stay as it was.
  TypeInfoChar g = AGlyphe;
  g.FontColor = ACouleur;
  auto r = std::make_unique<TVrPngImage>();
  r->Assign(GlypheVersBitmap(g, ATaille, ATransparent ? clWhite : clNone));
  return r;
}

void DessinerGlypheSymbole(int ATaille, const TypeInfoChar& AGlyphe, TColor ACouleur, std::string& AResultat) {
  const auto png = GlypheVersPng({ATaille, ATaille}, AGlyphe, true, ACouleur);
  // Returning here is what leaves AResultat as the caller had it.
  if (!png) return;
  AResultat = BaliseImgBase64(Base64Encoder(png->Image().VersPng()), ifPng, {}, {}, {});
}

std::string NomCurseurNomme(int ANumero) {
  // Numbers start at 1, so both ends are tested before the index is formed: 0 and 43 give an empty
  // name.
  return ANumero >= 1 && ANumero <= KNombreCurseursNommes ? KCurseurs[static_cast<size_t>(ANumero - 1)].Nom : "";
}

int CurseurNomme(int ANumero) {
  // The same bounds as for the name, but the fallback is a usable cursor, so a caller need not
  // test the number first.
  return ANumero >= 1 && ANumero <= KNombreCurseursNommes ? KCurseurs[static_cast<size_t>(ANumero - 1)].Curseur : crDefault;
}

void InstallerCurseursNommes() {
  // In the order the cursor resources were always loaded in.
  std::vector<int> ordre = {2, 1};
  // With 2 and 1 before and 17, 15, 16 after, the list holds each number from 1 to 42 once; a
  // number left out would not be installed.
  for (int n = 3; n <= 14; ++n) ordre.push_back(n);
  for (int n : {17, 15, 16}) ordre.push_back(n);
  for (int n = 18; n <= KNombreCurseursNommes; ++n) ordre.push_back(n);
  for (int n : ordre) DefinirCurseurEcran(n, CurseurNomme(n));
}
