/*
 * Writes and reads the composite values of the wire format: counted blocks, sets, enumerations,
 * arrays and whole streams. Write and Read choose the form from the run-time type information,
 * call themselves for array elements and leave other types to the base class. Counts are checked
 * before they are narrowed on writing, and handed to CompteLu before memory is taken on reading.
 * The methods that expect a known value compare it with the stream and put the position back if it
 * differs, so a caller can try another value.
 */
#include "ipc/BinaryFormatter.h"

#include <bit>
#include <cstring>
#include <typeinfo>

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

static_assert(std::endian::native == std::endian::little, "the wire is little-endian, as this platform");

namespace {
// 2^31, one more than the largest int32_t: counts are written signed, so this is the first size
// that cannot be represented.
constexpr int64_t CDeuxGo = 2147483648LL;
constexpr int64_t CTailleMorceau = 1048576;

[[noreturn]] void ErreurLecture() { throw Exception(LoadResString(Classes_RS_SReadError)); }
[[noreturn]] void ErreurEcriture() { throw Exception(LoadResString(Classes_RS_SWriteError)); }
[[noreturn]] void ErreurTropGros(int AGo) { throw Exception(FormatRes(BinaryFormatter_RS_ElementTropGros_D, {AGo})); }

// The fewest bytes one value of a type takes on the wire (at least 1, to bound counts).
int64_t OctetsMinimauxType(const TInfoType* t, TypeOptionsFormateur AOptions) {
  // Too high a figure here would refuse valid arrays, while too low a one only loosens the bound.
  switch (t->Genre) {
    case TypeGenre::tkInteger: case TypeGenre::tkChar: case TypeGenre::tkWChar: return t->LargeurOrdinal();
    case TypeGenre::tkEnumeration: return 4;
    case TypeGenre::tkSet:
      return (AOptions & ofParNom) || !t->Element ? 4 : TypeIntervalleEnsemble::De(t->Element->Min, t->Element->Max).Octets;
    case TypeGenre::tkInt64: return 8;
    case TypeGenre::tkFloat:
      return t->Flottant == TypeFlottant::ftSingle ? 4 : t->Flottant == TypeFlottant::ftDouble ? 8 : 1;
    default: return 4;  // strings, class names and arrays start with a count
  }
}
// The stream when it is a plain memory stream (not a class derived from one), whose bytes the
// formatter may move inline.
TMemoryStream* FluxMemoireSimple(TStream* AFlux) {
  if (!AFlux) return nullptr;
  const TStream& flux = *AFlux;
  // Applied to a reference, typeid gives the object's real class. A derived class may have its own
  // Read or Write, which moving bytes inline would bypass.
  return typeid(flux) == typeid(TMemoryStream) ? static_cast<TMemoryStream*>(AFlux) : nullptr;
}
}  // namespace

// The stream is asked of the base, already built at this point, rather than taken from AFlux, so
// FMemoire matches what GetFlux returns.
TBinaryFormatter::TBinaryFormatter(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux)
    : TCustomFormateur(AEncodage, AFlux, APossedeFlux),
      FMemoire(FluxMemoireSimple(TCustomFormateur::GetFlux())) {}

void TBinaryFormatter::EcrireBlocFlux(const void* ATampon, int64_t ANombre) {
  if (ANombre > 0 && GetFlux()->Write(ATampon, ANombre) != ANombre) ErreurEcriture();
}

void TBinaryFormatter::LireBlocFlux(void* ATampon, int64_t ANombre) {
  if (ANombre > 0 && GetFlux()->Read(ATampon, ANombre) != ANombre) ErreurLecture();
}

void TBinaryFormatter::EcrireBlocCompte(const void* ATampon, size_t ANombre) {
  // Tested before the cast below, which would turn 2147483648 into a negative count.
  if (static_cast<uint64_t>(ANombre) >= static_cast<uint64_t>(CDeuxGo)) ErreurTropGros(2);
  const auto compte = static_cast<int32_t>(ANombre);
  // A short one goes out with its count in one write (most strings are short).
  if (uint8_t tampon[64]; ANombre <= sizeof tampon - 4) {
    std::memcpy(tampon, &compte, 4);
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    // Up to 60 bytes fit here beside the count; 61 take the two writes below, with the same result
    // on the wire.
    if (ANombre > 0) std::memcpy(tampon + 4, ATampon, ANombre);
    EcrireBloc(tampon, static_cast<int64_t>(4 + ANombre));
    return;
  }
  EcrireInt32(compte);
  EcrireBloc(ATampon, static_cast<int64_t>(ANombre));
}

// The count is in bytes, not characters: "é" in UTF-8 counts 2. The bytes go out without a check
// of their encoding.
void TBinaryFormatter::EcrireChaine(const std::string& AValeur) { EcrireBlocCompte(AValeur.data(), AValeur.size()); }

std::string TBinaryFormatter::LireChaine() {
  const int32_t compte = LireInt32();
  std::string r;
  // From a memory stream the bytes are copied once, never first filled with zeros.
  if (const uint8_t* p = FMemoire && compte >= 0 ? FMemoire->Prendre(static_cast<size_t>(compte)) : nullptr) {
    r.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(compte));
  } else {
    // Reached for other streams, for a negative count and when Prendre returns null.
    const size_t n = CompteLu(compte, GetFlux(), 1);
    r.assign(n, '\0');
    LireBloc(r.data(), static_cast<int64_t>(n));
  }
  if (EstUtf8Valide(r)) return r;
  // Decoded as UTF-8 text: a byte sequence that is not UTF-8 reads as U+FFFD.
  std::string texte;
  // U+FFFD takes three bytes, so replacing one bad byte can lengthen the text by two; the spare
  // eight bytes cover four such cases without growing.
  texte.reserve(r.size() + 8);
  for (size_t i = 0; i < r.size();) AjouterCodePoint(texte, LireCodePoint(r, i));
  return texte;
}

void TBinaryFormatter::EcrireGuid(const TGUID& AValeur) {
  auto o = AValeur.OctetsMemoire();
  EcrireBloc(o.data(), 16);
}

TGUID TBinaryFormatter::LireGuid() {
  uint8_t o[16];
  LireBloc(o, 16);
  return TGUID::DepuisOctetsMemoire(o);
}

// Same form as a string: three bytes take seven on the wire, four for the count and three for the
// data.
void TBinaryFormatter::EcrireOctets(const std::vector<uint8_t>& AValeur) { EcrireBlocCompte(AValeur.data(), AValeur.size()); }

std::vector<uint8_t> TBinaryFormatter::LireOctets() {
  size_t n = CompteLu(LireInt32(), GetFlux(), 1);
  std::vector<uint8_t> r(n);
  LireBloc(r.data(), static_cast<int64_t>(n));
  return r;
}

void TBinaryFormatter::EcrireTampon(const void* ATampon, int32_t ANombre) { EcrireBloc(ATampon, ANombre); }

void TBinaryFormatter::LireTampon(void* ATampon, int32_t ANombre) { LireBloc(ATampon, ANombre); }

void TBinaryFormatter::Write(const void* p, TypeOptionsFormateur AOptions, const TInfoType* t) {
  if (t->Genre == TypeGenre::tkEnumeration && !(AOptions & ofParNom)) {
    // Read at the width it has in memory and without sign, so a one-byte 200 stays 200; on the
    // wire it takes four bytes.
    uint32_t brut = t->LargeurOrdinal() == 1 ? *static_cast<const uint8_t*>(p)
                    : t->LargeurOrdinal() == 2 ? *static_cast<const uint16_t*>(p)
                                               : *static_cast<const uint32_t*>(p);
    int32_t v = static_cast<int32_t>(brut);
    if (v < t->Min || v > t->Max) throw ERangeError(LoadResString(Classes_RS_SWriteError));
    EcrireEntier(v);
  } else if (t->Genre == TypeGenre::tkSet && !(AOptions & ofParNom)) {
    auto r = TypeIntervalleEnsemble::De(t->Element->Min, t->Element->Max);
    // Bits outside the element range are refused before anything is written.
    if (r.BitsParasites(static_cast<const uint8_t*>(p))) throw ERangeError(LoadResString(Classes_RS_SWriteError));
    EcrireTampon(p, r.Octets);
  } else if (t->Genre == TypeGenre::tkDynArray) {
    if (!t->Element) throw Exception(FormatRes(BinaryFormatter_RS_TypeElementsInconnu_S, {t->Nom}));
    size_t n = t->Longueur(p);
    if (n >= static_cast<size_t>(CDeuxGo)) ErreurTropGros(2);
    EcrireEntier(static_cast<int32_t>(n));
    const auto* e = static_cast<const uint8_t*>(t->Donnees(const_cast<void*>(p)));
    // The step is the element's size in memory, which may differ from its wire size: a one-byte
    // enumeration advances by 1 here and writes 4. Nested arrays recurse with their own counts.
    for (size_t i = 0; i < n; ++i) Write(e + i * t->Element->TailleCpp, AOptions, t->Element);
  } else {
    TCustomFormateur::Write(p, AOptions, t);
  }
}

void TBinaryFormatter::Read(void* p, TypeOptionsFormateur AOptions, const TInfoType* t) {
  if (t->Genre == TypeGenre::tkEnumeration && !(AOptions & ofParNom)) {
    int32_t v = LireEntier();
    if (v < t->Min || v > t->Max) {
      if (!(AOptions & ofTolerant)) throw ERangeError(LoadResString(Classes_RS_SReadError));
      // In tolerant mode an unknown value becomes the lowest one: with a range of 0 to 3, a 7
      // reads as 0.
      v = t->Min;
    }
    // Stored at the type's own width, as a wider store would overwrite what follows it.
    switch (t->LargeurOrdinal()) {
      case 1: *static_cast<uint8_t*>(p) = uint8_t(v); break;
      case 2: *static_cast<uint16_t*>(p) = uint16_t(v); break;
      default: *static_cast<uint32_t*>(p) = uint32_t(v); break;
    }
  } else if (t->Genre == TypeGenre::tkSet && !(AOptions & ofParNom)) {
    auto r = TypeIntervalleEnsemble::De(t->Element->Min, t->Element->Max);
    auto* o = static_cast<uint8_t*>(p);
    LireTampon(o, r.Octets);
    // The set may occupy more bytes in memory than on the wire; the rest is cleared so no old bits
    // remain.
    std::memset(o + r.Octets, 0, size_t(r.TailleStockage - r.Octets));
    if (AOptions & ofTolerant)
      r.EffacerBitsParasites(o);
    else if (r.BitsParasites(o))
      throw ERangeError(LoadResString(Classes_RS_SReadError));
  } else if (t->Genre == TypeGenre::tkDynArray) {
    if (!t->Element) throw Exception(FormatRes(BinaryFormatter_RS_TypeElementsInconnu_S, {t->Nom}));
    size_t n = CompteLu(LireEntier(), GetFlux(), OctetsMinimauxType(t->Element, AOptions));
    t->Redimensionner(p, n);
    // Fetched after the resize, which may move the elements.
    auto* e = static_cast<uint8_t*>(t->Donnees(p));
    for (size_t i = 0; i < n; ++i) Read(e + i * t->Element->TailleCpp, AOptions, t->Element);
  } else {
    TCustomFormateur::Read(p, AOptions, t);
  }
}

void TBinaryFormatter::EcrireFlux(TStream& AFlux) {
  int64_t taille = AFlux.Size();
  // A stream's count is unsigned, so its limit is 2^32 - 1 bytes, against 2^31 - 1 for the other
  // counted blocks.
  if (taille > 4294967295LL) ErreurTropGros(4);
  EcrireUInt32(static_cast<uint32_t>(taille));
  if (taille == 0) return;
  // The whole source is sent, wherever its position stood.
  AFlux.SetPosition(0);
  if (GetFlux()->CopyFrom(AFlux, taille, CTailleMorceau) != taille) ErreurEcriture();
}

void TBinaryFormatter::LireFlux(TStream& AFlux) {
  int64_t taille = LireUInt32();
  if (taille == 0) return;
  // Checked before copying, so a count larger than what remains leaves AFlux untouched. AFlux is
  // neither emptied nor rewound here.
  if (taille > GetFlux()->Size() - GetFlux()->Position()) ErreurLecture();
  if (AFlux.CopyFrom(*GetFlux(), taille, CTailleMorceau) != taille) ErreurLecture();
}

bool TBinaryFormatter::LireBlocAttendu(const void* ATampon, size_t ANombre) {
  if (static_cast<uint64_t>(ANombre) >= static_cast<uint64_t>(CDeuxGo)) ErreurTropGros(2);
  TStream* f = GetFlux();
  int64_t position = f->Position();
  uint32_t compte = 0;
  // Reads the stream directly, so reaching the end gives false, not an exception. The count is
  // compared first, so the buffer below has the expected size, never one dictated by the stream.
  bool ok = f->Read(&compte, 4) == 4 && compte == ANombre;
  if (ok && ANombre > 0) {
    std::vector<uint8_t> lu(ANombre);
    ok = f->Read(lu.data(), static_cast<int64_t>(ANombre)) == static_cast<int64_t>(ANombre) &&
         std::memcmp(lu.data(), ATampon, ANombre) == 0;
  }
  if (!ok) f->SetPosition(position);
  return ok;
}

bool TBinaryFormatter::LireOctetsAttendus(const std::vector<uint8_t>& AOctets) {
  return LireBlocAttendu(AOctets.data(), AOctets.size());
}

bool TBinaryFormatter::LireChaineAttendue(const std::string& AChaine) {
  return LireBlocAttendu(AChaine.data(), AChaine.size());
}

bool TBinaryFormatter::LireCardinalAttendu(uint32_t AValeur) {
  TStream* f = GetFlux();
  int64_t position = f->Position();
  uint32_t v = 0;
  if (f->Read(&v, 4) == 4 && v == AValeur) return true;
  f->SetPosition(position);
  return false;
}
