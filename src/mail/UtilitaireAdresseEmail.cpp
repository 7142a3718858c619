/*
 * Marks an edit according to the form of the e-mail addresses in it: TOutilsAdresseMail judges the
 * text, Marquer colours the font and passes the verdict on, and EditerDesAdresses adds the hint.
 */
#include "mail/UtilitaireAdresseEmail.h"

#include "core/OutilsAdresseMail.h"
#include "platform/ui/StdCtrls.h"

namespace {

bool Marquer(bool AValide, TFont& AFont, bool AReinitialiser) {
  // Without AReinitialiser a valid text leaves the font as it was, so red from an earlier check
  // stays.
  if (!AValide) AFont.Color = TUtilitaireAdresseEmail::CouleurErreur;
  else if (AReinitialiser) AFont.Color = clWindowText;
  return AValide;
}

}  // namespace

bool TUtilitaireAdresseEmail::SetFontPourAdresseMail(const std::string& ATexte, TFont& AFont, bool AReinitialiser) {
  return Marquer(TOutilsAdresseMail::EstCorrectementFormee(ATexte), AFont, AReinitialiser);
}

bool TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(const std::string& ATexte, TFont& AFont, bool AReinitialiser) {
  return Marquer(TOutilsAdresseMail::SontCorrectementFormees(ATexte), AFont, AReinitialiser);
}

void TUtilitaireAdresseEmail::EditerDesAdresses(const std::string& ATexte, TEdit& AEdit) {
  AEdit.ShowHint = false;
  AEdit.Hint.clear();
  AEdit.SetText(ATexte);
  if (!SetFontPourMultiAdressesMail(ATexte, AEdit.Font(), true)) {
    // A ";" means a list, so the hint then speaks of at least one address.
    AEdit.Hint = LoadResString(ATexte.find(';') == std::string::npos ? UtilitaireAdresseEmail_RS_AdresseMalFormee
                                                                     : UtilitaireAdresseEmail_RS_UneAdresseMalFormee);
    AEdit.ShowHint = true;
  }
  AEdit.Invalidate();
}
