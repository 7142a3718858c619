/*
 * Compares strings either through ICU collators or by folding them and comparing code points.
 * CompareStringLocale follows GIntercepteur: while it is set, calls go to the interceptor's
 * ready-made collators, otherwise to ComparerNatif. CreerComparateur makes the same choice from
 * FCharge, for callers that want a comparer of their own. Comparers answer below, at or above 0;
 * the CompareString functions add 2 to get 1, 2 or 3, and the comparers installed for lists and
 * sets take the 2 off again.
 */
#include "core/GestionIcu.h"

#include "core/GenericsListe.h"

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "core/ExceptionSysteme.h"
#include "core/GenericsEnsemble.h"
#include "core/ParametresRegionaux.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/InitialisationApplication.h"
#include "platform/rtl/Utf16.h"

namespace {
int Signe(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// ICU reports warnings, such as falling back to a default locale, as negative codes; those pass
// and only positive ones raise.
void VerifierIcu(UErrorCode AStatut, const char* AFonction) {
  if (EchecIcu(AStatut)) throw Exception(FormatRes(GestionIcu_RS_ExceptionIcu_DS, {static_cast<int32_t>(AStatut), AFonction}));
}
// Maps a collation strength to the nearest native flags: 0 ignores case and accents, 1 ignores
// case alone, and higher strengths fold nothing.
uint32_t DrapeauxDeForce(uint32_t AForce) {
  return AForce == 0 ? (NORM_IGNORECASE | NORM_IGNORENONSPACE) : (AForce == 1 ? NORM_IGNORECASE : 0);
}
// Native comparison: case and non-spacing marks folded as the flags say, then code point order.
std::u16string Plier(const char16_t* ATexte, int32_t ALongueur, uint32_t ADrapeaux) {
  std::u16string s(ATexte, static_cast<size_t>(ALongueur));
  UErrorCode e = U_ZERO_ERROR;
  if (ADrapeaux & NORM_IGNORENONSPACE) {
    // Decomposition splits an accented letter into its base and its marks, so that "é" becomes "e"
    // plus U+0301 and the loop below can drop the mark. If it fails, the text goes on with its
    // accents.
    const UNormalizer2* nfd = unorm2_getNFDInstance(&e);
    std::u16string d(s.size() * 4 + 4, u'\0');
    int32_t n = unorm2_normalize(nfd, reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
                                 reinterpret_cast<UChar*>(d.data()), static_cast<int32_t>(d.size()), &e);
    if (U_SUCCESS(e)) {
      d.resize(static_cast<size_t>(n));
      s.clear();
      for (char16_t c : d)
        if (u_charType(c) != U_NON_SPACING_MARK) s += c;
    }
  }
  if (ADrapeaux & NORM_IGNORECASE) {
    // ICU functions return at once when handed a failed status, so an error in the step above
    // would otherwise disable case folding too.
    e = U_ZERO_ERROR;
    // Folding can lengthen the text: "ß" becomes "ss".
    std::u16string p(s.size() * 3 + 4, u'\0');
    int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(p.data()), static_cast<int32_t>(p.size()),
                              reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &e);
    if (U_SUCCESS(e)) s = p.substr(0, static_cast<size_t>(n));
  }
  return s;
}
int ComparerNatif(uint32_t ADrapeaux, const char16_t* A, int32_t LA, const char16_t* B, int32_t LB) {
  std::u16string a = Plier(A, LA, ADrapeaux), b = Plier(B, LB, ADrapeaux);
  // The last argument asks for code point order. By plain UTF-16 units, U+1F600, which starts with
  // D83D, would sort before U+FF21.
  return Signe(u_strCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                            reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()), true));
}
}  // namespace

bool EchecIcu(int AStatut) { return AStatut > 0; }

std::string NomLocaleDeLcid(uint32_t ALcid) {
  char icu[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode e = U_ZERO_ERROR;
  // Works in two steps: the identifier gives ICU's own name, such as "fr_FR", which is then turned
  // into the language tag "fr-FR".
  int32_t n = uloc_getLocaleForLCID(ALcid, icu, sizeof icu, &e);
  if (U_FAILURE(e) || n <= 0) throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, EINVAL, "LCIDToLocaleName");
  char tag[ULOC_FULLNAME_CAPACITY] = {};
  e = U_ZERO_ERROR;
  uloc_toLanguageTag(icu, tag, sizeof tag, false, &e);
  if (U_FAILURE(e)) throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, EINVAL, "LCIDToLocaleName");
  return tag;
}

uint32_t LcidDeNomLocale(const std::string& ALocale) {
  char icu[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode e = U_ZERO_ERROR;
  uloc_forLanguageTag(ALocale.c_str(), icu, sizeof icu, nullptr, &e);
  if (U_FAILURE(e)) return 0;
  return uloc_getLCID(icu);
}

// ---- comparers

TComparateurChainesNatif::TComparateurChainesNatif(uint32_t AForce, const std::string& ALocale)
    : TObjetInterfacable(true), FLocale(ALocale), FDrapeaux(DrapeauxDeForce(AForce)) {}

int TComparateurChainesNatif::Compare(std::string_view A, std::string_view B) {
  std::u16string a = VersUtf16(A), b = VersUtf16(B);
  return ComparerCaracteres(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
}
int TComparateurChainesNatif::ComparerCaracteres(const char16_t* A, int32_t LA, const char16_t* B, int32_t LB) {
  return ComparerNatif(FDrapeaux, A, LA, B, LB);
}

TComparateurChainesIcu::TComparateurChainesIcu(IGestionIcu* AGestion, uint32_t AForce, const std::string& ALocale)
    : TObjetInterfacable(true), FGestion(AGestion) {
  UErrorCode e = U_ZERO_ERROR;
  char icu[ULOC_FULLNAME_CAPACITY] = {};
  // With an empty ALocale the buffer stays empty, which ucol_open takes as the root collation, not
  // as the default locale.
  if (!ALocale.empty()) uloc_forLanguageTag(ALocale.c_str(), icu, sizeof icu, nullptr, &e);
  // Clears any failure to parse the tag, which would make ucol_open return without opening
  // anything.
  e = U_ZERO_ERROR;
  FCollateur = ucol_open(icu, &e);
  VerifierIcu(e, "ucol_open");
  ucol_setAttribute(FCollateur, UCOL_STRENGTH, static_cast<UColAttributeValue>(AForce), &e);
  if (EchecIcu(e)) {
    // The destructor does not run when a constructor throws, so the collator must be closed here
    // before VerifierIcu raises.
    ucol_close(FCollateur);
    FCollateur = nullptr;
    VerifierIcu(e, "ucol_setAttribute");
  }
  // Strength 15 is ICU's identical level, which already separates texts by their code points;
  // weaker ones get a second opinion for ties.
  if (AForce != 15) FDepartage = CreerInterface<IComparateurChaines, TComparateurChainesNatif>(AForce, ALocale);
}

TComparateurChainesIcu::~TComparateurChainesIcu() {
  if (FCollateur) ucol_close(FCollateur);
}

int TComparateurChainesIcu::Compare(std::string_view A, std::string_view B) {
  std::u16string a = VersUtf16(A), b = VersUtf16(B);
  return ComparerCaracteres(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
}

int TComparateurChainesIcu::ComparerCaracteres(const char16_t* A, int32_t LA, const char16_t* B, int32_t LB) {
  // Texts that start at the same address differ at most in length, so the shorter one is a prefix
  // and comes first.
  if (LA == 0 || LB == 0 || A == B) return Signe(LA - LB);
  int r = ucol_strcoll(FCollateur, reinterpret_cast<const UChar*>(A), LA, reinterpret_cast<const UChar*>(B), LB);
  // Ties are broken only between texts of different lengths. At strength 1, "é" as one character
  // and as "e" plus U+0301 are equal to the collator, but the native comparison puts the second
  // first.
  if (r == 0 && FDepartage && LA != LB) return FDepartage->ComparerCaracteres(A, LA, B, LB);
  return r;
}

// ---- the routing of the program's locale comparisons

class TIntercepteurCompareStringIcu : public TObjetInterfacable {
 public:
  // Its comparers do not hold the manager, which owns the interceptor (no cycle).
  TIntercepteurCompareStringIcu() : TObjetInterfacable(true) {
    // Read once: a later change of the regional settings does not reach these comparers.
    FLocaleUtilisateur = ParametresRegionaux().Locale;
    for (int i = 0; i < 3; ++i) {
      // The order matters: Comparer below picks index 0 to ignore accents and case, 1 to ignore
      // case, 2 to ignore neither.
      static const uint32_t forces[3] = {0, 1, 15};
      FUtilisateur[i] = CreerInterface<IComparateurChaines, TComparateurChainesIcu>(nullptr, forces[i], FLocaleUtilisateur);
      FRacine[i] = CreerInterface<IComparateurChaines, TComparateurChainesIcu>(nullptr, forces[i], std::string());
    }
  }
  int Comparer(bool ARacine, uint32_t ADrapeaux, std::string_view A, std::string_view B) {
    if (A.empty() || B.empty() || A.data() == B.data()) return 2 + Signe(static_cast<int64_t>(A.size()) - static_cast<int64_t>(B.size()));
    auto& jeu = ARacine ? FRacine : FUtilisateur;
    // NORM_IGNORENONSPACE alone also ignores case here, since strength 0 compares base letters
    // only.
    int i = (ADrapeaux & NORM_IGNORENONSPACE) ? 0 : ((ADrapeaux & NORM_IGNORECASE) ? 1 : 2);
    return jeu[i]->Compare(A, B) + 2;
  }

 private:
  std::string FLocaleUtilisateur;
  IPtr<IComparateurChaines> FUtilisateur[3], FRacine[3];
};

namespace {
// Holds no reference: the TGestionIcu that set it owns the object, so comparisons must have ended
// before that manager is destroyed.
std::atomic<TIntercepteurCompareStringIcu*> GIntercepteur{nullptr};
}

TGestionIcu::TGestionIcu(bool AComparaisonsParIcu) : TObjetInterfacable(true) {
  if (!AComparaisonsParIcu) return;
  UErrorCode e = U_ZERO_ERROR;
  u_init(&e);
  VerifierIcu(e, "u_init");
  FCharge = true;
  FIntercepteur = new TIntercepteurCompareStringIcu();
  FIntercepteur->AfterConstruction();
  // The manager's own reference, given back by _Release in its destructor.
  FIntercepteur->_AddRef();
  // Published last, once the six collators exist, so that no comparison meets a half-built
  // interceptor.
  GIntercepteur.store(FIntercepteur);
}

TGestionIcu::~TGestionIcu() {
  // ICU stays initialised: its data is shared with the converters and the rest of the process.
  if (FIntercepteur) {
    TIntercepteurCompareStringIcu* attendu = FIntercepteur;
    // Clears the route only if it is still this manager's; a later manager's interceptor stays.
    // The local copy is needed because a failed exchange overwrites its first argument.
    GIntercepteur.compare_exchange_strong(attendu, nullptr);
    FIntercepteur->_Release();
  }
}

IPtr<IComparateurChaines> TGestionIcu::CreerComparateurLcid(uint32_t AForce, uint32_t ALcid) {
  return CreerComparateur(AForce, NomLocaleDeLcid(ALcid));
}

IPtr<IComparateurChaines> TGestionIcu::CreerComparateur(uint32_t AForce, const std::string& ALocale) {
  // Passing this makes the comparer hold the manager, which therefore stays alive as long as its
  // comparers do.
  if (FCharge) return CreerInterface<IComparateurChaines, TComparateurChainesIcu>(this, AForce, ALocale);
  return CreerInterface<IComparateurChaines, TComparateurChainesNatif>(AForce, ALocale);
}

int CompareStringLocale(const std::string* ALocale, uint32_t ADrapeaux, std::string_view A, std::string_view B) {
  // Just two orders are told apart: an empty name selects the root collation, while null or a
  // non-empty name selects the user's.
  bool racine = ALocale && ALocale->empty();
  if (auto* i = GIntercepteur.load()) return i->Comparer(racine, ADrapeaux, A, B);
  if (A.empty() || B.empty()) return 2 + Signe(static_cast<int64_t>(A.size()) - static_cast<int64_t>(B.size()));
  std::u16string a = VersUtf16(A), b = VersUtf16(B);
  return 2 + ComparerNatif(ADrapeaux & 3, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
}

int CompareStringLcid(uint32_t ALcid, uint32_t ADrapeaux, std::string_view A, std::string_view B) {
  static const std::string invariant;
  return CompareStringLocale(ALcid == LOCALE_INVARIANT ? &invariant : nullptr, ADrapeaux, A, B);
}

void InstallerComparateurListeChaines() {
  // Flags 0 make case and accents count, and taking off 2 turns 1, 2, 3 into -1, 0, 1.
  TypeListe<std::string>::SetComparateur(
      [](const std::string& A, const std::string& B) { return CompareStringLocale(nullptr, 0, A, B) - 2; });
}

void InstallerComparateurEnsembleChaines() {
  // The route is looked up at each comparison, so a set filled while ICU is loaded and searched
  // after it is gone may no longer be in the order that bisection expects.
  TypeEnsemble<std::string>::SetComparateur(
      [](const std::string& A, const std::string& B) { return CompareStringLocale(nullptr, 0, A, B) - 2; });
}
