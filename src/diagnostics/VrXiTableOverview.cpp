/*
 * Charger turns each article of a source table into one row and one vector of typed values, and
 * the row keeps only an index into FValeurs. The kind found by TypeAffichableDe decides how
 * LireValeur reads the raw bytes, how FormaterChampInfo writes the text and how ComparerChampsInfo
 * orders it. Grouping adds rows of the same type that borrow the values of a data row, and moves
 * the data rows under them through FNumeroPere. TInfoColXi draws the data cells, while group
 * titles come from RemplirInfoCumulT. Changes to rows must be followed by Actualiser before the
 * view shows them.
 */
#include "diagnostics/VrXiTableOverview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/DateFormat.h"
#include "core/DateHeure.h"
#include "platform/rtl/Format.h"

namespace {

// The shared answer for a value that cannot be found. It is allocated once and not deleted, so the
// references given out by Valeur stay valid even while the program's static objects are destroyed.
// Its kind is the default sOther, so a cell shows the text in Champ as it is.
const TChampInfo& ErreurChamp() {
  static const TChampInfo* const e = [] { auto* v = new TChampInfo; v->Champ = "#ErrField"; return v; }();
  return *e;
}

// Copies the bytes instead of casting the address, because a field in a record may not be aligned
// for T. T must be trivially copyable, and sizeof(T) bytes must be readable at the address.
template <class T>
T LireBrut(const void* AAdresse) {
  T v{};
  std::memcpy(&v, AAdresse, sizeof(T));
  return v;
}

bool NomEst(const TInfoType* AType, std::initializer_list<const char*> ANoms) {
  for (const char* n : ANoms)
    if (AType->Nom == n) return true;
  return false;
}

// Reads the field's typed value by its kind; Champ already holds the text.
void LireValeur(TChampInfo& AValeur, const xi::TInfoChamp& AInfo, const void* AEnregistrement) {
  // TypeAff must be set before the call: it selects both the width read from the record and the
  // member of AValeur that is filled. The other numeric members keep their zero.
  const void* p = AInfo.Adresse(AEnregistrement);
  const int32_t taille = AInfo.Size();
  switch (AValeur.TypeAff) {
    case TypeAffichable::sDate:
    case TypeAffichable::sTime:
    case TypeAffichable::sDuree:
    case TypeAffichable::sFloat:
      // Four bytes are read as a float and widened; the other sizes are read as a double.
      AValeur.Value = taille == 4 ? double(LireBrut<float>(p)) : LireBrut<double>(p);
      break;
    case TypeAffichable::sColor:
    case TypeAffichable::sInt:
      switch (taille) {
        // The ordinal type decides the sign extension: the byte 0xFF gives -1 for otSByte and 255
        // for the other one-byte types.
        case 1: AValeur.IntValue = AInfo.TypeInfo()->Ordinal == TypeOrdinal::otSByte ? LireBrut<int8_t>(p) : LireBrut<uint8_t>(p); break;
        case 2: AValeur.IntValue = AInfo.TypeInfo()->Ordinal == TypeOrdinal::otSWord ? LireBrut<int16_t>(p) : LireBrut<uint16_t>(p); break;
        default: AValeur.IntValue = LireBrut<int32_t>(p);
      }
      break;
    case TypeAffichable::sUInt: AValeur.UIntValue = LireBrut<uint32_t>(p); break;
    case TypeAffichable::sInt64: AValeur.Int64Value = LireBrut<int64_t>(p); break;
    case TypeAffichable::sPointer:
      // Going through uintptr_t widens the address as an unsigned number, so a 32-bit address with
      // its top bit set does not become negative.
      AValeur.Int64Value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(LireBrut<const void*>(p)));
      break;
    case TypeAffichable::sUInt64: AValeur.UInt64Value = LireBrut<uint64_t>(p); break;
    // Strings, dynamic arrays and the other kinds have no numeric form here; they are compared by
    // the text in Champ.
    default: break;
  }
}

// Compares instead of subtracting, since a difference would overflow on distant signed values and
// wrap on unsigned ones.
template <class T>
int32_t Ordre(T A, T B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

}  // namespace

TypeAffichable TypeAffichableDe(const TInfoType* AType) {
  if (!AType) return TypeAffichable::sOther;
  // The names are tested before Genre, which alone would give a date the plain kind of its
  // storage, such as sFloat.
  if (NomEst(AType, {"TDate", "TDateTime"})) return TypeAffichable::sDate;
  if (NomEst(AType, {"TTime"})) return TypeAffichable::sTime;
  if (NomEst(AType, {"TypeDuree"})) return TypeAffichable::sDuree;
  if (NomEst(AType, {"TColor"})) return TypeAffichable::sColor;
  switch (AType->Genre) {
    case TypeGenre::tkFloat: return TypeAffichable::sFloat;
    case TypeGenre::tkInteger:
      // Only the 32-bit unsigned ordinal needs its own kind. Smaller unsigned values fit in the
      // signed 32-bit IntValue.
      if (AType->Ordinal == TypeOrdinal::otULong) return TypeAffichable::sUInt;
      return TypeAffichable::sInt;
    // Signedness is taken from the lower bound of the type's range: a minimum of 0 means unsigned.
    case TypeGenre::tkInt64: return AType->Min64 == 0 ? TypeAffichable::sUInt64 : TypeAffichable::sInt64;
    case TypeGenre::tkClassRef:
    case TypeGenre::tkPointer: return TypeAffichable::sPointer;
    case TypeGenre::tkChar:
    case TypeGenre::tkWChar:
    case TypeGenre::tkString:
    case TypeGenre::tkLString:
    case TypeGenre::tkWString:
    case TypeGenre::tkUString: return TypeAffichable::sString;
    case TypeGenre::tkDynArray: return TypeAffichable::sDynArray;
    default: return TypeAffichable::sOther;
  }
}

TypeAffichable TypeAffichableDe(const xi::TInfoChamp& AChamp) {
  switch (AChamp.Nature()) {
    case xi::TypeNatureChamp::ncDate: return TypeAffichable::sDate;
    case xi::TypeNatureChamp::ncHeure: return TypeAffichable::sTime;
    case xi::TypeNatureChamp::ncDuree: return TypeAffichable::sDuree;
    case xi::TypeNatureChamp::ncCouleur: return TypeAffichable::sColor;
    case xi::TypeNatureChamp::ncValeur: break;
  }
  return TypeAffichableDe(AChamp.TypeInfo());
}

bool FormaterChampInfo(const TChampInfo& A, std::string& ATexte) {
  // Non-finite reals are answered before the switch, because the date and number formatting below
  // works on finite values: floor and llround have no useful result for a NaN or an infinity.
  const bool reel = A.TypeAff == TypeAffichable::sDate || A.TypeAff == TypeAffichable::sTime ||
                    A.TypeAff == TypeAffichable::sDuree || A.TypeAff == TypeAffichable::sFloat;
  if (reel && !std::isfinite(A.Value)) {
    ATexte = std::isnan(A.Value) ? "NAN" : (A.Value < 0 ? "-INF" : "INF");
    return true;
  }
  switch (A.TypeAff) {
    // Dates and times as the list's cells write them, in the regional order.
    case TypeAffichable::sDate: {
      // The fraction of the day is turned into milliseconds. Below 1 ms the value counts as
      // midnight and is written without the seconds option; 0.5 gives 43200000 and gets it.
      const double fraction = A.Value - std::floor(A.Value);
      ATexte = FormaterDateHeure(A.Value, dfAnnee4Digits | (fraction * 86400000.0 < 1.0 ? 0 : dfAvecSecondes));
      return true;
    }
    case TypeAffichable::sTime: ATexte = FormaterHeure(A.Value, dfAvecSecondes); return true;
    case TypeAffichable::sDuree: {
      // A duration is stored in days. It is rounded to whole minutes before being split, so the
      // minutes part cannot show 60: 0.0625 day is 1.5 hours, then 90 minutes, written "1h30".
      const double heures = std::isfinite(A.Value) ? A.Value * 24.0 : 0.0;
      const int64_t minutes = static_cast<int64_t>(std::llround(heures * 60.0));
      ATexte = Format("%dh%.2d", {static_cast<int64_t>(minutes / 60), static_cast<int64_t>(std::llabs(minutes % 60))});
      return true;
    }
    // The cast to uint32_t comes before the widening, so a colour with its top bit set gives 8
    // hexadecimal digits instead of a sign-extended 16.
    case TypeAffichable::sColor: ATexte = Format("#%.6x", {static_cast<int64_t>(static_cast<uint32_t>(A.IntValue))}); return true;
    case TypeAffichable::sFloat: ATexte = Format("%.2f", {A.Value}); return true;
    case TypeAffichable::sInt: ATexte = std::to_string(A.IntValue); return true;
    case TypeAffichable::sInt64: ATexte = std::to_string(A.Int64Value); return true;
    case TypeAffichable::sUInt: ATexte = std::to_string(A.UIntValue); return true;
    case TypeAffichable::sUInt64: ATexte = std::to_string(A.UInt64Value); return true;
    case TypeAffichable::sPointer: ATexte = Format("$%x", {A.Int64Value}); return true;
    // Returns true although nothing is converted, so a string cell takes the normal text path and
    // not the one for kinds without formatting.
    case TypeAffichable::sString: ATexte = A.Champ; return true;
    default: return false;
  }
}

int32_t ComparerReels(double A, double B) {
  // A NaN fails each comparison below, so without this step the result would be 1 whichever way
  // round the two values were passed, and a sort needs a consistent order.
  if (std::isnan(A)) A = 0;
  if (std::isnan(B)) B = 0;
  // The tolerance grows with the values: near 1000000 it is 1e-6, so 1000000 and 1000000.0000005
  // are equal, while below 1 it stays at 1e-12.
  const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(A), std::fabs(B)));
  if (std::fabs(A - B) <= tolerance) return 0;
  return A < B ? -1 : 1;
}

// Only the kind of A is looked at, so both values must come from the same field or at least have
// the same kind. Otherwise a member of B that was not filled would be compared.
int32_t ComparerChampsInfo(const TChampInfo& A, const TChampInfo& B) {
  switch (A.TypeAff) {
    case TypeAffichable::sUInt: return Ordre(A.UIntValue, B.UIntValue);
    case TypeAffichable::sUInt64: return Ordre(A.UInt64Value, B.UInt64Value);
    case TypeAffichable::sInt64:
    case TypeAffichable::sPointer: return Ordre(A.Int64Value, B.Int64Value);
    case TypeAffichable::sColor:
    case TypeAffichable::sInt: return Ordre(A.IntValue, B.IntValue);
    case TypeAffichable::sDate:
    case TypeAffichable::sTime:
    case TypeAffichable::sDuree:
    case TypeAffichable::sFloat: return ComparerReels(A.Value, B.Value);
    default: {
      int32_t r = 0;
      (void)ComparerTexte(A.Champ, B.Champ, r);
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The display table

TAffichageTableXi::TAffichageTableXi(TProgressionChargement AProgression) : FProgression(std::move(AProgression)) {
  // These strings are field names of TypeLigneTable, so renaming a field in its declaration means
  // changing it here too.
  DefinirTris("FNumeroPere", "FEstUnPere", "", "FEstDeploye", "FChampTri", "FVisible");
  SetArborescence(true);
}

// Rows, values and the two indexes go together: FIndexValeurs would point at the wrong values if
// FValeurs were cleared alone. FChampTri is kept; if the next source has fewer fields, Valeur
// answers with the error value for it.
void TAffichageTableXi::Vider() {
  ToutSupprimer();
  FNomsChamps.clear();
  FInfosChamps.clear();
  FTypes.clear();
  FValeurs.clear();
  FParDistant.clear();
  FGroupes.clear();
}

void TAffichageTableXi::Charger(xi::TCustomXi& ASource) {
  Vider();
  // The three lists run in parallel, and entry 0 is the article number. It has no description, so
  // its null pointer must not be followed: the loop that reads the fields starts at 1.
  FNomsChamps.push_back("Numero");
  FInfosChamps.push_back(nullptr);
  FTypes.push_back(TypeAffichable::sUInt);
  if (xi::TInfosChamps* infos = ASource.InfosChamps())
    for (const auto& c : infos->Champs()) {
      // Records are shown through their fields, unless they have a text form of their own.
      if (c->Parent_Has_Repr() || (!c->StringRepr() && c->TypeKind() == TypeGenre::tkRecord)) continue;
      FNomsChamps.push_back(c->NomChamp());
      // The description is borrowed, not owned. Titre still reads it after the load, so the
      // source's field list must live as long as this table uses it.
      FInfosChamps.push_back(c.get());
      FTypes.push_back(TypeAffichableDe(*c));
    }
  const std::vector<uint32_t> numeros = ASource.NumerosArticles();
  if (!numeros.empty()) {
    const auto total = static_cast<int32_t>(numeros.size());
    if (FProgression) FProgression(LoadResString(VrXiTableOverview_RS_Serialisation), 0, total);
    if (FProgression) FProgression(LoadResString(VrXiTableOverview_RS_Decoupage), 0, total);
    DebuterTransaction();
    int32_t n = 0;
    for (uint32_t numero : numeros) {
      const void* e = ASource.EnregistrementParNumero(numero);
      // A number without a record gives no row and does not advance the progress position, so the
      // last position can stay below the total. The end is reported by position -1 after the loop.
      if (!e) continue;
      std::vector<TChampInfo> valeurs(FNomsChamps.size());
      valeurs[0].TypeAff = TypeAffichable::sUInt;
      valeurs[0].Champ = std::to_string(numero);
      valeurs[0].UIntValue = numero;
      for (size_t i = 1; i < FNomsChamps.size(); ++i) {
        valeurs[i].TypeAff = FTypes[i];
        // The source's text is set first, then the typed value is read. Formatting comes last
        // because it needs that typed value and replaces the text.
        valeurs[i].Champ = FInfosChamps[i]->StrContenuChamp(e);
        LireValeur(valeurs[i], *FInfosChamps[i], e);
        // A date, a time, a duration or a colour is written as it shows: its groups and the
        // filter's texts are those the user reads, not the number behind them.
        if (FTypes[i] == TypeAffichable::sDate || FTypes[i] == TypeAffichable::sTime ||
            FTypes[i] == TypeAffichable::sDuree || FTypes[i] == TypeAffichable::sColor)
          (void)FormaterChampInfo(valeurs[i], valeurs[i].Champ);
      }
      TypeLigneTable l{};
      l.FVisible = true;
      l.FNumeroDistant = numero;
      // The index is taken before the push, when the size is the position the new vector will get:
      // 0 for the first row.
      l.FIndexValeurs = static_cast<int32_t>(FValeurs.size());
      FValeurs.push_back(std::move(valeurs));
      // Ajouter returns the row's number in this table, which need not be the article's number in
      // the source. The map links the two for NumeroDeDistant and LignesDonnees.
      FParDistant[numero] = Ajouter(l);
      if (FProgression) FProgression(LoadResString(VrXiTableOverview_RS_Decoupage), ++n, total);
    }
    ValiderTransaction();
    if (FProgression) FProgression({}, -1, total);
  }
  Actualiser();
}

// Out-of-range fields give sOther, whereas NomChamp and InfoChamp throw through at().
TypeAffichable TAffichageTableXi::TypeChamp(int32_t AChamp) const {
  return AChamp >= 0 && AChamp < NombreChamps() ? FTypes[static_cast<size_t>(AChamp)] : TypeAffichable::sOther;
}

// The reference points into FValeurs, so it must not be kept across a Charger. For a group row the
// values are those of the first row it grouped.
const TChampInfo& TAffichageTableXi::Valeur(const TypeLigneTable& ALigne, int32_t AChamp) const {
  if (ALigne.FIndexValeurs < 0 || static_cast<size_t>(ALigne.FIndexValeurs) >= FValeurs.size()) return ErreurChamp();
  const auto& v = FValeurs[static_cast<size_t>(ALigne.FIndexValeurs)];
  if (AChamp < 0 || static_cast<size_t>(AChamp) >= v.size()) return ErreurChamp();
  return v[static_cast<size_t>(AChamp)];
}

// ANumero is a row number of this table; for an article number of the source, go through
// NumeroDeDistant first.
const TChampInfo& TAffichageTableXi::Valeur(uint32_t ANumero, int32_t AChamp) {
  const void* e = EnregistrementParNumero(ANumero);
  if (!e) return ErreurChamp();
  return Valeur(*static_cast<const TypeLigneTable*>(e), AChamp);
}

// Only the order depends on the sort field. EstAffichable reads just FFiltre, so Rafraichir, which
// Actualiser also calls, is left out.
void TAffichageTableXi::DefinirChampTri(int32_t AChamp) {
  FChampTri = AChamp;
  Reinitialiser();
}

int32_t TAffichageTableXi::Comparer(const TypeLigneTable& A, const TypeLigneTable& B) {
  // The table applies the list's direction to this order.
  if (A.FEstUnPere && B.FEstUnPere) return ComparerChampsInfo(Valeur(A, A.FGroupByChamp), Valeur(B, B.FGroupByChamp));
  // Reference rows come before the others whatever the sort field is.
  if (A.FReference != B.FReference) return A.FReference ? -1 : 1;
  const TChampInfo& a = Valeur(A, FChampTri);
  const TChampInfo& b = Valeur(B, FChampTri);
  if (!a.Vue.empty()) {
    int32_t r = 0;
    (void)ComparerTexte(a.Vue, b.Vue, r);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  return ComparerChampsInfo(a, b);
}

void TAffichageTableXi::RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeLigneTable& E) {
  if (!E.FEstUnPere) {
    AInfo = xi::TypeInfoCumul{};
    AInfo.NumeroArticle = ANumero;
    return;
  }
  // The level is the 1-based place of the field in FGroupes. With groups on fields 5 then 2, a
  // group row of field 2 has level 2 out of 3, since NbNiveaux counts the data rows as one more
  // level.
  const auto it = std::find(FGroupes.begin(), FGroupes.end(), E.FGroupByChamp);
  const int32_t niveau = static_cast<int32_t>(it - FGroupes.begin()) + 1;
  AInfo = xi::TypeInfoCumul::CreateLevel(E.FEstDeploye, niveau, NbNiveaux(), xi::dcLigne);
  // ocSelectionnable is a bit position, hence the shift.
  AInfo.OptionsCumul |= 1u << xi::ocSelectionnable;
  AInfo.NumeroArticle = ANumero;
  const TChampInfo& titre = Valeur(E, E.FGroupByChamp);
  // Kinds without formatting, such as dynamic arrays, use the source's text as the title.
  if (!FormaterChampInfo(titre, AInfo.Texte)) AInfo.Texte = titre.Champ;
}

bool TAffichageTableXi::EstGroupe(int32_t AChamp) const {
  return std::find(FGroupes.begin(), FGroupes.end(), AChamp) != FGroupes.end();
}

void TAffichageTableXi::GrouperSous(uint32_t APere, int32_t AChamp) {
  // The map is local to one parent, so the same text under two parents gives two group rows. The
  // key is the text, not the typed value: durations of 0.0625 and 0.0626 day both read "1h30" and
  // share a group.
  std::map<std::string, uint32_t> groupes;
  for (uint32_t n : NumerosArticles()) {
    TypeLigneTable l{};
    // Skipping the group rows matters because the new ones also have APere as parent and must not
    // be grouped again.
    if (!Lire(n, l) || l.FEstUnPere || l.FNumeroPere != APere) continue;
    const std::string& cle = Valeur(l, AChamp).Champ;
    auto it = groupes.find(cle);
    if (it == groupes.end()) {
      TypeLigneTable g{};
      g.FEstUnPere = true;
      g.FVisible = true;
      g.FEstDeploye = true;
      g.FGroupByChamp = AChamp;
      // The group row borrows the values of the row that opened it. Its FCntFils is filled later
      // by CompterFils.
      g.FIndexValeurs = l.FIndexValeurs;
      g.FNumeroPere = APere;
      it = groupes.emplace(cle, Ajouter(g)).first;
    }
    l.FNumeroPere = it->second;
    (void)Modifier(n, l);
  }
}

// Counts direct children only: a group holding two subgroups of five rows counts 2. Filtered rows
// are included, and rows under the root (parent 0) are not counted for anyone.
void TAffichageTableXi::CompterFils() {
  std::unordered_map<uint32_t, int32_t> fils;
  const std::vector<uint32_t> numeros = NumerosArticles();
  for (uint32_t n : numeros) {
    TypeLigneTable l{};
    if (Lire(n, l) && l.FNumeroPere) ++fils[l.FNumeroPere];
  }
  for (uint32_t n : numeros) {
    TypeLigneTable l{};
    if (!Lire(n, l) || !l.FEstUnPere) continue;
    l.FCntFils = fils[n];
    (void)Modifier(n, l);
  }
}

void TAffichageTableXi::BasculerGroupement(int32_t AChamp) {
  if (AChamp < 0 || AChamp >= NombreChamps()) return;
  DebuterTransaction();
  if (const auto it = std::find(FGroupes.begin(), FGroupes.end(), AChamp); it != FGroupes.end()) {
    FGroupes.erase(it);
    std::vector<uint32_t> supprimes;
    // Each group row of the removed field hands its children to its own parent, so the levels
    // above and below join up. With groups on fields 5 then 2, removing 5 puts the groups of field
    // 2 under the root.
    for (uint32_t g : NumerosArticles()) {
      TypeLigneTable lg{};
      if (!Lire(g, lg) || !lg.FEstUnPere || lg.FGroupByChamp != AChamp) continue;
      for (uint32_t n : NumerosArticles()) {
        TypeLigneTable l{};
        if (!Lire(n, l) || l.FNumeroPere != g) continue;
        l.FNumeroPere = lg.FNumeroPere;
        (void)Modifier(n, l);
      }
      // The emptied group rows are deleted together after the loop, once their children have
      // moved.
      supprimes.push_back(g);
    }
    if (!supprimes.empty()) (void)Supprimer(supprimes);
  } else {
    // Data rows lie only under the deepest level: under the root, or under each deepest group row.
    std::vector<uint32_t> peres;
    if (FGroupes.empty()) {
      // Number 0 stands for the root.
      peres.push_back(0);
    } else {
      for (uint32_t g : NumerosArticles()) {
        TypeLigneTable lg{};
        if (Lire(g, lg) && lg.FEstUnPere && lg.FGroupByChamp == FGroupes.back()) peres.push_back(g);
      }
    }
    // Must come after the search above, which needs back() to be the level that was deepest before
    // this one.
    FGroupes.push_back(AChamp);
    for (uint32_t p : peres) GrouperSous(p, AChamp);
  }
  // Both branches change parents, so the counts are redone, inside the same transaction as the
  // moves.
  CompterFils();
  ValiderTransaction();
  Actualiser();
}

void TAffichageTableXi::Filtrer(uint32_t ANumero, bool AFiltre) {
  TypeLigneTable l{};
  // Returning when the mark is unchanged avoids a useless write, which is why AnnulerFiltres can
  // call this for each row.
  if (!Lire(ANumero, l) || l.FEstUnPere || l.FFiltre == AFiltre) return;
  l.FFiltre = AFiltre;
  (void)Modifier(ANumero, l);
}

void TAffichageTableXi::AnnulerFiltres() {
  DebuterTransaction();
  for (uint32_t n : NumerosArticles()) Filtrer(n, false);
  ValiderTransaction();
  Actualiser();
}

void TAffichageTableXi::Actualiser() {
  Rafraichir();
  Reinitialiser();
}

uint32_t TAffichageTableXi::NumeroDeDistant(uint32_t ANumeroDistant) const {
  const auto it = FParDistant.find(ANumeroDistant);
  return it == FParDistant.end() ? 0 : it->second;
}

std::vector<uint32_t> TAffichageTableXi::LignesDonnees() const {
  std::vector<uint32_t> r;
  for (const auto& [distant, n] : FParDistant) r.push_back(n);
  // The map is unordered, so sorting by row number is what gives a stable result.
  std::sort(r.begin(), r.end());
  return r;
}

// ---------------------------------------------------------------------------------------------
// Columns

TInfoColXi::TInfoColXi(TAffichageTableXi& ATable, int32_t AChamp)
    : FAffichageXi(ATable), FChamp(AChamp), FTypeAff(ATable.TypeChamp(AChamp)) {
  // Every cell but a colour's swatch is a text: type-ahead reads only the rows it walks through.
  if (FTypeAff != TypeAffichable::sColor) GenreCellules = dwTexte;
}

std::string TInfoColXi::Titre(const TAffichageTableXi& ATable, int32_t AChamp) {
  const xi::TInfoChamp* info = ATable.InfoChamp(AChamp);
  if (!info) return ATable.NomChamp(AChamp);
  return ATable.NomChamp(AChamp) + "\r\n" + (info->TypeInfo() ? info->TypeInfo()->Nom : std::string("nil"));
}

std::string TInfoColXi::Echantillon(TypeAffichable AType) {
  switch (AType) {
    case TypeAffichable::sDate: return "00/00/0000 à 00:00:00";
    case TypeAffichable::sTime: return "00:00:00";
    case TypeAffichable::sDuree: return "416.6666666666667";
    case TypeAffichable::sColor: return "___ #AARRGGBB";
    case TypeAffichable::sFloat: return "10000000.00";
    case TypeAffichable::sInt:
    case TypeAffichable::sUInt: return "2147483647";
    // 64-bit values do not fit the 32-bit sample.
    case TypeAffichable::sInt64:
    case TypeAffichable::sUInt64: return "9223372036854775807";
    default: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  }
}

bool TInfoColXi::GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) {
  const void* e = FAffichageXi.EnregistrementParNumero(ANumero);
  if (!e) return false;
  const auto& ligne = *static_cast<const TypeLigneTable*>(e);
  // Group rows get their text from RemplirInfoCumulT, not from the columns.
  if (ligne.FEstUnPere) return false;
  const TChampInfo& v = FAffichageXi.Valeur(ligne, FChamp);
  std::string texte;
  // The first match wins: the overriding text, then the colour swatch, then the formatted value,
  // and last the raw text in navy.
  if (!v.Vue.empty()) {
    ACell.CreateStd(v.Vue, taLeftJustify, "");
    ACell.SetFontStyle(fsItalic);
  } else if (v.TypeAff == TypeAffichable::sColor && FormaterChampInfo(v, texte)) {
    // A swatch of the colour before its value.
    const TShapeInfos echantillon =
        TShapeInfos::CreateFull(csFixedRect, "", TCtrlColors::CreateMulti(v.IntValue, v.IntValue, clBlack, clNone), "", pFin);
    ACell.CreateShapeText(echantillon, taLeftJustify, TVerticalAlignment::taVerticalCenter, texte, taLeftJustify);
  } else if (FormaterChampInfo(v, texte)) {
    const bool nombre = v.TypeAff != TypeAffichable::sString && v.TypeAff != TypeAffichable::sColor &&
                        v.TypeAff != TypeAffichable::sPointer;
    ACell.CreateStd(texte, nombre ? taRightJustify : taLeftJustify, "");
  } else {
    ACell.CreateStd(v.Champ, taLeftJustify, "");
    ACell.SetFontColor(0x800000);  // navy: red 0, green 0, blue 128
  }
  // Comes after the branches above so that the red replaces the navy of an unformatted value.
  if (v.RefInvalide) {
    ACell.SetFontColor(clRed);
    ACell.SetFontStyle(fsStrikeOut);
    ACell.FHint = LoadResString(VrXiTableOverview_RS_ReferenceInvalide);
  }
  if (FChamp == 0 && ligne.FReference) ACell.SetFontStyle(fsBold);
  return true;
}
