#pragma once
// Shows in an edit whether the e-mail addresses it holds are well formed: red text and a hint.
#include <string>

#include "core/ClasseNonInstanciable.h"
#include "platform/canvas/Canvas.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(UtilitaireAdresseEmail_RS_AdresseMalFormee, "Adresse e-mail est mal formée.");
RESOURCESTRING(UtilitaireAdresseEmail_RS_UneAdresseMalFormee, "Au moins une des adresses e-mail est mal formée.");

class TEdit;

class TUtilitaireAdresseEmail : public TClasseNonInstanciable {
 public:
  static constexpr TColor CouleurErreur = TColor(0x1E00DC);
  // The text is one well-formed address; the font turns red when not (back to the window text
  // colour when it is and AReinitialiser).
  static bool SetFontPourAdresseMail(const std::string& ATexte, TFont& AFont, bool AReinitialiser);
  // Every address of the list is well formed.
  static bool SetFontPourMultiAdressesMail(const std::string& ATexte, TFont& AFont, bool AReinitialiser);
  // Puts the text into the edit and marks it, with a hint saying what is wrong.
  static void EditerDesAdresses(const std::string& ATexte, TEdit& AEdit);
};
