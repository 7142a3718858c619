/*
 * Blocks until a condition reports that it is over, alternating tests, a preparation step and
 * sleep. Derived classes change what happens between tests by overriding PreparerAttente and
 * Dormir.
 */
#include "core/AttenteBloquante.h"

#include "core/VrTickCount.h"

void TAttenteBloquante::PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis) {
  APeutAttendre = true;
  ATraitementPermis = false;
}

void TAttenteBloquante::Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) {
  const int64_t delaiSauve = FDelaiMaxAvantVerif;
  // Zero means no limit: inside a 500 ms wait, 200 lowers the limit to 200, while 900 or 0 leaves
  // 500.
  if (ADelaiMaxAvantVerif != 0 && FDelaiMaxAvantVerif >= 0) {
    // Nested waits sleep no longer than the shortest limit of the enclosing ones.
    if (FDelaiMaxAvantVerif == 0 || ADelaiMaxAvantVerif < FDelaiMaxAvantVerif) FDelaiMaxAvantVerif = ADelaiMaxAvantVerif;
  }
  ++FCompteurAttentesEnCours;
  // The destructor restores the count and the limit even when a condition throws.
  struct TRestauration {
    TAttenteBloquante& A;
    int64_t Delai;
    ~TRestauration() {
      --A.FCompteurAttentesEnCours;
      A.FDelaiMaxAvantVerif = Delai;
    }
  } restauration{*this, delaiSauve};

  for (;;) {
    if (ACondition->EstTerminee(ArretApplication(), false)) break;
    bool peutAttendre = false;
    bool traitementPermis = false;
    PreparerAttente(peutAttendre, traitementPermis);
    // This second test, with processing permitted, comes before any sleep so that a condition just
    // fulfilled is not slept through.
    if (traitementPermis && ACondition->EstTerminee(ArretApplication(), true)) break;
    if (peutAttendre) {
      int64_t limite = FDelaiMaxAvantVerif;
      if (FCompteurActivationsReveilSurInactiviteLongue > 0 &&
          (limite == 0 || limite > DelaiReveilSurInactiviteLongue))
        limite = DelaiReveilSurInactiviteLongue;
      const uint32_t delai = DelaiAttenteWin32(limite);
      Dormir(delai == INFINITE ? -1 : static_cast<int64_t>(delai));
    }
  }
}

void TAttenteBloquante::Dormir(int64_t ADelaiMs) { FEvenement.Attendre(ADelaiMs); }
