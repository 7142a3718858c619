#include "list/PeintureListe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "core/Chaine.h"
#include "core/OptionsLibrairies.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrGdiPlus.h"
#include "forms/VrHTMLMemoDebug.h"
#include "forms/VrSmartSearch.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "list/ClavierListe.h"
#include "list/ControlesCellules.h"
#include "list/PeintreCellules.h"
#include "list/SurvolListe.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "platform/canvas/CacheTexte.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Utf16.h"
#include "platform/ws/SystemeFenetres.h"
#include "platform/rtl/DrapeauLeve.h"

namespace {
// A grouping description back to a fresh one's state, its text and buttons emptied in place.
void ViderCumul(TypeInfoCumul& C) {
  static_assert(sizeof(TypeInfoCumul) == 104, "a field added to TypeInfoCumul must be emptied here");
  static const TypeInfoCumul vide;
  C.FEstDeploye = vide.FEstDeploye;
  C.FLevel = vide.FLevel;
  C.FLevelMax = vide.FLevelMax;
  C.FCelluleCumul = vide.FCelluleCumul;
  C.Texte.clear();
  C.DessinCumul = vide.DessinCumul;
  C.OptionsCumul = vide.OptionsCumul;
  C.CustomColIndex = vide.CustomColIndex;
  C.CustomIndentNegatif = vide.CustomIndentNegatif;
  C.CustomLastLevelOrRepetitionIndent = vide.CustomLastLevelOrRepetitionIndent;
  C.GestionFlecheSansFils = vide.GestionFlecheSansFils;
  C.Initialized = vide.Initialized;
  C.BoutonsCumul.clear();
  C.AvecCouleurs = vide.AvecCouleurs;
  C.NumeroArticle = vide.NumeroArticle;
}
}  // namespace

bool TPeintureListe::FocusDansListe() {
  if (G.Focused() || G.FEnEditionCellule) return true;
  // The form's active control is the grid, its panel or a control inside the panel (the search edit).
  TForm* forme = G.FormeParente();
  const TWinControl* panneau = G.Parent();
  for (TWinControl* c = forme ? forme->ActiveControl() : nullptr; c; c = c->Parent())
    if (c == &G || (panneau && c == panneau)) return true;
  return false;
}

TCanvas& TPeintureListe::CanvasBitmap() {
  TImage& image = G.FBitmapPeinture;
  if (!G.FCanvasBitmap || G.FTailleCanvasBitmap.cx != image.Width() || G.FTailleCanvasBitmap.cy != image.Height()) {
    if (image.Empty()) image = TImage(1, 1);
    G.FCanvasBitmap = std::make_unique<TCanvasImage>(image);
    G.FTailleCanvasBitmap = {image.Width(), image.Height()};
  }
  return *G.FCanvasBitmap;
}

void TPeintureListe::Peindre() {
  bool continuer = !G.SurEtapePeinture || G.SurEtapePeinture(&G, 0);
  if (continuer && !G.FEnEdition) {
    // A paint asked while another runs (a column or the owner repainting the grid from a cell's
    // description or drawing) is carried out on a table of its own; the running paint keeps its rows.
    const bool imbriquee = G.FPeintureEnCours;
    if (imbriquee) ++G.FPeinturesImbriquees;
    G.FPeintureEnCours = true;
    struct TFin {
      TTremalinListe& G;
      bool Imbriquee;
      ~TFin() {
        if (Imbriquee) return;
        G.FPeintureEnCours = false;
        G.FPeinturesImbriquees = 0;
      }
    } fin{G, imbriquee};
    TPeintreCellules& peintre = *G.FPeintre;
    peintre.Palette().FCouleurSelection = TPaletteListe::CouleurSelectionSelonFocus(FocusDansListe());
    G.CouleurSelection = peintre.Palette().FCouleurSelection;
    peintre.Palette().NombreNiveaux = G.NombreNiveaux;
    if (!RepeindrePartiellement()) {
      G.FCellulesDecrites = 0;
      G.FCellulesDessinees = 0;
      peintre.DebutPeinture();
      // The smart-search words as the search edit splits them (a double-quoted group is one word);
      // folded by the text painter's normaliser, the one it folds the cells' texts with.
      G.FMotsRecherche.clear();
      if (G.FHote->RechercheVisible())
        for (const std::u16string& mot : MotsRecherche(VersUtf16(G.FHote->TexteRechercheIntelligente())))
          G.FMotsRecherche.push_back(TPeintreCellules::NormaliserRecherche(DepuisUtf16(mot)));
      // The painters show again the drawn controls of the cells they paint.
      const TPoint origine = G.ClientOrigin();
      for (TDrawControl* ctrl : G.FControles->Controles()) {
        ctrl->FixerOrigine(origine);
        const TypeDrawCtrlKind genre = G.FControles->GenreDrawControl(ctrl);
        if (genre == dckInnerCells || genre == dckInnerCellsOverlay) ctrl->FixerVisible(false);
      }
      if (G.FMetaInfosCells.use_count() > 1)
        G.FMetaInfosCells = std::make_shared<TTableMetaInfosCells>();
      else
        G.FMetaInfosCells->clear();
      const std::shared_ptr<TTableMetaInfosCells> table = G.FMetaInfosCells;
      G.FCanvasExplicite = nullptr;
      G.FHote->MettreAJourLibelles();
      G.CalculerInfosDessin();
      G.MesurerCaractere();
      peintre.Metriques().Zoom = G.FZoom;
      peintre.Metriques().PPI = G.PPIGrille();
      peintre.Metriques().HauteurCaractere = G.FTailleCaractere.cy;
      peintre.Metriques().LargeurCaractere = G.FTailleCaractere.cx;
      const TListOruDrawInfo& info = G.FDrawInfo;
      int32_t droite = info.ListBoundaryX;
      for (int32_t k = 0; k < G.FColonnes->NombreVisibles(); ++k)
        droite = std::max(droite, G.FColonnes->InfoColonneVisible(k)->Rect().Right);
      int32_t w = std::clamp(std::max(info.ListWidth, droite), 1, 65535);
      int32_t h = std::clamp(info.ListHeight, 1, 65535);
      if (G.FBitmapPeinture.Width() != w || G.FBitmapPeinture.Height() != h) {
        // The running paint draws on the bitmap's canvas: a paint asked during it keeps its size.
        if (imbriquee && !G.FBitmapPeinture.Empty()) {
          w = G.FBitmapPeinture.Width();
          h = G.FBitmapPeinture.Height();
        } else {
          G.FBitmapPeinture = TImage(w, h);
        }
      }
      TCanvas& c = CanvasBitmap();
      // The bitmap's canvas is new when the bitmap changed size: the controls draw on the new one.
      for (TDrawControl* ctrl : G.FControles->Controles()) ctrl->FixerCanvas(&c, &G.CanvasFenetre());
      c.Brush.Color = G.CouleurFondFixe;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.FillRect({0, 0, w, h});
      if (!G.SurEtapePeinture || G.SurEtapePeinture(&G, 1)) {
        ConstruireMetaCellules(*table);
        bool donnees = false;
        for (size_t i = 0; i < table->size(); ++i) {
          auto& ligne = (*table)[i];
          if (ligne.empty()) continue;
          const int32_t row = ligne.front().FPositionCell.Y;
          if (row < 0 || G.GetRowHeights(row) <= 0) continue;
          if (row >= G.FFixedRows) {
            if (!donnees) {
              G.FHote->DoSauverPointeurs();
              (void)G.FHote->DoAccederAuPremier(ligne.front().FPositionCell);
              donnees = true;
            } else {
              (void)G.FHote->DoAvancer(ligne.front().FPositionCell);
            }
          }
          DessinerLigne(ligne);
        }
        if (donnees) G.FHote->DoRestaurerPointeurs();
        // What lies right of the columns and below the rows.
        DessinerHorsLignes(c, w, h);
        if (G.AOruOption(AvecCreation) && (G.ColonneLibelleCreation > 0 || G.FColonneCoches) && G.FFixedRows >= 1 &&
            G.GetRowHeights(G.FFixedRows - 1) > 0) {
          // Left of the creation label, the row keeps the form's background.
          const TRect ligne = G.RectCellules(0, G.FFixedRows - 1, std::max(G.FColCount - 1, 0), G.FFixedRows - 1, false, true);
          c.Brush.Color = G.CouleurFondFixe;
          c.FillRect({ligne.Left, ligne.Top, DebutLibelleCreation() - info.EffectiveHorzLineWidth, ligne.Bottom});
        }
        if (G.AOruOption(AvecCreation) && G.FEtatSouris != 4) DessinerLibelleCreation(c);
        PlacerBoutonsSourceHtml();
        try {
          DessinerTitresEtTris(c);
          MarquerLignesSelection(G, c);
          // Highlighted columns get an accent veil.
          for (int32_t k = 0; k < G.FColonnes->NombreVisibles(); ++k) {
            const auto* col = G.FColonnes->InfoColonneVisible(k);
            if (!col->Highlighted || col->Rect().IsEmpty()) continue;
            c.MelangerRect(col->Rect(), G.CouleurAccent, 30);
            c.Brush.Color = G.CouleurAccent;
            c.FrameRect(col->Rect());
          }
        } catch (...) {
          // The edited cell keeps its frame however the drawing ended.
          DessinerCadreCelluleCourante(c);
          c.Brush.Color = G.CouleurFondFixe;
          throw;
        }
      }
      DessinerCadreCelluleCourante(c);
      c.Brush.Color = G.CouleurFondFixe;
      if (G.SurEtapePeinture) (void)G.SurEtapePeinture(&G, 2);
      G.FCouleurSelectionPeinte = G.CouleurSelection;
    }
    G.FPeintureComplete = false;
    G.FComparerLignes = false;
    if (G.FCanvasBitmap) G.FCanvasBitmap->Terminer();
  }
  // The bitmap (the previous paint's after a stop) is copied to the screen once, the gestures over it.
  if (!G.FBitmapPeinture.Empty()) G.Canvas().Draw(0, 0, G.FBitmapPeinture);
  G.FHote->SurvolApresPeinture();
  DessinerGeste(G.Canvas());
  DessinerRectsAnimes(G.Canvas());
}

void TPeintureListe::PreparerTextesVoisins() {
  // The rows shown, the texts drawn on the grid's own bitmap, in its text cache's set-up.
  if (G.FPeintureEnCours || G.FEnEdition || !G.FCanvasBitmap || G.FCanvasExport || G.FCanvasExplicite ||
      !G.PeintSurSonBitmap() || !G.FMetaInfosCells)
    return;
  const TTableMetaInfosCells& table = *G.FMetaInfosCells;
  int32_t premiere = -1, derniere = -1;
  const TLigneMetaInfosCells* modele = nullptr;
  for (const TLigneMetaInfosCells& ligne : table) {
    if (ligne.empty()) continue;
    const int32_t row = ligne.front().FPositionCell.Y;
    if (row < G.FFixedRows) continue;
    if (premiere < 0 || row < premiere) premiere = row;
    if (row > derniere) {
      derniere = row;
      modele = &ligne;
    }
  }
  if (!modele) return;
  // Two rows each way: a few dozen texts against the cache's thousand, so the shown rows' stay.
  constexpr int32_t KLignes = 2;
  std::vector<int32_t> lignes;
  for (int32_t k = 1; k <= KLignes; ++k) {
    if (derniere + k < G.FRowCount) lignes.push_back(derniere + k);
    if (premiere - k >= G.FFixedRows) lignes.push_back(premiere - k);
  }
  // A view whose texts with these would not all stay in the cache is left as it is: its own would go.
  size_t textes = lignes.size() * modele->size();
  for (const TLigneMetaInfosCells& ligne : table) textes += ligne.size();
  if (textes > LimitesCacheTexte().Dispositions) return;
  TClavierListe lecture(G);
  TypeInfosCell infos;
  try {
    for (const int32_t row : lignes) {
      if (G.GetRowHeights(row) <= 0) continue;
      for (const TypeMetaInfosCell& m : *modele) {
        const int32_t col = m.FPositionCell.X;
        if (!m.FInfoCol || col < 0) continue;
        if (!lecture.DecrireSansCumul(col, row, true, infos)) continue;
        G.FPeintre->MesurerTexteCellule(infos);
      }
    }
  } catch (const std::exception&) {
    // A cell that cannot be described or measured now is shown by its paint, which draws its
    // error in the cell: laying out ahead only gives up.
  }
}

namespace {
constexpr TypeCodeChar C_icon_bug = 0xF188;  // the symbol font's bug

// Opens the source window on the document the provider still gives for the cell at APoint; an
// applied source goes into that document and the grid draws it again.
void OuvrirSourceHtml(TTremalinListe& AGrille, THtmlDocument* ADocument, TPoint APoint) {
  auto donne = [&] {
    const std::vector<THtmlDocument*> docs = AGrille.DocumentsHtmlAuPoint(APoint.X, APoint.Y);
    return std::find(docs.begin(), docs.end(), ADocument) != docs.end();
  };
  if (!donne()) return;
  TPeintreCellules& peintre = *AGrille.Peintre();
  const TDrapeauLeve sourceOuverte(peintre.SourceHtmlOuverte);
  TVrHTMLMemoDebug memo(nullptr);
  TRect bornes;
  (void)memo.AfficherSourceHTML(ADocument->HTMLString(), bornes, [&](const std::string& ASource) {
    if (!donne()) return;
    ADocument->SetHTMLString(ASource);
    AGrille.Invalidate();
  });
}
// The window opens once the click is over (the button's press ended, the mouse free), while the grid
// still exists.
void DiffererSourceHtml(TTremalinListe& AGrille, THtmlDocument* ADocument, TPoint APoint) {
  struct TGardien : TComponent {
    TTremalinListe* Grille;
    explicit TGardien(TTremalinListe* AGrille) : TComponent(nullptr), Grille(AGrille) { FreeNotification(AGrille); }
    void Notification(TComponent* AComposant, TOperation AOperation) override {
      if (AOperation == TOperation::opRemove && AComposant == Grille) Grille = nullptr;
    }
  };
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (!systeme) return;
  auto gardien = std::make_shared<TGardien>(&AGrille);
  systeme->Poster([gardien, ADocument, APoint] {
    if (gardien->Grille) OuvrirSourceHtml(*gardien->Grille, ADocument, APoint);
  });
}
}  // namespace

void TPeintureListe::PlacerBoutonsSourceHtml() {
  // The last paint's buttons serve again (a press on one survives the paint it causes); those left
  // over go, unless the source window of one of them is open.
  std::vector<TCellButton*> anciens;
  for (TDrawControl* c : G.FControles->Controles())
    if (c->Nom() == KNomBoutonSourceHtml)
      if (auto* b = dynamic_cast<TCellButton*>(c)) anciens.push_back(b);
  TPeintreCellules& peintre = *G.FPeintre;
  if (peintre.SourceHtmlOuverte) return;
  const std::vector<TPeintreCellules::TZoneHtml> zones =
      OptionsLibrairiesGlobales().debug ? peintre.ZonesHtml() : std::vector<TPeintreCellules::TZoneHtml>();
  const int32_t t = G.TaillePicto();
  TypeInfoChar glyphe = TypeInfoChar::CreateBasic(C_icon_bug, 0x0000FF, efsNormal, rGrand);
  glyphe.BkgColor = clWhite;
  TTremalinListe* grille = &G;
  for (size_t i = 0; i < std::max(zones.size(), anciens.size()); ++i) {
    if (i >= zones.size()) {
      G.FControles->SupprimerDrawControl(anciens[i]);
      continue;
    }
    const TRect& r = zones[i].Rect;
    const TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    THtmlDocument* doc = zones[i].Document;
    TSurClicControle clic = [grille, doc, centre](TDrawControl*) { DiffererSourceHtml(*grille, doc, centre); };
    TCellButton* b = i < anciens.size() ? anciens[i] : nullptr;
    if (b) b->OnClick = std::move(clic);
    else b = G.FControles->CreerBoutonInfoChar(KNomBoutonSourceHtml, glyphe, LoadResString(PeintureListe_RS_VoirSourceHtml),
                                               std::move(clic), t, t, dckInnerCells);
    if (!b) continue;
    b->FixerRect({std::max(r.Left, r.Right - t), std::max(r.Top, r.Bottom - t), r.Right, r.Bottom});
    b->FixerVisible(true);
    b->DessinerPourHote();
  }
}

void TPeintureListe::DessinerCadreCelluleCourante(TCanvas& C) {
  if (!G.FEnEditionCellule || G.FCelluleEdition.X < 0 || G.FCelluleEdition.Y < 0) return;
  const int32_t n = MulDiv96(2, G.PPIListe());
  TRect r = G.FRectEdition;
  r.Inflate(n, n);
  // In the creation row and the first data row the frame stays below the titles.
  if ((G.FEtatSouris & 4) != 0 || G.FCelluleEdition.Y <= G.FFixedRows) r.Top = G.FRectEdition.Top;
  r.Left = std::max(r.Left, 0);
  r.Right = std::min(r.Right, G.Width());
  if (G.FEditionValidee) G.FPeintre->FillStdCell(r, 0);
  TSauvegardeCanvas garde(C);
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = G.CouleurAccent;
  for (int32_t k = 0; k < n; ++k) C.FrameRect({r.Left + k, r.Top + k, r.Right - k, r.Bottom - k});
}

void TPeintureListe::DessinerRectsAnimes(TCanvas& C) {
  if (G.FRectsAnimes.empty()) return;
  const int32_t tiret = std::max(G.FDemiHauteurAnimation, 1);
  for (const TRect& r : G.FRectsAnimes) {
    if (r.IsEmpty()) continue;
    // A white frame one pixel inside and outside the edges, then green dashes running clockwise.
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = clWhite;
    C.FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
    C.FrameRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    std::vector<TPoint> contour;
    for (int32_t x = r.Left; x < r.Right - 1; ++x) contour.push_back({x, r.Top});
    for (int32_t y = r.Top; y < r.Bottom - 1; ++y) contour.push_back({r.Right - 1, y});
    for (int32_t x = r.Right - 1; x > r.Left; --x) contour.push_back({x, r.Bottom - 1});
    for (int32_t y = r.Bottom - 1; y > r.Top; --y) contour.push_back({r.Left, y});
    C.Brush.Color = 0x008000;
    for (size_t i = 0; i < contour.size(); ++i) {
      const int64_t k = static_cast<int64_t>(i) - G.FPhaseAnimation + 2 * tiret * 1000;
      if ((k / tiret) % 2 == 0) C.FillRect({contour[i].X, contour[i].Y, contour[i].X + 1, contour[i].Y + 1});
      else {
        C.Brush.Color = clWhite;
        C.FillRect({contour[i].X, contour[i].Y, contour[i].X + 1, contour[i].Y + 1});
        C.Brush.Color = 0x008000;
      }
    }
  }
}

void TPeintureListe::DessinerCadreAccent(TCanvas& C, const TRect& ARect) {
  TSauvegardeCanvas garde(C);
  C.Brush.Style = TBrushStyle::bsSolid;
  const TColor accent = G.CouleurAccent;
  TRect r = ARect;
  r.Inflate(1, 1);
  const TRect colonne{r.Left, 0, r.Right, r.Bottom}, ligne{0, r.Top, r.Right, r.Bottom};
  auto cadre = [&](TRect R, int32_t AMarge, TColor ACouleur) {
    R.Inflate(AMarge, AMarge);
    C.Brush.Color = ACouleur;
    C.FrameRect(R);
  };
  cadre(colonne, 0, accent);
  cadre(ligne, 0, accent);
  cadre(colonne, 1, clWhite);
  cadre(ligne, 1, clWhite);
  cadre(r, 0, clWhite);
  cadre(r, 1, accent);
  cadre(r, 2, accent);
  cadre(r, 3, clWhite);
}

void TPeintureListe::DessinerGeste(TCanvas& C) {
  const TColor accent = G.FPeintre->Palette().CouleurAccent();
  auto voile = [&](const TRect& R) {
    if (R.IsEmpty()) return;
    C.MelangerRect(R, accent, 30);
    C.Brush.Color = accent;
    C.FrameRect(R);
  };
  switch (G.FEtatGrille) {
    case egRedimColonne:
      if (G.FRedimEffectue) {
        const TRect r = G.RectCellule(G.FCibleRedim, 0);
        if (G.FPositionRedim > r.Left) {
          voile({r.Left, 0, G.FPositionRedim, G.Height()});
          // Two arrows of the text's height, under the titles, mark the edge being moved.
          const int32_t h = G.FTailleCaractere.cy, y = G.FDrawInfo.FixedBoundaryY;
          (void)DessinerFleche(C, G.FPositionRedim - h, y, h, dfGauche, clWhite, accent);
          (void)DessinerFleche(C, G.FPositionRedim + h / 2, y, h, dfDroite, clWhite, accent);
        }
      }
      break;
    case egRedimLigne:
      if (G.FRedimEffectue) {
        C.Pen.Color = accent;
        C.Pen.Width = G.FPeintre->Metriques().Echelle(2);
        C.MoveTo(0, G.FPositionRedim);
        C.LineTo(G.FDrawInfo.ListBoundaryX, G.FPositionRedim);
      }
      break;
    case egDeplacementColonne:
      if (G.FDeplacementEffectue) {
        // The columns as the move would leave them: those between the origin and the destination
        // slide over by the moved column's width, the moved column's picture takes the slot.
        const TImage& image = G.FBitmapPeinture;
        const TRect m = G.FRectDeplacement;
        const int32_t w = m.Width(), o = G.FOrigineDeplacement, d = G.FDestinationDeplacement;
        const TRect rd = G.RectCellule(d, 0);
        TRect fente = m;
        if (d > o) {
          const TRect source{m.Right, m.Top, rd.Right + G.FDrawInfo.EffectiveHorzLineWidth, m.Bottom};
          if (source.Right > source.Left) C.CopyRect({source.Left - w, m.Top, source.Right - w, m.Bottom}, image, source);
          fente = {source.Right - w, m.Top, source.Right, m.Bottom};
        } else if (d < o) {
          const TRect source{rd.Left, m.Top, m.Left, m.Bottom};
          if (source.Right > source.Left) C.CopyRect({source.Left + w, m.Top, source.Right + w, m.Bottom}, image, source);
          fente = {rd.Left, m.Top, rd.Left + w, m.Bottom};
        }
        C.CopyRect(fente, image, m);
        // The creation row's label keeps its place.
        if (G.AOruOption(AvecCreation) && G.FFixedRows >= 1 && G.GetRowHeights(G.FFixedRows - 1) > 0) {
          const TRect ligne = G.RectCellules(0, G.FFixedRows - 1, std::max(G.FColCount - 1, 0), G.FFixedRows - 1, false, true);
          const TRect libelle{DebutLibelleCreation(), ligne.Top, G.FDrawInfo.ListBoundaryX, ligne.Bottom};
          if (!libelle.IsEmpty()) C.CopyRect(libelle, image, libelle);
        }
        voile(fente);
      }
      break;
    case egDeplacementLigne:
      if (G.FDeplacementEffectue) {
        // The moved row's picture over its destination, over the row below it when it goes down.
        const TRect m = G.FRectDeplacement;
        const int32_t d = G.FDestinationDeplacement;
        const TRect rd = G.RectCellule(0, d);
        const int32_t haut = d > G.FOrigineDeplacement ? rd.Bottom : rd.Top - G.FDrawInfo.EffectiveVertLineWidth;
        const TRect fente{m.Left, haut, m.Right, haut + m.Height()};
        C.CopyRect(fente, G.FBitmapPeinture, m);
        voile(fente);
      }
      break;
    default:
      break;
  }
}

namespace {
// A cell the painters draw from its record alone: no owner drawing, no drawn controls or element
// pictures, no document or link kept outside the record. Two such records with equal fields give
// the same pixels; any other cell is painted again whenever its row is.
bool PeinteDepuisSonRecord(const TypeMetaInfosCell& M) {
  const TypeInfosCell& c = M.FInfosCell;
  if (c.FDrawCell == dwDefault && !M.FResultatGetInfosCell && M.FInfoCol && M.FNumeroArticle != 0) return false;
  if (c.FDrawCell == dwCustom || c.FDrawCell == dwDrawCtrl || c.FDrawCell == dwSplittedCell) return false;
  if (c.FHtmlDoc || c.FLinkProc || c.FIOutilDuree) return false;
  if (!c.FLeftElementInfos.empty() || !c.FRightElementInfos.empty() || !c.FCenterElementInfos.empty()) return false;
  if (c.FSingleElementInfo.FKind != pkEmpty || !c.FSplittedCells.empty() || !c.FInfosSplit.empty()) return false;
  if (!M.FInfosCumul.BoutonsCumul.empty()) return false;
  return true;
}

bool CumulsEgaux(const TypeInfoCumul& A, const TypeInfoCumul& B) {
  return A.FEstDeploye == B.FEstDeploye && A.FLevel == B.FLevel && A.FLevelMax == B.FLevelMax &&
         A.FCelluleCumul == B.FCelluleCumul && A.Texte == B.Texte && A.DessinCumul == B.DessinCumul &&
         A.OptionsCumul == B.OptionsCumul && A.CustomColIndex == B.CustomColIndex &&
         A.CustomIndentNegatif == B.CustomIndentNegatif &&
         A.CustomLastLevelOrRepetitionIndent == B.CustomLastLevelOrRepetitionIndent &&
         A.GestionFlecheSansFils == B.GestionFlecheSansFils && A.Initialized == B.Initialized &&
         A.AvecCouleurs == B.AvecCouleurs && A.NumeroArticle == B.NumeroArticle;
}

bool ReelsEgaux(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// The texts a description keeps of itself once asked (FToString, FStringForParseur) and the position
// the paint gives it follow from the rest.
bool DescriptionsEgales(const TypeInfosCell& A, const TypeInfosCell& B) {
  return A.FDrawCell == B.FDrawCell && A.FTotalStyle == B.FTotalStyle && A.FLookCell == B.FLookCell &&
         A.FTexte == B.FTexte &&
         A.FSuffix == B.FSuffix && A.FPrefix == B.FPrefix && A.FHint == B.FHint && A.FNomRes == B.FNomRes &&
         ReelsEgaux(A.FValue, B.FValue) && ReelsEgaux(A.FStopValue, B.FStopValue) && A.FCurrency == B.FCurrency &&
         A.FAffZero == B.FAffZero && ReelsEgaux(A.FDateFormat, B.FDateFormat) && A.FDigit == B.FDigit &&
         A.FTxtHAlign == B.FTxtHAlign && A.FVAlign == B.FVAlign && A.FThousandSep == B.FThousandSep &&
         A.FSens == B.FSens && ReelsEgaux(A.FNote.Valeur, B.FNote.Valeur) && A.FAvecZero == B.FAvecZero &&
         A.FNbDecimalesASaisir == B.FNbDecimalesASaisir &&
         ReelsEgaux(A.FBaremeGeneral.Valeur, B.FBaremeGeneral.Valeur) && A.FAvecFelicitations == B.FAvecFelicitations &&
         A.FAuFormatIDNB == B.FAuFormatIDNB && A.FAfficherDecimale == B.FAfficherDecimale &&
         A.FAuFormatSIDI == B.FAuFormatSIDI && ReelsEgaux(A.FBareme.Valeur, B.FBareme.Valeur) &&
         ReelsEgaux(A.FCoefficient, B.FCoefficient) && A.FAvecFormatDuree == B.FAvecFormatDuree &&
         A.FFormatDuree == B.FFormatDuree && A.FCocheFille == B.FCocheFille && A.FCocheSansCadre == B.FCocheSansCadre &&
         A.FTypeCoche == B.FTypeCoche && A.FCellRect == B.FCellRect &&
         A.FFontStyle == B.FFontStyle && A.FFontColor == B.FFontColor && A.FCustomBkgColor == B.FCustomBkgColor &&
         A.FSinglePicHAlign == B.FSinglePicHAlign && A.FXXX == B.FXXX && A.Alterne == B.Alterne &&
         A.NonEditable == B.NonEditable && A.FontName == B.FontName && A.Level == B.Level && A.Borders == B.Borders &&
         A.ColSpan == B.ColSpan && A.CustomExportCSV == B.CustomExportCSV && A.BrushHatch == B.BrushHatch &&
         A.HatchColor == B.HatchColor && A.CustomIdEditionSplitted == B.CustomIdEditionSplitted;
}

// The two records of a cell draw the same pixels.
bool MemePeinture(const TypeMetaInfosCell& A, const TypeMetaInfosCell& B) {
  if (!PeinteDepuisSonRecord(A) || !PeinteDepuisSonRecord(B)) return false;
  return A.FState == B.FState && A.FAlternance == B.FAlternance && A.FCellRect == B.FCellRect &&
         A.FWidthVert == B.FWidthVert && A.FWidthHorz == B.FWidthHorz && A.FColorHorz == B.FColorHorz &&
         A.FColorVert == B.FColorVert && A.FPositionCell == B.FPositionCell &&
         A.FTabRightVertPoints[0] == B.FTabRightVertPoints[0] && A.FTabRightVertPoints[1] == B.FTabRightVertPoints[1] &&
         A.FTabHorzPoints[0] == B.FTabHorzPoints[0] && A.FTabHorzPoints[1] == B.FTabHorzPoints[1] &&
         A.FTabLeftVertPoints == B.FTabLeftVertPoints && A.FResultatGetInfosCell == B.FResultatGetInfosCell &&
         A.FNumeroArticle == B.FNumeroArticle && A.FPropagateToJ == B.FPropagateToJ && A.FInfoCol == B.FInfoCol &&
         A.FLeftCol == B.FLeftCol && A.FRightCol == B.FRightCol && A.FBrushColor == B.FBrushColor &&
         A.FFontColor == B.FFontColor && CumulsEgaux(A.FInfosCumul, B.FInfosCumul) &&
         DescriptionsEgales(A.FInfosCell, B.FInfosCell);
}

bool LignesMemePeinture(const TLigneMetaInfosCells& A, const TLigneMetaInfosCells& B) {
  if (A.size() != B.size()) return false;
  for (size_t j = 0; j < A.size(); ++j)
    if (!MemePeinture(A[j], B[j])) return false;
  return true;
}

bool AvecDocumentGarde(const TTableMetaInfosCells& T) {
  for (const auto& ligne : T)
    for (const auto& m : ligne)
      if (m.FInfosCell.FHtmlDoc) return true;
  return false;
}

// The band a row of records covers on the bitmap, its lines included.
TRect BandeLigne(const TLigneMetaInfosCells& ALigne, int32_t ALargeur, int32_t ALigneHorz) {
  int32_t haut = ALigne.front().FCellRect.Top, bas = ALigne.front().FCellRect.Bottom;
  for (const auto& m : ALigne) {
    if (m.FPositionCell.X < 0) continue;
    haut = std::min(haut, m.FCellRect.Top);
    bas = std::max(bas, m.FCellRect.Bottom);
  }
  return {0, haut, ALargeur, bas + ALigneHorz};
}

bool SeCoupent(const TRect& A, const TRect& B) { return !IntersectionRect(A, B).IsEmpty(); }
}  // namespace

bool TPeintureListe::RepeindrePartiellement() {
  if (G.FPeintureComplete || G.FMetaInfosCells->empty() || G.FBitmapPeinture.Empty()) return false;
  // Nothing else may have moved since the last paint.
  const TListOruDrawInfo avant = G.FDrawInfo;
  const TListCoord topLeft = G.FTopLeft;
  G.CalculerInfosDessin();
  if (std::memcmp(&avant, &G.FDrawInfo, sizeof avant) != 0 || !(topLeft == G.FTopLeft)) return false;
  // The focus changed the selection's colour: everything selected is drawn again.
  if (G.CouleurSelection != G.FCouleurSelectionPeinte) return false;
  G.FCellulesDecrites = 0;
  G.FCellulesDessinees = 0;
  // Asked by the window system alone (a control over the grid changed, the window was uncovered):
  // the bitmap holds the picture.
  if (!G.FComparerLignes) return true;
  // The data changed. Any cell may show other rows than its own (a group row counting its children, a
  // total, a share, a running sum): the visible cells are all described again, as a whole paint
  // does, and only the rows whose records differ from the last paint's are drawn again. What is
  // drawn over the rows after them (selected cells' marks, column veils, the edited cell's frame,
  // the documents' diagnostic buttons) or kept aside for the mouse (the documents drawn) is drawn
  // again by a whole paint.
  if (G.FEnEditionCellule || !G.CellsSelection().Cellules().empty() || OptionsLibrairiesGlobales().debug) return false;
  for (int32_t k = 0; k < G.FColonnes->NombreVisibles(); ++k)
    if (G.FColonnes->InfoColonneVisible(k)->Highlighted) return false;
  if (AvecDocumentGarde(*G.FMetaInfosCells)) return false;
  G.FHote->MettreAJourLibelles();
  G.MesurerCaractere();
  auto nouvelle = std::make_shared<TTableMetaInfosCells>();
  ConstruireMetaCellules(*nouvelle);
  const TTableMetaInfosCells& ancienne = *G.FMetaInfosCells;
  if (nouvelle->size() != ancienne.size() || AvecDocumentGarde(*nouvelle)) return false;
  const int32_t fr = std::clamp(G.FFixedRows, 0, G.FRowCount);
  std::vector<size_t> changees;
  for (size_t i = 0; i < nouvelle->size(); ++i) {
    const auto& n = (*nouvelle)[i];
    const auto& a = ancienne[i];
    if (n.empty() != a.empty()) return false;
    if (n.empty() || LignesMemePeinture(n, a)) continue;
    // The titles are drawn over by the sort arrows and the line under them: a whole paint.
    if (static_cast<int32_t>(i) < fr || n.front().FCellRect.Top != a.front().FCellRect.Top) return false;
    changees.push_back(i);
  }
  G.FMetaInfosCells = nouvelle;
  if (changees.empty()) return true;
  TPeintreCellules& peintre = *G.FPeintre;
  const TListOruDrawInfo& info = G.FDrawInfo;
  TCanvas& c = CanvasBitmap();
  for (size_t i : changees) {
    auto& ligne = (*nouvelle)[i];
    const TRect bande = BandeLigne(ligne, G.FBitmapPeinture.Width(), info.EffectiveVertLineWidth);
    // As the whole paint: the row's drawn controls hidden, its painters showing again theirs; its
    // hint zones replaced by those its painters give.
    for (TDrawControl* ctrl : G.FControles->Controles()) {
      const TypeDrawCtrlKind genre = G.FControles->GenreDrawControl(ctrl);
      if ((genre == dckInnerCells || genre == dckInnerCellsOverlay) && SeCoupent(ctrl->Bornes(), bande))
        ctrl->FixerVisible(false);
    }
    peintre.RetirerHints(bande);
    G.FHote->DoSauverPointeurs();
    (void)G.FHote->DoAccederAuPremier(ligne.front().FPositionCell);
    DessinerLigne(ligne);
    G.FHote->DoRestaurerPointeurs();
  }
  // What the whole paint draws over the rows: the part right of the columns (a group row's band runs
  // across), the part below the rows and the check-box column's line.
  c.Brush.Style = TBrushStyle::bsSolid;
  DessinerHorsLignes(c, G.FBitmapPeinture.Width(), G.FBitmapPeinture.Height());
  return true;
}

void TPeintureListe::DessinerHorsLignes(TCanvas& C, int32_t AW, int32_t AH) {
  const TListOruDrawInfo& info = G.FDrawInfo;
  C.Brush.Color = G.CouleurFondFixe;
  if (info.ListBoundaryX < AW) C.FillRect({info.ListBoundaryX, 0, AW, info.ListBoundaryY});
  if (info.ListBoundaryY < AH) C.FillRect({0, info.ListBoundaryY, info.ListWidth, AH});
  if (G.FColonneCoches && G.FColCount > 0) {
    C.Pen.Color = G.CouleurLigne;
    C.Pen.Width = 1;
    const int32_t x = G.GetColWidths(0) + G.FListLineWidth - 1;
    C.MoveTo(x, 0);
    C.LineTo(x, G.Height());
  }
}

void TPeintureListe::ConstruireMetaCellules(TTableMetaInfosCells& T) {
  T.clear();
  if (G.FColCount < 1 || G.FRowCount < 1) return;
  const TListOruDrawInfo& info = G.FDrawInfo;
  const int32_t fc = std::clamp(G.FFixedCols, 0, G.FColCount), fr = std::clamp(G.FFixedRows, 0, G.FRowCount);
  const int32_t nbCols = std::clamp(info.LastColVisible - G.FTopLeft.X + 1, 0, G.FColCount - fc);
  const int32_t nbRows = std::clamp(info.LastRowVisible - G.FTopLeft.Y + 1, 0, G.FRowCount - fr);
  // A row of height 0 (hidden by the smart search, say) keeps an empty line: a view over many
  // hidden rows costs no more than the rows it shows.
  T.assign(static_cast<size_t>(fr + nbRows), TLigneMetaInfosCells());
  for (int32_t i = 0; i < fr + nbRows; ++i) {
    const int32_t row = i < fr ? i : G.FTopLeft.Y + (i - fr);
    // Past a run of hidden rows at once.
    if (const int32_t suivante = G.LigneOccupeeSuivante(row); suivante != row) {
      i += suivante - row - 1;
      continue;
    }
    if (G.GetRowHeights(row) > 0) T[static_cast<size_t>(i)].resize(static_cast<size_t>(fc + nbCols));
  }
  const int32_t c2 = G.FTopLeft.X + nbCols - 1, r2 = G.FTopLeft.Y + nbRows - 1;
  RemplirBloc(T, {0, fc - 1, 0, fr - 1, 0, 0, 0, 0, true, gdAlternate2});
  RemplirBloc(T, {G.FTopLeft.X, c2, 0, fr - 1, fc, 0, info.FixedBoundaryX, 0, true, gdAlternate2});
  RemplirBloc(T, {0, fc - 1, G.FTopLeft.Y, r2, 0, fr, 0, info.FixedBoundaryY, true, gdAlternate2});
  RemplirBloc(T, {G.FTopLeft.X, c2, G.FTopLeft.Y, r2, fc, fr, info.FixedBoundaryX, info.FixedBoundaryY, false, gdAlternate2});
  for (size_t i = 0; i < T.size(); ++i) {
    // An empty line below (a hidden row) reads as no line at all, as its cells' borders would.
    TLigneMetaInfosCells* dessous = i + 1 < T.size() ? &T[i + 1] : nullptr;
    TerminerLigne(T[i], dessous && !dessous->empty() ? dessous : nullptr);
  }
}

void TPeintureListe::RemplirBloc(TTableMetaInfosCells& T, const TBloc& B) {
  if (B.C2 < B.C1 || B.R2 < B.R1) return;
  const TListOruDrawInfo& info = G.FDrawInfo;
  const bool lignesV = G.AOption(B.Fixe ? goFixedVertLine : goVertLine);
  const bool lignesH = G.AOption(B.Fixe ? goFixedHorzLine : goHorzLine);
  const TColor couleurLignes = B.Fixe ? G.CouleurCadreTitre : G.CouleurLigne;
  const TListOruDrawState etatInitial = B.Fixe ? (EtatCellule(gdFixed) | EtatCellule(gdNotEditable)) : 0;
  const int32_t lh = info.EffectiveHorzLineWidth, lv = info.EffectiveVertLineWidth;
  int32_t y = B.Y;
  TOruDrawState alternance = B.AlternanceAvant;
  for (int32_t row = B.R1, i = B.I1; row <= B.R2; ++row, ++i) {
    // Past a run of hidden rows at once.
    if (const int32_t suivante = G.LigneOccupeeSuivante(row); suivante != row) {
      i += suivante - row - 1;
      row = suivante - 1;
      continue;
    }
    auto& ligne = T[static_cast<size_t>(i)];
    const int32_t h = G.GetRowHeights(row);
    if (h <= 0 || ligne.empty()) continue;
    alternance = alternance == gdAlternate1 ? gdAlternate2 : gdAlternate1;
    uint32_t numero = 0;
    TypeInfoCumul cumul;
    bool avecCumul = false;
    if (row >= G.FFixedRows && G.NumeroArticleLigne(row, numero) && numero != 0) {
      cumul.NumeroArticle = numero;
      avecCumul = G.FInterfaceurListe->InfoCumul(numero, cumul);
    }
    const bool selectionnable = row >= G.FFixedRows && !G.AOruOption(SansSelection);
    int32_t x = B.X;
    for (int32_t col = B.C1, j = B.J1; col <= B.C2; ++col, ++j) {
      TypeMetaInfosCell& m = ligne[static_cast<size_t>(j)];
      const int32_t w = G.GetColWidths(col);
      m.AssignPosCellRect(col, row, {x, y, x + w, y + h});
      m.FAlternance = alternance;
      m.FState = etatInitial;
      m.FLeftCol = col;
      m.FRightCol = col;
      m.FPropagateToJ = j;
      if (selectionnable && !G.EstCelluleEditee(col, row)) {
        const bool sel = G.AOption(goCellSelect) ? G.FCellsSelection.Contient({col, row})
                                                 : G.FLignesSelectionnees.Contient(G.RangDeLigne(row));
        if (sel) m.FState |= EtatCellule(gdSelected);
      }
      m.FInfoCol = G.FColonnes->InfoColonneVisible(col);
      if (m.FInfoCol && !m.FInfoCol->GetEditable()) m.FState |= EtatCellule(gdNotEditable);
      // A column may set the row's alternation itself; the cell is then filled with it.
      TOruDrawState alternanceColonne = alternance;
      if (m.FInfoCol && row >= G.FFixedRows && numero != 0 &&
          m.FInfoCol->AlternanceLigne(numero, row, alternanceColonne) &&
          (alternanceColonne == gdAlternate1 || alternanceColonne == gdAlternate2)) {
        m.FAlternance = alternanceColonne;
        m.FState |= EtatCellule(alternanceColonne);
      }
      const TPaletteListe& palette = G.FPeintre->Palette();
      const TListOruDrawState etatCouleur = m.FState | EtatCellule(m.FAlternance);
      m.FBrushColor = Dans(m.FState, gdSelected) ? palette.FCouleurSelection : palette.CouleurFondEtat(etatCouleur);
      m.FFontColor = palette.CouleurTexteEtat(etatCouleur, clNone);
      m.FInfosCell.Borders = m.FInfoCol ? BorduresColonne(col, lignesV) : KToutesBordures;
      DecrireCellule(m, row >= G.FFixedRows ? numero : 0, cumul, avecCumul);
      // A list-breaker column leaves a gap at its right; the next cell draws a left line.
      if (j > B.J1 && ligne[static_cast<size_t>(j - 1)].FInfoCol && ligne[static_cast<size_t>(j - 1)].FInfoCol->IsListBreaker())
        m.FTabLeftVertPoints = {{m.FCellRect.Left - lh, m.FCellRect.Top}, {m.FCellRect.Left - lh, m.FCellRect.Bottom + lv}};
      if (m.FInfoCol && m.FInfoCol->IsListBreaker()) m.FCellRect.Right -= 2 * G.LargeurSeparation;
      if (lignesV) {
        m.FWidthVert = lh;
        m.FColorVert = couleurLignes;
        const int32_t xl = m.FCellRect.Right + lh / 2;
        m.FTabRightVertPoints[0] = {xl, m.FCellRect.Top};
        m.FTabRightVertPoints[1] = {xl, m.FCellRect.Bottom + lh};
      }
      if (lignesH) {
        m.FWidthHorz = lv;
        m.FColorHorz = couleurLignes;
        const int32_t yl = m.FCellRect.Bottom + lv / 2;
        m.FTabHorzPoints[0] = {m.FCellRect.Left, yl};
        m.FTabHorzPoints[1] = {m.FCellRect.Right + lv, yl};
      }
      x += w + lh;
    }
    FusionnerCellules(ligne, B.J1, B.J1 + (B.C2 - B.C1));
    y += h + lv;
  }
}

void TPeintureListe::FusionnerCellules(TLigneMetaInfosCells& ALigne, int32_t AJ1, int32_t AJ2) {
  for (int32_t j = AJ1; j <= AJ2; ++j) {
    TypeMetaInfosCell& m = ALigne[static_cast<size_t>(j)];
    const int32_t span = G.BornerColSpan(m.FInfosCell.ColSpan, m.FPositionCell.X);
    if (m.FPositionCell.X < 0 || span <= 1) continue;
    // The cell covers the following columns of its block: its rectangle and right line reach the
    // last one, whose places stay empty in the layout.
    const int32_t derniere = std::min(span - 1, AJ2 - j) + j;
    const TypeMetaInfosCell& fin = ALigne[static_cast<size_t>(derniere)];
    m.FCellRect.Right = fin.FCellRect.Right;
    m.FInfosCell.FCellRect = m.FCellRect;
    m.FTabRightVertPoints[0] = fin.FTabRightVertPoints[0];
    m.FTabRightVertPoints[1] = fin.FTabRightVertPoints[1];
    m.FTabHorzPoints[1] = fin.FTabHorzPoints[1];
    m.FRightCol = m.FPositionCell.X + span - 1;
    m.FPropagateToJ = derniere;
    for (int32_t k = j + 1; k <= derniere; ++k) {
      TypeMetaInfosCell& couverte = ALigne[static_cast<size_t>(k)];
      couverte.FInfosCell.Borders = m.FInfosCell.Borders;
      couverte.FPositionCell.X = -1;
    }
    j = derniere;
  }
}

void TPeintureListe::DecrireCellule(TypeMetaInfosCell& M, uint32_t N, const TypeInfoCumul& ACumul, bool AAvecCumul) {
  ++G.FCellulesDecrites;
  M.FNumeroArticle = N;
  const TypeCellBorders bordures = M.FInfosCell.Borders;
  M.FInfosCell.Reinitialiser();
  ViderCumul(M.FInfosCumul);
  M.FResultatGetInfosCell = false;
  if (!M.FInfoCol || N == 0) return;
  const TPoint pos{M.FPositionCell.X, M.FPositionCell.Y};
  if (AAvecCumul) {
    M.FInfosCumul = ACumul;
    M.FInfosCumul.NumeroArticle = N;
    // The cell's role and the row's prefix as the cell queries see them (a repetition is shaded and
    // not selectable when painted).
    TypeInfosCell speciale;
    if (CompleterInfosCumulCellule(*M.FInfoCol, M.FPositionCell.X, M.FInfosCumul, speciale)) {
      M.FInfosCumul.Initialized = true;
      M.FInfosCumul.NumeroArticle = N;
      if (speciale.Initialized()) M.FInfosCell = speciale;
    } else {
      M.FInfosCumul.Initialized = false;
    }
  }
  if (M.FInfosCumul.Initialized) {
    const TypeInfoCumul& g = M.FInfosCumul;
    if (g.FLevel != g.FLevelMax) M.FAlternance = gdAlternate1;
    const bool dernier = g.FLevel == g.FLevelMax;
    M.FState = Sans(M.FState, gdFixed);
    if (!dernier && !g.AOption(xi::ocEditable)) M.FState |= EtatCellule(gdNotEditable);
    // Rows grouped by cells: a deepest-level cell that is not a repetition is described by its
    // column, afresh unless the row asks for an indent of its own; a repetition keeps what the
    // grouping gave it.
    const bool parCellules = g.DessinCumul == xi::dcCellule || g.DessinCumul == xi::dcCustom;
    const bool repetition = g.FCelluleCumul == xi::ccRepetition;
    if (dernier && parCellules && !repetition && g.CustomLastLevelOrRepetitionIndent < 1) M.FInfosCell.Reinitialiser();
    if (dernier && !M.FInfosCell.Initialized() && !(parCellules && repetition)) {
      M.FInfosCell.DefaultsProps(M.FCellRect, pos);
      M.FInfosCell.Borders = bordures;
      M.FResultatGetInfosCell = M.FInfoCol->GetInfosCell(N, M.FState, M.FInfosCell);
    }
  } else {
    M.FInfosCell.DefaultsProps(M.FCellRect, pos);
    M.FResultatGetInfosCell = M.FInfoCol->GetInfosCell(N, M.FState, M.FInfosCell);
    M.FInfosCell.Borders = bordures;
  }
  if (M.FInfosCell.NonEditable) M.FState |= EtatCellule(gdNotEditable);
  M.FInfosCell.FCellRect = M.FCellRect;
  M.FInfosCell.ColSpan = G.BornerColSpan(M.FInfosCell.ColSpan, M.FPositionCell.X);
}

bool TPeintureListe::CompleterInfosCumulCellule(TAbstractInfoColonne& AColonne, int32_t ACol, TypeInfoCumul& AInfos,
                                                 TypeInfosCell& ACellule) {
  ACellule = TypeInfosCell();
  const uint32_t n = AInfos.NumeroArticle;
  const bool parCellules = AInfos.DessinCumul == xi::dcCellule || AInfos.DessinCumul == xi::dcCustom;
  // In a row grouped by cells the column first learns the cell's role: the column of the level's
  // button, or a repetition of its group's value.
  if (parCellules) {
    if (AColonne.EstColonneBoutonCumul(n, ACol, AInfos))
      AInfos.FCelluleCumul = xi::ccPremiereCelluleDeNiveau;
    else if (AColonne.EstColonneRetraitCumul(n, ACol, AInfos))
      AInfos.FCelluleCumul = xi::ccRepetition;
  }
  if (!AColonne.CompleterInfosCumul(n, AInfos, ACellule)) {
    ACellule = TypeInfosCell();
    return false;
  }
  // The dcLigne, dcLigneCustom and dcTitre rows may have changed into rows grouped by cells.
  const bool lignes = AInfos.DessinCumul == xi::dcLigne || AInfos.DessinCumul == xi::dcLigneCustom ||
                      AInfos.DessinCumul == xi::dcTitre;
  // Beside the check-box column the prefix goes one column further: a line's from column 1, a
  // level's in the column after its own, not indented for the levels before it.
  if (G.FColonneCoches) {
    if (lignes) {
      AInfos.CustomColIndex = std::max(AInfos.CustomColIndex, 1);
    } else if (AInfos.CustomColIndex < 0) {
      AInfos.CustomColIndex = AInfos.FLevel;
      AInfos.CustomIndentNegatif = AInfos.FLevel;
    }
  }
  // The role is read again with the completed information: only repetitions keep one.
  if (!lignes) {
    AInfos.FCelluleCumul = xi::ccNonDefinie;
    if (AColonne.EstColonneRetraitCumul(n, ACol, AInfos)) AInfos.FCelluleCumul = xi::ccRepetition;
  }
  // In the statistics mode every cell may be taken, group rows' too.
  if (G.FHote->ModeStatistiques()) AInfos.OptionsCumul |= 1u << xi::ocSelectionnable;
  return true;
}

void TPeintureListe::TerminerLigne(TLigneMetaInfosCells& ALigne, TLigneMetaInfosCells* ALigneDessous) {
  const TListOruDrawInfo& info = G.FDrawInfo;
  const int32_t titres = G.FFixedRows - (G.AOruOption(AvecCreation) ? 1 : 0);
  int32_t debutCreation = -1;
  for (size_t j = 0; j < ALigne.size(); ++j) {
    TypeMetaInfosCell& m = ALigne[j];
    if (m.FPositionCell.X < 0) continue;
    // The rectangle covers the grid lines the cell does not draw.
    // A right line shows only when the cell has it and the next cell of the row has its left one.
    const TypeCellBorders b = m.FInfosCell.Borders;
    const bool sansGaucheSuivante = j + 1 < ALigne.size() && ALigne[j + 1].FPositionCell.X >= 0 &&
                                    !Dans(ALigne[j + 1].FInfosCell.Borders, cbLeft);
    if (!Dans(b, cbRight) || sansGaucheSuivante) {
      m.FCellRect.Right += info.EffectiveHorzLineWidth;
      m.FWidthVert = 0;
    }
    const bool basDessous = ALigneDessous && j < ALigneDessous->size() && Dans((*ALigneDessous)[j].FInfosCell.Borders, cbTop);
    if (!Dans(b, cbBottom) || (ALigneDessous && !basDessous && m.FPositionCell.Y >= G.FFixedRows)) {
      m.FCellRect.Bottom += info.EffectiveVertLineWidth;
      m.FWidthHorz = 0;
    }
    if (G.FColonneCoches && m.FPositionCell.X == 0 && (G.FFixedCols > 0 || G.FTopLeft.X == 0)) {
      m.FBrushColor = G.CouleurFondFixe;
      m.FWidthHorz = 0;
    }
    if (m.FPositionCell.Y < titres) {
      m.FBrushColor = G.CouleurFondTitre;
      m.FFontColor = G.CouleurTexteTitre;
    } else if (G.AOruOption(AvecCreation) && m.FPositionCell.Y == G.FFixedRows - 1) {
      // The creation row: the cells left of its label keep the form's background.
      if (debutCreation < 0) debutCreation = DebutLibelleCreation();
      m.FBrushColor = m.FCellRect.Left < debutCreation ? G.CouleurFondFixe : G.CouleurLigneCreation;
    }
    m.FInfosCell.FCellRect = m.FCellRect;
  }
}

TypeCellBorders TPeintureListe::BorduresColonne(int32_t ACol, bool ALignesVerticales) const {
  const TAbstractInfoColonne* c = G.FColonnes->InfoColonneVisible(ACol);
  if (!c) return KToutesBordures;
  TypeCellBorders b = c->Borders;
  if (b == KToutesBordures || !ALignesVerticales) return b;
  // Between two columns the line is kept only when both sides want it.
  const TAbstractInfoColonne* precedente = G.FColonnes->InfoColonneVisible(ACol - 1);
  const TAbstractInfoColonne* suivante = G.FColonnes->InfoColonneVisible(ACol + 1);
  if (Dans(b, cbLeft) && ACol > 0 && !(precedente && Dans(precedente->Borders, cbRight))) b = Sans(b, cbLeft);
  if (Dans(b, cbRight) && ACol < G.FColonnes->NombreVisibles() - 1 && !(suivante && Dans(suivante->Borders, cbLeft)))
    b = Sans(b, cbRight);
  return b;
}

void TPeintureListe::DecrireLigne(TTableMetaInfosCells& T, size_t AIndex) {
  TLigneMetaInfosCells& ligne = T[AIndex];
  if (ligne.empty()) return;
  const int32_t row = ligne.front().FPositionCell.Y;
  const int32_t fc = std::clamp(G.FFixedCols, 0, G.FColCount), fr = std::clamp(G.FFixedRows, 0, G.FRowCount);
  if (row < fr) return;
  // The row built again as the whole paint builds it, with the alternation of its place: the rows
  // of a block alternate from its first shown row.
  bool impaire = false;
  for (size_t k = static_cast<size_t>(fr); k < AIndex; ++k)
    if (!T[k].empty()) impaire = !impaire;
  const TOruDrawState avant = impaire ? gdAlternate1 : gdAlternate2;
  const int32_t y = ligne.front().FCellRect.Top, i = static_cast<int32_t>(AIndex);
  const int32_t nbCols = static_cast<int32_t>(ligne.size()) - fc;
  RemplirBloc(T, {0, fc - 1, row, row, 0, i, 0, y, true, avant});
  RemplirBloc(T, {G.FTopLeft.X, G.FTopLeft.X + nbCols - 1, row, row, fc, i, G.FDrawInfo.FixedBoundaryX, y, false, avant});
  TLigneMetaInfosCells* dessous = AIndex + 1 < T.size() && !T[AIndex + 1].empty() ? &T[AIndex + 1] : nullptr;
  TerminerLigne(ligne, dessous);
}

namespace {
// The pixels a crisp solid line of pen width AEpaisseur covers, at most (both ends of an even width
// counted), as a rectangle in pixel columns and rows (right and bottom excluded).
TRect PixelsTrait(const TTrait& ATrait, int AEpaisseur) {
  const int demi = std::max(1, AEpaisseur) / 2;
  const int x1 = std::min(ATrait.Debut.X, ATrait.Fin.X), x2 = std::max(ATrait.Debut.X, ATrait.Fin.X);
  const int y1 = std::min(ATrait.Debut.Y, ATrait.Fin.Y), y2 = std::max(ATrait.Debut.Y, ATrait.Fin.Y);
  return {x1 - demi, y1 - demi, x2 + demi + 1, y2 + demi + 1};
}

bool Recouvre(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

struct TTraitCellule {
  TTrait Trait;
  int Epaisseur;
  TColor Couleur;
};

// The grid lines of a row's cells, in the order the cells draw them.
void TraitsLigne(const TLigneMetaInfosCells& ALigne, std::vector<TTraitCellule>& ATraits) {
  ATraits.clear();
  for (const auto& m : ALigne) {
    if (m.FPositionCell.X < 0) continue;
    if (m.FWidthVert > 0) {
      ATraits.push_back({{m.FTabRightVertPoints[0], m.FTabRightVertPoints[1]}, m.FWidthVert, m.FColorVert});
      if (m.FTabLeftVertPoints.size() == 2)
        ATraits.push_back({{m.FTabLeftVertPoints[0], m.FTabLeftVertPoints[1]}, m.FWidthVert, m.FColorVert});
    }
    if (m.FWidthHorz > 0) ATraits.push_back({{m.FTabHorzPoints[0], m.FTabHorzPoints[1]}, m.FWidthHorz, m.FColorHorz});
  }
}

// Whether the row's lines may be stroked after its cells, each run of one width and colour at once:
// crisp solid lines, no line touching a cell's rectangle (where a cell's fill or content drawn after
// a line would cover it), and no band drawn over the row unclipped.
bool TraitsApresCellules(const TCanvas& C, const TLigneMetaInfosCells& ALigne, const std::vector<TTraitCellule>& ATraits) {
  if (C.ModeLisse() || C.Pen.Style != TPenStyle::psSolid || ATraits.empty()) return false;
  for (const auto& m : ALigne)
    if (m.FPositionCell.X >= 0 && m.FInfosCumul.Initialized) return false;
  for (const TTraitCellule& t : ATraits) {
    if (t.Trait.Debut.X != t.Trait.Fin.X && t.Trait.Debut.Y != t.Trait.Fin.Y) return false;
    const TRect p = PixelsTrait(t.Trait, t.Epaisseur);
    for (const auto& m : ALigne)
      if (m.FPositionCell.X >= 0 && Recouvre(p, m.FCellRect)) return false;
  }
  return true;
}
}  // namespace

bool TPeintureListe::RemplirFondsLigne(TCanvas& C, const TLigneMetaInfosCells& ALigne) {
  // The cells of a row follow each other from left to right, each beginning where the one before
  // ends or after it; otherwise (a rectangle overlapping the next) each cell is filled in turn.
  const TypeMetaInfosCell* precedente = nullptr;
  for (const auto& m : ALigne) {
    if (m.FPositionCell.X < 0) continue;
    if (m.FCellRect.IsEmpty()) return false;
    if (precedente && m.FCellRect.Left < precedente->FCellRect.Right) return false;
    precedente = &m;
  }
  C.Brush.Style = TBrushStyle::bsSolid;
  TRect run;
  TColor couleur = clNone;
  bool ouvert = false;
  for (const auto& m : ALigne) {
    if (m.FPositionCell.X < 0) continue;
    const TRect& r = m.FCellRect;
    if (ouvert && couleur == m.FBrushColor && run.Right == r.Left && run.Top == r.Top && run.Bottom == r.Bottom) {
      run.Right = r.Right;
      continue;
    }
    if (ouvert) {
      C.Brush.Color = couleur;
      C.FillRect(run);
    }
    run = r;
    couleur = m.FBrushColor;
    ouvert = true;
  }
  if (ouvert) {
    C.Brush.Color = couleur;
    C.FillRect(run);
  }
  return true;
}

void TPeintureListe::DessinerLigne(TLigneMetaInfosCells& ALigne) {
  TCanvas& c = CanvasBitmap();
  G.PreparerPolice(c);
  // A paint asked while a cell draws runs DessinerLigne again: each row keeps its own lines.
  std::vector<TTraitCellule> traits;
  TraitsLigne(ALigne, traits);
  const bool apres = TraitsApresCellules(c, ALigne, traits);
  // With the lines stroked after the cells and each cell drawn inside its own rectangle, cells that
  // do not overlap may have their backgrounds filled first, one fill per run of touching cells of
  // one colour: no cell's fill then covers another cell's drawing.
  const bool fondsDabord = apres && RemplirFondsLigne(c, ALigne);
  for (auto& m : ALigne) {
    if (m.FPositionCell.X < 0) continue;
    ++G.FCellulesDessinees;
    if (m.FWidthVert > 0) {
      c.Pen.Width = m.FWidthVert;
      c.Pen.Color = m.FColorVert;
      if (!apres) {
        c.MoveTo(m.FTabRightVertPoints[0].X, m.FTabRightVertPoints[0].Y);
        c.LineTo(m.FTabRightVertPoints[1].X, m.FTabRightVertPoints[1].Y);
        if (m.FTabLeftVertPoints.size() == 2) {
          c.MoveTo(m.FTabLeftVertPoints[0].X, m.FTabLeftVertPoints[0].Y);
          c.LineTo(m.FTabLeftVertPoints[1].X, m.FTabLeftVertPoints[1].Y);
        }
      }
    }
    if (m.FWidthHorz > 0) {
      c.Pen.Width = m.FWidthHorz;
      c.Pen.Color = m.FColorHorz;
      if (!apres) {
        c.MoveTo(m.FTabHorzPoints[0].X, m.FTabHorzPoints[0].Y);
        c.LineTo(m.FTabHorzPoints[1].X, m.FTabHorzPoints[1].Y);
      }
    }
    c.Brush.Color = m.FBrushColor;
    c.Brush.Style = TBrushStyle::bsSolid;
    if (!fondsDabord) c.FillRect(m.FCellRect);
    G.FPeintre->FondDejaRempli(c, m.FCellRect, m.FBrushColor);
    c.Font.Color = m.FFontColor;
    DessinerCellule(m, c);
  }
  if (!apres) return;
  // The pen as the last cell left it, its lines stroked run by run.
  const TPen pen = c.Pen;
  std::vector<TTrait> run;
  for (size_t i = 0; i < traits.size();) {
    size_t j = i;
    run.clear();
    while (j < traits.size() && traits[j].Epaisseur == traits[i].Epaisseur && traits[j].Couleur == traits[i].Couleur)
      run.push_back(traits[j++].Trait);
    c.Pen.Width = traits[i].Epaisseur;
    c.Pen.Color = traits[i].Couleur;
    c.Traits(run);
    i = j;
  }
  c.Pen = pen;
}

void TPeintureListe::DessinerCellule(TypeMetaInfosCell& AMeta, TCanvas& ACanvas) {
  // An ordinary cell stays inside its rectangle; a grouping row is drawn once as a band over the
  // whole row (its painters clip what belongs to one cell).
  const bool bande = AMeta.FInfosCumul.Initialized;
  const int32_t sauve = ACanvas.Save();
  if (!bande) ACanvas.IntersectClipRect(AMeta.FCellRect);
  try {
    G.FPeintre->DessinerMetaCellule(G.FDrawInfo, AMeta);
  } catch (const std::exception& e) {
    G.FPeintre->DessinerCelluleErreur(AMeta.FCellRect, e.what());
  }
  ACanvas.Restore(sauve);
}

int32_t TPeintureListe::DebutLibelleCreation() {
  const int32_t lw = G.FListLineWidth;
  const int32_t col = G.ColonneLibelleCreation;
  if (G.FColonneCoches && col < 2) return G.GetColWidths(0) + lw;
  if (col < 1 || col > G.FColCount - 1) return 0;
  const int32_t c = (col >= G.FFixedCols && col < G.FTopLeft.X) ? G.FTopLeft.X : col;
  const TRect r = G.RectCellule(c, G.FFixedRows - 1);
  return r.IsEmpty() ? 0 : r.Left - lw;
}

void TPeintureListe::DessinerLibelleCreation(TCanvas& C) {
  if (G.LibelleCreationCourt.empty() && G.LibelleCreationLong.empty()) return;
  const int32_t ligne = G.FFixedRows - 1;
  if (ligne < 0 || G.GetRowHeights(ligne) <= 0) return;
  const TRect cellule = G.RectCellules(0, ligne, std::max(G.FColCount - 1, 0), ligne, false, true);
  const int32_t s = DebutLibelleCreation();
  TRect r{s, cellule.Top, G.FDrawInfo.ListBoundaryX - 1, cellule.Bottom};
  if (r.IsEmpty()) return;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = G.CouleurLigneCreation;
  C.FillRect(r);
  if (G.ColonneLibelleCreation >= (G.FColonneCoches ? 2 : 1)) {
    C.Pen.Color = G.CouleurLigne;
    C.Pen.Width = 1;
    C.MoveTo(r.Left, r.Top);
    C.LineTo(r.Left, r.Bottom);
  }
  C.Font.Name = "Arial";
  C.Font.PixelsPerInch = G.PPIListe();
  C.Font.SetSize(G.TaillePoliceCellules());
  C.Font.Style = 0;
  C.Font.Color = CouleurTexteParDefaut(G.Enabled());
  const std::string& reference = G.LibelleCreationLong.empty() ? G.LibelleCreationCourt : G.LibelleCreationLong;
  const int32_t h = C.TextHeight(reference);
  TRect bande{r.Left, r.Top + (r.Height() - h) / 2, r.Right, r.Top + (r.Height() - h) / 2 + h};
  bande.Left += G.FPeintre->Metriques().MargeStd();
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(C);
  DessinerRondPlus(g, C, G.FPeintre->Palette().FCouleursBoutonsCumul[0], {bande.Left, bande.Top, bande.Left + h, bande.Bottom});
  bande.Left += static_cast<int32_t>(std::nearbyint(1.4 * h));
  const std::string& texte =
      (!G.LibelleCreationLong.empty() && bande.Width() > C.TextWidth(G.LibelleCreationLong)) ? G.LibelleCreationLong
                                                                                            : G.LibelleCreationCourt;
  C.Brush.Style = TBrushStyle::bsClear;
  (void)DessinerTexteDansRect(C, bande, texte, taLeftJustify, odtLigneUnique);
}

void TPeintureListe::DessinerTitresEtTris(TCanvas& C) {
  const bool creation = G.AOruOption(AvecCreation);
  if (G.FFixedRows < 1 || (G.FFixedRows == 1 && creation)) return;
  const int32_t h = G.HauteurTitres();
  const int32_t lh = G.FDrawInfo.EffectiveHorzLineWidth;
  bool colonne = false;
  for (int32_t k = 0; k < G.FColonnes->NombreVisibles(); ++k) {
    const TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(k);
    const TRect& r = col->Rect();
    if (r.IsEmpty()) continue;
    colonne = true;
    if (col->DrawTitleLine) DessinerLigneTitres(C, r.Left - lh, h, r.Right + lh, G.PPIListe());
  }
  if (!colonne) DessinerLigneTitres(C, 0, h, G.FDrawInfo.ListBoundaryX, G.PPIListe());
  // The sort arrows, in the title cell of the last title row of each key's column.
  const int32_t ligneTitre = G.FFixedRows - (creation ? 2 : 1);
  const int32_t cles = std::min(G.FHote->NombreTris(), 2);
  for (int32_t cle = 1; cle <= cles; ++cle) {
    const TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisibleParNom(G.FHote->GetNomColonneTri(cle));
    if (!col) continue;
    const int32_t k = G.FColonnes->IndiceVisible(col);
    if (!(k < G.FFixedCols || (k >= G.FTopLeft.X && k <= G.FDrawInfo.LastColVisible))) continue;
    const int sens = G.FInterfaceurListe ? G.FInterfaceurListe->GetSensTris()[static_cast<size_t>(cle - 1)] : 1;
    DessinerFlecheTri(C, G.RectCellule(k, ligneTitre), cle, sens < 0 ? -1 : 1, G.FPeintre->Palette().CouleurAccent());
  }
}
