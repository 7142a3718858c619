// The typed value dialog on the headless screen: each kind of value with its control, the value
// written back only on a valid OK, and the refusal of an entry that is no value.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "diagnostics/FrameSaisieDiverse.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrRadioCheck.h"
#include "graphics/ReferencesImages.h"
#include "inputs/VrCalendar.h"

namespace {
// Element x is bit x % 8 of byte x / 8, so {1, 2, 3, 5} sets 2 + 4 + 8 + 32 = 0x2E in byte 0.
// Repeated elements are harmless because bits are OR-ed in, and an empty list gives the empty set.
// Elements must not be negative: the index is cast to size_t without a check.
TypeByteSet Ensemble(std::initializer_list<int> AElements) {
  TypeByteSet e{};
  for (int x : AElements) e[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(1u << (x % 8));
  return e;
}
}  // namespace

// Each test registers its script with SurCadre first, then calls Saisir or SaisirValeurPropriete,
// which runs the dialog and returns true only for an accepted value. The script has to end the
// dialog itself with Valider or Annuler. The locals it captures by reference stay alive because
// the call returns in the same scope.
class SaisieDiverseTest : public FormesCouleursTest {
 protected:
  // Gives nullptr when the top dialog holds another kind of content, but dereferences Dessus()
  // unchecked, so a dialog must already be up.
  static TFrameDeSaisieDiverse* Cadre() { return dynamic_cast<TFrameDeSaisieDiverse*>(Dessus()->Contenu()); }
  // Runs AScript on the frame once the dialog is up.
  void SurCadre(std::function<void(TFrameDeSaisieDiverse*)> AScript) {
    // AScript is captured by copy because SurCadre returns, and its parameter dies, before the
    // script runs.
    Ensuite([this, AScript] {
      E.Pilote.JusquAuRepos();
      // Dessus() is tested first since Cadre() dereferences it. A failed assertion leaves only
      // this lambda, so the script is then skipped.
      ASSERT_TRUE(Dessus() && Cadre());
      AScript(Cadre());
    });
  }
  void Valider() { Cliquer(Dessus()->Bouton(VrBOK)); }
  void Annuler() { Cliquer(Dessus()->Bouton(VrBCancel)); }
  static std::vector<std::string> Noms(int N) {
    std::vector<std::string> n;
    for (int i = 0; i < N; ++i) n.push_back("Valeur" + std::to_string(i));
    return n;
  }
};

TEST_F(SaisieDiverseTest, ValueNamesStartAtTheLowestOrdinal) {
  TypeValeurProp v = TypeValeurProp::DeInteger(4);
  // -2 is neither an item nor the -1 of an empty choice, so a script that never ran cannot pass
  // for a result.
  int choisi = -2;
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    EXPECT_TRUE(c->ComboSaisie->Visible());
    EXPECT_FALSE(c->EditNumerique->Visible());
    choisi = c->ComboSaisie->ItemIndex();
    c->ComboSaisie->SetItemIndex(0);
    Valider();
  });
  // With 2 as the lowest ordinal, the value 4 shows item 4 - 2 = 2, and choosing item 0 writes
  // back 0 + 2 = 2.
  EXPECT_TRUE(TFrameDeSaisieDiverse::Saisir(v, "Genre", nullptr, gsInteger, {"Deux", "Trois", "Quatre"}, 2, -1));
  EXPECT_EQ(choisi, 2);
  EXPECT_EQ(v.VInteger, 2);
}

TEST_F(SaisieDiverseTest, ACardinalWithNamesIsTheItemItself) {
  TypeValeurProp v = TypeValeurProp::DeCardinal(1);
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    EXPECT_EQ(c->ComboSaisie->ItemIndex(), 1);
    c->ComboSaisie->SetItemIndex(2);
    Valider();
  });
  // The lowest ordinal 5 is passed on purpose: a cardinal ignores it, so value 1 shows item 1 and
  // item 2 is written as 2, not 7.
  EXPECT_TRUE(TFrameDeSaisieDiverse::Saisir(v, "Genre", nullptr, gsCardinal, {"a", "b", "c"}, 5, -1));
  EXPECT_EQ(v.VCardinal, 2u);
}

TEST_F(SaisieDiverseTest, ASetWithoutNamesIsEditedAsItsText) {
  TypeValeurProp v = TypeValeurProp::DeSet(Ensemble({7}).data(), 32);
  std::string montre;
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    montre = c->EditChaine->Text();
    c->EditChaine->SetFocus();
    // The shown "[7]" is cleared first, so that the typed text replaces it instead of being added
    // to it.
    c->EditChaine->SetText("");
    E.Pilote.Taper("[1..3,5]");
    Valider();
  });
  EXPECT_TRUE(SaisirValeurPropriete(v, "Ensemble", nullptr, {}, 0));
  EXPECT_EQ(montre, "[7]");
  EXPECT_EQ(v.VSet, Ensemble({1, 2, 3, 5}));
}

TEST_F(SaisieDiverseTest, ASetWithNamesHasOneBoxPerNameAndGrowsUpToItsLimit) {
  TypeValeurProp v = TypeValeurProp::DeSet(Ensemble({3}).data(), 32);
  size_t cases = 0;
  int hauteur = 0;
  bool coche = false;
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    cases = c->CasesACocher.size();
    hauteur = c->Height();
    coche = c->CasesACocher[1]->Checked();  // element 2 + 1
    c->CasesACocher[0]->SetChecked(true);   // element 2
    Valider();
  });
  // Sixty names from ordinal 2 cover elements 2 to 61, within the 256 bits of a 32-byte set.
  // Element 3 stays in the result because its box was left ticked.
  EXPECT_TRUE(TFrameDeSaisieDiverse::Saisir(v, "Cycles", nullptr, gsEnsemble, Noms(60), 2, 32));
  EXPECT_EQ(cases, 60u);
  EXPECT_EQ(hauteur, TFrameDeSaisieDiverse::KHauteurMax);
  EXPECT_TRUE(coche);
  EXPECT_EQ(v.VSet, Ensemble({2, 3}));
}

TEST_F(SaisieDiverseTest, EnterInTheTextEditFocusesOkWithoutClosing) {
  TypeValeurProp v = TypeValeurProp::DeString("avant");
  bool ouvert = false, ok = false;
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    c->EditChaine->SetFocus();
    E.Pilote.Touche(VK_RETURN);
    // The state is read before Valider, which closes the dialog.
    ouvert = Dessus() != nullptr && Dessus()->Visible();
    ok = Dessus()->ActiveControl() == Dessus()->Bouton(VrBOK);
    Valider();
  });
  EXPECT_TRUE(TFrameDeSaisieDiverse::Saisir(v, "Texte", nullptr, gsTexte, {}, 0, -1));
  EXPECT_TRUE(ouvert);
  EXPECT_TRUE(ok);
  EXPECT_EQ(v.VString, "avant");
}

TEST_F(SaisieDiverseTest, ADateComesBackAsTheDateChosen) {
  TypeValeurProp v = TypeValeurProp::DeDateTime(37200.5);  // 5 November 2001, noon
  double montre = 0;
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    montre = c->EditDate->Date();
    c->EditDate->SetDate(37210);
    Valider();
  });
  EXPECT_TRUE(SaisirValeurPropriete(v, "Date", nullptr, {}, 0));
  EXPECT_EQ(static_cast<int>(montre), 37200);
  // Only the day is compared; the test does not settle what becomes of the time of day.
  EXPECT_EQ(static_cast<int>(v.VDouble), 37210);
}

// A date option stored as no date (1e300, an infinity, NaN) opens on an empty date; a date entered
// replaces it, cancelling keeps it.
TEST_F(SaisieDiverseTest, AStoredValueThatIsNoDateOpensOnAnEmptyDate) {
  for (double stockee : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
    for (bool valider : {false, true}) {
      TypeValeurProp v = TypeValeurProp::DeDateTime(stockee);
      // Starts at -1 so that the 0 expected below can only come from the control.
      double montre = -1;
      std::string texte;
      SurCadre([&](TFrameDeSaisieDiverse* c) {
        montre = c->EditDate->Date();
        texte = c->EditDate->Text();
        if (!valider) return Annuler();
        c->EditDate->SetDate(37210);
        Valider();
      });
      EXPECT_EQ(SaisirValeurPropriete(v, "Date", nullptr, {}, 0), valider);
      EXPECT_EQ(montre, 0) << stockee;
      // Zeros and separators are allowed in an empty date's text; any digit from 1 to 9 would mean
      // a real date is shown.
      EXPECT_EQ(texte.find_first_of("123456789"), std::string::npos) << stockee << ": " << texte;
      if (valider) {
        EXPECT_EQ(v.VDouble, 37210);
      } else {
        // The bytes are compared because NaN is not equal to itself, so EXPECT_EQ on the doubles
        // would fail even for an untouched value.
        EXPECT_EQ(std::memcmp(&v.VDouble, &stockee, sizeof stockee), 0);
      }
    }
  }
}

// Values and lowest ordinals at both ends of the int range: the item is the one the value names,
// or none, and never an overflow.
TEST_F(SaisieDiverseTest, ValuesAndOrdinalsAtTheEndsOfTheIntRange) {
  constexpr int32_t bas = std::numeric_limits<int32_t>::min(), haut = std::numeric_limits<int32_t>::max();
  struct {
    int32_t Valeur, Minimum;
    // Three names leave only differences 0 to 2 as items. The exact differences here are 1,
    // 4294967295, -4294967293, 2 and 2147483652; the second, third and last do not fit in 32 bits
    // and must give -1.
    int Choisi;
  } cas[] = {{bas + 1, bas, 1}, {haut, bas, -1}, {bas, haut - 2, -1}, {haut, haut - 2, 2}, {haut, -5, -1}};
  for (const auto& c : cas) {
    TypeValeurProp v = TypeValeurProp::DeInteger(c.Valeur);
    int choisi = -2;
    SurCadre([&](TFrameDeSaisieDiverse* f) {
      choisi = f->ComboSaisie->ItemIndex();
      Annuler();
    });
    EXPECT_FALSE(TFrameDeSaisieDiverse::Saisir(v, "Genre", nullptr, gsInteger, {"a", "b", "c"}, c.Minimum, -1));
    EXPECT_EQ(choisi, c.Choisi) << c.Valeur << " from " << c.Minimum;
  }
  // A set whose names start two before the end of the range: each box is its own element.
  TypeValeurProp e = TypeValeurProp::DeSet(Ensemble({}).data(), 32);
  SurCadre([&](TFrameDeSaisieDiverse* f) {
    ASSERT_EQ(f->CasesACocher.size(), 3u);
    f->CasesACocher[2]->SetChecked(true);
    Valider();
  });
  EXPECT_TRUE(TFrameDeSaisieDiverse::Saisir(e, "Ensemble", nullptr, gsEnsemble, {"a", "b", "c"}, haut - 2, 32));
  // 2147483647 modulo 256 is 255, which is byte 31, bit 7, hence 0x80.
  EXPECT_EQ(e.VSet[31], 0x80) << "the element 2147483647, kept modulo 256";
}

TEST_F(SaisieDiverseTest, CancelLeavesTheValueUntouched) {
  TypeValeurProp v = TypeValeurProp::DeDouble(3.5);
  SurCadre([&](TFrameDeSaisieDiverse* c) {
    // The control is changed before cancelling, to show that an edit alone does not reach the
    // value.
    c->EditNumerique->SetValue(8.25);
    Annuler();
  });
  EXPECT_FALSE(SaisirValeurPropriete(v, "Reel", nullptr, {}, 0));
  EXPECT_EQ(v.VDouble, 3.5);
}

// Nom becomes the suffix of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CasRefus {
  const char* Nom;
  TGenreSaisie Genre;
  const char* Saisie;
};

class RefusTest : public SaisieDiverseTest, public ::testing::WithParamInterface<CasRefus> {};

// An entry that is no value of its kind is refused with the dialog's message; the dialog stays,
// and cancelling then writes nothing.
TEST_P(RefusTest, ABadEntryIsRefusedWithAMessageAndNothingWritten) {
  const CasRefus c = GetParam();
  // Any kind other than gsInt64 is treated as a 4-byte set, which holds elements 0 to 31; a case
  // of a third kind would need its own branch.
  TypeValeurProp v = c.Genre == gsInt64 ? TypeValeurProp::DeInt64(42) : TypeValeurProp::DeSet(Ensemble({1}).data(), 4);
  const TypeValeurProp avant = v;
  std::string message;
  bool resteOuvert = false;
  SurCadre([&](TFrameDeSaisieDiverse* f) {
    f->EditChaine->SetText(c.Saisie);
    // Kept in a variable because Dessus() is the message while that is showing.
    TVrCustomBoiteDeDialogue* dialogue = Dessus();
    // The message comes up inside the press of OK: its loop reads and closes it.
    Ensuite([&] {
      auto* m = dynamic_cast<TVrInformationNCheckBox*>(Dessus());
      ASSERT_TRUE(m);
      message = m->NCheck().GetTextePrincipal();
      Cliquer(m->Bouton(VrBFermer));
    });
    TVrButton* ok = dialogue->Bouton(VrBOK);
    // The handler is called directly, so it returns only once the message has been closed by the
    // step queued above. The captured locals are therefore still alive when that step runs.
    ok->OnClick(ok);
    E.Pilote.JusquAuRepos();
    resteOuvert = dialogue->Visible();
    Cliquer(dialogue->Bouton(VrBCancel));
  });
  EXPECT_FALSE(TFrameDeSaisieDiverse::Saisir(v, "Refus", nullptr, c.Genre, {}, 0, c.Genre == gsEnsemble ? 4 : -1));
  EXPECT_EQ(message, "La valeur saisie n'est pas valide : corrigez-la ou annulez.");
  EXPECT_TRUE(resteOuvert);
  EXPECT_EQ(v.VInt64, avant.VInt64);
  EXPECT_EQ(v.VSet, avant.VSet);
}

// The oversized number is one above the largest signed 64-bit integer, 9223372036854775807, and
// "[1..3" lacks its closing bracket.
INSTANTIATE_TEST_SUITE_P(Saisies, RefusTest,
                         ::testing::Values(CasRefus{"Int64PasUnNombre", gsInt64, "12a"},
                                           CasRefus{"Int64TropGrand", gsInt64, "9223372036854775808"},
                                           CasRefus{"EnsemblePasUnTexte", gsEnsemble, "[1..3"},
                                           // Element 40 does not fit in a 4-byte set.
                                           CasRefus{"EnsembleTropGrand", gsEnsemble, "[40]"}),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(SaisieDiverseTest, BooleansHaveNoDialog) {
  TypeValeurProp v = TypeValeurProp::DeBoolean(true);
  // No script is registered, so the call has to return false by itself without waiting on a
  // dialog.
  EXPECT_FALSE(SaisirValeurPropriete(v, "Booleen", nullptr, {}, 0));
  EXPECT_EQ(Dessus(), nullptr);
}

// Nom serves twice, as the test's suffix and as the end of the reference image's name, so renaming
// a case also changes the reference it looks for.
struct CasImageSaisie {
  const char* Nom;
  bool Sombre;
  bool Ensemble;
};
class ImageSaisieTest : public SaisieDiverseTest, public ::testing::WithParamInterface<CasImageSaisie> {};

TEST_P(ImageSaisieTest, MatchesItsReference) {
  const CasImageSaisie c = GetParam();
  // The theme is set before the dialog is created, so that it is drawn with it from the start.
  Skin()->SetThemeSombre(c.Sombre);
  TImage image(1, 1);
  SurCadre([&](TFrameDeSaisieDiverse*) {
    // The picture is taken while the dialog is open and compared only after Saisir has returned.
    image = E.Pilote.Image(Dessus()->Fenetre().Id());
    Annuler();
  });
  // Elements 1 and 4 with names starting at 0 tick "Deux" and "Cinq"; five names fit in the single
  // byte given as the set's size.
  TypeValeurProp v = c.Ensemble ? TypeValeurProp::DeSet(Ensemble({1, 4}).data(), 1) : TypeValeurProp::DeString("Yep");
  (void)TFrameDeSaisieDiverse::Saisir(v, c.Ensemble ? "TonSetOfType" : "MaChaine", nullptr, c.Ensemble ? gsEnsemble : gsTexte,
                                      c.Ensemble ? std::vector<std::string>{"Un", "Deux", "Trois", "Quatre", "Cinq"}
                                                 : std::vector<std::string>{},
                                      0, c.Ensemble ? 1 : -1);
  ComparerAvecReference(image, std::string("diagnostics_saisie_") + c.Nom);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImageSaisieTest,
                         ::testing::Values(CasImageSaisie{"texte_clair", false, false}, CasImageSaisie{"texte_sombre", true, false},
                                           CasImageSaisie{"ensemble_clair", false, true},
                                           CasImageSaisie{"ensemble_sombre", true, true}),
                         [](const auto& I) { return std::string(I.param.Nom); });
