#pragma once
// Marks (grades) held as doubles, special conditions (absent, exempted, ...) being particular NaN
// bit patterns; their texts and their order.

#include <cstdint>
#include <string>

#include "core/GenericsCommun.h"
#include "core/VrDouble.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Type_Note_RS_ChaineAbsent, "Abs");
RESOURCESTRING(Type_Note_RS_ChaineDispense, "Disp");
RESOURCESTRING(Type_Note_RS_ChaineNonNote, "N.Not");
RESOURCESTRING(Type_Note_RS_ChaineInapte, "Inap");
RESOURCESTRING(Type_Note_RS_ChaineNonRendu, "N.Rdu");
RESOURCESTRING(Type_Note_RS_ChaineZeroAbsent, "Abs");
RESOURCESTRING(Type_Note_RS_ChaineZeroNonRendu, "N.Rdu");
RESOURCESTRING(Type_Note_RS_ChaineFelicitations, "+");
RESOURCESTRING(Type_Note_RS_ChaineDispenseIDNB, "DI");
RESOURCESTRING(Type_Note_RS_ChaineAbsentIDNB, "AB");
RESOURCESTRING(Type_Note_RS_ChaineNonNoteIDNB, "NN");
RESOURCESTRING(Type_Note_RS_ChaineNonNoteSIDI, "NC");

// A mark: a plain number, or one of the special patterns below.
struct TypeNote {
  double Valeur = 0;
  TypeNote() = default;
  TypeNote(double AValeur) : Valeur(AValeur) {}  // NOLINT: a mark is a double
  operator double() const { return Valeur; }
};

inline const TypeNote NoteNonRendu{ReelDeBits(0xFFF8000000000010ull)};
inline const TypeNote NoteAbsent{ReelDeBits(0xFFF8000000000011ull)};
inline const TypeNote NoteInapte{ReelDeBits(0xFFF8000000000012ull)};
inline const TypeNote NoteDispense{ReelDeBits(0xFFF8000000000013ull)};
inline const TypeNote NoteNonNote{ReelDeBits(0xFFF8000000000014ull)};
inline const TypeNote NoteZeroNonRendu{ReelDeBits(0x7FF8000000000010ull)};
inline const TypeNote NoteZeroAbsent{ReelDeBits(0x7FF8000000000011ull)};
inline const TypeNote NoteFelicitations{ReelDeBits(0x7FF8000000000012ull)};
inline const TypeNote NoteMasquee{ReelDeBits(0xFFF8000000000001ull)};

bool EstUneValeur(TypeNote ANote);
bool NotesEgales(TypeNote A, TypeNote B);
double ValeurDeComparaison(TypeNote ANote);
bool ComparerNotes(TypeNote A, TypeNote B, int32_t& AResultat);
bool EstSuperieure(TypeNote A, TypeNote B, bool ADefaut);
TypeNote AppliquerCoefficient(TypeNote ANote, double ACoefficient);
bool CoefficientEstUneValeur(double ACoefficient);

class TCompareTypeNote {
 public:
  static int Compare(const TypeNote& A, const TypeNote& B);
};

// Sets of marks are ordered as marks.
template <>
class TComparerObjetsParRefs<TypeNote> {
 public:
  static TComparateur<TypeNote> Default() { return &TCompareTypeNote::Compare; }
};

class TUtilitaireNoteString {
 public:
  static std::string NoteToStr(TypeNote ANote, bool AAvecZero, int ANbDecimalesASaisir, double ABaremeGeneral,
                               bool AAvecFelicitations, bool AAuFormatIDNB = false, bool AAfficherDecimale = false,
                               bool AAuFormatSIDI = false);
  static std::string NoteToStrBareme(TypeNote ANote, double ABareme, int ANbDecimalesASaisir, double ABaremeGeneral,
                                     bool AAvecFelicitations);
  static std::string CoefficientToStr(double ACoefficient, bool AAvecZero, int ANbDecimalesASaisir);
  static std::string BaremeToStr(double ABareme, bool AAvecDecimale, int ANbDecimalesASaisir);
  static std::string BonusToStr(double ABonus, int ANbDecimalesASaisir, double ABaremeGeneral, bool AAvecFelicitations);
};

// The class library's float formatting of the mark pattern: an optional leading zero (two integer
// digits), then ADecimales fixed ("0") or optional ("#") decimals, with the regional separator.
std::string FormaterNombreNote(double AValeur, bool AAvecZero, int ADecimales, bool AFixes);
