/*
 * A dialog that shows the HTTP clients' configuration and changes it through the sessions object.
 * The constructor builds the controls, installs the replaceable actions and subscribes to
 * configuration changes last; a reported change then leads to Rafraichir, which copies the
 * settings into the controls. User actions go the other way, as calls on the sessions. Tests and
 * searches run under a wait window, then pass their results to the windows that show them. A
 * search asked for at opening is posted as a message, so that it starts once the window is
 * displayed.
 */
#include "shell/FicheConfigClientsHttp.h"

#include "platform/ui/Application.h"

#include <algorithm>

#include "graphics/VrSarpFontCodes.h"
#include "core/I_MessageSimple.h"
#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"
#include "ipc/FabriqueProgression.h"
#include "listext/VrSelec.h"
#include "net/TestCertificatServeur.h"
#include "platform/rtl/Format.h"
#include "shell/AffichageConfigAdminWindows.h"

namespace {
// The size of the client area, without the frame, which the constructor measures and adds.
constexpr int KLargeurClient = 685;
constexpr int KHauteurClient = 620;
constexpr int KHauteurLigneGrille = 23;
constexpr int KLargeurColonneBoutons = 28;
constexpr int KMarge = 6;
// The labels of the grids stand off the window's left edge as in the other dialogs.
constexpr int KMargeLibelle = 8;

// The separator is written only once the result holds something: "a" and "b" give "a, b", while a
// leading empty item leaves no comma.
std::string Joindre(const std::vector<std::string>& ATab) {
  std::string r;
  for (const auto& t : ATab) r += (r.empty() ? "" : ", ") + t;
  return r;
}

// Exactly Shift and Ctrl, with no other modifier key nor mouse button.
bool ShiftCtrlSeuls(TShiftState AShift) {
  // The mask drops the bits it does not name, so the left button, which may be down during the
  // click itself, does not spoil the comparison.
  const TShiftState s = AShift & (ssShift | ssAlt | ssCtrl | ssRight | ssMiddle);
  return s == (ssShift | ssCtrl);
}

// AOperation under a wait window titled ATitre (hidden again whatever happens).
template <class F>
auto SousAttente(const std::string& ATitre, F AOperation) {
  // The guard ends with this function, so a caller that shows the result does so with the wait
  // window already gone.
  TGardeAttenteAffichee attente(ATitre);
  return AOperation();
}

// Only these two states count as a failure. An empty result list answers false, and Tester then
// goes no further.
bool AuMoinsUnEchec(const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  return std::any_of(AResultats.begin(), AResultats.end(), [](const TypeResultatTestConfigClientsHttp& R) {
    return R.Etat == etcErreurComm || R.Etat == etcAuthProxyNecessaire;
  });
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The credential list's column

std::string TInfoColProxyAvecAuth::GetProxyALaLigne(int32_t ARow) const {
  // Grid rows include the heading: with one fixed row, row 1 is item 0. A heading row, or a row
  // past the end, gives an empty text instead of reading outside the vector.
  const int32_t i = ARow - (FListe ? FListe->FixedRows() : 0);
  return i >= 0 && static_cast<size_t>(i) < FProxies.size() ? FProxies[static_cast<size_t>(i)] : std::string();
}

// Answers names, not row numbers, so the caller's list stays valid when the rows change. Numbers
// outside the list are skipped, and 0 is ruled out before the subtraction, which would wrap around
// in unsigned arithmetic.
std::vector<std::string> TInfoColProxyAvecAuth::GetProxiesSelectionnes() const {
  std::vector<std::string> r;
  if (!FListe) return r;
  // The list numbers its content rows from 1.
  for (uint32_t numero : FListe->GetLignesSelectionnees())
    if (numero >= 1 && numero <= FProxies.size()) r.push_back(FProxies[numero - 1]);
  return r;
}

void TInfoColProxyAvecAuth::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  IGrilleColonne* g = Grille();
  if (!g) return;
  TPeintreCellules& p = *g->Peintre();
  // The background goes first, since filling it after the text would cover the text.
  p.FillStdCell(ARect, AState);
  (void)p.DessinerTexteCellule(ARect, GetProxyALaLigne(ARow), AState, -1, taLeftJustify, taVerticalCenter, 0, 1);
}

// ---------------------------------------------------------------------------------------------
// The window

class TFicheConfigClientsHttp::TAbonne : public TObjetInterfacable, public IAbonneChangementConfigClientsHttp {
 public:
  explicit TAbonne(TFicheConfigClientsHttp& AFiche) : TObjetInterfacable(true), FFiche(AFiche) {}
  void SurChangementConfig() override { FFiche.Rafraichir(); }

 private:
  // A plain reference that keeps nothing alive: the dialog must unsubscribe before it goes, which
  // its destructor does.
  TFicheConfigClientsHttp& FFiche;
};

TFicheConfigClientsHttp::TFicheConfigClientsHttp(TComponent* AOwner, TSessionsClientsHttp& ASessions,
                                                 IPtr<IAttente> AAttente, bool ARechercherMeilleureConfig)
    : TVrSkinForm(AOwner, 1), FSessions(ASessions), FAttente(std::move(AAttente)),
      FRechercherMeilleureConfig(ARechercherMeilleureConfig) {
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  LargeurBordure = 1;
  SetCaption(LoadResString(FicheConfigClientsHttp_RS_Titre));
  // A first size, counting a border of 1 on each side, gives 687 by 622 and lets the real frame be
  // measured. Were the client area then 671 wide, the frame would take 16 and the next call would
  // ask for 685 + 16 = 701.
  SetBounds(0, 0, KLargeurClient + 2, KHauteurClient + 2);
  // The client area keeps its fixed size whatever frame the window system adds.
  SetBounds(0, 0, KLargeurClient + Width() - ClientRect().Width(), KHauteurClient + Height() - ClientRect().Height());
  // The measured frame is added here too, so the minimum of 100 by 100 applies to the client area.
  SetConstraints({.MinWidth = 100 + Width() - ClientRect().Width(), .MinHeight = 100 + Height() - ClientRect().Height(), .MaxWidth = 0, .MaxHeight = 0});

  // The small builders below give each control its owner at construction; the members keep plain
  // pointers, which this class does not delete.
  auto titre = [this](const TResourceString& ATexte) {
    auto* t = new TVrPanelTitre(this);
    t->SetParent(this);
    t->SetCaption(LoadResString(ATexte));
    t->SetAlign(TAlign::alTop);
    return t;
  };
  auto radio = [this](const TResourceString& ATexte, TypeGenreConfigProxyClientsHttp AGenre) {
    auto* r = new TVrRadioButton(this);
    r->SetParent(this);
    r->SetCaption(LoadResString(ATexte));
    r->SetAlign(TAlign::alTop);
    // Inside the window's left margin, as the grids' labels.
    r->SetMargins({KMargeLibelle, 0, 0, 0});
    r->SetAlignWithMargins(true);
    // AGenre is captured by value because the click comes long after the builder has returned.
    // Rafraichir checks the buttons without raising this event, so a refresh does not set the mode
    // again.
    r->OnClick = [this, AGenre](TControl*) { SetGenre(AGenre); };
    return r;
  };
  auto edition = [](TWinControl* AParent) {
    auto* e = new TVrEdit(AParent);
    e->SetParent(AParent);
    // Values are not typed here: they are chosen in the selection lists, and the edit may show a
    // placeholder text instead of a value.
    e->SetReadOnly(true);
    return e;
  };
  // A label of a grid's first column, filling its cell inside the left margin, centred in its row
  // as the edit's text beside it.
  auto libelle = [](TVrGridPanel* AGrille, const std::string& ATexte, int ALigne) {
    auto* l = new TVrLabel(AGrille);
    l->SetParent(AGrille);
    l->SetCaption(ATexte);
    l->Alignement = DT_LEFT | DT_VCENTER;
    l->SetAlign(TAlign::alClient);
    AGrille->Placer(l, 0, ALigne, 1, 1, true);
    AGrille->DefinirMarges(l, KMargeLibelle, 0, 0, 0);
    return l;
  };
  auto boutonPoints = [](TWinControl* AParent, std::function<void()> AAction) {
    auto* b = new TVrButton(AParent);
    b->SetParent(AParent);
    b->SetCaption("...");
    // The action is copied into the handler, as the parameter is gone by the time of a click.
    b->OnClick = [AAction](TControl*) { AAction(); };
    return b;
  };
  auto grille = [this](int ALignes) {
    auto* g = new TVrGridPanel(this);
    g->SetParent(this);
    g->SetAlign(TAlign::alTop);
    // The first two columns share the width 30 to 70, while the button column and the rows have
    // fixed sizes; 4 rows therefore make a panel 92 high.
    g->Colonnes = {{30, true}, {70, true}, {static_cast<double>(KLargeurColonneBoutons), false}};
    g->Lignes.assign(static_cast<size_t>(ALignes), {static_cast<double>(KHauteurLigneGrille), false});
    g->SetHeight(ALignes * KHauteurLigneGrille);
    return g;
  };

  ptChoixProxy = titre(FicheConfigClientsHttp_RS_ChoixProxy);
  rbConfigSysteme = radio(FicheConfigClientsHttp_RS_ConfigSysteme, gcpConfigSysteme);
  // This group gets neither "..." buttons nor double-click handlers: the system's settings are
  // only displayed here, and changing them goes through the copy button of the next group.
  gpConfigSysteme = grille(3);
  edProxyHttpSysteme = edition(gpConfigSysteme);
  edProxyHttpsSysteme = edition(gpConfigSysteme);
  edTabExceptionsProxiesSysteme = edition(gpConfigSysteme);
  libelle(gpConfigSysteme, LoadResString(FicheConfigClientsHttp_RS_PourHttp), 0);
  gpConfigSysteme->Placer(edProxyHttpSysteme, 1, 0);
  libelle(gpConfigSysteme, LoadResString(FicheConfigClientsHttp_RS_PourHttps), 1);
  gpConfigSysteme->Placer(edProxyHttpsSysteme, 1, 1);
  libelle(gpConfigSysteme, LibelleServeursAccesDirect(), 2);
  gpConfigSysteme->Placer(edTabExceptionsProxiesSysteme, 1, 2);

  rbConfigTremalin = radio(FicheConfigClientsHttp_RS_ConfigTremalin, gcpConfigTremalin);
  gpConfigTremalin = grille(4);
  edProxyHttpTremalin = edition(gpConfigTremalin);
  edProxyHttpsTremalin = edition(gpConfigTremalin);
  edTabExceptionsProxiesTremalin = edition(gpConfigTremalin);
  btnProxyHttpTremalin = boutonPoints(gpConfigTremalin, [this] { OuvrirSelectionProxy(TypeProtocoleProxy::ppHttp); });
  btnProxyHttpsTremalin = boutonPoints(gpConfigTremalin, [this] { OuvrirSelectionProxy(TypeProtocoleProxy::ppHttps); });
  btnTabExceptionsProxiesTremalin = boutonPoints(gpConfigTremalin, [this] { OuvrirSelectionExceptions(); });
  // A double-click does the same as the button beside it. Rafraichir disables the buttons but not
  // the edits, so the opening methods check the mode themselves.
  edProxyHttpTremalin->OnDblClick = [this](TControl*) { OuvrirSelectionProxy(TypeProtocoleProxy::ppHttp); };
  edProxyHttpsTremalin->OnDblClick = [this](TControl*) { OuvrirSelectionProxy(TypeProtocoleProxy::ppHttps); };
  edTabExceptionsProxiesTremalin->OnDblClick = [this](TControl*) { OuvrirSelectionExceptions(); };
  libelle(gpConfigTremalin, LoadResString(FicheConfigClientsHttp_RS_PourHttp), 0);
  gpConfigTremalin->Placer(edProxyHttpTremalin, 1, 0);
  gpConfigTremalin->Placer(btnProxyHttpTremalin, 2, 0);
  libelle(gpConfigTremalin, LoadResString(FicheConfigClientsHttp_RS_PourHttps), 1);
  gpConfigTremalin->Placer(edProxyHttpsTremalin, 1, 1);
  gpConfigTremalin->Placer(btnProxyHttpsTremalin, 2, 1);
  libelle(gpConfigTremalin, LibelleServeursAccesDirect(), 2);
  gpConfigTremalin->Placer(edTabExceptionsProxiesTremalin, 1, 2);
  gpConfigTremalin->Placer(btnTabExceptionsProxiesTremalin, 2, 2);
  btnCopierConfigTremalinVersConfigSysteme = new TVrButton(gpConfigTremalin);
  btnCopierConfigTremalinVersConfigSysteme->SetParent(gpConfigTremalin);
  btnCopierConfigTremalinVersConfigSysteme->SetCaption(LoadResString(FicheConfigClientsHttp_RS_CopierVersSysteme));
  btnCopierConfigTremalinVersConfigSysteme->OnClick = [this](TControl*) {
    // Tested at the click, because the action is assigned further down in this constructor and may
    // be replaced or emptied afterwards.
    if (CopierVersSysteme) CopierVersSysteme();
  };
  gpConfigTremalin->Placer(btnCopierConfigTremalinVersConfigSysteme, 1, 3);

  rbUrlConfigProxies = radio(FicheConfigClientsHttp_RS_UrlConfig, gcpUrlConfig);
  gpUrlConfigProxies = grille(1);
  edUrlConfigProxies = edition(gpUrlConfigProxies);
  btnUrlConfigProxies = boutonPoints(gpUrlConfigProxies, [this] { OuvrirSelectionUrlConfig(); });
  edUrlConfigProxies->OnDblClick = [this](TControl*) { OuvrirSelectionUrlConfig(); };
    static_cast<TVrGridPanel*>(gpUrlConfigProxies)->Placer(edUrlConfigProxies, 1, 0);
  static_cast<TVrGridPanel*>(gpUrlConfigProxies)->Placer(btnUrlConfigProxies, 2, 0);
  rbWpad = radio(FicheConfigClientsHttp_RS_Wpad, gcpWpad);

  ptAuthentification = titre(FicheConfigClientsHttp_RS_Authentification);
  lstProxiesAvecInfoAuth = new TVrSkinListe(this);
  lstProxiesAvecInfoAuth->SetParent(this);
  lstProxiesAvecInfoAuth->SetAlign(TAlign::alTop);
  // Cleared before the proxy column is added, so that the list shows this column alone.
  lstProxiesAvecInfoAuth->ViderInfoColonnes();
  lstProxiesAvecInfoAuth->SetFixedCols(0);
  // The heading row. The row count in Rafraichir and the row-to-proxy conversion both read this
  // number back, so they follow if it changes.
  lstProxiesAvecInfoAuth->SetFixedRows(1);
  lstProxiesAvecInfoAuth->SetOruOptions(Avec(lstProxiesAvecInfoAuth->GetOruOptions(), AvecMultiSelec));
  lstProxiesAvecInfoAuth->SetAvecBouton(bExport, false);
  lstProxiesAvecInfoAuth->LibelleExtraction().SetVisible(false);
  lstProxiesAvecInfoAuth->LibelleSelection().SetVisible(false);
  lstProxiesAvecInfoAuth->Liste().ZoomAutorise = false;
  lstProxiesAvecInfoAuth->SetScrollBars(TScrollStyle::ssVertical);
  lstProxiesAvecInfoAuth->SetAvecBouton(bPoubelle, true);
  ColonneProxy = new TInfoColProxyAvecAuth(lstProxiesAvecInfoAuth);
  ColonneProxy->Create("Proxy", LoadResString(FicheConfigClientsHttp_RS_ProxiesAvecAuth),
                       LoadResString(FicheConfigClientsHttp_RS_ProxiesAvecAuth), KLargeurClient - 40, "", false, nullptr);
  (void)lstProxiesAvecInfoAuth->AjouterInfoColonne(ColonneProxy);
  // Five rows of 23 plus 30, that is 145.
  lstProxiesAvecInfoAuth->SetHeight(5 * KHauteurLigneGrille + 30);
  // Both ways of deleting lead to the same method, which works on the selected names.
  lstProxiesAvecInfoAuth->SurSuppression = [this](TVrCustomSkinListe*) { SupprimerInfoAuthSelectionnees(); };
  lstProxiesAvecInfoAuth->OnBoutonPoubelleClick = [this](TVrCustomSkinListe*) { SupprimerInfoAuthSelectionnees(); };
  lblAucunAuthentifiant = new TVrLabel(lstProxiesAvecInfoAuth);
  lblAucunAuthentifiant->SetParent(lstProxiesAvecInfoAuth);
  lblAucunAuthentifiant->SetCaption(LoadResString(FicheConfigClientsHttp_RS_AucunAuthentifiant));
  // A child of the list, placed at 46, two row heights down, and so below the heading. Rafraichir
  // shows it only when there is no proxy to list.
  lblAucunAuthentifiant->SetBounds(KMarge, 2 * KHauteurLigneGrille, KLargeurClient - 60, KHauteurLigneGrille);

  ptAnciennesVersionsTLS = titre(FicheConfigClientsHttp_RS_SecuriteHttps);
  cbAnciennesVersionsTLS = new TVrCheckBox(this);
  cbAnciennesVersionsTLS->SetParent(this);
  cbAnciennesVersionsTLS->SetAlign(TAlign::alTop);
  cbAnciennesVersionsTLS->SetMargins({KMargeLibelle, 0, 0, 0});
  cbAnciennesVersionsTLS->SetAlignWithMargins(true);
  cbAnciennesVersionsTLS->SetCaption(LoadResString(FicheConfigClientsHttp_RS_AnciennesVersionsTLS));
  // The box only passes its state on; Rafraichir sets it without raising this event, which avoids
  // a loop between the two.
  cbAnciennesVersionsTLS->OnClick = [this](TControl*) { (void)FSessions.SetAnciennesVersionsTLS(cbAnciennesVersionsTLS->Checked()); };

  fpBoutons = new TVrFlowPanel(this);
  fpBoutons->SetParent(this);
  fpBoutons->SetAlign(TAlign::alBottom);
  fpBoutons->SetHeight(25 + 2 * KMarge);
  // The buttons start at the labels' margin, off the window's frame.
  fpBoutons->SetMargins({KMargeLibelle, 0, KMargeLibelle, 0});
  fpBoutons->SetAlignWithMargins(true);
  fpBoutons->Ecart = KMarge;
  auto bouton = [this](const TResourceString& ATexte) {
    auto* b = new TVrButton(fpBoutons);
    b->SetParent(fpBoutons);
    b->SetCaption(LoadResString(ATexte));
    // The top margin of 6 and the height of 25 fit the panel's 37, leaving 6 below.
    b->SetBounds(0, KMarge, b->LargeurNaturelle(), 25);
    return b;
  };
  btnTester = bouton(FicheConfigClientsHttp_RS_Tester);
  // OnClick receives no modifier keys, so the mouse press stores them in the field for the click
  // that follows.
  TShiftState* shift = &FShiftAuClic;
  btnTester->OnMouseDown = [shift](TControl*, TBoutonSouris, TShiftState AShift, int, int) { *shift = AShift; };
  btnTester->OnClick = [this](TControl*) {
    const TShiftState s = FShiftAuClic;
    // Cleared once read: a click that comes without a mouse press, from the keyboard for instance,
    // must not reuse the keys of an earlier one.
    FShiftAuClic = 0;
    Tester(s);
  };
  btnFermer = bouton(FicheConfigClientsHttp_RS_Fermer);
  btnFermer->ModalResult = mrOk;
  btnFermer->Cancel = true;
  // At least 75 wide, even when the caption needs less.
  btnFermer->SetWidth(std::max(75, btnFermer->LargeurNaturelle()));
  // The last button changed width after joining the panel, so the row is laid out again.
  fpBoutons->Realign();

  // The copy to the system's settings needs the administration mode (elevated when needed).
  // The shield is the program's own symbol font's, never a glyph the machine's fonts may lack.
  if (!EstMembreAdministrateurs()) btnCopierConfigTremalinVersConfigSysteme->SetGlyphe(TexteCodeChar(KCodeBouclierElevation));

  // The result, proposal and selection windows are opened through function members, so that others
  // can be put in their place. Tester goes on to the search only if this one answers true, and
  // AAvecRecherche receives whether a test failed.
  AfficherResultats = [this](const std::string& ATitre, const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                             bool AAvecRecherche) {
    return TContenuSelecResultat::AfficherResultats(FSessions, ATitre, AResultats, true, AAvecRecherche);
  };
  AfficherPropositions = [this](const TypeTabPropositionsModifConfigClientsHttp& APropositions) {
    TContenuSelecProposition::AfficherPropositions(FSessions, APropositions);
  };
  OuvrirSelection = [this](TContenuSelec& AContenu, const std::string& ATitre, TypeOptionsListeSelec AOptions) {
    // The window lives on the stack and runs modally below. That is what lets the button's handler
    // hold references to it and to AContenu, itself a local of the calling method.
    TVrSelec f(ATitre, TRect{});
    f.Position = TPosition::poOwnerFormCenter;  // on the dialog, inside the screen
    f.FormeProprietaire = this;
    f.Liste().Initialiser({0}, {-300});
    f.Liste().DefinirColonnesEditables({0}, {0});
    // The copies go through the list's export.
    f.Liste().SetAvecBoutonExportCSV(true);
    AjouterMenuCopies(f.ListeChoix());
    // The proxies and the script addresses are tested from their list, one row at a time.
    auto* proxies = dynamic_cast<TContenuSelecProxy*>(&AContenu);
    // For the list of exceptions both pointers are null, and no test button is added.
    auto* adresses = dynamic_cast<TContenuSelecUrlConfig*>(&AContenu);
    if (proxies || adresses)
      f.SetBoutonCustom(LoadResString(FicheConfigClientsHttp_RS_TesterLigne), [this, &f, &AContenu, proxies](const TRect&) {
        const TypeRangs rangs = f.Liste().GetRangsSelectionnes();
        // With no row or several selected there is no single value to test, so the click does
        // nothing.
        if (rangs.size() != 1) return cActionNeutre;
        // A proxy row is read in its raw form, not as displayed, because an empty one has a
        // meaning: the test is then made without a proxy and gets its own title below.
        const std::string ligne = proxies ? proxies->LigneBrute(rangs.front()) : AContenu.GetTexteCellule(nullptr, 0, rangs.front());
        if (proxies) {
          // The test finishes before SousAttente returns, so capturing the row's text by reference
          // is enough.
          const auto r = SousAttente(LoadResString(FicheConfigClientsHttp_RS_TestEnCours),
                                     [this, &ligne] { return FSessions.TesterProxy(ligne, FAttente); });
          (void)TContenuSelecResultat::AfficherResultats(
              FSessions, ligne.empty() ? LoadResString(FicheConfigClientsHttp_RS_TestSansProxy)
                                       : FormatRes(FicheConfigClientsHttp_RS_TestProxy_S, {ligne}),
              r, false, false);
        } else {
          const auto r = SousAttente(LoadResString(FicheConfigClientsHttp_RS_TestEnCours),
                                     [this, &ligne] { return FSessions.TesterUrlConfig(ligne, FAttente); });
          (void)TContenuSelecResultat::AfficherResultats(FSessions, FormatRes(FicheConfigClientsHttp_RS_TestUrlConfig_S, {ligne}), r,
                                                         true, false);
        }
        return cActionNeutre;
      });
    (void)f.Executer(&AContenu, OptionSelec(cSelecModale) | OptionSelec(cSelecResterSurPerteFocus) | OptionSelec(cSelecResizeable),
                     AOptions);
  };
  // The settings may be changed by another process, so the sessions are asked to check for a
  // change once the screen closes, whatever it answered.
  CopierVersSysteme = [this] {
    TypeParamConfigAdminWindows p;
    p.ChangerConfigHttpSysteme = true;
    // The administration screen this opens (elevated, or read-only here) bears this window's title.
    p.Titre = Caption();
    (void)AfficherConfigAdminWindows(p, FAttente);
    (void)FSessions.VerifierChangementConfig(true);
  };

  // The search waits for the window to be on the screen: posted, it runs once the showing is done.
  OnShow = [this](TControl*) {
    if (!FRechercherMeilleureConfig) return;
    // Cleared before the message is posted, so that hiding and showing the window again does not
    // start a second search.
    FRechercherMeilleureConfig = false;
    Application().PostMessage(this, WM_RECHERCHE_A_L_AFFICHAGE);
  };

  (void)FSessions.VerifierChangementConfig(true);
  // The change check just above ran before the subscription, so the first display is asked for
  // directly. It needs every control and the list's column to exist already.
  Rafraichir();
  FAbonne = IPtr<IAbonneChangementConfigClientsHttp>(Creer<TAbonne>(*this));
  // Subscribed last: a change reported earlier would reach a window only half built.
  FSessions.Abonner(FAbonne);
}

// The subscriber refers to this dialog, so it is withdrawn before the members and controls are
// destroyed.
TFicheConfigClientsHttp::~TFicheConfigClientsHttp() { FSessions.Desabonner(FAbonne); }

// An empty value is shown as the text of AVide, so the edit's content must not be read back as a
// setting. The colour tells whether the field belongs to the mode in use.
void TFicheConfigClientsHttp::AfficherChamp(TVrEdit* AEdit, const std::string& ATexte, const TResourceString& AVide,
                                            bool AActif) {
  AEdit->SetText(ATexte.empty() ? LoadResString(AVide) : ATexte);
  AEdit->SetColor(AActif ? clWindow : clBtnFace);
}

void TFicheConfigClientsHttp::Rafraichir() {
  const TypeConfigClientsHttp& c = FSessions.Config();
  // Checked without an event, as the click handler would otherwise send the mode back to the
  // sessions during their own notification.
  rbConfigSysteme->SetCocheSansEvenement(c.FGenreConfigProxy == gcpConfigSysteme);
  rbConfigTremalin->SetCocheSansEvenement(c.FGenreConfigProxy == gcpConfigTremalin);
  rbUrlConfigProxies->SetCocheSansEvenement(c.FGenreConfigProxy == gcpUrlConfig);
  rbWpad->SetCocheSansEvenement(c.FGenreConfigProxy == gcpWpad);
  // Only the fields of the chosen mode are lit and their buttons enabled; in the two other modes
  // both flags are false and everything is greyed.
  const bool tremalin = c.FGenreConfigProxy == gcpConfigTremalin;
  const bool url = c.FGenreConfigProxy == gcpUrlConfig;
  // Always passed as inactive, even when the system's settings are the ones in use, since they
  // cannot be edited here.
  AfficherChamp(edProxyHttpSysteme, c.FProxyHttpSysteme, FicheConfigClientsHttp_RS_PasDeServeurProxy, false);
  AfficherChamp(edProxyHttpsSysteme, c.FProxyHttpsSysteme, FicheConfigClientsHttp_RS_PasDeServeurProxy, false);
  AfficherChamp(edTabExceptionsProxiesSysteme, Joindre(c.FTabExceptionsProxiesSysteme), FicheConfigClientsHttp_RS_AucunServeur,
                false);
  AfficherChamp(edProxyHttpTremalin, c.FProxyHttpTremalin, FicheConfigClientsHttp_RS_PasDeServeurProxy, tremalin);
  AfficherChamp(edProxyHttpsTremalin, c.FProxyHttpsTremalin, FicheConfigClientsHttp_RS_PasDeServeurProxy, tremalin);
  AfficherChamp(edTabExceptionsProxiesTremalin, Joindre(c.FTabExceptionsProxiesTremalin),
                FicheConfigClientsHttp_RS_AucunServeur, tremalin);
  AfficherChamp(edUrlConfigProxies, c.FUrlConfigProxies, FicheConfigClientsHttp_RS_AdresseADefinir, url);
  btnProxyHttpTremalin->SetEnabled(tremalin);
  btnProxyHttpsTremalin->SetEnabled(tremalin);
  btnTabExceptionsProxiesTremalin->SetEnabled(tremalin);
  btnUrlConfigProxies->SetEnabled(url);
  // When the system decides the TLS versions, the box is disabled and shown unchecked even if the
  // stored choice is true; that choice is not altered and shows again when the system no longer
  // decides.
  cbAnciennesVersionsTLS->SetEnabled(!c.FUtiliserVersionsTLSDuSysteme);
  cbAnciennesVersionsTLS->SetCocheSansEvenement(!c.FUtiliserVersionsTLSDuSysteme && c.FAnciennesVersionsTLS);
  const std::vector<std::string> proxies = FSessions.GetTabProxiesAvecInfoAuth();
  // The column gets the new names before the row count changes, so that the rows drawn match them.
  // Three proxies and one heading row give 4 rows.
  ColonneProxy->SetTabProxiesAvecInfoAuth(proxies);
  lstProxiesAvecInfoAuth->SetRowCount(static_cast<int>(proxies.size()) + lstProxiesAvecInfoAuth->FixedRows());
  lstProxiesAvecInfoAuth->SetAvecBouton(bPoubelle, !proxies.empty());
  lblAucunAuthentifiant->SetVisible(proxies.empty());
  Invalidate();
}

// Hands the choice over and touches no control: the fields that depend on the mode are brought up
// to date by Rafraichir.
void TFicheConfigClientsHttp::SetGenre(TypeGenreConfigProxyClientsHttp AGenre) { (void)FSessions.SetGenreConfigProxy(AGenre); }

void TFicheConfigClientsHttp::OuvrirSelectionProxy(TypeProtocoleProxy AProtocole) {
  // Needed although the button is disabled in other modes, because a double-click on the edit also
  // comes here.
  if (!rbConfigTremalin->Checked()) return;
  // The content is local and lent by reference, which holds because the selection window is modal
  // and closes before this method returns.
  TContenuSelecProxy contenu(FSessions, AProtocole);
  OuvrirSelection(contenu, LoadResString(FicheConfigClientsHttp_RS_ServeursProxy),
                  TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecSupprPoubelle,
                                        cSelecSupprAvecInfoFantome, cSelecSansBoutonRecherche});
}

void TFicheConfigClientsHttp::OuvrirSelectionExceptions() {
  if (!rbConfigTremalin->Checked()) return;
  // This setting holds several servers where the proxy and script settings hold one string each,
  // and its list has the check option that theirs lack.
  TContenuSelecException contenu(FSessions);
  OuvrirSelection(contenu, LoadResString(FicheConfigClientsHttp_RS_ServeursAccesDirect),
                  TypeOptionsListeSelec{cSelecAvecCheck, cSelecAvecLigneNouveau, cSelecEditableDoubleClic,
                                        cSelecSupprPoubelle, cSelecToujoursValidable, cSelecSansBoutonRecherche});
}

void TFicheConfigClientsHttp::OuvrirSelectionUrlConfig() {
  // Same guard as for the proxies, against a double-click while another mode is chosen.
  if (!rbUrlConfigProxies->Checked()) return;
  TContenuSelecUrlConfig contenu(FSessions);
  OuvrirSelection(contenu, LoadResString(FicheConfigClientsHttp_RS_AdressesConfigAuto),
                  TypeOptionsListeSelec{cSelecAvecLigneNouveau, cSelecEditableDoubleClic, cSelecSupprPoubelle,
                                        cSelecSupprAvecInfoFantome, cSelecSansBoutonRecherche});
}

void TFicheConfigClientsHttp::SupprimerInfoAuthSelectionnees() {
  // The names are copied before the deletion, which may refresh the list and shift its rows. With
  // nothing selected the sessions are not called.
  const std::vector<std::string> proxies = ColonneProxy->GetProxiesSelectionnes();
  if (!proxies.empty()) FSessions.SupprimerInfoAuthDeProxies(proxies);
}

// Shift and Ctrl held together skip the test and go straight to the search. Otherwise the current
// configuration is tested first and its results are shown in every case.
void TFicheConfigClientsHttp::Tester(TShiftState AShift) {
  if (!ShiftCtrlSeuls(AShift)) {
    const TypeTabResultatsTestsConfigClientsHttp resultats = SousAttente(
        LoadResString(FicheConfigClientsHttp_RS_TestEnCours), [this] { return FSessions.TesterConfigEnVigueur(FAttente); });
    const bool echec = AuMoinsUnEchec(resultats);
    const bool demande = AfficherResultats(LoadResString(FicheConfigClientsHttp_RS_TestConfigCourante), resultats, echec);
    // The search follows only a failed test and a positive answer; after a success the method
    // stops whatever the results window answered.
    if (!echec || !demande) return;
  }
  RechercherMeilleureConfig();
}

// The wait window covers the search alone and is closed before the proposals or the message
// appear. AMessageSiAucune tells a search asked for by the user, who expects an answer, from the
// one made at opening.
void TFicheConfigClientsHttp::RechercherMeilleureConfig(bool AMessageSiAucune) {
  const TypeTabPropositionsModifConfigClientsHttp propositions = SousAttente(
      LoadResString(FicheConfigClientsHttp_RS_RechercheEnCours), [this] { return FSessions.RechercherAutresConfigs(FAttente); });
  if (!propositions.empty()) AfficherPropositions(propositions);
  else if (AMessageSiAucune) (void)AfficherMessageOk(LoadResString(FicheConfigClientsHttp_RS_AucuneMeilleureConfig));
}

void TFicheConfigClientsHttp::WndProc(TMessage& AMessage) {
  // Every other message goes to the base class unchanged, while the private one stops here.
  if (AMessage.Msg != WM_RECHERCHE_A_L_AFFICHAGE) {
    TVrSkinForm::WndProc(AMessage);
    return;
  }
  // What the showing left pending goes first; a window closed meanwhile searches nothing, and a
  // search asked by the opening says nothing when it finds nothing.
  Application().ProcessMessages();
  // Both conditions count: a closing just asked for may set the result while the window is still
  // visible, and a window hidden without a result still has mrNone.
  if (ModalResult() == mrNone && Visible()) RechercherMeilleureConfig(false);
}
