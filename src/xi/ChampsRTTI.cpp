/*
 * Flattens the description of a record type into a list of fields with names and offsets, then
 * reads, displays and compares records through it. TInfosChamps owns the fields and finds them by
 * lower-case name; each field keeps the comparer, serialiser and text function looked up for its
 * type when it was built. TComparateurChamps turns key names into an ordered list of offsets and
 * comparers, and holds plain pointers to the fields, so the TInfosChamps must outlive it. Records
 * are passed as untyped addresses and must have the layout that was described.
 */
#include "xi/ChampsRTTI.h"

#include <cstring>

#include "core/Comparaisons_TypesCommuns.h"
#include "platform/rtl/Format.h"

namespace xi {

// Bytes outside A to Z are left alone whatever the locale, so accented capitals do not match their
// small letters.
std::string MinusculesInvariant(std::string_view S) {
  std::string r(S);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

TInfoChamp::TInfoChamp(TInfoChamp* AParent, std::string ANom, int32_t AOffset, int32_t ASize, const TInfoType* ATypeInfo)
    : FNomChamp(std::move(ANom)),
      FParent(AParent),
      FOffset(AOffset),
      FSize(ASize),
      FTypeInfo(ATypeInfo),
      FTypeKind(ATypeInfo ? ATypeInfo->Genre : TypeGenre::tkUnknown) {
  // Each lookup may find nothing: a field without a comparer is refused as a key, and one without
  // a text function falls back on TexteValeur.
  FComparateur = TInfosGlobalesComparateurs::Obtenir(ATypeInfo, ASize);
  FSerialiseur = TInfosGlobalesSerialiseurs::Obtenir(ATypeInfo, ASize);
  FStringRepr = TInfosGlobalesStringRepr::Obtenir(ATypeInfo, ASize);
}

bool TInfoChamp::DefinirNature(TypeNatureChamp ANature) {
  // Starts true, so a nature added to the enumeration without a case here would be accepted for
  // any field.
  bool permise = true;
  switch (ANature) {
    case TypeNatureChamp::ncValeur: break;
    case TypeNatureChamp::ncDate:
    case TypeNatureChamp::ncHeure:
    case TypeNatureChamp::ncDuree: permise = FTypeKind == TypeGenre::tkFloat; break;
    case TypeNatureChamp::ncCouleur: permise = FTypeKind == TypeGenre::tkInteger && FSize == 4; break;
  }
  if (permise) FNature = ANature;
  return permise;
}

// A value that cannot be turned into text yields a fixed message instead of an exception, so one
// bad field does not stop the display of the others.
std::string TInfoChamp::StrContenuChamp(const void* AData) const {
  try {
    if (FStringRepr) return FStringRepr(Adresse(AData));
    return TexteValeur(FTypeInfo, Adresse(AData));
  } catch (...) {
    return "<Invalide, exception dans TInfoChamp.StrContenuChamp>";
  }
}

// Only enumerations other than bool have a range to check; any other field passes. With Min 0 and
// Max 2, a stored 5 is refused.
bool TInfoChamp::CheckValue(const void* AData) const {
  if (FTypeKind != TypeGenre::tkEnumeration || FTypeInfo == InfoType<bool>()) return true;
  int64_t v;
  switch (FTypeInfo->LargeurOrdinal()) {
    case 1: { uint8_t x; std::memcpy(&x, Adresse(AData), 1); v = x; break; }
    case 2: { uint16_t x; std::memcpy(&x, Adresse(AData), 2); v = x; break; }
    default: { int32_t x; std::memcpy(&x, Adresse(AData), 4); v = x; }
  }
  return v >= FTypeInfo->Min && v <= FTypeInfo->Max;
}

bool TInfoChamp::GetBoolean(const void* AData) const {
  // Read as a byte because loading a bool that holds anything but 0 or 1 is undefined; any
  // non-zero byte counts as true.
  return EstBooleen() && *static_cast<const uint8_t*>(Adresse(AData)) != 0;
}
void TInfoChamp::SetBoolean(void* AData, bool ADeValeur) const {
  if (EstBooleen()) *static_cast<bool*>(Adresse(AData)) = ADeValeur;
}
// Answers 0 unless the field is exactly a uint32_t, so a signed 32-bit field also gives 0.
// SetCardinal leaves such a field untouched.
uint32_t TInfoChamp::GetCardinal(const void* AData) const {
  uint32_t v = 0;
  if (EstCardinal()) std::memcpy(&v, Adresse(AData), 4);
  return v;
}
void TInfoChamp::SetCardinal(void* AData, uint32_t ADeValeur) const {
  if (EstCardinal()) std::memcpy(Adresse(AData), &ADeValeur, 4);
}

// Starts at the parent: the field's own text function does not count.
bool TInfoChamp::Parent_Has_Repr() const {
  for (TInfoChamp* p = FParent; p; p = p->FParent)
    if (p->FStringRepr) return true;
  return false;
}

std::string TInfoChamp::ToString() const {
  return FNomChamp + " @" + std::to_string(FOffset) + " : " + NomGenre(FTypeKind);
}

std::unique_ptr<TInfosChamps> TInfosChamps::CreerInfosChamps(const TInfoType* ATypeInfo) {
  if (!ATypeInfo || ATypeInfo->Genre != TypeGenre::tkRecord) return nullptr;
  auto r = std::make_unique<TInfosChamps>();
  r->Parcourir(nullptr, ATypeInfo, "", 0);
  return r;
}

// Adds each field before its descendants, so a parent always precedes them in FChamps. ABase is
// the offset of AType within the outermost record: if Adresse is at 8 and Ville at 4 within it,
// Adresse.Ville is stored at 12.
void TInfosChamps::Parcourir(TInfoChamp* AParent, const TInfoType* AType, const std::string& APrefixe, int32_t ABase) {
  // The global TInfoChamp is the description of a member; the xi class of the same name is the
  // field built from it.
  for (const ::TInfoChamp& f : AType->Champs) {
    const TInfoType* t = f.Type;
    // A member without type information is still listed by name, with size -1, but is not
    // descended into.
    int32_t taille = t ? int32_t(t->TailleCpp) : -1;
    auto c = std::make_unique<TInfoChamp>(AParent, APrefixe + f.Nom, ABase + int32_t(f.OffsetCpp), taille, t);
    // The plain pointer is taken before ownership moves to the list. It stays valid as the list
    // grows, because only the unique_ptrs are moved.
    TInfoChamp* champ = c.get();
    AjouterChamp(std::move(c));
    if (!t) continue;
    if (t->Genre == TypeGenre::tkRecord) {
      Parcourir(champ, t, champ->FNomChamp + ".", champ->FOffset);
    } else if (t->Genre == TypeGenre::tkDynArray && !champ->FComparateur && t->Element &&
               t->Element->Genre == TypeGenre::tkInteger && t->Element->TailleCpp == 1) {
      // Gives byte arrays a comparer when none is registered, so that they can serve as index
      // keys.
      champ->FComparateur = CreerInterface<IComparateurNonType, TComparateurNonTypeFoncComparaison>(TBaseComparer::ComparerBlob);
    } else if (t->Genre == TypeGenre::tkArray && t->Element) {
      // Indexed by an enumeration: its value names, from the lowest; otherwise the positions.
      const TInfoType* index = t->Index;
      // Names are used only when there is one for each element; otherwise they could not be
      // matched to the positions.
      if (index && index->Genre == TypeGenre::tkEnumeration && int32_t(index->Noms.size()) == t->NombreElements)
        champ->FValeursEnum = index->Noms;
      else
        for (int32_t i = 0; i < t->NombreElements; ++i) champ->FValeursEnum.push_back(std::to_string(i));
      // Elements lie side by side: in an array at offset 16 with 4-byte elements, element 2 is at
      // 24. Only record elements are descended into; an element that is itself an array stays a
      // single field.
      for (int32_t i = 0; i < t->NombreElements; ++i) {
        const TInfoType* e = t->Element;
        auto ec = std::make_unique<TInfoChamp>(champ, champ->FNomChamp + "[" + champ->FValeursEnum[size_t(i)] + "]",
                                               champ->FOffset + i * int32_t(e->TailleCpp), int32_t(e->TailleCpp), e);
        TInfoChamp* element = ec.get();
        AjouterChamp(std::move(ec));
        if (e->Genre == TypeGenre::tkRecord) Parcourir(element, e, element->FNomChamp + ".", element->FOffset);
      }
    }
  }
}

// Names differing only in ASCII case collide and throw. The map holds plain pointers to objects
// owned by FChamps, so a field must never be removed from one without the other.
void TInfosChamps::AjouterChamp(std::unique_ptr<TInfoChamp> AInfo) {
  if (!FChampsParNom.emplace(MinusculesInvariant(AInfo->NomChamp()), AInfo.get()).second)
    throw EListError("Duplicates not allowed: " + AInfo->NomChamp());
  FChamps.push_back(std::move(AInfo));
}

TInfoChamp* TInfosChamps::GetInfoChamp(std::string_view ANomChamp) const {
  auto it = FChampsParNom.find(MinusculesInvariant(ANomChamp));
  return it == FChampsParNom.end() ? nullptr : it->second;
}

std::vector<std::string> TInfosChamps::GetNomChamps() const {
  std::vector<std::string> r;
  for (auto& c : FChamps) r.push_back(c->NomChamp());
  return r;
}

// The standard filter shows each nested record once. Without a text function, Adresse is hidden
// and Adresse.Ville shown; with one, Adresse is shown and everything beneath it hidden.
bool TInfosChamps::Passe(const TInfoChamp& c, TypeModeFiltreChamps AFiltre) {
  if (AFiltre == TypeModeFiltreChamps::mfRaw) return true;
  return !c.Parent_Has_Repr() && (c.StringRepr() || c.TypeKind() != TypeGenre::tkRecord);
}

// Applies the same filter in the same order as the content methods, so entry i here describes
// entry i there. Each entry also carries the offset and kind.
std::vector<std::string> TInfosChamps::NomsChamps(TypeModeFiltreChamps AFiltre) const {
  std::vector<std::string> r;
  for (auto& c : FChamps)
    if (Passe(*c, AFiltre)) r.push_back(c->ToString());
  return r;
}

std::vector<std::string> TInfosChamps::StrContenuSimple(const void* AData, TypeModeFiltreChamps AFiltre) const {
  std::vector<std::string> r;
  for (auto& c : FChamps)
    if (Passe(*c, AFiltre)) r.push_back(c->StrContenuChamp(AData));
  return r;
}

// Valeur points into AData, so the results must not be used once that record is released or
// changed.
std::vector<TValueAffichable> TInfosChamps::GetValuesAffichables(const void* AData, TypeModeFiltreChamps AFiltre) const {
  std::vector<TValueAffichable> r;
  for (auto& c : FChamps)
    if (Passe(*c, AFiltre)) r.push_back({c->StrContenuChamp(AData), c->TypeInfo(), c->Adresse(AData)});
  return r;
}

// One placeholder per field that passes the filter, so an absent article lines up with the columns
// of a present one.
std::vector<std::string> TInfosChamps::ContenuInexistant(TypeModeFiltreChamps AFiltre) const {
  std::vector<std::string> r;
  for (auto& c : FChamps)
    if (Passe(*c, AFiltre)) r.push_back("<>");
  return r;
}

std::string TInfosChamps::ToString() const {
  std::string r;
  for (auto& c : FChamps) r += c->ToString() + "; ";
  return r;
}

namespace {
class TComparateurSansCasseNiAccents : public TObjetInterfacable, public virtual IComparateurNonType {
 public:
  TComparateurSansCasseNiAccents() : TObjetInterfacable(true) {}
  int32_t Comparer(const void* A, const void* B) override {
    int32_t r = ComparerChainesSansCasseNiAccents(A, B);
    // Reduced to -1, 0 or 1, so ComparerArticles can negate it without overflow.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
};
}  // namespace

// An empty list is accepted and gives a comparer that finds all records equal. A null AInfosChamps
// makes any name unknown, hence an exception.
std::unique_ptr<TComparateurChamps> TComparateurChamps::CreerDepuisChamps(const std::vector<std::string>& AChamps,
                                                                          const TInfosChamps* AInfosChamps) {
  auto r = std::make_unique<TComparateurChamps>();
  for (const std::string& brut : AChamps) {
    std::string nom = brut;
    // The marks are stripped from both ends before the lookup: "!Nom^" becomes Nom, descending,
    // ignoring case and accents.
    bool inverse = !nom.empty() && nom[0] == '!';
    if (inverse) nom.erase(0, 1);
    bool sansCasse = !nom.empty() && nom.back() == '^';
    if (sansCasse) nom.pop_back();
    TInfoChamp* c = AInfosChamps ? AInfosChamps->GetInfoChamp(nom) : nullptr;
    if (!c) throw EExceptionErreurCreationIndex(Format(LoadResString(ChampsRTTI_RS_ChampInexistant_S), {nom}));
    // Required even with "^", although the field's own comparer is then replaced.
    if (!c->Comparateur())
      throw EExceptionErreurCreationIndex(Format(LoadResString(ChampsRTTI_RS_PasDeComparateur_S), {nom}));
    TypeComparateur k;
    k.FField = c;
    k.FOffset = c->Offset();
    // On a field that is not a tkUString, "^" has no effect and the ordinary comparer is kept.
    k.FComparateur = sansCasse && c->TypeKind() == TypeGenre::tkUString
                         ? CreerInterface<IComparateurNonType, TComparateurSansCasseNiAccents>()
                         : c->Comparateur();
    k.FInverse = inverse;
    r->FComparateurs.push_back(std::move(k));
  }
  return r;
}

// For fields already resolved: every key is ascending and uses the field's own comparer.
std::unique_ptr<TComparateurChamps> TComparateurChamps::CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& AChamps) {
  auto r = std::make_unique<TComparateurChamps>();
  for (TInfoChamp* c : AChamps) {
    if (!c || !c->Comparateur())
      throw EExceptionErreurCreationIndex(
          Format(LoadResString(ChampsRTTI_RS_PasDeComparateur_S), {c ? c->NomChamp() : std::string("(nil)")}));
    r->FComparateurs.push_back({c, c->Offset(), c->Comparateur(), false});
  }
  return r;
}

int32_t TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel) const {
  size_t n = FComparateurs.size();
  // A level beyond the number of keys compares them all: with three keys, level 2 uses two and
  // level 5 uses three.
  if (ALevel >= 1 && size_t(ALevel) < n) n = size_t(ALevel);
  for (size_t i = 0; i < n; ++i) {
    const TypeComparateur& k = FComparateurs[i];
    int32_t c = k.FComparateur->Comparer(static_cast<const char*>(ARecord1) + k.FOffset,
                                         static_cast<const char*>(ARecord2) + k.FOffset);
    // The first key that differs decides; later keys are not looked at.
    if (c != 0) return k.FInverse ? -c : c;
  }
  return 0;
}

std::vector<TInfoChamp*> TComparateurChamps::GetChamps() const {
  std::vector<TInfoChamp*> r;
  for (auto& k : FComparateurs) r.push_back(k.FField);
  return r;
}

std::string TComparateurChamps::ToString() const {
  std::string r = "[";
  for (size_t i = 0; i < FComparateurs.size(); ++i) {
    if (i) r += ", ";
    const auto& k = FComparateurs[i];
    r += k.FField ? (k.FInverse ? "!" : "") + k.FField->NomChamp() : "(nil)";
  }
  return r + "]";
}

}  // namespace xi

namespace xi {

// Covers the first key only. Equal numbers therefore settle nothing about the later keys, and the
// caller still needs ComparerArticles for them.
TCleEntiere TComparateurChamps::CleEntiere() const {
  TCleEntiere r;
  if (FComparateurs.empty()) return r;
  const TypeComparateur& k = FComparateurs[0];
  // Any other kind of comparer, such as the one ignoring case and accents, gives the empty answer
  // because its order is not that of a plain number.
  auto* f = dynamic_cast<TComparateurNonTypeFoncComparaison*>(k.FComparateur.get());
  if (!f || !k.FField) return r;
  // Recognises the comparison by its function address. A row may be added only if the function
  // orders values exactly as integers of that width and sign. Signe matters because Lire returns
  // an unsigned number: it flips the sign bit, so a 4-byte -1 becomes 0x7FFFFFFF and stays below
  // 1, which becomes 0x80000001.
  struct {
    TFonctionComparaison Fonction;
    uint8_t Taille;
    bool Signe;
  } static const kNombres[] = {
      {TBaseComparer::ComparerInteger, 4, true},  {TBaseComparer::ComparerCardinal, 4, false},
      {TBaseComparer::ComparerWord, 2, false},    {TBaseComparer::ComparerChar, 2, false},
      {ComparerSmallInt, 2, true},                {TBaseComparer::ComparerByte, 1, false},
      {TBaseComparer::ComparerBoolean, 1, false}, {ComparerShortInt, 1, true},
  };
  for (const auto& n : kNombres)
    if (n.Fonction == f->Fonction() && k.FField->Size() == n.Taille) {
      r.Offset = k.FOffset;
      r.Taille = n.Taille;
      r.Signe = n.Signe;
      r.Inverse = k.FInverse;
      break;
    }
  return r;
}

}  // namespace xi
