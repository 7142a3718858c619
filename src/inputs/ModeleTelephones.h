#pragma once
// The phone-number editor without its window: up to four numbers of a person, one per kind, each
// with its international prefix, kept as digits only; which lines are shown; the SMS box of the
// mobile line; and the masks the edits use.
#include <array>
#include <functional>
#include <string>

#include "core/Type_Telephone.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ModeleTelephones_RS_Telephones, "Téléphones");
RESOURCESTRING(ModeleTelephones_RS_SMS, "SMS");

inline constexpr TypeGenresTelephones GenreDansEnsemble(TypeGenreTelephone AGenre) {
  return static_cast<TypeGenresTelephones>(1u << AGenre);
}

class TModeleTelephones {
 public:
  // The same masks for every country: the prefix ("+ " and up to three digits) and six groups of
  // two digits for the number; the edits save the digits only.
  static std::string MasqueIndicatifSaisie() { return MasqueIndicatif; }
  static std::string MasqueNumeroSaisie() { return TypeTelephone::MasqueSaisieTelephone(); }

  TypeGenresTelephones GetGenreTelephones() const { return FGenres; }
  void SetGenreTelephones(TypeGenresTelephones AGenres);
  bool GetGestionSMS() const { return FGestionSMS; }
  void SetGestionSMS(bool AValeur);

  [[nodiscard]] const std::string& GetNumero(TypeGenreTelephone AGenre) const { return FTelephones[AGenre].GetNumero(); }
  [[nodiscard]] const std::string& GetIndicatif(TypeGenreTelephone AGenre) const {
    return FTelephones[AGenre].GetIndicatif();
  }
  // Digits only, the last twelve of a longer number; a change asks for a new layout.
  void SetNumero(TypeGenreTelephone AGenre, const std::string& AValeur);
  void SetIndicatif(TypeGenreTelephone AGenre, const std::string& AValeur);
  // The number as its edit shows it.
  [[nodiscard]] std::string NumeroAffiche(TypeGenreTelephone AGenre) const;
  [[nodiscard]] std::string IndicatifAffiche(TypeGenreTelephone AGenre) const;

  // Typing in a line: stored at once (no new layout), and the handler gets the text as typed.
  void NumeroSaisi(TypeGenreTelephone AGenre, const std::string& ATexte);
  void IndicatifSaisi(TypeGenreTelephone AGenre, const std::string& ATexte);
  void SmsCoche(bool AValeur);

  [[nodiscard]] bool LigneVisible(TypeGenreTelephone AGenre) const { return (FGenres & GenreDansEnsemble(AGenre)) != 0; }
  [[nodiscard]] bool SmsVisible() const { return FGestionSMS && LigneVisible(TGTMobile); }
  // The SMS box can be ticked only once the mobile number is known; empty, it shows unticked.
  [[nodiscard]] bool SmsActif() const { return SmsVisible() && !GetNumero(TGTMobile).empty(); }
  [[nodiscard]] bool SmsAffiche() const { return SmsActif() && FAccepteSMS; }
  [[nodiscard]] bool AccepteSMS() const { return FAccepteSMS; }

  // Layouts asked since the start (a window lays out once per request at its next painting).
  [[nodiscard]] int DemandesDeMiseEnPage() const { return FDemandes; }

  std::function<void(TypeGenreTelephone, const std::string&)> NumeroDuGenreChanged;
  std::function<void(TypeGenreTelephone, const std::string&)> IndicatifDuGenreChanged;
  std::function<void(bool)> AccepteSMSChanged;

 private:
  std::array<TypeTelephone, 4> FTelephones;
  TypeGenresTelephones FGenres =
      GenreDansEnsemble(TGTFixe) | GenreDansEnsemble(TGTMobile) | GenreDansEnsemble(TGTBureau);
  bool FGestionSMS = false;
  bool FAccepteSMS = false;
  int FDemandes = 0;
};
