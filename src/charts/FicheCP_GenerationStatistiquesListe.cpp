/*
 * Fills a pie from the groups of the statistics source and, for the slice clicked, a table of
 * texts with their counts. The two choosers share FColonnes: the left one decides which column's
 * cells are given to the source, the right one which column's texts stand for the slice's rows.
 * Groups reach the pie through RemplirCamembert, and a slice's rows reach the table through
 * PieGraphValueClick. A new selection goes through DebuterSelection, which drops the old cells,
 * and then Rafraichir, which reads the new ones.
 */
#include "charts/FicheCP_GenerationStatistiquesListe.h"

#include <algorithm>

#include "list/TypeInfoColonne.h"

#include "platform/canvas/Polices.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Format.h"

std::vector<std::pair<std::string, int32_t>> TrierOccurences(const std::map<std::string, int32_t>& AComptes) {
  std::vector<std::pair<std::string, int32_t>> r(AComptes.begin(), AComptes.end());
  std::sort(r.begin(), r.end(), [](const auto& A, const auto& B) {
    if (A.second != B.second) return A.second > B.second;
    const std::string a = MinusculesAscii(A.first), b = MinusculesAscii(B.first);
    if (a != b) return a < b;
    // Map keys are distinct, so this last test settles ties such as "Nord" and "nord" the same way
    // at each run, although std::sort is not stable.
    return A.first < B.first;
  });
  return r;
}

std::string TitreColonneStat(const TAbstractInfoColonne& AColonne, size_t APosition) {
  const std::string& t = AColonne.TitreLong.empty() ? AColonne.TitreCourt : AColonne.TitreLong;
  return t.empty() ? std::to_string(APosition + 1) : t;
}

TFormGenerationStatistiquesListe::TFormGenerationStatistiquesListe(TComponent* AOwner, IInterface* ASource)
    : TOngletStatistiques(AOwner, ASource, 780, 485) {

  FPanelRight = new TVrSkinPanel(this);
  FPanelRight->SetParent(this);
  FPanelRight->SetAlign(TAlign::alRight);
  FPanelRight->SetWidth(296);
  FPanelTitreRight = new TVrPanelTitre(this);
  FPanelTitreRight->SetParent(FPanelRight);
  FPanelTitreRight->SetAlign(TAlign::alTop);
  FPanelTitreRight->SetHeight(26);
  FPanelTitreRight->SetTitre(LoadResString(FicheCP_GenerationStatistiquesListe_RS_AfficherLibelles));
  FCBCaptions = new TVrComboBox(this);
  FCBCaptions->SetWidth(140);
  FCBCaptions->OnChange = [this](TControl*) { CBCaptionsChange(); };
  FPanelTitreRight->AjouterControle(FCBCaptions, 0, 4);
  FSBLegend = new TVrScrollBox(this);
  FSBLegend->SetParent(FPanelRight);
  FSBLegend->SetAlign(TAlign::alBottom);
  FSBLegend->SetHeight(189);
  FSBLegend->HorzScrollBar().SetVisible(false);
  FSBLegend->VertScrollBar().SetVisible(false);
  FPieLegend = new TVrPieLegend(this);
  FPieLegend->SetParent(FSBLegend);
  FPieLegend->SetAlign(TAlign::alTop);
  FPieLegend->SetHeight(137);
  FPieLegend->SetCaption("PieLegend");
  FVrSplitterRight = new TVrSplitter(this);
  FVrSplitterRight->SetParent(FPanelRight);
  FVrSplitterRight->Aligner(TAlign::alBottom);
  FLblValues = new TVrLabel(this);
  FLblValues->SetParent(FPanelRight);
  FLblValues->SetAlign(TAlign::alTop);
  FLblValues->SetHeight(23);
  FLblValues->SetLblStyle(TypeLblStyle::LMainInformation);
  FValueList = new TVrGrilleTextes(this);
  FValueList->SetParent(FPanelRight);
  FValueList->SetAlign(TAlign::alClient);
  FValueList->Titres = {LoadResString(FicheCP_GenerationStatistiquesListe_RS_Libelle),
                        LoadResString(FicheCP_GenerationStatistiquesListe_RS_Occurence)};
  FValueList->Largeurs = {200, 90};

  FPanelLeft = new TVrSkinPanel(this);
  FPanelLeft->SetParent(this);
  FPanelLeft->SetAlign(TAlign::alClient);
  FPanelTitreLeft = new TVrPanelTitre(this);
  FPanelTitreLeft->SetParent(FPanelLeft);
  FPanelTitreLeft->SetAlign(TAlign::alTop);
  FPanelTitreLeft->SetHeight(26);
  FPanelTitreLeft->SetTitre(LoadResString(FicheCP_GenerationStatistiquesListe_RS_DonneesARepartir));
  FCBColonnes = new TVrComboBox(this);
  FCBColonnes->SetWidth(140);
  FCBColonnes->OnChange = [this](TControl*) { CBColonnesChange(); };
  FPanelTitreLeft->AjouterControle(FCBColonnes, 0, 4);
  FPanelTitreLeft->AjouterSeparateur(0);
  FPieGraph = new TVrPieGraph(this);
  FPieGraph->SetParent(FPanelLeft);
  FPieGraph->SetAlign(TAlign::alClient);
  TFont police = FPieGraph->Font();
  police.Name = KNomPoliceSymboles;
  FPieGraph->SetFont(police);
  FPieGraph->TitleFontSize = 11;
  FPieGraph->SetLegend(FPieLegend);
  FPieGraph->OnValueClick = [this](TVrPieGraph*, TGraphValue* AValeur, int, int) { PieGraphValueClick(AValeur); };

  std::string tri1, tri2;
  if (FSourceListe) FColonnes = FSourceListe->GetColonnes(tri1, tri2);
  if (FColonnes.empty()) {
    FPieGraph->Hide();
    FCBColonnes->SetEnabled(false);
    return;
  }
  std::vector<std::string> items;
  int choisi = 0;
  for (size_t i = 0; i < FColonnes.size(); ++i) {
    items.push_back(TitreColonneStat(*FColonnes[i], i));
    // choisi == 0 doubles as "not found yet", so the first column named like tri1 wins, and column
    // 0 is proposed when tri1 is empty or matches nothing.
    if (FColonnes[i]->Nom == tri1 && choisi == 0 && !tri1.empty()) choisi = static_cast<int>(i);
  }
  FCBColonnes->SetItems(items);
  FCBColonnes->SetItemIndex(choisi);
  // The extra first entry shifts the columns by one in this chooser: entry 0 means the cells' own
  // texts and entry 3 is FColonnes[2], a shift that CBCaptionsChange undoes.
  items.insert(items.begin(), LoadResString(FicheCP_GenerationStatistiquesListe_RS_DonneesSources));
  FCBCaptions->SetItems(items);
  FCBCaptions->SetItemIndex(0);
}

// The link is cut while both components still exist, so the graph no longer refers to the legend
// when the tab's components are freed.
TFormGenerationStatistiquesListe::~TFormGenerationStatistiquesListe() { FPieGraph->SetLegend(nullptr); }

void TFormGenerationStatistiquesListe::Reinitialiser() {
  FValueList->Vider();
  FPieGraph->EffacerSelection();
  FPieGraph->Serie().Clear();
  FPieGraph->CalculerPourcentages();
  FPieGraph->SetCaption("");
  FPieGraph->Invalidate();
}

// Rebuilds the pie from nothing: the groups are added one by one, and the percentages are computed
// once the series is complete. The flag makes a call that arrives during the filling return at
// once, rather than empty a half-filled series.
void TFormGenerationStatistiquesListe::RemplirCamembert() {
  if (FRemplissage) return;
  FRemplissage = true;
  Reinitialiser();
  const bool avecCellules = FAcces && !FAcces->GetCellules().empty();
  if (FColonneValeurs)
    FPieGraph->SetCaption(TitreColonneStat(*FColonneValeurs, 0));
  else
    FPieGraph->SetCaption(avecCellules ? LoadResString(FicheCP_GenerationStatistiquesListe_RS_SelectionPerso) : std::string());
  const std::vector<TGroupedValues> vide;
  const std::vector<TGroupedValues>& groupes = FAcces ? FAcces->GetValeursGroupees() : vide;
  FLblValues->SetCaption(Format(LoadResString(FicheCP_GenerationStatistiquesListe_RS_Series),
                                {static_cast<int32_t>(groupes.size())}));
  for (const TGroupedValues& g : groupes) FPieGraph->AddValue(g.FCaption, g.FValue, g.FColor);
  FPieGraph->CalculerPourcentages();
  FPieGraph->Invalidate();
  if (FPieLegend) {
    FPieLegend->Rafraichir();
    // The legend takes its own height up to half of the right panel: in a panel 400 high, a legend
    // of 137 keeps 137 and one of 260 gets 200.
    FSBLegend->SetHeight(std::min(FPanelRight->Height() / 2, FPieLegend->Height()));
  }
  FRemplissage = false;
}

// Shares the height a, below the table's top, between table and legend. The table reserves its
// rows' height up to half of a: with a = 400 and 5 rows of 20, t = 100 and the legend may take
// 300; with 30 rows, t = 200 and the legend gets at most 200. Nothing moves when both already show
// their whole content.
void TFormGenerationStatistiquesListe::VrSkinFormPostResize() {
  const int a = FPanelRight->Height() - FValueList->Top() - FVrSplitterRight->Height();
  const int lignes = FValueList->HauteurLigne() * static_cast<int>(FValueList->Lignes.size());
  const int t = std::min(a / 2, lignes);
  const int hauteur = std::max(0, std::min(a - t, FPieLegend->Height()));
  if (FSBLegend->Height() < FPieLegend->Height() || FValueList->ClientRect().Height() < FValueList->HauteurTotale())
    FSBLegend->SetHeight(hauteur);
}

// The pane pointers are null until the constructor sets them, hence the tests before use. Setting
// the legend box's height can bring about another alignment, which FAjustementLegende stops from
// recursing.
void TFormGenerationStatistiquesListe::AlignControls(TRect& ARect) {
  TVrSkinPanel::AlignControls(ARect);
  // Once every pane has its new size.
  if (!FSBLegend || !FValueList || !FVrSplitterRight || !FPieLegend || FAjustementLegende || !FormeParente()) return;
  FAjustementLegende = true;
  VrSkinFormPostResize();
  FAjustementLegende = false;
}

// Without a label column the value column is passed in both roles; both are null when neither is
// chosen.
void TFormGenerationStatistiquesListe::MarquerColonnes() {
  if (!FSourceListe) return;
  TAbstractInfoColonne* montree = FColonneLibelles ? FColonneLibelles : FColonneValeurs;
  FSourceListe->SurlignerColonne(FColonneValeurs, montree);
}

void TFormGenerationStatistiquesListe::Rafraichir() {
  Reinitialiser();
  if (FAcces) {
    FColonneValeurs = nullptr;
    int nombre = 0, indice = -1;
    // A column is taken over from the list only when it is the single one selected. With none or
    // several, the chooser goes blank and the pie, if there are cells, is titled as a custom
    // selection.
    for (size_t i = 0; i < FColonnes.size(); ++i)
      if (FColonnes[i]->Selected) {
        ++nombre;
        indice = static_cast<int>(i);
      }
    if (nombre == 1) FColonneValeurs = FColonnes[static_cast<size_t>(indice)];
    FCBColonnes->SetItemIndex(nombre == 1 ? indice : -1);
    if (FColonneValeurs) MarquerColonnes();
  }
  RemplirCamembert();
}

void TFormGenerationStatistiquesListe::DebuterSelection() {
  Reinitialiser();
  if (FSourceListe) FSourceListe->Vider();
  if (FColonneValeurs) FColonneValeurs->FStatInfosCell.clear();
  if (FColonneLibelles) FColonneLibelles->FStatInfosCell.clear();
  FCellulesLibelles.clear();
}

void TFormGenerationStatistiquesListe::CBColonnesChange() {
  if (!FSourceListe) return;
  FSourceListe->Vider();
  const int i = FCBColonnes->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FColonnes.size())) {
    FColonneValeurs = nullptr;
    FSourceListe->DefinirCellules(-1, &FAcces->GetCellules());
    MarquerColonnes();
  } else {
    FColonneValeurs = FColonnes[static_cast<size_t>(i)];
    if (FSourceListe->ChargerCellulesColonne(FColonneValeurs)) {
      const std::vector<TypeInfosCell> cellules = FColonneValeurs->FStatInfosCell;
      FSourceListe->DefinirCellules(-1, &cellules);
    }
    MarquerColonnes();
  }
  RemplirCamembert();
  FValueList->Vider();
  // RemplirCamembert has just written the number of series here; the label is blanked until a
  // slice is clicked or the tab is refreshed.
  FLblValues->SetCaption("");
}

void TFormGenerationStatistiquesListe::CBCaptionsChange() {
  FCellulesLibelles.clear();
  const int i = FCBCaptions->ItemIndex();
  if (i < 0) {
    FColonneLibelles = nullptr;
    return;
  }
  FColonneLibelles = i == 0 || i > static_cast<int>(FColonnes.size()) ? nullptr : FColonnes[static_cast<size_t>(i - 1)];
  if (FColonneLibelles && FSourceListe && FSourceListe->ChargerCellulesColonne(FColonneLibelles))
    FCellulesLibelles = FColonneLibelles->FStatInfosCell;
  MarquerColonnes();
  // The table still lists the former texts, so the selected slice is replayed as if clicked again.
  if (TGraphValue* v = FPieGraph->Selectionnee()) PieGraphValueClick(v);
}

void TFormGenerationStatistiquesListe::PieGraphValueClick(TGraphValue* AValeur) {
  FPieGraph->EffacerSelection();
  FPieGraph->SelectionnerValeur(AValeur, false);
  FValueList->Vider();
  if (!AValeur || !FAcces) return;
  std::map<std::string, int32_t> comptes;
  // Slices were named by their group's caption, so ValName must equal the key under which the
  // source files that group's rows; an unknown name leaves the table empty.
  const TLignesParValeur& groupes = FAcces->GetLignesParValeur();
  const std::vector<TypeInfosCell>& cellules = FAcces->GetCellules();
  if (auto it = groupes.find(AValeur->ValName); it != groupes.end()) {
    // The group holds positions in the cell list, not row numbers; one beyond the list is skipped.
    for (uint32_t position : it->second) {
      if (position >= cellules.size()) continue;
      const TypeInfosCell& c = cellules[position];
      std::string texte = c.ToString(iceStat);
      if (FColonneLibelles) {
        // The label is matched by row (Y) and the first match is taken; a row without one keeps
        // the text of its own cell.
        for (const TypeInfosCell& l : FCellulesLibelles)
          if (l.FCellPos.Y == c.FCellPos.Y) {
            texte = l.ToString(iceStat);
            break;
          }
      }
      ++comptes[texte];
    }
  }
  for (const auto& [texte, nombre] : TrierOccurences(comptes)) FValueList->Lignes.push_back({{texte, std::to_string(nombre)}, false});
  FValueList->Changer();
  FLblValues->SetCaption(Format(LoadResString(FicheCP_GenerationStatistiquesListe_RS_ValeursDe), {AValeur->ValName}));
}
