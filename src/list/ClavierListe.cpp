#include "list/ClavierListe.h"

#include <algorithm>
#include <chrono>

#include "core/Chaine.h"
#include "list/ParseurListe.h"
#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Texte.h"
#include "core/OptionsLibrairies.h"
#include "platform/rtl/Utf16.h"
#include "xi/XiObj.h"

namespace {

constexpr uint16_t VK_ADD = 107;
constexpr uint16_t VK_SUBTRACT = 109;
constexpr uint16_t VK_OEM_PLUS = 187;
constexpr uint16_t VK_OEM_MINUS = 189;

bool EstCaractereRecherche(uint32_t AKey) {
  if (AKey == 8 || AKey == 27 || AKey == ' ') return true;
  if (AKey < 32 || AKey == 127) return false;
  return true;  // letters, digits, punctuation and symbols of any script
}

}  // namespace

bool TClavierListe::GroupeCourant(TypeInfoCumul& ACumul) {
  uint32_t n = 0;
  if (!G.NumeroArticleLigne(G.FCelluleCourante.Y, n, true)) return false;
  return G.InfosCumulLigne(G.FCelluleCourante.Y, ACumul);
}

void TClavierListe::ToucheEnfoncee(uint16_t& AKey, TShiftState AShift) {
  G.FFocusClavier = false;
  G.FHote->DoKeyDown(AKey, AShift);
  if (AKey == 0) return;
  if ((AShift & ssCtrl) != 0) {
    G.FHote->ToucheRaccourci(AKey, AShift);
    if (AKey == 0) return;
  }
  if (!G.TraiterToucheSpeciale(AKey, AShift) || G.FFixedRows >= G.FRowCount) {
    AKey = 0;
    return;
  }
  G.CalculerInfosDessin();
  TListCoord N = G.FCelluleCourante;
  TListCoord T = G.FTopLeft;
  const TListCoord P = G.TaillePage();
  const bool ctrl = (AShift & ssCtrl) != 0, shift = (AShift & ssShift) != 0;
  const bool cellule = G.AOption(goCellSelect);
  if (shift && (AKey == VK_PRIOR || AKey == VK_NEXT || (AKey >= VK_LEFT && AKey <= VK_DOWN))) {
    G.FEtatGrille = egSelection;
    G.FHote->RafraichirStatistiques();
  }
  if (ctrl) {
    switch (AKey) {
      case VK_UP:
        (void)G.LignePrecedente(T);
        break;
      case VK_DOWN: {
        TListCoord t = T;
        if (G.LigneSuivante(t)) T.Y = t.Y;
        break;
      }
      case VK_HOME:
        N = {G.FFixedCols, G.FFixedRows};
        break;
      case VK_END:
        N = {G.FColCount - 1, G.FRowCount - 1};
        break;
      case VK_PRIOR:
        N.Y = G.FTopLeft.Y;
        break;
      case VK_NEXT:
        N.Y = G.FDrawInfo.LastFullVisibleRow;
        break;
      case VK_SPACE:
        if (N.Y >= G.FFixedRows && !cellule) {
          G.BasculerLigne(N);
          AKey = 0;
          return;
        }
        break;
      default:
        break;
    }
  } else {
    switch (AKey) {
      case VK_UP:
        if (N.Y > G.FFixedRows) (void)G.LignePrecedente(N);
        break;
      case VK_DOWN:
        if (N.Y < G.FRowCount - 1) (void)G.LigneSuivante(N);
        break;
      case VK_NEXT:
        N.Y = std::min(N.Y + P.Y, G.FRowCount - 1);
        break;
      case VK_PRIOR:
        N.Y = std::max(N.Y - P.Y, G.FFixedRows);
        break;
      case VK_HOME:
        if (cellule)
          N.X = G.FFixedCols;
        else
          N.Y = G.FFixedRows;
        break;
      case VK_END:
        if (cellule)
          N.X = G.FColCount - 1;
        else
          N.Y = G.FRowCount - 1;
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_ADD:
      case VK_SUBTRACT:
      case VK_OEM_PLUS:
      case VK_OEM_MINUS: {
        const bool droite = AKey == VK_RIGHT || AKey == VK_ADD || AKey == VK_OEM_PLUS;
        const bool fleche = AKey == VK_LEFT || AKey == VK_RIGHT;
        if (cellule && fleche) {
          if (G.FMetaInfosCells->empty()) break;
          const TListCoord o = G.OrigineFusion(N);
          int32_t derniere = o.X;
          if (const int32_t span = G.ColSpanCellule(o); span > 1) derniere = o.X + span - 1;
          N.X = std::clamp(droite ? derniere + 1 : o.X - 1, 0, G.FColCount - 1);
          break;
        }
        uint32_t n = 0;
        if (!G.NumeroArticleLigne(N.Y, n, true)) break;
        G.FFocusClavier = true;
        TypeInfoCumul cumul;
        if (GroupeCourant(cumul) && cumul.EstDeployable() && cumul.FEstDeploye != droite) {
          (void)G.DeployerLigne(cumul, droite);
          AKey = 0;
          G.Invalidate();
          return;
        }
        if (!fleche) break;
        xi::TIndexXi* index = G.FInterfaceurListe->GetIndexTri();
        if (!droite) {
          if (const uint32_t pere = G.FInterfaceurListe->NumeroPere(n); pere > 0)
            if (const int32_t r = index->RangDeNumero(pere); r > 0) N.Y = r + G.FFixedRows - 1;
        } else {
          const std::vector<uint32_t> fils = G.FInterfaceurListe->Fils(n, false, true);
          for (uint32_t f : fils)
            if (const int32_t r = index->RangDeNumero(f); r > 0) {
              N.Y = r + G.FFixedRows - 1;
              break;
            }
        }
        G.Invalidate();
        break;
      }
      case VK_SPACE:
        if (G.FTexteRecherche.empty() && N.Y >= G.FFixedRows) {
          if (cellule)
            G.SelectionnerCellule(N);
          else
            G.SelectionnerLigne(N);
          AKey = 0;
          return;
        }
        break;
      case VK_DELETE:
        G.SupprimerSelection();
        return;
      case VK_ESCAPE:
        if (G.AvecEdition() && G.FEtatSouris == 4) G.FHote->DoSelection();
        break;
      default:
        break;
    }
  }
  DeplacerVers(N, T, AShift, AKey);
}

void TClavierListe::DeplacerVers(TListCoord N, TListCoord T, TShiftState AShift, uint16_t& AKey) {
  const TListCoord P = G.TaillePage();
  auto montrer = [&](TListCoord& AT) {
    if (!(AT.X <= N.X && N.X <= AT.X + P.X)) AT.X = N.X;
    if (!(AT.Y <= N.Y && N.Y <= AT.Y + P.Y - 1)) AT.Y = N.Y;
  };
  auto borner = [&](TListCoord& AT) {
    const TListCoord max = G.TopLeftMax({G.FColCount - 1, G.FRowCount - 1});
    AT.X = std::clamp(AT.X, G.FFixedCols, std::max(G.FFixedCols, max.X));
    AT.Y = std::clamp(AT.Y, G.FFixedRows, std::max(G.FFixedRows, max.Y));
  };
  bool change = false;
  if (!(N == G.FCelluleCourante)) {
    N.X = std::clamp(N.X, 0, std::max(G.FColCount - 1, 0));
    N.Y = std::clamp(N.Y, G.FFixedRows, G.FRowCount - 1);
    if (!(N == G.FCelluleCourante)) {
      change = true;
      if (!G.DemandeSelection(N, true)) {
        if (G.AOruOption(SansSelection)) return;
        montrer(T);
        borner(T);
        G.DeplacerTopLeft(G.FFixedCols, T.Y);
        G.FCelluleCourante.Y = N.Y;
        G.Invalidate();
      } else {
        G.ArreterRecherche();
        G.FHote->AppliquerTypeSelection(N);
        const bool shift = (AShift & ssShift) != 0 && G.AOruOption(AvecMultiSelec);
        if (G.AOption(goCellSelect)) {
          if (shift && !G.FCellsSelection.Vide())
            G.SelectionnerPlageCellules(G.FCellsSelection[0], N);
          else
            G.SelectionnerCellule(N);
        } else {
          if (shift && G.FLignesSelectionnees.Nombre() > 0)
            G.SelectionnerPlageLignes(N);
          else
            G.SelectionnerLigne(N);
        }
        montrer(T);
        borner(T);
        if (!(T == G.FTopLeft)) G.DeplacerTopLeft(T.X, T.Y);
        G.FCelluleCourante = N;
        AKey = 0;
      }
    }
  }
  if (!change && !(T == G.FTopLeft)) {
    borner(T);
    G.DeplacerTopLeft(T.X, T.Y);
  }
  if (G.CanFocus() && !G.Focused()) G.SetFocus();
}

int32_t TClavierListe::NiveauLigne(int32_t ARow) {
  TypeInfoCumul cumul;
  return G.InfosCumulLigne(ARow, cumul) ? cumul.FLevel : 0;
}

bool TClavierListe::NiveauRecherche(int32_t AAncre, bool& AGroupee, int32_t& ANiveau, uint32_t& AArticle,
                                    bool& AEnfants) {
  AGroupee = false;
  ANiveau = 0;
  AEnfants = false;
  if (AAncre < 0 || !G.NumeroArticleLigne(AAncre, AArticle, true)) return false;
  AGroupee = true;
  TypeInfoCumul cumul;
  const bool groupe = G.InfosCumulLigne(AAncre, cumul) && cumul.FLevel < cumul.FLevelMax;
  ANiveau = groupe ? cumul.FLevel : 0;
  if (groupe && !cumul.AOption(xi::ocSelectionnable)) {
    AEnfants = true;  // the group's own children
    ANiveau = NiveauLigne(AAncre + 1);
  }
  return true;
}

void TClavierListe::PlageRecherche(int32_t AAncre, int32_t& APremiere, int32_t& ADerniere, bool& AGroupee,
                                   int32_t& ANiveau) {
  uint32_t n = 0;
  bool propres = false;
  if (!NiveauRecherche(AAncre, AGroupee, ANiveau, n, propres)) return;
  xi::TIndexXi* index = G.FInterfaceurListe->GetIndexTri();
  auto ligneDe = [&](uint32_t ANumero) { return index->RangDeNumero(ANumero) + G.FFixedRows - 1; };
  // The rows of the children of APere: from the parent's row + 1 to the last child's row.
  auto enfants = [&](uint32_t APere, int32_t ADebut) {
    const std::vector<uint32_t> fils = G.FInterfaceurListe->Fils(APere, true, true);
    APremiere = ADebut;
    ADerniere = ADebut;
    for (auto it = fils.rbegin(); it != fils.rend(); ++it)
      if (index->RangDeNumero(*it) > 0) {
        ADerniere = ligneDe(*it);
        break;
      }
  };
  const uint32_t pere = G.FInterfaceurListe->NumeroPere(n);
  if (propres) {
    enfants(n, AAncre + 1);
    return;
  }
  // Among its siblings.
  enfants(pere, pere ? ligneDe(pere) + 1 : G.FFixedRows);
}

// The searched rows of a column of a declared kind, from the first to the last (the reverse in a
// descending order), each described when the parser first reaches it.
class TCandidatsColonne : public TSourceCandidats {
 public:
  TCandidatsColonne(TClavierListe& AClavier, TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol,
                    int32_t APremiere, int32_t ADerniere, bool AGroupee, int32_t ANiveau, bool ADescendant)
      : FClavier(AClavier), FCache(ACache), FCol(ACol), P(ACache.Parcours) {
    // The rows walked by the last keystrokes over the same range are kept.
    if (P.Premiere != APremiere || P.Derniere != ADerniere || P.Groupee != AGroupee || P.Niveau != ANiveau ||
        P.Descendant != ADescendant) {
      P = TTremalinListe::TCacheRechercheColonne::TParcours();
      P.Premiere = APremiere;
      P.Derniere = ADerniere;
      P.Groupee = AGroupee;
      P.Niveau = ANiveau;
      P.Descendant = ADescendant;
      P.Suivante = ADescendant ? ADerniere : APremiere;
    }
  }
  const TCandidatParseur* Candidat(size_t AIndice) override {
    while (P.Lignes.size() <= AIndice && Avancer()) {
    }
    if (AIndice >= P.Lignes.size()) return nullptr;
    return &FClavier.CelluleLue(FCache, FCol, P.Lignes[AIndice]);
  }
  size_t NombreMaximal() override { return static_cast<size_t>(std::max(0, P.Derniere - P.Premiere + 1)); }

 private:
  // The next searched row joins the candidates; false past the range.
  bool Avancer() {
    TTremalinListe& g = FClavier.G;
    while (P.Descendant ? P.Suivante >= P.Premiere : P.Suivante <= P.Derniere) {
      const int32_t y = P.Suivante;
      P.Suivante += P.Descendant ? -1 : 1;
      if (g.GetRowHeights(y) == 0) continue;
      FClavier.LireNiveau(FCache, y);
      const size_t k = static_cast<size_t>(y);
      if (P.Groupee ? FCache.Niveaux[k] != P.Niveau : FCache.Niveaux[k] != 0 && !FCache.Details[k]) continue;
      P.Lignes.push_back(y);
      return true;
    }
    return false;
  }
  TClavierListe& FClavier;
  TTremalinListe::TCacheRechercheColonne& FCache;
  int32_t FCol;
  TTremalinListe::TCacheRechercheColonne::TParcours& P;
};

// The candidates of a search, as the column's index reads them: the shown rows at the searched
// level in a tree, else at level 0 or detail rows. A cell the search kept is read from the cache,
// the others are described when the index compares them.
class TCellulesGrille : public TCellulesRecherche {
 public:
  TCellulesGrille(TClavierListe& AClavier, TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol)
      : FClavier(AClavier), FCache(ACache), FCol(ACol) {}
  const TCandidatParseur* Candidat(int32_t ARow) override {
    if (!EstCandidat(ARow)) return nullptr;
    return &FClavier.CelluleCherchee(FCache, FCol, ARow);
  }
  bool EstCandidat(int32_t ARow) override { return FClavier.EstCandidatIndex(FCache, ARow); }
  // A walk through a whole block of the reading ahead: sorted after the search.
  void Parcouru(int32_t ADebut, int32_t AFin) override {
    const int32_t b = ADebut / TIndexRechercheColonne::KBloc;
    int32_t premiere = 0, fin = 0;
    FClavier.BornesBlocLu(FCache, b, premiere, fin);
    if (ADebut == premiere && AFin == fin && (Parcourus.empty() || Parcourus.back() != b)) Parcourus.push_back(b);
  }
  std::vector<int32_t> Parcourus;

 private:
  TClavierListe& FClavier;
  TTremalinListe::TCacheRechercheColonne& FCache;
  int32_t FCol;
};

// The rows of the block being read ahead, for its sorting.
class TCellulesBlocLu : public TCellulesRecherche {
 public:
  TCellulesBlocLu(TClavierListe& AClavier, TTremalinListe::TCacheRechercheColonne& ACache, int32_t ABase)
      : FClavier(AClavier), FCache(ACache), FBase(ABase) {}
  const TCandidatParseur* Candidat(int32_t ARow) override {
    if (!FClavier.EstCandidatIndex(FCache, ARow)) return nullptr;
    if (const TCandidatParseur* c = FClavier.CelluleGardee(FCache, ARow)) return c;
    return &FCache.BlocLecture[static_cast<size_t>(ARow - FBase)];
  }

 private:
  TClavierListe& FClavier;
  TTremalinListe::TCacheRechercheColonne& FCache;
  int32_t FBase;
};

bool TClavierListe::EstCandidatIndex(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ARow) {
  if (ARow < G.FixedRows() || ARow >= static_cast<int32_t>(ACache.Lus.size()) || G.GetRowHeights(ARow) == 0)
    return false;
  LireNiveau(ACache, ARow);
  const size_t k = static_cast<size_t>(ARow);
  return ACache.IndexGroupee ? ACache.Niveaux[k] == ACache.IndexNiveau : ACache.Niveaux[k] == 0 || ACache.Details[k];
}

const TCandidatParseur* TClavierListe::CelluleGardee(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ARow) {
  const size_t k = static_cast<size_t>(ARow);
  if (ACache.Lus[k] & 1) return ACache.GenreDeclare != dwDefault ? &ACache.CelluleDeclaree(ARow) : &ACache.Cellules[k];
  if (ACache.Decrits.empty()) return nullptr;
  const auto d = ACache.Decrits.find(ARow);
  return d != ACache.Decrits.end() ? &d->second : nullptr;
}

const TCandidatParseur& TClavierListe::CelluleCherchee(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol,
                                                       int32_t ARow) {
  ++G.FCellulesLuesRecherche;
  if (const TCandidatParseur* c = CelluleGardee(ACache, ARow)) return *c;
  // A row of a block not sorted yet is walked, and kept for the next keys until the reading is
  // done; in a sorted block the index compares a few cells.
  const bool declare = ACache.GenreDeclare != dwDefault;
  if (declare && !ACache.IndexCellules.BlocIndexe(static_cast<size_t>(ARow / TIndexRechercheColonne::KBloc)))
    return CelluleLue(ACache, ACol, ARow);
  return ACache.Decrits.emplace(ARow, Decrire(ACol, ARow, declare)).first->second;
}

TCandidatParseur TClavierListe::Decrire(int32_t ACol, int32_t ARow, bool ADeclare) {
  // A column declaring its cells' kind has no cell covered by a merged cell at its left.
  if (!DecrireSansCumul(ACol, ARow, !ADeclare, FCellule))
    G.InfosCelluleUsage({ACol, ARow}, FCellule, iceParseur, !ADeclare);
  ++G.FCellulesRecherchees;
  TCandidatParseur c = CandidatParseur(FCellule);
  c.Ligne = ARow;
  return c;
}

bool TClavierListe::DecrireSansCumul(int32_t ACol, int32_t ARow, bool AFusions, TypeInfosCell& AInfos) {
  uint32_t n = 0;
  if (!G.FInterfaceurListe || !G.FColonnes->InfoColonneVisible(ACol) || !G.NumeroArticleLigne(ARow, n)) return false;
  FCumul = TypeInfoCumul();
  FCumul.NumeroArticle = n;
  if (G.FInterfaceurListe->InfoCumul(n, FCumul)) return false;
  FLigneSansCumul = ARow;
  TRect rect{0, 0, G.GetColWidths(ACol), G.GetRowHeights(ARow)};
  // A cell its column does not describe is read from its paint.
  if (!G.GetInfosCellule(ACol, ARow, AInfos, rect, n)) return false;
  if (AFusions && CouverteParFusion(ACol, ARow, n)) AInfos.RemettreANeuf();
  AInfos.FCellRect = rect;
  AInfos.FCellPos = {ACol, ARow};
  AInfos.Level = 0;
  return true;
}

bool TClavierListe::CouverteParFusion(int32_t ACol, int32_t ARow, uint32_t ANumero) {
  // The spans of the cells at its left, as the grid finds a merge's first cell; the row is not
  // grouped, so each span is its column's cell's.
  return G.DebutFusion(ACol, ACol, [&](int32_t c) {
    TRect r = G.RectCellule(c, ARow);
    return G.GetInfosCellule(c, ARow, FVoisine, r, ANumero) ? G.BornerColSpan(FVoisine.ColSpan, c) : 0;
  }) >= 0;
}

int32_t TClavierListe::AncreRecherche(int32_t ACol, int32_t APremiere) {
  // The first selected row or cell, else the first selectable row.
  if (G.AOption(goCellSelect) && !G.FCellsSelection.Vide()) return G.FCellsSelection[0].Y;
  if (!G.AOption(goCellSelect) && G.FLignesSelectionnees.Nombre() > 0)
    return G.LigneDeRang(G.FLignesSelectionnees.Lire(0));
  TListCoord c{ACol, APremiere - 1};
  return G.LigneSuivante(c) ? c.Y : -1;
}

int32_t TClavierListe::ChercherLigne(const std::string& ATexte, int32_t APremiere, int32_t ADerniere) {
  int32_t col = -1;
  TAbstractInfoColonne* colonne = ColonneRecherche(col);
  if (!colonne) return -1;
  const int32_t ancre = AncreRecherche(col, APremiere);
  if (ancre < 0) return -1;
  bool groupee = false;
  int32_t niveau = 0;
  PlageRecherche(ancre, APremiere, ADerniere, groupee, niveau);
  // The column's cells are described once and kept between keystrokes (and searches) while the
  // data, the order and the row heights stay as they were.
  TTremalinListe::TCacheRechercheColonne& cache = CacheColonne(*colonne, col);
  ADerniere = std::min(ADerniere, static_cast<int32_t>(cache.Lus.size()) - 1);
  // One cell a row of the range: at the searched level in a tree, else at level 0 or on a detail
  // row; the rows of height 0 are not searched.
  const bool descendant = G.FInterfaceurListe && G.FInterfaceurListe->GetSensTris()[0] == -1;
  TMatchParse m;
  if (cache.GenreDeclare != dwDefault) {
    // The column's kind is declared: the parser reads the rows as it walks them, most searches
    // stop at the first ones.
    const TypeDrawCell genre = cache.GenreDeclare;
    if (genre == dwImage || genre == dwSarpFont || genre == dwCoche) return -1;
    if (TIndexRechercheColonne::SaitChercher(genre)) {
      const std::optional<TMatchParse> r =
          ChercherParIndex(cache, col, ATexte, std::max(APremiere, G.FFixedRows), ADerniere, groupee, niveau, genre);
      if (!r) return -1;
      G.FEtatRecherche = 1;
      m = *r;
    } else {
      TCandidatsColonne source(*this, cache, col, std::max(APremiere, G.FFixedRows), ADerniere, groupee, niveau,
                               descendant);
      if (!source.Candidat(0)) return -1;
      G.FEtatRecherche = 1;
      m = ParserCandidats(ATexte, source, genre);
      // The rows past those read are described while the program waits for the next key.
      if (cache.ProchaineLectureAvance < 0) DebutLecture(cache);
      if (!cache.LectureFinie) G.DemarrerLectureAvanceRecherche();
    }
  } else if (const int32_t debut = std::max(APremiere, G.FFixedRows);
             !groupee && debut == G.FFixedRows && ADerniere >= G.FRowCount - 1 && cache.CompteComplet &&
             TIndexRechercheColonne::SaitChercher(TPeintreCellules::GenreDominant(cache.CompteTous)) &&
             cache.IndexCle && !cache.IndexGroupee && cache.IndexNiveau == 0 &&
             cache.IndexCellules.Couvre(debut, ADerniere)) {
    // Every row searched, and the reading ahead went through them: it counted their kinds and
    // sorted them, the cells are not described again.
    const TypeDrawCell genre = TPeintreCellules::GenreDominant(cache.CompteTous);
    if (genre == dwDefault || genre == dwImage || genre == dwSarpFont || genre == dwCoche) return -1;
    const std::optional<TMatchParse> r = ChercherParIndex(cache, col, ATexte, debut, ADerniere, groupee, niveau, genre);
    if (!r) return -1;
    G.FEtatRecherche = 1;
    m = *r;
  } else {
    const bool decrite = DecrireTout(cache, col);
    std::vector<const TCandidatParseur*> plage;
    const std::vector<const TCandidatParseur*>* candidates = &plage;
    TPeintreCellules::TCompteGenres compte{};
    const bool tous = !groupee && APremiere <= G.FFixedRows && ADerniere >= G.FRowCount - 1;
    if (tous) {
      // Every row: the candidates the cache keeps.
      candidates = descendant ? &cache.TousInverses : &cache.Tous;
      compte = cache.CompteTous;
    } else {
      for (int32_t y = std::max(APremiere, G.FFixedRows); y <= ADerniere; ++y) {
        const size_t k = static_cast<size_t>(y);
        if (G.GetRowHeights(y) == 0) continue;
        if (groupee ? cache.Niveaux[k] != niveau : cache.Niveaux[k] != 0 && !cache.Details[k]) continue;
        plage.push_back(&cache.Cellules[k]);
        TPeintreCellules::CompterGenre(compte, cache.Cellules[k].Genre, cache.Cellules[k].TexteVide);
      }
      if (descendant) std::reverse(plage.begin(), plage.end());
    }
    const TypeDrawCell genre = TPeintreCellules::GenreDominant(compte);
    if (genre == dwDefault || genre == dwImage || genre == dwSarpFont || genre == dwCoche) return -1;
    if (candidates->empty()) return -1;
    G.FEtatRecherche = 1;
    // Every cell is described: once the reading ahead has sorted the whole range, the index
    // answers for it as well; until then the kept candidates are walked.
    const int32_t premiere = std::max(APremiere, G.FFixedRows);
    const bool index = TIndexRechercheColonne::SaitChercher(genre);
    std::optional<TMatchParse> r;
    if (index && cache.IndexCle && cache.IndexGroupee == groupee && cache.IndexNiveau == niveau &&
        cache.IndexCellules.Couvre(premiere, ADerniere))
      r = ChercherParIndex(cache, col, ATexte, premiere, ADerniere, groupee, niveau, genre);
    m = r ? *r : ParserCandidats(ATexte, *candidates, genre);
    if (index && !r) {
      PreparerIndex(cache, groupee, niveau);
      // The column was described whole for this key: what is left of the reading is sorting the
      // blocks, done at once, so that the next keys over every row answer from the index instead of
      // walking the cells; the reading then lets the cells go.
      if (decrite && tous)
        for (int32_t b = G.FFixedRows / TIndexRechercheColonne::KBloc; b <= ADerniere / TIndexRechercheColonne::KBloc;
             ++b)
          if (!cache.IndexCellules.BlocIndexe(static_cast<size_t>(b))) IndexerBlocLu(cache, b);
    }
  }
  G.FDernierResultatRecherche.Methode = m.Methode;
  G.FDernierResultatRecherche.Ponderation = m.Ponderation;
  G.FDernierResultatRecherche.Avant = m.Avant;
  G.FDernierResultatRecherche.Approche =
      m.Methode == apValeurPresque || m.Methode == apValeurTextePresque || m.Methode == apOrd || m.Methode == apPire;
  return m.Index;
}

std::optional<TMatchParse> TClavierListe::ChercherParIndex(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol,
                                                           const std::string& ATexte, int32_t APremiere,
                                                           int32_t ADerniere, bool AGroupee, int32_t ANiveau,
                                                           TypeDrawCell AGenre) {
  const bool descendant = G.FInterfaceurListe && G.FInterfaceurListe->GetSensTris()[0] == -1;
  TCellulesGrille cellules(*this, ACache, ACol);
  PreparerIndex(ACache, AGroupee, ANiveau);
  // The cells the last keystrokes compared (the middles of the blocks' orders, mostly) serve the
  // next ones; past a few thousand they are let go.
  if (ACache.Decrits.size() > KDecritsGardes) ACache.Decrits.clear();
  // Rows kept in their cells' order: where the walk stops is found without reading the rows
  // before it, and settles most answers.
  if (ACache.GenreDeclare != dwDefault && ACache.Colonne->CellulesTriees)
    if (std::optional<TMatchParse> r = TIndexRechercheColonne::ChercherDansOrdre(ATexte, cellules, APremiere,
                                                                                 ADerniere, descendant, AGenre))
      return r;
  std::optional<TMatchParse> r =
      ACache.IndexCellules.Chercher(ATexte, cellules, APremiere, ADerniere, descendant, AGenre);
  // The blocks the walks read whole are what the reading ahead would read: they are sorted at
  // once, and the next keys answer from them instead of walking them again.
  for (const int32_t b : cellules.Parcourus) {
    if (ACache.IndexCellules.BlocIndexe(static_cast<size_t>(b))) continue;
    int32_t premiere = 0, fin = 0;
    BornesBlocLu(ACache, b, premiere, fin);
    bool lus = true;
    for (int32_t y = premiere; y <= fin && lus; ++y)
      lus = (ACache.Lus[static_cast<size_t>(y)] & 1) || !EstCandidatIndex(ACache, y);
    if (lus) IndexerBlocLu(ACache, b);
  }
  return r;
}

void TClavierListe::BornesBlocLu(const TTremalinListe::TCacheRechercheColonne& ACache, int32_t AB,
                                 int32_t& APremiere, int32_t& AFin) const {
  constexpr int32_t K = TIndexRechercheColonne::KBloc;
  APremiere = std::max(AB * K, G.FFixedRows);
  AFin = std::min(AB * K + K - 1, static_cast<int32_t>(ACache.Lus.size()) - 1);
}

void TClavierListe::IndexerBlocLu(TTremalinListe::TCacheRechercheColonne& ACache, int32_t AB) {
  // A column that does not declare its kind is searched by the kind most of its rows have.
  const TypeDrawCell genre = ACache.GenreDeclare;
  const bool valeurs =
      genre == dwDefault || genre == dwNombre || genre == dwTime || genre == dwDuree || genre == dwDate;
  int32_t premiere = 0, fin = 0;
  BornesBlocLu(ACache, AB, premiere, fin);
  TCellulesBlocLu cellules(*this, ACache, AB * TIndexRechercheColonne::KBloc);
  ACache.IndexCellules.IndexerBloc(static_cast<size_t>(AB), premiere, fin, cellules, valeurs);
}

void TClavierListe::PreparerIndex(TTremalinListe::TCacheRechercheColonne& ACache, bool AGroupee, int32_t ANiveau) {
  // The index is sorted for one kind of candidates: another level makes it again from the start.
  if (!ACache.IndexCle || ACache.IndexGroupee != AGroupee || ACache.IndexNiveau != ANiveau) {
    ACache.IndexCellules.Vider();
    ACache.IndexCle = true;
    ACache.IndexGroupee = AGroupee;
    ACache.IndexNiveau = ANiveau;
    ACache.ProchaineLectureAvance = -1;
  }
  // The rows not read yet are described, and the blocks sorted, while the program waits for the
  // next key.
  if (!G.FInterfaceurListe) return;
  if (ACache.ProchaineLectureAvance < 0) DebutLecture(ACache);
  if (!ACache.LectureFinie) G.DemarrerLectureAvanceRecherche();
}

void TClavierListe::DebutLecture(TTremalinListe::TCacheRechercheColonne& ACache) {
  constexpr int32_t K = TIndexRechercheColonne::KBloc;
  const bool descendant = G.FInterfaceurListe && G.FInterfaceurListe->GetSensTris()[0] == -1;
  const int32_t derniere = static_cast<int32_t>(ACache.Lus.size()) - 1;
  ACache.ProchaineLectureAvance = descendant ? std::max(derniere / K * K, G.FFixedRows) : G.FFixedRows;
  ACache.LectureFinie = derniere < G.FFixedRows;
  ACache.CompteLecture = {};
}

void TClavierListe::PreparerLecture() {
  if (G.FFixedRows >= G.FRowCount || !G.FInterfaceurListe) return;
  int32_t col = -1;
  const TAbstractInfoColonne* colonne = ColonneRecherche(col);
  if (!colonne || col < 0) return;
  // A value with a text suffix is walked, and pictures, glyphs and check marks are not searched.
  const TypeDrawCell genre = colonne->GenreCellules;
  if (genre == dwValTexte || genre == dwImage || genre == dwSarpFont || genre == dwCoche) return;
  const int32_t ancre = AncreRecherche(col, G.FFixedRows);
  if (ancre < 0) return;
  // Prepared already for these rows and this anchor.
  if (CacheAJour(*colonne) && G.FCacheRecherche.AncreLecture == ancre &&
      (G.FCacheRecherche.LectureFinie || G.LectureAvanceRechercheActive()))
    return;
  // The level of the candidates only: the rows of a tree's range are not walked for it.
  int32_t niveau = 0;
  bool groupee = false, propres = false;
  uint32_t article = 0;
  (void)NiveauRecherche(ancre, groupee, niveau, article, propres);
  TTremalinListe::TCacheRechercheColonne& cache = CacheColonne(*colonne, col);
  cache.AncreLecture = ancre;
  PreparerIndex(cache, groupee, niveau);
}

void TClavierListe::LireNiveau(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ARow) {
  const size_t k = static_cast<size_t>(ARow);
  if (ACache.Lus[k] & 2) return;
  ACache.Lus[k] |= 2;
  TypeInfoCumul cumul;
  if (G.InfosCumulLigne(ARow, cumul)) {
    ACache.Niveaux[k] = cumul.FLevel;
    ACache.Details[k] = cumul.FLevel >= cumul.FLevelMax;
  }
}

const TCandidatParseur& TClavierListe::CelluleLue(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol,
                                                  int32_t ARow) {
  const size_t k = static_cast<size_t>(ARow);
  const bool declare = ACache.GenreDeclare != dwDefault;
  TCandidatParseur& c = declare ? ACache.CelluleDeclaree(ARow) : ACache.Cellules[k];
  if (!(ACache.Lus[k] & 1)) {
    ACache.Lus[k] |= 1;
    c = Decrire(ACol, ARow, declare);
  }
  return c;
}

TAbstractInfoColonne* TClavierListe::ColonneRecherche(int32_t& ACol) {
  const std::string nomTri = G.FHote->GetNomColonneTri(1);
  if (G.FHote->NombreTris() == 0 || nomTri.empty()) return nullptr;
  TAbstractInfoColonne* colonne = G.FColonnes->InfoColonneVisibleParNom(nomTri);
  if (colonne) ACol = G.FColonnes->IndiceVisible(colonne);
  return colonne;
}

bool TClavierListe::CacheAJour(const TAbstractInfoColonne& AColonne) const {
  const TTremalinListe::TCacheRechercheColonne& c = G.FCacheRecherche;
  const void* index = G.FInterfaceurListe ? static_cast<const void*>(G.FInterfaceurListe->GetIndexTri()) : nullptr;
  return c.Colonne == &AColonne && c.Generation == G.FGenerationDonnees && c.GenerationHauteurs == G.FGenerationHauteurs &&
         c.NombreLignes == G.FRowCount && c.Index == index && c.GenreDeclare == AColonne.GenreCellules;
}

bool TClavierListe::LireEnAvance() {
  int32_t col = -1;
  TAbstractInfoColonne* colonne = ColonneRecherche(col);
  if (!colonne || col < 0 || !G.FInterfaceurListe || !CacheAJour(*colonne)) return false;
  TTremalinListe::TCacheRechercheColonne& cache = G.FCacheRecherche;
  if (cache.ProchaineLectureAvance < 0 || cache.LectureFinie) return false;
  const bool descendant = G.FInterfaceurListe->GetSensTris()[0] == -1;
  const int32_t derniere = static_cast<int32_t>(cache.Lus.size()) - 1;
  const TypeDrawCell genre = cache.GenreDeclare;
  const bool declare = genre != dwDefault;
  // A column whose rows the searches walk keeps the cells it reads; for the index they are
  // described, sorted by block and let go.
  const bool indexer = cache.IndexCle && TIndexRechercheColonne::SaitChercher(genre);
  const bool garder = declare && !indexer;
  constexpr int32_t K = TIndexRechercheColonne::KBloc;
  if (!garder && cache.BlocLecture.size() != static_cast<size_t>(K)) cache.BlocLecture.resize(K);
  // A few ms a tick, the clock read every 256 rows: a key that comes meanwhile waits less than a
  // frame.
  constexpr auto KTranche = std::chrono::milliseconds(4);
  const auto debut = std::chrono::steady_clock::now();
  int32_t& y = cache.ProchaineLectureAvance;
  for (int32_t n = 1;; ++n) {
    const int32_t b = y / K;
    int32_t premiere = 0, fin = 0;
    BornesBlocLu(cache, b, premiere, fin);
    // A block a key's walk read whole is sorted already.
    const bool trie = indexer && cache.IndexCellules.BlocIndexe(static_cast<size_t>(b));
    if (trie) y = fin + 1;
    if (y <= fin) {
      const size_t k = static_cast<size_t>(y);
      if (G.GetRowHeights(y) != 0) {
        const TCandidatParseur* c = CelluleGardee(cache, y);
        if (!c && garder) {
          c = &CelluleLue(cache, col, y);
        } else if (!c) {
          TCandidatParseur& lue = cache.BlocLecture[static_cast<size_t>(y - b * K)];
          lue = Decrire(col, y, declare);
          c = &lue;
        }
        // The cell's reading found the row ungrouped: its level is known without asking again.
        if (FLigneSansCumul == y && !(cache.Lus[k] & 2)) {
          cache.Lus[k] |= 2;
          cache.Niveaux[k] = 0;
          cache.Details[k] = 1;
        }
        LireNiveau(cache, y);
        if (!declare && (cache.Niveaux[k] == 0 || cache.Details[k]))
          TPeintreCellules::CompterGenre(cache.CompteLecture, c->Genre, c->TexteVide);
      }
      ++y;
    }
    if (y > fin) {
      if (indexer && !trie) IndexerBlocLu(cache, b);
      const bool finie = descendant ? premiere <= G.FFixedRows : fin >= derniere;
      if (finie) {
        cache.LectureFinie = true;
        std::vector<TCandidatParseur>().swap(cache.BlocLecture);
        // The index answers for every row: the cells the walks kept go.
        if (indexer) {
          std::vector<std::unique_ptr<TCandidatParseur[]>>().swap(cache.BlocsLus);
          std::vector<TCandidatParseur>().swap(cache.Cellules);
          std::vector<const TCandidatParseur*>().swap(cache.Tous);
          std::vector<const TCandidatParseur*>().swap(cache.TousInverses);
          for (uint8_t& l : cache.Lus) l &= static_cast<uint8_t>(~1u);
        }
        // The kinds counted when the column was described whole stand for the blocks sorted then.
        if (!declare && !cache.CompteComplet) {
          cache.CompteTous = cache.CompteLecture;
          cache.CompteComplet = true;
        }
        return false;
      }
      y = descendant ? std::max((b - 1) * K, G.FFixedRows) : fin + 1;
    }
    if (n % 256 == 0 && std::chrono::steady_clock::now() - debut >= KTranche) return true;
  }
}

TTremalinListe::TCacheRechercheColonne& TClavierListe::CacheColonne(const TAbstractInfoColonne& AColonne, int32_t ACol) {
  TTremalinListe::TCacheRechercheColonne& c = G.FCacheRecherche;
  const void* index = G.FInterfaceurListe ? static_cast<const void*>(G.FInterfaceurListe->GetIndexTri()) : nullptr;
  if (CacheAJour(AColonne)) return c;
  c = TTremalinListe::TCacheRechercheColonne();
  c.Colonne = &AColonne;
  c.Generation = G.FGenerationDonnees;
  c.GenerationHauteurs = G.FGenerationHauteurs;
  c.NombreLignes = G.FRowCount;
  c.Index = index;
  c.GenreDeclare = AColonne.GenreCellules;
  const size_t n = static_cast<size_t>(std::max(G.FRowCount, 0));
  c.Niveaux.assign(n, 0);
  c.Details.assign(n, 1);
  c.Lus.assign(n, 0);
  return c;
}

namespace {
size_t OctetsCellule(const TCandidatParseur& AC) {
  size_t n = sizeof(AC);
  constexpr size_t KCourt = 15 / sizeof(char16_t);  // held in the string itself
  if (AC.Texte.capacity() > KCourt) n += (AC.Texte.capacity() + 1) * sizeof(char16_t);
  if (AC.Suffixe.capacity() > KCourt) n += (AC.Suffixe.capacity() + 1) * sizeof(char16_t);
  return n;
}
}  // namespace

size_t TTremalinListe::TCacheRechercheColonne::Octets() const {
  size_t n = IndexCellules.Octets() + Niveaux.capacity() * sizeof(int32_t) + Details.capacity() + Lus.capacity() +
             (Tous.capacity() + TousInverses.capacity()) * sizeof(void*) + Parcours.Lignes.capacity() * sizeof(int32_t);
  for (const TCandidatParseur& c : Cellules) n += OctetsCellule(c);
  n += (Cellules.capacity() - Cellules.size()) * sizeof(TCandidatParseur);
  for (const TCandidatParseur& c : BlocLecture) n += OctetsCellule(c);
  for (const auto& b : BlocsLus)
    if (b)
      for (size_t i = 0; i < KBlocRecherche; ++i) n += OctetsCellule(b[i]);
  // A node of the map: its pair and two pointers.
  for (const auto& [ligne, c] : Decrits) n += OctetsCellule(c) + sizeof(ligne) + 2 * sizeof(void*);
  return n;
}

bool TClavierListe::DecrireTout(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol) {
  if (!ACache.Cellules.empty() || ACache.GenreDeclare != dwDefault) return false;
  // The kind is not declared: every cell is described, to find the column's kind.
  ACache.Cellules.resize(ACache.Lus.size());
  for (int32_t y = G.FFixedRows; y < static_cast<int32_t>(ACache.Lus.size()); ++y) {
    // The cells the index's searches described are not described again.
    const auto d = ACache.Decrits.find(y);
    if (d != ACache.Decrits.end()) {
      ACache.Cellules[static_cast<size_t>(y)] = d->second;
      ACache.Lus[static_cast<size_t>(y)] |= 1;
    }
    (void)CelluleLue(ACache, ACol, y);
    LireNiveau(ACache, y);
  }
  ACache.Decrits.clear();
  ACache.CompteTous = {};
  for (int32_t y = G.FFixedRows; y < static_cast<int32_t>(ACache.Lus.size()); ++y) {
    const size_t k = static_cast<size_t>(y);
    if (G.GetRowHeights(y) == 0 || (ACache.Niveaux[k] != 0 && !ACache.Details[k])) continue;
    ACache.Tous.push_back(&ACache.Cellules[k]);
    TPeintreCellules::CompterGenre(ACache.CompteTous, ACache.Cellules[k].Genre, ACache.Cellules[k].TexteVide);
  }
  ACache.TousInverses.assign(ACache.Tous.rbegin(), ACache.Tous.rend());
  ACache.CompteComplet = true;
  return true;
}

void TClavierListe::Caractere(uint32_t& AKey) {
  if (AKey == 13) {
    if (G.AvecEdition()) AKey = 0;
    G.ArreterRecherche();
    return;
  }
  if (!EstCaractereRecherche(AKey) || G.FFixedRows >= G.FRowCount) return;
  if (AKey == 8) {
    if (!G.FTexteRecherche.empty()) {
      // Removes the last whole character (UTF-8).
      size_t n = G.FTexteRecherche.size() - 1;
      while (n > 0 && (static_cast<unsigned char>(G.FTexteRecherche[n]) & 0xC0) == 0x80) --n;
      G.FTexteRecherche.resize(n);
    }
  } else if (AKey == 27) {
    // Escape clears the paint spy's marks of this grid: its counts leave the cells and stay away
    // until the spy is switched on again, and the most painted cell is forgotten.
    if (TPeintreCellules* p = G.Peintre(); p && p->EspionActif) {
      p->EffacerMarquesEspion();
      G.Invalidate();
    }
    if (!G.FTexteRecherche.empty()) G.ArreterRecherche();
    AKey = 0;
    return;
  } else {
    if (AKey == ' ' && G.FTexteRecherche.empty()) return;  // Space alone selects (key down)
    AjouterCodePoint(G.FTexteRecherche, static_cast<char32_t>(AKey));
  }
  if (G.FTimerRecherche) G.FTimerRecherche->SetEnabled(false);
  G.FPremiereLigneRecherche = G.FFixedRows;
  G.FDerniereLigneRecherche = G.FRowCount - 1;
  G.FDernierResultatRecherche = TResultatRecherche();
  int32_t trouvee = -1;
  int32_t rang = -1;
  // The libraries' options may skip the owner's search, or forbid the grid's own one.
  const TypeOptionsLibrairies& options = OptionsLibrairiesGlobales();
  if (!G.FTexteRecherche.empty() && !options.ForcerParseurListeAutomatique && G.FHote->SurParseur(G.FTexteRecherche, rang)) {
    G.FEtatRecherche = 2;
    if (rang > -1) {
      trouvee = rang + G.FFixedRows - 1;
      G.FDernierResultatRecherche.Ponderation = 4;
      G.FDernierResultatRecherche.Avant = false;
    }
  }
  if (trouvee < 0 && !G.FTexteRecherche.empty() && options.AutoriserParseurListeAutomatique) {
    trouvee = ChercherLigne(G.FTexteRecherche, G.FPremiereLigneRecherche, G.FDerniereLigneRecherche);
  }
  if (trouvee >= 0) {
    trouvee = std::clamp(trouvee, G.FFixedRows, G.FRowCount - 1);
    G.FDernierResultatRecherche.Index = trouvee;
    const TListCoord c{G.FCelluleCourante.X, trouvee};
    const bool dejaLa = !G.AOption(goCellSelect) && G.FLignesSelectionnees.Nombre() > 0 &&
                        G.LigneDeRang(G.FLignesSelectionnees.Lire(0)) == trouvee;
    if (!dejaLa) {
      const std::string garde = G.FTexteRecherche;
      const uint8_t etat = G.FEtatRecherche;
      if (G.AOption(goCellSelect))
        G.SelectionnerCellule(c);
      else
        G.SelectionnerLigne(c);
      G.FTexteRecherche = garde;
      G.FEtatRecherche = etat;
      G.RendreVisible(c);
      G.FCelluleCourante = c;
      G.FHote->DoClick();
      if (G.CanFocus() && !G.Focused()) G.SetFocus();
    }
  }
  // Started after a Backspace that emptied the text too: its tick ends the search.
  G.DemarrerTimerRecherche();
  // The bubble shows the typed text at once; the paint to come draws it again over the new rows.
  G.FHote->RedessinerSurvol();
  G.Invalidate();
}
