/*
 * Shows the minimum, maximum, sum, average and count of a list's columns in a grid, for the whole
 * list or level by level. Rafraichir reads the source's statistics, builds FColonnes, computes the
 * results into FNiveaux, then has RemplirListe turn both into list columns and table rows. Drawing
 * goes the other way: GetInfosCell reads a table row and Resultat finds its value in FNiveaux. The
 * rows refer to FNiveaux by index, so the two must be rebuilt together. Selecting a minimum or
 * maximum makes the source list show the cell it came from.
 */
#include "charts/FicheCP_FonctionsStats.h"

#include <algorithm>

#include <set>

std::string TitreTypeStat(TypeDrawCell AType) {
  switch (AType) {
    case dwDefault: return LoadResString(FicheCP_FonctionsStats_RS_Fonctions);
    case dwNombre: return LoadResString(FicheCP_FonctionsStats_RS_Nombre);
    case dwDate: return LoadResString(FicheCP_FonctionsStats_RS_Date);
    case dwTime: return LoadResString(FicheCP_FonctionsStats_RS_Heures);
    case dwDuree: return LoadResString(FicheCP_FonctionsStats_RS_VolumeHoraire);
    case dwValTexte: return LoadResString(FicheCP_FonctionsStats_RS_Valeur);
    default: return {};
  }
}

std::string NomFonction(TFuncType AType) {
  switch (AType) {
    case ftMin: return LoadResString(FicheCP_FonctionsStats_RS_Min);
    case ftMax: return LoadResString(FicheCP_FonctionsStats_RS_Max);
    case ftSum: return LoadResString(FicheCP_FonctionsStats_RS_Somme);
    case ftAvg: return LoadResString(FicheCP_FonctionsStats_RS_Moyenne);
    case ftCnt: return LoadResString(FicheCP_FonctionsStats_RS_Occurence);
  }
  return {};
}

TXiLignesAffichage::TXiLignesAffichage() {
  DefinirTris("FNumeroPere", "FCumul", "", "FEstDeploye", "FChampTri", "FVisible");
}

// Function rows keep the base behaviour; level rows give a line carrying the level's name.
// CreateLigneSeule replaces the whole structure, so the number and text are set after it.
void TXiLignesAffichage::RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TLigneAffichage& E) {
  if (!E.FCumul) {
    TXiTableAffListe::RemplirInfoCumulT(AInfo, ANumero, E);
    return;
  }
  AInfo = xi::TypeInfoCumul::CreateLigneSeule(E.FEstDeploye, xi::dcLigne);
  AInfo.NumeroArticle = ANumero;
  AInfo.Texte = E.FLevelString;
}

// Level rank first, then function. A level row has function -1 and so sorts just before its own
// functions: (1,-1), (1,0), (1,1), then (2,-1).
int32_t TXiLignesAffichage::Comparer(const TLigneAffichage& A, const TLigneAffichage& B) {
  if (A.FRangAffiche != B.FRangAffiche) return A.FRangAffiche < B.FRangAffiche ? -1 : 1;
  return A.FFuncType < B.FFuncType ? -1 : A.FFuncType > B.FFuncType;
}

// FColonneSource decides what is drawn: 0 is the column of function names, a negative value the
// grouped results, and other values a column of the source.
bool TInfoColStat::GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) {
  const TLigneAffichage& l = FForme.Table().LireLigne(ANumero);
  if (l.FCumul) {
    // The list writes the level's name over the row.
    if (FColonne.FColonneSource != 0) {
      ACell.CreateStd(std::to_string(l.FRangAffiche), taLeftJustify, "");
      ACell.ColSpan = FForme.ListeFunc()->ColCount();
    }
    return true;
  }
  if (FColonne.FColonneSource == 0) {
    ACell.CreateStd(NomFonction(static_cast<TFuncType>(l.FFuncType)), taLeftJustify, "");
    return true;
  }
  const TypeInfosCell* r = FForme.Resultat(l, FColonne);
  // No result for this level and column: the cell stays as it was received.
  if (!r) return true;
  if (FColonne.FColonneSource < 0) {
    ACell.CreateStd(r->ToString(iceStat), taRightJustify, "");
    ACell.AppliquerLookTotal(tsAverage);
    return true;
  }
  // The stored result carries the position of a cell in the source list. Copying it whole would
  // overwrite where this grid is drawing, so the rectangle and position are saved and put back.
  const TRect rect = ACell.FCellRect;
  const TPoint pos = ACell.FCellPos;
  ACell = *r;
  ACell.FCellRect = rect;
  ACell.FCellPos = pos;
  return true;
}

TFormFonctionsStats::TFormFonctionsStats(TComponent* AOwner, IInterface* ASource)
    : TOngletStatistiques(AOwner, ASource, 929, 512), FTable(std::make_unique<TXiLignesAffichage>()) {
  FPanelTitre = new TVrPanelTitre(this);
  FPanelTitre->SetParent(this);
  FPanelTitre->SetAlign(TAlign::alTop);
  FPanelTitre->SetAlignWithMargins(true);
  FPanelTitre->SetHeight(26);
  FCBSepLvl = new TVrCheckBox(this);
  FCBSepLvl->SetCaption(LoadResString(FicheCP_FonctionsStats_RS_Detailler));
  FCBSepLvl->OnClick = [this](TControl*) { Rafraichir(); };
  FPanelTitre->AjouterControle(FCBSepLvl, 0, 4);
  // Hidden until Rafraichir finds more than one level.
  FPanelTitre->Hide();
  // The list joins the tab, and gets its rows, once the tab is on a form (SetParent): it measures its
  // texts on its window.
  FListeFunc = new TVrSkinListe(this);
  FListeFunc->SetOruOptions(static_cast<TOruOptions>((1u << AvecMultiSelec) | (1u << AvecSelectionFixedCol)));
  FListeFunc->SetOptions(static_cast<TListOptions>((1u << goCellSelect) | (1u << goFixedVertLine) | (1u << goFixedHorzLine) |
                                                   (1u << goVertLine) | (1u << goHorzLine) | (1u << goThumbTracking)));
  FListeFunc->Liste().SetDefaultMinColWidth(5);
  FListeFunc->ShowHintTitre = true;
  FListeFunc->SurSelection = [this](TVrCustomSkinListe*) { ListeFuncSurSelection(); };
}

void TFormFonctionsStats::SetParent(TWinControl* AParent) {
  TOngletStatistiques::SetParent(AParent);
  // May be called several times: the list is attached only once, and not before the tab has a
  // form. The base call must come first for FormeParente to see the new parent.
  if (FListeFunc->Parent() || !FormeParente()) return;
  FListeFunc->SetParent(this);
  FListeFunc->SetAlign(TAlign::alClient);
  FListeFunc->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FTable->Interfaceur()));
}

TFormFonctionsStats::~TFormFonctionsStats() {
  // The list goes before its rows; its window may be gone already, so it is not unbound first.
  delete FListeFunc;
  FListeFunc = nullptr;
  FTable->ToutSupprimer();
}

// Without FAcces only the column of function names remains and FNiveaux stays empty, so
// RemplirListe hides the list.
void TFormFonctionsStats::Rafraichir() {
  FColonnes.clear();
  FNiveaux.clear();
  FColonnes.push_back({dwDefault, 0, TitreTypeStat(dwDefault), {}});
  std::set<int32_t> niveaux;
  if (FAcces) {
    TXiStatsData& data = FAcces->GetStatsData();
    for (int k = 0; k < KNombreTypeDrawCell; ++k) {
      if (data.FNbLignesParType[static_cast<size_t>(k)] <= 0) continue;
      const auto type = static_cast<TypeDrawCell>(k);
      std::set<int32_t> colonnes;
      // The levels are collected from rows of every type, whereas the columns are only those of
      // the current type.
      for (uint32_t i : data.IndexCreation()->Numeros()) {
        const TLigneData& l = data.Ligne(i);
        if (l.FType == type) colonnes.insert(l.FColonne);
        niveaux.insert(l.FLevel);
      }
      // A type found in several source columns gets a shared title and one more column for the
      // calculations over them. Numbers in columns 3 and 5 give columns 3, 5 and -1 under one
      // title; dates in column 4 alone give just that column.
      const bool groupe = colonnes.size() > 1;
      for (int32_t c : colonnes) {
        TColonneStat col{type, c, {}, groupe ? TitreTypeStat(type) : std::string()};
        if (FSourceListe) {
          // A column that is missing or throws only loses its own title; the type's title replaces
          // it below.
          try {
            if (TAbstractInfoColonne* ic = FSourceListe->Colonne(c)) col.FTitre = ic->TitreLong.empty() ? ic->TitreCourt : ic->TitreLong;
          } catch (const std::exception&) {
          }
        }
        if (col.FTitre.empty()) col.FTitre = TitreTypeStat(type);
        FColonnes.push_back(col);
      }
      if (groupe) FColonnes.push_back({type, -1, LoadResString(FicheCP_FonctionsStats_RS_CalculsGroupes), TitreTypeStat(type)});
    }
  }
  // Counted before the set may be reduced to -1, because RemplirListe needs the real number of
  // levels.
  FNombreNiveaux = niveaux.size();
  if (niveaux.size() > 1) FPanelTitre->Show();
  FCBSepLvl->SetEnabled(niveaux.size() > 1);
  if (!FCBSepLvl->Checked()) niveaux = {-1};
  if (FColonnes.size() >= 2 && FAcces) {
    std::vector<int32_t> liste(niveaux.begin(), niveaux.end());
    // The rows outside any group come last.
    if (auto it = std::find(liste.begin(), liste.end(), 0); it != liste.end()) {
      // The set is sorted, so 0 would come early: {0, 1, 2} becomes {1, 2, 0}.
      liste.erase(it);
      liste.push_back(0);
    }
    const std::vector<std::string> noms = FSourceListe ? FSourceListe->NomsNiveaux() : std::vector<std::string>();
    for (size_t i = 0; i < liste.size(); ++i) {
      TNiveauStat niv;
      niv.FNiveau = liste[i];
      niv.FRangAffiche = static_cast<int32_t>(i + 1);
      // Names are matched by position in the reordered list, not by level number. With two names,
      // {1, 2, 0} gives them to 1 and 2, and 0 gets an empty name.
      niv.FLevelString = i < noms.size() ? noms[i] : std::string();
      for (size_t c = 1; c < FColonnes.size(); ++c) {
        const TColonneStat& col = FColonnes[c];
        if (niv.FFuncResults.count(col.FColonneSource)) continue;
        TFuncResult r;
        if (CalculerStatsColonne(FAcces->GetStatsData(), col.FType, col.FColonneSource, niv.FNiveau, r))
          niv.FFuncResults[col.FColonneSource] = r;
      }
      // Levels without any result are dropped, so an index in FNiveaux may differ from
      // FRangAffiche - 1.
      if (!niv.FFuncResults.empty()) FNiveaux.push_back(std::move(niv));
    }
  }
  RemplirListe();
}

// Returns null when the level or column has no result. The pointer leads into FNiveaux and is
// valid only until the next Rafraichir. Level rows must be filtered out beforehand, since their
// function -1 is not a usable index.
const TypeInfosCell* TFormFonctionsStats::Resultat(const TLigneAffichage& ALigne, const TColonneStat& AColonne) const {
  if (ALigne.FNiveau < 0 || ALigne.FNiveau >= static_cast<int32_t>(FNiveaux.size())) return nullptr;
  const TNiveauStat& niv = FNiveaux[static_cast<size_t>(ALigne.FNiveau)];
  const auto it = niv.FFuncResults.find(AColonne.FColonneSource);
  if (it == niv.FFuncResults.end()) return nullptr;
  return &it->second[static_cast<size_t>(ALigne.FFuncType)];
}

void TFormFonctionsStats::RemplirListe() {
  TVrSkinListe& l = *FListeFunc;
  const bool miseAJour = l.BeginUpdate();
  l.ViderInfoColonnes();
  for (const TColonneStat& c : FColonnes) {
    auto col = std::make_unique<TInfoColStat>(*this, c);
    // The number of columns already added makes a unique name, which also serves to place the
    // column in its group.
    const std::string nom = std::to_string(l.NombreColonnes());
    col->Create(nom, c.FTitre, c.FTitre, 150, "", false, nullptr);
    col->NombreMinChar = 12;
    col->NombreMaxChar = 20;
    (void)l.AjouterInfoColonne(col.release());
    // The columns of one kind spanning several source columns sit under the kind's title.
    if (!c.FGroupe.empty()) (void)l.Liste().AjouterColonneAuGroupe(nom, c.FType, 0, c.FGroupe);
  }
  const bool detail = FCBSepLvl->Checked();
  l.SetAvecBouton(bDeploiement, detail);
  FTable->ToutSupprimer();
  for (size_t n = 0; n < FNiveaux.size(); ++n) {
    TLigneAffichage niveau{};
    niveau.FCumul = true;
    niveau.FEstDeploye = true;
    niveau.FVisible = true;
    niveau.FRangAffiche = FNiveaux[n].FRangAffiche;
    niveau.FLevelString = FNiveaux[n].FLevelString;
    // Here FNiveau is the index in FNiveaux that Resultat expects, not the level number held by
    // TNiveauStat.
    niveau.FNiveau = static_cast<int32_t>(n);
    niveau.FFuncType = -1;
    // The level row is added first because its function rows need its number as their parent.
    const uint32_t pere = FTable->Ajouter(niveau);
    for (int f = 0; f < KNombreFuncType; ++f) {
      TLigneAffichage ligne = niveau;
      ligne.FCumul = false;
      ligne.FFuncType = f;
      ligne.FNumeroPere = pere;
      (void)FTable->Ajouter(ligne);
    }
  }
  FTable->Reinitialiser();
  const bool lignes = !FNiveaux.empty();
  l.SetVisible(lignes);
  TTremalinListe& g = l.Liste();
  if (lignes) {
    const int hauteur = g.DefaultRowHeight();
    l.SetFixedRows(g.Colonnes().AvecGroupesColonnes() ? 2 : 1);
    l.SetFixedCols(1);
    l.AjusterLargeursColonnes();
    // The level row shows only when the levels are detailed.
    g.SetRowHeights(l.FixedRows(), detail && FNombreNiveaux > 1 ? hauteur : 0);
    // At most ten rows before the list scrolls.
    int total = 0;
    // Summed after the level row's height is set, so a hidden level row adds only its line width.
    for (int r = 0; r < g.RowCount(); ++r) total += g.GetRowHeights(r) + g.ListLineWidth();
    // The client height less the list's height is what the rest of the tab takes. With 512 and
    // 480, rows of 20 and lines of 1, that is 32 plus at most 210: a total of 150 gives 182, a
    // total of 400 gives 242.
    const int voulue = ClientRect().Height() - l.Height() + std::min(10 * (hauteur + g.ListLineWidth()), total);
    // An aligned tab gets its height from its parent's layout.
    if (Align() == TAlign::alNone) SetHeight(voulue);
  }
  if (miseAJour) l.EndUpdate();
}

std::vector<TListCoord> TFormFonctionsStats::CellulesDesResultats() const {
  std::vector<TListCoord> r;
  TTremalinListe& g = FListeFunc->Liste();
  for (const TListCoord& c : g.CellsSelection().Cellules()) {
    uint32_t numero = 0;
    if (!g.NumeroArticleLigne(c.Y, numero)) continue;
    const auto* colonne = dynamic_cast<const TInfoColStat*>(g.InfoColonneVisible(c.X));
    if (!colonne || colonne->Stat().FColonneSource == 0) continue;
    const TLigneAffichage& l = FTable->LireLigne(numero);
    // Only a minimum or a maximum comes from one particular cell; sums, averages and counts have
    // none to show.
    if (l.FCumul || (l.FFuncType != ftMin && l.FFuncType != ftMax)) continue;
    if (const TypeInfosCell* cellule = Resultat(l, colonne->Stat())) r.push_back({cellule->FCellPos.X, cellule->FCellPos.Y});
  }
  return r;
}

void TFormFonctionsStats::ListeFuncSurSelection() {
  const std::vector<TListCoord> cellules = CellulesDesResultats();
  // A selection without such a result leaves the source list as it is.
  if (!cellules.empty() && FSourceListe) FSourceListe->MontrerCellules(cellules);
}
