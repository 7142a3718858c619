#include "charts/FicheCP_FonctionsStats.h"

#include <algorithm>

#include "list/TypeInfoColonne.h"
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

TFormFonctionsStats::TFormFonctionsStats(TComponent* AOwner, IInterface* ASource)
    : TOngletStatistiques(AOwner, ASource, 929, 512) {
  FPanelTitre = new TVrPanelTitre(this);
  FPanelTitre->SetParent(this);
  FPanelTitre->SetAlign(TAlign::alTop);
  FPanelTitre->SetHeight(26);
  FCBSepLvl = new TVrCheckBox(this);
  FCBSepLvl->SetCaption(LoadResString(FicheCP_FonctionsStats_RS_Detailler));
  FCBSepLvl->OnClick = [this](TControl*) { Rafraichir(); };
  FPanelTitre->AjouterControle(FCBSepLvl, 0, 4);
  FPanelTitre->Hide();
  FListeFunc = new TVrGrilleTextes(this);
  FListeFunc->SetParent(this);
  FListeFunc->SetAlign(TAlign::alClient);
  FListeFunc->OnSelection = [this](TVrGrilleTextes*) { ListeFuncSurSelection(); };
}

TFormFonctionsStats::~TFormFonctionsStats() = default;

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
      for (uint32_t i : data.IndexCreation()->Numeros()) {
        const TLigneData& l = data.Ligne(i);
        if (l.FType == type) colonnes.insert(l.FColonne);
        niveaux.insert(l.FLevel);
      }
      const bool groupe = colonnes.size() > 1;
      for (int32_t c : colonnes) {
        TColonneStat col{type, c, {}, groupe ? TitreTypeStat(type) : std::string()};
        if (FSourceListe) {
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
  FNombreNiveaux = niveaux.size();
  if (niveaux.size() > 1) FPanelTitre->Show();
  FCBSepLvl->SetEnabled(niveaux.size() > 1);
  const bool detail = FCBSepLvl->Checked() && niveaux.size() > 1;
  if (!FCBSepLvl->Checked()) niveaux = {-1};
  if (FColonnes.size() >= 2 && FAcces) {
    std::vector<int32_t> liste(niveaux.begin(), niveaux.end());
    // The rows outside any group come last.
    if (auto it = std::find(liste.begin(), liste.end(), 0); it != liste.end()) {
      liste.erase(it);
      liste.push_back(0);
    }
    const std::vector<std::string> noms = FSourceListe ? FSourceListe->NomsNiveaux() : std::vector<std::string>();
    for (size_t i = 0; i < liste.size(); ++i) {
      TNiveauStat niv;
      niv.FNiveau = liste[i];
      niv.FRangAffiche = static_cast<int32_t>(i + 1);
      niv.FLevelString = i < noms.size() ? noms[i] : std::string();
      for (size_t c = 1; c < FColonnes.size(); ++c) {
        const TColonneStat& col = FColonnes[c];
        if (niv.FFuncResults.count(col.FColonneSource)) continue;
        TFuncResult r;
        if (CalculerStatsColonne(FAcces->GetStatsData(), col.FType, col.FColonneSource, niv.FNiveau, r))
          niv.FFuncResults[col.FColonneSource] = r;
      }
      if (!niv.FFuncResults.empty()) FNiveaux.push_back(std::move(niv));
    }
  }
  (void)detail;
  RemplirGrille();
}

std::string TFormFonctionsStats::TexteResultat(const TNiveauStat& ANiveau, const TColonneStat& AColonne,
                                               TFuncType AType) const {
  auto it = ANiveau.FFuncResults.find(AColonne.FColonneSource);
  if (it == ANiveau.FFuncResults.end()) return {};
  const TypeInfosCell& cellule = it->second[AType];
  return cellule.ToString(AColonne.FColonneSource < 0 ? iceStat : iceDefault);
}

void TFormFonctionsStats::RemplirGrille() {
  TVrGrilleTextes& g = *FListeFunc;
  g.Vider();
  g.Titres.clear();
  g.Largeurs.clear();
  FLignesTable.clear();
  g.Groupes.clear();
  for (size_t i = 0; i < FColonnes.size(); ++i) {
    const TColonneStat& c = FColonnes[i];
    g.Titres.push_back(c.FTitre);
    g.Largeurs.push_back(c.FColonneSource == 0 ? 110 : 150);
    // The columns of one kind spanning several source columns sit under the kind's title.
    if (c.FGroupe.empty()) continue;
    if (!g.Groupes.empty() && g.Groupes.back().Derniere + 1 == i && FColonnes[i - 1].FType == c.FType)
      g.Groupes.back().Derniere = i;
    else
      g.Groupes.push_back({i, i, c.FGroupe});
  }
  const bool detail = FCBSepLvl->Checked() && FNombreNiveaux > 1;
  for (size_t n = 0; n < FNiveaux.size(); ++n) {
    const TNiveauStat& niv = FNiveaux[n];
    if (detail) {
      g.Lignes.push_back({{niv.FLevelString}, true});
      FLignesTable.emplace_back(n, -1);
    }
    for (int f = 0; f < KNombreFuncType; ++f) {
      TVrGrilleTextes::TLigne ligne;
      ligne.Cellules.push_back(NomFonction(static_cast<TFuncType>(f)));
      for (size_t c = 1; c < FColonnes.size(); ++c)
        ligne.Cellules.push_back(TexteResultat(niv, FColonnes[c], static_cast<TFuncType>(f)));
      g.Lignes.push_back(std::move(ligne));
      FLignesTable.emplace_back(n, f);
    }
  }
  g.SetVisible(!g.Lignes.empty());
  g.Changer();
  // At most ten rows before the table scrolls: the tab asks for the height that shows them, which its
  // parent may override when it docks the tab.
  if (!g.Lignes.empty()) {
    const int h = g.HauteurLigne();
    const int titres = h * g.NombreLignesTitre();
    const int voulue = titres + std::min(10 * h, h * static_cast<int>(g.Lignes.size()));
    FHauteurVoulue = ClientRect().Height() - g.Height() + voulue;
    if (Align() == TAlign::alNone) SetHeight(FHauteurVoulue);
  }
}

std::vector<TListCoord> TFormFonctionsStats::CellulesDesResultats(int32_t AColonne, int32_t ALigne) const {
  std::vector<TListCoord> r;
  if (AColonne < 1 || AColonne >= static_cast<int32_t>(FColonnes.size()) || ALigne < 0 ||
      ALigne >= static_cast<int32_t>(FLignesTable.size()))
    return r;
  const auto [niveau, fonction] = FLignesTable[static_cast<size_t>(ALigne)];
  if (fonction != ftMin && fonction != ftMax) return r;
  const TNiveauStat& niv = FNiveaux[niveau];
  auto it = niv.FFuncResults.find(FColonnes[static_cast<size_t>(AColonne)].FColonneSource);
  if (it == niv.FFuncResults.end()) return r;
  const TypeInfosCell& c = it->second[static_cast<size_t>(fonction)];
  r.push_back({c.FCellPos.X, c.FCellPos.Y});
  return r;
}

void TFormFonctionsStats::ListeFuncSurSelection() {
  const std::vector<TListCoord> cellules = CellulesDesResultats(FListeFunc->ColonneChoisie, FListeFunc->LigneChoisie);
  if (!cellules.empty() && FSourceListe) FSourceListe->MontrerCellules(cellules);
}
