/*
 * Drives forms and controls through the headless backend as a user would and checks what reaches
 * them: mouse, keys, focus, painting, layout, modal dialogs, timers, hints and scale changes.
 * Input is queued on the system or sent by the pilot, the application's loop hands it to a form,
 * and the form passes it to a control, where TSonde writes it down. The fixture's form starts
 * hidden at (100, 100), so a screen point is a form point plus 100. EditTest adds a shown edit to
 * that fixture, and the last test draws straight on images without a window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/rtl/Utf16.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

// A control that records what reaches it.
class TSonde : public TCustomControl {
 public:
  explicit TSonde(TComponent* AOwner) : TCustomControl(AOwner) {
    // Without this the Tab and initial focus tests would have no stop to land on.
    TabStop = true;
    SetColor(clWhite);
  }
  std::vector<std::string> Journal;
  std::string Texte;
  int Peintures = 0;
  intptr_t Voulues = 0;

 protected:
  // The square's colour depends on the focus, so a test can read from the window's picture which
  // control has it; the count shows how many repaints were merged.
  void Paint() override {
    ++Peintures;
    Canvas().Brush.Color = Focused() ? clBlue : clLime;
    Canvas().FillRect(Rect(2, 2, 10, 10));
  }
  void MouseDown(TBoutonSouris, TShiftState, int AX, int AY) override {
    Journal.push_back("bas " + std::to_string(AX) + "," + std::to_string(AY));
  }
  void MouseUp(TBoutonSouris, TShiftState, int AX, int AY) override {
    Journal.push_back("haut " + std::to_string(AX) + "," + std::to_string(AY));
  }
  void Click() override { Journal.push_back("clic"); }
  void MouseEnter() override { Journal.push_back("entree"); }
  void MouseLeave() override { Journal.push_back("sortie"); }
  // AKey is left as it came, so recording a key does not swallow it.
  void KeyDown(uint16_t& AKey, TShiftState) override { Journal.push_back("touche " + std::to_string(AKey)); }
  // The key is a 32-bit code point, wide enough for an emoji without splitting it into surrogates.
  void KeyPress(uint32_t& AKey) override { AjouterCodePoint(Texte, AKey); }
  // With 0 the form keeps Tab for moving the focus; a test sets DLGC_WANTTAB to receive it as a
  // key instead.
  intptr_t TouchesVoulues() const override { return Voulues; }
};

class FenetresTest : public ::testing::Test {
 protected:
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  void SetUp() override {
    F->SetBounds(100, 100, 200, 150);
    F->SetColor(clWhite);
  }
};

TEST_F(FenetresTest, UnClicArriveAuControleSousLaSourisEnCoordonneesClient) {
  auto* s = new TSonde(F);
  s->SetParent(F);
  s->SetBounds(20, 30, 50, 40);
  F->Show();
  // Screen (125, 135) less the form's (100, 100) and the control's (20, 30) gives the (5, 5)
  // expected in the journal.
  E.Pilote.Cliquer({100 + 25, 100 + 35});
  EXPECT_EQ(s->Journal, (std::vector<std::string>{"entree", "bas 5,5", "haut 5,5", "clic"}));
  E.Pilote.Deplacer({100 + 150, 100 + 100});
  EXPECT_EQ(s->Journal.back(), "sortie");
}

TEST_F(FenetresTest, SeulsLesStylesRedimensionnablesLaissentRedimensionnerEtAgrandirLaFenetre) {
  struct TCas {
    TFormBorderStyle Style;
    bool Redimensionnable;
  } cas[] = {{TFormBorderStyle::bsSizeable, true},  {TFormBorderStyle::bsSizeToolWin, true}, {TFormBorderStyle::bsSingle, false},
             {TFormBorderStyle::bsDialog, false},   {TFormBorderStyle::bsToolWindow, false}, {TFormBorderStyle::bsNone, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    // The style is changed while the form is hidden and read back from the window once it is
    // shown, hence the Hide that ends each turn.
    F->BorderStyle = c.Style;
    F->Show();
    EXPECT_EQ(F->Fenetre().Redimensionnable(), c.Redimensionnable);
    F->Hide();
  }
}

TEST_F(FenetresTest, LaSourisCaptureeResteAuControleAppuyeEtLeRelacherDehorsNeCliquePas) {
  auto* s = new TSonde(F);
  s->SetParent(F);
  s->SetBounds(20, 30, 50, 40);
  F->Show();
  E.Pilote.Appuyer({125, 135});
  E.Pilote.Relacher({100 + 150, 100 + 100});
  // The release at screen (250, 200) is (130, 70) for the control, outside its 50 x 40. It still
  // arrives because the press captured the mouse, but no click follows.
  EXPECT_EQ(s->Journal, (std::vector<std::string>{"entree", "bas 5,5", "haut 130,70"}));
}

TEST_F(FenetresTest, LEntreeVientAvantLesTimersEtLaPeintureEstUneSeuleEtapeQuandLaFileEstVide) {
  auto* s = new TSonde(F);
  s->SetParent(F);
  s->SetBounds(0, 0, 50, 40);
  F->Show();
  // Showing the form causes paints of its own; they must be over before the counts below are taken
  // as the baseline.
  E.Pilote.JusquAuRepos();
  const int presentations = E.Systeme.NombrePresentations(F->Fenetre().Id());
  const int peintures = s->Peintures;
  std::vector<std::string> ordre;
  TTimer t(&E.Systeme);
  t.SetInterval(10);
  t.OnTimer = [&] {
    ordre.push_back("timer");
    // Turns itself off so that it fires once and the loop can come to rest.
    t.SetEnabled(false);
  };
  t.SetEnabled(true);
  // The timer is already due when the mouse move is queued, so the order recorded below comes from
  // the loop's priorities and not from the clock.
  E.Horloge.Avancer(20);
  s->OnMouseMove = [&](TControl*, TShiftState, int, int) { ordre.push_back("souris"); };
  TEvenementFenetre ev;
  ev.Genre = TGenreEvenement::geSourisDeplacement;
  ev.Fenetre = F->Fenetre().Id();
  ev.X = 5;
  ev.Y = 5;
  E.Systeme.Empiler(ev);
  // Three requests, two for the control and one for its form, must end in one paint and one
  // presentation.
  s->Invalidate();
  s->Invalidate();
  F->Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(ordre, (std::vector<std::string>{"souris", "timer"}));
  EXPECT_EQ(s->Peintures, peintures + 1);
  EXPECT_EQ(E.Systeme.NombrePresentations(F->Fenetre().Id()), presentations + 1);
}

TEST_F(FenetresTest, LeTexteSaisiVaAuControleQuiALeFocusEtTabLeDeplace) {
  auto* a = new TSonde(F);
  a->SetParent(F);
  a->SetBounds(0, 0, 50, 20);
  auto* b = new TSonde(F);
  b->SetParent(F);
  b->SetBounds(0, 30, 50, 20);
  F->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(a->Focused());
  E.Pilote.Taper("é€😀");
  EXPECT_EQ(a->Texte, "é€😀");
  E.Pilote.Touche(VK_TAB);
  EXPECT_TRUE(b->Focused());
  // Shift reverses the direction, so the focus goes from the second control back to the first.
  E.Pilote.Touche(VK_TAB, ssShift);
  EXPECT_TRUE(a->Focused());
  // A control that keeps Tab gets it as a key.
  a->Voulues = DLGC_WANTTAB;
  E.Pilote.Touche(VK_TAB);
  EXPECT_TRUE(a->Focused());
  // 9 is VK_TAB: the key reached the control as input and the focus stayed where it was.
  EXPECT_EQ(a->Journal.back(), "touche 9");
}

TEST_F(FenetresTest, UnClicDonneLeFocusAuControleEtLImageDeLaFenetreLeMontre) {
  auto* a = new TSonde(F);
  a->SetParent(F);
  a->SetBounds(0, 0, 50, 20);
  auto* b = new TSonde(F);
  b->SetParent(F);
  b->SetBounds(0, 30, 50, 20);
  F->Show();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_TRUE(b->Focused());
  // Both points fall at (5, 5) inside their control, within the painted square: (5, 35) less the
  // top of 30 for the clicked one. (100, 100) is bare form.
  TImage img = E.Pilote.Image(F->Fenetre().Id());
  EXPECT_EQ(img.Couleur(5, 35), clBlue);  // focused
  EXPECT_EQ(img.Couleur(5, 5), clLime);
  EXPECT_EQ(img.Couleur(100, 100), clWhite);
}

// A form that records where its background is erased.
class TFormeEffacements : public TForm {
 public:
  using TForm::TForm;
  std::vector<TRect> Effacements;

 protected:
  void EffacerFond(TCanvas& ACanvas) override {
    // The clip rectangle is the part being erased, noted before the inherited code fills it.
    Effacements.push_back(ACanvas.ClipRect());
    TForm::EffacerFond(ACanvas);
  }
};

// A control that paints its whole rectangle in one colour, declaring it or not.
class TCouvrant : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Lets the same painting be run with and without the claim, so that the two pictures can be
  // compared.
  bool Declare = true;
  bool CouvreSonRect() const override { return Declare; }

 protected:
  void Paint() override {
    Canvas().Brush.Color = clRed;
    Canvas().FillRect(ClientRect());
  }
};

TEST(PeintureFormeTest, LeFondNEstPasEfficeSousUnEnfantQuiCouvreSonRectangleEtLImageResteLaMeme) {
  TEcranVirtuel e;
  auto* f = Application().CreateForm<TFormeEffacements>();
  f->SetBounds(100, 100, 200, 150);
  f->SetColor(clWhite);
  auto* c = new TCouvrant(f);
  c->SetParent(f);
  c->SetBounds(20, 30, 100, 60);
  auto* s = new TSonde(f);
  s->SetParent(f);
  s->SetBounds(130, 10, 50, 40);
  f->Show();
  auto imageApresRepeinte = [&] {
    // Forgets the erasures of earlier paints; only those of the repaint requested next are
    // examined.
    f->Effacements.clear();
    f->Invalidate();
    e.Pilote.JusquAuRepos();
    return e.Pilote.Image(f->Fenetre().Id());
  };
  c->Declare = false;
  const TImage avant = imageApresRepeinte();
  // With nothing declared as covered, the background is erased in one piece over the whole client
  // area.
  ASSERT_EQ(f->Effacements.size(), 1u);
  EXPECT_EQ(f->Effacements[0], f->ClientRect());
  c->Declare = true;
  const TImage apres = imageApresRepeinte();
  // Erased in parts around the child, none under it, the whole form but the child erased.
  int64_t aire = 0;
  for (const TRect& r : f->Effacements) {
    // Erasing here would be wasted work, since the child paints these pixels itself.
    EXPECT_TRUE(IntersectionRect(r, c->BoundsRect()).IsEmpty());
    aire += int64_t{r.Width()} * r.Height();
  }
  // 200 x 150 less 100 x 60 leaves 24000 pixels. A gap or an overlap between the parts would
  // change the sum.
  EXPECT_EQ(aire, int64_t{f->ClientRect().Width()} * f->ClientRect().Height() - 100 * 60);
  // The sizes are asserted first because the comparison below reads as many pixels from the second
  // picture as the first one has.
  ASSERT_EQ(apres.Width(), avant.Width());
  ASSERT_EQ(apres.Height(), avant.Height());
  EXPECT_TRUE(std::equal(avant.Pixels(), avant.Pixels() + avant.Width() * avant.Height(), apres.Pixels()));
  EXPECT_EQ(apres.Couleur(25, 35), clRed);
  // A hidden child covers nothing.
  c->SetVisible(false);
  (void)imageApresRepeinte();
  EXPECT_EQ(f->Effacements, std::vector<TRect>{f->ClientRect()});
}

TEST_F(FenetresTest, AlignementEtAncresSuiventLaTailleDuParent) {
  auto* haut = new TSonde(F);
  haut->SetParent(F);
  haut->SetHeight(20);
  haut->SetAlign(TAlign::alTop);
  auto* client = new TSonde(F);
  client->SetParent(F);
  client->SetAlign(TAlign::alClient);
  auto* coin = new TButton(F);
  coin->SetParent(client);
  coin->SetBounds(100, 80, 40, 20);
  // Within the 200 x 130 client the button ends 60 from the right and 30 from the bottom. At 300 x
  // 230 those distances put it at 300 - 60 - 40 = 200 and 230 - 30 - 20 = 180.
  coin->SetAnchors(akRight | akBottom);
  EXPECT_EQ(haut->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 200, 150));
  F->SetBounds(100, 100, 300, 250);
  EXPECT_EQ(haut->BoundsRect(), Rect(0, 0, 300, 20));
  EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 300, 250));
  EXPECT_EQ(coin->BoundsRect(), Rect(200, 180, 240, 200));
}

TEST_F(FenetresTest, LesFormesModalesSImbriquentDesactiventLesAutresEtRendentLeurResultat) {
  F->Show();
  auto* d1 = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
  d1->SetBounds(150, 150, 200, 100);
  auto* ok = new TButton(d1);
  ok->SetParent(d1);
  ok->Default = true;
  ok->ModalResult = mrOk;
  auto* d2 = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
  d2->SetBounds(180, 180, 100, 80);
  auto* annuler = new TButton(d2);
  annuler->SetParent(d2);
  annuler->Cancel = true;
  annuler->ModalResult = mrCancel;
  std::vector<std::string> vu;
  TModalResult r2 = mrNone;
  // What the user does while the dialogs are shown, queued before the first one opens.
  E.Systeme.Poster([&] {
    // Runs inside d1's modal loop, since the call is queued before d1 opens and nothing handles it
    // until then.
    vu.push_back(std::string("F ") + (F->Enabled() ? "actif" : "inactif"));
    E.Systeme.Poster([&] {
      vu.push_back(std::string("d1 ") + (d1->Enabled() ? "actif" : "inactif"));
      // Handled by d2's loop: Escape presses the button marked Cancel, whose mrCancel closes d2
      // and lets the ShowModal below return.
      E.Pilote.Touche(VK_ESCAPE);
    });
    // Blocks inside the posted call until d2 closes. The level is then 1, not 0, because d1 is
    // still open beneath.
    r2 = d2->ShowModal();
    vu.push_back("niveau " + std::to_string(Application().ModalLevel()));
    // Return presses d1's default button, and its mrOk becomes the result of the outer ShowModal.
    E.Pilote.Touche(VK_RETURN);
  });
  const TModalResult r1 = d1->ShowModal();
  EXPECT_EQ(r1, mrOk);
  EXPECT_EQ(r2, mrCancel);
  EXPECT_EQ(vu, (std::vector<std::string>{"F inactif", "d1 inactif", "niveau 1"}));
  EXPECT_TRUE(F->Enabled());
  EXPECT_FALSE(d1->Visible());
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(FenetresTest, FermerUneFormeModaleDonneAnnulerEtCloseQueryPeutRefuser) {
  auto* d = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
  int demandes = 0;
  // Refuses the first request and accepts the second, so the dialog must survive one close and end
  // on the next.
  d->OnCloseQuery = [&](TForm*, bool& ok) { ok = ++demandes > 1; };
  E.Systeme.Poster([&] {
    E.Pilote.Fermer(d->Fenetre().Id());
    EXPECT_TRUE(d->Visible());
    E.Pilote.Fermer(d->Fenetre().Id());
  });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_EQ(demandes, 2);
}

// The window whose button opened a dialog at its release still says it holds the mouse (the modal
// loop runs inside that release); disabled behind the dialog, it takes no input, and a pop-up of
// the dialog that does not hold the mouse itself (a calendar, a list of suggestions) gets its click.
TEST_F(FenetresTest, UneFenetreDesactiveeDerriereUnDialogueNeGardePasLaSourisCapturee) {
  auto* b = new TButton(F);
  b->SetParent(F);
  b->SetBounds(10, 10, 80, 24);
  auto* d = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
  d->SetBounds(300, 100, 200, 150);
  auto* p = new TForm(d, TGenreFenetre::gfPopup);
  p->SetBounds(320, 160, 120, 60);
  auto* s = new TSonde(p);
  s->SetParent(p);
  s->SetBounds(0, 0, 120, 60);
  bool captureeDerriere = false;
  b->OnClick = [&](TControl*) {
    E.Systeme.Poster([&] {
      // Checks that the situation really arises: the form must be disabled and still report the
      // capture, or the click below would prove nothing.
      captureeDerriere = F->Fenetre().SourisCapturee() && !F->Enabled();
      p->Show();
      E.Pilote.Cliquer(TEcranVirtuel::Centre(*s));
      p->Hide();
      // Ends the dialog's loop; without it the button's handler would never return and the test
      // would hang.
      d->SetModalResult(mrOk);
    });
    (void)d->ShowModal();
  };
  F->Show();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_TRUE(captureeDerriere) << "the case this test is for: the window behind still says it holds the mouse";
  EXPECT_EQ(s->Journal, (std::vector<std::string>{"entree", "bas 60,30", "haut 60,30", "clic"}));
}

TEST_F(FenetresTest, UneExceptionDUnGestionnaireVaAuGestionnaireDeLApplicationEtLaBoucleContinue) {
  auto* b = new TButton(F);
  b->SetParent(F);
  b->OnClick = [](TControl*) { throw Exception("boum"); };
  std::string recu;
  Application().OnException = [&](const Exception& e) { recu = e.Message(); };
  F->Show();
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_EQ(recu, "boum");
  bool ensuite = false;
  // A second click with a harmless handler shows that the exception neither stopped the loop nor
  // left the button stuck.
  b->OnClick = [&](TControl*) { ensuite = true; };
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*b));
  EXPECT_TRUE(ensuite);
}

TEST_F(FenetresTest, UnReveilDUnAutreThreadFinitLAttenteDeLaBoucle) {
  F->Show();
  // Pending work would let HandleMessage return without sleeping, and the wake-up would go
  // untested.
  E.Pilote.JusquAuRepos();
  bool recu = false;
  std::thread t([&] {
    // Holds the post back until the main thread is blocked in its wait. Posted earlier, the call
    // would simply be found in the queue.
    E.Horloge.AttendreAttentesBloquees(1);
    E.Systeme.Poster([&] { recu = true; });
  });
  Application().HandleMessage();  // idle: sleeps without limit until the call comes, then runs it
  t.join();
  EXPECT_TRUE(recu);
}

TEST_F(FenetresTest, TerminateFinitRunApresLeCrochetDeSortie) {
  bool hook = false;
  Application().QuitHook = [&] { hook = true; };
  // Queued beforehand because Run does not return until the application is terminated.
  E.Systeme.Poster([] { Application().Terminate(); });
  Application().Run();
  EXPECT_TRUE(hook);
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(FenetresTest, LaBulleParaitApresLeDelaiEtSEnVaAvecLaSouris) {
  auto* s = new TSonde(F);
  s->SetParent(F);
  s->SetBounds(0, 0, 50, 40);
  s->Hint = "Une aide";
  s->ShowHint = true;
  F->Show();
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*s));
  E.Pilote.Avancer(400);
  EXPECT_FALSE(Application().HintVisible());
  // 400 + 150 = 550 in total, so the hint's delay must lie above 400 and be no more than 550.
  E.Pilote.Avancer(150);
  EXPECT_TRUE(Application().HintVisible());
  EXPECT_EQ(Application().HintCourant(), "Une aide");
  E.Pilote.Deplacer({100 + 150, 100 + 100});
  EXPECT_FALSE(Application().HintVisible());
}

TEST_F(FenetresTest, LaMoletteVaAuControleSousLaSourisEtUnChangementDEchelleRedimensionneLaForme) {
  struct TDefilant : TCustomControl {
    using TCustomControl::TCustomControl;
    int Delta = 0;
    bool DoMouseWheel(TShiftState, int ADelta, TPoint) override {
      Delta += ADelta;
      // True reports the wheel movement as handled.
      return true;
    }
  };
  auto* d = new TDefilant(F);
  d->SetParent(F);
  d->SetBounds(10, 10, 50, 40);
  F->Show();
  E.Pilote.Molette(TEcranVirtuel::Centre(*d), -240);
  EXPECT_EQ(d->Delta, -240);
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geEchelle;
  e.Fenetre = F->Fenetre().Id();
  // X carries the new dots per inch. The control's edges 10, 10, 60, 50 double to 20, 20, 120,
  // 100, and the form's width goes from 200 to 400.
  e.X = 192;
  E.Systeme.Empiler(e);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(F->PixelsPerInch, 192);
  EXPECT_EQ(d->BoundsRect(), Rect(20, 20, 120, 100));
  EXPECT_EQ(F->Width(), 400);
}

// A button anchored to the right of a bottom row (a dialog's "Fermer") stays at its scaled place
// when the form goes to twice the scale, inside the row.
TEST_F(FenetresTest, AChildAnchoredToTheRightStaysAtItsScaledPlaceWhenTheScaleDoubles) {
  auto* rangee = new TCustomControl(F);
  rangee->SetParent(F);
  rangee->SetAlign(TAlign::alBottom);
  rangee->SetHeight(30);
  auto* bouton = new TCustomControl(F);
  bouton->SetParent(rangee);
  // Reads the row's width after alBottom has stretched it to 200, so the button spans 114 to 194
  // and ends 6 from the edge.
  bouton->SetBounds(rangee->Width() - 86, 3, 80, 24);
  bouton->SetAnchors(akTop | akRight);
  const TRect avant = bouton->BoundsRect();
  F->Show();
  TEvenementFenetre e;
  e.Genre = TGenreEvenement::geEchelle;
  e.Fenetre = F->Fenetre().Id();
  e.X = 192;
  E.Systeme.Empiler(e);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(bouton->BoundsRect(), Rect(2 * avant.Left, 2 * avant.Top, 2 * avant.Right, 2 * avant.Bottom));
  // The row is 400 wide and the button ends at 388: the gap of 6 has doubled too. Applying the
  // anchor on top of the scaling would move the button away from this place.
  EXPECT_EQ(rangee->Width() - bouton->Left() - bouton->Width(), 12);
  // Resized afterwards, the row keeps the button at its distance from the edge.
  F->SetWidth(F->Width() + 50);
  EXPECT_EQ(rangee->Width() - bouton->Left() - bouton->Width(), 12);
}

TEST_F(FenetresTest, UnComposantLibereSesPossedesEtPrevientSesAbonnes) {
  struct TAbonne : TComponent {
    TComponent* Vu = nullptr;
    // No owner, because this object lives on the stack and must not be deleted by another
    // component.
    TAbonne() : TComponent(nullptr) {}
    void Notification(TComponent* A, TOperation O) override {
      if (O == TOperation::opRemove) Vu = A;
    }
  } abonne;
  auto* p = new TComponent(nullptr);
  auto* fils = new TComponent(p);
  fils->FreeNotification(&abonne);
  EXPECT_EQ(p->ComponentCount(), 1);
  delete p;
  // The owned component is gone by now; only its address is compared, and it must not be
  // dereferenced.
  EXPECT_EQ(abonne.Vu, fils);
}

}  // namespace

namespace {

class EditTest : public FenetresTest {
 protected:
  TEdit* Ed = nullptr;
  void SetUp() override {
    FenetresTest::SetUp();
    Ed = new TEdit(F);
    Ed->SetParent(F);
    Ed->SetBounds(10, 10, 150, 22);
    F->Show();
    // Lets the form settle with its edit, so that typed text goes to the edit from the first key.
    E.Pilote.JusquAuRepos();
  }
};

TEST_F(EditTest, LeTexteSaisiParLaMethodeDeSaisieEstCoupeALaLimiteEnUnitesUtf16) {
  // The limit counts UTF-16 units: three for the word and two for the emoji make 5, which leaves
  // room for only the first letter of "ab".
  Ed->MaxLength = 6;
  E.Pilote.Taper("été");
  E.Pilote.Taper("😀");
  EXPECT_EQ(Ed->Text(), "été😀");
  EXPECT_EQ(Ed->SelStart(), 5);
  E.Pilote.Taper("ab");
  EXPECT_EQ(Ed->Text(), "été😀a");
  E.Pilote.Touche(VK_BACK);
  // The second press removes the emoji whole, both of its units, and not half a pair.
  E.Pilote.Touche(VK_BACK);
  EXPECT_EQ(Ed->Text(), "été");
  Ed->MaxLength = 4;
  Ed->SetText("abc😀");
  // Three letters and an emoji make 5 units. The emoji is dropped entirely, since keeping 4 units
  // would cut its pair in two.
  EXPECT_EQ(Ed->Text(), "abc");
}

TEST_F(EditTest, LaSelectionAuClavierSeCopieEtSeCollePlusLoin) {
  E.Pilote.Taper("Bonjour monde");
  E.Pilote.Touche(VK_LEFT, ssShift);
  E.Pilote.Touche(VK_LEFT, ssShift);
  EXPECT_EQ(Ed->SelText(), "de");
  E.Pilote.Touche('C', ssCtrl);
  EXPECT_EQ(E.Systeme.LirePressePapiers(), "de");
  // Moves the caret to the start and drops the selection; otherwise the paste would replace "de"
  // with itself.
  E.Pilote.Touche(VK_HOME);
  E.Pilote.Touche('V', ssCtrl);
  EXPECT_EQ(Ed->Text(), "deBonjour monde");
  Ed->SelectAll();
  E.Pilote.Touche('X', ssCtrl);
  EXPECT_EQ(Ed->Text(), "");
  EXPECT_EQ(E.Systeme.LirePressePapiers(), "deBonjour monde");
  E.Systeme.EcrirePressePapiers("une\r\nligne");
  E.Pilote.Touche('V', ssCtrl);
  // The edit holds a single line, so the line break is removed from pasted text and its two parts
  // are joined.
  EXPECT_EQ(Ed->Text(), "uneligne");
}

TEST_F(EditTest, UnClicPlaceLeCurseurEtUnGlisserSelectionne) {
  Ed->SetText("abcdef");
  TCanvas& c = Ed->Canvas();
  const std::vector<int> p = c.PositionsCaracteres("abcdef");
  // Six characters have seven boundaries, the last being the end of the text.
  ASSERT_EQ(p.size(), 7u);
  // The text starts 3 pixels in. Dragging from boundary 2 to boundary 5 covers the third to fifth
  // letters.
  E.Pilote.Appuyer(Ed->ClientToScreen({3 + p[2], 10}));
  E.Pilote.Relacher(Ed->ClientToScreen({3 + p[5], 10}));
  EXPECT_EQ(Ed->SelStart(), 2);
  EXPECT_EQ(Ed->SelText(), "cde");
}

// A text narrower than the edit sits where its alignment puts it and clicks follow it; a wider
// one scrolls as a left-aligned one.
struct CasAlignement {
  const char* Nom;
  TAlignment Alignement;
  const char* Texte;
  int Quart;  // where the text starts in the free width, in quarters (left 0, centre 2, right 4)
};

class EditAlignementTest : public EditTest, public ::testing::WithParamInterface<CasAlignement> {};

TEST_P(EditAlignementTest, LesClicsSuiventLeTexteAligne) {
  Ed->SetAlignment(GetParam().Alignement);
  Ed->SetText(GetParam().Texte);
  TCanvas& c = Ed->Canvas();
  c.Font = Ed->Font();
  const std::vector<int> p = c.PositionsCaracteres(GetParam().Texte);
  // 144 is the edit's width of 150 less 3 on each side. A text wider than that leaves no free
  // width, never a negative one.
  const int libre = std::max(0, 144 - p.back());
  // Only the centred case halves the free width; otherwise quarters 0 and 4 give no shift and the
  // full shift.
  const int x0 = 3 + (GetParam().Quart == 2 ? libre / 2 : libre * GetParam().Quart / 4);
  E.Pilote.Appuyer(Ed->ClientToScreen({x0 + p[2], 10}));
  E.Pilote.Relacher(Ed->ClientToScreen({x0 + p[5], 10}));
  EXPECT_EQ(Ed->SelStart(), 2);
  EXPECT_EQ(Ed->SelLength(), 3);
  // Left of a right-aligned short text: the start of the text.
  if (GetParam().Quart == 4) {
    EXPECT_EQ(Ed->PositionAuPoint(5), 0);
  }
}

// The overlong text is right-aligned but listed with quarter 0: it is expected to start at the
// left, and that value also skips the check of the empty space before the text.
INSTANTIATE_TEST_SUITE_P(Alignements, EditAlignementTest,
                         ::testing::Values(CasAlignement{"Gauche", taLeftJustify, "abcdef", 0},
                                           CasAlignement{"Droite", taRightJustify, "abcdef", 4},
                                           CasAlignement{"Centre", taCenter, "abcdef", 2},
                                           CasAlignement{"DroiteTropLongDefileCommeAGauche", taRightJustify,
                                                         "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz", 0}),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST(CanvasAjouts, LesPositionsDesCaracteresComptentLesUnitesUtf16EtLAccelerateurEstSouligne) {
  TImage img(60, 20, clWhite);
  TCanvasImage c(img);
  const std::vector<int> p = c.PositionsCaracteres("a😀b");
  // One unit for each letter and two for the emoji make 4 units, so 5 boundaries.
  ASSERT_EQ(p.size(), 5u);
  // The boundary in the middle of the surrogate pair has no place of its own and takes that of the
  // emoji's start.
  EXPECT_EQ(p[1], p[2]);
  EXPECT_LT(p[2], p[3]);
  c.Font.Color = clBlack;
  TRect r = Rect(0, 0, 60, 20);
  c.DrawText("&Fichier", r, DT_SINGLELINE);
  TRect r2 = Rect(0, 0, 60, 20);
  TImage img2(60, 20, clWhite);
  TCanvasImage c2(img2);
  c2.Font.Color = clBlack;
  c2.DrawText("&Fichier", r2, DT_SINGLELINE | DT_NOPREFIX);
  // Drawing must be finished before the image's pixels are read; the later reads in this test
  // follow a Terminer too.
  c.Terminer();
  // The underline sits below the first letter, where no glyph ink is.
  int souligne = 0;
  // Counts inked pixels in a strip 6 wide and 8 high under the first letter; one is enough, as the
  // exact row depends on the font.
  for (int y = 12; y < 20; ++y)
    for (int x = 0; x < 6; ++x) souligne += img.Couleur(x, y) != clWhite;
  EXPECT_GT(souligne, 0);
  // Inverting twice gives the pixels back (the spy's highlight).
  c.Terminer();
  const TColor avant = img.Couleur(2, 2);
  c.InverserRect(Rect(0, 0, 10, 10));
  c.Terminer();
  // White less a colour is its complement in each channel, which is what inverting gives.
  EXPECT_EQ(img.Couleur(2, 2), clWhite - avant);
  c.InverserRect(Rect(0, 0, 10, 10));
  c.Terminer();
  EXPECT_EQ(img.Couleur(2, 2), avant);
  TImage source(4, 4, clRed);
  c.CopyRect(Rect(40, 0, 44, 4), source, Rect(0, 0, 4, 4));
  c.Terminer();
  EXPECT_EQ(img.Couleur(41, 1), clRed);
}

}  // namespace
