/*
 * Lists the options of one or more wrappers in an editable table and sends each edit back to the
 * wrapper it came from. Remplir copies the options into rows, and a row keeps two indices, the
 * wrapper's place in FWrappers and the option's place in that wrapper, which lead back to the live
 * option. An edit goes from the column object to EditerCellule, then to the wrapper, then through
 * Appliquer, and RemplirTextes rereads the row. FAppliquerImmediatement decides both whether
 * Appliquer binds the values at once and whether the destructor deletes the wrappers. The free
 * functions at the end open the window modeless, owning its wrappers, or modal on a borrowed one.
 */
#include "diagnostics/VrFicParametrageTremalin.h"

#include <algorithm>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/OptionsWrapperSolvard.h"
#include "diagnostics/FrameSaisieDiverse.h"
#include "diagnostics/OptionsExemple.h"
#include "platform/ui/Application.h"
#include "list/TremalinListe.h"
#include "shell/FicheLanceurSolvard.h"
#include "xi/BTree.h"

namespace {

// The column of one kind of the options list.
class TInfoColonneOption : public TInfoColonne {
 public:
  TInfoColonneOption(TypeColonneListe AGenre, TVrFicheParametrageTremalin& AFiche) : FGenre(AGenre), FFiche(AFiche) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    TypeOption l{};
    if (!FFiche.Table().Lire(ANumero, l) || l.FEstGroupe) return false;
    switch (FGenre) {
      // The index counts from 0 inside the wrapper and is shown from 1: option 0 reads "1".
      case TypeColonneListe::colId: ACell.CreateStd(std::to_string(l.FIdxWrapper + 1), taRightJustify, ""); break;
      case TypeColonneListe::colProp: ACell.CreateStd(l.FProp, taLeftJustify, ""); break;
      case TypeColonneListe::colDesc: ACell.CreateStd(l.FDesc, taLeftJustify, ""); break;
      case TypeColonneListe::colType: ACell.CreateStd(l.FType, taLeftJustify, ""); break;
      case TypeColonneListe::colVal: ACell.CreateStd(l.FVal, taLeftJustify, ""); break;
      case TypeColonneListe::colDefault:
        if (l.FDefault) ACell.CreateImage("CocheVerte", taCenter, "", TVerticalAlignment::taVerticalCenter);
        else ACell.CreateStd("", taLeftJustify, "");
        break;
    }
    // Bold marks an option that differs from its default. The number and the tick column stay
    // plain, since the missing tick already says it.
    if (!l.FDefault && FGenre != TypeColonneListe::colId && FGenre != TypeColonneListe::colDefault)
      ACell.SetFontStyle(fsBold);
    ACell.FHint = l.FDesc;
    return true;
  }
  // Option rows alternate by their place under their parent row: the group row in grouped mode, the
  // top of the list in flat mode (the rows above with the same parent are counted).
  bool AlternanceLigne(uint32_t ANumero, int32_t ARow, TOruDrawState& AAlternance) override {
    TypeOption l{};
    if (!FFiche.Table().Lire(ANumero, l) || l.FEstGroupe) return false;
    TTremalinListe& g = FFiche.ListeParam->Liste();
    int32_t rang = 1;
    // Walks up from the row just above and stops at the first row that is no sibling. In flat mode
    // all options have parent 0, so the walk goes up to the fixed rows and its cost grows with the
    // row's position.
    for (int32_t y = ARow - 1; y >= g.FixedRows(); --y) {
      uint32_t k = 0;
      TypeOption f{};
      if (!g.NumeroArticleLigne(y, k, true) || !FFiche.Table().Lire(k, f) || f.FEstGroupe || f.FNumeroPere != l.FNumeroPere)
        break;
      ++rang;
    }
    // rang counts the row itself: the first option under its parent has rang 1 and takes
    // gdAlternate2, the second has rang 2 and takes gdAlternate1.
    AAlternance = rang % 2 == 0 ? gdAlternate1 : gdAlternate2;
    return true;
  }
  // The list's cell edit: the row's article comes with the cell (group rows describe no cell and
  // are not edited).
  bool AppliquerProcedureEditionInfosCell(uint32_t ANumero, const TypeInfosCell&, TypeToucheDeValidation&,
                                          bool& AContinuer) override {
    // EditerCellule carries out the whole edit, dialog included, so nothing is left for the list
    // to continue.
    AContinuer = false;
    FFiche.EditerCellule(ANumero, FGenre);
    return true;
  }

 private:
  TypeColonneListe FGenre;
  // A plain reference: the window must outlive the column, which is why its destructor deletes the
  // list itself before the table goes.
  TVrFicheParametrageTremalin& FFiche;
};

// The characters a value keeps at least when the widths are spread.
constexpr int32_t KNombreMinCharValeur = 6;

// Brings the comparison down to -1, 0 or 1, so that Comparer can multiply it by a direction. r
// starts at 0: texts count as equal if ComparerTexte leaves it alone.
int32_t ComparerTextes(const std::string& A, const std::string& B) {
  int32_t r = 0;
  (void)ComparerTexte(A, B, r);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The table

TTableAffOptions::TTableAffOptions() {
  // These strings name fields of TypeOption. A field renamed in the record must be renamed here
  // too, as the compiler does not check them.
  DefinirTris("FNumeroPere", "FEstGroupe", "", "FEstDeploye", "FChampTri", "FVisible");
  SetArborescence(true);
}

// Negative when A comes first. Options are compared on ColonneTri alone, which the list's sort
// handler sets before it resets the table; options equal on that column answer 0, with no second
// key.
int32_t TTableAffOptions::Comparer(const TypeOption& A, const TypeOption& B) {
  // The table applies the list's direction to this order: group rows, always in ascending order of
  // their wrapper's name, take it back.
  const int32_t sens = Interfaceur() && Interfaceur()->GetSensTris()[0] < 0 ? -1 : 1;
  if (A.FEstGroupe || B.FEstGroupe) {
    // In a descending sort sens is -1: groups "A" and "B" compare as -1, this answers 1, and the
    // table's own reversal puts "A" first again.
    if (A.FEstGroupe && B.FEstGroupe) return sens * ComparerTextes(A.FDesc, B.FDesc);
    // A group row stands before an option row in both directions, by the same double reversal.
    return sens * (A.FEstGroupe ? -1 : 1);
  }
  int32_t r = 0;
  switch (ColonneTri) {
    case TypeColonneListe::colId: r = A.FIdxWrapper < B.FIdxWrapper ? -1 : A.FIdxWrapper > B.FIdxWrapper; break;
    // Ascending order puts the changed options first: A changed and B at its default gives -1.
    case TypeColonneListe::colDefault: r = A.FDefault == B.FDefault ? 0 : (A.FDefault ? 1 : -1); break;
    case TypeColonneListe::colProp: r = ComparerTextes(A.FProp, B.FProp); break;
    case TypeColonneListe::colDesc: r = ComparerTextes(A.FDesc, B.FDesc); break;
    case TypeColonneListe::colType: r = ComparerTextes(A.FType, B.FType); break;
    case TypeColonneListe::colVal: r = ComparerTextes(A.FVal, B.FVal); break;
  }
  return r;
}

void TTableAffOptions::RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeOption& E) {
  if (!E.FEstGroupe) {
    AInfo = xi::TypeInfoCumul{};
    AInfo.NumeroArticle = ANumero;
    return;
  }
  // A group row is drawn as a single line with the wrapper's name in place of cells; its open
  // state comes from the record, which BasculerGroupement rewrites.
  AInfo = xi::TypeInfoCumul::CreateLigneSeule(E.FEstDeploye, xi::dcLigne);
  AInfo.NumeroArticle = ANumero;
  AInfo.Texte = E.FDesc;
}

// ---------------------------------------------------------------------------------------------
// The window

TVrFicheParametrageTremalin::TVrFicheParametrageTremalin(TComponent* AOwner, std::vector<TOptionsWrapper*> AWrappers,
                                                         bool AAppliquerImmediatement, bool AAvecExemple)
    : TVrSkinForm(AOwner, 1), TObjetInterfacable(false), FWrappers(std::move(AWrappers)),
      FAppliquerImmediatement(AAppliquerImmediatement) {
  KeyPreview = true;
  SetRedimensionnable(true);
  Position = TPosition::poOwnerFormCenter;
  SetCaption(LoadResString(VrFicParametrageTremalin_RS_Titre));
  SetBounds(0, 0, 1167, 624);
  auto panneau = [this](int AHauteur) {
    auto* p = new TVrSkinPanel(this);
    p->SetParent(this);
    p->SetHeight(AHauteur);
    p->SetAlign(TAlign::alBottom);
    return p;
  };
  auto bouton = [](TVrSkinPanel* AParent, const TResourceString& ATexte, int ALargeur, TAlign AAlign) {
    auto* b = new TVrButton(AParent);
    b->SetParent(AParent);
    b->SetCaption(LoadResString(ATexte));
    b->SetWidth(ALargeur);
    b->SetAlign(AAlign);
    b->TabStop = true;
    return b;
  };
  PanelBouton = panneau(26);
  BtnFermer = bouton(PanelBouton, VrFicParametrageTremalin_RS_Ok, 69, TAlign::alRight);
  BtnAnnuler = bouton(PanelBouton, VrFicParametrageTremalin_RS_Annuler, 69, TAlign::alRight);
  BtnDemo = bouton(PanelBouton, VrFicParametrageTremalin_RS_Exemple, 70, TAlign::alLeft);
  BtnDemo->OnClick = [this](TControl*) { OuvrirExemple(); };
  BtnDemo->SetVisible(AAvecExemple);
  // With edits applied at once there is nothing left to cancel, so a single closing button
  // remains. Otherwise the two buttons end the modal loop, and their results are what
  // ConfigurerOptions hands to its caller.
  if (FAppliquerImmediatement) {
    BtnFermer->SetCaption(LoadResString(VrFicParametrageTremalin_RS_Fermer));
    BtnFermer->OnClick = [this](TControl*) { Close(); };
    BtnAnnuler->Hide();
  } else {
    BtnFermer->ModalResult = mrOk;
    BtnAnnuler->ModalResult = mrCancel;
  }
  PanelValeursParDefaut = panneau(26);
  BtnValeursParDefaut = bouton(PanelValeursParDefaut, VrFicParametrageTremalin_RS_ValeursParDefaut, 256, TAlign::alLeft);
  BtnValeursParDefaut->OnClick = [this](TControl*) { ValeursParDefaut(); };
  BtnSave = bouton(PanelValeursParDefaut, VrFicParametrageTremalin_RS_Sauvegarder, 93, TAlign::alLeft);
  BtnSave->OnClick = [this](TControl*) { Sauvegarder(); };
  BtnDelete = bouton(PanelValeursParDefaut, VrFicParametrageTremalin_RS_SupprimerSauvegarde, 140, TAlign::alLeft);
  BtnDelete->OnClick = [this](TControl*) { SupprimerSauvegarde(); };
  BtnDelete->Hint = LoadResString(VrFicParametrageTremalin_RS_HintSauvegarder);
  BtnSave->Hint = LoadResString(VrFicParametrageTremalin_RS_HintSauvegarder);

  // Created before the list: the columns and handlers set below read the table through the window.
  FTable = std::make_unique<TTableAffOptions>();
  ListeParam = new TVrSkinListe(this);
  ListeParam->SetParent(this);
  ListeParam->SetAlign(TAlign::alClient);
  // The options are bit positions, hence the shifts: each one sets its own bit in the set.
  ListeParam->SetOruOptions(static_cast<TOruOptions>((1u << AvecMultiSelec) | (1u << AvecModification)));
  // Each column starts 25 wide; the widths are spread over the list by the columns' content, each
  // within its number of characters.
  struct Def { TypeColonneListe Genre; const char* Nom; const char* Titre; int32_t MaxChar; };
  // The columns are added in the order of TypeColonneListe. The sort handler turns a column number
  // into a kind by subtracting 1, so a column moved or inserted here must move in the enumeration
  // as well.
  for (const Def& d : {Def{TypeColonneListe::colId, "colId", "", 5}, Def{TypeColonneListe::colProp, "colProp", "Identifiant", 250},
                       Def{TypeColonneListe::colDesc, "colDesc", "Description", 500}, Def{TypeColonneListe::colType, "colType", "Type", 15},
                       Def{TypeColonneListe::colVal, "colVal", "Valeur", 100}, Def{TypeColonneListe::colDefault, "colDefault", "Défaut", 10}}) {
    auto c = std::make_unique<TInfoColonneOption>(d.Genre, *this);
    c->Create(d.Nom, d.Titre, d.Titre, 25, "", false, nullptr);
    c->NombreMaxChar = d.MaxChar;
    // A list narrower than its texts shrinks every column in proportion: the values keep at least
    // a Boolean's text in bold ("FALSE"), the long descriptions give way first.
    if (d.Genre == TypeColonneListe::colVal) c->NombreMinChar = KNombreMinCharValeur;
    c->SetEditable(true);
    // Every cell but the default's tick is a text: type-ahead reads only the rows it walks through.
    if (d.Genre != TypeColonneListe::colDefault) c->GenreCellules = dwTexte;
    (void)ListeParam->AjouterInfoColonne(c.release());
  }
  // Group rows and alternated rows in the colours of the theme, dark in the dark theme.
  ListeParam->Liste().Peintre()->Palette().CouleursSelonTheme = true;
  ListeParam->SetAvecBouton(bDeploiement, true);
  ListeParam->SetAvecBouton(bRecherche, true);
  ListeParam->SetNombreNiveaux(1);
  ListeParam->SetNiveauCourant(1);
  ListeParam->OnBoutonNiveauClick = [this](TVrCustomSkinListe*) { BasculerGroupement(); };
  ListeParam->SurAfficherInfos = [this](TVrCustomSkinListe*) { AfficherInfos(); };
  ListeParam->SurSelection = [this](TVrCustomSkinListe*) { AfficherInfos(); };
  // The hint is the row's whole description in any column; a line that carries no article, such as
  // a title line, gives an empty text.
  ListeParam->SurAccederHint = [this](TVrCustomSkinListe*, int, int ALigne, const std::string&, int&) {
    uint32_t n = 0;
    return ListeParam->Liste().NumeroArticleLigne(ALigne, n, true) ? Ligne(n).FDesc : std::string();
  };
  // Refuses group rows, so the selection holds options and its count can stand beside the number
  // of options in AfficherInfos.
  ListeParam->SurRequeteSelection = [this](TVrCustomSkinListe*, const TListCoord& ACellule) {
    uint32_t n = 0;
    return ListeParam->Liste().NumeroArticleLigne(ACellule.Y, n, true) && !Ligne(n).FEstGroupe;
  };
  PopUpListe = new TVrPopupMenu(this);
  PopUpListe->OwnerDraw = true;
  CmdValeurParDefaut = new TMenuItem(PopUpListe);
  CmdValeurParDefaut->SetCaption(LoadResString(VrFicParametrageTremalin_RS_ValeurParDefaut));
  CmdValeurParDefaut->OnClick = [this](TComponent*) { ValeursParDefautSelection(); };
  PopUpListe->Items()->Add(CmdValeurParDefaut);
  ListeParam->Liste().PopupMenu = PopUpListe;
  OnResize = [this](TControl*) { RepartirLargeurs(); };
  OnShow = [this](TControl*) { RepartirLargeurs(); };
  ListeParam->SetNombreTris(1);
  ListeParam->SurTrierColonnes = [this](TVrCustomSkinListe* L, TypeTrisChanges) {
    const int c = L->GetCurseurTri(1).NumeroColonne();
    // Columns count from 1 and the enumeration from 0: column 2 gives 1, colProp. A number outside
    // 1 to 6 keeps the former sort column.
    if (c >= 1 && c <= 6) FTable->ColonneTri = static_cast<TypeColonneListe>(c - 1);
    FTable->Reinitialiser();
  };
  ListeParam->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FTable->Interfaceur()));
  // The same column as ColonneTri's initial value, so the list's sort mark and the table's order
  // agree from the start.
  ListeParam->SetNomColonneTri(1, "colProp");
  // From here on the wrappers ask this window for typed values. The destructor has to take the
  // pointer back, because a borrowed wrapper lives on after the window.
  for (TOptionsWrapper* w : FWrappers) w->SetSaisieValeur(this);
  Remplir();
}

// The order matters. The wrappers are detached while they still exist, then deleted if the window
// owns them; the list goes before the table it reads. ListeParam is set to null because
// RepartirLargeurs and AfficherInfos test it and return at once if a handler still reaches them
// during the teardown.
TVrFicheParametrageTremalin::~TVrFicheParametrageTremalin() {
  for (TOptionsWrapper* w : FWrappers) w->SetSaisieValeur(nullptr);
  if (FAppliquerImmediatement)
    for (TOptionsWrapper* w : FWrappers) delete w;
  delete ListeParam;
  ListeParam = nullptr;
  FTable.reset();
}

bool TVrFicheParametrageTremalin::SaisirValeur(TypeValeurProp& AValeur, const std::string& ATitre, intptr_t,
                                               const std::vector<std::string>& ANoms, int32_t AMinOrdinal) {
  return SaisirValeurPropriete(AValeur, ATitre, ListeParam, ANoms, AMinOrdinal);
}

// Rereads from the wrapper what the row shows. Called after each change of a value, since the
// table keeps copies that do not follow the wrapper. Group rows and unknown numbers are left
// alone.
void TVrFicheParametrageTremalin::RemplirTextes(uint32_t ANumero) {
  TypeOption l{};
  if (!FTable->Lire(ANumero, l) || l.FEstGroupe) return;
  // FIndexWrapper is a position in FWrappers, so that vector must keep its order while rows exist;
  // at() throws on an index out of range.
  TOptionsWrapper& w = *FWrappers.at(static_cast<size_t>(l.FIndexWrapper));
  std::string chemin;
  // Needed by TrouverOption only: the row takes its value as text from GetTexteValeurOption below.
  TypeValeurProp v;
  (void)w.TrouverOption(l.FIdxWrapper, chemin, v);
  l.FProp = chemin;
  l.FDesc = w.GetDescriptionOption(l.FIdxWrapper);
  l.FType = w.GetNomTypeOption(l.FIdxWrapper);
  l.FVal = w.GetTexteValeurOption(l.FIdxWrapper);
  l.FDefault = w.EstValeurParDefaut(l.FIdxWrapper);
  (void)FTable->Modifier(ANumero, l);
}

// Rebuilds all rows, so it can be called again after the wrappers' values have changed elsewhere,
// as ConfigurerOptions does once the file is read.
void TVrFicheParametrageTremalin::Remplir() {
  FTable->ToutSupprimer();
  for (size_t i = 0; i < FWrappers.size(); ++i) {
    TOptionsWrapper& w = *FWrappers[i];
    w.Reinitialiser();
    TypeOption g{};
    g.FEstGroupe = true;
    g.FVisible = FTable->Groupe;
    g.FEstDeploye = true;
    g.FDesc = w.Nom();
    g.FIndexWrapper = static_cast<int32_t>(i);
    // The group row is added before its options because each of them stores its number.
    const uint32_t groupe = FTable->Ajouter(g);
    for (int n = 0; n < w.NbOptions(); ++n) {
      TypeOption o{};
      o.FVisible = true;
      // FPereBackup keeps the group's number in both modes. FNumeroPere is 0 in flat mode, and
      // BasculerGroupement restores it from this copy.
      o.FPereBackup = groupe;
      o.FNumeroPere = FTable->Groupe ? groupe : 0;
      o.FIdxWrapper = n;
      o.FIndexWrapper = static_cast<int32_t>(i);
      // The row goes in with its indices alone; RemplirTextes then finds it by number and fills
      // the texts.
      RemplirTextes(FTable->Ajouter(o));
    }
  }
  FTable->Rafraichir();
  FTable->Reinitialiser();
  // Every group has just been filled open, so the button is shown pressed to match, without an
  // event that would run its click handler.
  ListeParam->GetBouton(bDeploiement).SetEnfonceSansEvenement(true);
  RepartirLargeurs();
}

// Runs on show, on resize, after a fill and after a change of mode. Without a list or a width
// there is nothing to share out.
void TVrFicheParametrageTremalin::RepartirLargeurs() {
  if (!ListeParam || ListeParam->Width() <= 0) return;
  // The widths follow the texts shown now: an edited value may be wider than the ones measured last.
  ListeParam->OublierLargeursReference();
  ListeParam->AjusterLargeursColonnes();
}

// Switches mode without refilling: only the parent and the open state of the existing rows change,
// so row numbers and texts stay as they are.
void TVrFicheParametrageTremalin::BasculerGroupement() {
  FTable->Groupe = !FTable->Groupe;
  const bool groupe = FTable->Groupe;
  // Going flat marks the groups open. Coming back to grouped mode, they follow the state of the
  // expand button.
  const bool deploye = !groupe || ListeParam->GetBouton(bDeploiement).EstEnfonce();
  for (uint32_t n : FTable->NumerosArticles()) {
    TypeOption l{};
    if (!FTable->Lire(n, l)) continue;
    if (l.FEstGroupe) {
      l.FEstDeploye = deploye;
    } else {
      l.FNumeroPere = groupe ? l.FPereBackup : 0;
    }
    (void)FTable->Modifier(n, l);
  }
  // An option's number counts within its wrapper: without the groups, two wrappers would each show
  // a 1. The column and the label with the wrapper's name therefore go away together in flat mode.
  ListeParam->SetColonneVisible("colId", groupe);
  ListeParam->LibelleExtraction().SetVisible(groupe);
  FTable->Rafraichir();
  FTable->Reinitialiser();
  RepartirLargeurs();
  AfficherInfos();
}

void TVrFicheParametrageTremalin::AfficherInfos() {
  if (!ListeParam) return;
  int32_t options = 0;
  // Counts the options of the whole table, those under closed groups included: the caption reads
  // "2 / 40" for two selected out of forty.
  for (uint32_t n : FTable->NumerosArticles())
    if (!Ligne(n).FEstGroupe) ++options;
  TInfosLibelle& selection = ListeParam->LibelleSelection();
  selection.SetAutomatique(false);
  selection.SetCaption(Format(LoadResString(VrFicParametrageTremalin_RS_Selection),
                              {static_cast<int64_t>(ListeParam->GetNombreSelectionnees()), static_cast<int64_t>(options)}));
  // The wrapper's name belongs to grouped mode; BasculerGroupement hides its label in flat mode.
  if (!FTable->Groupe) return;
  // The wrapper of the current row: a group row's own name, an option row's group's.
  uint32_t n = 0;
  TTremalinListe& g = ListeParam->Liste();
  if (!g.NumeroArticleLigne(g.CelluleCourante().Y, n, true) || n == 0) return;
  TypeOption l = Ligne(n);
  // An option's group row holds the wrapper's name in FDesc, so both kinds of row end up with the
  // same caption.
  if (!l.FEstGroupe) l = Ligne(l.FPereBackup);
  TInfosLibelle& extraction = ListeParam->LibelleExtraction();
  extraction.SetAutomatique(false);
  extraction.SetCaption(l.FDesc);
}

uint32_t TVrFicheParametrageTremalin::LigneOption(int32_t AWrapper, int32_t AOption) {
  for (uint32_t n : FTable->NumerosArticles()) {
    TypeOption l{};
    if (FTable->Lire(n, l) && !l.FEstGroupe && l.FIndexWrapper == AWrapper && l.FIdxWrapper == AOption) return n;
  }
  return 0;
}

// An unknown number gives an empty record and no error. Code that must tell a missing row from a
// real one calls Lire and tests its answer.
TypeOption TVrFicheParametrageTremalin::Ligne(uint32_t ANumero) {
  TypeOption l{};
  (void)FTable->Lire(ANumero, l);
  return l;
}

// Does nothing in modal use: the edits wait in the wrapper until the caller binds them, as
// OuvrirExemple does on OK.
void TVrFicheParametrageTremalin::Appliquer(int32_t AWrapper) {
  if (FAppliquerImmediatement) FWrappers.at(static_cast<size_t>(AWrapper))->RelierValeurs();
}

void TVrFicheParametrageTremalin::EditerCellule(uint32_t ANumero, TypeColonneListe AColonne) {
  TypeOption l{};
  if (!FTable->Lire(ANumero, l) || l.FEstGroupe) return;
  // In the tick column an edit can only go back to the default; an option already there is left
  // untouched.
  if (AColonne == TypeColonneListe::colDefault) {
    if (!l.FDefault) RetablirDefaut(ANumero);
    return;
  }
  (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->ModifierOption(l.FIdxWrapper, 0);
  // The values are bound first, then the row is reread and the list redrawn. This runs whatever
  // ModifierOption answered, so a refused edit just shows the wrapper's current value again.
  Appliquer(l.FIndexWrapper);
  RemplirTextes(ANumero);
  ListeParam->Invalidate();
}

void TVrFicheParametrageTremalin::RetablirDefaut(uint32_t ANumero) {
  TypeOption l{};
  if (!FTable->Lire(ANumero, l) || l.FEstGroupe) return;
  (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->RetablirDefaut(l.FIdxWrapper);
  Appliquer(l.FIndexWrapper);
  RemplirTextes(ANumero);
  ListeParam->Invalidate();
}

// Goes through the table's rows, not the visible lines, so options under closed groups are reset
// as well.
void TVrFicheParametrageTremalin::ValeursParDefaut() {
  for (uint32_t n : FTable->NumerosArticles()) {
    TypeOption l{};
    if (!FTable->Lire(n, l) || l.FEstGroupe) continue;
    (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->RetablirDefaut(l.FIdxWrapper);
    RemplirTextes(n);
  }
  // Each wrapper is bound once, after all its options are reset, instead of once per option.
  for (size_t i = 0; i < FWrappers.size(); ++i) Appliquer(static_cast<int32_t>(i));
  ListeParam->Invalidate();
}

void TVrFicheParametrageTremalin::ValeursParDefautSelection() {
  TTremalinListe& g = ListeParam->Liste();
  std::vector<int32_t> touches;
  for (uint32_t rang : ListeParam->GetLignesSelectionnees()) {
    uint32_t n = 0;
    TypeOption l{};
    if (!g.NumeroArticleLigne(static_cast<int32_t>(rang) + g.FixedRows() - 1, n, true) || !FTable->Lire(n, l) || l.FEstGroupe) continue;
    (void)FWrappers.at(static_cast<size_t>(l.FIndexWrapper))->RetablirDefaut(l.FIdxWrapper);
    RemplirTextes(n);
    // Keeps each wrapper once: ten selected options of the same wrapper lead to a single
    // Appliquer.
    if (std::find(touches.begin(), touches.end(), l.FIndexWrapper) == touches.end()) touches.push_back(l.FIndexWrapper);
  }
  for (int32_t w : touches) Appliquer(w);
  ListeParam->Invalidate();
}

void TVrFicheParametrageTremalin::OuvrirExemple() {
  // A local object is enough: the window is modal and is destroyed, detaching itself from the
  // wrapper, before ConfigurerOptions returns.
  TOptionsWrapperTest exemple;
  exemple.DeclarerOptions(false);
  if (ConfigurerOptions(exemple, LoadResString(VrFicParametrageTremalin_RS_JeuxDeTests), false) == mrOk)
    exemple.RelierValeurs();
}

void TVrFicheParametrageTremalin::Sauvegarder() {
  for (TOptionsWrapper* w : FWrappers) w->EcrireFichier();
}

void TVrFicheParametrageTremalin::SupprimerSauvegarde() {
  for (TOptionsWrapper* w : FWrappers) w->EffacerFichier();
}

TVrFicheParametrageTremalin* AfficherFicheParametrage(std::vector<TOptionsWrapper*> AWrappers, const std::string& ATitre,
                                                      bool AAvecExemple) {
  auto* f = new TVrFicheParametrageTremalin(Application().MainForm(), std::move(AWrappers), true, AAvecExemple);
  f->SetCaption(ATitre);
  // Closing frees the window, and its destructor then deletes the wrappers. The returned pointer
  // is good only until that moment.
  f->OnClose = [](TForm*, TCloseAction& AAction) { AAction = TCloseAction::caFree; };
  f->Show();
  return f;
}

// The constructor already fills the list once, before the file is read, hence the second Remplir
// to show the values read. The result of the reading is ignored: the window opens in any case.
// AWrapper stays the caller's.
int ConfigurerOptions(TOptionsWrapper& AWrapper, const std::string& ATitre, bool AAvecExemple) {
  std::unique_ptr<TVrFicheParametrageTremalin> f(
      new TVrFicheParametrageTremalin(Application().MainForm(), {&AWrapper}, false, AAvecExemple));
  f->SetCaption(ATitre);
  (void)AWrapper.LireFichier();
  f->Remplir();
  return static_cast<int>(f->ShowModal());
}

void RecenserAfficheurOptionsDebug() {
  TFicheLanceurSolvard::AfficheurOptionsDebug() = [](TForm*, const std::string& ATitre) {
    // Ownership passes to the window, which deletes the wrapper when it closes. The options are
    // declared first because the window's constructor already lists them.
    auto* w = new TOptionsWrapperSolvard();
    w->DeclarerOptions(false);
    (void)AfficherFicheParametrage({w}, ATitre, true);
  };
}

void RetirerAfficheurOptionsDebug() { TFicheLanceurSolvard::AfficheurOptionsDebug() = nullptr; }
