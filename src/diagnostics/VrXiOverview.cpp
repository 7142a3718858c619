/*
 * Shows the rows of a list's underlying table in a window of their own, where they can be sorted,
 * grouped, filtered and traced back to the list. The factory at the end checks the row provider,
 * builds the window and either returns a handle to it or runs it modally. The window's constructor
 * loads a display table from the source, then makes one column per field; user commands change
 * that table and the list redraws from it. Three kinds of number circulate: the source article's,
 * the viewer's own row number and the rank on screen, and selection in either direction converts
 * between them. The column menu records its field before any command of that menu runs.
 */
#include "diagnostics/VrXiOverview.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

#include "core/Comparaisons_TypesCommuns.h"
#include "core/GestionIcu.h"
#include "core/I_MessageSimple.h"
#include "list/CurseurTri.h"
#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"
#include "net/Codage.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "xi/BTree.h"

// The viewer as the list sees it: a counted object of its own, since the window is freed by its
// owner or by Release, never by a count.
class TFicheVisuTableXi : public TObjetInterfacable, public virtual IFicheVisuTableAff {
 public:
  // The window pointer is borrowed. The window clears it through Detacher in its destructor, so a
  // caller may keep this handle longer than the window lives.
  explicit TFicheVisuTableXi(TXiOverview* AFenetre) : TObjetInterfacable(true), FFenetre(AFenetre) {}
  void ArticleSelectionne(uint32_t ANumero) override {
    if (FFenetre) FFenetre->SelectionnerArticle(ANumero);
  }
  IWindowForm* Fenetre() override { return FFenetre; }
  // From here on a selection request does nothing and Fenetre answers null, instead of reaching a
  // destroyed window.
  void Detacher() { FFenetre = nullptr; }

 private:
  TXiOverview* FFenetre;
};

namespace {

// Starting size only: Disposer replaces it at the end of the constructor, once the columns and
// rows can be measured.
constexpr int KLargeurConception = 622;
constexpr int KHauteurConception = 458;
// The most the client area takes when it sizes to its content.
constexpr int KLargeurMax = 900;
constexpr int KHauteurMax = 700;

// True for an empty text too. The cast matters where char is signed: a byte of an accented UTF-8
// letter would be negative and pass for a blank.
bool Blanc(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The text as a real: "." and the locale's separator both mark the decimals.
double LireReel(const std::string& ATexte) {
  // from_chars ignores the locale and knows only the point. With a comma as separator, "3,5"
  // becomes "3.5" and reads as 3.5; with a point as separator, the comma stays and the text is
  // refused.
  const char separateur = FormatSettings().DecimalSeparator;
  std::string t = ATexte;
  for (char& c : t)
    if (c == separateur) c = '.';
  double v = 0;
  const char* debut = t.data();
  // from_chars does not skip leading spaces, so they are passed over here. Trailing ones are
  // refused, since reading must end exactly at the end of the text.
  const char* fin = t.data() + t.size();
  while (debut < fin && *debut == ' ') ++debut;
  // The whole text must be consumed: "12a" stops at the "a" and raises. The finite test is needed
  // because from_chars also accepts "inf" and "nan", which no ordering could use sensibly.
  const auto [p, ec] = std::from_chars(debut, fin, v);
  if (t.empty() || ec != std::errc() || p != fin || !std::isfinite(v))
    throw EConvertError(FormatRes(VrXiOverview_RS_ReelInvalide, {ATexte}));
  return v;
}

int32_t LireEntier(const std::string& ATexte) {
  int32_t v = 0;
  const char* debut = ATexte.data();
  const char* fin = ATexte.data() + ATexte.size();
  // from_chars takes a minus sign but not a plus, hence this skip: "+12" reads as 12. A value
  // beyond 32 bits, such as 3000000000, comes back as an error and raises rather than wrapping.
  if (debut < fin && *debut == '+') ++debut;
  const auto [p, ec] = std::from_chars(debut, fin, v);
  if (ATexte.empty() || ec != std::errc() || p != fin) throw EConvertError(FormatRes(VrXiOverview_RS_EntierInvalide, {ATexte}));
  return v;
}

// ACompare counts by its sign alone, field value against entered value. For a field of 7 and an
// entry of 5 it is positive, so ">" and "<>" keep the row and "<=" drops it. Text operators have
// no meaning here and let the row through.
bool SatisfaitOrdre(int32_t ACompare, TypeOperateurFiltre AOperateur) {
  switch (AOperateur) {
    case TypeOperateurFiltre::ofEgal: return ACompare == 0;
    case TypeOperateurFiltre::ofDifferent: return ACompare != 0;
    case TypeOperateurFiltre::ofSuperieur: return ACompare > 0;
    case TypeOperateurFiltre::ofSuperieurOuEgal: return ACompare >= 0;
    case TypeOperateurFiltre::ofInferieur: return ACompare < 0;
    case TypeOperateurFiltre::ofInferieurOuEgal: return ACompare <= 0;
    default: return true;
  }
}

// Counterpart of SatisfaitOrdre for the fields that are not numbers; order operators let the row
// through.
bool SatisfaitTexte(const std::string& AValeur, const std::string& ATexte, TypeOperateurFiltre AOperateur) {
  switch (AOperateur) {
    case TypeOperateurFiltre::ofEgal:
    case TypeOperateurFiltre::ofDifferent: {
      // Without regard to case, by the user's locale, letters beyond ASCII included.
      const bool egal = CompareStringLocale(nullptr, NORM_IGNORECASE, AValeur, ATexte) == CSTR_EQUAL;
      return AOperateur == TypeOperateurFiltre::ofEgal ? egal : !egal;
    }
    case TypeOperateurFiltre::ofContient: return ContientSansCasse(AValeur, ATexte);
    case TypeOperateurFiltre::ofNeContientPas: return !ContientSansCasse(AValeur, ATexte);
    // Strict search compares bytes: "Paris" contains "Par" but not "par".
    case TypeOperateurFiltre::ofContientStrict: return AValeur.find(ATexte) != std::string::npos;
    case TypeOperateurFiltre::ofNeContientPasStrict: return AValeur.find(ATexte) == std::string::npos;
    default: return true;
  }
}

// Decides both which operators the menu offers and, by the same two kinds, which fields
// AppliquerFiltre compares as numbers.
bool Numerique(TypeAffichable AType) { return AType == TypeAffichable::sFloat || AType == TypeAffichable::sInt; }

}  // namespace

// Serves as menu caption, as complement of the filter entry and in the label of the applied
// filter.
const char* LibelleOperateurFiltre(TypeOperateurFiltre AOperateur) {
  switch (AOperateur) {
    case TypeOperateurFiltre::ofEgal: return "=";
    case TypeOperateurFiltre::ofSuperieur: return ">";
    case TypeOperateurFiltre::ofSuperieurOuEgal: return ">=";
    case TypeOperateurFiltre::ofDifferent: return "<>";
    case TypeOperateurFiltre::ofInferieurOuEgal: return "<=";
    case TypeOperateurFiltre::ofInferieur: return "<";
    case TypeOperateurFiltre::ofContient: return "Contains";
    case TypeOperateurFiltre::ofNeContientPas: return "NOT Contains";
    case TypeOperateurFiltre::ofContientStrict: return "Contains (Case sensitive)";
    case TypeOperateurFiltre::ofNeContientPasStrict: return "NOT Contains (Case sensitive)";
  }
  return "";
}

// Keeps the menu from offering an operator that the comparison functions would answer with true
// for every row.
bool OperateurPropose(TypeOperateurFiltre AOperateur, TypeAffichable AType) {
  switch (AOperateur) {
    case TypeOperateurFiltre::ofEgal:
    case TypeOperateurFiltre::ofDifferent: return true;
    case TypeOperateurFiltre::ofSuperieur:
    case TypeOperateurFiltre::ofSuperieurOuEgal:
    case TypeOperateurFiltre::ofInferieurOuEgal:
    case TypeOperateurFiltre::ofInferieur: return Numerique(AType);
    default: return !Numerique(AType);
  }
}

// One value for all viewers: the destructor writes it, the next constructor reads it. The start
// value stands for "no viewer placed yet" and must be found in both coordinates to count.
TPoint& TXiOverview::DernierDecalage() {
  static TPoint d{-65535, -65535};
  return d;
}

TXiOverview::TXiOverview(TComponent* AOwner, TPoint APosition, xi::TCustomXi& ASource,
                         const IPtr<xi::IInterfaceurListe>& AInterfaceur,
                         const IPtr<IHandlerEventFicheVisuTableAff>& AHandler, bool ANonModale,
                         TVrCustomSkinListe* AListeSource)
    : TVrSkinForm(AOwner, 1),
      FHandler(AHandler),
      FNonModale(ANonModale),
      FListeSource(AListeSource) {
  // Asks to be told when the source list is destroyed; Notification then drops the pointer, and
  // the destructor withdraws the request.
  if (FListeSource) FListeSource->FreeNotification(this);
  KeyPreview = true;
  SetRedimensionnable(true);
  SetCaption(LoadResString(VrXiOverview_RS_Titre));
  // Placed at the last viewer's offset from its owner; the first one at the given point.
  TPoint& decalage = DernierDecalage();
  const TPoint origine = OrigineProprietaire();
  if (decalage.X == -65535 && decalage.Y == -65535) decalage = {APosition.X - origine.X, APosition.Y - origine.Y};
  // SetBounds runs here before the list exists, which is why it tests ListeValeurs.
  SetBounds(origine.X + decalage.X, origine.Y + decalage.Y, KLargeurConception, KHauteurConception);

  LBlPasDIndex = new TVrLabel(this);
  LBlPasDIndex->SetParent(this);
  LBlPasDIndex->WordWrap = true;
  LBlPasDIndex->SetCaption(LoadResString(VrXiOverview_RS_PasDIndex));
  LBlPasDIndex->SetHeight(120);
  LBlPasDIndex->SetAlign(TAlign::alBottom);
  // The label's visibility doubles as the "no display index" state: TrouverDansListeAppelante
  // tests it before searching, and Disposer adds its height when it shows.
  LBlPasDIndex->SetVisible(!AInterfaceur || !AInterfaceur->GetIndexTri());

  PanelSearch = new TVrSkinPanel(this);
  PanelSearch->SetParent(this);
  PanelSearch->SetHeight(25);
  PanelSearch->SetAlign(TAlign::alTop);
  PanelSearch->SetVisible(false);
  BtnCancelFilter = new TVrButton(PanelSearch);
  BtnCancelFilter->SetParent(PanelSearch);
  BtnCancelFilter->SetCaption(LoadResString(VrXiOverview_RS_AnnulerFiltrage));
  BtnCancelFilter->SetWidth(104);
  BtnCancelFilter->SetAlign(TAlign::alRight);
  BtnCancelFilter->OnClick = [this](TControl*) { AnnulerFiltrage(); };
  LblFiltre = new TVrLabel(PanelSearch);
  LblFiltre->SetParent(PanelSearch);
  LblFiltre->SetWidth(200);
  LblFiltre->SetAlign(TAlign::alLeft);
  EdFilter = new TVrSmartSearch(PanelSearch);
  EdFilter->SetParent(PanelSearch);
  EdFilter->SetAlign(TAlign::alClient);
  EdFilter->MaxResults = 8;
  EdFilter->OnItemSelected = [this](TControl*) { ValiderFiltre(); };

  // The column menu: grouping, then the filter operators.
  PopupMenuCols = new TVrPopupMenu(this);
  PopupMenuCols->OwnerDraw = true;
  auto item = [this](const std::string& ACaption) {
    auto* m = new TMenuItem(PopupMenuCols);
    m->SetCaption(ACaption);
    PopupMenuCols->Items()->Add(m);
    return m;
  };
  MnuGroupBy = item("GroupBy");
  MnuGroupBy->OnClick = [this](TComponent*) {
    // FChampMenu is the field whose title opened the menu, set by PreparerMenuColonne; -1 means no
    // menu has been prepared yet.
    if (FChampMenu >= 0) BasculerGroupement(FChampMenu);
  };
  (void)item("-");
  for (auto o : {TypeOperateurFiltre::ofEgal, TypeOperateurFiltre::ofSuperieur, TypeOperateurFiltre::ofSuperieurOuEgal,
                 TypeOperateurFiltre::ofDifferent, TypeOperateurFiltre::ofInferieurOuEgal, TypeOperateurFiltre::ofInferieur,
                 TypeOperateurFiltre::ofContient, TypeOperateurFiltre::ofNeContientPas,
                 TypeOperateurFiltre::ofContientStrict, TypeOperateurFiltre::ofNeContientPasStrict}) {
    TMenuItem* m = item(LibelleOperateurFiltre(o));
    m->OnClick = [this, o](TComponent*) { ChoisirOperateur(o); };
    // Stored by the operator's numeric value, not by menu position. PreparerMenuColonne walks all
    // ten slots without a null test, so an operator added to the enumeration needs an entry in
    // this loop and a larger array.
    FMenusOperateurs[static_cast<size_t>(o)] = m;
  }

  // The table must be loaded before the columns are made: their number, names, kinds and titles
  // come from it.
  FTable = std::make_unique<TTableAffDebug>(AInterfaceur);
  FTable->Charger(ASource);

  ListeValeurs = new TVrSkinListe(this);
  ListeValeurs->SetParent(this);
  ListeValeurs->SetAlign(TAlign::alClient);
  for (int32_t champ = 0; champ < FTable->NombreChamps(); ++champ) {
    auto c = std::make_unique<TInfoColonneDebug>(*FTable, champ, *this);
    const std::string titre = TInfoColXi::Titre(*FTable, champ);
    // Width of a sample text of the field's kind plus 8, held between 40 and 220: a sample of 100
    // gives 108, one of 20 gives 40, one of 300 gives 220.
    const int largeur = std::clamp(ListeValeurs->Canvas().TextWidth(TInfoColXi::Echantillon(c->TypeAff())) + 8, 40, 220);
    c->Create(FTable->NomChamp(champ), FTable->NomChamp(champ), titre, largeur, "", champ == 0, nullptr);
    // release() gives the column away on the next line, so a plain pointer is kept to attach the
    // menu afterwards.
    TInfoColXi* colonne = c.get();
    (void)ListeValeurs->AjouterInfoColonne(c.release());
    colonne->DeclarerBtnTitrePopup(PopupMenuCols, "", [this, champ] { PreparerMenuColonne(champ); });
  }
  ListeValeurs->SetNombreTris(1);
  ListeValeurs->SurTrierColonnes = [this](TVrCustomSkinListe* L, TypeTrisChanges) {
    // List columns count from 1 and fields from 0, hence the +1 in the comparison below: field 2
    // is column 3.
    const int32_t colonne = L->GetCurseurTri(1).NumeroColonne();
    // The sorted column again: its direction changed, the rows are sorted again.
    if (colonne == FTable->ChampTri() + 1)
      FTable->Reinitialiser();
    else
      TrierSurColonne(colonne);
  };
  ListeValeurs->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(FTable->Interfaceur()));
  ListeValeurs->SetAvecBouton(bVisuTableAff, false);
  ListeValeurs->LibelleExtraction().SetCaption(Format("%d", {static_cast<int64_t>(ASource.NbArticles())}));
  ListeValeurs->SetNomColonneTri(1, "Numero");
  // The titles write the field's name over its kind: the title row takes two rows' height (kept
  // computed by the grid, which a height set on the row would stop).
  ListeValeurs->Liste().HauteurTitreTri = 2 * ListeValeurs->Liste().DefaultRowHeight();
  if (FNonModale) {
    // The command joins the list's own context menu, which shows it while a row is selected.
    MnuRechercherDansListe = new TMenuItem(this);
    MnuRechercherDansListe->SetCaption(LoadResString(VrXiOverview_RS_RechercherDansListe));
    MnuRechercherDansListe->OnClick = [this](TComponent*) { (void)TrouverDansListeAppelante(); };
    TMenuContextuel* menu = ListeValeurs->GetMenuContextuel();
    (void)menu->Ajouter(MnuRechercherDansListe, 1);
    // The command's visibility depends on the selection, so it is worked out again each time the
    // menu fills.
    menu->OnAvantRemplissage = [this](TMenuContextuel*) { PreparerMenuListe(); };
    MenuListe = menu->PopupMenu();
  }
  FFiche = Creer<TFicheVisuTableXi>(this);
  // Comes after the columns, the rows and the title height are set, since all of them enter the
  // measured size, and before the window shows.
  Disposer();
  if (FNonModale) Show();
}

// Once the source list is gone, the cells lose their level colours but the viewer goes on working.
void TXiOverview::Notification(TComponent* AComponent, TOperation AOperation) {
  TVrSkinForm::Notification(AComponent, AOperation);
  if (AOperation == TOperation::opRemove && AComponent == FListeSource) FListeSource = nullptr;
}

// Goes from the viewer's row to its record, then asks the source provider about the article number
// held there; the provider does not know the viewer's own numbering.
bool TTableAffDebug::InfoCumulSource(uint32_t ANumero, xi::TypeInfoCumul& AInfo) {
  const void* e = EnregistrementParNumero(ANumero);
  if (!FInterfaceurSource || !e) return false;
  return FInterfaceurSource->InfoCumul(static_cast<const TypeLigneTable*>(e)->FNumeroDistant, AInfo);
}

// The base fills the cell first, and only the background is changed afterwards. Level 1 of 3 takes
// the source list's colour for that level; level 3 of 3 is the deepest and keeps the ordinary
// background.
bool TInfoColonneDebug::GetInfosCell(uint32_t ANumero, TListOruDrawState& AEtat, TypeInfosCell& ACell) {
  if (!TInfoColXi::GetInfosCell(ANumero, AEtat, ACell)) return false;
  TVrCustomSkinListe* liste = FVue.ListeSource();
  xi::TypeInfoCumul info;
  if (liste && FAffichageXi.InfoCumulSource(ANumero, info) && info.FLevel != info.FLevelMax)
    ACell.SetCustomBkgColor(liste->Liste().Peintre()->Palette().CouleurFondCumul(0, info.FLevel, info.FLevelMax));
  return true;
}

TXiOverview::~TXiOverview() {
  if (FListeSource) FListeSource->RemoveFreeNotification(this);
  // Remembers the position relative to the owner, not to the screen, so the next viewer follows an
  // owner that has moved.
  const TPoint origine = OrigineProprietaire();
  DernierDecalage() = {Left() - origine.X, Top() - origine.Y};
  // Must happen while the window is still whole, as callers may hold the handle beyond this point.
  if (FFiche) FFiche->Detacher();
  // The list goes before the table it reads.
  delete ListeValeurs;
  // The columns hold references to the table. Left to the owner mechanism, the list would be freed
  // by the base destructor, after the members and thus after the table.
  ListeValeurs = nullptr;
  FTable.reset();
}

IFicheVisuTableAff* TXiOverview::Fiche() const { return FFiche.get(); }

// Without an owner that is a control, the origin is the screen's corner and the offset is then a
// screen position.
TPoint TXiOverview::OrigineProprietaire() const {
  if (auto* f = dynamic_cast<TControl*>(Owner())) return f->ClientToScreen({0, 0});
  return {0, 0};
}

void TXiOverview::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Neither dimension goes below 100, whatever the caller or the content asks for.
  TVrSkinForm::SetBounds(ALeft, ATop, std::max(AWidth, 100), std::max(AHeight, 100));
  // The columns share the new width in proportion to their content.
  if (ListeValeurs) ListeValeurs->AjusterLargeursColonnes();
}

void TXiOverview::Disposer() {
  // The client area takes the content's size: every column and row, and the explanation when it
  // shows, within 900 x 700; the window's frame around it stays what it is.
  const TTaillesListe& t = ListeValeurs->Tailles();
  // With content 500 wide in a window of 626 whose client area is 610, the frame takes 16 and the
  // new width is 516.
  const int largeur = std::min(KLargeurMax, t.LargeurTotale());
  const int hauteur = std::min(KHauteurMax, t.HauteurTotale() + (LBlPasDIndex->Visible() ? LBlPasDIndex->Height() : 0));
  const TRect client = ClientRect();
  SetBounds(Left(), Top(), largeur + Width() - client.Width(), hauteur + Height() - client.Height());
}

void TXiOverview::TrierSurColonne(int32_t ACol) {
  // Column numbers outside the fields are ignored, including 0.
  if (ACol < 1 || ACol > FTable->NombreChamps()) return;
  // The title's arrow follows: moving the list's cursor comes back here once with the same column.
  TCurseurTri& curseur = ListeValeurs->GetCurseurTri(1);
  if (curseur.NumeroColonne() != ACol) curseur.SetNumeroColonne(ACol);
  // Setting the cursor above re-enters through SurTrierColonnes. From field 0 to column 3, the
  // inner call finds the cursor in place and sets field 2; back here the field already matches, so
  // the table is not sorted twice.
  if (FTable->ChampTri() != ACol - 1) FTable->DefinirChampTri(ACol - 1);
}

void TXiOverview::BasculerGroupement(int32_t AChamp) {
  FTable->BasculerGroupement(AChamp);
  ListeValeurs->Invalidate();
}

std::vector<std::string> TXiOverview::Candidats(int32_t AChamp) {
  // The set removes duplicates and sorts by bytes, numbers included: "10" comes before "9".
  std::set<std::string> textes;
  for (uint32_t n : FTable->LignesDonnees()) textes.insert(FTable->Valeur(n, AChamp).Champ);
  return {textes.begin(), textes.end()};
}

void TXiOverview::AppliquerFiltre(int32_t AChamp, TypeOperateurFiltre AOperateur, const std::string& ATexte) {
  const TypeAffichable type = FTable->TypeChamp(AChamp);
  double reel = 0;
  int32_t entier = 0;
  // The text is read before the transaction opens, so an invalid number raises with the table
  // untouched.
  if (type == TypeAffichable::sFloat) reel = LireReel(ATexte);
  else if (type == TypeAffichable::sInt) entier = LireEntier(ATexte);
  if (Blanc(ATexte)) return;
  FTable->DebuterTransaction();
  for (uint32_t n : FTable->LignesDonnees()) {
    // Real and integer fields are compared by their stored values, not by their displayed text.
    // Integers are compared rather than subtracted, because a difference between distant values
    // could overflow.
    const TChampInfo& v = FTable->Valeur(n, AChamp);
    bool garde;
    if (type == TypeAffichable::sFloat) garde = SatisfaitOrdre(ComparerReels(v.Value, reel), AOperateur);
    else if (type == TypeAffichable::sInt) garde = SatisfaitOrdre(v.IntValue < entier ? -1 : v.IntValue > entier, AOperateur);
    else garde = SatisfaitTexte(v.Champ, ATexte, AOperateur);
    // The loop sets the filtered mark and does not clear it for rows that satisfy the operator;
    // AnnulerFiltrage is the way back.
    if (!garde) FTable->Filtrer(n, true);
  }
  FTable->ValiderTransaction();
  FTable->Actualiser();
  LblFiltre->SetCaption(FTable->NomChamp(AChamp) + " " + LibelleOperateurFiltre(AOperateur));
  PanelSearch->SetVisible(true);
  ListeValeurs->Invalidate();
}

void TXiOverview::PreparerMenuColonne(int32_t AChamp) {
  // Must come before any command of the menu: grouping, ChoisirOperateur and ValiderFiltre all
  // work on this field.
  FChampMenu = AChamp;
  MnuGroupBy->SetChecked(FTable->EstGroupe(AChamp));
  const TypeAffichable type = FTable->TypeChamp(AChamp);
  for (size_t i = 0; i < FMenusOperateurs.size(); ++i)
    FMenusOperateurs[i]->SetVisible(OperateurPropose(static_cast<TypeOperateurFiltre>(i), type));
}

void TXiOverview::ChoisirOperateur(TypeOperateurFiltre AOperateur) {
  // Only remembered here. Nothing is filtered until a text is chosen in the entry and
  // ValiderFiltre combines it with this operator and the menu's field.
  FOperateur = AOperateur;
  // The previous filter's text is emptied, since it may belong to another field.
  EdFilter->SetTexteSansRecherche("");
  EdFilter->SetTexteComplement(LibelleOperateurFiltre(AOperateur));
  EdFilter->DebutMiseAJourEntrees();
  for (const std::string& t : Candidats(FChampMenu)) (void)EdFilter->AjouterEntree(t, nullptr);
  EdFilter->FinMiseAJourEntrees();
  LblFiltre->SetCaption(FChampMenu >= 0 ? FTable->NomChamp(FChampMenu) : std::string());
  PanelSearch->SetVisible(true);
  if (EdFilter->CanFocus()) EdFilter->SetFocus();
}

void TXiOverview::ValiderFiltre() {
  if (FChampMenu < 0) return;
  // A text that is no number on a numeric field raises EConvertError from here to the caller.
  AppliquerFiltre(FChampMenu, FOperateur, EdFilter->Text());
}

void TXiOverview::PreparerMenuListe() {
  // The item exists only in a modeless viewer, hence the null test.
  if (MnuRechercherDansListe) MnuRechercherDansListe->SetVisible(ArticleDeLaSelection() != 0);
}

void TXiOverview::AnnulerFiltrage() {
  FTable->AnnulerFiltres();
  PanelSearch->SetVisible(false);
  ListeValeurs->Invalidate();
}

void TXiOverview::SelectionnerArticle(uint32_t ANumeroDistant) {
  const uint32_t n = FTable->NumeroDeDistant(ANumeroDistant);
  xi::TIndexXi* index = FTable->Liste();
  // Converts the source article to the viewer's row, then to its rank in the current order. A rank
  // of 0 covers an unknown article, a missing index and a row not in the index; the present
  // selection is then left alone.
  const int32_t rang = n && index ? index->RangDeNumero(n) : 0;
  if (rang <= 0) return;
  ListeValeurs->ViderSelection();
  ListeValeurs->Liste().RemplacerLignesSelectionnees({static_cast<uint32_t>(rang)});
  ListeValeurs->RendreSelectionVisible();
}

uint32_t TXiOverview::ArticleDeLaSelection() {
  TTremalinListe& g = ListeValeurs->Liste();
  xi::TIndexXi* index = FTable->Liste();
  if (!index || g.NombreLignesSelectionnees() < 1) return 0;
  int32_t rang = static_cast<int32_t>(g.LigneSelectionnee(1));
  for (int32_t i = 2; i <= g.NombreLignesSelectionnees(); ++i) rang = std::min(rang, static_cast<int32_t>(g.LigneSelectionnee(i)));
  const uint32_t n = index->NumeroParRang(rang);
  TypeLigneTable l{};
  // A grouping row stands for no single article, so it answers 0 like an empty selection.
  if (!n || !FTable->Lire(n, l) || l.FEstUnPere) return 0;
  return l.FNumeroDistant;
}

bool TXiOverview::TrouverDansListeAppelante() {
  const uint32_t article = ArticleDeLaSelection();
  // No message in this case: the menu hides the command when no article is selected.
  if (!article) return false;
  if (LBlPasDIndex->Visible()) {
    AfficherInformationSimple(LoadResString(VrXiOverview_RS_DeclarerIndex), "");
    return false;
  }
  // A missing handler is reported like a refusal by the calling list: in both cases the article
  // cannot be shown there.
  if (!FHandler || !FHandler->SelectionnerArticle(article)) {
    AfficherInformationSimple(LoadResString(VrXiOverview_RS_ArticleNonVisible), "");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Factory

IPtr<IFicheVisuTableAff> TInstanciateurVisualisateurTableAffXi::CreerFiche(
    TVrCustomSkinListe* AListe, TPoint APosition, const IPtr<xi::IInterfaceurListe>& AInterfaceur,
    const IPtr<IHandlerEventFicheVisuTableAff>& AHandler, bool ANonModale) {
  if (!AInterfaceur) {
    AfficherInformationSimple(LoadResString(VrXiOverview_RS_PasDInterfaceur), "");
    return nullptr;
  }
  IPtr<xi::IGetCustomXi> acces;
  // The provider need not expose its table, so this is asked through an interface; a missing
  // interface and an unassigned table end in the same message.
  xi::TCustomXi* source = Supports<xi::IGetCustomXi>(AInterfaceur.get(), acces) ? acces->GetCustomXi() : nullptr;
  if (!source) {
    AfficherInformationSimple(LoadResString(VrXiOverview_RS_PasDeXi), "");
    return nullptr;
  }
  // The owner frees the window and gives the origin of its position. The list's form comes first,
  // then the application's main form if an application exists; with neither, the window has no
  // owner.
  TComponent* proprietaire = AListe ? AListe->FormeParente() : nullptr;
  if (!proprietaire)
    if (TApplication* a = ApplicationSiCreee()) proprietaire = a->MainForm();
  auto* f = new TXiOverview(proprietaire, APosition, *source, AInterfaceur, AHandler, ANonModale, AListe);
  // The returned reference counts the handle, not the window: letting it go does not close the
  // viewer.
  if (ANonModale) return IPtr<IFicheVisuTableAff>(f->Fiche());
  // Modal: the caller waits until the viewer is closed; nothing of it is left to follow.
  (void)f->ShowModal();
  // Destroying the window also records its position for the next viewer.
  delete f;
  return nullptr;
}

void RecenserInstanciateurVisualisateurTableAffXi() {
  RecenserInstanciateurFicheVisuTableAff(
      CreerInterface<IInstanciateurFicheVisuTableAff, TInstanciateurVisualisateurTableAffXi>());
}

// A null factory takes the place of the registered one.
void RetirerInstanciateurVisualisateurTableAffXi() { RecenserInstanciateurFicheVisuTableAff(nullptr); }
