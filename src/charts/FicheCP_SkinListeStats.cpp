/*
 * Builds the statistics window over one source and passes its events on to three tab panels.
 * DebuterSelection opens a new selection, SignalerSelectionEnCours shows a toast while it is made,
 * and Rafraichir removes the toast and shows the result; the first and last also go to the tabs,
 * after the window has seen to its own title. The panels are created only if the source offers
 * IDataAccess, so their pointers are tested before use.
 */
#include "charts/FicheCP_SkinListeStats.h"

#include "list/VrSkinListe.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"

namespace {
TVrTabSheet* Onglet(TVrPageControl* APages, TComponent* AOwner, const std::string& ATitre) {
  auto* t = new TVrTabSheet(AOwner);
  t->SetCaption(ATitre);
  t->SetPageControl(APages);
  return t;
}
// T needs a constructor taking the owner and the source. The window owns the panel, while the tab
// sheet is just its visual parent.
template <class T>
T* Enfant(TFormSkinListeStats* AFenetre, TVrTabSheet* AOnglet, IInterface* ASource) {
  auto* f = new T(AFenetre, ASource);
  f->SetParent(AOnglet);
  f->SetAlign(TAlign::alClient);
  f->Show();
  return f;
}
}  // namespace

TFormSkinListeStats::TFormSkinListeStats(TComponent* AOwner, IInterface* ASource)
    : TVrSkinForm(AOwner, 1), TObjetInterfacable(false), FSource(ASource) {
  SetCaption("Graphique");
  SetBounds(Left(), Top(), 699, 376);
  SetRedimensionnable(true);
  SetMaximiser(true);
  FPanelTitre = new TVrPanelTitre(this);
  FPanelTitre->SetParent(this);
  FPanelTitre->SetAlign(TAlign::alTop);
  FPanelTitre->SetAlignWithMargins(true);
  FPanelTitre->SetHeight(26);
  FPageCtrlStats = new TVrPageControl(this);
  FPageCtrlStats->SetParent(this);
  FPageCtrlStats->SetAlign(TAlign::alClient);
  FTSFunc = Onglet(FPageCtrlStats, this, LoadResString(FicheCP_SkinListeStats_RS_Numeriques));
  FTSPie = Onglet(FPageCtrlStats, this, LoadResString(FicheCP_SkinListeStats_RS_Camembert));
  FTSHistoBase = Onglet(FPageCtrlStats, this, LoadResString(FicheCP_SkinListeStats_RS_PointHisto));
  (void)Supports<IDataSourceListe>(ASource, FSourceListe);
  if (Supports<IDataAccess>(ASource, FAcces)) {
    FFonctions = Enfant<TFormFonctionsStats>(this, FTSFunc, ASource);
    FCamembert = Enfant<TFormGenerationStatistiquesListe>(this, FTSPie, ASource);
    FPointHisto = Enfant<TFormGenerationGraphiquePointHisto>(this, FTSHistoBase, ASource);
  }
  SetTitre(LoadResString(FicheCP_SkinListeStats_RS_SelectionnerCellules));
}

TFormSkinListeStats::~TFormSkinListeStats() = default;

void TFormSkinListeStats::SetTitre(const std::string& ATitre) {
  FTitre = ATitre;
  FPanelTitre->SetTitre(ATitre);
}

void TFormSkinListeStats::DebuterSelection() {
  SetTitre(LoadResString(FicheCP_SkinListeStats_RS_SelectionnerCellules));
  if (FFonctions) FFonctions->DebuterSelection();
  if (FCamembert) FCamembert->DebuterSelection();
  if (FPointHisto) FPointHisto->DebuterSelection();
}

void TFormSkinListeStats::SignalerSelectionEnCours() {
  AfficherToast(0, LoadResString(FicheCP_SkinListeStats_RS_EnCours), false);
}

void TFormSkinListeStats::Rafraichir() {
  if (FAcces && FSourceListe) {
    const std::vector<TypeInfosCell>& cellules = FAcces->GetCellules();
    const TypeInfosCell* premiere = nullptr;
    // Cells at (0, 0) are passed over when looking for the start of the range, and the title stays
    // as it was if nothing else is found. With cells (0,0), (2,3) and (4,9) the title runs from
    // the reference of (2,3) to that of (4,9).
    for (const TypeInfosCell& c : cellules)
      if (c.FCellPos.X != 0 || c.FCellPos.Y != 0) {
        premiere = &c;
        break;
      }
    if (premiere) {
      const TypeInfosCell& derniere = cellules.back();
      SetTitre(Format(LoadResString(FicheCP_SkinListeStats_RS_Plage),
                      {FSourceListe->ReferenceCellule({premiere->FCellPos.X, premiere->FCellPos.Y}),
                       FSourceListe->ReferenceCellule({derniere.FCellPos.X, derniere.FCellPos.Y})}));
    }
  }
  // Ends the message shown by SignalerSelectionEnCours, even when no cell was selected.
  MasquerToast();
  if (FFonctions) FFonctions->Rafraichir();
  if (FCamembert) FCamembert->Rafraichir();
  if (FPointHisto) FPointHisto->Rafraichir();
}

bool TFormSkinListeStats::ADesDonnees() {
  return (FFonctions && FFonctions->ADesDonnees()) || (FCamembert && FCamembert->ADesDonnees()) ||
         (FPointHisto && FPointHisto->ADesDonnees());
}

void TFormSkinListeStats::Positionner() {
  TVrSkinForm::Positionner();
  // The refresh comes first because the choice of page asks the tabs whether they have data; the
  // pie page is the fallback, even when it is empty.
  Rafraichir();
  if (FPointHisto && FPointHisto->ADesDonnees())
    FPageCtrlStats->SetActivePage(FTSHistoBase);
  else if (FFonctions && FFonctions->ADesDonnees())
    FPageCtrlStats->SetActivePage(FTSFunc);
  else
    FPageCtrlStats->SetActivePage(FTSPie);
}

IPtr<IFenetreStatistiquesListe> TInstanciateurStatistiquesListe::CreerFenetreStatistiques(TVrCustomSkinListe& AListe,
                                                                                           IInterface* ASource) {
  TComponent* proprietaire = AListe.FormeParente();
  if (!proprietaire)
    if (TApplication* a = ApplicationSiCreee()) proprietaire = a->MainForm();
  // The owner can still be null, if the list is on no form and there is no application or main
  // form.
  auto* f = Creer<TFormSkinListeStats>(proprietaire, ASource);
  return IPtr<IFenetreStatistiquesListe>(static_cast<IFenetreStatistiquesListe*>(f));
}

void RecenserInstanciateurStatistiquesListe() {
  // Assigning replaces whatever factory was held before, so a second call just installs a new one.
  InstanciateursServicesListe() =
      IPtr<IInstanciateursServicesListe>(Creer<TInstanciateurStatistiquesListe>());
}
