// The grid model's in-place editing: the cell edit call, the edited rectangles and the field's font.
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

void TTremalinListe::DebuterEdition(const TListCoord& ACell) { TEditionListe(*this).DebuterEdition(ACell); }
void TTremalinListe::FinirEdition() { TEditionListe(*this).FinirEdition(); }
void TTremalinListe::AnnulerRectEdition() {
  FinirEdition();
  Invalidate();
}
bool TTremalinListe::EditerCellule(const TListCoord& ACell, bool AParSouris, int32_t AX, int32_t AY) {
  return TEditionListe(*this).EditerCellule(ACell, AParSouris, AX, AY);
}
void TTremalinListe::CreerLigne(int32_t ACol) { TEditionListe(*this).CreerLigne(ACol); }

void TTremalinListe::EditerCelluleColonne(TAbstractInfoColonne* AColonne, const TListCoord& ACell,
                                          TypeEditionParties AMode, int32_t AX, int32_t AY, std::set<int32_t>& AParties,
                                          TypeToucheDeValidation& ATouche, bool& AContinuer) {
  // The pop-up menus (the grid's, the panel's) stay aside while the cell is edited, and come back
  // however it ends.
  struct TGardeMenu {
    TControl* Controle;
    TPopupMenu* Menu;
    explicit TGardeMenu(TControl* AControle) : Controle(AControle), Menu(AControle ? AControle->PopupMenu : nullptr) {
      if (Controle) Controle->PopupMenu = nullptr;
    }
    ~TGardeMenu() {
      if (Controle) Controle->PopupMenu = Menu;
    }
  } gardeGrille(this), gardePanneau(Parent());
  OublierAppui();
  // While the cell is edited the provider may free the documents the last paint drew: none is
  // looked at again before the next paint.
  FPeintre->ViderCacheHtml();
  // The column first edits the cell as it describes it (it knows the article); a column that
  // does not edit from the description edits by the grid's position.
  bool editee = false;
  uint32_t numero = 0;
  if (NumeroArticleLigne(ACell.Y, numero) && numero != 0) {
    TypeInfosCell d;
    d.DefaultsProps(FRectEdition, {ACell.X, ACell.Y});
    TListOruDrawState etat{};
    if (AColonne->GetInfosCell(numero, etat, d)) {
      if (d.FDrawCell != dwSplittedCell) {
        editee = AColonne->AppliquerProcedureEditionInfosCell(numero, d, ATouche, AContinuer);
      } else {
        // A split cell: its parts depth-first (a part's own parts before it), each laid out as
        // painted; by mouse only the parts under the point, then the parts of the same identifier,
        // otherwise every part that edits.
        std::vector<TypeInfosCell> parties;
        std::function<void(const TypeInfosCell&, const TRect&)> etaler = [&](const TypeInfosCell& C, const TRect& R) {
          if (C.FDrawCell == dwSplittedCell) {
            const std::vector<TRect> rects = FPeintre->RectsCellulesScindees(C, R);
            for (size_t i = 0; i < C.FSplittedCells.size() && i < rects.size(); ++i) etaler(C.FSplittedCells[i], rects[i]);
          }
          parties.push_back(C);
          parties.back().FCellRect = R;
        };
        etaler(d, FRectEdition);
        const TRect rectCellule = FRectEdition;
        for (TypeInfosCell& p : parties) {
          if (p.CustomIdEditionSplitted < 0 || p.FDrawCell == dwSplittedCell) continue;
          if (AMode == epSousPoint) {
            if (!p.FCellRect.Contains({AX, AY})) continue;
            AParties.insert(p.CustomIdEditionSplitted);
          } else if (AMode == epMemesParties && AParties.count(p.CustomIdEditionSplitted) == 0) {
            continue;
          }
          FRectEdition = p.FCellRect;
          FRectEditionEcran = p.FCellRect;
          FRectEditionEcran.Offset(ClientOrigin().X, ClientOrigin().Y);
          Invalidate();
          if (AColonne->AppliquerProcedureEditionInfosCell(numero, p, ATouche, AContinuer)) editee = true;
        }
        FRectEdition = rectCellule;
      }
    }
  }
  if (!editee) AColonne->AppliquerProcedureEdition(ACell.X, ACell.Y, ATouche, AContinuer);
  Invalidate();
}

TRect TTremalinListe::RectSaisie(const TRect& ARect) {
  const int32_t m = FPeintre->Metriques().MargeStd();
  if (FEnEditionCellule && !FRectEdition.IsEmpty()) {
    FEditionValidee = true;
    return RectLigneTexte(FRectEdition, m);
  }
  return RectEditionAuPoint(ARect);
}

TRect TTremalinListe::RectEditionAuPoint(const TRect& ARect) {
  CalculerInfosDessin();
  const TListCoord c = CoordDepuisPoint((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2);
  if (c.X < 0 || c.Y < 0) return ARect;
  FEditionValidee = true;
  return RectEditionCellule(c.X, c.Y, FPeintre->Metriques().MargeStd());
}

TRect TTremalinListe::RectTexteCumul(const TAbstractInfoColonne* AColonne, const TRect& ARect, const TypeInfoCumul& ACumul) {
  return FPeintre->RectTexteCumul(AColonne ? FColonnes->IndiceVisible(AColonne) : -1, ARect, ACumul);
}

TRect TTremalinListe::RectEditionCellule(int32_t ACol, int32_t ARow, int32_t AMarge) {
  // The merged cell covering it, else the cell clipped to the visible area.
  const TListCoord o = OrigineFusion({ACol, ARow});
  const int32_t span = std::max(ColSpanCellule(o), 1);
  TRect r = span > 1 ? RectCellules(o.X, ARow, o.X + span - 1, ARow, false, true) : RectCellule(ACol, ARow, true);
  const int32_t c0 = span > 1 ? o.X : ACol;
  TypeInfoCumul cumul;
  TypeInfosCell cellule;
  if (InfosCumulCellule(c0, ARow, cumul, cellule)) {
    TAbstractInfoColonne* colonne = FColonnes->InfoColonneVisible(ACol);
    if ((colonne && colonne->EstColonneRetraitCumul(cumul.NumeroArticle, ACol, cumul)) ||
        cumul.CustomLastLevelOrRepetitionIndent >= 1) {
      r = RectTexteCumul(colonne, r, cumul);
      if (!cellule.Initialized()) r.Left -= FPeintre->Metriques().MargeStd();
    } else if (!(FColonneCoches && ACol == 0)) {
      // After the row's prefix and buttons; a grouping row's text spans the list.
      const int32_t x = FPeintre->FinBoutonsCumul(cumul);
      if (cumul.DessinCumul == xi::dcLigne || cumul.DessinCumul == xi::dcTitre) {
        r.Left = x;
        r.Right = FDrawInfo.ListWidth;
      } else if (r.Left <= x && x <= r.Right) {
        r.Left = x;
      }
    }
  }
  return RectLigneTexte(r, AMarge);
}

TRect TTremalinListe::RectLigneTexte(const TRect& ASource, int32_t AMarge) const {
  TRect r = ASource;
  if (AMarge < 1) return r;
  const int32_t h = FTailleCaractere.cy;
  if (TMetriquesListe::HauteurSuffisante(r, AMarge, h))
    r.Top += AMarge;
  else
    r.Top += (r.Height() - h) / 2;
  r.Left += AMarge;
  r.Right -= AMarge;
  r.Bottom = r.Top + h;
  return r;
}

HRESULT TTremalinListe::QueryInterface(const TGUID& AIID, IInterface*& AObjet) {
  AObjet = nullptr;
  if (auto caster = CasterInterface(AIID))
    if (IInterface* p = caster(static_cast<ISaisieCustomEdition*>(this))) {
      AObjet = p;
      return S_OK;
    }
  return E_NOINTERFACE;
}

int TTremalinListe::TaillePoliceSaisie() {
  return DecalageTaillePolice(0, fontDefault) + FTaillePolice - 1;
}
