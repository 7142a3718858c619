// The grid model's drawn controls: the title buttons, the surfaces and host callbacks of the cells' controls, the shared drop-down list, the HTML documents under the pointer and the toast.
#include "list/TremalinListe.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ObjetInterfacable.h"
#include "core/ProcessusExterne.h"
#include "graphics/VrDPI.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawEdits.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ClavierListe.h"
#include "list/ExportListe.h"
#include "list/HintsListe.h"
#include "list/InspectionListe.h"
#include "list/EditionListe.h"
#include "list/PeintureListe.h"
#include "list/ReferencesCellule.h"
#include "list/SourisListe.h"
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

TDrawButton* TTremalinListe::CreerBoutonTitre() {
  return FControles->CreerBoutonGlyphe({}, 0, {}, nullptr, 0, 0, dckInnerCells);
}

void TTremalinListe::LibererControle(TDrawControl* AControle) {
  if (FControleAppuye == AControle) FControleAppuye = nullptr;
  FControles->SupprimerDrawControl(AControle);
}

bool TTremalinListe::SurfaceControles(TypeDrawCtrlKind AGenre, TSurfaceControles& ASurface) {
  if (AGenre == dckFixedBottomCells || AGenre == dckFixedRightCells) return FHote->SurfaceControlesZonesFixes(AGenre, ASurface);
  if (AGenre != dckInnerCells && AGenre != dckInnerCellsOverlay) return false;
  ASurface.Canvas = &GetCanvasPeinture();
  ASurface.CanvasSurvol = &CanvasFenetre();
  ASurface.Proprietaire = this;
  return true;
}

bool TTremalinListe::AvecControlesEnfants() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (!FListeDeroulante || Controls(i) != &FListeDeroulante->Liste()) return true;
  return false;
}

void TTremalinListe::ControleInscrit(TDrawControl* AControle, TypeDrawCtrlKind AGenre) {
  const bool zoneFixe = TZonesFixesListe::EstGenreZoneFixe(AGenre);
  // Nothing is drawn during an export or measuring pass. A control of the cells does not draw
  // itself while the owner edits a cell, while a column describes its cell, nor while a paint runs
  // (the painter draws it in its cell as a step of the paint); a control of a fixed area not while
  // the areas' images are due to be painted again (they draw it then).
  AControle->OnAvantDessin = [this, zoneFixe](TDrawControl*) {
    if (EstPeintureSansHandle()) return false;
    if (zoneFixe) return !FHote->ZonesFixesARedessiner();
    return !FEnEdition && !FPeintureEnCours && !FLectureCellule;
  };
  // Nor is it moved by a column describing its cell.
  AControle->OnAvantDeplacement = [this](TDrawControl*) { return !FLectureCellule; };
  // Drawn on its own (a change of caption, of state), it is shown: over the grid's buffer, or in
  // its fixed area's image.
  AControle->OnApresDessin = [this, zoneFixe](TDrawControl*) {
    if (zoneFixe)
      FHote->RecopierZonesFixes();
    else if (!FPeintureEnCours && HandleAllocated())
      FHote->RedessinerSurvol();
  };
  AControle->OnEchelle = [this](TDrawControl*) { return FZoom; };
  // The cells' font and colour; a picture of a title takes the titles' bold font and colour.
  AControle->OnPolice = [this, zoneFixe](TDrawControl* C) {
    TCanvas* c = C->Canvas();
    if (!c) return;
    const bool titre = !zoneFixe && dynamic_cast<TCellImage*>(C) && C->Position().Y < HauteurTitres();
    PreparerPolice(*c, titre);
    c->Font.Color = titre ? CouleurTexteTitre : CouleurTexteParDefaut(true);
  };
  if (!zoneFixe) return;
  if (auto* combo = dynamic_cast<TDrawCombobox*>(AControle))
    combo->OnPlacerListe = [this, AGenre](TDrawControl*, TPoint& P) { PositionListeDeroulante(AGenre, P); };
}

void TTremalinListe::PositionListeDeroulante(TypeDrawCtrlKind AGenre, TPoint& APoint) {
  const TZonesFixesListe* z = FHote->ZonesFixes();
  if (!z || !TZonesFixesListe::EstGenreZoneFixe(AGenre)) return;
  const TPoint o = z->OrigineZone(AGenre);
  APoint.X += o.X - Left();
  APoint.Y += o.Y - Top();
}

TAbstractAutoCloseListBox* TTremalinListe::ListeDeroulante() {
  if (!FListeDeroulante) FListeDeroulante = std::make_unique<TAutoCloseListBoxAbstractLinker>(this);
  return FListeDeroulante.get();
}

std::vector<THtmlDocument*> TTremalinListe::DocumentsHtmlAuPoint(int32_t AX, int32_t AY) {
  std::vector<THtmlDocument*> documents;
  if (FPeintre->TailleCacheHtml() == 0) return documents;
  // The row provider owns the documents and may free one at any time: only what it gives now for
  // the cell under the point is touched, when the last paint drew it (its layout is current).
  CalculerInfosDessin();
  const TListCoord c = CoordDepuisPoint(AX, AY);
  if (c.X < 0 || c.Y < FFixedRows) return documents;
  std::function<void(const TypeInfosCell&)> recueillir = [&](const TypeInfosCell& ACell) {
    if (ACell.FDrawCell == dwHtml && ACell.FHtmlDoc && FPeintre->DocumentCacheDessine(ACell.FHtmlDoc) &&
        std::find(documents.begin(), documents.end(), ACell.FHtmlDoc) == documents.end())
      documents.push_back(ACell.FHtmlDoc);
    for (const TypeInfosCell& partie : ACell.FSplittedCells) recueillir(partie);
  };
  const TListCoord origine = OrigineFusion(c);
  for (const TListCoord& cellule : {c, origine}) {
    TypeInfoCumul cumul;
    TypeInfosCell description;
    if (InfosCumulCellule(cellule.X, cellule.Y, cumul, description)) recueillir(description);
    TRect r = RectCellule(cellule.X, cellule.Y);
    if (GetInfosCellule(cellule.X, cellule.Y, description, r)) recueillir(description);
    if (origine == c) break;
  }
  return documents;
}

void TTremalinListe::CopierEtAnnoncer(const std::string& ATexte, const std::string& AMessage) {
  if (ATexte.empty()) return;
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) s->EcrirePressePapiers(ATexte);
  AfficherToast(0, AMessage);
}

void TTremalinListe::AfficherToast(uint8_t AGenre, const std::string& AMessage) {
  FHote->AfficherMessage(AGenre, AMessage, KDureeMessageCopie);
}

void TTremalinListe::MasquerToast() {
  if (!FHote->MasquerMessage() || Destroying()) return;
  Invalidate();
  if (CanFocus() && !Focused()) SetFocus();
}

void TTremalinListe::RelacherControles() {
  for (TDrawControl* c : FControles->Controles()) c->AnnulerAppui();
}

TDrawControl* TTremalinListe::ControleCelluleAuPoint(int32_t AX, int32_t AY) {
  for (TDrawControl* c : FControles->Controles()) {
    const TypeDrawCtrlKind g = FControles->GenreDrawControl(c);
    if ((g == dckInnerCells || g == dckInnerCellsOverlay) && c->Visible() && c->Enabled() &&
        c->ContientPoint({AX, AY}))
      return c;
  }
  return nullptr;
}
