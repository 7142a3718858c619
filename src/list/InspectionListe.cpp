/*
 * Builds the HTML and the debug commands that let a developer look inside a list: the hint about
 * one cell, tables of columns and groups, a comparison of SurAccederHint with the automatic hints,
 * and the images a window paints. InfosDebugPanneau merges the panel's own sections with those of
 * InfosDebugListe, and ExporterRapportSurAccederHint writes the comparison to a file and hands it
 * to the opener. LigneInfo, EnTeteInfo and Titre insert their arguments as markup, so callers pass
 * free text through Html first. The paint spy flag and the report opener are shared by the whole
 * process.
 */
#include "list/InspectionListe.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <typeinfo>

#include "core/ProcessusExterne.h"
#include "graphics/DebuggerListeImage.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrPNGImage.h"
#include "graphics/VrRessourcesImages.h"
#include "html/VrHTMLUtils.h"
#include "list/ExportListe.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "xi/XiObj.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Controles.h"

namespace {

// Separate from the EspionActif flag each list's painter holds: the commands below set both, and
// setting this one alone changes no painter.
bool GEspionPeintures = false;

// Allocated once and never deleted, so it can still be used while other static objects are
// destroyed at exit. The reference returned lets DefinirOuvreurRapport replace the function in
// place.
TOuvreurRapport& Ouvreur() {
  static TOuvreurRapport* o = new TOuvreurRapport([](const std::string& AChemin) { return OuvrirDocument(AChemin); });
  return *o;
}

// For a polymorphic object typeid gives the class actually built, not the declared one, so a
// column reached through its base pointer shows its own class. Namespaces are cut at the last
// "::": "xi::TIndexXi" gives "TIndexXi".
template <class T>
std::string NomClasse(const T& AObjet) {
  int statut = 0;
  // The buffer comes from malloc and belongs to the caller, hence std::free and not delete. On
  // failure it is null, the raw type name is used, and freeing null does nothing.
  char* d = abi::__cxa_demangle(typeid(AObjet).name(), nullptr, nullptr, &statut);
  std::string nom = (statut == 0 && d) ? d : typeid(AObjet).name();
  std::free(d);
  if (auto p = nom.rfind("::"); p != std::string::npos) nom.erase(0, p + 2);
  return nom;
}

std::string Html(const std::string& ATexte) { return EncoderTexteHtml(ATexte); }

// ATexte goes in as markup, and one caller passes a whole div.
std::string Titre(const std::string& ATexte) {
  return "<div style=\"font-weight: bold; font-size: 11pt; margin-bottom: 3px;\">" + ATexte + "</div>";
}

// The names are indexed by the enum's value and must keep its order; a value past csOctogon gives
// an empty string.
const char* NomForme(TypeCharShape AForme) {
  static const char* const noms[] = {"csInvalid", "csRect",     "csFixedRect", "csRoundRect", "csLosange", "csCircle",
                                     "csTriangle", "csFicheT", "csPentagon",  "csHexagon",   "csOctogon"};
  return AForme <= csOctogon ? noms[AForme] : "";
}

std::string TexteRect(const TRect& R) {
  return Format("(%d, %d, %d, %d)", {R.Left, R.Top, R.Right, R.Bottom});
}

// The hint the list gives a cell by itself: the description's hint, else its text when it does not
// fit its column.
std::string HintAutomatique(TTremalinListe& G, int32_t ACol, int32_t ARow) {
  TypeInfosCell cellule;
  TRect r;
  if (!G.GetInfosCellule(ACol, ARow, cellule, r)) return {};
  if (!cellule.FHint.empty()) return cellule.FHint;
  const std::string texte = cellule.ToString();
  TCanvas& c = G.GetCanvasPeinture();
  // The list's font must be set on the canvas before measuring, or the width would be that of
  // whatever font was used last.
  G.PreparerPolice(c);
  // Four pixels of the column are not counted: in a column 100 wide, a text of 96 gives no hint
  // and one of 97 does.
  return c.TextWidth(texte) > G.GetColWidths(ACol) - 4 ? texte : std::string();
}

}  // namespace

bool EspionPeinturesActif() { return GEspionPeintures; }
void DefinirEspionPeintures(bool AActif) { GEspionPeintures = AActif; }

void DefinirOuvreurRapport(TOuvreurRapport AOuvreur) {
  // An empty function restores the default opener, so Ouvreur() always holds something callable
  // and the export calls it without a test.
  Ouvreur() = AOuvreur ? std::move(AOuvreur) : TOuvreurRapport([](const std::string& A) { return OuvrirDocument(A); });
}

// ---- The cell inspection hint ----

std::string LigneInfo(const std::string& ALibelle, const std::string& AValeur) {
  return "<tr><td>" + ALibelle + "</td><td>" + AValeur + "</td></tr>";
}

std::string EnTeteInfo(const std::string& ATitre) {
  return "<tr><th colspan=\"2\" style=\"font-weight: bold; background-color: gray; color: white;\">" + ATitre +
         "</th></tr>";
}

// Only the first code point is described, as at least four hexadecimal digits, a colon and the
// glyph's name: "A" starts with "#0041:". An unknown glyph leaves nothing after the colon.
std::string CodeEtNomGlyphe(const std::string& ATexte) {
  if (ATexte.empty()) return {};
  size_t p = 0;
  const char32_t code = LireCodePoint(ATexte, p);
  const auto nom = NomGlyphe(TDebuggerListeImage::TableNomsGlyphes(), static_cast<TypeCodeChar>(code));
  return Format("#%.4x", {static_cast<int32_t>(code)}) + ":" + nom.value_or("");
}

// Each element that gives something is followed by ", ", the last one included. Empty elements and
// controls without an object add nothing, and if nothing was added the whole row is left out, so
// callers may pass an empty list.
std::string LigneElementsInfo(const std::string& ALibelle, const std::vector<TElementInfo>& AElements) {
  std::string v;
  for (const TElementInfo& e : AElements) {
    switch (e.FKind) {
      case pkSarp: v += Html(CodeEtNomGlyphe(e.FInfoChar.CharsString())) + ", "; break;
      case pkShapeEF:
        v += std::string(NomForme(e.FInfoShape.FShape)) + " " + Html(CodeEtNomGlyphe(e.FInfoChar.CharsString())) + ", ";
        break;
      case pkShapeTxt: v += std::string(NomForme(e.FInfoShape.FShape)) + " " + Html(e.FText) + ", "; break;
      case pkPng: v += Html(e.FText) + ", "; break;
      case pkDrawCtrl:
        if (e.FDrawCtrl) v += NomClasse(*e.FDrawCtrl) + ", ";
        break;
      case pkEmpty: break;
    }
  }
  return v.empty() ? std::string() : LigneInfo(ALibelle, v);
}

// The bound is KNombreTypeDrawCell and not the table's length: a new kind needs its name here, at
// the same rank, or the read would go past the end.
const char* NomTypeDrawCell(TypeDrawCell AType) {
  static const char* const noms[] = {"dwDefault", "dwTexte",     "dwNombre",     "dwCurrency", "dwDate",  "dwPeriode",
                                     "dwTime",    "dwImage",     "dwShapeTxt",   "dwSarpFont", "dwHtml",  "dwDuree",
                                     "dwCoche",   "dwValTexte",  "dwCustom",     "dwTel",      "dwMail",  "dwLink",
                                     "dwDrawCtrl", "dwNote",     "dwNoteBareme", "dwCoeff",    "dwBareme", "dwBonus",
                                     "dwSplittedCell"};
  return AType < KNombreTypeDrawCell ? noms[AType] : "";
}

const char* NomTypeDessinCumul(TypeDessinCumul AType) {
  static const char* const noms[] = {"dcLigne", "dcLigneCustom", "dcTitre", "dcCellule", "dcCustom"};
  return AType <= xi::dcCustom ? noms[AType] : "";
}

// AResultat receives the original hint followed by the inspection table, marked as HTML for the
// hint window. When no column lies under the point, the table stays empty and only the hint part
// has content.
void HintInspectionCellule(TTremalinListe& G, std::string& AResultat, const std::string& AHint, int32_t AX, int32_t AY) {
  G.CalculerInfosDessin();
  const TListCoord c = G.CoordDepuisPoint(AX, AY);
  TAbstractInfoColonne* d = G.ColonneEnX(AX);
  std::string h;
  // A hint already marked as HTML is unwrapped and kept as markup; a plain one is escaped so that
  // its "<" and "&" show as typed.
  if (EstContenuHtml(AHint)) {
    int largeur = 0;
    h = ExtraireContenuHtml(AHint, largeur, 0);
  } else {
    h = Html(AHint);
  }
  if (h.empty()) h = "<i>Pas de hint sur place suffisante</i>";
  std::string t = "<table style=\"border: 1px black solid; font-family: courier new; margin-top: 12px;\">";
  if (d) {
    // Data rows are ranked from 1: with two fixed rows, row 2 has rank 1 and row 5 has rank 4.
    const int32_t rang = c.Y - G.FixedRows() + 1;
    t += EnTeteInfo("Info colonne") + LigneInfo("ClassName", NomClasse(*d)) + LigneInfo("Nom", Html(d->Nom)) +
         LigneInfo("Titre Long", Html(d->TitreLong)) + LigneInfo("Titrel Court", Html(d->TitreCourt));
    t += EnTeteInfo("DrawCell") + LigneInfo("Coord", Format("Col %d, Row %d", {c.X, c.Y})) +
         LigneInfo("Rang", std::to_string(rang));
    if (xi::IInterfaceurListe* fournisseur = G.InterfaceurListe()) {
      t += EnTeteInfo("Interfaceur liste");
      if (xi::TIndexXi* index = fournisseur->GetIndexTri()) {
        t += LigneInfo("Numero", std::to_string(index->NumeroParRang(rang)));
        t += LigneInfo("GestionParente", fournisseur->GetArborescence() ? "True" : "False");
      } else {
        t += LigneInfo("<span style=\"color: red;\">SansIndexAffichage</span>", "");
      }
    }
    TypeInfoCumul cumul;
    TypeInfosCell cellule;
    // The call may fill the cell's description as well as the total's, which is why cellule is
    // tested again below.
    if (G.InfosCumulCellule(c.X, c.Y, cumul, cellule)) {
      t += EnTeteInfo("Info cumuls") + LigneInfo("Level/LevelMax", Format("%d/%d", {cumul.FLevel, cumul.FLevelMax})) +
           LigneInfo("DessinCumul", NomTypeDessinCumul(cumul.DessinCumul));
      if (!cumul.Texte.empty())
        t += LigneInfo(cellule.Initialized() ? "<span style=\"color: red;\">Texte + InfosCell ?\?\?</span>" : "Texte",
                       Html(cumul.Texte));
    }
    // The column is asked for the cell only when the total did not describe it, so a total's
    // description takes precedence. If neither does, a lone DessinerCellule row says so.
    if (!cellule.Initialized()) {
      TRect r;
      if (!G.GetInfosCellule(c.X, c.Y, cellule, r)) t += LigneInfo("DessinerCellule", "");
    }
    // Not an else of the test above: GetInfosCellule may just have filled the description.
    if (cellule.Initialized()) {
      t += EnTeteInfo("Info Cells") + LigneInfo("TypeInfoCell", NomTypeDrawCell(cellule.FDrawCell)) +
           LigneInfo("ToString", Html(cellule.ToString(iceDefault)));
      t += LigneElementsInfo("ElementInfo", {cellule.FSingleElementInfo});
      t += LigneElementsInfo("EltsInfosLeft", cellule.FLeftElementInfos);
      t += LigneElementsInfo("EltsInfosCenter", cellule.FCenterElementInfos);
      t += LigneElementsInfo("EltsInfosRight", cellule.FRightElementInfos);
      // A CSV text set on the cell replaces the one computed from its content, and the label tells
      // which of the two is shown.
      if (cellule.CustomExportCSV.empty())
        t += LigneInfo("ExportCSV", Html(cellule.ToString(iceCsv)));
      else
        t += LigneInfo("CustomExportCSV", Html(cellule.CustomExportCSV));
    }
  }
  AResultat = MarquerContenuHtml(h + t + "</table>", 0);
}

// ---- Debug commands and descriptions ----

void TCommandesDebugListe::AjouterCommande(const std::string& ANom, std::function<void(const TCommandeDebugListe&)> AExecute,
                                      int32_t ATag) {
  FCommandes.push_back({ANom, {}, std::move(AExecute), ATag});
}

// The reverse of AjouterCommande: a class name and an empty function. Whoever runs the commands
// must check that there is a function before calling it.
void TCommandesDebugListe::AjouterCommandeUnite(const std::string& ANom, const std::string& AClassName) {
  FCommandes.push_back({ANom, AClassName, {}, 0});
}

// The functions returned hold references to the panel and its list, so the commands must not
// outlive them. The column and table entries reflect the list at the time of the call.
TCommandesDebugListe CommandesDebug(TVrCustomSkinListe& L) {
  TTremalinListe& g = L.Liste();
  TCommandesDebugListe r;
  // One function serves both entries, and the tag decides: 1 turns the spy on, 0 turns it off. The
  // repaint makes the change visible at once.
  auto espion = [&g](const TCommandeDebugListe& C) {
    DefinirEspionPeintures(C.Tag > 0);
    g.Peintre()->EspionActif = C.Tag > 0;
    g.Invalidate();
  };
  r.AjouterCommande("Activer espion structure peintures", espion, 1);
  r.AjouterCommande("Désactiver espion structure peintures", espion, 0);
  r.AjouterCommande("ClampInView pire cellule", [&g](const TCommandeDebugListe&) {
    DefinirEspionPeintures(true);
    g.Peintre()->EspionActif = true;
    // The maximum and its cell are cleared before the export pass, so that the result comes from
    // this pass and not from earlier paints.
    g.Peintre()->FMaxPeintres = 0;
    g.Peintre()->FCelluleMaxPeintres = TListCoord::Aucune();
    // The export pass paints every cell once (without touching the clipboard).
    (void)TExportListe(g).ExporterLignes('\t', -1, false, false);
    const TListCoord pire = g.Peintre()->FCelluleMaxPeintres;
    // Nothing moves when no cell was recorded or when the worst one is in the title rows. The spy
    // stays on after this command, until the deactivating one is run.
    if (pire.X >= 0 && pire.Y >= g.FixedRows()) {
      g.RendreVisible(pire);
      g.SelectionnerLigne(pire);
    }
  });
  // The set gives one command per class, in alphabetical order, even when several columns share a
  // class.
  std::set<std::string> classes;
  for (int32_t k = 0; k < g.Colonnes().NombreVisibles(); ++k)
    if (TAbstractInfoColonne* c = g.Colonnes().InfoColonneVisible(k)) classes.insert(NomClasse(*c));
  for (const std::string& c : classes) r.AjouterCommandeUnite("Ouvrir unité infocolonne " + c, c);
  if (xi::IInterfaceurListe* f = g.InterfaceurListe())
    r.AjouterCommandeUnite("Ouvrir unité table affichage " + f->NomClasseTable(), f->NomClasseTable());
  if (L.SurAccederHint)
    r.AjouterCommande("Exporter le rapport éradication SurAccederHint",
                      [&L](const TCommandeDebugListe&) { (void)ExporterRapportSurAccederHint(L); });
  return r;
}

namespace {

// ARang is both read and advanced: with five visible columns, the second call starts its rows at
// 5. It also decides which columns count as fixed, so the visible columns must be passed first,
// starting from 0.
std::string TableColonnes(TTremalinListe& G, const std::vector<TAbstractInfoColonne*>& AColonnes, bool AAvecRect,
                          int32_t& ARang) {
  if (AColonnes.empty()) return {};
  std::string t =
      "<table border=\"1\"><tr><th>Rang</th><th>TInfoColonne</th><th>Numero</th><th>Nom</th><th>Long</th><th>Court</th>"
      "<th>DPI96</th><th>Largeur</th><th>LuePersistance</th><th>BtnPop</th><th>BtnAct</th><th>BtnPrm</th><th>Rect</th></tr>";
  auto glyphe = [](TDrawButton* B) { return B ? Html(CodeEtNomGlyphe(B->InfoChar().CharsString())) : std::string(); };
  for (TAbstractInfoColonne* c : AColonnes) {
    const bool fixe = ARang < G.FixedCols();
    std::string style;
    // ToujoursVisible wins over the fixed columns' title colour.
    if (c->ToujoursVisible)
      style = "color: red;";
    else if (fixe)
      style = "color: " + CouleurVersHtml(G.CouleurTexteTitre) + ";";
    std::string classe = NomClasse(*c);
    const std::string min = MinusculesAscii(classe);
    // The search runs on a lower-case copy, but the cut is made in the original name at the same
    // position; 12 is the length of "tinfocolonne". "TInfoColonneDate" becomes "Date".
    if (auto p = min.find("tinfocolonne"); p != std::string::npos) classe.erase(p, 12);
    t += "<tr style=\"" + style + "background-color: " + CouleurVersHtml(fixe ? G.CouleurFondFixe : G.CouleurFond) + ";\">";
    t += "<td>" + std::to_string(ARang) + "</td><td>" + Html(classe) + "</td><td>" + std::to_string(c->Numero) +
         "</td><td>" + Html(c->Nom) + "</td><td>" + Html(c->TitreLong) + "</td><td>" + Html(c->TitreCourt) + "</td><td>" +
         std::to_string(c->LargeurDefautDPI96()) + "</td><td>" + std::to_string(c->Largeur) + "</td><td>" +
         (c->FLargeurLuePersistance ? "True" : "False") + "</td><td>" + glyphe(c->BtnTitlePopupMenu()) + "</td><td>" +
         glyphe(c->BtnTitleAction()) + "</td><td>" + glyphe(c->BtnTitleParametre()) + "</td>";
    // Callers pass false for columns that are not shown, whose rectangle is replaced by "Null".
    t += AAvecRect ? "<td>" + TexteRect(c->Rect()) + "</td>" : std::string("<td>Null</td>");
    t += "</tr>";
    ++ARang;
  }
  return t + "</table>";
}

std::string TableGroupes(TTremalinListe& G) {
  const auto& groupes = G.Colonnes().Groupes();
  if (groupes.empty()) return {};
  auto glyphe = [](TDrawButton* B) {
    return "<td>" + (B ? Html(CodeEtNomGlyphe(B->InfoChar().CharsString())) : std::string()) + "</td>";
  };
  std::string t =
      "<table border=\"1\"><caption>Groupes de colonnes</caption><tr><th>ID</th><th>Titre</th><th>Rect</th><th>BtnPop</th>"
      "<th>BtnAct</th><th>BtnPrm</th><th>NomsColonnes</th><th>Row</th></tr>";
  for (const TGroupeColonne& g : groupes) {
    std::string rect;
    // Three states: painted, which shows the rectangle; a rectangle with a width but no group
    // paint, which adds a remark; and no width at all, reported as a group not applied. The last
    // two are also shown in red.
    if (g.PeintureOk)
      rect = TexteRect(g.Rect);
    else if (g.Rect.Width() > 0)
      rect = TexteRect(g.Rect) + "<br/>DessinerCelluleTitre à éradiquer";
    else
      rect = "Groupe non appliqué<br/>peinture écrasée";
    std::string noms;
    for (const std::string& n : g.NomsColonnes) noms += Html(n) + "<br />";
    t += "<tr style=\"" + std::string(g.PeintureOk ? "" : "color: red; font-weight: bold;") + "\"><td>" +
         std::to_string(g.ID) + "</td><td>" + Html(g.Titre) + "</td><td>" + rect + "</td>" + glyphe(g.BtnPopup) +
         glyphe(g.BtnAction) + glyphe(g.BtnParametres) + "<td>" + noms + "</td><td>" + std::to_string(g.Row) +
         "</td></tr>";
  }
  return t + "</table>";
}

}  // namespace

// AGenres is a set of bits, one per kind at position 1 << kind. The counts of fixed columns and
// rows are added whatever was asked, while the hint report and the column tables are built only on
// request, the report because it may walk many rows.
TypeDicoDebug InfosDebugListe(TVrCustomSkinListe& L, TypeDebugGeneriques AGenres) {
  TTremalinListe& g = L.Liste();
  TypeDicoDebug d;
  d.AjouterInfo(dgInfos, Format("FixedCols: %d", {g.FixedCols()}));
  d.AjouterInfo(dgInfos, Format("FixedRows: %d", {g.FixedRows()}));
  if ((AGenres & (1u << dgSurAccederHint)) && L.SurAccederHint)
    d.AjouterInfo(dgSurAccederHint, Titre("Evaluation SurAccederHint") + RapportSurAccederHint(L));
  if (AGenres & (1u << dgInfosColonnes)) {
    const TColonnesListe& cols = g.Colonnes();
    if (cols.NombreColonnes() == 0) {
      d.AjouterInfo(dgInfos, Titre("Aucune colonne"));
    } else if (cols.NombreVisibles() > 0) {
      std::vector<TAbstractInfoColonne*> vues, autres;
      for (int32_t k = 0; k < cols.NombreVisibles(); ++k) vues.push_back(cols.InfoColonneVisible(k));
      // The remaining columns, in their sorted order: those already listed as visible are skipped,
      // as are null entries.
      for (int32_t k = 0; k < cols.NombreColonnes(); ++k)
        if (TAbstractInfoColonne* c = cols.InfoColonneOrdonnee(k); c && std::find(vues.begin(), vues.end(), c) == vues.end())
          autres.push_back(c);
      // Shared by the two tables, so the ranks run on from the visible columns to the others.
      int32_t rang = 0;
      std::string texte = Titre("Triées visibles") + TableColonnes(g, vues, true, rang);
      texte += Titre("Triées toutes") + TableColonnes(g, autres, false, rang);
      d.AjouterInfo(dgInfosColonnes, texte);
    } else {
      d.AjouterInfo(dgRecommande, Titre("<div style=\"color: red; font-weight: bold;\">Liste codée sans InfoColonnes !</div>"));
    }
    if (!cols.Groupes().empty()) d.AjouterInfo(dgInfosColonnes, TableGroupes(g));
    g.Invalidate();
  }
  return d;
}

TypeDicoDebug InfosDebugPanneau(TVrCustomSkinListe& L, TypeDebugGeneriques AGenres) {
  TTremalinListe& g = L.Liste();
  TypeDicoDebug d;
  // The qualified call runs TVrSkinPanel's version even if the list overrides it, which avoids
  // coming back here through an override. The braced list keeps both results alive during the
  // loop, and the panel's entries are added before the list's.
  for (const TypeDicoDebug& partie : {L.TVrSkinPanel::InfosDebug(AGenres), InfosDebugListe(L, AGenres)})
    for (const auto& [genre, texte] : partie.Infos()) d.AjouterInfo(genre, texte);
  if (L.HauteursTitresManuelles) d.AjouterInfo(dgInfos, "Calcul automatique des hauteurs titre désactivé");
  if (!g.TitresCalcules()) d.AjouterInfo(dgInfos, "Calcul automatique des hauteurs titre incompatible");
  TZonesFixesListe& zones = *L.ZonesFixes();
  if (zones.NombreLignesBas() > 0) d.AjouterInfo(dgInfos, Format("<div>%d FixedBottomRows</div>", {zones.NombreLignesBas()}));
  if (zones.NombreColonnesDroite() > 0) {
    std::string t = "<table border=\"1\"><tr><th>Rang</th><th>Nom</th><th>Titre</th><th>Largeur</th><th>Rect</th></tr>";
    for (int32_t k = 0; k < zones.NombreColonnesDroite(); ++k) {
      const TAbstractInfoColonne* c = zones.ColonneDroite(k).InfoColonne;
      // A right-hand column without description is skipped, but the ranks keep its place: if the
      // second is missing, the table shows 1 then 3.
      if (!c) continue;
      const TRect& r = c->Rect();
      t += "<tr>" + Format("<td>%d</td>", {k + 1}) + "<td>" + Html(c->Nom) + "</td><td>" + Html(c->TitreLong) + "</td>" +
           Format("<td>%d</td>", {c->Largeur}) +
           Format("<td>(%d,%d) (%d,%d)</td>", {r.Left, r.Top, r.Right, r.Bottom}) + "</tr>";
    }
    d.AjouterInfo(dgInfosColonnes, t + "</table>");
  }
  d.AjouterInfo(dgInfos, Format("NombreTris: %d", {L.NombreTris()}));
  // Sorts are numbered from 1, hence the inclusive bound.
  for (int32_t k = 1; k <= L.NombreTris(); ++k)
    d.AjouterInfo(dgInfos, Format("- Tri%d : ", {k}) + Html(L.GetNomColonneTri(k)));
  if (AGenres & (1u << dgInfosMenu)) {
    // The panel's own menu comes before the list's default one. If there is none, or it is not a
    // TVrPopupMenu, the cast gives null and the section is left out.
    TPopupMenu* menu = L.PopupMenu ? L.PopupMenu : L.GetPopupMenuListe();
    if (auto* vr = dynamic_cast<TVrPopupMenu*>(menu)) {
      // The items of a menu built when it opens exist only after its pop-up event.
      if (vr->OnInitBeforePopup) vr->OnInitBeforePopup(vr);
      // The handlers run in this order, and before the table is built, without the menu being
      // shown; whatever else they do happens too.
      if (vr->OnPopup) vr->OnPopup(vr);
      d.AjouterInfo(dgInfosMenu, vr->EnTableHTML());
    }
  }
  return d;
}

// For each visible column, compares the handler's hint with the one the list would give by itself,
// row by row, then turns the counts into one table row with a suggestion. The handler and the cell
// descriptions are called for real, so their side effects take place.
std::string RapportSurAccederHint(TVrCustomSkinListe& L) {
  TTremalinListe& g = L.Liste();
  // Caps, for each column, the duplicates, the differences and the rows without a hint that are
  // tried, so that a long list stays quick to examine.
  constexpr int KLimite = 200;
  std::string lignes;
  bool differences = false;
  for (int32_t k = 0; k < g.Colonnes().NombreVisibles(); ++k) {
    TAbstractInfoColonne* col = g.Colonnes().InfoColonneVisible(k);
    if (!col) continue;
    const std::string& nom = col->Nom;
    int doublons = 0, differents = 0, tests = 0;
    bool plusLarge = false, autoTrouve = false;
    std::string garde;
    for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) {
      int32_t largeur = 0;
      // The handler takes a column and a data row counted from 1: k = 0 on the first row after the
      // titles gives 1, 1. It may also set largeur, and one positive value is enough to mark the
      // column.
      const std::string hint = L.SurAccederHint ? L.SurAccederHint(&L, k + 1, r - g.FixedRows() + 1, nom, largeur) : "";
      if (largeur > 0) plusLarge = true;
      if (!hint.empty()) {
        const std::string automatique = HintAutomatique(g, k, r);
        if (automatique != hint) {
          // The increment comes after the comparison, so only the first difference is kept as the
          // sample shown in the report.
          if (differents++ == 0) garde = Format("Row %d, %s", {r, Html(hint)}) + "<br>";
        } else {
          ++doublons;
        }
        // Either count reaching 200 ends this column; the suggestion below tells from the counts
        // which case it was.
        if (differents >= KLimite || doublons >= KLimite) break;
      } else if (!autoTrouve) {
        // Only rows where the handler gave nothing come here, and only until one automatic hint is
        // found. The 200th such row ends the column before being tried itself, so at most 199 are
        // tested.
        if (++tests >= KLimite) break;
        if (!HintAutomatique(g, k, r).empty()) autoTrouve = true;
      }
    }
    std::string suggestion;
    // No count at all means the handler never answered in the rows read; the suggestion then
    // depends on whether an automatic hint was seen.
    if (differents == 0 && doublons == 0) {
      garde = "SurAccederHint ne renvoie rien";
      suggestion = autoTrouve ? "Le hint auto fonctionne" : Format("Stoppé à %d test auto, pas de données !", {tests});
    } else if (differents == 0) {
      suggestion = "DOUBLONS (100%) => SurAccederHint inutile ?";
    } else if (differents >= KLimite) {
      suggestion = doublons == 0
                       ? Format("Stoppé à %d différences trouvées => SurAccederHint spécifique (à conserver) ?", {differents})
                       : Format("Stoppé à %d différences trouvées, et %d doublons => SurAccederHint spécifique ou erreur ?",
                                {differents, doublons});
    } else if (doublons == 0) {
      suggestion = "Aucun doublon => SurAccederHint spécifique ?";
    } else {
      suggestion = "Différence et doublons trouvés => SurAccederHint spécifique ou erreur ? ?";
    }
    // Kept across columns: a single difference anywhere changes the closing advice of the report.
    if (differents > 0) differences = true;
    if (plusLarge) garde = "<span style=\"color: red;\"><b>LRG SUP !</span> " + garde;
    // The column's name is escaped here, but garde is already markup, its hint having been escaped
    // when it was stored.
    lignes += "<tr><td>" + Html(nom) + "</td><td>" + std::to_string(doublons) + "</td><td>" + std::to_string(differents) +
              "</td><td>" + garde + "</td><td>" + (autoTrouve ? "\xEE\xA5\x81" : "\xEF\x81\xB1") + "</td><td>" +
              suggestion + "</td></tr>";
  }
  // A column adds its row even when the list has no data, so this is reached only when there is no
  // visible column to examine.
  if (lignes.empty()) return "<div>Erreur données</div>";
  std::string r =
      "<div style=\"color: red;\">Pour être sûr : pré-remplir qq lignes en entier, avec si possible toutes les "
      "combinaisons métiers pouvant faire varier les hints</div><table border=\"1\"><tr><th>NomColonne</th>"
      "<th>Doublons</th><th>Différents</th><th>SurAccederHint</th><th>Hint auto</th><th>Suggestion</th></tr>" +
      lignes + "</table>";
  r += differences ? "<div>DessinerCellule : conserver seulement les hints non déductibles dans SurAccederHint</div>"
                     "<div>GetInfosCell : renseigner seulement les hints non déductibles dans TypeInfosCell.HintCell</div>"
                   : "<div>AUCUNE DIFFERENCE TROUVEE - Supprimer SurAccederHint ?\?\?</div>";
  return r;
}

namespace {
// A warning the user can act on, shown by the list for a while.
void Signaler(TVrCustomSkinListe& L, const std::string& ATexte) { L.AfficherToastTemporaire(3, ATexte, false, 5000); }
}  // namespace

// Returns the file's path, or an empty string after telling the user what failed.
std::string ExporterRapportSurAccederHint(TVrCustomSkinListe& L) {
  // The file takes the list's name, kept to letters, digits, '-' and '_'.
  std::string nom;
  // "Liste Clients/2" gives "ListeClients2". Spaces, dots, slashes and the bytes of accented
  // letters fail every range, so the name cannot lead out of the folder.
  for (char c : L.Name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') nom += c;
  // Lists whose name leaves nothing share this file name, and each export replaces the previous
  // one.
  if (nom.empty()) nom = "Liste";
  std::string chemin;
  try {
    // The folder may be refused by an exception; the path is then unknown, so the message gives
    // the file's name only.
    chemin = DossierTemporairePrive() + "/" + nom + ".html";
  } catch (const Exception& e) {
    Signaler(L, Format(LoadResString(InspectionListe_RS_RapportImpossible_SS), {nom + ".html", e.Message()}));
    return {};
  }
  const std::string html = "<html><head><meta charset=\"utf-8\"></head><body>" + RapportSurAccederHint(L) + "</body></html>";
  // The result tests true on failure and then names the function that failed. Mode 0600 lets only
  // the file's owner read and write it, as the report holds texts from the list.
  if (const TEchecEcritureAtomique echec = EcrireFichierAtomique(chemin, html, 0600)) {
    Signaler(L, Format(LoadResString(InspectionListe_RS_RapportImpossible_SS), {chemin, std::string(echec.Fonction)}));
    return {};
  }
  // When the opener fails, the result is empty although the file has been written; the message
  // gives its path.
  if (!Ouvreur()(chemin)) {
    Signaler(L, Format(LoadResString(InspectionListe_RS_OuvertureImpossible_S), {chemin}));
    return {};
  }
  return chemin;
}

// ---- The images a window painted ----

namespace {
// Paints the control, then goes down through its children; those that are not a TWinControl are
// not repainted separately.
void RepeindreTout(TWinControl* AControle) {
  AControle->Repaint();
  for (int i = 0; i < AControle->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(AControle->Controls(i))) RepeindreTout(w);
}
}  // namespace

// The images are found by painting: the traces are emptied, the whole control is repainted, and
// what the painting recorded is read back. The order matters, as traces left by earlier paints
// would otherwise mix with these. A null control gives an empty text, with the traces emptied all
// the same.
void GenererHtmlImages(std::string& AHtml, TWinControl* AControle, bool AImagesIntegrees) {
  TDebuggerListeImage::Reset();
  AHtml.clear();
  if (!AControle) return;
  RepeindreTout(AControle);
  for (const auto genre : {TDebuggerListeImage::dtSarpChar, TDebuggerListeImage::dtPng, TDebuggerListeImage::dtTextBrut}) {
    const std::vector<std::string> traces = TDebuggerListeImage::Traces(genre);
    if (traces.empty()) continue;
    switch (genre) {
      case TDebuggerListeImage::dtSarpChar: AHtml += "<tr><th>SarpFont</th></tr>"; break;
      case TDebuggerListeImage::dtPng: AHtml += "<tr><th>PngImage</th></tr>"; break;
      case TDebuggerListeImage::dtTextBrut: AHtml += "<tr><th>Texte brut</th></tr>"; break;
    }
    for (const std::string& t : traces) {
      switch (genre) {
        case TDebuggerListeImage::dtSarpChar: {
          std::string cellules;
          char32_t premier = 0;
          // LireCodePoint moves p past the code point it reads, so the loop has no step of its
          // own. Each code point gives two cells, its number and its name.
          for (size_t p = 0; p < t.size();) {
            const char32_t code = LireCodePoint(t, p);
            if (premier == 0) premier = code;
            const auto nom = NomGlyphe(TDebuggerListeImage::TableNomsGlyphes(), static_cast<TypeCodeChar>(code));
            cellules += "<td>" + Format("#%.4x", {static_cast<int32_t>(code)}) + "</td><td>" + Html(nom.value_or("")) + "</td>";
          }
          if (cellules.empty()) cellules = "<td></td>";
          std::string glyphe;
          // One picture per trace, drawn from its first code point even when the trace holds
          // several; zero means that none was read.
          if (premier != 0) {
            // With AImagesIntegrees the picture is drawn and placed in the HTML itself; otherwise
            // a tag refers to the glyph and relies on the reader to draw it.
            if (AImagesIntegrees) {
              const TImage image = GlypheVersBitmap(
                  TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(premier), clBlack, efsNormal, rGrand), {20, 20},
                  static_cast<TColor>(0xFF00FF));
              glyphe = ImageVersBaliseImg(&image, ifPng, TRect{}, "", "");
            } else {
              glyphe = BaliseSarpFontGlyphe(static_cast<uint16_t>(premier), clBlack, 20);
            }
          }
          AHtml += "<tr>" + cellules + "<td>" + glyphe + "</td></tr>";
          break;
        }
        case TDebuggerListeImage::dtPng: {
          const std::unique_ptr<TVrPngImage> png = PngDepuisRessource(t);
          // An image that could not be loaded keeps its row, with its name, an empty picture cell
          // and a size of 0 x 0.
          const int w = png ? png->Width() : 0, h = png ? png->Height() : 0;
          const std::string image = !png                ? std::string()
                                    : AImagesIntegrees ? ImageVersBaliseImg(&png->Image(), ifPng, TRect{}, "", "")
                                                       : "<img resourceid=\"" + Html(t) + "\">";
          AHtml += "<tr><td>" + Html(t) + "</td><td>" + image + "</td><td style=\"text-align: right;\">&nbsp;" +
                   std::to_string(w) + "</td><td style=\"text-align: center;\">x</td><td>" + std::to_string(h) +
                   "&nbsp;</td></tr>";
          break;
        }
        case TDebuggerListeImage::dtTextBrut: AHtml += "<tr><td>" + Html(t) + "</td></tr>"; break;
      }
    }
  }
  // The rows are wrapped only when there are some, so an empty text tells the caller that nothing
  // was recorded.
  if (!AHtml.empty()) AHtml = "<table border=\"1\">" + AHtml + "</table>";
}
