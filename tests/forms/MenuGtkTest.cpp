// A context menu on a real X server (Xvfb started by the test on a free display): opened with a
// right click through xdotool, one item chosen with the keyboard, then one with the mouse in a
// sub-menu, as a user would; and a click elsewhere after a sub-menu closed closes the menu. The
// open menu's picture is kept beside the test program ("menu_gtk.png"). Skipped, saying why, only
// when no X server can start.

#include <gtest/gtest.h>

#include "forms/ServicesFormes.h"
#include "forms/VrPopupMenu.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "forms/EcranGtk.h"

using namespace testsolvard;

namespace {

struct TFicheMenu {
  TForm* Fiche = nullptr;
  TVrPopupMenu* Menu = nullptr;
  TDrawMenuItem* Exporter = nullptr;
};

// A form of caption ATitre, shown and active, whose pop-up menu holds AEntrees, then "Exporter" and
// its sub-menu "PDF", "CSV"; each entry chosen puts its caption into AChoix.
TFicheMenu FicheAvecMenu(TEcranGtk& AEcran, const char* ATitre, std::initializer_list<const char*> AEntrees,
                         std::vector<std::string>& AChoix) {
  TFicheMenu m;
  m.Fiche = Application().CreateForm<TForm>();
  m.Fiche->SetCaption(ATitre);
  m.Fiche->SetBounds(20, 20, 400, 300);
  m.Menu = new TVrPopupMenu(m.Fiche);
  auto noter = [&AChoix](TComponent* S) { AChoix.push_back(SansAccelerateur(static_cast<TMenuItem*>(S)->Caption())); };
  for (const char* e : AEntrees) m.Menu->AjouterItem(e, noter);
  m.Exporter = m.Menu->AjouterItem("E&xporter", nullptr);
  for (const char* t : {"&PDF", "&CSV"}) {
    auto* i = new TDrawMenuItem(m.Menu);
    i->SetCaption(t);
    i->OnClick = noter;
    m.Exporter->Add(i);
  }
  m.Fiche->PopupMenu = m.Menu;
  AEcran.Afficher(*m.Fiche);
  return m;
}

}  // namespace

TEST(MenuGtk, ARightClickOpensTheMenuAndTheKeyboardOrTheMouseChooses) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  std::vector<std::string> choix;
  const TFicheMenu m = FicheAvecMenu(ecran, "Solvard menus", {"&Copier", "C&oller"}, choix);
  TForm* f = m.Fiche;
  TVrPopupMenu* menu = m.Menu;
  TDrawMenuItem* exporter = m.Exporter;

  // Never hangs: a menu left open closes after a while.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [menu] { menu->CloseMenu(); };
  garde->SetEnabled(true);
  // The open menu's picture, once the sub-menu shows.
  TImage image;
  Application().OnIdle = [&](bool&) {
    const std::vector<TForm*> ouvertes = FenetresMenuOuvertes();
    if (ouvertes.size() < 2) return;
    const TRect a = ouvertes[0]->BoundsRect(), b = ouvertes[1]->BoundsRect();
    image = TImage(b.Right - a.Left, std::max(a.Bottom, b.Bottom) - a.Top, clWhite);
    TCanvasImage c(image);
    c.Draw(0, 0, ouvertes[0]->Fenetre().Tampon());
    c.Draw(b.Left - a.Left, b.Top - a.Top, ouvertes[1]->Fenetre().Tampon());
  };

  const TPoint clic = f->ClientToScreen({60, 50});
  const std::string cx = std::to_string(clic.X), cy = std::to_string(clic.Y);
  // The keyboard: the second item.
  Xdotool(*s, {"mousemove", "--sync", cx, cy, "click", "3", "sleep", "0.5", "key", "Down", "Down", "Return"});
  PomperJusqua(*s, [&] { return !choix.empty(); });

  // The mouse: over Exporter (the sub-menu opens), then a click on CSV. The menu opens at the
  // pointer: its items follow from its own measures.
  TImage mesure(1, 1);
  TCanvasImage cm(mesure);
  const int marge = menu->Echelle(2) + 1;
  const int h = menu->MesurerItem(exporter, cm).cy;
  const int xItem = clic.X + 40, yExporter = clic.Y + 10 + marge + 2 * h + h / 2;
  // The menu's loop runs under the right click: the click on CSV is started from it, once the
  // sub-menu is up, without waiting.
  pid_t clicCsv = 0;
  menu->OnNiveauOuvert = [&](TMenuItem* AParent) {
    if (AParent != exporter) return;
    s->Poster([&] {
      const TRect r = RectItemMenuOuvert(exporter->Items(1));
      clicCsv = LancerProgramme({"xdotool", "mousemove", "--sync", std::to_string((r.Left + r.Right) / 2),
                                 std::to_string((r.Top + r.Bottom) / 2), "sleep", "0.3", "click", "1"});
    });
  };
  // (a little lower: xdotool's synchronous move waits for the pointer to move)
  Xdotool(*s, {"mousemove", "--sync", cx, std::to_string(clic.Y + 10), "click", "3", "sleep", "0.5", "mousemove", std::to_string(xItem),
               std::to_string(yExporter)});
  PomperJusqua(*s, [&] { return choix.size() == 2; });
  AttendreProgramme(*s, clicCsv);
  if (!image.Empty()) image.EnregistrerPng("menu_gtk.png");

  const std::vector<std::string> obtenu = choix;
  Application().OnIdle = nullptr;
  garde.reset();
  ecran.Fermer();

  EXPECT_EQ(obtenu, (std::vector<std::string>{"Coller", "CSV"}));
  EXPECT_FALSE(image.Empty());
}

// A sub-menu opened and closed again from the keyboard hands the pointer back to the menu: a click
// elsewhere in the window then closes the whole menu, choosing nothing.
TEST(MenuGtk, AfterASubMenuClosedAClickElsewhereClosesTheMenu) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  std::vector<std::string> choix;
  const TFicheMenu m = FicheAvecMenu(ecran, "Solvard sous-menus", {"&Copier"}, choix);
  TForm* f = m.Fiche;
  TVrPopupMenu* menu = m.Menu;
  auto garde = std::make_unique<TTimer>();
  bool garde_ = false;
  garde->SetInterval(30000);
  garde->OnTimer = [&] {
    garde_ = true;
    menu->CloseMenu();
  };
  garde->SetEnabled(true);

  // Down to Exporter, Right opens its sub-menu, Left closes it again; then a click far from the menu.
  const TPoint clic = f->ClientToScreen({60, 50});
  const TPoint ailleurs = f->ClientToScreen({380, 280});
  int etape = 0;
  bool ouvert = false, fermeAvant = false;
  pid_t programme = 0;
  Application().OnIdle = [&](bool&) {
    const size_t niveaux = FenetresMenuOuvertes().size();
    if (etape == 0 && niveaux == 1) {
      etape = 1;
      programme = LancerProgramme({"xdotool", "key", "Down", "Down", "Right"});
    } else if (etape == 1 && niveaux == 2) {
      etape = 2;
      ouvert = true;
      programme = LancerProgramme({"xdotool", "key", "Left"});
    } else if (etape == 2 && niveaux == 1) {
      etape = 3;
      fermeAvant = true;
      programme = LancerProgramme(
          {"xdotool", "mousemove", "--sync", std::to_string(ailleurs.X), std::to_string(ailleurs.Y), "sleep", "0.2", "click", "1"});
    }
  };
  Xdotool(*s, {"mousemove", "--sync", std::to_string(clic.X), std::to_string(clic.Y), "click", "3"});
  PomperJusqua(*s, [&] { return etape == 3 && FenetresMenuOuvertes().empty(); });
  AttendreProgramme(*s, programme);
  const bool fermee = FenetresMenuOuvertes().empty();
  Application().OnIdle = nullptr;
  garde.reset();
  ecran.Fermer();

  EXPECT_TRUE(ouvert);
  EXPECT_TRUE(fermeAvant);
  EXPECT_TRUE(fermee);
  EXPECT_FALSE(garde_) << "the menu stayed open until the test closed it";
  EXPECT_TRUE(choix.empty());
}
