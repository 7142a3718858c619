/*
 * Lets code drive a flat button without knowing its class: the face can be set from a named image,
 * glyph codes or glyph records, with text or a symbol laid over it, and the click handler can be
 * read and replaced.
 */
#pragma once
// The interface of the flat image button (implemented with the skinned controls).

#include <string>

#include "graphics/I_ActionCommande.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/ui/Controles.h"

// The virtual base lets an implementing class that also reaches IActionCmd virtually by another
// path share a single copy of it.
class IVrFlatBoutonImage : public virtual IActionCmd {
 public:
  VR_INTERFACE(IVrFlatBoutonImage, "{B0F51E87-C60F-4928-AAF5-9F226314DFC2}");
  virtual void SetImageRessource(const std::string& ANom) = 0;
  virtual void SetGlyphe(TypeCodeChar ACode, TColor ACouleur) = 0;
  virtual void SetGlyphes(TypeCodeChar ACodeNormal, TypeCodeChar ACodeEnfonce, TColor ACouleurNormal,
                          TColor ACouleurEnfonce) = 0;
  virtual void SetGlypheChaine(const std::string& AChaine) = 0;
  virtual void SetImage(const TypeInfoChar& AGlyphe) = 0;
  virtual void SetImages(const TypeInfoChar& ANormal, const TypeInfoChar& AEnfonce) = 0;
  virtual void SetSuperposition(TypeSarpFontSuperposition ASuperposition, TypeSarpFontColor ACouleur,
                                TVerticalAlignment AAlignV) = 0;
  virtual void SetTexteSuperposition(const std::string& ATexte, TypeSarpFontColor ACouleur,
                                     TVerticalAlignment AAlignV) = 0;
  virtual void InitialiserStyleJournal() = 0;
  virtual void PrendreFocus() = 0;
  virtual void SetEnfonceSansEvenement(bool AValeur) = 0;
  // The screen point just below the button's client area.
  virtual TPoint PointSousBouton() = 0;
  // The handler is returned by value, so a caller can keep it while another is installed, then put
  // it back through SetOnClickControle.
  virtual TEvenementControle GetOnClick() = 0;
  virtual void SetOnClickControle(TEvenementControle AEvenement) = 0;
};
