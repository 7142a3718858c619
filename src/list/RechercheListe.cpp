/*
 * Filters a list's rows by typed text. OuvrirRecherche gives the edit one entry per row, tagged
 * with its grid row; a finished search comes back through OnSearchDone to FiltrerRecherche, which
 * flags the rows to hide in FLignesMasquees, and a picked entry goes to Choisir.
 * FGenerationMasques rises with the changes of those flags, so that a reader can notice them.
 * AfficherRecherche and FermerRecherche form a pair: the first saves the scroll bar's button
 * states, the second restores them and empties the flags. Around a sort, ArticlesMasques comes
 * before and MasquerArticles after, since row numbers may change.
 */
#include "list/RechercheListe.h"

#include <algorithm>

#include "forms/VrSkinPanel.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ExportListe.h"
#include "list/VrSkinListe.h"
#include "xi/XiObj.h"

namespace {
constexpr int KMargeInterne = 2;
}  // namespace

// With the drop-down open, both keys go to the base class. Otherwise the key is zeroed before the
// handler runs, which marks it as consumed, and the base class does not see it.
void TListeSmartSearch::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (!DropDown().Visible()) {
    if (AKey == VK_RETURN && SurValidation) {
      AKey = 0;
      SurValidation();
      return;
    }
    if (AKey == VK_ESCAPE && SurEchappement) {
      AKey = 0;
      SurEchappement();
      return;
    }
  }
  TVrSmartSearch::KeyDown(AKey, AShift);
}

void TListeSmartSearch::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_KEYDOWN && static_cast<uint16_t>(AMessage.WParam) == VK_RETURN && !DropDown().Visible() &&
      SurValidation) {
    AMessage.Result = 1;
    SurValidation();
    return;
  }
  TVrSmartSearch::WndProc(AMessage);
}

// The handlers capture this object, so one fired by the surviving edit would reach freed memory.
// No edit exists if the search was never opened.
TRechercheListe::~TRechercheListe() {
  if (!FEditRecherche) return;
  FEditRecherche->OnSearchDone = nullptr;
  FEditRecherche->OnItemSelected = nullptr;
  FEditRecherche->OnExit = nullptr;
  FEditRecherche->SurValidation = nullptr;
  FEditRecherche->SurEchappement = nullptr;
}

bool TRechercheListe::RechercheVisible() const { return FPanneauRecherche && FPanneauRecherche->Visible(); }

// The edit is created together with the panel, so a visible panel guarantees a non-null edit.
std::string TRechercheListe::Texte() const { return RechercheVisible() ? FEditRecherche->Text() : std::string(); }

int32_t TRechercheListe::NombreLignesMasquees() const {
  return static_cast<int32_t>(std::count(FLignesMasquees.begin(), FLignesMasquees.end(), true));
}

// Rows outside the table are ignored, which also covers the time when FLignesMasquees is empty.
// The generation rises even when the flag already had that value.
void TRechercheListe::Masquer(int32_t ARow, bool AMasquee) {
  if (ARow >= 0 && static_cast<size_t>(ARow) < FLignesMasquees.size()) {
    FLignesMasquees[static_cast<size_t>(ARow)] = AMasquee;
    ++FGenerationMasques;
  }
}

// Title rows are skipped because FiltrerRecherche flags them along with the rest; a row without an
// article number cannot be followed through a sort and is skipped too.
std::vector<uint32_t> TRechercheListe::ArticlesMasques() const {
  std::vector<uint32_t> r;
  TTremalinListe& g = P.Liste();
  for (size_t y = 0; y < FLignesMasquees.size(); ++y) {
    uint32_t numero = 0;
    if (FLignesMasquees[y] && static_cast<int32_t>(y) >= g.FixedRows() &&
        g.NumeroArticleLigne(static_cast<int32_t>(y), numero) && numero != 0)
      r.push_back(numero);
  }
  return r;
}

// Starts from a table with every row shown, then hides the rows where the articles now stand. An
// article no longer in the index has no rank and is passed over; without an index nothing is
// hidden.
void TRechercheListe::MasquerArticles(const std::vector<uint32_t>& ANumeros) {
  TTremalinListe& g = P.Liste();
  xi::IInterfaceurListe* i = g.InterfaceurListe();
  xi::TIndexXi* index = i ? i->GetIndexTri() : nullptr;
  FLignesMasquees.assign(static_cast<size_t>(g.RowCount()), false);
  ++FGenerationMasques;
  if (!index) return;
  // Index ranks start at 1 below the title rows: with two fixed rows, rank 1 is grid row 2 (1 + 2
  // - 1).
  for (const uint32_t n : ANumeros)
    if (const int32_t rang = index->RangDeNumero(n); rang > 0) Masquer(rang + g.FixedRows() - 1, true);
}

void TRechercheListe::AfficherRecherche() {
  // Opened again, the search would lose its text and save the bar's disabled buttons as their states.
  if (RechercheVisible() || !OuvrirRecherche()) return;
  // Must come before PositionnerRecherche, which does nothing while the panel is hidden.
  FPanneauRecherche->SetVisible(true);
  PositionnerRecherche();
  FPanneauRecherche->BringToFront();
  P.AscenseurV().SauverEtatBoutons();
  P.Liste().Invalidate();
  if (FEditRecherche->CanFocus()) FEditRecherche->SetFocus();
  if (P.SurRechercheOuverteFermee) P.SurRechercheOuverteFermee(&P, true);
}

// Makes the edit on first use, then refills it from the current rows. False means there is nothing
// to search. It leaves the panel's visibility alone, so RelancerRecherche can call it on an open
// search.
bool TRechercheListe::OuvrirRecherche() {
  TTremalinListe& g = P.Liste();
  if (g.RowCount() <= g.FixedRows()) return false;
  // A tree is unfolded before RowCount sizes the table and the texts are exported, so rows under
  // folded parents can be found too.
  if (xi::IInterfaceurListe* i = g.InterfaceurListe(); i && i->GetArborescence()) g.ToutDeployer(true);
  FLignesMasquees.assign(static_cast<size_t>(g.RowCount()), false);
  ++FGenerationMasques;
  // The texts of the rows, as the list copies them (one line per row, titles first).
  const std::vector<std::string> lignes = TExportListe(g).ExporterLignes(' ', -1, false, false);
  if (lignes.empty()) return false;
  if (!FPanneauRecherche) {
    FPanneauRecherche = new TVrSkinPanel(&P);
    FPanneauRecherche->SetVisible(false);
    FPanneauRecherche->SetColor(CouleurBordureSaisie());
    FPanneauRecherche->SetParent(&P);
    FEditRecherche = new TListeSmartSearch(FPanneauRecherche);
    FEditRecherche->SetParent(FPanneauRecherche);
    FEditRecherche->SetTexteComplement(LoadResString(RechercheListe_RS_Indication));
    FEditRecherche->AlwaysShowButton = true;
    FEditRecherche->MinSearchLength = 1;
    // The drop-down keeps the edit's width: measuring every matching row would cost a frame.
    FEditRecherche->AutosizeListWidth = false;
    FEditRecherche->OnItemSelected = [this](TControl*) { Choisir(); };
    FEditRecherche->SurValidation = [this] { FermerRecherche(true); };
    FEditRecherche->SurEchappement = [this] { FermerRecherche(true); };
    FEditRecherche->OnExit = [this](TControl*) {
      // An edit left empty closes the search, except when the focus went to the list itself or the
      // panel is being destroyed.
      if (!P.Destroying() && FEditRecherche->Text().empty() && !P.Liste().Focused()) FermerRecherche(true);
    };
  }
  TCanvas& c = g.GetCanvasPeinture();
  g.PreparerPolice(c);
  FEditRecherche->Font().SetSize(c.Font.Size());
  const int h = FEditRecherche->HauteurStandard();
  // Text, inner margins and three edit heights, capped to leave one height free: for a 200-pixel
  // hint and h = 20, 200 + 4 + 60 = 264, unless the panel is narrower than 284.
  const int w = std::min(P.Width() - h, c.TextWidth(FEditRecherche->TexteComplement()) + 2 * KMargeInterne + 3 * h);
  // The edit sits at (1, 1) in a panel two pixels taller, so the panel's colour shows as a
  // one-pixel border on the left, top and bottom.
  FPanneauRecherche->SetBounds(FPanneauRecherche->Left(), 0, std::max(0, w), h + 2);
  FEditRecherche->SetBounds(1, 1, std::max(0, w - 1), h);
  // A matching row cut from the results would be hidden by FiltrerRecherche, so the limit is the
  // number of rows.
  FEditRecherche->MaxResults = g.RowCount();
  PositionnerRecherche();
  FLignesAvantRecherche.clear();
  for (const uint32_t rang : g.LignesSelectionnees()) FLignesAvantRecherche.push_back(rang);
  // The title lines are not offered; without the creation row the lines are the grid's rows.
  const bool creation = g.FixedRows() > 0 && g.AOruOption(AvecCreation);
  const int32_t premiere = creation ? g.FixedRows() - 1 : g.FixedRows();
  // Detached while the text and entries are replaced, so that no result from a half-filled edit
  // reaches FiltrerRecherche.
  FEditRecherche->OnSearchDone = nullptr;
  FEditRecherche->SetTexteSansRecherche("");
  FEditRecherche->DebutMiseAJourEntrees();
  FEditRecherche->ListeResultats().clear();
  for (int32_t l = premiere; l < static_cast<int32_t>(lignes.size()); ++l) {
    const int32_t ligne = creation ? l + 1 : l;
    if (ligne >= g.RowCount()) break;  // the fixed bottom rows that follow the rows
    (void)FEditRecherche->AjouterEntree(lignes[static_cast<size_t>(l)],
                                        reinterpret_cast<void*>(static_cast<intptr_t>(ligne)));
  }
  FEditRecherche->FinMiseAJourEntrees();
  FEditRecherche->OnSearchDone = [this](TControl*, const std::string& ATexte, TSearchResults& AResultats) {
    FiltrerRecherche(ATexte, AResultats);
  };
  return true;
}

void TRechercheListe::PositionnerRecherche() {
  if (!RechercheVisible()) return;
  const TVrAscenseurVListe& v = P.AscenseurV();
  // Aligns on the scroll bar's right edge when it is shown, so the search covers the top of the
  // bar.
  const int droite = v.Visible() ? v.Left() + v.Width() : P.Width();
  const int w = FPanneauRecherche->Width();
  const int gauche = std::max(0, droite - w);
  FPanneauRecherche->SetBounds(gauche, 0, droite - gauche, FEditRecherche->HauteurStandard() + 2);
}

void TRechercheListe::FiltrerRecherche(const std::string& ATexte, const TSearchResults& AResultats) {
  TTremalinListe& g = P.Liste();
  FLignesMasquees.assign(static_cast<size_t>(g.RowCount()), false);
  ++FGenerationMasques;
  if (g.NombreLignesSelectionnees() > 0) {
    g.DeselectionnerLignes();
    P.DoSelection();
  }
  // Blank text leaves every row shown. Otherwise all rows start hidden and each match uncovers its
  // own row and its ancestors' rows.
  if (ATexte.find_first_not_of(" \t\r\n") != std::string::npos) {
    FLignesMasquees.assign(static_cast<size_t>(g.RowCount()), true);
    ++FGenerationMasques;
    xi::IInterfaceurListe* interfaceur = g.InterfaceurListe();
    // Only the rows of a tree have ancestors to keep.
    xi::TIndexXi* index = interfaceur && interfaceur->GetArborescence() ? interfaceur->GetIndexTri() : nullptr;
    for (const TResultInfo& r : AResultats) {
      const auto ligne = static_cast<int32_t>(reinterpret_cast<intptr_t>(r.FObject));
      Masquer(ligne, false);
      uint32_t numero = 0;
      if (!index || !g.NumeroArticleLigne(ligne, numero) || numero == 0) continue;
      // Every ancestor of a match stays shown (a parent cycle cannot loop: at most one step a row).
      for (int32_t pas = 0; pas < g.RowCount(); ++pas) {
        numero = interfaceur->NumeroPere(numero);
        if (numero == 0) break;
        const int32_t rang = index->RangDeNumero(numero);
        if (rang <= 0) break;
        // With one fixed row, a match whose parent has rank 3 also uncovers grid row 3 (3 + 1 -
        // 1).
        Masquer(rang + g.FixedRows() - 1, false);
      }
    }
  }
  P.AscenseurV().MettreAJourVisibilite();
  P.AscenseurH().MettreAJourVisibilite();
  P.CalculerDisposition();
  g.Invalidate();
}

// The chosen entry's object is the grid row stored by OuvrirRecherche. The cell selected is in
// column 1, or column 0 when the list has a single column.
void TRechercheListe::Choisir() {
  const auto ligne = static_cast<int32_t>(reinterpret_cast<intptr_t>(FEditRecherche->ObjetSelectionne()));
  TTremalinListe& g = P.Liste();
  if (ligne < g.FixedRows() || ligne >= g.RowCount()) return;
  g.SetTopRow(ligne);
  g.SelectionnerLigne({std::min(1, g.ColCount() - 1), ligne});
}

void TRechercheListe::FermerRecherche(bool AAppliquer) {
  if (!RechercheVisible()) return;
  // Hidden first, so that a nested call, for instance from OnExit when the focus moves, returns at
  // once.
  FPanneauRecherche->SetVisible(false);
  FEditRecherche->OnSearchDone = nullptr;
  FEditRecherche->FermerListe(false);
  FLignesMasquees.clear();  // every row is shown again before the selection comes back
  ++FGenerationMasques;
  TTremalinListe& g = P.Liste();
  if (AAppliquer) {
    if (g.NombreLignesSelectionnees() == 0) {
      g.SelectionnerLignes(FLignesAvantRecherche);
      P.DoSelection();
    } else {
      g.RendreLigneSelectionVisible();
    }
  }
  P.AscenseurV().RestaurerEtatBoutons();
  if (g.CanFocus()) g.SetFocus();
  P.MettreAJour();
  P.AscenseurV().MettreAJourVisibilite();
  P.AscenseurH().MettreAJourVisibilite();
  P.CalculerDisposition();
  g.Invalidate();
  if (P.SurRechercheOuverteFermee) P.SurRechercheOuverteFermee(&P, false);
}

// The text and caret are read first because OuvrirRecherche empties the edit. They are put back
// without searching, and a single search then runs on the new entries.
void TRechercheListe::RelancerRecherche() {
  if (!RechercheVisible()) return;
  const std::string texte = FEditRecherche->Text();
  const int caret = FEditRecherche->SelStart();
  const bool miseAJour = P.BeginUpdate();
  FLignesMasquees.clear();
  ++FGenerationMasques;
  if (OuvrirRecherche()) {
    FEditRecherche->SetTexteSansRecherche(texte);
    FEditRecherche->SetSel(caret, 0);
    FEditRecherche->RelancerRecherche();
  }
  // Only an update that BeginUpdate granted here is ended here.
  if (miseAJour) P.EndUpdate();
}
