// The transfer panel on the headless screen: the four moves with their order kept (the origin
// ascending, the destination in arrival order), the owner's refusals, the reordering of the
// destination, and the same moves with the mouse: double clicks and drags between the lists.

#include "listext/VrSkinTransfert.h"

#include "forms/EnvironnementFormes.h"
#include "html/VrHTMLUtils.h"
#include "list/HintsListe.h"
#include "VerificationsTest.h"
#include "platform/rtl/Format.h"

namespace {

// A column that writes each row's element number.
class TColonneElement : public TInfoColonne {
 public:
  // Keeps a reference to the panel and copies no element. The cells are drawn from the panel's
  // current vectors, so a move shows at the next paint without telling the column.
  TColonneElement(TVrSkinTransfert& AT, bool ADestination) : FT(AT), FDestination(ADestination) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) override {
    const auto e = FDestination ? FT.GetElementsDestination() : FT.GetElementsOrigine();
    Grille()->Peintre()->FillStdCell(ARect, AState);
    // Row 0 is the title, so row 1 shows element 0 of its side. A row beyond the elements gets its
    // background and no text, which keeps the index inside the vector.
    if (ARow >= 1 && ARow <= static_cast<int32_t>(e.size()))
      (void)Grille()->Peintre()->DrawStdCell(ARect, Format("Élément %d", {e[static_cast<size_t>(ARow - 1)]}), AState,
                                              taLeftJustify, 0, clNone, TBrushStyle::bsClear, taVerticalCenter);
  }

 private:
  TVrSkinTransfert& FT;
  bool FDestination;
};

class VrSkinTransfertTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 300);
    Monter();
  }
  // A fresh panel: origin 1 3 5, destination 9 7.
  void Monter() {
    // On the first call T is null and the delete does nothing. Later calls let a table start each
    // case from the same panel, whatever the previous one moved.
    delete T;
    Journal.clear();
    T = new TVrSkinTransfert(Principale);
    T->SetParent(Principale);
    T->SetBounds(10, 10, 380, 240);
    for (bool d : {false, true}) {
      auto* c = new TColonneElement(*T, d);
      c->Create("2", "Éléments", "Éléments", 100, "", false, nullptr);
      T->AjouterColonne(d, c);
    }
    // Added out of order on purpose: the origin sorts them into 1 3 5, while the destination keeps
    // 9 before 7, in their order of arrival. The events are connected further down, so these
    // additions leave nothing in the journal.
    for (uint32_t e : {5u, 1u, 3u}) T->AjouterOrigine(e);
    for (uint32_t e : {9u, 7u}) T->AjouterDestination(e);
    T->OnListeChange = [this](TComponent*) { Journal.push_back("change"); };
    // An entry holds the side reached and the elements in the order they are passed, such as "dest
    // 1 5". The tests can then check the order of the elements and the order of the events with
    // one comparison.
    T->SurPassageVersDestination = [this](TComponent*, const std::vector<uint32_t>& A) {
      Journal.push_back("dest" + Liste(A));
    };
    T->SurPassageVersOrigine = [this](TComponent*, const std::vector<uint32_t>& A) { Journal.push_back("orig" + Liste(A)); };
    // The dragged row's caption, from its position on its side.
    T->SurInfoDragOrigine = [this](TComponent*, int32_t, int32_t APos) { return Texte(T->GetElementsOrigine(), APos); };
    T->SurInfoDragDestination = [this](TComponent*, int32_t, int32_t APos) {
      return Texte(T->GetElementsDestination(), APos);
    };
    T->MettreAJour();
    E.Pilote.JusquAuRepos();
  }
  static std::string Liste(const std::vector<uint32_t>& A) {
    std::string r;
    for (uint32_t e : A) r += " " + std::to_string(e);
    return r;
  }
  static std::string Texte(const std::vector<uint32_t>& ACote, int32_t APos) {
    // APos counts elements from 0, unlike the ranks used by Selection and Ligne, which start at 1.
    // A position outside the side gives an empty caption.
    return APos >= 0 && APos < static_cast<int32_t>(ACote.size()) ? Format("Élément %d", {ACote[static_cast<size_t>(APos)]})
                                                                   : std::string();
  }
  // Returns grid row numbers, not elements: row 0 is the title, so 1 means the first element of
  // that side.
  static std::vector<uint32_t> Selection(TVrSkinListe* L) {
    std::vector<uint32_t> r;
    for (int32_t i = 0; i < L->GetLignesSelectionnees().Nombre(); ++i) r.push_back(L->GetLignesSelectionnees().Lire(i));
    return r;
  }
  void Selectionner(TVrSkinListe* L, std::initializer_list<uint32_t> ARangs) {
    L->Liste().ViderLignesSelectionnees();
    for (uint32_t r : ARangs) (void)L->Liste().AjouterLigneSelection(r);
    // The selection is changed directly in the grid, so the panel is asked to update itself; the
    // buttons then follow the new selection.
    T->MettreAJour();
  }
  // The screen point of a data row of a list.
  TPoint Ligne(TVrSkinListe* L, int ARang) {
    // ARang starts at 1: with one title row, rank 1 is grid row 1. The point is taken 20 pixels
    // from the left edge, at mid-height of the row.
    const TRect r = L->Liste().CellRect(0, L->FixedRows() + ARang - 1);
    return L->Liste().ClientToScreen({r.Left + 20, (r.Top + r.Bottom) / 2});
  }
  // Presses on a row and drags it to AVers, the button still down.
  void Amener(TPoint ADe, TPoint AVers) {
    E.Pilote.Appuyer(ADe);
    // A small first move takes the press far enough to become a drag; the halfway point and the
    // target then come as further moves with the left button held. Jumping straight from press to
    // release could pass for a click.
    E.Pilote.Deplacer({ADe.X + 6, ADe.Y + 6}, ssLeft);
    E.Pilote.Deplacer({(ADe.X + AVers.X) / 2, (ADe.Y + AVers.Y) / 2}, ssLeft);
    E.Pilote.Deplacer(AVers, ssLeft);
  }
  void Glisser(TPoint ADe, TPoint AVers) {
    Amener(ADe, AVers);
    E.Pilote.Relacher(AVers);
    E.Pilote.JusquAuRepos();
  }

  TVrSkinTransfert* T = nullptr;
  std::vector<std::string> Journal;
};

using V = std::vector<uint32_t>;

struct CasTransfert {
  const char* Nom;
  bool Origine;           // the selection is made in the origin (else the destination)
  std::vector<uint32_t> Rangs;
  void (TVrSkinTransfert::*Action)();
  // The expected lists after the action. The elements are given by number, but the two selections
  // by row, counted from 1.
  std::vector<uint32_t> Origine_, Destination, SelectionOrigine, SelectionDestination;
  std::vector<std::string> Journal;
};

TEST_F(VrSkinTransfertTest, TheFourButtonsMoveRowsAndKeepEachSidesOrder) {
  // Rows 1 and 3 of the origin are elements 1 and 5; they land after 9 7, as rows 3 and 4, and are
  // selected there. On the way back everything is sorted: the destination holds 9 7, yet the event
  // says "orig 7 9", and they arrive at rows 4 and 5.
  const CasTransfert cas[] = {
      {"SelectionVersLaDroite", true, {1, 3}, &TVrSkinTransfert::TransfererSelectionVersDestination, {3}, {9, 7, 1, 5},
       {}, {3, 4}, {"dest 1 5", "change"}},
      {"SelectionVersLaGauche", false, {1}, &TVrSkinTransfert::TransfererSelectionVersOrigine, {1, 3, 5, 9}, {7},
       {4}, {}, {"orig 9", "change"}},
      {"ToutVersLaDroite", true, {}, &TVrSkinTransfert::TransfererToutVersDestination, {}, {9, 7, 1, 3, 5}, {},
       {3, 4, 5}, {"dest 1 3 5", "change"}},
      {"ToutVersLaGauche", false, {}, &TVrSkinTransfert::TransfererToutVersOrigine, {1, 3, 5, 7, 9}, {}, {4, 5}, {},
       {"orig 7 9", "change"}},
  };
  for (const CasTransfert& c : cas) {
    SCOPED_TRACE(c.Nom);
    Monter();
    Selectionner(c.Origine ? T->SkinListeOrigine : T->SkinListeDestination, std::initializer_list<uint32_t>{});
    // Rows are added one at a time because the case stores them in a vector, while Selectionner
    // takes an initializer list; the call above only empties the selection. The panel is updated
    // after the last one.
    for (uint32_t r : c.Rangs) (void)(c.Origine ? T->SkinListeOrigine : T->SkinListeDestination)->Liste().AjouterLigneSelection(r);
    T->MettreAJour();
    (T->*c.Action)();
    EXPECT_EQ(T->GetElementsOrigine(), c.Origine_);
    EXPECT_EQ(T->GetElementsDestination(), c.Destination);
    EXPECT_EQ(Selection(T->SkinListeOrigine), c.SelectionOrigine);
    EXPECT_EQ(Selection(T->SkinListeDestination), c.SelectionDestination);
    EXPECT_EQ(Journal, c.Journal);
    EXPECT_EQ(T->SkinListeOrigine->RowCount(), 1 + static_cast<int>(c.Origine_.size()));
    EXPECT_EQ(T->SkinListeDestination->RowCount(), 1 + static_cast<int>(c.Destination.size()));
  }
}

TEST_F(VrSkinTransfertTest, RefusedElementsStayBehindSelected) {
  T->SurRequetePassage = [](TComponent*, uint32_t AElement, TypeRequete) { return AElement != 3; };
  Selectionner(T->SkinListeOrigine, {1, 2, 3});
  T->TransfererSelectionVersDestination();
  EXPECT_EQ(T->GetElementsOrigine(), V{3});
  EXPECT_EQ(T->GetElementsDestination(), (V{9, 7, 1, 5}));
  // Element 3 was row 3 - 1 = 2 of the origin and is now alone, so its selection must have
  // followed it to row 1.
  EXPECT_EQ(Selection(T->SkinListeOrigine), V{1});
  EXPECT_EQ(Selection(T->SkinListeDestination), (V{3, 4}));
  // An origin holding only refused elements offers no move.
  EXPECT_FALSE(T->BoutonToutVersDest->Enabled());
}

TEST_F(VrSkinTransfertTest, ARefusedTransferMovesNothingButStillTellsTheChange) {
  uint32_t demandes = 0, accordes = 0;
  T->SurRequetePassage = [](TComponent*, uint32_t AElement, TypeRequete) { return AElement != 3; };
  T->SurRequeteTransfert = [&](TComponent*, uint32_t D, uint32_t A) {
    demandes = D;
    accordes = A;
    return false;
  };
  T->TransfererToutVersDestination();
  // The owner is told how many elements were asked for, 3, and how many passed the question put
  // for each, 2, since 3 is refused. Answering false stops the whole transfer, including the two
  // accepted ones.
  EXPECT_EQ(demandes, 3u);
  EXPECT_EQ(accordes, 2u);
  EXPECT_EQ(T->GetElementsOrigine(), (V{1, 3, 5}));
  EXPECT_EQ(T->GetElementsDestination(), (V{9, 7}));
  // No "dest" entry, since nothing crossed, but the change event is still sent. A handler of that
  // event cannot conclude that the lists differ from before.
  EXPECT_EQ(Journal, std::vector<std::string>{"change"});
}

TEST_F(VrSkinTransfertTest, AllToTheRightOnAnEmptyOriginDoesNothingAtAll) {
  T->TransfererToutVersDestination();
  // Forgets the first transfer, which really emptied the origin. The second one must then leave no
  // entry, not even the "change" that a refused transfer sends.
  Journal.clear();
  T->TransfererToutVersDestination();
  EXPECT_TRUE(Journal.empty());
  EXPECT_FALSE(T->BoutonToutVersDest->Enabled());
}

TEST_F(VrSkinTransfertTest, AnElementSentBackReturnsToItsPlaceAmongTheOrigin) {
  Selectionner(T->SkinListeDestination, {2});
  T->TransfererSelectionVersOrigine();
  // Row 2 of the destination is element 7. It is put back by its number and not at the end by
  // chance of arrival, and the selection follows it to row 4.
  EXPECT_EQ(T->GetElementsOrigine(), (V{1, 3, 5, 7}));
  EXPECT_EQ(Selection(T->SkinListeOrigine), V{4});
}

TEST_F(VrSkinTransfertTest, TheArrowsReorderTheDestinationThroughTheOwner) {
  EXPECT_FALSE(T->SkinListeDestination->GetAvecBouton(bFlecheHaut));
  // The panel does not reorder by itself: it names two elements to its owner, who finds their
  // current positions, counted from 0, and calls DeplacerDestination. Setting this handler is also
  // what makes the arrows appear.
  T->SetOnMoveItem([this](TComponent*, uint32_t A, uint32_t B) {
    const auto d = T->GetElementsDestination();
    const auto pos = [&](uint32_t e) { return static_cast<int32_t>(std::find(d.begin(), d.end(), e) - d.begin()); };
    T->DeplacerDestination(pos(A), pos(B));
  });
  EXPECT_TRUE(T->SkinListeDestination->GetAvecBouton(bFlecheHaut));
  T->TransfererToutVersDestination();  // 9 7 1 3 5
  Selectionner(T->SkinListeDestination, {1});
  EXPECT_FALSE(T->SkinListeDestination->GetBouton(bFlecheHaut).Enabled());
  Journal.clear();
  T->DeplacerSelectionDestination(-1);
  EXPECT_TRUE(Journal.empty()) << "row 1 cannot go up";
  Selectionner(T->SkinListeDestination, {2, 3});
  EXPECT_TRUE(T->SkinListeDestination->GetBouton(bFlecheHaut).Enabled());
  Cliquer(&T->SkinListeDestination->GetBouton(bFlecheHaut));
  // Rows 2 and 3 are elements 7 and 1. Both go up one place past 9, so 9 7 1 3 5 becomes 7 1 9 3
  // 5; they stay selected as rows 1 and 2. Two rows moved, but a single change is announced.
  EXPECT_EQ(T->GetElementsDestination(), (V{7, 1, 9, 3, 5}));
  EXPECT_EQ(Selection(T->SkinListeDestination), (V{1, 2}));
  EXPECT_EQ(Journal, std::vector<std::string>{"change"});
  Selectionner(T->SkinListeDestination, {5});
  EXPECT_FALSE(T->SkinListeDestination->GetBouton(bFlecheBas).Enabled());
}

TEST_F(VrSkinTransfertTest, MovingOutOfRangeRaises) {
  // Positions start at 0, so with two elements 2 is already past the end. The move is refused with
  // an exception before anything changes: the next check still starts from 9 7.
  EXPECT_LEVE(EInvalidListOperation, "Index de liste hors limites (2)", T->DeplacerDestination(0, 2));
  // A source of -1 does not raise. The order 9 7 becomes 7 9, the same as taking the last element
  // to the front.
  T->DeplacerDestination(-1, 0);
  EXPECT_EQ(T->GetElementsDestination(), (V{7, 9}));
}

TEST_F(VrSkinTransfertTest, RemovingAnElementKeepsTheSelectionOnTheSameElements) {
  Selectionner(T->SkinListeOrigine, {1, 3});  // elements 1 and 5
  T->RetirerElement(3);
  EXPECT_EQ(T->GetElementsOrigine(), (V{1, 5}));
  // The selection is kept by element and not by row: with 3 gone, element 5 goes from row 3 to row
  // 2 and stays selected. Removing a selected element, below, drops it and leaves 5 alone at row
  // 1.
  EXPECT_EQ(Selection(T->SkinListeOrigine), (V{1, 2}));
  Selectionner(T->SkinListeOrigine, {1, 2});
  T->RetirerElement(1);
  EXPECT_EQ(Selection(T->SkinListeOrigine), V{1});
  EXPECT_TRUE(T->AjouterElement(2, false, true));
  // An element already present is refused with false and is not added twice. The origin shows 2
  // once, sorted before 5.
  EXPECT_FALSE(T->AjouterElement(2, false, true));
  EXPECT_EQ(T->GetElementsOrigine(), (V{2, 5}));
}

// The hint of a row under the mouse is its element's, the first one given, even when the row's
// text fits; a row whose element has none shows its own text.
TEST_F(VrSkinTransfertTest, TheFirstHintOfAnElementStays) {
  T->AjouterHint(1, "premier");
  T->AjouterHint(1, "second");
  T->AjouterHint(9, "neuf");
  auto hint = [](TVrSkinListe* L, int ARang) {
    const TRect r = L->Liste().CellRect(0, L->FixedRows() + ARang - 1);
    std::string texte;
    THintInfo info;
    info.HintControl = &L->Liste();
    // Given in the list's own coordinates, as the point comes from CellRect without conversion to
    // the screen. The hint is written into texte through HintStr, then its HTML is removed to
    // compare the bare words.
    info.CursorPos = {r.Left + 5, (r.Top + r.Bottom) / 2};
    info.HintStr = &texte;
    ComposerHintGrille(L->Liste(), info);
    int largeur = 0;
    return HtmlVersTexte(ExtraireContenuHtml(texte, largeur, 0));
  };
  EXPECT_EQ(hint(T->SkinListeOrigine, 1), "premier");
  EXPECT_EQ(hint(T->SkinListeDestination, 1), "neuf");
  EXPECT_EQ(hint(T->SkinListeDestination, 2), "Élément 7");
}

TEST_F(VrSkinTransfertTest, TheListsShareTheWidthAndTheOddPixelGoesRight) {
  // Made one pixel wider than in the set-up to get an odd total. With a middle panel of 40, 341
  // pixels remain: 170 for the origin, 171 for the destination, which starts at 170 + 40 = 210.
  T->SetBounds(10, 10, 381, 240);
  E.Pilote.JusquAuRepos();
  const int w = T->PanelMilieu->Width();
  EXPECT_EQ(T->SkinListeOrigine->Width(), (381 - w) / 2);
  EXPECT_EQ(T->SkinListeDestination->Width(), (381 - w) / 2 + (381 - w) % 2);
  EXPECT_EQ(T->SkinListeDestination->Left(), T->SkinListeOrigine->Width() + w);
  EXPECT_EQ(T->BoutonSelecVersDest->Width(), w);
  EXPECT_LT(T->BoutonSelecVersDest->Top(), T->BoutonToutVersOrig->Top());
}

TEST_F(VrSkinTransfertTest, ADoubleClickMovesTheRowAcross) {
  E.Pilote.DoubleCliquer(Ligne(T->SkinListeOrigine, 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(T->GetElementsOrigine(), (V{1, 5}));
  EXPECT_EQ(T->GetElementsDestination(), (V{9, 7, 3}));
}

TEST_F(VrSkinTransfertTest, RowsDraggedAcrossMoveAndADragInsideTheDestinationReorders) {
  T->SetOnMoveItem([this](TComponent*, uint32_t A, uint32_t B) {
    const auto d = T->GetElementsDestination();
    const auto pos = [&](uint32_t e) { return static_cast<int32_t>(std::find(d.begin(), d.end(), e) - d.begin()); };
    T->DeplacerDestination(pos(A), pos(B));
  });
  // Two rows of the origin, selected with Ctrl, dragged onto the destination.
  E.Pilote.Cliquer(Ligne(T->SkinListeOrigine, 1));
  // Ctrl adds row 3 to the selection instead of replacing row 1. The drag that follows starts on a
  // row already selected, so it carries both.
  E.Pilote.Cliquer(Ligne(T->SkinListeOrigine, 3), TBoutonSouris::mbLeft, ssCtrl);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Selection(T->SkinListeOrigine), (V{1, 3}));
  EXPECT_TRUE(Selection(T->SkinListeDestination).empty());
  Glisser(Ligne(T->SkinListeOrigine, 1), Ligne(T->SkinListeDestination, 1));
  EXPECT_EQ(T->GetElementsOrigine(), V{3});
  // Dropped on the first row of the destination, the elements are still added at the end: coming
  // from the other list, the row under the mouse does not choose the place. It does for a drag
  // inside the destination, where 5 goes in front of 9.
  EXPECT_EQ(T->GetElementsDestination(), (V{9, 7, 1, 5}));
  // The last destination row dragged onto the first.
  E.Pilote.Cliquer(Ligne(T->SkinListeDestination, 4));
  E.Pilote.JusquAuRepos();
  Glisser(Ligne(T->SkinListeDestination, 4), Ligne(T->SkinListeDestination, 1));
  EXPECT_EQ(T->GetElementsDestination(), (V{5, 9, 7, 1}));
  // And back to the origin.
  Glisser(Ligne(T->SkinListeDestination, 1), Ligne(T->SkinListeOrigine, 1));
  EXPECT_EQ(T->GetElementsOrigine(), (V{3, 5}));
}

struct CasLacher {
  const char* Nom;
  bool Echap;      // the drag is cancelled before the release
  bool SurOrigine;  // released over the origin list (else at APoint of the form)
  TPoint Point;    // in the form's client coordinates
  std::vector<uint32_t> Origine_, Destination;
};

// An origin row released where no list takes it, outside both lists, goes across like ">>"; a
// cancelled drag, or one released back on the origin, moves nothing.
TEST_F(VrSkinTransfertTest, AnOriginRowReleasedOutsideBothListsGoesAcross) {
  // The panel covers 10 to 250 in height on the form, so {200, 20} lies inside it, between the two
  // lists, and {200, 280} below it. Both releases send element 3 across; Escape and a release on
  // the origin leave everything in place.
  const CasLacher cas[] = {
      {"EntreLesListes", false, false, {200, 20}, {1, 5}, {9, 7, 3}},
      {"HorsDuPanneau", false, false, {200, 280}, {1, 5}, {9, 7, 3}},
      {"Annule", true, false, {200, 280}, {1, 3, 5}, {9, 7}},
      {"SurLOrigine", false, true, {}, {1, 3, 5}, {9, 7}},
  };
  for (const CasLacher& c : cas) {
    SCOPED_TRACE(c.Nom);
    Monter();
    E.Pilote.Cliquer(Ligne(T->SkinListeOrigine, 2));
    E.Pilote.JusquAuRepos();
    const TPoint vers = c.SurOrigine ? Ligne(T->SkinListeOrigine, 3) : Principale->ClientToScreen(c.Point);
    Amener(Ligne(T->SkinListeOrigine, 2), vers);
    ASSERT_TRUE(T->SkinListeOrigine->Liste().Glisser().EnCours());
    // The drag shows a refusal at all these points, even at those where the release will move the
    // row: the transfer outside the lists does not depend on what AcceptDrag says.
    EXPECT_FALSE(T->SkinListeOrigine->Liste().Glisser().DragCtrl()->AcceptDrag());
    if (c.Echap) E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.Relacher(vers);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(T->GetElementsOrigine(), c.Origine_);
    EXPECT_EQ(T->GetElementsDestination(), c.Destination);
    EXPECT_EQ(Journal, c.Destination.size() == 3 ? (std::vector<std::string>{"dest 3", "change"}) : std::vector<std::string>{});
  }
}

struct CasGlisser {
  const char* Nom;
  bool DeLaDestination;  // the drag starts in the destination (else the origin)
  int Rang;              // the row pressed, selected first
  bool VersLaDestination;
  int RangCible;
  std::string Hint;
  bool Accepte;
  TDragControlTremalin::TDropLinePosition Ligne;  // the drop line drawn on the destination
};

// What the lists' drag shows over each list: the owner's caption, the sentence, and, inside the
// destination, the drop line above or below the target row; the owner may refuse a move.
TEST_F(VrSkinTransfertTest, TheDragTellsWhatADropWouldDo) {
  T->AjouterDestination(4);  // 9 7 4
  // The owner's handler does nothing, but it has to be set for the destination to allow a
  // reordering; the drags are cancelled anyway.
  T->SetOnMoveItem([](TComponent*, uint32_t, uint32_t) {});
  // With equal rows, the question is whether the row may leave its place: row 2 may not. With
  // different ones, it is whether A may be dropped on B: row 3 may not go to row 1. These two
  // refusals give the two refusal sentences of the table.
  T->OnAcceptMove = [](TComponent*, int32_t A, int32_t B) { return A == B ? A != 2 : B != 1 || A != 3; };
  T->MettreAJour();
  E.Pilote.JusquAuRepos();
  using D = TDragControlTremalin;
  const CasGlisser cas[] = {
      {"OrigineVersDestination", false, 1, true, 1, "Ajouter les lignes sélectionnées de la liste de gauche", true,
       D::dlpNone},
      {"DestinationVersOrigine", true, 1, false, 2, "Retirer les lignes sélectionnées de la liste de droite", true,
       D::dlpNone},
      {"LigneFixe", true, 2, true, 1, "Cette ligne ne peut pas être déplacée", false, D::dlpNone},
      {"DepotRefuse", true, 3, true, 1, "Cette ligne ne peut pas être déposée ici", false, D::dlpNone},
      {"VersLeHaut", true, 3, true, 2, "", true, D::dlpTop},
      {"VersLeBas", true, 1, true, 3, "", true, D::dlpBottom},
  };
  for (const CasGlisser& c : cas) {
    SCOPED_TRACE(c.Nom);
    TVrSkinListe* source = c.DeLaDestination ? T->SkinListeDestination : T->SkinListeOrigine;
    TVrSkinListe* cible = c.VersLaDestination ? T->SkinListeDestination : T->SkinListeOrigine;
    E.Pilote.Cliquer(Ligne(source, c.Rang));
    E.Pilote.JusquAuRepos();
    Amener(Ligne(source, c.Rang), Ligne(cible, c.RangCible));
    TGlisserListe& g = source->Liste().Glisser();
    ASSERT_TRUE(g.EnCours());
    const auto elements = c.DeLaDestination ? T->GetElementsDestination() : T->GetElementsOrigine();
    EXPECT_EQ(g.DragCtrl()->Title, Format("Élément %d", {elements[static_cast<size_t>(c.Rang - 1)]}));
    EXPECT_EQ(g.DragCtrl()->Hint, c.Hint);
    EXPECT_EQ(g.DragCtrl()->AcceptDrag(), c.Accepte);
    if (c.VersLaDestination && c.DeLaDestination) {
      EXPECT_EQ(g.DragCtrl()->DragAction(), dlaChangerPosition);
      // The line marks the side where the row would arrive: above the target when it comes from
      // below, as from 3 to 2, and under it when it comes from above, as from 1 to 3.
      EXPECT_EQ(cible->Liste().Glisser().LigneRetour(), c.Ligne);
    }
    // Cancelled before the release, so that no case drops anything and the next one finds 9 7 4
    // again, the order its ranks and titles count on.
    E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.Relacher(Ligne(cible, c.RangCible));
    E.Pilote.JusquAuRepos();
    ASSERT_FALSE(g.EnCours());
  }
  EXPECT_EQ(T->GetElementsDestination(), (V{9, 7, 4})) << "a cancelled drag moves nothing";
}

// The lists walk their rows for the paints through the owner's events.
TEST_F(VrSkinTransfertTest, TheListsRowWalkReachesTheOwner) {
  std::vector<std::string> marche;
  auto noter = [&](const char* AQuoi) { return [&marche, AQuoi](TComponent*) { marche.push_back(AQuoi); }; };
  T->SurSauverOrigine = noter("sauver origine");
  T->SurRestaurerOrigine = noter("restaurer origine");
  T->SurSauverDestination = noter("sauver destination");
  T->SurRestaurerDestination = noter("restaurer destination");
  std::vector<int32_t> lignesOrigine, lignesDestination;
  T->SurAccederAuPremierOrigine = [&](TComponent*, const TListCoord& C) {
    // Assigned, not appended: each walk starts a new list, so if the grid is painted several times
    // only the last walk is compared.
    lignesOrigine = {C.Y};
    return true;
  };
  T->SurAvancerOrigine = [&](TComponent*, const TListCoord& C) {
    lignesOrigine.push_back(C.Y);
    return true;
  };
  T->SurAccederAuPremierDestination = [&](TComponent*, const TListCoord& C) {
    lignesDestination = {C.Y};
    return true;
  };
  T->SurAvancerDestination = [&](TComponent*, const TListCoord& C) {
    lignesDestination.push_back(C.Y);
    return true;
  };
  T->SkinListeOrigine->Invalidate();
  T->SkinListeDestination->Invalidate();
  E.Pilote.JusquAuRepos();
  // The walk covers the data rows from 1, without the title row 0: three for the origin, two for
  // the destination. For the save and restore events, only their presence is checked, not their
  // number or order.
  EXPECT_EQ(lignesOrigine, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(lignesDestination, (std::vector<int32_t>{1, 2}));
  for (const char* quoi : {"sauver origine", "restaurer origine", "sauver destination", "restaurer destination"})
    EXPECT_NE(std::find(marche.begin(), marche.end(), quoi), marche.end()) << quoi;
}

}  // namespace

namespace {

// A search typed in the destination hides its other rows; "< Aucun" is disabled as soon as the
// search opens and moves nothing meanwhile. Once the search is closed it moves them all again.
TEST_F(VrSkinTransfertTest, AllToTheLeftWaitsWhileTheDestinationsSearchIsOpen) {
  TVrSkinListe* d = T->SkinListeDestination;
  ASSERT_TRUE(d->GetAvecBouton(bRecherche));
  ASSERT_TRUE(T->SkinListeOrigine->GetAvecBouton(bRecherche));
  ASSERT_TRUE(T->BoutonToutVersOrig->Enabled());
  Cliquer(&d->GetBouton(bRecherche));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(d->RechercheVisible());
  EXPECT_FALSE(T->BoutonToutVersOrig->Enabled());
  E.Pilote.Taper("9");
  // The search waits for this delay after the typing before it filters, so the virtual time must
  // pass for the rows to be hidden.
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = d->Liste();
  ASSERT_GT(g.GetRowHeights(1), 0) << "Élément 9 matches";
  // A row that does not match keeps its place with a height of 0. Element 7 therefore remains in
  // the destination, and a transfer of everything would take it without the user seeing it.
  ASSERT_EQ(g.GetRowHeights(2), 0) << "Élément 7 is hidden";
  Cliquer(T->BoutonToutVersOrig);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(T->GetElementsDestination(), (V{9, 7}));
  EXPECT_EQ(T->GetElementsOrigine(), (V{1, 3, 5}));
  EXPECT_TRUE(Journal.empty());
  ASSERT_TRUE(d->RechercheVisible());
  // Escape in the search's edit closes it (a first one closes its drop-down when open).
  Cliquer(d->Recherche().Edit());
  E.Pilote.JusquAuRepos();
  // Two tries at most, as the first Escape may only close the drop-down. The condition stops the
  // loop as soon as the search is closed, so no extra Escape reaches the form.
  for (int i = 0; i < 2 && d->RechercheVisible(); ++i) {
    E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.JusquAuRepos();
  }
  ASSERT_FALSE(d->RechercheVisible());
  EXPECT_TRUE(T->BoutonToutVersOrig->Enabled());
  Cliquer(T->BoutonToutVersOrig);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(T->GetElementsDestination().empty());
}

}  // namespace
