// The named-image cache and the hourglass.

#include "EnvironnementFormes.h"
#include "forms/ImplGestionCacheImages.h"
#include "graphics/VrRessourcesImages.h"
#include "forms/VrHourglass.h"
#include "forms/VrPoliceSymboles.h"
#include "graphics/I_FournisseurTexteRemplacementImage.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrSarpFontCodes.h"
#include "platform/rtl/ResourceString.h"
#include "platform/thread/Horloge.h"

namespace {
class TTraitementEssai : public TObjetInterfacable, public ITraitementImage {
 public:
  explicit TTraitementEssai(std::string ASource) : TObjetInterfacable(true), FSource(std::move(ASource)) {}
  void Appliquer(const TRect&, TCanvas&, int) override { ++Appels; }
  // Names the resource the processed picture is copied from, which may differ from the name it is
  // cached under.
  std::string NomRessourceCopie() override { return FSource; }
  int Appels = 0;

 private:
  std::string FSource;
};
}  // namespace

TEST_F(FormesTest, TheCacheLoadsAnImageOnceAndWritesItsElement) {
  IPtr<IGestionCacheImages> cache;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(cache));
  TVrPngImage* a = cache->Image("CocheVerte");
  // Compares pointers: the second request must return the object already held, not an equal copy.
  EXPECT_EQ(a, cache->Image("CocheVerte"));
  // The key joins the image class and the resource name, so it can be used to address an image
  // without loading it.
  EXPECT_EQ(cache->CleImage("CocheVerte"), "TVrPngImage-#CocheVerte");
  EXPECT_EQ(cache->BaliseImg("CocheVerte", {}, "", ""), "<img resourceid=\"CocheVerte\"/>");
  // Rect gives left, top, right, bottom, while the style lists top, right, bottom, left: (1, 2, 3,
  // 4) becomes 2, 3, 4, 1. In the title, the double space shrinks to one and the angle brackets
  // are escaped.
  EXPECT_EQ(cache->BaliseImg("X", Rect(1, 2, 3, 4), "a  <b>", "i1"),
            "<img id=\"i1\" title=\"a &lt;b&gt;\" style=\"margin: 2px 3px 4px 1px;\" resourceid=\"X\"/>");
  auto* c = dynamic_cast<TGestionCacheImages*>(cache.get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->TexteRemplacement(cache->Image("CocheGrise")), "(X)");
  EXPECT_EQ(c->TexteRemplacement(cache->Image("AutreImage")), "");
}

// The colour palette's picture is copied as a word of the interface language.
// Switching the colour-blind look reloads the cached images that have a variant (here a variant
// listed without its resource: the placeholder's red), and keeps the others.
TEST_F(FormesTest, SwitchingTheColourBlindLookReloadsOnlyTheImagesThatHaveAVariant) {
  IPtr<IGestionCacheImages> cache;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(cache));
  // Variants are declared by cache key and not by bare resource name.
  DefinirVariantesDaltonien({cache->CleImage("CocheVerte")});
  // Keeps a colour and not a pointer, because the switch may replace the image object.
  const TColor verte = cache->Image("CocheVerte")->Image().Couleur(10, 10);
  // If the normal picture were red at this point, finding red after the switch would prove
  // nothing.
  ASSERT_NE(verte, clRed);
  TVrPngImage* grise = cache->Image("CocheGrise");
  DefinirModeDaltonien(true);
  EXPECT_EQ(cache->Image("CocheVerte")->Image().Couleur(10, 10), clRed);
  // The same pointer as before: an image without a variant is not loaded again.
  EXPECT_EQ(cache->Image("CocheGrise"), grise);
  DefinirModeDaltonien(false);
  EXPECT_EQ(cache->Image("CocheVerte")->Image().Couleur(10, 10), verte);
  // The list of variants and the mode are shared by the program, so both are put back for the
  // tests that follow.
  DefinirVariantesDaltonien({});
}

TEST_F(FormesTest, ThePalettesReplacementTextComesFromTheLanguageModule) {
  IPtr<IGestionCacheImages> cache;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(cache));
  const TImage& palette = cache->Image("PaletteDesCouleurs")->Image();
  const IPtr<IFournisseurTexteRemplacementImage> fournisseur = FournisseurTexteRemplacementImage();
  ASSERT_TRUE(fournisseur);
  EXPECT_EQ(fournisseur->TexteRemplacement(palette), "Couleur");
  // The loader is global. The current one is kept here and restored before the last check, so a
  // failure cannot leave the English text in place.
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  // Translates one key and passes the others through with their built-in text.
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    return std::string(R.Cle) == "ImplGestionCacheImages_RS_Couleur" ? std::string("Colour") : std::string(R.Texte);
  });
  const std::string traduit = fournisseur->TexteRemplacement(palette);
  DefinirChargeurChaineRessource(avant);
  EXPECT_EQ(traduit, "Colour");
}

// A picture as the painters draw it (the image of a cached PNG) is known by its resource name and
// its replacement text; the registered cache is the program's picture-text provider.
TEST_F(FormesTest, TheCacheKnowsThePicturesItHolds) {
  IPtr<IGestionCacheImages> cache;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(cache));
  // A picture that ships keeps its name; a missing one (grey check) stands in red, named or not.
  const TImage& verte = cache->Image("CocheVerte")->Image();
  const TImage& grise = cache->Image("CocheGrise")->Image();
  // A picture that does not come from the cache: its name and its replacement text are both empty.
  const TImage autre(4, 4);
  EXPECT_EQ(cache->NomRessourceImage(verte), "CocheVerte");
  EXPECT_EQ(cache->NomRessourceImage(autre), "");
  EXPECT_EQ(GestionCacheImages::NomRessourceImage(verte), "CocheVerte");
  const IPtr<IFournisseurTexteRemplacementImage> fournisseur = FournisseurTexteRemplacementImage();
  ASSERT_TRUE(fournisseur);
  EXPECT_EQ(fournisseur->TexteRemplacement(grise), "(X)");
  EXPECT_EQ(fournisseur->TexteRemplacement(autre), "");
  // The text comes first, then the resource name. It is filed before AutreImage is asked for below
  // and found from the picture afterwards.
  fournisseur->DefinirTexteRemplacement("Logo", "AutreImage");
  EXPECT_EQ(fournisseur->TexteRemplacement(cache->Image("AutreImage")->Image()), "Logo");
}

TEST_F(FormesTest, TheFirstProcessingFiledUnderAKeyStays) {
  // A cache of its own, so that the processings filed here do not reach the registered one.
  TGestionCacheImages cache;
  auto* premier = Creer<TTraitementEssai>("CocheVerte");
  IPtr<ITraitementImage> p1(premier), p2(Creer<TTraitementEssai>("CocheGrise"));
  cache.AjouterTraitement(cache.CleImage("Derivee"), p1);
  // A second processing under the same key: it is ignored and does not replace the first.
  cache.AjouterTraitement(cache.CleImage("Derivee"), p2);
  TVrPngImage* i = cache.Image("Derivee");
  EXPECT_EQ(i->Traitement().get(), p1.get());
  // The image keeps the name it was asked by, although its processing names CocheVerte as the
  // source.
  EXPECT_EQ(i->NomRessource(), "Derivee");
}

TEST(Sablier, NoRemainingTimeBeforeAnyProgress) {
  // The first paint comes before any progress: no estimate, and no division by zero.
  EXPECT_EQ(SecondesRestantes(5000, 0, 100, 0), std::nullopt);
  // An empty range, from 10 to 10, gives no estimate either.
  EXPECT_EQ(SecondesRestantes(5000, 10, 10, 10), std::nullopt);
  // Half the range took 10 s, so 10 s remain, and one is added: 11. The same added second gives 1
  // in the finished case below.
  EXPECT_EQ(SecondesRestantes(10000, 0, 100, 50), 11);
  EXPECT_EQ(SecondesRestantes(0, 0, 100, 100), 1);
}

TEST_F(FormesTest, TheHourglassRepaintsAtMostAboutNinetyTimes) {
  auto* h = new THourglass(Principale);
  h->SetBounds(10, 10, 60, 60);
  h->SetParent(Principale);
  // An empty range has no progress to show and causes no repaint.
  h->SetProgression(0, 5, 5, 5);
  EXPECT_EQ(h->Repeints(), 0);
  // 1001 calls for about 90 repaints, or roughly one every 11 steps: most calls change nothing
  // that is worth drawing. The lower bound checks that progress is still shown.
  for (int p = 0; p <= 1000; ++p) h->SetProgression(0, 0, 1000, p);
  EXPECT_LE(h->Repeints(), 91);
  EXPECT_GE(h->Repeints(), 80);
  h->Arreter();
  E.Pilote.JusquAuRepos();
}

// The remaining time is written in the interface language: a language module's text is what the
// hourglass draws.
TEST_F(FormesTest, TheHourglassWritesTheRemainingTimeInTheLanguageModulesWords) {
  auto* h = new THourglass(Principale);
  h->SetBounds(10, 10, 90, 90);
  h->SetParent(Principale);
  // Half done, so there is an estimate and the remaining time is written.
  h->SetProgression(HorlogeCourante().TickCountMs(), 0, 100, 50);
  E.Pilote.JusquAuRepos();
  const TImage francais = E.Pilote.Image(Principale->Fenetre().Id());
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    // The translated text keeps the %d that receives the seconds.
    return std::string(R.Cle) == "VrHourglass_RS_TempsRestant" ? std::string("%ds left") : std::string(R.Texte);
  });
  // The progress has not changed, so the redraw is asked for explicitly to have the text written
  // again with the new loader.
  h->Redessiner();
  E.Pilote.JusquAuRepos();
  const TImage anglais = E.Pilote.Image(Principale->Fenetre().Id());
  // Restored only after the second picture is taken, which needs the replaced loader, and before
  // the check.
  DefinirChargeurChaineRessource(avant);
  EXPECT_GT(PixelsDifferents(francais, anglais), 20) << "the same words in both languages";
}

TEST(CurseursNommes, NumbersNamesAndTheDesktopsCursors) {
  EXPECT_EQ(NomCurseurNomme(30), "CurseurCtrl+Clic");
  EXPECT_EQ(NomCurseurNomme(1), "CurseurDoubleClic");
  EXPECT_EQ(NomCurseurNomme(42), "CurseurSuppression");
  // A number past the named ones gives an empty name and not an error.
  EXPECT_EQ(NomCurseurNomme(43), "");
  // Some numbers lead to a cursor of the desktop: 25 to the hand and 38 to the forbidden sign,
  // while 0 stays the default arrow.
  EXPECT_EQ(CurseurNomme(25), crHandPoint);
  EXPECT_EQ(CurseurNomme(38), crNo);
  EXPECT_EQ(CurseurNomme(0), crDefault);
}

TEST(PoliceSymboles, AGlyphBecomesAnEmbeddedImageAndAnUndefinedOneChangesNothing) {
  EXPECT_TRUE(ChargerPoliceSymboles());
  std::string r = "avant";
  // An empty glyph description leaves the string as it was.
  DessinerGlypheSymbole(16, TypeInfoChar{}, clBlack, r);
  EXPECT_EQ(r, "avant");
  DessinerGlypheSymbole(16, TypeInfoChar::CreateBasic(0xF05A, clBlack, efsNormal, rNormal), clBlack, r);
  // The element stands at the very start, so the drawn glyph replaced "avant" and was not appended
  // to it.
  EXPECT_EQ(r.rfind("<img", 0), 0u);
  EXPECT_NE(r.find("data:image/png;base64,"), std::string::npos) << r.substr(0, 80);
  const auto png = GlypheVersPng({20, 20}, TypeInfoChar::CreateBasic(0xF05A, clBlack, efsNormal, rNormal), false, clRed);
  // The result can be null, so it is tested before it is used.
  ASSERT_TRUE(png);
  EXPECT_FALSE(png->Empty());
}
