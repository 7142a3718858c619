/*
 * Charts one or two columns of a list in a statistics tab: sorted points for one numeric or date
 * column, counts per text for one column of another kind, sums or counts per abscissa text for
 * two. The combo handlers and Rafraichir settle FColonneOrd and FColonneAbs, then Calculer gathers
 * their cells, loading them when FStatInfosCell is empty, and passes them to CalculerUneColonne or
 * CalculerDeuxColonnes. FModeleOrd, set before the series are built, tells the chart's text
 * callbacks how to write ordinates. Each time the chart rebuilds its picture,
 * VrGraphiqueRecreateBuffer marks the overlapping points.
 */
#include "charts/FicheCP_GenerationGraphiquePointHisto.h"

#include <algorithm>

#include "list/TypeInfoColonne.h"
#include <cmath>
#include <map>

#include "charts/FicheCP_GenerationStatistiquesListe.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/Polices.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/DrapeauLeve.h"

// Kinds whose cells are plotted or summed by value. Dates are absent because they need a test on
// the cell itself, made in CelluleNumerique; a kind not listed here is counted by its text.
bool TypeNumerique(TypeDrawCell AType) {
  switch (AType) {
    case dwNombre: case dwCurrency: case dwPeriode: case dwTime: case dwDuree: case dwCoche: case dwValTexte:
    case dwNote: case dwNoteBareme: case dwCoeff: case dwBareme: case dwBonus:
      return true;
    default:
      return false;
  }
}

// A date counts as a number only when its statistic value is above 0, which also rules out NaN,
// since any comparison with NaN is false.
bool CelluleNumerique(const TypeInfosCell& ACellule) {
  return TypeNumerique(ACellule.FDrawCell) || (ACellule.FDrawCell == dwDate && ACellule.GetStatDouble() > 0);
}

std::string TexteOrdonneeStat(const TypeInfosCell& AModele, double AValeur) {
  if (std::isnan(AValeur)) return {};
  TypeInfosCell c;
  switch (AModele.FDrawCell) {
    case dwCurrency:
      // Rounded to four decimals before formatting: 12.34567 is written as 12.3457, followed by
      // the euro sign.
      return Format("%.4f", {std::round(AValeur * 10000) / 10000}) + " €";
    case dwDate:
      c.CreateDate(AValeur, 8, 0);
      break;
    case dwTime:
      c.CreateTime(AValeur);
      break;
    case dwNote:
    case dwNoteBareme:
      // A mark on 1: the value itself, without the column's general scale or its congratulations.
      c.CreateNoteBareme(nullptr, AValeur, 1);
      c.FNbDecimalesASaisir = AModele.FNbDecimalesASaisir;
      break;
    case dwBareme:
      c.CreateBareme(nullptr, AValeur, AModele.FAfficherDecimale);
      c.FNbDecimalesASaisir = AModele.FNbDecimalesASaisir;
      break;
    case dwBonus:
      c.CreateBonus(nullptr, AValeur);
      c.FNbDecimalesASaisir = AModele.FNbDecimalesASaisir;
      break;
    case dwDuree:
      // With the column's duration tool and format; the zero of the axis is written.
      if (AModele.FAvecFormatDuree)
        c.CreateDureeAvecFormat(AValeur, AModele.FIOutilDuree, AModele.FFormatDuree, azDefaut);
      else
        c.CreateDuree(AValeur, AModele.FIOutilDuree, azDefaut);
      break;
    default:
      return Format("%.0f", {AValeur});
  }
  return c.ToString(iceStat);
}

namespace {
// The chart's abscissas, one per value of its longest series (the chart counts them only when it
// lays itself out).
std::vector<TVrDrawGraphique::TAbscisse>& AbscissesPourValeurs(TVrGraphique& AGraphique) {
  // With series of 4, 3 and 3 values the chart needs 4 abscissas. The vector is only ever
  // lengthened, and the reference returned is the chart's own, so callers write labels and colours
  // straight into it.
  int n = 0;
  for (TSerie* s : AGraphique.Series) n = std::max(n, s->Count());
  auto& a = AGraphique.Abscisses();
  if (static_cast<int>(a.size()) < n) a.resize(static_cast<size_t>(n));
  return a;
}

// NaN becomes 0 so that sorting has a consistent order (NaN compares false with everything) and
// one empty cell cannot turn a whole sum into NaN.
double ValeurStat(const TypeInfosCell& C) {
  const double v = C.GetStatDouble();
  return std::isnan(v) ? 0 : v;
}
}  // namespace

void ConfigurerGraphique(TVrGraphique& G) {
  TFont police = G.Font();
  police.Name = KNomPoliceSymboles;
  police.SetSize(12);
  police.Style = police.Style & ~fsBold;
  G.SetFont(police);
  auto& axes = G.GraphAxisOptions;
  axes.SetAutoOrds(true);
  axes.SetDrawAbsLines(true);
  axes.SetDrawOrdsLines(true);
  axes.SetAbsLabelOnAbsLine(true);
  axes.SetForceFullLabels(true);
  axes.SetNbMinOrdLines(5);
  axes.SetPenWidth(1);
  axes.SetMaxOrd(30);
  axes.SetMinOrd(-10);
  axes.SetAbsLabelVAlignment(taAlignBottom);
  auto& barres = G.GraphBarSizes;
  barres.SetMinMaxSize(0, 0);
  barres.SetBarSpace(0);
  barres.SetBarValueSpace(1);
  // Sky blue and alice blue in the light theme; the dark theme keeps its own greys.
  if (!ThemeSombreActif()) {
    G.GraphColors.Set(&TGraphColors::OrdsColor, KBleuCiel);
    G.GraphColors.Set(&TGraphColors::GraphBkgClr, KBleuAlice);
  }
  auto& dessin = G.GraphDrawOptions;
  dessin.Set(&TGraphDrawOptions::ContrastedTxt, false);
  dessin.Set(&TGraphDrawOptions::ShowLegend, false);
  dessin.Set(&TGraphDrawOptions::SelectionAbscisse, false);
  dessin.Set(&TGraphDrawOptions::DrawDotLines, false);
  dessin.Set(&TGraphDrawOptions::BarGradientColor, false);
  dessin.Set(&TGraphDrawOptions::BarDarkPerimeterColor, false);
  dessin.Set(&TGraphDrawOptions::DrawValueBarStyle, TDrawValueStyle::dvsHorizontal);
  dessin.Set(&TGraphDrawOptions::DrawValueDotStyle, TDrawValueStyle::dvsNot);
  dessin.SetDotSize(4);
  G.GraphStrings.SetTitle("");
  G.GraphStrings.SetAbsString("");
  G.GraphStrings.SetOrdString("");
  G.GraphStrings.SetAbs0String("");
}

// Both combos receive one item per entry of FColonnes, in the same order, so an item index is used
// directly as a column index everywhere else. With no columns the chart is hidden and the lists
// stay unfilled.
TFormGenerationGraphiquePointHisto::TFormGenerationGraphiquePointHisto(TComponent* AOwner, IInterface* ASource)
    : TOngletStatistiques(AOwner, ASource, 780, 485) {
  FPanelTitre = new TVrPanelTitre(this);
  FPanelTitre->SetParent(this);
  FPanelTitre->SetAlign(TAlign::alTop);
  FPanelTitre->SetHeight(26);
  FPanelTitre->SetTitre(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_ColonneOrd));
  FCBColonneOrd = new TVrComboBox(this);
  FCBColonneOrd->SetWidth(140);
  FCBColonneOrd->OnChange = [this](TControl*) { CBColonneOrdChange(); };
  FLblCaptionColAbs = new TVrLabel(this);
  FLblCaptionColAbs->SetCaption(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_ColonneAbs));
  FLblCaptionColAbs->SetWidth(140);
  FCBColonneAbs = new TVrComboBox(this);
  FCBColonneAbs->SetWidth(140);
  FCBColonneAbs->OnChange = [this](TControl*) { CBColonneAbsChange(); };
  FPanelTitre->AjouterControle(FCBColonneOrd, 0, 4);
  FPanelTitre->AjouterControle(FLblCaptionColAbs, 0, 4);
  FPanelTitre->AjouterControle(FCBColonneAbs, 0, 4);
  FGraphique = new TVrGraphique(this);
  FGraphique->SetParent(this);
  FGraphique->SetAlign(TAlign::alClient);
  ConfigurerGraphique(*FGraphique);
  FGraphique->OnRecreateBuffer = [this](TControl*) { VrGraphiqueRecreateBuffer(); };
  // FModeleOrd is read when the label is drawn, not captured here, so the axis follows the column
  // of the latest Calculer.
  FGraphique->OnOrdTxtEvt = [this](TVrDrawGraphique*, double AOrd, std::string& ATexte) {
    ATexte = TexteOrdonneeStat(FModeleOrd, AOrd);
  };
  // The abscissa is cut to an integer index; outside the known abscissas its text is empty and
  // only " - " and the ordinate remain.
  FGraphique->OnTargetTextEvent = [this](TVrGraphique* G, int, int, double AAbs, double AOrd, std::string& ATexte) {
    const int k = static_cast<int>(AAbs);
    const auto& abs = G->Abscisses();
    ATexte = (k >= 0 && k < static_cast<int>(abs.size()) ? abs[static_cast<size_t>(k)].AbsText : std::string()) + " - " +
             TexteOrdonneeStat(FModeleOrd, AOrd);
  };

  std::string tri1, tri2;
  if (FSourceListe) FColonnes = FSourceListe->GetColonnes(tri1, tri2);
  ReinitialiserGraphique();
  if (FColonnes.empty()) {
    FGraphique->Hide();
    FCBColonneOrd->SetEnabled(false);
    return;
  }
  std::vector<std::string> items;
  // The first item stands unless a later column bears the name returned in tri1.
  int choisi = 0;
  for (size_t i = 0; i < FColonnes.size(); ++i) {
    items.push_back(TitreColonneStat(*FColonnes[i], i));
    if (!tri1.empty() && FColonnes[i]->Nom == tri1 && choisi == 0) choisi = static_cast<int>(i);
  }
  FCBColonneOrd->SetItems(items);
  FCBColonneOrd->SetItemIndex(choisi);
  FCBColonneAbs->SetItems(items);
  FCBColonneAbs->SetItemIndex(0);
}

// Leaves an empty chart titled with the prompt to choose. Calculer starts from this state, so a
// path that builds no series keeps the prompt as its title.
void TFormGenerationGraphiquePointHisto::ReinitialiserGraphique() {
  FGraphique->Series.Clear();
  FGraphique->GraphStrings.SetOrdString("");
  FGraphique->GraphStrings.SetAbsString("");
  FGraphique->GraphStrings.SetTitle(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_Choisir));
  FGraphique->GraphAxisOptions.SetAbsLabelOnAbsLine(false);
}

// Emptying FStatInfosCell matters beyond memory: Calculer reloads a column only when that vector
// is empty, so cells left there would be charted again after the selection has changed.
void TFormGenerationGraphiquePointHisto::DebuterSelection() {
  ReinitialiserGraphique();
  if (FSourceListe) FSourceListe->Vider();
  if (FColonneOrd) FColonneOrd->FStatInfosCell.clear();
  if (FColonneAbs) FColonneAbs->FStatInfosCell.clear();
}

// With an ordinate alone and not yet selected, it is passed in both places; once it is selected,
// the first argument is null. An abscissa, when there is one, takes the second place.
void TFormGenerationGraphiquePointHisto::MarquerColonnes() {
  if (!FSourceListe) return;
  FSourceListe->SurlignerColonne(FColonneOrd && !FColonneOrd->Selected ? FColonneOrd : nullptr,
                                 FColonneAbs ? FColonneAbs : FColonneOrd);
}

// Takes the columns from the list's own selection: the first selected one becomes the ordinate,
// the second the abscissa, and further ones are ignored. With columns 2, 5 and 7 selected, the
// ordinate is 2 and the abscissa 5. With none, both are null and Calculer falls back on the
// selected cells.
void TFormGenerationGraphiquePointHisto::Rafraichir() {
  ReinitialiserGraphique();
  if (FAcces) {
    FColonneOrd = FColonneAbs = nullptr;
    int iOrd = -1, iAbs = -1;
    for (size_t i = 0; i < FColonnes.size(); ++i) {
      if (!FColonnes[i]->Selected) continue;
      if (iOrd < 0)
        iOrd = static_cast<int>(i);
      else if (iAbs < 0)
        iAbs = static_cast<int>(i);
    }
    if (iOrd >= 0) FColonneOrd = FColonnes[static_cast<size_t>(iOrd)];
    if (iAbs >= 0) FColonneAbs = FColonnes[static_cast<size_t>(iAbs)];
    FCBColonneOrd->SetItemIndex(iOrd);
    FCBColonneAbs->SetItemIndex(iAbs);
    MarquerColonnes();
    Calculer();
  }
  // An abscissa means nothing without an ordinate, so its combo follows the other one.
  FCBColonneAbs->SetEnabled(FCBColonneOrd->ItemIndex() >= 0);
}

// An index outside FColonnes, such as -1 for no item, returns the tab to its empty state.
// Otherwise the abscissa is read again from its combo, and an invalid index there leaves
// FColonneAbs as it was.
void TFormGenerationGraphiquePointHisto::CBColonneOrdChange() {
  const int i = FCBColonneOrd->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FColonnes.size())) {
    DebuterSelection();
    return;
  }
  FCBColonneAbs->SetEnabled(true);
  if (FSourceListe) FSourceListe->Vider();
  FColonneOrd = FColonnes[static_cast<size_t>(i)];
  const int a = FCBColonneAbs->ItemIndex();
  if (a >= 0 && a < static_cast<int>(FColonnes.size())) FColonneAbs = FColonnes[static_cast<size_t>(a)];
  MarquerColonnes();
  Calculer();
}

// No valid item gives a null abscissa, and Calculer then draws the ordinate alone. The cells are
// loaded here even if the column already holds some.
void TFormGenerationGraphiquePointHisto::CBColonneAbsChange() {
  const int a = FCBColonneAbs->ItemIndex();
  FColonneAbs = a >= 0 && a < static_cast<int>(FColonnes.size()) ? FColonnes[static_cast<size_t>(a)] : nullptr;
  if (FColonneAbs && FSourceListe) (void)FSourceListe->ChargerCellulesColonne(FColonneAbs);
  MarquerColonnes();
  Calculer();
}

void TFormGenerationGraphiquePointHisto::Calculer() {
  // Loading cells or updating the chart may lead back here; a nested call returns at once instead
  // of clearing series that are being built.
  if (FCalcul) return;
  const TDrapeauLeve calcul(FCalcul);
  ReinitialiserGraphique();
  TypeDrawCell typeOrd = dwDefault;
  std::vector<TypeInfosCell> ord, abs;
  std::string titreAbs, titreOrd = LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_SelectionPerso);
  if (FColonneOrd && FSourceListe) {
    if (FColonneOrd->FStatInfosCell.empty()) (void)FSourceListe->ChargerCellulesColonne(FColonneOrd);
    if (!FColonneOrd->FStatInfosCell.empty()) {
      // A copy, because CalculerUneColonne sorts it in place. Sorting the column's own cells would
      // break their pairing by index with another column.
      ord = FColonneOrd->FStatInfosCell;
      titreOrd = TitreColonneStat(*FColonneOrd, 0);
      typeOrd = FColonneOrd->FStatTypeCell;
    }
  }
  if (FColonneAbs && FSourceListe) {
    if (FColonneAbs->FStatInfosCell.empty()) (void)FSourceListe->ChargerCellulesColonne(FColonneAbs);
    titreAbs = TitreColonneStat(*FColonneAbs, 0);
    abs = FColonneAbs->FStatInfosCell;
  }
  // Neither column gave cells: use those selected in the list, or return to the empty state if
  // there are none.
  if (ord.empty() && abs.empty()) {
    const std::vector<TypeInfosCell> vide;
    const std::vector<TypeInfosCell>& choisies = FAcces ? FAcces->GetCellules() : vide;
    if (choisies.empty()) {
      FCalcul = false;
      DebuterSelection();
      return;
    }
    // Only cells in the same list column as the first are kept, since one axis shows one kind of
    // value.
    for (const TypeInfosCell& c : choisies)
      if (c.FCellPos.X == choisies.front().FCellPos.X) ord.push_back(c);
    typeOrd = choisies.front().FDrawCell;
  }
  // The ordinate labels are written as the first ordinate cell of that kind shows its values.
  FModeleOrd = TypeInfosCell::Vide();
  // Copied into a member because the callbacks use it after the local cells are gone. If no cell
  // has the kind, an empty cell marked with that kind serves as the model.
  const auto modele = std::find_if(ord.begin(), ord.end(), [typeOrd](const TypeInfosCell& C) { return C.FDrawCell == typeOrd; });
  if (modele != ord.end()) FModeleOrd = *modele;
  FModeleOrd.FDrawCell = typeOrd;
  FGraphique->Series.Clear();
  FGraphique->BeginUpdate();
  // Turned on again at each run because the counts branch of CalculerUneColonne ends with a fixed
  // range, which would otherwise carry over to the next chart.
  FGraphique->GraphAxisOptions.SetAutoOrds(true);
  // Two columns are paired by index, so their sizes must match. Different sizes, or an abscissa
  // without ordinates, build no series.
  if (!ord.empty() && abs.empty())
    CalculerUneColonne(ord, typeOrd, titreOrd);
  else if (!ord.empty() && ord.size() == abs.size())
    CalculerDeuxColonnes(ord, abs, titreOrd, titreAbs);
  // Done once the series are filled, since their longest one decides how many abscissas exist.
  auto& abscisses = AbscissesPourValeurs(*FGraphique);
  for (size_t i = 0; i < abscisses.size(); ++i) abscisses[i].AbsLblBrushColor = i % 2 == 0 ? 0x00C0C0C0 : 0x00FFFFFF;
  FGraphique->EndUpdate();
}

// Numbers and dates become sorted points; other kinds become counts per distinct text. AOrd is
// reordered in the first case, so the caller must pass cells whose order it no longer needs.
void TFormGenerationGraphiquePointHisto::CalculerUneColonne(std::vector<TypeInfosCell>& AOrd, TypeDrawCell ATypeOrd,
                                                            const std::string& ATitreOrd) {
  FGraphique->EncadrementActif = false;
  FGraphique->GraphAxisOptions.SetAbsLabelOnAbsLine(true);
  FGraphique->GraphBarSizes.SetMinMaxSize(FGraphique->EchelleDPI(20), FGraphique->EchelleDPI(100));
  if (TypeNumerique(ATypeOrd) || ATypeOrd == dwDate) {
    // An exact order: equal values keep the order of the list.
    std::stable_sort(AOrd.begin(), AOrd.end(),
                     [](const TypeInfosCell& A, const TypeInfosCell& B) { return ValeurStat(A) < ValeurStat(B); });
    // Holds pointers into AOrd, which must not be sorted or resized from here on.
    std::vector<const TypeInfosCell*> utilisables;
    // An empty cell is no point at 0: it is left out.
    for (const TypeInfosCell& c : AOrd)
      if (CelluleNumerique(c) && !std::isnan(c.GetStatDouble())) utilisables.push_back(&c);
    // About as many series as abscissas: the whole part of the square root of the number of cells,
    // at least 1. Left-out cells count too, so 10 cells give 3 series even if some are empty.
    const int s = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(AOrd.size()))));
    std::vector<TSerie*> series;
    for (int i = 0; i < s; ++i) series.push_back(FGraphique->CreateSerie(std::to_string(i + 1), 0x000000FF, 0));
    // Values are dealt out in turn, so each abscissa stacks s neighbours of the sorted order. With
    // s = 3, series 1 takes ranks 1, 4, 7 and 10, series 2 takes 2, 5 and 8, series 3 takes 3, 6
    // and 9.
    for (size_t i = 0; i < utilisables.size(); ++i)
      series[i % static_cast<size_t>(s)]->AddValue(utilisables[i]->ToString(iceCsv), ValeurStat(*utilisables[i]));
    auto& abscisses = AbscissesPourValeurs(*FGraphique);
    // The label is the highest rank the abscissa can hold: 3, 6, 9, 12 for the ten values above,
    // although the last abscissa holds only one.
    for (size_t i = 0; i < abscisses.size(); ++i) abscisses[i].AbsText = std::to_string((i + 1) * static_cast<size_t>(s));
    FGraphique->GraphStrings.SetTitle(Format(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_Nuage), {ATitreOrd}));
    return;
  }
  // Cells "A", "B", "A" and an empty one give A = 2 and B = 1; the map also puts the texts in
  // order.
  std::map<std::string, int32_t> comptes;
  for (const TypeInfosCell& c : AOrd) {
    const std::string t = c.ToString(iceStat);
    if (!t.empty()) ++comptes[t];
  }
  TSerie* serie = FGraphique->CreateSerie("", 0x000000FF, 1);
  for (const auto& [texte, nombre] : comptes) serie->AddValue(texte, nombre);
  for (auto& a : AbscissesPourValeurs(*FGraphique)) a.AbsText.clear();
  FGraphique->GraphAxisOptions.SetAbsLabelOnAbsLine(false);
  // The range of the counts, computed once, then fixed from 0.
  FGraphique->CalculerOrdonneesMaintenant();
  FGraphique->GraphAxisOptions.SetMinOrd(0);
  FGraphique->GraphAxisOptions.SetAutoOrds(false);
  FGraphique->GraphStrings.SetTitle(Format(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_Repartition), {ATitreOrd}));
}

// Both vectors must have the same length, as AAbs is read at the indexes of AOrd. A single pair
// numeric on both sides is enough to chart sums; only when there is none are the pairs counted by
// text.
void TFormGenerationGraphiquePointHisto::CalculerDeuxColonnes(const std::vector<TypeInfosCell>& AOrd,
                                                              const std::vector<TypeInfosCell>& AAbs,
                                                              const std::string& ATitreOrd, const std::string& ATitreAbs) {
  FGraphique->EncadrementActif = true;
  std::map<std::string, double> sommes;
  // Ordinates are added up per abscissa text: 10 and 5 at "1" and 7 at "2" give 15 and 7, shown as
  // "2" then "1" because the smaller sum comes first. Pairs that are not numeric on both sides are
  // dropped.
  for (size_t i = 0; i < AOrd.size(); ++i)
    if (CelluleNumerique(AOrd[i]) && CelluleNumerique(AAbs[i])) sommes[AAbs[i].ToString(iceStat)] += ValeurStat(AOrd[i]);
  if (!sommes.empty()) {
    TSerie* serie = FGraphique->CreateSerie("", 0x000000FF, 1);
    serie->SerieShowMean = true;
    // Ordered by their sums, then by their keys: an exact order.
    std::vector<std::pair<std::string, double>> ordre(sommes.begin(), sommes.end());
    std::stable_sort(ordre.begin(), ordre.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
    for (const auto& [cle, somme] : ordre) serie->AddValue(cle, somme);
    FGraphique->GraphStrings.SetTitle(Format(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_RepartitionValeursPar), {ATitreOrd, ATitreAbs}));
    return;
  }
  // Counts per abscissa text, then per ordinate text. Ordinates A, B, A against abscissas x, x, y
  // give x: A = 1, B = 1 and y: A = 1. A pair with an empty side is skipped.
  std::map<std::string, std::map<std::string, int32_t>> comptes;
  for (size_t i = 0; i < AOrd.size(); ++i) {
    const std::string o = AOrd[i].ToString(iceStat), a = AAbs[i].ToString(iceStat);
    if (!o.empty() && !a.empty()) ++comptes[a][o];
  }
  for (const auto& [a, parOrd] : comptes) {
    // The number of series already present is the colour index, so the first abscissa text takes
    // colour 0, the next 1, and so on.
    TSerie* serie = FGraphique->CreateSerie(a, CouleurGroupe(static_cast<size_t>(FGraphique->Series.Count())), 1);
    for (const auto& [o, n] : parOrd) serie->AddValue(a + " - " + o, n);
  }
  FGraphique->GraphStrings.SetTitle(Format(LoadResString(FicheCP_GenerationGraphiquePointHisto_RS_RepartitionPar), {ATitreOrd, ATitreAbs}));
}

// Sorts by left edge, then top, and sweeps once, comparing each rectangle with the union of the
// current group. Groups of one are not returned, and empty rectangles are ignored. The argument is
// a copy, so the caller's order is unaffected.
std::vector<TPointsConfondus> GrouperPointsConfondus(std::vector<TRect> ARects) {
  std::sort(ARects.begin(), ARects.end(),
            [](const TRect& A, const TRect& B) { return A.Left != B.Left ? A.Left < B.Left : A.Top < B.Top; });
  std::vector<TPointsConfondus> groupes;
  TPointsConfondus courant;
  const auto clore = [&] {
    if (courant.Nombre > 1) groupes.push_back(courant);
  };
  for (const TRect& r : ARects) {
    if (r.IsEmpty()) continue;
    // Strict comparisons: rectangles that merely share an edge stay apart. As the union grows,
    // spans 0-10, 5-15 and 12-20 on the same rows form one group of 3, though the first and last
    // do not meet.
    if (courant.Nombre > 0 && r.Left < courant.Rect.Right && courant.Rect.Left < r.Right && r.Top < courant.Rect.Bottom &&
        courant.Rect.Top < r.Bottom) {
      courant.Rect = UnionRect(courant.Rect, r);
      ++courant.Nombre;
      continue;
    }
    clore();
    courant = {r, 1};
  }
  // The last group has no following rectangle to close it.
  clore();
  return groupes;
}

// Over the rebuilt picture of a point chart: a disc of the last series' colour over each group of
// points drawn at the same place, with the group's size written in it.
void TFormGenerationGraphiquePointHisto::VrGraphiqueRecreateBuffer() {
  // Cleared before any return, so groups from an earlier picture never outlive it.
  FPointsConfondus.clear();
  TVrGraphique& g = *FGraphique;
  if (g.NbAbs() < 1 || g.Series.Count() == 0) return;
  std::vector<TRect> rects;
  for (TSerie* s : g.Series) {
    // One series of type 1, the type used for counts and sums, is enough to leave the picture as
    // it is.
    if (s->SerieType == 1) return;
    for (TGraphValue* v : *s) rects.push_back(v->ValRect);
  }
  FPointsConfondus = GrouperPointsConfondus(std::move(rects));
  if (FPointsConfondus.empty()) return;
  const int nombreSeries = g.Series.Count();
  const TColor couleur = g.Series[nombreSeries - 1]->SerieColor;
  TCanvas& c = g.CanvasDessin();
  TSauvegardeCanvas sauvegarde(c);
  const std::string texteSeries = std::to_string(nombreSeries);
  for (const TPointsConfondus& p : FPointsConfondus) {
    // The disc grows with the group but is held to its share of half a slot. For 3 points of 5
    // series with dots of 4, a slot of 60 gives min(12, 18) = 12 and a slot of 20 gives min(12, 6)
    // = 6. The series count is at least 1 here, so the division is sound.
    const int rayon = std::max(1, std::min(p.Nombre * g.GraphDrawOptions.DotSize(),
                                           p.Nombre * (g.AbsSlotWidth() / 2) / nombreSeries));
    const int cx = (p.Rect.Left + p.Rect.Right) / 2, cy = (p.Rect.Top + p.Rect.Bottom) / 2;
    c.Pen.Style = TPenStyle::psClear;
    c.Brush = {couleur, TBrushStyle::bsSolid};
    c.Ellipse(Rect(cx - rayon, cy - rayon, cx + rayon, cy + rayon));
    // Sets how far the number is raised above the centre: a quarter of the radius, or of half the
    // padded width of the series count when that is larger. At 8, the text is centred 2 pixels
    // higher.
    const int demiCote = std::max(rayon, (c.TextWidth(texteSeries) + 4) / 2);
    const std::string texte = std::to_string(p.Nombre);
    const TSize t = c.TextExtent(texte);
    const int haut = cy - demiCote / 4;
    // Without a clear brush the text would paint its own background box over the disc; the next
    // pass sets the solid brush again.
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = CouleurTexteContrastee(couleur);
    c.TextOut(cx - t.cx / 2, haut - t.cy / 2, texte);
  }
}
