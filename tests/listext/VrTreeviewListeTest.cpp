// The tree view on the headless screen: rows follow the tree, expand buttons and keys open nodes,
// a click on a check control checks it with its cascades, captions are edited in place, the Plus
// button and the keys create and delete nodes, nodes are dragged within the list (never under
// themselves), and the level lines and node cells look as their reference pictures in both themes.

#include "listext/VrTreeviewListe.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"

namespace {

// Every test starts from the same small tree in a list on the main form. A test acts through
// E.Pilote (clicks, keys, drags), lets the form settle with JusquAuRepos, then reads the result
// back from the rows with Lignes() or from the nodes with GetNoeud. Nodes are known by the numbers
// AjouterNoeud returns.
class VrTreeviewListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 320, 300);
    T = new TVrTreeviewListe(Principale);
    T->SetParent(Principale);
    T->SetBounds(10, 10, 290, 260);
    // Documents (Rapports (Janvier, Février), Notes), Images, Musique (Jazz)
    Documents = Ajouter(0, "Documents");
    // A parent has to be added before its children, because each call needs the number the
    // previous one returned. The order of the calls is also the order of siblings in the rows.
    Rapports = Ajouter(Documents, "Rapports");
    Janvier = Ajouter(Rapports, "Janvier");
    Fevrier = Ajouter(Rapports, "Février");
    Notes = Ajouter(Documents, "Notes");
    Images = Ajouter(0, "Images");
    Musique = Ajouter(0, "Musique");
    Jazz = Ajouter(Musique, "Jazz");
    // The rows must be laid out before a test measures a cell or clicks in it.
    E.Pilote.JusquAuRepos();
  }
  // A parent of 0 puts the node at the top level. Both drop actions are allowed on each node, so a
  // drag test only has to take away what it wants refused.
  uint32_t Ajouter(uint32_t APere, const std::string& ANom) {
    TypeTreeNode n = NouveauNoeud(ANom);
    n.ActionDrop = {adDropIn, adMovePos};
    return T->AjouterNoeud(APere, n);
  }
  // The captions of the rows, indented by level.
  std::vector<std::string> Lignes() {
    // Fixed rows are skipped, as they hold no node. Top-level nodes have level 1 and get no dot;
    // Rapports, at level 2, reads ".Rapports". A level of 0 would make the unsigned length huge,
    // so every row read here has to belong to a node.
    std::vector<std::string> r;
    for (int32_t l = T->Liste().FixedRows(); l < T->Liste().RowCount(); ++l) {
      const TypeTreeNode n = T->GetNoeud(T->NoeudDeLigne(l));
      r.push_back(std::string(size_t(n.Level - 1), '.') + n.Caption);
    }
    return r;
  }
  // Gives the screen point AX pixels from the left of the node's row, at half its height. The node
  // needs a row, so its parents have to be open. Rows shift when nodes open or move: compute the
  // point again after each change.
  TPoint Ecran(uint32_t ANoeud, int AX) {
    const int32_t ligne = T->LigneDeNoeud(ANoeud);
    EXPECT_GE(ligne, 0) << ANoeud;
    const TRect r = T->Liste().CellRect(0, ligne);
    return TEcranVirtuel::Ecran(T->Liste(), r.Left + AX, (r.Top + r.Bottom) / 2);
  }
  // Where the caption or the check of a row starts (after the indentation and the expand button).
  int Prefixe(uint32_t ANoeud) {
    // The painter itself is asked for the width, so the tests depend neither on the indentation
    // nor on the node's level: 6 pixels less falls on the expand button, 10 more falls in the
    // caption.
    TypeInfoCumul c;
    EXPECT_TRUE(T->Liste().InfosCumulLigne(T->LigneDeNoeud(ANoeud), c));
    return T->Liste().Peintre()->LargeurPrefixeCumul(c);
  }
  // AScript runs once the in-place input of the next edited caption is up.
  void Saisir(std::function<void()> AScript) {
    // Must be called before the action that starts the edit, since that action and the settling
    // after it play the whole input. The handler serves one edit only and leaves the caption and
    // the permission as they came.
    T->OnNodeEditing = [this, AScript](uint32_t, const TypeTreeNode&, std::string&, bool&) {
      // The script is queued instead of run, because the input does not exist yet while this event
      // is being raised. It is handed over before the handler is cleared: clearing can destroy
      // this lambda together with its captured AScript.
      Ensuite(AScript);
      T->OnNodeEditing = nullptr;
    };
  }
  void Cliquer(uint32_t ANoeud, int AX) {
    E.Pilote.Cliquer(Ecran(ANoeud, AX));
    E.Pilote.JusquAuRepos();
    E.Pilote.Avancer(1000);  // no double click with the next one
  }

  TVrTreeviewListe* T = nullptr;
  // 0 means "no parent" both for AjouterNoeud and for GetNumeroPere, so it can serve here as "not
  // yet added".
  uint32_t Documents = 0, Rapports = 0, Janvier = 0, Fevrier = 0, Notes = 0, Images = 0, Musique = 0, Jazz = 0;
};

// Only the clicked node opens: Rapports stays closed, which is why five rows are expected and not
// the seven that Janvier and Février would make.
TEST_F(VrTreeviewListeTest, LesLignesSuiventLArbreEtLeBoutonDeploie) {
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", "Musique"}));
  // The expand button sits in the row's prefix.
  Cliquer(Documents, Prefixe(Documents) - 6);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", ".Rapports", ".Notes", "Images", "Musique"}));
  Cliquer(Documents, Prefixe(Documents) - 6);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", "Musique"}));
}

TEST_F(VrTreeviewListeTest, LesTouchesDeploientEtReplient) {
  uint32_t deploye = 0;
  T->OnNodeExpanded = [&](uint32_t n, const TypeTreeNode&) { deploye = n; };
  // The click lands on the caption, not on the button, so it makes Musique the current node
  // without opening it; the keys then act on that node.
  Cliquer(Musique, Prefixe(Musique) + 10);
  // Creation is off in this test, and the key opens the node. With SetActiverCreation(true) the
  // tests below use the same key on Images, which has no children, to create a node.
  E.Pilote.Touche(107);  // the keypad's plus
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", "Musique", ".Jazz"}));
  EXPECT_EQ(deploye, Musique);
  E.Pilote.Touche(VK_LEFT);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", "Musique"}));
}

TEST_F(VrTreeviewListeTest, UnClicSurLaCaseCocheEtCascade) {
  // GetNoeud fills a local copy here; nothing changes in the tree until ModifierNoeud is given the
  // copy.
  TypeTreeNode d = T->GetNoeud(Documents);
  d.CheckType = ncCheck;
  // The link is set on the parent alone, yet it works both ways: a checked child checks Documents,
  // and toggling Documents sets its children.
  d.CheckCtrls = {ccCheckedLink};
  T->ModifierNoeud(Documents, d);
  for (uint32_t n : {Rapports, Notes}) {
    TypeTreeNode f = T->GetNoeud(n);
    f.CheckType = ncCheck;
    T->ModifierNoeud(n, f);
  }
  // With false only Documents opens, which is enough to give Notes a row; the tests that need
  // Janvier or Février on screen pass true.
  T->DeployerNoeud(Documents, false);
  E.Pilote.JusquAuRepos();
  std::vector<uint32_t> coches;
  T->OnNodeChecked = [&](uint32_t n, const TypeTreeNode&, TypeCheckContext) { coches.push_back(n); };
  // Half a row's height past the prefix falls on the check control, which stands before the
  // caption.
  Cliquer(Notes, Prefixe(Notes) + T->Liste().HauteurLigneStandard() / 2);
  EXPECT_TRUE(T->GetNoeud(Notes).Checked);
  // Rapports has not been checked at this point: one checked child is enough for the parent to be
  // checked.
  EXPECT_TRUE(T->GetNoeud(Documents).Checked) << "the parent sums up its children";
  EXPECT_FALSE(coches.empty());
  // A refused check changes nothing.
  T->OnNodeChecking = [](uint32_t, const TypeTreeNode&, bool& a) { a = false; };
  // Notes is already checked, so this click asks to uncheck it; the refusal shows in its staying
  // checked.
  Cliquer(Notes, Prefixe(Notes) + T->Liste().HauteurLigneStandard() / 2);
  EXPECT_TRUE(T->GetNoeud(Notes).Checked);
  T->OnNodeChecking = nullptr;
  // Space toggles the selected node; checking the parent passes the state down.
  T->SelectionnerNoeud(Documents);
  ASSERT_EQ(T->GetNumerosSelection(), std::vector<uint32_t>{Documents});
  // Documents is checked from the click on Notes, so the first Space clears it and its children
  // and the second checks them again. Rapports is the child looked at last because no click ever
  // touched it: only the cascade can have checked it.
  E.Pilote.Touche(VK_SPACE);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(T->GetNoeud(Documents).Checked);
  EXPECT_FALSE(T->GetNoeud(Notes).Checked);
  E.Pilote.Touche(VK_SPACE);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(T->GetNoeud(Rapports).Checked);
}

TEST_F(VrTreeviewListeTest, F2EditeLeLibelleEnPlace) {
  T->SetActiverEdition(true);
  std::string edite;
  T->OnNodeEdited = [&](uint32_t, const TypeTreeNode& n) { edite = n.Caption; };
  // With editing on, a first click still only selects; the edit starts with the key below.
  Cliquer(Images, Prefixe(Images) + 10);
  Saisir([&] {
    // Moving to the end first makes the typed text an addition: "Images" becomes "Images 2026".
    E.Pilote.Touche(VK_END);
    E.Pilote.Taper(" 2026");
    E.Pilote.Touche(VK_RETURN);
  });
  // 113 is the virtual key code of F2. Settling afterwards runs the queued script, so the edit is
  // over when the caption is read.
  E.Pilote.Touche(113);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(T->GetNoeud(Images).Caption, "Images 2026");
  EXPECT_EQ(edite, "Images 2026");
  // A refusal leaves the caption.
  T->OnNodeEditing = [](uint32_t, const TypeTreeNode&, std::string&, bool& a) { a = false; };
  E.Pilote.Touche(113);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(T->GetNoeud(Images).Caption, "Images 2026");
}

// The same click means two things: on another node it selects, on the node already current it
// edits. The second that Cliquer lets pass keeps the two clicks from counting as a double click.
TEST_F(VrTreeviewListeTest, UnSecondClicSurLeNoeudCourantLEdite) {
  T->SetActiverEdition(true);
  Cliquer(Musique, Prefixe(Musique) + 10);
  // Set between the two clicks, so the script can only answer an edit started by the second.
  Saisir([&] {
    E.Pilote.Touche(VK_END);
    E.Pilote.Taper("!");
    E.Pilote.Touche(VK_RETURN);
  });
  Cliquer(Musique, Prefixe(Musique) + 10);
  EXPECT_EQ(T->GetNoeud(Musique).Caption, "Musique!");
}

TEST_F(VrTreeviewListeTest, LeBoutonPlusCreeSousLaSelectionEtLaToucheSupprimeEfface) {
  T->SetActiverCreation(true);
  T->SetActiverEdition(true);
  T->SetActiverSuppression(true);
  Cliquer(Images, Prefixe(Images) + 10);
  // A created node goes through the same editing event as F2, so Saisir also names new nodes. No
  // End key here: what is typed becomes the whole caption.
  Saisir([&] {
    E.Pilote.Taper("Vacances");
    E.Pilote.Touche(VK_RETURN);
  });
  E.Pilote.Touche(107);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", ".Vacances", "Musique"}));
  // The node just created is the current one, which is how its number is obtained.
  const uint32_t vacances = T->GetNumeroNoeudCourant();
  EXPECT_EQ(T->GetNoeud(vacances).Caption, "Vacances");
  std::vector<uint32_t> supprimes;
  // The permission is left as it came, so the deletion goes on. The list is copied because it is
  // checked after the event.
  T->OnNodeDeleting = [&](const std::vector<uint32_t>& n, bool&) { supprimes = n; };
  T->SelectionnerNoeud(Images);
  // Selecting by code is followed by an explicit focus, so that the Delete key goes to the inner
  // list.
  T->Liste().SetFocus();
  E.Pilote.Touche(VK_DELETE);
  E.Pilote.JusquAuRepos();
  // The event names the whole branch in one call, the selected parent first and its child after
  // it.
  EXPECT_EQ(supprimes, (std::vector<uint32_t>{Images, vacances}));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Musique"}));
}

TEST_F(VrTreeviewListeTest, GlisserDeposerDansLaListe) {
  T->SetActiverDragDrop(true);
  // Everything under Documents is opened, because Janvier and Février need rows to be dragged or
  // dropped on.
  T->DeployerNoeud(Documents, true);
  E.Pilote.JusquAuRepos();
  // Images dragged onto the upper half of Notes while moving up: into it.
  auto glisser = [&](uint32_t AOrigine, uint32_t ADestination, int ADecalageY) {
    const TPoint a = Ecran(AOrigine, Prefixe(AOrigine) + 10);
    TPoint b = Ecran(ADestination, Prefixe(ADestination) + 10);
    b.Y += ADecalageY;
    E.Pilote.Appuyer(a);
    // A short move first gets the drag going near its origin; the jump to the destination follows.
    E.Pilote.Deplacer({a.X, a.Y - 8}, ssLeft);
    E.Pilote.Deplacer(b, ssLeft);
    E.Pilote.JusquAuRepos();
    TypeNodeInfo dest;
    TypeDropKind genre = dkUp;
    // Has to be asked while the button is still down: the release ends the drag and its
    // destination with it. The initial dkUp is never returned, as genre only counts when valide is
    // true.
    const bool valide = T->DestinationGlisser(dest, genre);
    E.Pilote.Relacher(b);
    E.Pilote.JusquAuRepos();
    E.Pilote.Avancer(1000);
    return valide ? std::optional<TypeDropKind>(genre) : std::nullopt;
  };
  // A quarter of a row, counted from the row's middle, stays inside the same row: with rows of 20
  // pixels the pointer is at 15 from the top.
  const int demi = T->Liste().HauteurLigneStandard() / 4;
  // Images lies just below Notes, so the pointer comes from below; a quarter under the middle of
  // Notes gives dkInside, and Notes becomes the parent.
  EXPECT_EQ(glisser(Images, Notes, demi), std::optional<TypeDropKind>(dkInside));
  EXPECT_EQ(T->GetNumeroPere(Images), Notes);
  // Onto its own descendant: refused, nothing moves.
  EXPECT_EQ(glisser(Documents, Janvier, 0), std::nullopt);
  // Both ends are checked: Janvier keeps its parent and Documents is still at the top level.
  EXPECT_EQ(T->GetNumeroPere(Janvier), Rapports);
  EXPECT_EQ(T->GetNumeroPere(Documents), 0u);
  // Onto a node that accepts nothing: refused.
  TypeTreeNode m = T->GetNoeud(Musique);
  m.ActionDrop = {};
  T->ModifierNoeud(Musique, m);
  EXPECT_EQ(glisser(Fevrier, Musique, 0), std::nullopt);
  // Placed after a node while moving down (the lower half of a node that only takes places).
  m.ActionDrop = {adMovePos};
  T->ModifierNoeud(Musique, m);
  // Without adDropIn the node cannot take Janvier inside, so even the exact middle of its row
  // gives a place beside it, here the one after.
  EXPECT_EQ(glisser(Janvier, Musique, 0), std::optional<TypeDropKind>(dkBottom));
  EXPECT_EQ(T->GetNumeroPere(Janvier), 0u);
  EXPECT_EQ(T->GetNumeroNoeudCourant(), Janvier);
  // Musique was the last top-level node, so the place after it is the last row of all.
  EXPECT_EQ(Lignes().back(), "Janvier");
}

// A row of a selection list beside the tree dragged onto a node: the node's drop actions decide,
// the tree moves nothing and its owner hears the drop with the source's drag object.
struct TCasDepotExterne {
  // Becomes the end of the test's name, so GoogleTest wants it unique and without spaces or
  // punctuation.
  const char* Nom;
  bool ActiverDragDrop;
  TypeActionDrop ActionDrop;  // given to Images
  int DecalageY;              // from the middle of Images' row, in quarters of a row
  // nullopt stands for a refusal: no destination while hovering and no drop event.
  std::optional<TypeDropKind> Attendu;
};

class DepotExterneArbreTest : public VrTreeviewListeTest, public ::testing::WithParamInterface<TCasDepotExterne> {};

TEST_P(DepotExterneArbreTest, UneLigneDUneAutreListeDeposeeSurUnNoeud) {
  const TCasDepotExterne& c = GetParam();
  // The form is widened so that the two lists stand side by side: the tree ends at 300 and the
  // source starts at 320.
  Principale->SetBounds(100, 100, 620, 300);
  // Lives on this function's stack while the source list keeps working on it, hence the detachment
  // on the last line, before it goes.
  testlistext::TContenuTest contenu({"Lyon", "Nantes", "Paris"});
  auto* source = new TListeSelec(nullptr, Principale);
  source->SetParent(Principale);
  source->SetBounds(320, 10, 280, 260);
  source->NombreLignesFixes = 1;
  ASSERT_TRUE(source->DefinirContenu(&contenu, {cSelecDropAvecInfoFantome, cSelecAvecBoutonsFleches}));
  source->AttacherListeChoix();
  T->SetActiverDragDrop(c.ActiverDragDrop);
  TypeTreeNode n = T->GetNoeud(Images);
  n.ActionDrop = c.ActionDrop;
  T->ModifierNoeud(Images, n);
  E.Pilote.JusquAuRepos();
  const std::vector<std::string> avant = Lignes();
  std::vector<std::tuple<uint32_t, uint32_t, TypeDropKind, std::string>> depots;
  // The title is read inside the event because GlisserExterne() is null again once the drop is
  // over. A null is recorded as an empty title, which the check on the title would catch.
  T->OnDropInfos = [&](const TypeNodeInfo& AOrigine, TypeNodeInfo& ADestination, TypeDropKind& AGenre, bool&) {
    depots.emplace_back(AOrigine.Numero, ADestination.Numero, AGenre, T->GlisserExterne() ? T->GlisserExterne()->Title : "");
  };
  TTremalinListe& g = source->ListeInterne().Liste();
  // With one fixed row this is row 2: row 0 is the heading, row 1 Lyon, row 2 Nantes.
  const TRect r = g.CellRect(0, 2 + g.FixedRows() - 1);
  const TPoint a = TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  TPoint b = Ecran(Images, Prefixe(Images) + 10);
  // Multiplied before it is divided, so integer division loses little: with rows of 20 pixels, -1
  // gives 5 pixels above the middle and 1 gives 5 below.
  b.Y += c.DecalageY * T->Liste().HauteurLigneStandard() / 4;
  E.Pilote.Appuyer(a);
  E.Pilote.Deplacer({a.X - 10, a.Y}, ssLeft);
  // Halfway across, the pointer is already at the final height, so it reaches Images sideways and
  // the last move has no vertical part.
  E.Pilote.Deplacer({(a.X + b.X) / 2, b.Y}, ssLeft);
  E.Pilote.Deplacer(b, ssLeft);
  E.Pilote.JusquAuRepos();
  TypeNodeInfo dest;
  TypeDropKind genre = dkUp;
  const bool survol = T->DestinationGlisser(dest, genre);
  EXPECT_EQ(survol ? std::optional<TypeDropKind>(genre) : std::nullopt, c.Attendu);
  // dest is only filled in meaningfully when a destination exists.
  if (survol) {
    EXPECT_EQ(dest.Numero, Images);
  }
  E.Pilote.Relacher(b);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(T->DestinationGlisser(dest, genre));
  EXPECT_EQ(T->GlisserExterne(), nullptr);
  if (c.Attendu) {
    ASSERT_EQ(depots.size(), 1u);
    // The origin is no node of this tree, and 0 is the number no node has.
    EXPECT_EQ(std::get<0>(depots[0]), 0u);
    EXPECT_EQ(std::get<1>(depots[0]), Images);
    EXPECT_EQ(std::get<2>(depots[0]), *c.Attendu);
    EXPECT_EQ(std::get<3>(depots[0]), "Sélection");
  } else {
    EXPECT_TRUE(depots.empty());
  }
  // Nothing moves on either side.
  EXPECT_EQ(Lignes(), avant);
  EXPECT_EQ(contenu.Textes, (std::vector<std::string>{"Lyon", "Nantes", "Paris"}));
  source->DetacherListeChoix();
}

// With adDropIn the upper half of the row means inside and the lower half after. Without it the
// upper half means before. The last two cases reach the same refusal differently: a node that
// takes nothing, and a tree whose drag and drop is off although the node would accept.
INSTANTIATE_TEST_SUITE_P(
    Cas, DepotExterneArbreTest,
    ::testing::Values(TCasDepotExterne{"DansUnNoeudQuiPrendLesDepots", true, {adDropIn, adMovePos}, -1, dkInside},
                      TCasDepotExterne{"ApresSurLaMoitieBasse", true, {adDropIn, adMovePos}, 1, dkBottom},
                      TCasDepotExterne{"AvantUnNoeudQuiNePrendQueDesPlaces", true, {adMovePos}, -1, dkUp},
                      TCasDepotExterne{"SurUnNoeudQuiNePrendRien", true, {}, 0, std::nullopt},
                      TCasDepotExterne{"ArbreSansGlisserDeposer", false, {adDropIn, adMovePos}, 0, std::nullopt}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(VrTreeviewListeTest, LesFlechesDeplacentEntreFreres) {
  T->SetAvecBouton(bFlecheHaut, true);
  T->SelectionnerNoeud(Images);
  E.Pilote.JusquAuRepos();
  bool bas = false, haut = false;
  // Images is the middle one of three siblings, so it can go either way.
  EXPECT_TRUE(T->DoUpdateEtatBoutonsFleches(bas, haut));
  EXPECT_TRUE(bas);
  EXPECT_TRUE(haut);
  // -1 moves the node up by one sibling. Documents goes below it with its hidden children, so the
  // rows show a plain swap.
  T->DoBoutonFlecheClick(-1);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Images", "Documents", "Musique"}));
  EXPECT_EQ(T->GetNumeroNoeudCourant(), Images);
  T->OnNodeUpDown = [](const TypeNodeInfo&, const TypeNodeInfo&, bool& a) { a = false; };
  T->DoBoutonFlecheClick(1);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Images", "Documents", "Musique"}));
}

TEST_F(VrTreeviewListeTest, LesLignesDeNiveauxSeDessinentSaufSansShowLines) {
  T->DeployerNoeud(Documents, true);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(T->SegmentsNiveaux().empty());
  // The level-1 line ends at the middle of the last top-level node (it has children).
  const TRect r = T->Liste().CellRect(0, T->LigneDeNoeud(Musique));
  int finNiveau1 = 0;
  // The last segment supplies the x of the level-1 line. The loop keeps the segments that are
  // vertical at that x and takes their lowest end, as the line may be made of several pieces.
  const int x1 = T->SegmentsNiveaux().back().A.X;
  for (const auto& s : T->SegmentsNiveaux())
    if (s.A.X == x1 && s.B.X == x1) finNiveau1 = std::max(finNiveau1, s.B.Y);
  EXPECT_EQ(finNiveau1, (r.Top + r.Bottom) / 2);
  T->SetShowLines(false);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(T->SegmentsNiveaux().empty());
}

TEST_F(VrTreeviewListeTest, LaSelectionDeNoeudsCachesDeploieLeursPeres) {
  // Needed first, since three nodes are then selected together.
  T->SetActiverMultiSelection(true);
  T->SetNumerosSelection({Janvier, Notes, Jazz});
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(T->GetNumerosSelection(), (std::vector<uint32_t>{Janvier, Notes, Jazz}));
  // Janvier is two levels down: it has a row only if both Documents and Rapports were opened.
  EXPECT_GE(T->LigneDeNoeud(Janvier), 0);
}

TEST_F(VrTreeviewListeTest, LeCheminDuNoeudCourantEtSonRaccourci) {
  T->SetShowNodePath(true);
  T->SelectionnerNoeud(Fevrier);
  EXPECT_EQ(T->CheminNoeudCourant(1000), "Documents\\Rapports\\Février");
  TypeTreeNode d = T->GetNoeud(Documents);
  d.Caption = "Documents de l'année";
  T->ModifierNoeud(Documents, d);
  // When room is short the first caption gives way and ends in "..."; the captions nearest the
  // current node stay whole.
  EXPECT_EQ(T->CheminNoeudCourant(40), "Documents...\\Rapports\\Février");
  // An HTML caption gives its plain text; a caption is cut at its first line break.
  TypeTreeNode h;
  h.DefaultHtmlTreeNode("<b>Archives</b>", nullptr);
  const uint32_t archives = T->AjouterNoeud(Fevrier, h);
  const uint32_t note = T->AjouterNoeud(archives, NouveauNoeud("Note\nsur deux lignes"));
  T->SelectionnerNoeud(note);
  // The tags of "<b>Archives</b>" are gone, and "Note\nsur deux lignes" contributes only "Note".
  EXPECT_EQ(T->CheminNoeudCourant(1000), "Documents de l'année\\Rapports\\Février\\Archives\\Note");
  EXPECT_EQ(T->Liste().FixedRows(), 1);
}

TEST_F(VrTreeviewListeTest, SansEditionLeNoeudDuBoutonPlusNeRestePas) {
  T->SetActiverCreation(true);  // editing stays off: the list will not edit the new node
  Cliquer(Images, Prefixe(Images) + 10);
  E.Pilote.Touche(107);
  E.Pilote.JusquAuRepos();
  // Eight is the number of nodes from the set-up. The rows alone would not prove it, because a
  // node left under a closed Images would not show.
  EXPECT_EQ(T->NombreNoeuds(), 8);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", "Musique"}));
}

TEST_F(VrTreeviewListeTest, UnNoeudQuiAnnonceDesEnfantsLesChargeAuDeploiement) {
  TypeTreeNode n = T->GetNoeud(Images);
  // Announces children that do not exist yet; this gives Images an expand button to click.
  n.HasChildren = true;
  T->ModifierNoeud(Images, n);
  E.Pilote.JusquAuRepos();
  int demandes = 0;
  T->OnNodeExpanding = [&](uint32_t num, const TypeTreeNode&, bool&) {
    // The first request adds nothing, the second adds a child from inside the event, and the
    // opening that is under way shows it at once.
    if (++demandes == 2) (void)T->AjouterNoeud(num, NouveauNoeud("Été"));
  };
  // The first time nothing is loaded: the node stays collapsed.
  Cliquer(Images, Prefixe(Images) - 6);
  EXPECT_EQ(demandes, 1);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", "Musique"}));
  Cliquer(Images, Prefixe(Images) - 6);
  EXPECT_EQ(demandes, 2);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"Documents", "Images", ".Été", "Musique"}));
}

TEST_F(VrTreeviewListeTest, ModifierNoeudAppliqueLesReglesDeCocheAussitot) {
  TypeTreeNode d = T->GetNoeud(Documents);
  d.CheckType = ncCheck;
  d.CheckCtrls = {ccCheckedLink};
  T->ModifierNoeud(Documents, d);
  EXPECT_FALSE(T->GetNoeud(Documents).Checked);
  TypeTreeNode r = T->GetNoeud(Rapports);
  r.CheckType = ncCheck;
  r.Checked = true;
  // No settling follows this call: the parent has to be right as soon as ModifierNoeud returns,
  // even though the check was set by code and not by a click.
  T->ModifierNoeud(Rapports, r);
  EXPECT_TRUE(T->GetNoeud(Rapports).Checked);
  EXPECT_TRUE(T->GetNoeud(Documents).Checked) << "the upward link applies at once";
}

TEST_F(VrTreeviewListeTest, HauteursVariablesSelonLeNombreDeLignes) {
  TypeTreeNode n = T->GetNoeud(Images);
  n.NombreLignes = 3;
  T->ModifierNoeud(Images, n);
  T->SetVariableRowHeight(true);
  E.Pilote.JusquAuRepos();
  const int32_t h = T->Liste().DefaultRowHeight();
  // Three text lines make three default heights, 60 pixels for a default of 20, while Musique
  // keeps a single one.
  EXPECT_EQ(T->Liste().HauteurLigneDefinie(T->LigneDeNoeud(Images)), 3 * h);
  EXPECT_EQ(T->Liste().HauteurLigneDefinie(T->LigneDeNoeud(Musique)), h);
}

TEST_F(VrTreeviewListeTest, LIndiceDUneLignePasseParLesEvenements) {
  // Hints are collected while the rows are painted, so a full repaint has to finish before they
  // are read.
  auto hints = [&] {
    T->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
    std::vector<std::string> r;
    for (const auto& h : T->Liste().Peintre()->Hints()) r.push_back(h.FTexte);
    return r;
  };
  EXPECT_TRUE(hints().empty()) << "no caption is cut";
  T->OnNodeAccederHint = [](uint32_t, const TypeTreeNode& n, std::string& t) { t = "« " + n.Caption + " »"; };
  // One event supplies the text, this one decides which row gets a hint although its caption fits.
  // Both are needed here: only Images is forced, so a single hint comes out.
  T->OnNodeForcerHint = [&](uint32_t num, const TypeTreeNode&, bool& a) { a = num == Images; };
  EXPECT_EQ(hints(), std::vector<std::string>{"« Images »"});
}

TEST_F(VrTreeviewListeTest, UnArbreSeRemplitAvantDAvoirSaFenetre) {
  // Has no owner, so the test deletes it itself; the second tree is given the main form as owner.
  auto* seul = new TVrTreeviewListe(nullptr);
  EXPECT_NE(seul->AjouterNoeud(0, NouveauNoeud("a")), 0u);
  EXPECT_EQ(seul->NombreNoeuds(), 1);
  delete seul;
  // Filled before it is placed: the rows are there once it has its window.
  auto* avant = new TVrTreeviewListe(Principale);
  const uint32_t a = avant->AjouterNoeud(0, NouveauNoeud("a"));
  (void)avant->AjouterNoeud(a, NouveauNoeud("b"));
  avant->SetParent(Principale);
  avant->SetBounds(10, 10, 200, 100);
  E.Pilote.JusquAuRepos();
  // Two nodes but one row: "b" is under "a", which is closed.
  EXPECT_EQ(avant->Liste().RowCount() - avant->Liste().FixedRows(), 1);
}

// The look of a tree: level lines, checks of the three kinds, glyphs, a greyed node, check counts.
class ImagesArbreTest : public VrTreeviewListeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesArbreTest, CorrespondASaReference) {
  const bool sombre = GetParam();
  // The theme comes first, since the colours read on the next lines depend on it.
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  T->AppliquerCouleurs(JeuxCouleursPredefinis().front());
  // The first entry of the list, so LeftImageIndex = {0} below refers to this glyph.
  T->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF07B, 0x0000A5E6, efsNormal, rNormal));
  T->ShowCheckCount = true;
  auto modifier = [&](uint32_t n, auto f) {
    TypeTreeNode r = T->GetNoeud(n);
    f(r);
    T->ModifierNoeud(n, r);
  };
  // Documents gets its link before Notes is written as checked, so that writing Notes also updates
  // the parent's check.
  modifier(Documents, [](TypeTreeNode& r) {
    r.LeftImageIndex = {0};
    r.CheckType = ncCheck;
    r.CheckCtrls = {ccCheckedLink};
  });
  modifier(Rapports, [](TypeTreeNode& r) { r.CheckType = ncCheck; });
  modifier(Notes, [](TypeTreeNode& r) {
    r.CheckType = ncCheck;
    r.Checked = true;
  });
  modifier(Images, [](TypeTreeNode& r) {
    r.CheckType = ncToggle;
    r.Checked = true;
  });
  modifier(Musique, [](TypeTreeNode& r) {
    r.Enabled = false;
    r.LeftImageIndex = {0};
  });
  modifier(Jazz, [](TypeTreeNode& r) { r.CheckType = ncRadio; });
  T->DeployerNoeud(Documents, true);
  // Opened so that the radio check of Jazz is in the picture, under its disabled parent.
  T->DeployerNoeud(Musique, true);
  T->SelectionnerNoeud(Fevrier);
  E.Pilote.JusquAuRepos();
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  // Exact but for a few pixels of anti-aliasing: a glyph's outline or a lost glyph must show.
  ComparerAvecReference(image, std::string("arbre_liste_") + (sombre ? "sombre" : "clair"), 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesArbreTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

}  // namespace
