// The grid model's export and measuring passes: the export canvas, the texts and pictures the painters hand it, and the rows as text.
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

// Keeps an optional canvas that the export and measuring passes write into, and hands column
// measuring and row export to a TExportListe built for each call. CreerCanvasExport comes first;
// cell preparation, rectangle updates and texts then feed the canvas, the getters read the width,
// text or last picture, and LibererCanvasExport ends the pass. Without a canvas the feeding calls
// do nothing and the getters answer zero, null or an empty string, so callers need not test for
// one.
void TTremalinListe::CreerCanvasExport(TModeExport AMode) {
  TCanvas& reference = TPeintureListe(*this).CanvasBitmap();
  // The font goes onto the reference canvas before the export canvas is built on it, so the
  // reference already carries it when it is handed over.
  PreparerPolice(reference, false);
  const TMetriquesListe& m = FPeintre->Metriques();
  FCanvasExport = std::make_unique<TCanvasExportCSV>(reference, m.MargeStd(), m.PetiteMarge(), AMode);
}

void TTremalinListe::LibererCanvasExport() { FCanvasExport.reset(); }

void TTremalinListe::PreparerCelluleExport(const TRect& ARect) {
  if (FCanvasExport) FCanvasExport->PrepareNextCellExportCSV(ARect);
}

void TTremalinListe::EtendreRectExport(const TRect& ARect) {
  if (FCanvasExport) FCanvasExport->UpdateRect(ARect);
}

int32_t TTremalinListe::LargeurExport() const { return FCanvasExport ? FCanvasExport->GetWidth() : 0; }

const TImage* TTremalinListe::GraphiqueExport() const {
  return FCanvasExport ? FCanvasExport->DernierGraphique() : nullptr;
}

std::string TTremalinListe::TexteExport() const { return FCanvasExport ? FCanvasExport->GetTexte() : std::string(); }

TSize TTremalinListe::AjouterTexteExportCanvas(int AX, int AY, const std::string& ATexte, TFontStyles, TColor,
                                               TColor) {
  // Only the position and the text reach the canvas; the font style and the two colours are
  // dropped. Without a canvas the size returned is zero.
  return FCanvasExport ? FCanvasExport->AjouterTexte(AX, AY, ATexte) : TSize{};
}

void TTremalinListe::CollecterInfosColonne(int32_t ACol, uint8_t AMode) {
  TExportListe(*this).CollecterInfosColonne(ACol, AMode);
}

int32_t TTremalinListe::CalculerLargeurColonne(int32_t ACol, bool AAppliquer) {
  return TExportListe(*this).CalculerLargeurColonne(ACol, AAppliquer);
}

std::vector<std::string> TTremalinListe::ExporterLignes(char ASeparateur, TComponent* AEmetteur,
                                                        IFournisseurTexteRemplacementImage* AFournisseurImage,
                                                        const TSurAccederHintEvent& ASurTexteImage,
                                                        std::vector<std::string>* AColonnesSansTexte, int32_t ANiveau,
                                                        bool ASelectionSeule, bool AVersPressePapiers) {
  // What describes the caller (emitter, image text sources, list of columns without text) goes to
  // the temporary exporter, while the choices of rows and separator go to its call.
  return TExportListe(*this, {AEmetteur, AFournisseurImage, ASurTexteImage, AColonnesSansTexte})
      .ExporterLignes(ASeparateur, ANiveau, ASelectionSeule, AVersPressePapiers);
}

std::string TTremalinListe::TexteExportLignes(char ASeparateur, int32_t ANiveau, bool ASelectionSeule) {
  // Runs the same export with no emitter or image text source and with the clipboard flag off,
  // then joins the rows into one string.
  return TexteLignesExport(TExportListe(*this).ExporterLignes(ASeparateur, ANiveau, ASelectionSeule, false));
}

void TTremalinListe::InfosCelluleUsage(const TListCoord& ACell, TypeInfosCell& AInfos, TypeInfoCellExport AUsage,
                                       bool AFusions) {
  TExportListe(*this).InfosCelluleUsage(ACell, AInfos, AUsage, AFusions);
}
