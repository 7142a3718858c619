#include "list/ModeStatistiquesListe.h"

#include "forms/VrSkinForm.h"
#include "list/VrSkinListe.h"

TModeStatistiquesListe::~TModeStatistiquesListe() { FermerFenetreStatistiques(); }

std::string TModeStatistiquesListe::LibelleCommande() const {
  return LoadResString(FFenetre ? ModeStatistiquesListe_RS_Quitter : ModeStatistiquesListe_RS_Activer);
}

void TModeStatistiquesListe::Basculer() {
  if (FFenetre)
    FermerFenetreStatistiques();
  else
    BasculerModeStatistiques();
}

void TModeStatistiquesListe::BasculerModeStatistiques() {
  if (FFenetre || !FabriqueStatistiquesRecensee()) return;
  EntrerModeStatistiques();
  FFenetre = InstanciateursServicesListe()->CreerFenetreStatistiques(FListe, nullptr);
  if (!FFenetre) {
    QuitterModeStatistiques();
    return;
  }
  if (auto* w = dynamic_cast<IWindowForm*>(FFenetre.get())) {
    const TPoint coin = FListe.ClientToScreen({FListe.Width(), 0});
    w->PositionnerPresDe(Rect(coin.X, coin.Y, coin.X, coin.Y));
    w->SetOnClose([this](TForm*, TCloseAction&) { FermerFenetreStatistiques(); });
    w->Montrer();
  }
}

void TModeStatistiquesListe::FermerFenetreStatistiques() {
  if (!FFenetre || FFermeture) return;
  FFermeture = true;
  IPtr<IFenetreStatistiquesListe> f = std::move(FFenetre);
  if (auto* w = dynamic_cast<IWindowForm*>(f.get())) {
    w->SetOnClose(nullptr);
    w->Cacher();
    w->Release();
  }
  f.reset();
  FFermeture = false;
  QuitterModeStatistiques();
}

void TModeStatistiquesListe::EntrerModeStatistiques() {
  if (FActif) return;
  FActif = true;
  TTremalinListe& g = FListe.Liste();
  g.DebuterMiseAJour();
  FOptionsAvant = g.Options();
  FOruOptionsAvant = g.OruOptions();
  g.SetOptions(Avec(Avec(g.Options(), goRangeSelect), goCellSelect));
  g.SetOruOptions(Sans(Avec(Avec(g.OruOptions(), AvecMultiSelec), AvecSelectionFixedCol), SansSelection));
  g.TerminerMiseAJour();
  FListe.CalculerDisposition();
}

void TModeStatistiquesListe::QuitterModeStatistiques() {
  if (!FActif || FFenetre) return;
  FActif = false;
  if (FListe.Destroying()) return;
  TTremalinListe& g = FListe.Liste();
  // The columns' statistics and selection marks go with the mode, shown columns or not.
  for (int32_t n = 1; n <= g.Colonnes().NombreColonnes(); ++n)
    if (TAbstractInfoColonne* c = g.Colonnes().GetInfoColonne(n)) {
      c->FStatTypeCell = dwDefault;
      c->FStatInfosCell.clear();
      c->Selected = false;
    }
  g.DefinirRectsAnimes({});
  g.SetOptions(FOptionsAvant);
  g.SetOruOptions(FOruOptionsAvant);
  FListe.CalculerDisposition();
}
