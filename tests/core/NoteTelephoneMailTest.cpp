/*
 * Checks four independent helpers: grades, phone numbers, mail addresses and trace lines. Grades
 * mix plain numbers with special marks such as absent or masked, and formatting, ordering and
 * multiplying have to treat those marks apart from numbers. The Notes fixture sets the French
 * locale, which gives the decimal comma, and resets it afterwards; the other tests need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/GenericsEnsemble.h"
#include "core/OutilsAdresseMail.h"
#include "core/ParametresRegionaux.h"
#include "core/Trace.h"
#include "core/Type_Note.h"
#include "core/Type_Telephone.h"

namespace {
class Notes : public ::testing::Test {
 protected:
  void SetUp() override { DefinirLocaleRegionale("fr-FR"); }
  void TearDown() override { DefinirLocaleRegionale(""); }
};
}  // namespace

TEST_F(Notes, Texts) {
  using U = TUtilitaireNoteString;
  EXPECT_EQ(U::NoteToStr(12.5, false, 2, 20, false), "12,5");
  // The last flag keeps trailing zeros up to the two decimals asked for.
  EXPECT_EQ(U::NoteToStr(12.5, false, 2, 20, false, false, true), "12,50");
  // The second argument pads the whole part to two digits, so 5.5 gives 05,5.
  EXPECT_EQ(U::NoteToStr(5.5, true, 2, 20, false), "05,5");
  // This bit pattern is a NaN, which must show as empty text and not as a number.
  EXPECT_EQ(U::NoteToStr(ReelDeBits(0xFFF8000000000002ull), false, 2, 20, false), "");
  EXPECT_EQ(U::NoteToStr(NoteZeroAbsent, false, 2, 20, false), "Abs*");
  EXPECT_EQ(U::NoteToStr(NoteZeroAbsent, false, 2, 20, false, true), "AB");
  EXPECT_EQ(U::NoteToStr(NoteNonNote, false, 2, 20, false, false, false, true), "NC");
  // This mark shows as the full scale, here 20 with one decimal, followed by a plus sign.
  EXPECT_EQ(U::NoteToStr(NoteFelicitations, false, 1, 20, true), "20,0+");
  // The mask follows the number of decimals, as a real grade would.
  EXPECT_EQ(U::NoteToStr(NoteMasquee, false, 2, 20, false), "xx,xx");
  // 21 on a scale of 20 is cut to 20,00+ when the last flag is set and stays 21,00 otherwise.
  EXPECT_EQ(U::NoteToStrBareme(21, 20, 2, 20, true), "20,00+");
  EXPECT_EQ(U::NoteToStrBareme(21, 20, 2, 20, false), "21,00");
  // A bonus carries its sign even when positive, and zero gives no text at all.
  EXPECT_EQ(U::BonusToStr(1.5, 1, 20, false), "+1,5");
  EXPECT_EQ(U::BonusToStr(-0.5, 1, 20, false), "-0,5");
  EXPECT_EQ(U::BonusToStr(0, 1, 20, false), "");
  EXPECT_EQ(U::CoefficientToStr(2, true, 1), "02,0");
  EXPECT_EQ(U::BaremeToStr(NoteMasquee, true, 2), "xx,xx");
}

TEST_F(Notes, Order) {
  int32_t r;
  // The return value says whether the two grades differ, and r gives the direction. This kind of
  // absence ranks as a zero, so it equals 0.0.
  EXPECT_FALSE(ComparerNotes(NoteZeroAbsent, 0.0, r));
  // An absence sorts below any of the numbers tried, even -100, and the congratulations mark above
  // them, even 1e9.
  EXPECT_TRUE(ComparerNotes(NoteAbsent, -100.0, r));
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(ComparerNotes(NoteFelicitations, 1e9, r));
  EXPECT_EQ(r, 1);
  // The ensemble puts its elements in order: the marks not graded, absent and masked come first,
  // then the numbers, then congratulations.
  auto e = TypeEnsemble<TypeNote>::Creer({TypeNote(3.0), NoteFelicitations, NoteNonNote, NoteAbsent, TypeNote(-1.0), NoteMasquee});
  std::vector<uint64_t> bits;
  // Bits make the check exact: a NaN never equals itself under ==, but its bits do.
  for (const auto& n : e) bits.push_back(BitsReel(n.Valeur));
  EXPECT_EQ(bits, (std::vector<uint64_t>{BitsReel(NoteNonNote), BitsReel(NoteAbsent), BitsReel(NoteMasquee), BitsReel(-1.0),
                                         BitsReel(3.0), BitsReel(NoteFelicitations)}));
  // A coefficient leaves a mark as it is and multiplies only real numbers, 3 × 2 giving 6.
  EXPECT_TRUE(NotesEgales(AppliquerCoefficient(NoteAbsent, 2), NoteAbsent));
  EXPECT_EQ(AppliquerCoefficient(3.0, 2).Valeur, 6.0);
}

TEST(Telephone, CleaningAndFormatting) {
  TypeTelephone t;
  t.SetNumero("+33 (0)6 12-34 56 78");
  EXPECT_EQ(t.GetNumero(), "330612345678");
  // These are 16 digits, of which the last 12 are kept, so the leading 0033 falls away.
  t.SetNumero("0033 06 12 34 56 78 99");
  EXPECT_EQ(t.GetNumero(), "061234567899");
  t.SetNumero("06.12.34.56.78");
  EXPECT_EQ(t.NumeroFormate(), "06 12 34 56 78");
  t.SetNumero("612345678");
  // Pairs are formed from the right, so an odd count leaves a single digit in front.
  EXPECT_EQ(t.NumeroFormate(), "6 12 34 56 78");
  t.SetIndicatif("+33");
  EXPECT_EQ(t.IndicatifFormate(), "(+ 33)");
  EXPECT_EQ(TypeTelephone::ChiffresSeuls(""), "");
}

TEST(AdresseMail, Syntax) {
  // The table asks for exactly one @, a dot inside the domain, no dot at either end of a part, no
  // two dots in a row and no blank. Accented letters pass.
  struct Cas {
    const char* Texte;
    bool Attendu;
  } cas[] = {{"a@b.c", true},          {"jean.dupont@mail.exemple.fr", true}, {"élodie@exemple.fr", true},
             {"a@b", false},           {"a@.b.c", false},                     {"a@b.c.", false},
             {".a@b.c", false},        {"a.@b.c", false},                     {"a..b@c.d", false},
             {"a@b..c", false},        {"a b@c.d", false},                    {"a@b@c.d", false},
             {"ab.c", false},          {"", false},                           {" a@b.c", false}};
  for (const auto& c : cas) EXPECT_EQ(TOutilsAdresseMail::EstCorrectementFormee(c.Texte), c.Attendu) << c.Texte;
  // Within a list, blanks around an address are accepted, though the single check refuses them.
  // One empty entry, even after a final semicolon, spoils the whole list.
  EXPECT_TRUE(TOutilsAdresseMail::SontCorrectementFormees(" a@b.c ; d@e.f"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees("a@b.c;"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees("a@b.c;;d@e.f"));
  EXPECT_FALSE(TOutilsAdresseMail::SontCorrectementFormees(""));
}

TEST(Trace, LinesIndentedNumberedAndMarked) {
  TCustomTraceur t;
  auto flux = std::make_unique<std::ostringstream>();
  // SetStream takes ownership, so a plain pointer is kept to read the text back; it holds only
  // while the tracer keeps the stream.
  auto* f = flux.get();
  t.SetStream(std::move(flux));
  EXPECT_EQ(t.TracerChaine("ignoré"), "");  // inactive: nothing, not counted
  t.Actif = true;
  t.SetIndentation(2);
  t.SetTailleIndent(3);
  // Indentation 2 × size 3 gives six blanks in front of each line, and the bare line feed becomes
  // a full \r\n.
  EXPECT_EQ(t.TracerChaine("a\r\nb"), "      a\r\n      b\r\n");
  t.SetIndentation(0);
  t.AvecNumerosDeLigne = true;
  for (int i = 0; i < 5; ++i) t.TracerChaine("x");
  // The two-line text counted as 1 even though numbering was off, the five x bring the count to 6,
  // so this call is 7.
  EXPECT_EQ(t.TracerChaine("sept %0:d", {7}), "[     7 ] sept 7\r\n");
  // The UTF-8 byte order mark is written once, at the very start, and does not appear in the
  // returned text.
  EXPECT_EQ(f->str().substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(f->str().find("\xEF\xBB\xBF", 3), std::string::npos);
  // Out-of-range settings are clamped: the indent size to 1 through 8, the indentation to 0 at
  // least.
  t.SetTailleIndent(0);
  EXPECT_EQ(t.TailleIndent(), 1);
  t.SetTailleIndent(20);
  EXPECT_EQ(t.TailleIndent(), 8);
  t.SetIndentation(-3);
  EXPECT_EQ(t.Indentation(), 0);
  t.AvecNumerosDeLigne = false;
  t.AvecDateEtHeure = true;
  // A fixed clock makes the line predictable. The value counts days from 30 December 1899, so the
  // half is noon.
  t.Maintenant = [] { return 37200.5; };
  std::string vu;
  t.OnTraceChangeEvent = [&](TCustomTraceur*, const std::string& l) { vu = l; };
  EXPECT_EQ(t.TracerAttribut("nom", "valeur"), "05/11/01 12:00:00 | nom = valeur\r\n");
  EXPECT_EQ(vu, "05/11/01 12:00:00 | nom = valeur\r\n");
}
