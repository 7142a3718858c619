/*
 * Checks a host control that paints into a buffer, shows it on its window and carries drawn
 * controls without windows of their own. The fixture puts a form, a host and a button on a virtual
 * screen, then lets the driver run until idle so that the first build is done. Tests act through
 * that driver, with pointer moves, clicks and simulated time, and read the buffer, the window
 * picture or the host's counters afterwards.
 */
#include "graphics/VrDoubleBufferedCtrl.h"

#include <gtest/gtest.h>

#include "graphics/ReferencesImages.h"
#include "platform/ui/EcranVirtuel.h"

namespace {

// Counts the rebuilds of the buffer. Each one paints a white ground first and places the button
// over it; a host without a button is allowed, as the first-drawing test uses.
class THote : public TVrDoubleBufferedCtrl {
 public:
  explicit THote(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {}
  int Reconstructions = 0;
  TDrawButton* Bouton = nullptr;
  void DessinerTampon(int W, int H) override {
    ++Reconstructions;
    CanvasDessin().Brush.Color = clWhite;
    CanvasDessin().FillRect(Rect(0, 0, W, H));
    if (Bouton) Bouton->FixerBornesVisible(10, 10, 80, 24);
  }
};

class DoubleBufferedCtrlTest : public ::testing::Test {
 protected:
  // Declared before the form because members are built in this order, and the form needs the
  // virtual screen to exist.
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  THote* H = nullptr;
  void SetUp() override {
    F->SetBounds(0, 0, 300, 200);
    H = new THote(F);
    H->SetParent(F);
    H->SetBounds(20, 20, 200, 100);
    // The button receives both canvases, the buffer's and the window's, and is registered before
    // the form shows, so the first build already places it.
    H->Bouton = TDrawControl::Creer<TDrawButton>(H, &H->CanvasDessin(), &H->CanvasFenetre(), false);
    H->Bouton->FixerCaption("Survol");
    H->AjouterControle(H->Bouton);
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TImage Fenetre() { return E.Pilote.Image(F->Fenetre().Id()); }
};

TEST_F(DoubleBufferedCtrlTest, LeLookSurvoleVaSurLaFenetreJamaisDansLeTamponEtUneCopieLEfface) {
  ASSERT_TRUE(H->TamponActif());
  const TImage tampon = H->Tampon();
  const TImage avant = Fenetre();
  // The point (50, 20) lies in the button, which covers 10 to 90 by 10 to 34; (150, 80) further
  // down lies outside. The window must change and then return, while the buffer stays identical to
  // the pixel.
  E.Pilote.Deplacer(H->ClientToScreen({50, 20}));
  EXPECT_EQ(H->ControleSurvole(), H->Bouton);
  const TImage survol = Fenetre();
  EXPECT_GT(PixelsDifferents(avant, survol, 8), 0);
  EXPECT_EQ(PixelsDifferents(tampon, H->Tampon(), 0), 0);
  E.Pilote.Deplacer(H->ClientToScreen({150, 80}));
  EXPECT_EQ(H->ControleSurvole(), nullptr);
  EXPECT_EQ(PixelsDifferents(avant, Fenetre(), 8), 0);
}

TEST(DoubleBufferedCtrlPremierDessin, OnEndUpdateSonneUneFoisAuPremierDessinEtRienNestInvalideAvant) {
  TEcranVirtuel e;
  TForm* f = Application().CreateForm<TForm>();
  auto* h = new THote(f);
  int fins = 0;
  h->OnEndUpdate = [&] { ++fins; };
  h->SetParent(f);
  // Asked for before the form shows, this must not create the buffer. The second call, after the
  // first drawing, must not ring OnEndUpdate again.
  h->Invalidate();
  EXPECT_FALSE(h->TamponActif());
  f->Show();
  e.Pilote.JusquAuRepos();
  EXPECT_TRUE(h->PremierDessinFait());
  h->Invalidate();
  e.Pilote.JusquAuRepos();
  EXPECT_EQ(fins, 1);
}

TEST_F(DoubleBufferedCtrlTest, UnClicSurUnControleHebergeLeDeclenche) {
  int clics = 0;
  H->Bouton->OnClick = [&](TDrawControl*) { ++clics; };
  E.Pilote.Cliquer(H->ClientToScreen({50, 20}));
  EXPECT_EQ(clics, 1);
}

// Only the outermost EndUpdate rings. The surplus call at the end is ignored, so the count stays
// at one.
TEST_F(DoubleBufferedCtrlTest, LesBlocsDeMiseAJourImbriquesNeDeclenchentOnEndUpdateQuUneFois) {
  int fins = 0;
  H->OnEndUpdate = [&] { ++fins; };
  H->BeginUpdate();
  H->BeginUpdate();
  H->EndUpdate();
  EXPECT_EQ(fins, 0);
  H->EndUpdate();
  EXPECT_EQ(fins, 1);
  H->EndUpdate();
  EXPECT_EQ(fins, 1);
}

// The second resize restarts the wait: 120 ms after the first change but just 60 ms after the
// second, nothing is rebuilt. At 110 ms after the second, one rebuild takes the final width of
// 220.
TEST_F(DoubleBufferedCtrlTest, UnRedimensionnementNeReconstruitQuApresCentMillisecondesStables) {
  const int avant = H->Reconstructions;
  H->SetBounds(20, 20, 210, 100);
  E.Pilote.Avancer(60);
  H->SetBounds(20, 20, 220, 100);
  E.Pilote.Avancer(60);
  EXPECT_EQ(H->Reconstructions, avant);
  E.Pilote.Avancer(50);
  EXPECT_EQ(H->Reconstructions, avant + 1);
  EXPECT_EQ(H->RectTampon(), Rect(0, 0, 220, 100));
}

// The buffer keeps one pixel so that it remains a usable image, while the logical rectangle stays
// empty.
TEST_F(DoubleBufferedCtrlTest, UnHoteDeTailleNulleGardeUnTamponDUnPixel) {
  H->PlacerControles(0, 0);
  EXPECT_EQ(H->Tampon().Width(), 1);
  EXPECT_EQ(H->RectTampon(), Rect(0, 0, 0, 0));
}

// Windows GDI pens draw dashes at a width of one pixel, so PreparerTrait trades the width of 3 for
// the dash pattern.
TEST_F(DoubleBufferedCtrlTest, EnModeGdiUnTraitPointilleEpaisPasseAUnPixel) {
  H->FixerDessinSimple(true);
  H->CanvasDessin().Pen.Style = TPenStyle::psDash;
  H->CanvasDessin().Pen.Width = 3;
  EXPECT_TRUE(H->PreparerTrait());
  EXPECT_EQ(H->CanvasDessin().Pen.Width, 1);
}

}  // namespace

namespace {

// Creates its button in the constructor, so Loin is set before any rebuild. The button sits at x =
// 500 to 580, outside the 300-pixel form until the host is moved.
class THoteLoin : public TVrDoubleBufferedCtrl {
 public:
  explicit THoteLoin(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {
    Loin = TDrawControl::Creer<TDrawButton>(this, &CanvasDessin(), &CanvasFenetre(), false);
    Loin->FixerCaption("Loin");
    AjouterControle(Loin);
  }
  void DessinerTampon(int, int) override { Loin->FixerBornesVisible(500, 10, 80, 24); }
  TDrawButton* Loin;
};

TEST(DoubleBufferedCtrlVisible, UneReconstructionNeDessineQueCeQueLeParentMontre) {
  TEcranVirtuel e;
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 300, 100);
  auto* h = new THoteLoin(f);
  h->SetParent(f);
  h->SetBounds(0, 0, 700, 60);
  f->Show();
  e.Pilote.JusquAuRepos();
  // The buffer holds nothing where the form does not show the host.
  EXPECT_EQ(h->Tampon().Alpha(520, 20), 0);
  EXPECT_NE(h->Tampon().Alpha(100, 20), 0);
  // Moved into view, the host draws the part that shows now.
  h->SetBounds(-450, 0, 700, 60);
  e.Pilote.JusquAuRepos();
  EXPECT_NE(h->Tampon().Alpha(520, 20), 0);
}

}  // namespace
