/*
 * Exercises a tree model that numbers its nodes, and checks the rows it shows, in order, against
 * expected captions. Most tests begin with an empty model, add nodes whose numbers they keep, act
 * on those numbers, then read the nodes or the sort index back. Number 0 stands for the root when
 * given as a parent, and for "no node" when returned. A node is read as a copy, so a change to it
 * counts only once it is written back. Moves run from a table of cases, each on its own tree.
 */
#include "listext/VrTreeTabAffList.h"

#include <gtest/gtest.h>

#include <map>

#include "../VerificationsTest.h"

namespace {

// GoogleTest builds a new fixture for each test, so node numbers and event handlers never carry
// over from one test to the next.
class VrTreeTabAffList : public ::testing::Test {
 protected:
  TTableAffTreeList M;

  uint32_t Fils(uint32_t pere, const std::string& nom, TypePositionNoeud pos = pnDernier) {
    return M.AjouterFils(pere, pos, NouveauNoeud(nom));
  }
  // Returns a copy. EXPECT is used because ASSERT cannot stand in a function that returns a value,
  // so a failed read goes on with a default node and prints the number asked for.
  TypeTreeNode N(uint32_t n) {
    TypeTreeNode r;
    EXPECT_TRUE(M.LireNoeud(n, r)) << n;
    return r;
  }
  // The captions of the shown rows, in row order.
  std::vector<std::string> Lignes() {
    std::vector<std::string> r;
    xi::TIndexXi* index = M.Interface()->GetIndexTri();
    // Ranks start at 1 and run up to Nombre() included. Nodes under a collapsed parent have no
    // rank, so they are missing from the result.
    for (int32_t i = 1; i <= index->Nombre(); ++i) r.push_back(N(index->NumeroParRang(i)).Caption);
    return r;
  }
  uint32_t Coche(uint32_t pere, const std::string& nom, TypeNodeCheck genre, bool coche = false) {
    TypeTreeNode n = NouveauNoeud(nom);
    n.CheckType = genre;
    // The state is part of the node when it is inserted, so no CocherNoeud call is involved in
    // setting up a test.
    n.Checked = coche;
    return M.AjouterFils(pere, pnDernier, n);
  }
  void Liens(uint32_t n, TypeChildCheckCtrls c) {
    // EcrireNoeud takes the whole node, child list included, so the change starts from the stored
    // node and not from a blank one.
    TypeTreeNode r = N(n);
    r.CheckCtrls = c;
    M.EcrireNoeud(n, r);
  }
};

TEST_F(VrTreeTabAffList, NouveauModeleSansNoeud) {
  EXPECT_EQ(M.PremierFils(0), 0u);
  EXPECT_EQ(M.NombreNoeuds(), 0);
  EXPECT_EQ(M.PremierNoeud(), 0u);
  M.Actualiser(KActualiserTout);
  EXPECT_EQ(M.NiveauMax(), 1);
  EXPECT_TRUE(M.GetRacine().Visible);
  EXPECT_TRUE(M.GetRacine().EstDeploye);
}

TEST_F(VrTreeTabAffList, NoeudParDefaut) {
  TypeTreeNode n = NouveauNoeud("A");
  EXPECT_EQ(n.Caption, "A");
  EXPECT_TRUE(n.Enabled);
  EXPECT_EQ(n.NombreLignes, 1);
  EXPECT_EQ(n.GroupIndex, -1);
  EXPECT_EQ(n.CustomSortIndex, -1);
  EXPECT_TRUE(n.ActionDrop.Contient(adMovePos));
  EXPECT_FALSE(n.ActionDrop.Contient(adDropIn));
  EXPECT_EQ(n.CheckType, ncNone);
  EXPECT_EQ(n.IndexDropIn, idiAppendLast);
  int objet = 0;
  // The HTML form empties the caption set above and keeps its text in HtmlDocument; the pointer
  // comes back unchanged through DataNoeud.
  n.DefaultHtmlTreeNode("<b>x</b>", &objet);
  EXPECT_EQ(n.Caption, "");
  EXPECT_EQ(n.HtmlDocument, "<b>x</b>");
  EXPECT_EQ(DataNoeud(n), &objet);
}

TEST_F(VrTreeTabAffList, NumerotationEnProfondeur) {
  const uint32_t a = Fils(0, "premier"), b = Fils(0, "second"), c = Fils(0, "troisième");
  // Created last but numbered third: ChampTri follows the depth-first order, not the order of
  // creation, so c moves on to 4. The node b is still collapsed, which shows that hidden nodes are
  // numbered too.
  const uint32_t bf = Fils(b, "fils");
  EXPECT_EQ(N(a).ChampTri, 1);
  EXPECT_EQ(N(b).ChampTri, 2);
  EXPECT_EQ(N(bf).ChampTri, 3);
  EXPECT_EQ(N(c).ChampTri, 4);
  EXPECT_EQ(N(a).Level, 1);
  EXPECT_EQ(N(bf).Level, 2);
  EXPECT_EQ(N(c).Level, 1);
  EXPECT_EQ(M.NiveauMax(), 2);
  // Profondeur is one more than Level: 3 for bf at level 2, 2 for a at level 1. An unknown number
  // gives 1 and no exception.
  EXPECT_EQ(M.Profondeur(bf), 3);
  EXPECT_EQ(M.Profondeur(a), 2);
  EXPECT_EQ(M.Profondeur(999), 1);
  EXPECT_EQ(M.PremierNoeud(), a);
  EXPECT_EQ(M.DernierNoeud(), c);
  // The index counts from 0, so the third child gives 2.
  EXPECT_EQ(M.IndiceDansPere(c), 2);
  EXPECT_EQ(M.FrereSuivant(a), b);
  EXPECT_EQ(M.FrerePrecedent(a), 0u);
  EXPECT_EQ(M.DernierFils(0), c);
  EXPECT_EQ(M.GetNumeroPere(bf), b);
}

TEST_F(VrTreeTabAffList, PositionsDesFreresEtDesFils) {
  const uint32_t a = Fils(0, "a"), b = Fils(0, "b");
  Fils(0, "premier", pnPremier);
  // Before or after have no reference among the children: the node goes last.
  Fils(0, "sans repère", pnAvant);
  // The root holds "premier", a, b, "sans repère" at this point. The three calls put a node just
  // before b, one just after a, and one ahead of them all; for pnPremier the reference node only
  // tells which parent is meant.
  M.AjouterFrere(b, pnAvant, NouveauNoeud("avant b"));
  M.AjouterFrere(a, pnApres, NouveauNoeud("après a"));
  M.AjouterFrere(a, pnPremier, NouveauNoeud("tout premier"));
  EXPECT_EQ(M.AjouterFrere(999, pnApres, NouveauNoeud("perdu")), 0u);
  EXPECT_EQ(M.AjouterFils(999, pnDernier, NouveauNoeud("perdu")), 0u);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"tout premier", "premier", "a", "après a", "avant b", "b", "sans repère"}));
}

TEST_F(VrTreeTabAffList, DeploiementMontreLesFilsPasLesPetitsFils) {
  const uint32_t a = Fils(0, "a");
  const uint32_t af = Fils(a, "af");
  Fils(af, "apf");
  Fils(0, "b");
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "b"}));
  // With false only this node opens, so af appears while apf stays hidden until af is opened
  // itself.
  M.Deployer(a, false);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "af", "b"}));
  M.Deployer(af, false);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "af", "apf", "b"}));
  // Hiding a branch this way leaves the state of its inner nodes alone: af is still marked as
  // open. With true, further down, the descendants are collapsed as well.
  M.Replier(a, false);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(N(af).EstDeploye);
  M.Replier(a, true);
  EXPECT_FALSE(N(af).EstDeploye);
  M.Deployer(a, true);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "af", "apf", "b"}));
  EXPECT_TRUE(M.ToutDeploye());
}

TEST_F(VrTreeTabAffList, RendreVisibleDeploieLesAncetres) {
  const uint32_t a = Fils(0, "a");
  const uint32_t af = Fils(a, "af");
  const uint32_t apf = Fils(af, "apf");
  M.RendreVisible(apf);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "af", "apf"}));
}

TEST_F(VrTreeTabAffList, RefusDeDeploiementEtEnfantsAnnonces) {
  TypeTreeNode annonce = NouveauNoeud("annonce");
  annonce.HasChildren = true;
  const uint32_t n = M.AjouterFils(0, pnDernier, annonce);
  // HasChildren announces children that are not in the model yet. The list then holds a single 0
  // as a placeholder, which is not a node number that can be read.
  EXPECT_EQ(M.Interface()->Fils(n, true, false), std::vector<uint32_t>{0});
  EXPECT_TRUE(M.Interface()->AFils(n));
  int demandes = 0;
  // The bool is left as it came, so the expanding fails for want of children and not because the
  // handler refused.
  M.OnExpanding = [&](uint32_t, const TypeTreeNode&, bool&) { ++demandes; };
  // The handler adds nothing: the node stays collapsed.
  EXPECT_FALSE(M.BasculerDeploiement(n, true));
  EXPECT_EQ(demandes, 1);
  EXPECT_FALSE(N(n).EstDeploye);
  // A handler that loads the children: the node opens on them.
  M.OnExpanding = [&](uint32_t num, const TypeTreeNode&, bool&) { Fils(num, "chargé"); };
  EXPECT_TRUE(M.BasculerDeploiement(n, true));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"annonce", "chargé"}));
  // A refusing handler leaves the node as it was.
  M.OnCollapsing = [](uint32_t, const TypeTreeNode&, bool& a) { a = false; };
  // The result tells whether the change took place, not whether the node is open: here it is false
  // and the node is open.
  EXPECT_FALSE(M.BasculerDeploiement(n, false));
  EXPECT_TRUE(N(n).EstDeploye);
  // No child, nothing announced: no expanding at all.
  const uint32_t feuille = Fils(0, "feuille");
  // The loading handler is still set. Had it been called, the leaf would have gained a child and
  // opened.
  EXPECT_FALSE(M.BasculerDeploiement(feuille, true));
}

TEST_F(VrTreeTabAffList, RadiosDUnGroupe) {
  const uint32_t r1 = Coche(0, "r1", ncRadio, true), r2 = Coche(0, "r2", ncRadio);
  int evenements = 0;
  // Counts the events because the refused uncheck below must still raise OnChecked, even though
  // the state stays the same.
  M.OnChecked = [&](uint32_t, const TypeTreeNode&, TypeCheckContext) { ++evenements; };
  M.CocherNoeud(r1, false, ccUserAction);
  EXPECT_TRUE(N(r1).Checked) << "the checked radio of a group cannot be unchecked";
  EXPECT_GT(evenements, 0);
  M.CocherNoeud(r2, true, ccUserAction);
  EXPECT_TRUE(N(r2).Checked);
  EXPECT_FALSE(N(r1).Checked);
}

TEST_F(VrTreeTabAffList, LienDeCochesVersLesAncetresEtLesFils) {
  const uint32_t a = Coche(0, "a", ncCheck);
  const uint32_t b = Coche(a, "b", ncCheck);
  const uint32_t c1 = Coche(b, "c1", ncCheck), c2 = Coche(b, "c2", ncCheck);
  Liens(a, {ccCheckedLink});
  Liens(b, {ccCheckedLink});
  // One checked child is enough: c2 is unchecked, yet b becomes checked and then a. When c1 is
  // cleared no child is left checked, and both ancestors follow.
  M.CocherNoeud(c1, true, ccUserAction);
  EXPECT_TRUE(N(b).Checked);
  EXPECT_TRUE(N(a).Checked);
  M.CocherNoeud(c1, false, ccUserAction);
  EXPECT_FALSE(N(b).Checked);
  EXPECT_FALSE(N(a).Checked);
  // Checked by the user, a parent passes its state down.
  M.CocherNoeud(a, true, ccUserAction);
  EXPECT_TRUE(N(b).Checked);
  EXPECT_TRUE(N(c1).Checked);
  EXPECT_TRUE(N(c2).Checked);
}

TEST_F(VrTreeTabAffList, CascadeDActivationEtVerrou) {
  const uint32_t p = Coche(0, "p", ncCheck, true);
  Liens(p, {ccDisableCascade});
  const uint32_t f = Coche(p, "f", ncCheck);
  const uint32_t pf = Fils(f, "pf");
  TypeTreeNode verrou = NouveauNoeud("verrou");
  verrou.CheckType = ncCheck;
  verrou.LockEnableCheck = true;
  const uint32_t v = M.AjouterFils(p, pnDernier, verrou);
  // The cascade reaches the grandchild pf although f has no ccDisableCascade of its own. The
  // locked node is disabled as well, but the lock keeps it from being enabled again below.
  M.CocherNoeud(p, false, ccUserAction);
  EXPECT_FALSE(N(f).Enabled);
  EXPECT_FALSE(N(pf).Enabled);
  EXPECT_FALSE(N(v).Enabled);
  M.CocherNoeud(p, true, ccUserAction);
  EXPECT_TRUE(N(f).Enabled);
  EXPECT_FALSE(N(v).Enabled) << "a locked node is not enabled by a cascade";
  // A locked node cannot change its check.
  M.CocherNoeud(v, true, ccUserAction);
  EXPECT_FALSE(N(v).Checked);
  // A child added under an unchecked parent with the cascade starts disabled.
  M.CocherNoeud(p, false, ccUserAction);
  EXPECT_FALSE(N(Fils(p, "nouveau")).Enabled);
}

TEST_F(VrTreeTabAffList, GroupeDeCasesGardeUneCaseCochee) {
  TypeTreeNode a = NouveauNoeud("a"), b = NouveauNoeud("b");
  a.CheckType = b.CheckType = ncCheck;
  a.GroupIndex = b.GroupIndex = 0;
  b.Checked = true;
  const uint32_t na = M.AjouterFils(0, pnDernier, a), nb = M.AjouterFils(0, pnDernier, b);
  // nb is the only checked box of group 0, so clearing it would leave the group with none.
  M.CocherNoeud(nb, false, ccUserAction);
  EXPECT_TRUE(N(na).Checked) << "the first of the group is checked again";
}

TEST_F(VrTreeTabAffList, SuppressionAvecDescendantsEtRepliAutomatique) {
  const uint32_t a = Fils(0, "a");
  const uint32_t af = Fils(a, "af");
  const uint32_t apf = Fils(af, "apf");
  M.Deployer(a, true);
  std::vector<uint32_t> recus;
  // The handler gets the full set in one call, the requested node followed by its descendants. The
  // list is copied because the parameter is only a reference.
  M.OnDeleting = [&](const std::vector<uint32_t>& n, bool&) { recus = n; };
  M.SupprimerNoeuds({af});
  EXPECT_EQ(recus, (std::vector<uint32_t>{af, apf}));
  EXPECT_EQ(M.NombreNoeuds(), 1);
  EXPECT_TRUE(N(a).NumerosFils.empty());
  EXPECT_FALSE(N(a).EstDeploye) << "a parent left without children is collapsed";
  // A refused deletion leaves everything.
  const uint32_t b = Fils(a, "b");
  M.OnDeleting = [](const std::vector<uint32_t>&, bool& ok) { ok = false; };
  M.SupprimerNoeuds({a});
  EXPECT_EQ(M.NombreNoeuds(), 2);
  // A refused auto-collapse keeps the parent open.
  M.OnDeleting = nullptr;
  M.Deployer(a, false);
  // With this refusal a node can be marked as open while it has no children, so EstDeploye does
  // not prove that there are some.
  M.OnAutoCollapsing = [](uint32_t, const TypeTreeNode&, bool& ok) { ok = false; };
  M.SupprimerNoeuds({b});
  EXPECT_TRUE(N(a).EstDeploye);
  M.Vider();
  EXPECT_EQ(M.NombreNoeuds(), 0);
  EXPECT_TRUE(M.GetRacine().NumerosFils.empty());
}

// Origine and Destination are captions looked up in the test's map; a misspelt one would silently
// give number 0. Nom becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores. In Lignes, each leading dot stands for one level below the first.
struct CasDeplacement {
  const char* Nom;
  const char* Origine;
  const char* Destination;
  TypeDropKind Genre;
  bool Resultat;
  std::vector<std::string> Lignes;  // shown rows afterwards, everything expanded
};

class DeplacementsArbre : public ::testing::TestWithParam<CasDeplacement> {};

TEST_P(DeplacementsArbre, Deplacer) {
  const CasDeplacement& c = GetParam();
  // a (a1, a2 (a21)), b, c
  TTableAffTreeList m;
  std::map<std::string, uint32_t> n;
  auto ajouter = [&](const std::string& pere, const std::string& nom) {
    TypeTreeNode noeud = NouveauNoeud(nom);
    // A default node does not accept adDropIn, so the dkInside cases need it. Since every node
    // gets both actions, a refusal comes from the places of the two nodes in the tree.
    noeud.ActionDrop = {adDropIn, adMovePos};
    // A parent must be added before its children: looking up an unknown caption yields 0, which
    // would put the node under the root.
    n[nom] = m.AjouterFils(pere.empty() ? 0 : n[pere], pnDernier, noeud);
  };
  ajouter("", "a");
  ajouter("a", "a1");
  ajouter("a", "a2");
  ajouter("a2", "a21");
  ajouter("", "b");
  ajouter("", "c");
  EXPECT_EQ(m.DeplacerNoeud(n[c.Origine], n[c.Destination], c.Genre), c.Resultat);
  // Opens every node so that the whole tree shows up in the rows. The map's alphabetical order
  // does not matter, as each call opens one node only.
  for (const auto& [nom, num] : n) m.Deployer(num, false);
  std::vector<std::string> lignes;
  xi::TIndexXi* index = m.Interface()->GetIndexTri();
  for (int32_t i = 1; i <= index->Nombre(); ++i) {
    TypeTreeNode r;
    ASSERT_TRUE(m.LireNoeud(index->NumeroParRang(i), r));
    lignes.push_back(std::string(size_t(r.Level - 1), '.') + r.Caption);
  }
  EXPECT_EQ(lignes, c.Lignes);
}

// Between siblings the moved node takes the target's place, whichever side is asked for: a dropped
// on b gives b, a for both dkUp and dkBottom. Under another parent the side counts, so c dropped
// above a2 lands between a1 and a2. A node can go neither into itself or its descendants nor
// beside one of them, and a refused move leaves the order as it was.
INSTANTIATE_TEST_SUITE_P(
    Cas, DeplacementsArbre,
    ::testing::Values(
        CasDeplacement{"DansUnNoeud", "c", "a1", dkInside, true, {"a", ".a1", "..c", ".a2", "..a21", "b"}},
        CasDeplacement{"AvantUnNoeudDUnAutrePere", "c", "a2", dkUp, true, {"a", ".a1", ".c", ".a2", "..a21", "b"}},
        CasDeplacement{"ApresUnNoeudDUnAutrePere", "a21", "b", dkBottom, true, {"a", ".a1", ".a2", "b", "a21", "c"}},
        CasDeplacement{"DessousEntreFreresPrendLaPlace", "a", "b", dkBottom, true, {"b", "a", ".a1", ".a2", "..a21", "c"}},
        CasDeplacement{"DessusEntreFreresPrendLaPlace", "a", "b", dkUp, true, {"b", "a", ".a1", ".a2", "..a21", "c"}},
        CasDeplacement{"SousSoiMemeRefuse", "a", "a21", dkInside, false, {"a", ".a1", ".a2", "..a21", "b", "c"}},
        CasDeplacement{"SurSoiMemeRefuse", "a", "a", dkInside, false, {"a", ".a1", ".a2", "..a21", "b", "c"}},
        CasDeplacement{"AcoteDUnDescendantRefuse", "a", "a1", dkBottom, false, {"a", ".a1", ".a2", "..a21", "b", "c"}},
        CasDeplacement{"DernierFilsRetireRepliePere", "a21", "c", dkInside, true, {"a", ".a1", ".a2", "b", "c", ".a21"}}),
    [](const auto& i) { return std::string(i.param.Nom); });

TEST_F(VrTreeTabAffList, MonterDescendreEtTriPersonnalise) {
  const uint32_t a = Fils(0, "a"), b = Fils(0, "b");
  bool bas = false, haut = false;
  M.PeutMonterDescendre(a, bas, haut);
  EXPECT_TRUE(bas);
  EXPECT_FALSE(haut);
  // A step of -1 goes up and 1 goes down. The first child cannot go up, so the call returns false
  // and the order holds.
  EXPECT_FALSE(M.MonterDescendre(a, -1));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(M.MonterDescendre(a, 1));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"b", "a"}));
  // The order is b, a at this point, so indexes 1 for a and 2 for b make the sort swap them back.
  TypeTreeNode na = N(a), nb = N(b);
  na.CustomSortIndex = 1;
  nb.CustomSortIndex = 2;
  M.EcrireNoeud(a, na);
  M.EcrireNoeud(b, nb);
  M.CustomSortNode(0, true);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(VrTreeTabAffList, VerrouDeMiseAJourDiffereLActualisation) {
  int actualisations = 0;
  M.OnActualise = [&] { ++actualisations; };
  ASSERT_TRUE(M.DebutMiseAJour());
  EXPECT_FALSE(M.DebutMiseAJour());
  // While the update is held, additions neither raise OnActualise nor reach the index, so the rows
  // stay empty. The end brings a single refresh for both nodes.
  Fils(0, "a");
  Fils(0, "b");
  EXPECT_EQ(actualisations, 0);
  EXPECT_TRUE(Lignes().empty());
  EXPECT_TRUE(M.FinMiseAJour());
  EXPECT_FALSE(M.FinMiseAJour());
  EXPECT_EQ(actualisations, 1);
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(VrTreeTabAffList, NumeroInexistant) {
  // These two calls throw for an unknown number, while the ones below report it through -1, 0 or
  // false. Callers have to handle both ways.
  EXPECT_LEVE(xi::EExceptionArticleInexistant, "Article inexistant", (void)M.PremierFils(42));
  EXPECT_LEVE(xi::EExceptionArticleInexistant, "Article inexistant", (void)M.FrereSuivant(42));
  EXPECT_EQ(M.IndiceDansPere(42), -1);
  EXPECT_EQ(M.NombreFils(42), 0);
  EXPECT_FALSE(M.DeplacerNoeud(42, 43, dkInside));
  TypeTreeNode n;
  EXPECT_FALSE(M.LireNoeud(42, n));
  // The root takes children under number 0 but cannot be read as a node through the interface.
  EXPECT_FALSE(M.Interface()->LireNoeud(0, n));
}

TEST_F(VrTreeTabAffList, UneListeDeFilsQuiBoucleNeFaitPasTournerLeModele) {
  const uint32_t a = Coche(0, "a", ncCheck);
  const uint32_t b = Coche(a, "b", ncCheck);
  TypeTreeNode nb = N(b);
  // EcrireNoeud keeps the child list it is given, so any walk down the tree can meet a node again.
  // Expanding, checking and numbering must each stop there, or this test would not end.
  nb.NumerosFils = {a, b};  // written by a caller: loops back to its parent and itself
  nb.CheckCtrls = {ccCheckedLink, ccDisableCascade};
  M.EcrireNoeud(b, nb);
  Liens(a, {ccCheckedLink, ccDisableCascade});
  M.Deployer(a, true);
  M.CocherNoeud(a, true, ccUserAction);
  M.Actualiser(KActualiserTout);
  EXPECT_TRUE(N(b).Checked);
  EXPECT_EQ(N(a).ChampTri, 1);
  EXPECT_EQ(N(b).ChampTri, 2);
}

TEST_F(VrTreeTabAffList, LeFournisseurSurvitAuModele) {
  IPtr<ITreeTabAffList> i;
  {
    TTableAffTreeList m;
    (void)m.AjouterFils(0, pnDernier, NouveauNoeud("a"));
    // The interface pointer outlives the model, which is destroyed at the end of this block. From
    // then on the provider answers as an empty tree, and its index is null, so a holder must test
    // it before use.
    i = m.Interface();
    EXPECT_EQ(i->NombreNoeuds(), 1);
  }
  EXPECT_EQ(i->NombreNoeuds(), 0);
  EXPECT_EQ(i->GetIndexTri(), nullptr);
}

TEST_F(VrTreeTabAffList, InfoCumulPourLaListe) {
  const uint32_t a = Fils(0, "a");
  const uint32_t af = Fils(a, "af");
  xi::TypeInfoCumul info;
  ASSERT_TRUE(M.Interface()->InfoCumul(af, info));
  EXPECT_EQ(info.FLevel, 2);
  // The deepest level is 2 but FLevelMax is 3, the same extra one as in Profondeur. The node af is
  // still hidden under a, and its information is available all the same.
  EXPECT_EQ(info.FLevelMax, 3);
  EXPECT_EQ(info.DessinCumul, xi::dcLigneCustom);
  EXPECT_FALSE(info.AvecCouleurs);
  EXPECT_EQ(info.NumeroArticle, af);
  bool conserver = false;
  std::vector<uint32_t> numeros;
  EXPECT_TRUE(M.Interface()->Deployer(a, true, conserver, numeros));
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"a", "af"}));
  // Asked from the root with these flags, the list goes below the direct children: a comes first,
  // then its child af.
  EXPECT_EQ(M.Interface()->Fils(0, false, true), (std::vector<uint32_t>{a, af}));
}

}  // namespace
