/*
 * Shows the temporary accesses in a sortable list and lets the user mark some for revocation. When
 * the form is shown, Charger has the manager fill the table; marking then changes only the table's
 * records and its counters, and Rafraichir rebuilds the display and the state of "Valider" from
 * them. AfficherListeTokenSAV passes the marked table back to the manager once the form was
 * validated. The manager must therefore be set before the form is shown, and the form must live
 * until the table has been applied.
 */
#include "mail/Fiche_ListeTokenSAV.h"

#include "core/Comparaisons_TypesCommuns.h"
#include "core/I_MessageSimple.h"
#include "inputs/UtilAffichageListeActions.h"
#include "platform/rtl/Format.h"
#include "shell/PlacementFenetre.h"

namespace {
constexpr int KLargeurColonne = 125;
// Date and time of the end of validity, as the list's cells write them.
constexpr TypeDateTimeFormat KFormatValidite = 8;

// When ComparerTexte returns false its result is dropped for a plain std::string comparison, so
// two different texts still get a definite order: -1 when A comes first, 1 when B does, 0 when
// they are equal.
int32_t ComparerTextes(const std::string& A, const std::string& B) {
  int32_t r = 0;
  if (!ComparerTexte(A, B, r)) r = A.compare(B) < 0 ? -1 : A != B;
  return r;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

TTableAffTokenSAV::TTableAffTokenSAV() { DefinirTris("", "", "", "", "ChampTri", "Visible"); }

// The number is known only once the record has been added, so a second write stores it in Numero.
// AAcces is a copy: the caller's record keeps its own status and number, and gets the new number
// from the return value.
uint32_t TTableAffTokenSAV::AjouterAcces(TypeTokenSAV AAcces) {
  AAcces.Statut = tokensav::intact;
  AAcces.Visible = true;
  const uint32_t n = Ajouter(AAcces);
  AAcces.Numero = n;
  (void)Modifier(n, AAcces);
  return n;
}

// The case numbers are positions in NomsColonnes, and GetInfosCell and the column titles follow
// the same order; a column moved in one must move in all of them. Any other value of ColonneTri
// sorts by end of validity.
int32_t TTableAffTokenSAV::Comparer(const TypeTokenSAV& A, const TypeTokenSAV& B) {
  int32_t r = 0;
  switch (ColonneTri) {
    case 0: r = ComparerTextes(A.GenreRessource, B.GenreRessource); break;
    case 1: r = ComparerTextes(A.Nom, B.Nom); break;
    case 2: r = ComparerTextes(A.Prenom, B.Prenom); break;
    default: r = A.DateFinValidite < B.DateFinValidite ? -1 : A.DateFinValidite > B.DateFinValidite; break;
  }
  return r;  // the table applies the list's direction
}

// ---------------------------------------------------------------------------------------------

bool TInfoColonneToken::GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) {
  TypeTokenSAV t{};
  if (!FTable.Lire(ANumero, t)) return false;
  switch (FColonne) {
    case 0: ACell.CreateStd(t.GenreRessource, taLeftJustify, ""); break;
    case 1: ACell.CreateStd(t.Nom, taLeftJustify, ""); break;
    case 2: ACell.CreateStd(t.Prenom, taLeftJustify, ""); break;
    default: ACell.CreateDate(t.DateFinValidite, KFormatValidite, 0); break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

TFicheListeTokenSAV::TFicheListeTokenSAV(TComponent* AOwner) : TVrSkinForm(AOwner), FTable(std::make_unique<TTableAffTokenSAV>()) {
  SetCaption(LoadResString(Fiche_ListeTokenSAV_RS_Caption));
  SetRedimensionnable(true);
  SetBounds(0, 0, 4 * KLargeurColonne + 60, 320);
  KeyPreview = true;

  PanelBouton = new TVrSkinPanel(this);
  PanelBouton->SetParent(this);
  PanelBouton->SetHeight(44);
  PanelBouton->SetAlign(TAlign::alBottom);
  auto bouton = [this](const TResourceString& ATexte) {
    auto* b = new TVrButton(PanelBouton);
    b->SetParent(PanelBouton);
    b->SetCaption(LoadResString(ATexte));
    b->TabStop = true;
    return b;
  };
  BtnValider = bouton(Fiche_ListeTokenSAV_RS_Valider);
  BtnValider->Default = true;
  BtnValider->OnClick = [this](TControl*) { SetModalResult(mrOk); };
  BtnAnnuler = bouton(Fiche_ListeTokenSAV_RS_Annuler);
  BtnAnnuler->Cancel = true;
  BtnAnnuler->OnClick = [this](TControl*) { SetModalResult(mrCancel); };
  // The buttons stay at the right edge of the panel whatever the width of the window.
  const int droite = PanelBouton->Width() - 8;
  // With a panel 560 wide, droite is 552: "Annuler" covers 452 to 552 and "Valider" 344 to 444,
  // leaving 8 between them.
  BtnAnnuler->SetBounds(droite - 100, 8, 100, 28);
  BtnValider->SetBounds(droite - 208, 8, 100, 28);
  for (TVrButton* b : {BtnValider, BtnAnnuler}) b->SetAnchors(akTop | akRight);

  ListeTokenSAV = new TVrSkinListe(this);
  ListeTokenSAV->SetParent(this);
  ListeTokenSAV->SetAlign(TAlign::alClient);
  // The options are bit positions, hence the shifts. The AvecSuppression bit is also what the
  // delete action tests to decide whether it is visible.
  ListeTokenSAV->SetOruOptions(static_cast<TOruOptions>((1u << AvecMultiSelec) | (1u << AvecSuppression)));
  const TResourceString* titres[4] = {&Fiche_ListeTokenSAV_RS_Genre, &Fiche_ListeTokenSAV_RS_Nom, &Fiche_ListeTokenSAV_RS_Prenom,
                                      &Fiche_ListeTokenSAV_RS_Validite};
  for (int i = 0; i < 4; ++i) {
    // Each column keeps references to the table and to this form, so both must outlive its use by
    // the list.
    auto c = std::make_unique<TInfoColonneToken>(i, *FTable, *this);
    const std::string titre = LoadResString(*titres[i]);
    c->Create(NomsColonnes[i], titre, titre, KLargeurColonne, "", false, nullptr);
    (void)ListeTokenSAV->AjouterInfoColonne(c.release());
  }
  ListeTokenSAV->SetNombreTris(1);
  ListeTokenSAV->SurTrierColonnes = [this](TVrCustomSkinListe* L, TypeTrisChanges) { TrierSurColonne(L->GetNomColonneTri(1)); };
  ListeTokenSAV->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FTable->Interfaceur()));
  // Matches the table's initial ColonneTri of 3, so the list names the column the rows are really
  // sorted by.
  ListeTokenSAV->SetNomColonneTri(1, "colValidite");

  ActionSupprimer = new TActionList(this);
  ActionSupprimerSelection = new TAction(this);
  ActionSupprimerSelection->SetActionList(ActionSupprimer);
  ActionSupprimerSelection->SetCaption(LoadResString(Fiche_ListeTokenSAV_RS_SupprimerSelection));
  ActionSupprimerSelection->OnExecute = [this](TCustomAction*) { SupprimerSelection(); };
  ActionSupprimerSelection->OnUpdate = [this](TCustomAction* A) {
    A->SetVisible((ListeTokenSAV->GetOruOptions() & (1u << AvecSuppression)) != 0);
    A->SetEnabled(ListeTokenSAV->GetNombreSelectionnees() >= 1);
  };
  MenuListe = new TVrPopupMenu(this);
  (void)TUtilAffichageListeActions::ConstruireMenu(ActionSupprimer, MenuListe->Items(), false);
  // Refreshes the action just before the menu appears, so that its enabled state follows the
  // selection of that moment.
  MenuListe->OnPopup = [this](TComponent*) { (void)ActionSupprimerSelection->Update(); };
  ListeTokenSAV->PopupMenu = MenuListe;

  if (!RestaurerPlacementFenetre(*this, NomPlacement)) Position = TPosition::poMainFormCenter;
  OnShow = [this](TControl*) { Charger(); };
  OnHide = [this](TControl*) { SauverPlacementFenetre(*this, NomPlacement); };
  Rafraichir();
}

TFicheListeTokenSAV::~TFicheListeTokenSAV() {
  // The list lets go of the table's provider before the table goes.
  ListeTokenSAV->SetInterfaceurListe(nullptr);
}

// Reloading starts from an empty table, so marks left from an earlier showing are lost. Without a
// manager the list stays empty; when reading fails, the message is shown and the form stays open
// with the rows added so far.
void TFicheListeTokenSAV::Charger() {
  FTable->ToutSupprimer();
  if (FGestionnaire) {
    try {
      FGestionnaire->RemplirTable(*FTable);
    } catch (const std::exception& e) {
      (void)AfficherMessageSimple(true, FormatRes(Fiche_ListeTokenSAV_RS_LectureImpossible_S, {std::string(e.what())}),
                                  Caption(), 3, 8, nullptr, false, true, false, false);
    }
  }
  // Reset after the fill, so that nothing done while loading counts as a change by the user and
  // "Valider" starts disabled.
  FTable->NbModifies = 0;
  FTable->NbSupprimes = 0;
  Rafraichir();
}

void TFicheListeTokenSAV::Rafraichir() {
  FTable->Reinitialiser();
  BtnValider->SetEnabled(FTable->NbModifies + FTable->NbSupprimes >= 1);
}

// The position of the name becomes the sort column: "colNom" gives 1, which Comparer sorts by Nom.
// An unknown name leaves the current sort as it is.
void TFicheListeTokenSAV::TrierSurColonne(const std::string& ANom) {
  for (int i = 0; i < 4; ++i) {
    if (ANom != NomsColonnes[i]) continue;
    FTable->ColonneTri = i;
    Rafraichir();
    return;
  }
}

void TFicheListeTokenSAV::SupprimerSelection() {
  const TypeEnsemble<uint32_t> rangs = ListeTokenSAV->GetLignesSelectionnees();
  std::vector<uint32_t> numeros;
  // The selection gives display ranks, while the table is read and modified by article number. All
  // ranks are converted before the first change, so the marking loop no longer depends on display
  // positions.
  for (int32_t i = 0; i < rangs.Nombre(); ++i) numeros.push_back(FTable->Liste()->NumeroParRang(static_cast<int32_t>(rangs.Lire(i))));
  for (uint32_t n : numeros) {
    TypeTokenSAV t{};
    // A rank without an article (number 0) or a record that can't be read is skipped, and the
    // others are still marked.
    if (!n || !FTable->Lire(n, t)) continue;
    t.Statut = tokensav::supprime;
    t.Visible = false;
    // Counts only the marks actually stored, since this counter is what enables "Valider".
    if (FTable->Modifier(n, t)) ++FTable->NbSupprimes;
  }
  Rafraichir();
}

// False covers both a cancelled form and a failed revocation; only the failure shows a message.
// The form is kept in f after ShowModal because it owns the table that AppliquerTable works on.
bool AfficherListeTokenSAV(TComponent* AOwner, const IPtr<IGestionnaireListeTokenSAV>& AGestionnaire) {
  std::unique_ptr<TFicheListeTokenSAV> f = std::make_unique<TFicheListeTokenSAV>(AOwner);
  f->SetGestionnaire(AGestionnaire);
  if (f->ShowModal() != mrOk) return false;
  try {
    AGestionnaire->AppliquerTable(f->Table());
    return true;
  } catch (const std::exception& e) {
    (void)AfficherMessageSimple(true, FormatRes(Fiche_ListeTokenSAV_RS_RevocationImpossible_S, {std::string(e.what())}),
                                f->Caption(), 3, 8, nullptr, false, true, false, false);
    return false;
  }
}
