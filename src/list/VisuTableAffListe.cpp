/*
 * Links a list to a separate window showing one article, in both directions. The window calls its
 * handler to select a row, and SignalerSelection sends it the article chosen in the list. The sort
 * index turns ranks into article numbers and back.
 */
#include "list/VisuTableAffListe.h"

#include <algorithm>

#include "list/TremalinListe.h"
#include "list/VrSkinListe.h"

bool THandlerEventFicheVisuTableAff::SelectionnerArticle(uint32_t ANumero) {
  if (!FListe) return false;
  TTremalinListe& g = FListe->Liste();
  xi::IInterfaceurListe* f = g.InterfaceurListe();
  xi::TIndexXi* index = f ? f->GetIndexTri() : nullptr;
  const int32_t rang = index ? index->RangDeNumero(ANumero) : 0;
  if (rang <= 0) return false;
  FListe->ViderSelection();
  g.RemplacerLignesSelectionnees({static_cast<uint32_t>(rang)});
  FListe->RendreSelectionVisible();
  return true;
}

TVisuTableAffListe::~TVisuTableAffListe() {
  // The window may still hold a reference to the handler, so its link to the panel is cut here.
  if (FHandler) FHandler->Detacher();
}

void TVisuTableAffListe::Ouvrir() {
  if (FSuiviSelection) {
    if (IWindowForm* f = FSuiviSelection->Fenetre()) f->Montrer();
    return;
  }
  const IPtr<IInstanciateurFicheVisuTableAff> fabrique = InstanciateurFicheVisuTableAff();
  if (!fabrique) return;
  TTremalinListe& g = FPanneau.Liste();
  const int32_t x = std::max(g.Width(), FPanneau.AscenseurV().Left() + FPanneau.AscenseurV().Width());
  const TPoint position = FPanneau.ClientToScreen({x, 0});
  if (FHandler) FHandler->Detacher();
  FHandler = Creer<THandlerEventFicheVisuTableAff>(&FPanneau);
  FSuiviSelection = fabrique->CreerFiche(&FPanneau, position, FPanneau.GetInterfaceurListe(),
                                         IPtr<IHandlerEventFicheVisuTableAff>(FHandler.get()), Modifiable);
  if (!FSuiviSelection) return;
  if (IWindowForm* f = FSuiviSelection->Fenetre()) f->SetOnClose([this](TForm*, TCloseAction&) { Fermer(); });
}

void TVisuTableAffListe::Fermer() {
  if (!FSuiviSelection) return;
  // The member is emptied before the window is touched, so a call that comes back here during
  // Cacher or Release finds nothing to close.
  const IPtr<IFicheVisuTableAff> fiche = std::move(FSuiviSelection);
  FSuiviSelection = nullptr;
  if (IWindowForm* f = fiche->Fenetre()) {
    f->SetOnClose(nullptr);
    f->Cacher();
    f->Release();
  }
}

void TVisuTableAffListe::SignalerSelection() {
  if (!FSuiviSelection) return;
  TTremalinListe& g = FPanneau.Liste();
  xi::IInterfaceurListe* f = g.InterfaceurListe();
  xi::TIndexXi* index = f ? f->GetIndexTri() : nullptr;
  if (!index) return;
  int32_t rang = 0;
  if (g.NombreLignesSelectionnees() > 0) {
    // The smallest rank wins, whatever the order of selection: rows 7, 3 and 5 give 3.
    rang = static_cast<int32_t>(g.LigneSelectionnee(1));
    for (int32_t i = 2; i <= g.NombreLignesSelectionnees(); ++i)
      rang = std::min(rang, static_cast<int32_t>(g.LigneSelectionnee(i)));
  } else if (!g.CellsSelection().Vide()) {
    // Grid rows include the fixed ones, while ranks start at 1: with 2 fixed rows, Y = 2 gives
    // rank 1 and Y = 1 gives 0, which is dropped below.
    rang = g.CellsSelection()[0].Y - g.FixedRows() + 1;
  }
  if (rang <= 0) return;
  if (const uint32_t n = index->NumeroParRang(rang)) FSuiviSelection->ArticleSelectionne(n);
}
