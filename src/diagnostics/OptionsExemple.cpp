/*
 * Supplies a sample record and binds its fields, under dotted names, to the options wrapper.
 * OptionsExempleParDefaut builds fresh defaults, OptionsExemple keeps one shared record that
 * starts from them, and DeclarerOptions pairs the fields of the bound record with those defaults.
 */
#include "diagnostics/OptionsExemple.h"

#include "core/DateHeure.h"

namespace {
template <size_t N>
void Inclure(std::array<uint8_t, N>& ASet, int AValeur) {
  // Eight elements per byte, lowest bit first: 9 sets bit 1 of byte 1. Nothing checks the range,
  // so AValeur must lie between 0 and 8 * N - 1.
  ASet[static_cast<size_t>(AValeur / 8)] |= static_cast<uint8_t>(1u << (AValeur % 8));
}
const TInfoTypeEnum& InfoEnumPourTest() {
  // Static because DeclarerOptions passes its address on. The names must follow the order of
  // TypeEnumPourTest, where Un is 0.
  static const TInfoTypeEnum i{"TypeEnumPourTest", {"Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Sept"}, 0};
  return i;
}
}  // namespace

TypeTestOptionsParametrables OptionsExempleParDefaut() {
  TypeTestOptionsParametrables d;
  for (int c = 1; c <= 52; ++c) Inclure(d.MesOptions.MesSemaines, c);
  // Un is 0 and Quatre is 3, so the byte is 1 + 8 = 9.
  d.TesOptions.TonSetOfType = static_cast<uint8_t>((1u << Un) | (1u << Quatre));
  for (int v : {1, 2, 3, 8, 9}) Inclure(d.TesOptions.TonSetOfNonType, v);
  d.TesOptions.UneDate = EncodeDate(2001, 11, 5);
  return d;
}

TypeTestOptionsParametrables& OptionsExemple() {
  static TypeTestOptionsParametrables o = OptionsExempleParDefaut();
  return o;
}

// Only a reference is kept, so the record must outlive the wrapper.
TOptionsWrapperTest::TOptionsWrapperTest(TypeTestOptionsParametrables& ARecord) : FDonnees(ARecord) { SetNom("Options Exemple"); }

void TOptionsWrapperTest::DeclarerOptions(bool V) {
  const TypeTestOptionsParametrables d = OptionsExempleParDefaut();
  auto& o = FDonnees;
  LierBoolean("NotreBool", o.NotreBool, d.NotreBool, "ce que fait ce booleen", V);
  LierInteger("NotreInt", o.NotreInt, d.NotreInt, "une valeur entière", V);
  AssurerGroupe("MesOptions");
  LierString("MesOptions.MaChaine", o.MesOptions.MaChaine, d.MesOptions.MaChaine, "chaine pour test", V);
  // The enum is declared on uint8_t, which lets its storage be bound as a single byte.
  LierEnum("MesOptions.MonEnum", reinterpret_cast<uint8_t&>(o.MesOptions.MonEnum), reinterpret_cast<const uint8_t&>(d.MesOptions.MonEnum),
           "enum pour test", &InfoEnumPourTest(), V);
  // 27 is the array's size in bytes and must change with it.
  LierSetSansType("MesOptions.MesSemaines", o.MesOptions.MesSemaines.data(), 27, d.MesOptions.MesSemaines.data(), "des semaines", V);
  LierCardinal("MesOptions.UnCardinal", o.MesOptions.UnCardinal, d.MesOptions.UnCardinal, "un cardinal", V);
  LierInt64("MesOptions.UnInt64", o.MesOptions.UnInt64, d.MesOptions.UnInt64, "un Int64", V);
  LierDouble("MesOptions.UnDouble", o.MesOptions.UnDouble, d.MesOptions.UnDouble, "un Double", V);
  AssurerGroupe("TesOptions");
  LierSet("TesOptions.TonSetOfType", &o.TesOptions.TonSetOfType, 1, &d.TesOptions.TonSetOfType, "set of typé",
          &InfoEnumPourTest(), V);
  LierSetSansType("TesOptions.TonSetOfNonType", o.TesOptions.TonSetOfNonType.data(), 4, d.TesOptions.TonSetOfNonType.data(),
                  "set of non typé", V);
  LierDateTime("TesOptions.UneDate", o.TesOptions.UneDate, d.TesOptions.UneDate, "une date", V);
}
