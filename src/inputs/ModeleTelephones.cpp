/*
 * Keeps the phone editor's state and counts the layouts it asks for. Changes made by the program
 * go through the Set methods, which return early when the stored value would stay the same and
 * otherwise add one to FDemandes. Text coming from the edits goes through NumeroSaisi,
 * IndicatifSaisi and SmsCoche, which store it and call the handler if one is set.
 */
#include "inputs/ModeleTelephones.h"

#include <algorithm>

void TModeleTelephones::SetGenreTelephones(TypeGenresTelephones AGenres) {
  if (AGenres == FGenres) return;
  FGenres = AGenres;
  ++FDemandes;
}

void TModeleTelephones::SetGestionSMS(bool AValeur) {
  if (AValeur == FGestionSMS) return;
  FGestionSMS = AValeur;
  ++FDemandes;
}

void TModeleTelephones::SetNumero(TypeGenreTelephone AGenre, const std::string& AValeur) {
  // The value goes through a copy first, so the comparison is between two stored forms: a number
  // that differs from the present one merely in its spacing asks for no layout.
  TypeTelephone nouveau = FTelephones[AGenre];
  nouveau.SetNumero(AValeur);
  if (nouveau.GetNumero() == FTelephones[AGenre].GetNumero()) return;
  FTelephones[AGenre] = nouveau;
  ++FDemandes;
}

void TModeleTelephones::SetIndicatif(TypeGenreTelephone AGenre, const std::string& AValeur) {
  if (TypeTelephone::ChiffresSeuls(AValeur) == FTelephones[AGenre].GetIndicatif()) return;
  FTelephones[AGenre].SetIndicatif(AValeur);
  ++FDemandes;
}

std::string TModeleTelephones::NumeroAffiche(TypeGenreTelephone AGenre) const {
  // Unfilled leading groups leave their separator behind.
  std::string texte = FormaterMasque(MasqueNumeroSaisie(), GetNumero(AGenre));
  // With nothing but spaces, find_first_not_of gives npos; min brings it back to the size, so
  // substr returns an empty text instead of throwing.
  return texte.substr(std::min(texte.size(), texte.find_first_not_of(' ')));
}

std::string TModeleTelephones::IndicatifAffiche(TypeGenreTelephone AGenre) const {
  return FormaterMasque(MasqueIndicatifSaisie(), GetIndicatif(AGenre));
}

void TModeleTelephones::NumeroSaisi(TypeGenreTelephone AGenre, const std::string& ATexte) {
  FTelephones[AGenre].SetNumero(ATexte);
  if (NumeroDuGenreChanged) NumeroDuGenreChanged(AGenre, ATexte);
}

void TModeleTelephones::IndicatifSaisi(TypeGenreTelephone AGenre, const std::string& ATexte) {
  FTelephones[AGenre].SetIndicatif(ATexte);
  if (IndicatifDuGenreChanged) IndicatifDuGenreChanged(AGenre, ATexte);
}

void TModeleTelephones::SmsCoche(bool AValeur) {
  FAccepteSMS = AValeur;
  if (AccepteSMSChanged) AccepteSMSChanged(AValeur);
}
