/*
 * Gives the default behaviour of a selection list's provider, and the presets that describe a cell
 * before it is painted. The presets build on one another: Create fills a standard record, which
 * InitTotal, InitCumul or AfficherHtml then alter, and GetState turns the result into draw flags.
 * The provider's defaults keep no state of their own and read the list passed to them at each
 * call. Loading and validating have no default and throw.
 */
#include "listext/ContenuSelec.h"

#include <algorithm>

#include "core/I_MessageSimple.h"
#include "list/VrSkinListe.h"
#include "listext/VrListeSelec.h"

TypeOptionsAffichageCellule TypeOptionsAffichageCellule::Create(int32_t ARang, bool AFixedCell) {
  TypeOptionsAffichageCellule r;
  r.FRang = ARang;
  r.InitStandard();
  r.RowsViewAFusionner[0] = ARang;
  r.RowsViewAFusionner[1] = ARang;
  // Must follow InitStandard, which sets the font colour back to 0.
  if (AFixedCell) {
    r.FFixedCell = true;
    r.FontColor = clNone;  // the list's default colour
  }
  return r;
}

// Resets the look of the cell only: the row, the fixed, selected and editable flags, the merges
// and the buttons keep their values.
void TypeOptionsAffichageCellule::InitStandard() {
  FTypeCellule = caa_Standard;
  FAfficherEnHtml = false;
  FConserverFondCelluleHtml = true;
  HAlign = taLeftJustify;
  VAlign = taAlignTop;
  FontStyles = 0;
  FontColor = 0;
  FontColorMemeSurSelection = false;
  BrushStyle = TBrushStyle::bsSolid;
  Indentation = 0;
  MargeGauche = 0;
  DecalageDroiteTexte = -1;
}

void TypeOptionsAffichageCellule::InitTotal(TypeTotalStyle ATotalStyle) {
  FTypeCellule = caa_Total;
  HAlign = taRightJustify;
  FTotalStyle = ATotalStyle;
  FontStyles = fsBold;
  FontColor = clNone;
}

void TypeOptionsAffichageCellule::InitCumul(int32_t ALvl, bool AEditable) {
  FTypeCellule = caa_Cumul;
  // Editing can only be withdrawn here: a cell that was not editable stays so even when AEditable
  // is true.
  EstEditable = EstEditable && AEditable;
  HAlign = taLeftJustify;
  FTotalStyle = tsDarkTotal;
  FontStyles = fsBold;
  FontColor = 0;
  FusionLigneEntiere = true;
  // Grouping details already at this level are kept as they are. Otherwise they are rebuilt with
  // the same expanded state, level 2 for instance giving the pair 2 and 3.
  if (InfosCumul.FLevel != ALvl) InfosCumul = xi::TypeInfoCumul::CreateLevel(InfosCumul.FEstDeploye, ALvl, ALvl + 1, xi::dcLigne);
  FFixedCell = false;
}

void TypeOptionsAffichageCellule::AfficherHtml(bool AConserverFondCellule) {
  FAfficherEnHtml = true;
  FConserverFondCelluleHtml = AConserverFondCellule;
  // A clear brush lets the background already painted show through the text. Without it the brush
  // style stays as it was set before.
  if (AConserverFondCellule) BrushStyle = TBrushStyle::bsClear;
}

// The flags are bit positions, hence the shifts. A record fresh from Create for a fixed cell gives
// gdFixed and gdNotEditable, because EstEditable starts false.
TListOruDrawState TypeOptionsAffichageCellule::GetState() const {
  TListOruDrawState s = 0;
  if (FEstSelectionne) s |= 1u << gdSelected;
  if (!EstEditable) s |= 1u << gdNotEditable;
  if (FFixedCell) s |= 1u << gdFixed;
  return s;
}

bool TContenuSelec::Valider(TListeSelec*, const TypeRangs&, const TypeRangs&) {
  throw EAbstractError("Erreur interne : méthode abstraite Valider appelée sur " + ClassName() + ".");
}

bool TContenuSelec::Charger(TListeSelec*, TypeRangs&, TypeRangs&, int32_t&, bool) {
  throw EAbstractError("Erreur interne : méthode abstraite Charger appelée sur " + ClassName() + ".");
}

int32_t TContenuSelec::GetNombreLignes(TListeSelec* AListe) { return AListe->NombreLignes(); }

void TContenuSelec::CocherLignes(TListeSelec* AListe, TypeEtatCoche AEtat, const TypeRangs& ARangs) {
  for (int32_t r : ARangs) {
    bool ok = EstSelectionnable(AListe, r, -1);
    // The adjustment has the last word: it can refuse a row accepted above or accept a refused
    // one.
    AjusterSelectionnable(AListe, r, -1, ok);
    if (!ok) continue;
    // The user's state of the row, with its linked and incompatible rows; no after-change step here.
    uint8_t etat = AEtat == cEtatDecoche ? ecdDecocher : ecdCocher;
    // The linked rows include the row itself by default; an override that leaves it out would
    // leave that row's check unchanged.
    for (int32_t l : GetLignesLiees(r)) AListe->SetEtatCoche(l, etat, 2, true);
  }
}

TypeEtatCoche TContenuSelec::GetEtatCocheGenerale(TListeSelec* AListe) {
  TypeRangs choisis = AListe->GetRangsSelectionnes();
  if (choisis.empty()) return cEtatDecoche;
  TypeRangs avecCoche = AListe->GetLignesAvecCoche();
  AListe->RetirerLignesMasquees(avecCoche);
  // The binary search needs the chosen rows in ascending order. With 1, 3 and 5 chosen, visible
  // check boxes on 1 and 3 give checked, while 1 and 2 give mixed. Chosen rows without a check box
  // do not count.
  for (int32_t r : avecCoche)
    if (!std::binary_search(choisis.begin(), choisis.end(), r)) return cEtatMixte;
  return cEtatCoche;
}

// Refusing returns False before ARangs is touched.
bool TContenuSelec::ClicCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral, TypeRangs& ARangs) {
  if (AListe->Option(cSelecSansCocheGenerale)) return false;
  if (!EstCochable(-1)) return false;
  // Checked rows the user may not edit are put back into the choice, so that clearing everything
  // does not uncheck them.
  TypeRangs fixes = AListe->GetLignesCocheesNonEditables();
  auto tousModifiables = [&] {
    TypeRangs r = AListe->GetLignesCochesEditables();
    r.insert(r.end(), fixes.begin(), fixes.end());
    return r;
  };
  // From unchecked, a press returns to the rows checked at the start, or takes all the modifiable
  // ones if there were none. From checked it leaves the locked rows alone, and from mixed it
  // completes the choice.
  switch (AEtatGeneral) {
    case cEtatDecoche: {
      ARangs = AListe->GetLignesDEtatCocheInitial(cEtatCoche);
      if (ARangs.empty()) ARangs = tousModifiables();
      break;
    }
    case cEtatCoche: ARangs = fixes; break;
    default: ARangs = tousModifiables(); break;
  }
  AListe->RetirerLignesMasquees(ARangs);
  return true;
}

void TContenuSelec::SurDeploiement(TListeSelec* AListe, bool ADeployer) {
  // Only collapsing a line in cell selection mode drops the selected cells; expanding keeps them.
  if (!AListe->Option(cSelecSelectionCellule) || ADeployer) return;
  AListe->ViderCellulesSelectionnees();
  // The grid's cells go too (its rows are empty while it selects cells).
  if (TVrCustomSkinListe* l = AListe->ListeChoix(); l && l->Liste().AOption(goCellSelect) && !l->Liste().CellsSelection().Vide())
    l->Liste().RemplacerLignesSelectionnees({});
}

void TContenuSelec::SignalerSuppressionImpossible(TListeSelec*, const TypeRangs&) {
  (void)AfficherInformationSimple(LoadResString(VrListeSelec_RS_MessageParDefautSuppressionArticleNonSupprimable),
                                  LoadResString(VrListeSelec_RS_SuppressionImpossible));
}

bool TContenuSelec::PeutSupprimer(TListeSelec* AListe, const TypeRangs&, std::string& AMessage) {
  // Cleared first, so that a text left by an earlier call is not taken for the reason of a
  // refusal.
  AMessage.clear();
  return AListe->Options().ContientUne({cSelecSupprPoubelle, cSelecSupprAvecInfoFantome, cSelecSupprSansInfoFantome});
}

bool TContenuSelec::PeutGlisser(TListeSelec* AListe, TDragControlTremalin*, const TypeCoordListeSelec&) {
  return AListe->Option(cSelecSupprAvecInfoFantome);
}

std::string TContenuSelec::GetHintCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang, bool& AForcer) {
  AForcer = false;
  // Tested before the row, so the check column has no hint on title rows either.
  if (AColonne == -1) return {};
  if (ARang < 0) return GetLibelleTitre(AListe, AColonne, ARang);
  return GetTexteCellule(AListe, AColonne, ARang);
}

// The bound list's default height as it stands: its form scales it with the screen's resolution.
int32_t TContenuSelec::GetHauteurLigne(TListeSelec* AListe, int32_t) {
  if (TVrCustomSkinListe* l = AListe->ListeChoix()) return l->Liste().DefaultRowHeight();
  // Used while no grid is bound to the list.
  return AListe->HauteurLigneDefaut;
}

bool TContenuSelec::EstValidable(TListeSelec*, const TypeEnsembleRangs& ASelection, const TypeEnsembleRangs& ADecoches) {
  // Unchecking alone is enough to validate, even with nothing newly chosen.
  return ASelection.Nombre() > 0 || ADecoches.Nombre() > 0;
}
