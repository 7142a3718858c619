#include "listext/InfoColonneListeSelec.h"

#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"
#include "listext/VrListeSelec.h"

void TInfoColonneListeSelec::Creer(const std::string& ANom, int32_t ALargeur, const std::string& AHint,
                                   bool AEditable) {
  CreateNom(ANom, ALargeur, AHint);
  FEditable = AEditable;
}

bool TInfoColonneListeSelec::GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& AInfosCell) {
  const int32_t rang = static_cast<int32_t>(ANumero) - 1;
  if (EstColonneCoches()) {
    TypeCocheSelec coche = FListeSelec->CocheAffichee(rang, false);
    if (coche == csPasDeCoche) return false;
    AInfosCell.CreateCoche(coche, false);
    return true;
  }
  bool afficher = true;
  const bool selectionnee = (AState & (1u << gdSelected)) != 0;
  TypeOptionsAffichageCellule o = FListeSelec->OptionsAffichageCellule(FColContenu, rang, selectionnee, afficher);
  if (!o.FEstSelectionne) AState &= static_cast<TListOruDrawState>(~(1u << gdSelected));
  if (!afficher) return false;
  // A cell the provider shows as HTML, when the list allows documents in its cells.
  if (o.FAfficherEnHtml && FListeSelec->Option(cSelecAvecDocumentHtml)) {
    AInfosCell.CreateHtmlStd(FListeSelec->TexteCellule(FColContenu, rang));
    return true;
  }
  AInfosCell.CreateStd(FListeSelec->TexteCellule(FColContenu, rang), o.HAlign, "");
  return true;
}

void TInfoColonneListeSelec::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  if (!EstColonneCoches()) {
    TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
    return;
  }
  // The general check box, once, on the last title row.
  TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
  TPeintreCellules* peintre = Grille() ? Grille()->Peintre() : nullptr;
  if (!peintre) return;
  TypeCocheSelec coche = FListeSelec->CocheAffichee(-1, true);
  if (coche != csPasDeCoche) (void)peintre->DrawStdCocheTitle(ARect, coche);
}

void TInfoColonneListeSelec::AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                                       bool& AContinuerEdition) {
  AToucheFinale = tvAucune;
  AContinuerEdition = false;
  if (EstColonneCoches() || !OruStringList) return;  // the check column's presses are the list's own
  const int32_t rang = ARow - OruStringList->FixedRows();
  if (rang == -1 && FListeSelec->Option(cSelecAvecLigneNouveau)) {
    (void)FListeSelec->CreerCellule(FColContenu, true, AContinuerEdition);
    // The next creation column comes with the key that moves forward.
    if (AContinuerEdition) AToucheFinale = tvTabulationAvant;
    return;
  }
  if (rang < 0) return;
  int32_t r = rang;
  (void)FListeSelec->ModifierCelluleClic(r, FColContenu, true);
}
