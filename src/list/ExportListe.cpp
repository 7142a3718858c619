/*
 * Turns grid cells into delimited text, column widths and cell descriptions. A cell is first
 * described in a TypeMetaInfosCell, then, where the description is not enough, painted on an
 * export canvas whose text, width or picture is read back from the grid right after. The passes
 * over rows share one order: the drawing layout is computed, a guard opens the canvas, and rows
 * are visited from top to bottom or in selection order, with the owner's sequential access
 * advanced through TParcoursLignes. The canvas belongs to the grid, so the painting methods count
 * on a caller having opened it.
 */
#include "list/ExportListe.h"

#include <algorithm>
#include <map>

#include "graphics/I_FournisseurTexteRemplacementImage.h"
#include "html/VrHTMLUtils.h"
#include "list/GardeZoneDessin.h"
#include "list/PeintureListe.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/ws/SystemeFenetres.h"

namespace {

// The area the passes lay the grid out in: every row and column counts as shown.
constexpr int32_t KZoneExport = 0x3FFFFFFF;
// The area laid out by the passes that measure a column or collect descriptions; the text export
// takes the larger one.
constexpr int32_t KZoneMesure = 65535;

// A space or control character, a quote or the separator calls for quotes. The unsigned conversion
// keeps bytes above 127, as in accented UTF-8 letters, from looking negative and so below 32.
bool AGuillemeter(std::string_view AChamp, char ASeparateur) {
  for (const char c : AChamp) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || c == '"' || c == ASeparateur) return true;
  }
  return false;
}

// Walks the data rows of a pass through the owner's sequential access and restores its pointers.
class TParcoursLignes {
 public:
  explicit TParcoursLignes(TTremalinListe& AGrille) : G(AGrille) {}
  // The pointers are restored only if a data row was visited, because they are saved at the first
  // one; this also holds when an exception ends the pass.
  ~TParcoursLignes() {
    if (FEntame) G.Hote().DoRestaurerPointeurs();
  }
  TParcoursLignes(const TParcoursLignes&) = delete;
  TParcoursLignes& operator=(const TParcoursLignes&) = delete;
  // Fixed rows are passed over without touching the access. The first data row opens it, the later
  // calls advance it, so the calls must follow the order of the pass.
  void Ligne(const TListCoord& ACell) {
    if (ACell.Y < G.FixedRows() && G.FixedRows() > 0) return;
    if (!FEntame) {
      FEntame = true;
      G.Hote().DoSauverPointeurs();
      (void)G.Hote().DoAccederAuPremier(ACell);
    } else {
      (void)G.Hote().DoAvancer(ACell);
    }
  }

 private:
  TTremalinListe& G;
  bool FEntame = false;
};

}  // namespace

// Inner quotes are doubled before the field is enclosed: a"b becomes "a""b". A field that needs no
// quotes is returned as it is.
std::string ChampExport(std::string_view AChamp, char ASeparateur) {
  if (!AGuillemeter(AChamp, ASeparateur)) return std::string(AChamp);
  std::string r;
  r.reserve(AChamp.size() + 2);
  r += '"';
  for (const char c : AChamp) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
  return r;
}

namespace {
// Appends one line's fields to ATexte: each field as it stands, or quoted in place.
void AjouterLigneExport(std::string& ATexte, const std::vector<std::string>& AChamps, char ASeparateur) {
  // A line made of one empty field is written as two quotes, otherwise it could not be told from
  // an empty line.
  if (AChamps.size() == 1 && AChamps[0].empty()) {
    ATexte += "\"\"";
    return;
  }
  for (size_t i = 0; i < AChamps.size(); ++i) {
    if (i > 0) ATexte += ASeparateur;
    const std::string& c = AChamps[i];
    if (!AGuillemeter(c, ASeparateur)) {
      ATexte += c;
      continue;
    }
    ATexte += '"';
    for (const char k : c) {
      if (k == '"') ATexte += '"';
      ATexte += k;
    }
    ATexte += '"';
  }
}
}  // namespace

// The reservation counts one separator and two quotes per field: ab and c reserve 2 + 4 + 3 = 9
// bytes. Doubled quotes are not counted; the string simply grows for them.
std::string LigneExport(const std::vector<std::string>& AChamps, char ASeparateur) {
  size_t n = AChamps.size();
  for (const std::string& c : AChamps) n += c.size() + 2;
  std::string r;
  r.reserve(n);
  AjouterLigneExport(r, AChamps, ASeparateur);
  return r;
}

// The last line also gets its CR LF, so the size reserved is exact.
std::string TexteLignesExport(const std::vector<std::string>& ALignes) {
  size_t n = 0;
  for (const std::string& l : ALignes) n += l.size() + 2;
  std::string r;
  r.reserve(n);
  for (const std::string& l : ALignes) {
    r += l;
    r += "\r\n";
  }
  return r;
}

// ---- canvas of a pass ----

TGardeCanvasExport::TGardeCanvasExport(TTremalinListe& AGrille, TModeExport AMode, bool AReutiliserInfosCell)
    : G(AGrille) {
  // A description canvas already opened by a caller is shared: this guard then owns nothing, and
  // its destructor leaves the canvas to the one who opened it.
  if (AReutiliserInfosCell && G.CanvasExport() && G.CanvasExport()->ModeExport() == meCalcInfoCell) return;
  G.CreerCanvasExport(AMode);
  FOuvert = true;
}

TGardeCanvasExport::~TGardeCanvasExport() {
  if (FOuvert) G.LibererCanvasExport();
}

// ---- one cell ----

void TExportListe::PeindreCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeMetaInfosCell& M) {
  DecrireCellule(ACol, ARow, ARect, M);
  PeindreDecrite(M);
}

void TExportListe::PeindreDecrite(TypeMetaInfosCell& M) {
  // Without an open canvas the cell stays described but unpainted.
  if (!G.FCanvasExport) return;
  G.PreparerCelluleExport(M.FCellRect);
  TPeintureListe(G).DessinerCellule(M, *G.FCanvasExport);
}

void TExportListe::DecrireCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeMetaInfosCell& M) {
  uint32_t numero = 0;
  TypeInfoCumul cumul;
  bool avecCumul = false;
  // Only data rows are looked up, and the number 0 stands for a row without an article, which gets
  // no grouping.
  if (ARow >= G.FFixedRows && G.NumeroArticleLigne(ARow, numero) && numero != 0) {
    cumul.NumeroArticle = numero;
    avecCumul = G.FInterfaceurListe->InfoCumul(numero, cumul);
  }
  DecrireCelluleArticle(ACol, ARow, ARect, M, numero, cumul, avecCumul);
}

// Takes the article and its grouping from the caller, so that a pass across a row looks them up
// once and not for each column.
void TExportListe::DecrireCelluleArticle(int32_t ACol, int32_t ARow, const TRect& ARect, TypeMetaInfosCell& M,
                                         uint32_t ANumero, const TypeInfoCumul& ACumul, bool AAvecCumul) {
  // Every field the description reads is set here: one record serves a whole pass.
  M.AssignPosCellRect(ACol, ARow, ARect);
  M.FInfoCol = G.FColonnes->InfoColonneVisible(ACol);
  M.FLeftCol = M.FRightCol = ACol;
  M.FPropagateToJ = 0;
  M.FAlternance = gdAlternate1;
  M.FTabLeftVertPoints.clear();
  M.FWidthVert = M.FWidthHorz = 0;
  const bool titre = ARow < G.FFixedRows;
  M.FState = titre ? (EtatCellule(gdFixed) | EtatCellule(gdNotEditable)) : 0;
  const TPaletteListe& palette = G.FPeintre->Palette();
  // The colours are derived from FState, which must therefore be set before them.
  M.FBrushColor = palette.CouleurFondEtat(M.FState);
  M.FFontColor = palette.CouleurTexteEtat(M.FState, clNone);
  M.FInfosCell.Borders = M.FInfoCol ? M.FInfoCol->Borders : KToutesBordures;
  TPeintureListe(G).DecrireCellule(M, titre ? 0 : ANumero, ACumul, AAvecCumul);
}

// False means that the cell gave no description and the caller has to find the text elsewhere;
// True may still come with an empty text. An HTML cell with its own CSV text gives that text
// instead of a conversion.
bool TExportListe::TexteInfosCell(const TypeInfosCell& AInfos, std::string& ATexte) {
  ATexte.clear();
  if (AInfos.FDrawCell == dwDefault) return false;
  if (AInfos.FDrawCell == dwHtml && !AInfos.CustomExportCSV.empty()) {
    ATexte = AInfos.CustomExportCSV;
    return true;
  }
  ATexte = AInfos.ToString(iceCsv);
  return true;
}

// The rectangle starts at 0, 0 with the cell's own size, since only the recorded text matters and
// not the place on screen.
std::string TExportListe::TextePeint(int32_t ACol, int32_t ARow) {
  TypeMetaInfosCell m;
  PeindreCellule(ACol, ARow, {0, 0, G.GetColWidths(ACol), G.GetRowHeights(ARow)}, m);
  return G.TexteExport();
}

std::string TExportListe::TextePeintTitre(int32_t ACol, int32_t ARow) {
  std::string t = TextePeint(ACol, ARow);
  // A title that shows only a picture is exported as the picture's replacement text, else as its
  // column's title hint.
  if (t.empty() && G.GraphiqueExport()) {
    if (FSources.Fournisseur) t = FSources.Fournisseur->TexteRemplacement(*G.GraphiqueExport());
    if (t.empty())
      if (TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACol)) t = col->HintCelluleTitre();
  }
  return t;
}

// Asks the owner's callback first, then the replacement text supplier. Column and row are passed
// counted from 1: with two fixed rows, row 2 is passed as 1.
std::string TExportListe::TexteImage(int32_t ACol, int32_t ARow) {
  TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACol);
  const std::string nom = col ? col->Nom : std::string();
  std::string t;
  if (FSources.SurTexteImage) {
    int32_t largeur = 0;
    t = FSources.SurTexteImage(FSources.Emetteur, ACol + 1, ARow - G.FFixedRows + 1, nom, largeur);
  }
  if (t.empty() && FSources.Fournisseur && G.GraphiqueExport())
    t = FSources.Fournisseur->TexteRemplacement(*G.GraphiqueExport());
  if (t.empty() && FSources.ColonnesSansTexte) {
    std::vector<std::string>& sans = *FSources.ColonnesSansTexte;
    // Each column whose pictures gave no text is noted once, however many rows lack it.
    if (std::find(sans.begin(), sans.end(), nom) == sans.end()) sans.push_back(nom);
  }
  return t;
}

// ---- a whole column ----

void TExportListe::InfosCelluleUsage(const TListCoord& ACell, TypeInfosCell& AInfos, TypeInfoCellExport AUsage,
                                     bool AFusions) {
  // Starts from an empty description, which is what a grouping row keeps when the use is not the
  // parser's.
  AInfos = TypeInfosCell();
  TypeInfoCumul cumul;
  TypeInfosCell celluleCumul;
  // The parser takes the grouping of the cell itself, the others that of its row.
  const bool avecCumul = AUsage == iceParseur ? G.InfosCumulCellule(ACell.X, ACell.Y, cumul, celluleCumul)
                                              : G.InfosCumulLigne(ACell.Y, cumul);
  const int32_t niveau = avecCumul ? cumul.FLevel : 0;
  TRect rect{0, 0, G.GetColWidths(ACell.X), G.GetRowHeights(ACell.Y)};
  // Ordinary rows and those of the deepest level are read as cells: the column's own description
  // if it gives one, else the painted result. Levels above the deepest are grouping rows.
  if (!avecCumul || cumul.FLevel >= cumul.FLevelMax) {
    if (G.GetInfosCellule(ACell.X, ACell.Y, AInfos, rect)) {
      // Covered by a cell at its left: the span's first cell stands for it.
      if (AFusions && G.OrigineFusion(ACell).X != ACell.X) AInfos = TypeInfosCell();
    } else {
      TCanvasExportCSV* canvas = G.FCanvasExport.get();
      // The canvas keeps the pictures of the whole pass: this cell's are those it adds now.
      const size_t gauche = canvas ? canvas->InfoCell().FLeftElementInfos.size() : 0;
      const size_t droite = canvas ? canvas->InfoCell().FRightElementInfos.size() : 0;
      TypeMetaInfosCell m;
      PeindreCellule(ACell.X, ACell.Y, rect, m);
      AInfos = TypeInfosCell();
      const std::string texte = G.TexteExport();
      // The painted text is tried as HTML content, then as plain text; only when there is none
      // does the hint come in.
      if (EstContenuHtml(texte)) {
        int largeur = 0;
        AInfos.CreateHtmlStd(ExtraireContenuHtml(texte, largeur, 0));
      } else if (!texte.empty()) {
        AInfos = InfosCellDepuisTexte(texte);
      } else if (G.LargeurExport() != 0) {
        // A width without text means that something was drawn, so the cell's hint is taken to
        // stand for it.
        TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACell.X);
        int32_t largeur = 0;
        const std::string hint =
            G.FHote->DoAccederHint(ACell.X + 1, ACell.Y - G.FFixedRows + 1, col ? col->Nom : std::string(), largeur);
        if (!hint.empty()) AInfos.CreateStd(hint, taLeftJustify, {});
      }
      if (canvas) {
        // Only the pictures past the counts noted before painting are added: with 3 before and 5
        // after on the left, the last two belong to this cell.
        const TypeInfosCell& images = canvas->InfoCell();
        if (images.FLeftElementInfos.size() > gauche)
          AInfos.AddElementsToCell({images.FLeftElementInfos.begin() + static_cast<std::ptrdiff_t>(gauche),
                                    images.FLeftElementInfos.end()},
                                   taLeftJustify);
        if (images.FRightElementInfos.size() > droite)
          AInfos.AddElementsToCell({images.FRightElementInfos.begin() + static_cast<std::ptrdiff_t>(droite),
                                    images.FRightElementInfos.end()},
                                   taRightJustify);
      }
    }
  } else if (AUsage == iceParseur) {
    // A grouping row stands by the cell its column gives, else by the group's text.
    AInfos = celluleCumul.FDrawCell != dwDefault ? celluleCumul : InfosCellDepuisTexte(cumul.Texte);
  }
  if (AUsage == iceParseur) (void)AInfos.ToString(iceParseur);
  // Position and level are set last because the branches above may replace the whole record.
  AInfos.FCellRect = rect;
  AInfos.FCellPos = {ACell.X, ACell.Y};
  AInfos.Level = niveau;
}

// The result has one entry per grid row, so that the index is the row itself; an invalid column
// leaves it empty.
void TExportListe::CollecterInfosColonne(int32_t ACol, uint8_t AMode) {
  G.FInfosCellulesColonne.clear();
  if (ACol < 0 || ACol >= G.FColCount) return;
  G.CalculerInfosDessin(KZoneMesure, KZoneMesure);
  TGardeCanvasExport garde(G, AMode == 1 ? meCalcInfoCell : meInfosCell, true);
  TParcoursLignes parcours(G);
  G.FInfosCellulesColonne.reserve(static_cast<size_t>(G.FRowCount));
  for (int32_t r = 0; r < G.FRowCount; ++r) {
    if (r < G.FFixedRows) {
      // An empty entry holds the place of a fixed row: with two fixed rows, the first data row is
      // still at index 2.
      G.FInfosCellulesColonne.emplace_back();
      continue;
    }
    parcours.Ligne({ACol, r});
    TypeInfosCell infos;
    InfosCelluleUsage({ACol, r}, infos, AMode == 1 ? iceStat : iceDefault);
    G.FInfosCellulesColonne.push_back(std::move(infos));
  }
}

// The descriptions come back in the order of the selection, one for each cell.
std::vector<TypeInfosCell> TExportListe::CellulesSelectionnees(TypeInfoCellExport AUsage) {
  const std::vector<TListCoord>& cellules = G.CellsSelection().Cellules();
  std::vector<TypeInfosCell> r;
  r.reserve(cellules.size());
  G.CalculerInfosDessin(KZoneMesure, KZoneMesure);
  TGardeCanvasExport garde(G, meCalcInfoCell, true);
  TParcoursLignes parcours(G);
  for (const TListCoord& c : cellules) {
    parcours.Ligne(c);
    TypeInfosCell infos;
    InfosCelluleUsage(c, infos, AUsage);
    r.push_back(std::move(infos));
  }
  return r;
}

// Looks for a width in three places, each used only if the one before gave 0: the owner, the
// column's type, then the measure of the rows. When the owner refuses the calculation its width is
// returned as it stands, without margins or limits.
int32_t TExportListe::CalculerLargeurColonne(int32_t ACol, bool AAppliquer) {
  if (ACol < 0 || ACol >= G.FColCount) return 0;
  int32_t w = 0;
  bool accepte = true;
  G.FHote->DoCalcColWidth(ACol, w, accepte);
  if (!accepte) return w;
  TAbstractInfoColonne* colonne = G.FColonnes->InfoColonneVisible(ACol);
  if (w == 0 && colonne) {
    int32_t l = 0;
    if (colonne->LargeurChaineTypeCol(l)) w = l;
  }
  // The grid's width is the first limit; it may be changed only by the measuring branch, through
  // LargeurCellulesBasColonne.
  int32_t disponible = G.Width();
  if (w == 0) {
    G.CalculerInfosDessin(KZoneMesure, KZoneMesure);
    TGardeCanvasExport garde(G, meCalcSize);
    TParcoursLignes parcours(G);
    TypeMetaInfosCell m;
    for (int32_t r = 0; r < G.FRowCount; ++r) {
      const int32_t h = G.GetRowHeights(r);
      if (h <= 0) continue;
      parcours.Ligne({ACol, r});
      TRect rect{0, 0, G.GetColWidths(ACol), h};
      if (r >= G.FFixedRows) {
        // A cell merged from a column at its left is measured there; one that starts here spans.
        const TListCoord o = G.OrigineFusion({ACol, r});
        // The test comes after the row was visited, so the sequential access has advanced even
        // when the cell is not measured.
        if (o.X != ACol) continue;
        const int32_t span = G.ColSpanCellule({ACol, r});
        // The rectangle covers the whole span: a cell in column 2 spanning 3 adds columns 3 and 4,
        // each with one line width. The span is cut at the last column.
        for (int32_t k = ACol + 1; k < std::min(ACol + span, G.FColCount); ++k)
          rect.Right += G.GetColWidths(k) + G.FDrawInfo.EffectiveVertLineWidth;
      }
      PeindreCellule(ACol, r, rect, m);
      w = std::max(w, G.LargeurExport());
    }
    LargeurCellulesBasColonne(ACol, w, disponible);
  }
  if (w > 0) {
    const int32_t marge = G.FPeintre->Metriques().MargeStd();
    // The column's limits apply to the content and the margins come on top: 100 with a margin of 4
    // gives 108.
    w = G.BornerLargeurColonne(ACol, w) + 2 * marge;
    const int32_t minimum = G.FDefaultRowHeight;
    if (AAppliquer) {
      // With a minimum of 20 and 300 available, 500 becomes 280 and 12 becomes 20. The inner
      // maximum keeps the upper limit from falling under the minimum in a very narrow grid.
      w = std::max(minimum, std::min(w, std::max(minimum, disponible - minimum)));
      if (w != G.GetColWidths(ACol))
        G.SetColWidths(ACol, w);
      else
        G.Invalidate();
    } else {
      // A width that is only asked for gets the lower limit alone and may exceed the grid's.
      w = std::max(w, minimum);
    }
  }
  return w;
}

// Widens ALargeur to the widest cell of the fixed bottom rows and never reduces it. It paints, so
// it runs while the measuring canvas is open. The available width is asked for even when there are
// no fixed zones.
void TExportListe::LargeurCellulesBasColonne(int32_t ACol, int32_t& ALargeur, int32_t& ALargeurMax) {
  (void)G.FHote->LargeurDisponibleCellules(ALargeurMax);
  TZonesFixesListe* zones = G.FHote->ZonesFixes();
  TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(ACol);
  if (!zones || !col) return;
  for (int32_t i = 0; i < zones->NombreLignesBas(); ++i) {
    const TypeFixedBottomRow& ligne = zones->LigneBas(i);
    TRect rect{0, 0, G.GetColWidths(ACol), ligne.GetHauteur()};
    // The rectangle already laid out for the cell is preferred; without one, the column's width
    // and the row's height serve.
    if (ACol < static_cast<int32_t>(ligne.Cellules.size()) && !ligne.Cellules[static_cast<size_t>(ACol)].Rect.IsEmpty())
      rect = ligne.Cellules[static_cast<size_t>(ACol)].Rect;
    G.PreparerCelluleExport(rect);
    col->DessinerFixedBottomRow(ACol - zones->ColonnesTitreBas(), i, rect, 0);
    ALargeur = std::max(ALargeur, G.LargeurExport());
  }
}

// ---- text export ----

namespace {
// The hourglass is told of the progress every so many rows.
constexpr int32_t KLignesParProgression = 256;
}  // namespace

// The long title comes before the short one, and the column's own title cell is asked only when
// both are empty.
std::string TExportListe::TexteTitreColonneDroite(TAbstractInfoColonne& ACol, int32_t ARow) {
  if (!ACol.TitreLong.empty()) return ACol.TitreLong;
  if (!ACol.TitreCourt.empty()) return ACol.TitreCourt;
  TypeInfosCell infos;
  TListOruDrawState etat = 0;
  std::string texte;
  if (ACol.GetTitleInfosCellAtypique(ARow, etat, infos)) (void)TexteInfosCell(infos, texte);
  return texte;
}

std::string TExportListe::TexteColonneDroite(TAbstractInfoColonne& ACol, int32_t ARow, uint32_t ANumero,
                                             const TypeInfoCumul& ACumul, bool AAvecCumul) {
  TypeInfosCell infos;
  TListOruDrawState etat = 0;
  std::string texte;
  if (AAvecCumul && ACumul.FLevel < ACumul.FLevelMax) {
    // A grouping row above the deepest level: the group's own text unless the column gives one.
    TypeInfoCumul cumul = ACumul;
    if (ACol.CompleterInfosCumul(ANumero, cumul, infos)) {
      if (!TexteInfosCell(infos, texte) || texte.empty()) texte = cumul.Texte;
      return texte;
    }
  }
  if (ACol.GetFixedInfosCell(ANumero, fckFixedRightCol, ARow, etat, infos)) (void)TexteInfosCell(infos, texte);
  return texte;
}

// Builds the title rows, the data rows and the fixed bottom rows in that order. For the clipboard
// the lines go into a single text and the returned list is empty.
std::vector<std::string> TExportListe::ExporterLignes(char ASeparateur, int32_t ANiveau, bool ASelectionSeule,
                                                      bool AVersPressePapiers) {
  std::vector<std::string> lignes;
  // The loops use a grid column as the index of a shown column, so nothing is exported unless the
  // two counts agree.
  if (G.FColonnes->NombreVisibles() != G.FColCount) return lignes;
  const bool avecCreation = G.AOruOption(AvecCreation);
  // The creation row is the last fixed row and is not a title: three fixed rows with creation give
  // two title rows.
  const int32_t titres = avecCreation ? G.FFixedRows - 1 : G.FFixedRows;
  if (!AVersPressePapiers)
    lignes.reserve(static_cast<size_t>(std::max(0, avecCreation ? G.FRowCount - 1 : G.FRowCount)));
  std::vector<std::string> champs;
  // Copied to the clipboard, the lines go straight into its text (CR LF after each one).
  std::string texteCopie;
  auto ajouterLigne = [&] {
    if (!AVersPressePapiers) {
      lignes.push_back(LigneExport(champs, ASeparateur));
      return;
    }
    AjouterLigneExport(texteCopie, champs, ASeparateur);
    texteCopie += "\r\n";
  };
  const TGardeZoneDessin zone(G);
  G.CalculerInfosDessin(KZoneExport, KZoneExport);
  // Without a sort index no article number is looked up, and the rows are read by sequential
  // access and painting.
  const bool avecIndex = G.FInterfaceurListe && G.FInterfaceurListe->GetIndexTri();
  TZonesFixesListe* zones = G.FHote->ZonesFixes();

  int32_t c1 = 0, c2 = G.FColCount - 1;
  int32_t r1 = G.FFixedRows, r2 = G.FRowCount - 1;
  bool selectionCellules = false;
  // Row to selected columns. When whole rows are selected, only the keys count and the lists stay
  // empty.
  std::map<int32_t, std::vector<int32_t>> selection;
  if (ASelectionSeule) {
    if (G.AOption(goCellSelect)) {
      if (!G.FCellsSelection.Vide()) {
        // The bounds start reversed so that the first cell sets them. Cells at columns 2 and 4,
        // rows 5 and 7, give the block 2 to 4 by 5 to 7, from which unselected rows are later left
        // out.
        c1 = r1 = INT32_MAX;
        c2 = r2 = INT32_MIN;
        for (int32_t i = 0; i < G.FCellsSelection.Nombre(); ++i) {
          const TListCoord& c = G.FCellsSelection[i];
          c1 = std::min(c1, c.X);
          c2 = std::max(c2, c.X);
          r1 = std::min(r1, c.Y);
          r2 = std::max(r2, c.Y);
          selection[c.Y].push_back(c.X);
        }
        selectionCellules = true;
      }
    } else if (G.FLignesSelectionnees.Nombre() > 0) {
      r1 = INT32_MAX;
      r2 = INT32_MIN;
      for (const uint32_t rang : G.FLignesSelectionnees) {
        const int32_t y = G.LigneDeRang(rang);
        selection[y];
        r1 = std::min(r1, y);
        r2 = std::max(r2, y);
      }
    }
    // With nothing selected the export falls back to the whole list, titles and bottom rows
    // included.
    if (selection.empty()) ASelectionSeule = false;
  }

  {
    // The canvas is closed at the end of this block, before the bottom rows open theirs.
    TGardeCanvasExport garde(G, meCSV);
    // Title rows.
    if (!ASelectionSeule) {
      // Holds the last title written for each column, so that a title repeated on the next row
      // gives an empty field there.
      std::vector<std::string> memoire(static_cast<size_t>(G.FColCount));
      for (int32_t r = 0; r < titres; ++r) {
        champs.clear();
        // A column group gives its title in its first column and empty fields in the others, also
        // in those that another column separates from it.
        std::vector<int32_t> groupesTitres;
        for (int32_t c = 0; c < G.FColCount; ++c) {
          TGroupeColonne g;
          TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(c);
          if (G.FColonnes->AvecGroupesColonnes() && col && G.FColonnes->GroupeDeColonne(col->Nom, g, r)) {
            if (std::find(groupesTitres.begin(), groupesTitres.end(), g.ID) != groupesTitres.end()) {
              champs.emplace_back();
            } else {
              groupesTitres.push_back(g.ID);
              champs.push_back(!g.Titre.empty() ? g.Titre : TextePeintTitre(c, r));
            }
            continue;
          }
          std::string t = TextePeintTitre(c, r);
          std::string& m = memoire[static_cast<size_t>(c)];
          if (t == m) {
            t.clear();
          } else {
            m = t;
          }
          champs.push_back(std::move(t));
        }
        if (zones && !selectionCellules)
          for (int32_t k = 0; k < zones->NombreColonnesDroite(); ++k)
            if (TAbstractInfoColonne* col = zones->ColonneDroite(k).InfoColonne)
              champs.push_back(TexteTitreColonneDroite(*col, r));
        ajouterLigne();
      }
    }
    // Data rows.
    TParcoursLignes parcours(G);
    TypeMetaInfosCell m;
    // The hourglass shows when the export lasts; it goes on every way out.
    struct TGardeSablier {
      THoteTremalinListe& H;
      ~TGardeSablier() { H.CacherProgression(); }
    } sablier{*G.FHote};
    G.FHote->DebuterTraitement();
    for (int32_t r = r1; r <= r2 && r < G.FRowCount; ++r) {
      // The test precedes the skips below, so hidden or unselected rows can still move the
      // progress: it is told at r1, r1 + 256, r1 + 512.
      if ((r - r1) % KLignesParProgression == 0) G.FHote->AfficherProgression(r1, r2, r);
      const int32_t hauteur = G.GetRowHeights(r);
      if (hauteur == 0) continue;
      const auto sel = selection.find(r);
      if (ASelectionSeule && sel == selection.end()) continue;
      // One level: the rows the copy menu described, down to the first it did not.
      if (ANiveau >= 0 && !G.FInfosLignes.empty()) {
        // A negative level takes every row. Level 1 keeps the rows of that level alone, without
        // those above or below it.
        if (r >= static_cast<int32_t>(G.FInfosLignes.size())) break;
        if (G.FInfosLignes[static_cast<size_t>(r)].Level != ANiveau) continue;
      }
      uint32_t numero = 0;
      TypeInfoCumul cumul;
      bool avecCumul = false;
      if (avecIndex && G.NumeroArticleLigne(r, numero) && numero != 0) {
        cumul.NumeroArticle = numero;
        avecCumul = G.FInterfaceurListe->InfoCumul(numero, cumul);
      }
      // Rows with an article number are read through that number; only the others need the
      // sequential access.
      if (numero == 0) parcours.Ligne({0, r});
      champs.clear();
      const std::vector<int32_t>* colonnesSel = selectionCellules ? &sel->second : nullptr;
      auto selectionnee = [&](int32_t AC) {
        return !colonnesSel || std::find(colonnesSel->begin(), colonnesSel->end(), AC) != colonnesSel->end();
      };
      for (int32_t c = c1; c <= c2;) {
        // The owner's text: before the cell, or in place of it or of the rest of the row.
        TypeIndexation indexation = idxAjouter;
        std::string ajout;
        // The data row is counted from 0 here, unlike the hint and picture calls, which count from
        // 1.
        G.FHote->DoIndexationLigne(c, r - G.FFixedRows, indexation, ajout);
        // The owner's text is added whatever the mode, before the mode is looked at; an empty one
        // adds no field.
        if (!ajout.empty()) champs.push_back(std::move(ajout));
        if (indexation == idxRemplacerLigne) break;
        if (indexation == idxRemplacerCellule) {
          ++c;
          continue;
        }
        // An unselected column inside the block leaves an empty field, so the selected ones stay
        // aligned from row to row.
        if (!selectionnee(c)) {
          champs.emplace_back();
          ++c;
          continue;
        }
        DecrireCelluleArticle(c, r, {0, 0, G.GetColWidths(c), hauteur}, m, numero, cumul, avecCumul);
        std::string texte;
        if (numero != 0) {
          const TypeInfoCumul& g = m.FInfosCumul;
          // A grouping row gives one text, the cell's or else the group's, and that field ends the
          // cells of the row. If both are empty, the cell is painted as usual.
          if (g.Initialized && g.NumeroArticle > 0 && (g.DessinCumul == xi::dcLigne || g.DessinCumul == xi::dcTitre)) {
            const bool aTexte = TexteInfosCell(m.FInfosCell, texte) || !g.Texte.empty();
            if (!aTexte || texte.empty()) texte = g.Texte;
            // The check box of a grouping row is passed over without a field, so that the group's
            // text comes first on the line.
            if (G.FColonneCoches && c == 0 && m.FInfosCell.FDrawCell == dwCoche) {
              c += std::max(1, m.FInfosCell.ColSpan);
              continue;
            }
            if (!texte.empty()) {
              champs.push_back(std::move(texte));
              break;
            }
          } else if (m.FResultatGetInfosCell && TexteInfosCell(m.FInfosCell, texte)) {
            champs.push_back(std::move(texte));
            // A merged cell gives its text, then empty fields for the columns it covers: a span of
            // 3 adds two. The minimum of 1 below keeps the loop moving when the span is 0.
            for (int32_t k = 1; k < m.FInfosCell.ColSpan && static_cast<int32_t>(champs.size()) < G.FColCount; ++k)
              champs.emplace_back();
            c += std::max(1, m.FInfosCell.ColSpan);
            continue;
          }
        }
        // Reached when the description gave no usable text; a cell painted without text but with a
        // picture takes the picture's replacement.
        PeindreDecrite(m);
        std::string peint = G.TexteExport();
        if (peint.empty() && G.GraphiqueExport()) peint = TexteImage(c, r);
        champs.push_back(std::move(peint));
        ++c;
      }
      // The fixed right columns extend the row's line, quoted like every field.
      if (zones && !selectionCellules)
        for (int32_t k = 0; k < zones->NombreColonnesDroite(); ++k)
          if (TAbstractInfoColonne* col = zones->ColonneDroite(k).InfoColonne)
            champs.push_back(TexteColonneDroite(*col, r, numero, cumul, avecCumul));
      ajouterLigne();
    }
  }
  // The fixed bottom rows, with the footer cells of the right columns.
  if (zones && !ASelectionSeule && zones->NombreLignesBas() > 0) {
    TGardeCanvasExport garde(G, meCSV);
    const int32_t T = zones->ColonnesTitreBas();
    for (int32_t i = 0; i < zones->NombreLignesBas(); ++i) {
      champs.clear();
      // With two title columns, one empty field and then the title precede the values, which so
      // begin under column 2.
      for (int32_t k = 1; k < T; ++k) champs.emplace_back();
      bool premiere = true;
      for (int32_t c = T; c < G.FColCount; ++c) {
        TAbstractInfoColonne* col = G.FColonnes->InfoColonneVisible(c);
        if (!col) continue;
        const TRect rect{0, 0, G.GetColWidths(c), zones->LigneBas(i).GetHauteur()};
        // The row's title is placed once, before the value of the first column present, and only
        // if there are title columns.
        if (premiere && T > 0) {
          TypeInfosCell infos;
          TListOruDrawState etat = 0;
          std::string texte;
          if (col->GetFixedBottomTitleInfosCell(i, etat, infos)) {
            (void)TexteInfosCell(infos, texte);
          } else {
            G.PreparerCelluleExport(rect);
            col->DessinerFixedBottomRowTitre(c - T, i, rect, 0);
            texte = G.TexteExport();
          }
          champs.push_back(std::move(texte));
        }
        premiere = false;
        TypeInfosCell infos;
        TListOruDrawState etat = 0;
        std::string texte;
        // As for the title, the column's description comes first and painting serves when there is
        // none. The article number is 0 because the row stands for no article.
        if (col->GetFixedInfosCell(0, fckFixedBottomRow, i, etat, infos)) {
          (void)TexteInfosCell(infos, texte);
        } else {
          G.PreparerCelluleExport(rect);
          col->DessinerFixedBottomRow(c - T, i, rect, 0);
          texte = G.TexteExport();
        }
        champs.push_back(std::move(texte));
      }
      if (!selectionCellules)
        for (int32_t k = 0; k < zones->NombreColonnesDroite(); ++k) {
          const TypeFixedRightCol& droite = zones->ColonneDroite(k);
          if (!droite.InfoColonne) continue;
          std::string texte;
          // A right column with fewer footer cells than there are bottom rows still gives an empty
          // field, which keeps the later columns in place.
          if (i < droite.NombreCellulesBas) {
            TypeInfosCell infos;
            TListOruDrawState etat = 0;
            if (droite.InfoColonne->GetFixedInfosCell(0, fckFooter, i, etat, infos)) (void)TexteInfosCell(infos, texte);
          }
          champs.push_back(std::move(texte));
        }
      ajouterLigne();
    }
  }

  if (AVersPressePapiers) {
    // ASelectionSeule may have been lowered above, so an empty selection gets the message of a
    // full list or of a level, as fits what was copied.
    const TResourceString& message = ASelectionSeule ? ExportListe_RS_ClipboardCountOk
                                     : ANiveau == -1 ? ExportListe_RS_ClipboardList
                                                     : ExportListe_RS_ClipboardCumul;
    // Nothing copied: the clipboard keeps what it held and no message tells otherwise.
    G.CopierEtAnnoncer(texteCopie, LoadResString(message));
    lignes.clear();
  }
  return lignes;
}
