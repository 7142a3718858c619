// Placing and moving skinned forms on the headless screen: the requested place, the side of a
// rectangle, the position kinds, the mouse's place for a modal window over a modal one, the
// desktop's frame, Escape on a plain form and the move by drag of borderless windows.

#include "EnvironnementFormes.h"
#include "VerificationsTest.h"
#include "core/I_MessageSimple.h"
#include "forms/VrFichePatience.h"
#include "forms/VrMessages.h"
#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrSkinPanel.h"

namespace {
// A form of the given size, not shown yet.
TVrSkinForm* Forme(int AW, int AH) {
  // Bounds start at the origin, so a test that cares where the form opens has to set the place
  // itself.
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetBounds(0, 0, AW, AH);
  return f;
}
}  // namespace

TEST_F(FormesTest, ARequestedPlaceIsWhereTheFormGoesNotAnOffset) {
  TVrSkinForm* f = Forme(200, 100);
  f->SetBounds(50, 60, 200, 100);
  // Before the showing the point is only kept. It differs from the form's corner on both axes, so
  // an offset would end at (50 + 300, 60 + 200) = (350, 260) instead of (300, 200).
  f->SetDecalage({300, 200});
  EXPECT_EQ(f->BoundsRect(), RectTaille(50, 60, 200, 100)) << "not placed yet: the place waits for the showing";
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(f->Positionnee());
  EXPECT_EQ(f->BoundsRect(), RectTaille(300, 200, 200, 100));
  // Once placed, at once; a point past the work area's edge keeps the form inside.
  f->SetDecalage({1200, 950});
  // Each axis is pulled back by itself: 1200 + 200 = 1400 passes 1280, so the left becomes 1080,
  // and 950 + 100 = 1050 passes 1024, so the top becomes 924.
  EXPECT_EQ(f->BoundsRect(), RectTaille(1280 - 200, 1024 - 100, 200, 100));
  f->SetDecalage({-40, 10});
  EXPECT_EQ(f->BoundsRect(), RectTaille(0, 10, 200, 100));
  // The zero point is refused: the call returns false and moves nothing. The form stands at (0,
  // 10), so a move to the corner would show as a top of 0.
  EXPECT_FALSE(f->AppliquerDecalage({0, 0}));
  EXPECT_EQ(f->BoundsRect(), RectTaille(0, 10, 200, 100));
}

struct CasPresDe {
  const char* Nom;
  TRect Rectangle;
  TPoint Attendu;
};

// Joins the fixture with the parameter, so each case runs on a freshly set up screen and reads its
// own data through GetParam.
class PresDeTest : public FormesTest, public ::testing::WithParamInterface<CasPresDe> {};

// A 200 × 100 form beside a rectangle on a 1280 × 1024 screen.
TEST_P(PresDeTest, GoesBesideTheRectangleOnTheFreeSides) {
  TVrSkinForm* f = Forme(200, 100);
  f->Show();
  E.Pilote.JusquAuRepos();
  f->PositionnerPresDe(GetParam().Rectangle);
  EXPECT_EQ(f->BoundsRect().TopLeft(), GetParam().Attendu);
}

// The left and the underside are tried first: 500 - 200 = 300 and 330 fit. With the rectangle at
// 100 the left would be -100, so the form starts at its right edge, 200. Below 980 it would end at
// 1080, so it goes above, at 950 - 100 = 850. When neither side fits, the gaps decide: 40 on the
// left against 130 on the right gives 1280 - 200 = 1080, and 20 above against 64 below gives 1024
// - 100 = 924.
INSTANTIATE_TEST_SUITE_P(
    Cas, PresDeTest,
    ::testing::Values(CasPresDe{"LeftAndBelow", Rect(500, 300, 600, 330), {300, 330}},
                      CasPresDe{"RightWhenNoRoomOnTheLeft", Rect(100, 300, 200, 330), {200, 330}},
                      CasPresDe{"AboveWhenNoRoomBelow", Rect(500, 950, 600, 980), {300, 850}},
                      // No room on either side: the edge of the side with more room (by the
                      // distances between the corners of the work area and the rectangle).
                      CasPresDe{"NeitherSideMoreRoomBottomRight", Rect(40, 20, 1150, 960), {1080, 924}},
                      CasPresDe{"NeitherSideMoreRoomTopLeft", Rect(150, 80, 1250, 1000), {0, 0}}),
    testsolvard::NomDuCas());

struct CasPositionFiche {
  const char* Nom;
  TPosition Demande;
  TPosition Attendu;
};

class PositionFicheTest : public FormesTest, public ::testing::WithParamInterface<CasPositionFiche> {};

TEST_P(PositionFicheTest, MapsThePositionKinds) {
  TVrSkinForm* f = Forme(200, 100);
  // Starting from a kind other than the expected one makes a call that changes nothing fail, in
  // the cases that expect another kind.
  f->Position = TPosition::poOwnerFormCenter;
  f->SetPositionFiche(GetParam().Demande);
  EXPECT_EQ(f->Position, GetParam().Attendu);
}

// Two kinds are folded into another: poDefault into poDesigned and poDesktopCenter into
// poScreenCenter. The other four are kept as asked.
INSTANTIATE_TEST_SUITE_P(
    Cas, PositionFicheTest,
    ::testing::Values(CasPositionFiche{"Designed", TPosition::poDesigned, TPosition::poDesigned},
                      CasPositionFiche{"DefaultBecomesDesigned", TPosition::poDefault, TPosition::poDesigned},
                      CasPositionFiche{"ScreenCenter", TPosition::poScreenCenter, TPosition::poScreenCenter},
                      CasPositionFiche{"DesktopBecomesScreen", TPosition::poDesktopCenter, TPosition::poScreenCenter},
                      CasPositionFiche{"MainForm", TPosition::poMainFormCenter, TPosition::poMainFormCenter},
                      CasPositionFiche{"OwnerForm", TPosition::poOwnerFormCenter, TPosition::poOwnerFormCenter}),
    testsolvard::NomDuCas());

TEST_F(FormesTest, AModalFormOverAModalOneOpensAtTheMouse) {
  TVrSkinForm* premiere = Forme(300, 200);
  TVrSkinForm* seconde = Forme(200, 100);
  TRect place;
  E.Pilote.Deplacer({400, 300});
  // Queued before ShowModal because that call returns only once the form is closed; the steps run
  // while it is open. Capturing locals by reference works since both modal calls end before the
  // test does.
  Ensuite([&] {
    // The pointer moves after the first form has opened, so the place read below can only come
    // from where the mouse is when the second opens: 1250 + 32 = 1282 is pulled back to 1080, and
    // 500 fits as it is.
    E.Pilote.Deplacer({1250, 500});
    Ensuite([&] {
      place = seconde->BoundsRect();
      seconde->Close();
    });
    (void)seconde->ShowModal();
    // Reached only after the inner ShowModal has returned; closing the first form then lets the
    // outer one return.
    premiere->Close();
  });
  (void)premiere->ShowModal();
  // A cursor's width right of the pointer, kept on the work area.
  EXPECT_EQ(place, RectTaille(1280 - 200, 500, 200, 100));
}

TEST_F(FormesTest, TheDesktopsFrameFollowsTheBorderAndTheResizing) {
  TVrSkinForm* f = Forme(200, 100);
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(f->Fenetre().Decoree());
  EXPECT_FALSE(f->Fenetre().Redimensionnable()) << "a form is not resizeable unless asked";
  f->SetMaximiser(true);
  // Asked for on a window already on the screen, so the change has to reach the existing desktop
  // window as well as BorderStyle.
  f->SetRedimensionnable(true);
  EXPECT_EQ(f->BorderStyle, TFormBorderStyle::bsSizeable);
  EXPECT_TRUE(f->Fenetre().Redimensionnable());
  EXPECT_TRUE(f->Fenetre().Maximisable());
  f->SetSansBordure(true);
  EXPECT_FALSE(f->Fenetre().Decoree());
  f->SetSansBordure(false);
  EXPECT_TRUE(f->Fenetre().Decoree());
  // The borderless state hides the frame without forgetting the resizing, which comes back with
  // the border.
  EXPECT_TRUE(f->Fenetre().Redimensionnable());
}

TEST_F(FormesTest, EscapeClosesAPlainFormFromAnyControlButNotAKeptKeyNorAnEmbeddedForm) {
  TVrSkinForm* f = Forme(300, 150);
  f->Show();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(f->Visible()) << "nothing of the form has the keyboard: Escape closes it";
  auto* edit = new TVrEdit(f);
  edit->SetParent(f);
  edit->SetBounds(10, 10, 120, 22);
  auto* combo = new TVrComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(10, 50, 120, 22);
  combo->SetItems({"Responsable", "Administrateur"});
  // The same form is shown again after each Escape: closing it here hides it and leaves the object
  // and its controls usable.
  f->Show();
  edit->SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(f->Visible()) << "the edit leaves Escape to the form, which closes";
  f->Show();
  combo->SetFocus();
  combo->SetDroppedDown(true);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(combo->DroppedDown());
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_TRUE(f->Visible()) << "the open list takes Escape for itself";
  // The list is closed by now, so the same key on the same focused control goes on to the form.
  // Two presses are needed in all.
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(f->Visible()) << "from the closed combo box Escape closes the form";
  TVrSkinForm* incluse = Forme(100, 50);
  incluse->SetParent(Principale);
  int fermetures = 0;
  incluse->OnClose = [&](TForm*, TCloseAction&) { ++fermetures; };
  // The key message is sent straight to the embedded form, so the result does not depend on which
  // control has the keyboard.
  incluse->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
  EXPECT_EQ(fermetures, 0) << "a form inside another closes nothing";
}

struct CasModaleSurNonModale {
  const char* Nom;
  TPosition Genre;
  bool ALaSouris;  // else centred on the anchor
};

class ModaleSurNonModaleTest : public FormesTest, public ::testing::WithParamInterface<CasModaleSurNonModale> {};

// The main form (100, 100, 400 x 300) is shown and not modal.
TEST_P(ModaleSurNonModaleTest, GoesToTheMouseOrIsCentredByItsKind) {
  TVrSkinForm* f = Forme(200, 100);
  f->SetPositionFiche(GetParam().Genre);
  Principale->Activer();
  E.Pilote.JusquAuRepos();
  // Far from the main form's centre, so the two outcomes cannot be confused: (732, 600) at the
  // mouse, (200, 200) when centred.
  E.Pilote.Deplacer({700, 600});
  TRect place;
  Ensuite([&] {
    place = f->BoundsRect();
    f->Close();
  });
  (void)f->ShowModal();
  if (GetParam().ALaSouris)
    EXPECT_EQ(place, RectTaille(700 + 32, 600, 200, 100)) << "a cursor's width right of the pointer";
  else
    EXPECT_EQ(place, RectTaille(100 + (400 - 200) / 2, 100 + (300 - 100) / 2, 200, 100));
}

// ScreenCenter is also expected over the main form, at (200, 200). The middle of the 1280 × 1024
// screen would be (540, 462).
INSTANTIATE_TEST_SUITE_P(Cas, ModaleSurNonModaleTest,
                         ::testing::Values(CasModaleSurNonModale{"Designed", TPosition::poDesigned, true},
                                           CasModaleSurNonModale{"MainFormCenter", TPosition::poMainFormCenter, false},
                                           CasModaleSurNonModale{"OwnerFormCenter", TPosition::poOwnerFormCenter, false},
                                           CasModaleSurNonModale{"ScreenCenter", TPosition::poScreenCenter, false}),
                         testsolvard::NomDuCas());

TEST_F(FormesTest, AFormThatIsNotModalStaysWhereItsOwnerPutIt) {
  TVrSkinForm* f = Forme(200, 100);
  f->SetBounds(150, 170, 200, 100);
  Principale->Activer();
  E.Pilote.JusquAuRepos();
  // The same pointer place as in the modal cases: if the mouse rule applied to Show too, the form
  // would land at (732, 600).
  E.Pilote.Deplacer({700, 600});
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->BoundsRect(), RectTaille(150, 170, 200, 100));
}

TEST_F(FormesTest, MinimalMarginsPadTheAlignedChildren) {
  TVrSkinForm* f = Forme(200, 100);
  auto* haut = new TVrSkinPanel(f);
  haut->SetParent(f);
  haut->SetHeight(30);
  haut->SetAlign(TAlign::alTop);
  auto* corps = new TVrSkinPanel(f);
  corps->SetParent(f);
  corps->SetAlign(TAlign::alClient);
  // Taken before the margins change and used for all the checks, so these measure the children
  // against the full client area.
  const TRect client = f->ClientRect();
  EXPECT_EQ(haut->BoundsRect(), Rect(client.Left, client.Top, client.Right, client.Top + 30));
  // The change realigns the children at once. The top panel keeps its height of 30 and moves from
  // 0..30 to 2..32; the body takes what is left, 2 pixels in from the other sides.
  f->SetMargesMinimales(true);
  EXPECT_EQ(haut->BoundsRect(), Rect(client.Left + 2, client.Top + 2, client.Right - 2, client.Top + 32));
  EXPECT_EQ(corps->BoundsRect(), Rect(client.Left + 2, client.Top + 32, client.Right - 2, client.Bottom - 2));
  f->SetMargesMinimales(false);
  EXPECT_EQ(corps->BoundsRect(), Rect(client.Left, client.Top + 30, client.Right, client.Bottom));
}

TEST_F(FormesTest, AFormGivenAParentLosesItsFrameAndMovesToTheParentsCorner) {
  TVrSkinForm* f = Forme(180, 90);
  f->SetBounds(240, 130, 180, 90);
  f->SetPositionFiche(TPosition::poMainFormCenter);
  // Place, position kind and border width are all given values other than the expected ones, so
  // each reset by SetParent can be seen.
  f->LargeurBordure = 3;
  f->SetParent(Principale);
  EXPECT_EQ(f->BoundsRect(), RectTaille(0, 0, 180, 90));
  EXPECT_EQ(f->BorderStyle, TFormBorderStyle::bsNone);
  EXPECT_EQ(f->Position, TPosition::poDesigned);
  EXPECT_EQ(f->LargeurBordure, 0);
}

TEST_F(FormesTest, AResizeableWindowIsNeverMadeSmallerThanAHundredPixelsSquareUnlessEmbedded) {
  TVrSkinForm* f = Forme(300, 200);
  f->SetRedimensionnable(true);
  f->Show();
  E.Pilote.JusquAuRepos();
  // The desktop is told, so the user cannot drag the frame smaller either.
  EXPECT_EQ(f->Fenetre().LimitesTaille(), (TFenetreSysteme::TLimitesTaille{100, 100, 0, 0}));
  // Bounds set by code meet the same minimum: 50 × 40 is raised to 100 on each side.
  f->SetBounds(f->Left(), f->Top(), 50, 40);
  EXPECT_EQ(f->BoundsRect().Width(), 100);
  EXPECT_EQ(f->BoundsRect().Height(), 100);
  TVrSkinForm* g = Forme(300, 200);
  // Resizeable like the first form, so having a parent is what lifts the minimum.
  g->SetRedimensionnable(true);
  g->SetParent(Principale);
  g->SetBounds(0, 0, 50, 40);
  EXPECT_EQ(g->BoundsRect(), RectTaille(0, 0, 50, 40));
}

TEST_F(FormesTest, AShownFormPaintsItsCaptionTextAgainAsSoonAsItChanges) {
  TVrSkinForm* f = Forme(300, 120);
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(f->RectCaption().IsEmpty());
  f->SetShowCaption("Aucune donnée");
  E.Pilote.JusquAuRepos();
  const TRect centre = f->RectCaption();
  // Stops here on an empty rectangle, since the comparisons with it below would mean nothing.
  ASSERT_FALSE(centre.IsEmpty());
  // The tolerance of one pixel absorbs the halves lost when an odd width is divided by two.
  EXPECT_NEAR(centre.Left + centre.Width() / 2, f->ClientRect().Width() / 2, 1);
  f->SetShowCaptionHAlign(taLeftJustify);
  f->SetShowCaptionVAlign(taAlignTop);
  E.Pilote.JusquAuRepos();
  EXPECT_LT(f->RectCaption().Left, centre.Left);
  EXPECT_EQ(f->RectCaption().Top, 0);
  f->SetShowCaption("");
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(f->RectCaption().IsEmpty());
}

TEST_F(FormesTest, AMessageIsMovedByDraggingItsBody) {
  TRect avant, apres;
  uint32_t deplacee = 0;
  Ensuite([&] {
    auto* d = dynamic_cast<TVrCustomMessage*>(Dessus());
    ASSERT_TRUE(d);
    avant = d->BoundsRect();
    // The title band, left of its buttons.
    const TPoint p = TEcranVirtuel::Ecran(*d->Titre(), d->Titre()->Width() / 3, d->Titre()->Height() / 2);
    E.Pilote.Appuyer(p);
    // Read between press and release, the only time a window is being moved; after the release it
    // is 0 again.
    deplacee = E.Systeme.FenetreDeplacee();
    E.Pilote.Deplacer({p.X + 40, p.Y + 30});
    // Two moves show that the place follows from the press and not from a sum of the steps: the
    // end is (+70, -20), where adding both would give (+110, +10).
    E.Pilote.Deplacer({p.X + 70, p.Y - 20});
    E.Pilote.Relacher({p.X + 70, p.Y - 20});
    apres = d->BoundsRect();
    EXPECT_EQ(E.Systeme.FenetreDeplacee(), 0u) << "the release ends the move";
    // Return answers the message, which lets the call that opened it come back to the checks
    // below.
    E.Pilote.Touche(VK_RETURN);
  });
  (void)DemanderConfirmationSimple("Continuer ?", "Question");
  EXPECT_NE(deplacee, 0u) << "the press hands the move to the desktop";
  EXPECT_EQ(apres, RectTaille(avant.Left + 70, avant.Top - 20, avant.Width(), avant.Height()));
}

TEST_F(FormesTest, AWaitWindowIsMovedByDraggingItsGauge) {
  TFabriqueMerePatience f(false);
  f.Instancier(TGUID::Litteral("{11111111-2222-3333-4444-777777777777}"), VrPOInfinie, "Attente");
  f.Afficher(TGUID::Litteral("{11111111-2222-3333-4444-777777777777}"));
  // The window is found by the same identifier it was created and shown under. The pointer is used
  // only before Liberer is called with that identifier.
  TVrMerePatience* w = f.Fenetre(TGUID::Litteral("{11111111-2222-3333-4444-777777777777}"));
  E.Pilote.JusquAuRepos();
  const TRect avant = w->BoundsRect();
  const TPoint p = TEcranVirtuel::Centre(*w->Jauge());
  E.Pilote.Appuyer(p);
  E.Pilote.Deplacer({p.X - 50, p.Y + 25});
  E.Pilote.Relacher({p.X - 50, p.Y + 25});
  EXPECT_EQ(w->BoundsRect(), RectTaille(avant.Left - 50, avant.Top + 25, avant.Width(), avant.Height()));
  f.Liberer(TGUID::Litteral("{11111111-2222-3333-4444-777777777777}"));
}

// Every skinned form starts from the program's default look: the theme's form colour and the
// default font in the theme's text colour (the ShowCaption text is drawn in it).
TEST_F(FormesTest, ASkinnedFormStartsFromTheDefaultLookOfItsTheme) {
  auto& o = OptionsLibrairiesGlobales();
  for (const bool sombre : {false, true}) {
    // Set before the form is created, because the test reads the look the form starts with and not
    // a later change of theme.
    o.GestionThemesVCL.ModeSombre = sombre;
    TVrSkinForm* f = Forme(200, 100);
    EXPECT_EQ(f->Color(), sombre ? TColor(0x00000000) : TColor(0x00F8F8F8));
    EXPECT_EQ(f->Font().Color, CouleurTexteParDefaut(true));
    // A negative height measures the characters without the internal leading: 8 points at 96
    // pixels per inch is 8 × 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(f->Font().Height, -11);
    EXPECT_EQ(f->PixelsPerInch, 96);
    delete f;
  }
  // The options are global and outlive the test, so the light mode is put back for those that
  // follow.
  o.GestionThemesVCL.ModeSombre = false;
}
