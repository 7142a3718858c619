#pragma once
// Small helpers shared by the cell painters' units.

#include <string>

#include "core/SingletonDictionnaireExtensions.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrPNGImage.h"
#include "list/TypesListeTremalin.h"

namespace peintre_cellules {

inline TypeAlignementTexte VersAlignement(TAlignment A) {
  switch (A) {
    case taRightJustify: return atDroite;
    case taCenter: return atCentre;
    default: return atGauche;
  }
}

// The kinds whose cell is one text written in the standard way (a mail address's colour aside).
inline bool EcritUnTexteStandard(TypeDrawCell AGenre) {
  switch (AGenre) {
    case dwTexte:
    case dwNombre:
    case dwCurrency:
    case dwDate:
    case dwTime:
    case dwDuree:
    case dwValTexte:
    case dwTel:
    case dwLink:
    case dwNote:
    case dwNoteBareme:
    case dwCoeff:
    case dwBareme:
    case dwBonus:
    case dwMail: return true;
    default: return false;
  }
}

// Alignment codes of the placement helpers: 0 start, 1 end, 2 centre.
inline int CodeH(TAlignment A) { return A == taRightJustify ? 1 : A == taCenter ? 2 : 0; }
inline int CodeV(TVerticalAlignment A) { return A == taAlignBottom ? 1 : A == taVerticalCenter ? 2 : 0; }

// The image of the image cache at a resolution (0: the screen's), or none (no cache registered,
// unknown name).
inline TVrPngImage* ImageCache(const std::string& ANom, int APixelsParPouce = 0) {
  IPtr<IGestionCacheImages> cache;
  if (ANom.empty() || !TSingletonDictionnaireExtensions::TryGet<IGestionCacheImages>(cache) || !cache) return nullptr;
  return APixelsParPouce > 0 ? cache->ImageEnResolution(ANom, APixelsParPouce) : cache->Image(ANom);
}

inline TListOruDrawState EtatSansSelection(TListOruDrawState S) { return Sans(S, gdSelected); }

}  // namespace peintre_cellules
