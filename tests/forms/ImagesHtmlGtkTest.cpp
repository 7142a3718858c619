// The HTML viewer in a real GTK window on an X server started by the test: a picture that cannot
// load shows nothing but keeps the box its width and height attributes give, beside one its style
// sizes. The
// screenshot is kept beside the test program ("visionneuse_images_gtk.png"). Skipped, saying why,
// only when no X server can start.

#include <gtest/gtest.h>

#include "forms/ServicesFormes.h"
#include "forms/VrHTMLViewer.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "BoucleGtkTest.h"

namespace {

using namespace testsolvard;

std::vector<TRect> BoitesImages(TVrCustomHTMLViewer& V) {
  std::vector<TRect> r;
  for (THtmlContent* n : V.Document().FlatChildNodes())
    if (V.Document().TestInLineType(n, EnsembleInLines({hiImg})) && !n->FRects.empty()) r.push_back(n->FRects.front());
  return r;
}

}  // namespace

TEST(ImagesHtmlGtk, ABrokenPictureKeepsTheBoxOfItsAttributes) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard images");
  f->SetBounds(20, 20, 420, 200);
  auto* v = new TVrHTMLViewer(f);
  v->SetParent(f);
  v->SetBounds(10, 10, 400, 180);
  v->SetHTML("<p>Logo <img src=\"data:image/png;base64,AAAA\" width=\"120\" height=\"60\"/> "
             "<img src=\"data:image/png;base64,AAAA\" width=\"120\" height=\"60\" style=\"width:30px;height:20px\"/></p>");
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard images", "windowactivate", "--sync", "%1"});
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("visionneuse_images_gtk.png");
  const std::vector<TRect> boites = BoitesImages(*v);
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  ASSERT_EQ(boites.size(), 2u);
  EXPECT_EQ(boites[0].Width(), 120);
  EXPECT_EQ(boites[0].Height(), 60);
  EXPECT_EQ(boites[1].Width(), 30);
  EXPECT_EQ(boites[1].Height(), 20);
}
