/*
 * Holds the non-template part of the type descriptions: kind names, the splitting of enumeration
 * names, base descriptions and the wire layout. Sizes and alignments come from the kind alone, and
 * a record's size is worked out from its fields' descriptions, which must be complete by then.
 * None of it looks at the C++ object's own layout.
 */
#include "ipc/InfoType.h"

const char* NomGenre(TypeGenre AGenre) {
  static const char* const noms[] = {"tkUnknown", "tkInteger", "tkChar",    "tkEnumeration", "tkFloat",
                                     "tkString",  "tkSet",     "tkClass",   "tkMethod",      "tkWChar",
                                     "tkLString", "tkWString", "tkVariant", "tkArray",       "tkRecord",
                                     "tkInterface", "tkInt64", "tkDynArray", "tkUString",    "tkClassRef",
                                     "tkPointer", "tkProcedure"};
  // The table is indexed by the enumeration's value without a range check, so both must keep the
  // same order.
  return noms[static_cast<int>(AGenre)];
}

namespace detail_infotype {

std::vector<std::string> DecouperNoms(std::string_view AListe) {
  std::vector<std::string> r;
  size_t debut = 0;
  // An empty list or a trailing comma makes one last pass on an empty piece, which is dropped.
  while (debut <= AListe.size()) {
    size_t fin = AListe.find(',', debut);
    if (fin == std::string_view::npos) fin = AListe.size();
    std::string_view nom = AListe.substr(debut, fin - debut);
    while (!nom.empty() && (nom.front() == ' ' || nom.front() == '\n' || nom.front() == '\t')) nom.remove_prefix(1);
    while (!nom.empty() && (nom.back() == ' ' || nom.back() == '\n' || nom.back() == '\t')) nom.remove_suffix(1);
    // "nom = valeur" is not supported: the values follow each other from 0.
    if (!nom.empty()) r.emplace_back(nom);
    debut = fin + 1;
  }
  return r;
}

// Leaves the C++ size and life functions unset; InfoType fills them with RemplirVie afterwards.
TInfoType Construire64(bool ASigne) {
  TInfoType i;
  i.Genre = TypeGenre::tkInt64;
  i.Nom = ASigne ? "Int64" : "UInt64";
  i.Min64 = ASigne ? INT64_MIN : 0;
  return i;
}

TInfoType ConstruireFlottant(TypeFlottant AFlottant, const char* ANom) {
  TInfoType i;
  i.Genre = TypeGenre::tkFloat;
  i.Nom = ANom;
  i.Flottant = AFlottant;
  return i;
}

int32_t TailleConception(const TInfoType* t) {
  switch (t->Genre) {
    case TypeGenre::tkInteger: case TypeGenre::tkChar: case TypeGenre::tkWChar: case TypeGenre::tkEnumeration:
      return t->LargeurOrdinal();
    case TypeGenre::tkFloat:
      return t->Flottant == TypeFlottant::ftSingle ? 4 : t->Flottant == TypeFlottant::ftExtended ? 10 : 8;
    case TypeGenre::tkSet:
      // A set over values 0 to 16 needs 3 bytes and is stored in 4.
      return t->Element ? TypeIntervalleEnsemble::De(t->Element->Min, t->Element->Max).TailleStockage : 0;
    case TypeGenre::tkInt64:
      return 8;
    case TypeGenre::tkArray: case TypeGenre::tkRecord:
      return t->TailleDeclaree;
    default:
      return 8;  // strings, interfaces, objects, dynamic arrays: one reference
  }
}

int32_t AlignementConception(const TInfoType* t) {
  switch (t->Genre) {
    case TypeGenre::tkArray:
      return t->Element ? AlignementConception(t->Element) : 1;
    case TypeGenre::tkRecord: {
      if (t->Compacte) return 1;
      // A record aligns on its widest field; one without fields gives 0, which
      // AchieverEnregistrement must test before dividing.
      int32_t a = 0;
      for (const auto& c : t->Champs) a = std::max(a, AlignementConception(c.Type));
      return a;
    }
    case TypeGenre::tkSet:
      return 1;
    case TypeGenre::tkFloat:
      // An Extended takes 10 bytes but aligns on 8.
      return t->Flottant == TypeFlottant::ftExtended ? 8 : TailleConception(t);
    default:
      return TailleConception(t);
  }
}

// Byte, Integer, Byte lie at offsets 0, 4 and 8, ending at 9, rounded up to 12; compacted, they
// take 6.
void AchieverEnregistrement(TInfoType& i) {
  int32_t offset = 0, alignement = 0;
  for (const auto& c : i.Champs) {
    int32_t a = i.Compacte ? 1 : AlignementConception(c.Type);
    if (a > 0) offset = (offset + a - 1) / a * a;
    offset += TailleConception(c.Type);
    alignement = std::max(alignement, a);
  }
  // The rounded end keeps each element aligned in a static array, whose size is the count times
  // this one.
  if (alignement > 0) offset = (offset + alignement - 1) / alignement * alignement;
  i.TailleDeclaree = offset;
}

}  // namespace detail_infotype
