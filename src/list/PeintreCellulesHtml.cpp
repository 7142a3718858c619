#include "list/PeintreCellules.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>

#include "core/Chaine.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/OutilsAdresseMail.h"
#include "core/ParametresRegionaux.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrPNGImage.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "list/CanvasExportCSV.h"
#include "list/MetaInfosCellule.h"
#include "list/PeintreCellulesOutils.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

using namespace peintre_cellules;

// ---- HTML documents ----

// The selection marks a document carries since its last paint. They stand for the document while
// it lives (its token) and holds the same source.
struct TMarquesHtml {
  std::weak_ptr<const void> Jeton;
  std::string Source;
  bool Valides = false;
  bool ToutSelectionne = false;
  THtmlContent* Noeud = nullptr;  // the node shown selected
  bool FondSauve = false;
  TColor FondNoeud = clNone;  // its own background, put back at the next paint
};

struct TPeintreCellules::TCacheHtml {
  std::unique_ptr<THtmlDocument> Partage;
  std::map<THtmlDocument*, TMarquesHtml> Marques;
  // Cached documents drawn during the last paint (not owned), with their tokens.
  std::map<THtmlDocument*, std::weak_ptr<const void>> Dessines;
  std::vector<TZoneHtml> Zones;       // those drawn on screen, with their areas
};

TPeintreCellules::TPeintreCellules(IHoteCellules& AHote) : FHote(AHote), FCacheHtml(std::make_unique<TCacheHtml>()) {}

TPeintreCellules::~TPeintreCellules() = default;

size_t TPeintreCellules::TailleCacheHtml() const { return FCacheHtml->Dessines.size(); }

const std::vector<TPeintreCellules::TZoneHtml>& TPeintreCellules::ZonesHtml() const { return FCacheHtml->Zones; }

void TPeintreCellules::ViderCacheHtml() {
  FCacheHtml->Dessines.clear();
  FCacheHtml->Zones.clear();
  // The marks stay in the documents between paints; those of documents freed since go.
  for (auto it = FCacheHtml->Marques.begin(); it != FCacheHtml->Marques.end();)
    it = it->second.Jeton.expired() ? FCacheHtml->Marques.erase(it) : std::next(it);
}

// ---- HTML cells ----

THtmlDocument& TPeintreCellules::DocumentHtmlPartage(const std::string& ASource) {
  if (!FCacheHtml->Partage) FCacheHtml->Partage = std::make_unique<THtmlDocument>();
  THtmlDocument& d = *FCacheHtml->Partage;
  d.SetHTMLString(ASource);
  PreparerDocumentHtml(d);
  return d;
}

void TPeintreCellules::PreparerDocumentHtml(THtmlDocument& ADoc) {
  TCanvas& c = FHote.CanvasPeinture();
  FHote.PreparerPoliceCellule(c, false);
  ADoc.SetDefaultFont(c.Font.Name, c.Font.Size(), c.Font.Style);
  ADoc.SetLineSpacing(lsTiny);
  ADoc.SetDocMargin(0);  // the cell has its own margins
}

namespace {
void MarquerNoeuds(THtmlContent* ANoeud, bool ASelectionne) {
  ANoeud->FSelected = ASelectionne;
  for (const auto& f : ANoeud->ChildNodes()) MarquerNoeuds(f.get(), ASelectionne);
}
}  // namespace

TRect TPeintreCellules::DessinerHtml(const TRect& ARect, THtmlDocument& ADoc, TListOruDrawState AState, int AMode,
                                     TBrushStyle AStyleFond, THtmlContent* ANoeud) {
  TCanvas& c = FHote.CanvasPeinture();
  if (ADoc.HTMLString().empty()) {
    FillStdCell(ARect, AState);
    return {};
  }
  if (&ADoc != FCacheHtml->Partage.get()) PreparerDocumentHtml(ADoc);
  bool selectionne = Dans(AState, gdSelected);
  TMarquesHtml& marques = FCacheHtml->Marques[&ADoc];
  // Marks kept for a freed document, or for another source, say nothing of this one.
  if (marques.Jeton.expired() || marques.Source != ADoc.HTMLString()) {
    marques = TMarquesHtml();
    marques.Jeton = ADoc.Jeton();
    marques.Source = ADoc.HTMLString();
  }
  const std::vector<std::string>& mots = FHote.MotsRecherche();
  if (mots.empty()) {
    if (!ADoc.DocumentReady()) {
      (void)ADoc.PrepareDocument();
      marques.Valides = false;  // new nodes, none marked
    }
    const bool inchange = AMode == 1 && marques.Valides && marques.ToutSelectionne == selectionne &&
                          marques.Noeud == (selectionne ? ANoeud : nullptr);
    if (!inchange) {
      for (THtmlContent* n : ADoc.FlatChildNodes()) n->FSelected = false;
      marques.Noeud = nullptr;
      marques.ToutSelectionne = false;
      if (selectionne && !ANoeud) {
        for (THtmlContent* n : ADoc.FlatChildNodes()) n->FSelected = true;
        marques.ToutSelectionne = true;
      } else if (selectionne) {
        MarquerNoeuds(ANoeud, true);
        marques.Noeud = ANoeud;
      }
      marques.Valides = true;
    }
  } else {
    if (!ADoc.DocumentReady()) (void)ADoc.PrepareDocument();
    (void)ADoc.SearchWords(mots, 0);
    for (THtmlContent* n : ADoc.FlatChildNodes()) n->FSelected = false;
    marques.Valides = false;
    marques.ToutSelectionne = false;
    marques.Noeud = nullptr;
    selectionne = false;
    AState = EtatSansSelection(AState);
  }
  // The text outside any element takes the document's colour: the selection's text colour when the
  // whole cell shows selected, as in plain cells, the row's otherwise (a node shown selected, a search).
  ADoc.SetOverrideFontColor(
      FPalette.CouleurTexteEtat(selectionne && marques.ToutSelectionne ? AState : EtatSansSelection(AState), 0));
  // 7. Background.
  const bool peindre = !EstPeintureSansHandle();
  if (AMode == 2) {
    if (AStyleFond != TBrushStyle::bsClear) ADoc.SetColorBack(c.Brush.Color);
  } else if (!marques.Noeud || !selectionne) {
    const TColor fond = FPalette.CouleurFondEtat(AState);
    ADoc.SetColorBack(AStyleFond != TBrushStyle::bsClear ? fond : clNone);
    if (AStyleFond != TBrushStyle::bsClear && peindre) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(ARect);
    }
  } else {
    const TColor fond = FPalette.CouleurFondEtat(EtatSansSelection(AState));
    ADoc.SetColorBack(fond);
    if (peindre) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(ARect);
    }
    marques.FondNoeud = marques.Noeud->ColorBack();
    marques.FondSauve = true;
    marques.Noeud->SetColorBack(FPalette.CouleurFondEtat(AState));
  }
  TRect r = ARect;
  if (AMode != 2) {
    const int m = FMetriques.MargeStd();
    const int h0 = FMetriques.HauteurCaractere;
    r.Left += m;
    r.Top += TMetriquesListe::HauteurSuffisante(r, m, h0) ? m : std::max(0, (r.Height() - h0) / 2);
  }
  TypeDrawErrors erreurs = 0;
  if (!peindre) {
    if (marques.FondSauve) {
      marques.Noeud->SetColorBack(marques.FondNoeud);
      marques.FondSauve = false;
    }
    // A pass that gathers the cells' information keeps the source (the hints show it as HTML); the
    // others take the document's text.
    auto* e = dynamic_cast<TCanvasExportCSV*>(&c);
    if (e && AMode != 2 && e->ModeExport() == meCalcInfoCell) {
      e->AjouterHtml(ADoc.HTMLString());
    } else if (e && e->ModeExport() == meCalcSize) {
      // A measure lays the document out as the screen shows it (its paragraphs, its fonts) and takes
      // the area it uses.
      const TRect mesure = ADoc.Draw(c, r, Options({doCalcSize, doForceFontSize, doCompactMode}), erreurs);
      e->UpdateRect(mesure);
    } else
      (void)AjouterTexteExport(ARect, r, 0, ADoc.ToPlainText(true, true), 0, 0, 0xFFFFFF);
    return {};
  }
  TSauvegardeCanvas garde(c);
  c.IntersectClipRect(ARect);
  const TypeDrawOptions options = AStyleFond == TBrushStyle::bsClear
                                      ? Options({doForceFontSize, doCompactMode, doDoNotEraseBkg})
                                      : Options({doForceFontSize, doCompactMode});
  const TRect dessine = ADoc.Draw(c, r, options, erreurs);
  // The node's own background goes back at once: between paints the document stays as its
  // provider made it (the provider may free it).
  if (marques.FondSauve) {
    marques.Noeud->SetColorBack(marques.FondNoeud);
    marques.FondSauve = false;
  }
  return dessine;
}

TRect TPeintreCellules::DrawStdHTML(const TRect& ARect, const std::string& AHtml, TListOruDrawState AState,
                                    TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawStdHTML");
  if (AHtml.empty()) {
    FillStdCell(ARect, AState);
    return ARect;
  }
  return DessinerHtml(ARect, DocumentHtmlPartage(AHtml), AState, 0, AStyleFond);
}

TRect TPeintreCellules::DrawStdHTMLCache(const TRect& ARect, THtmlDocument* ADoc, TListOruDrawState AState,
                                         TBrushStyle AStyleFond, THtmlContent* ANoeud) {
  TGardePeintre garde(*this, "DrawStdHTMLCache");
  if (!ADoc || ADoc->HTMLString().empty()) {
    FillStdCell(ARect, AState);
    return ARect;
  }
  const TRect r = DessinerHtml(ARect, *ADoc, AState, 1, AStyleFond, ANoeud);
  if (FCacheHtml->Dessines.emplace(ADoc, ADoc->Jeton()).second && !EstPeintureSansHandle())
    FCacheHtml->Zones.push_back({ADoc, ARect});
  return r;
}

bool TPeintreCellules::MesurerHtml(int ALargeur, const std::string& ASource, int& AHauteur) {
  THtmlDocument& doc = DocumentHtmlPartage(ASource);
  TypeDrawErrors erreurs = 0;
  const int m = FMetriques.MargeStd();
  const TRect r = doc.Draw(FHote.CanvasPeinture(), {0, 0, std::max(1, ALargeur - 2 * m), 65535},
                           Options({doCalcSize, doForceFontSize, doCompactMode}), erreurs);
  AHauteur = std::max(FMetriques.HauteurAvecMarges(r.Height()), FHote.HauteurLigneStandard());
  return erreurs == 0;
}

int TPeintreCellules::HauteurHtml(int ALargeur, const std::string& ASource) {
  FHote.PreparerPoliceCellule(FHote.CanvasPeinture(), false);
  int h = 0;
  (void)MesurerHtml(ALargeur, ASource, h);
  return h;
}

int TPeintreCellules::HauteurTexte(int ALargeur, const std::string& ATexte, TFontStyles AStyle) {
  TCanvas& c = FHote.CanvasPeinture();
  FHote.PreparerPoliceCellule(c, false);
  const TRect r = CalculerRectTexte(c, 0, 0, std::max(1, ALargeur - 2 * FMetriques.MargeStd()), ATexte, atGauche,
                                    AStyle, 0);
  return std::max(FMetriques.HauteurAvecMarges(r.Height()), FHote.HauteurLigneStandard());
}

bool TPeintreCellules::DocumentCacheDessine(THtmlDocument* ADoc) const {
  const auto it = FCacheHtml->Dessines.find(ADoc);
  return it != FCacheHtml->Dessines.end() && !it->second.expired();
}
