#pragma once
// Times and durations as text: minutes as "1h30", centihours (hundredths of an hour) as "1,50".

#include <cstdint>
#include <string>

#include "core/DateHeure.h"

class TCustomTime {
 public:
  enum TypeFormatHeure { FH_HeuresMinutesSecondes, FH_HeuresMinutes, FH_CentiemesHeures };

  static inline char SeparateurHeure = 'h';
  static char SeparateurDecimal();  // the regional decimal separator, read once
  static inline const char* SuffixeMinute = "mn";
  static inline char SuffixeSeconde = 's';

  static std::string HeureEnChaine(int32_t ACentiemes, bool ACentiemesHeure, bool AAvecSeparateur, const std::string& ASeparateur = {});
  static std::string MinuteToString(int32_t AMinutes, bool AGrouperMilliers = false);
  static int32_t MinuteToCentihour(int32_t AMinutes);
  static std::string CentihourToString(int32_t ACentiemes, bool ACompact = false);
  static std::string FormatHeure(TDateTime ADate);
  static std::string EntierAvecSeparateurMilliers(int64_t AValeur);
};
