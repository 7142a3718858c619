/*
 * Runs the in-place text editor over a caption and returns its validation key as a plain byte,
 * which spares callers the key's type.
 */
#include "listext/SaisieLibelleNoeud.h"

#include "inputs/SaisieEnPlace.h"

bool SaisirLibelleNoeud(TWinControl* AHote, const TRect& ARectangle, int AMaxLength, std::string& ATexte,
                        uint8_t& AToucheFinale) {
  TypeToucheDeValidation touche = tvAucune;
  const bool r = SaisirTexteDansRectangle(AHote, ARectangle, AMaxLength, true, false, ToucheValidationRetour, touche,
                                          ATexte, {}, false);
  // Written on failure too.
  AToucheFinale = static_cast<uint8_t>(touche);
  return r;
}
