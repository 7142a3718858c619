#include "services/FrameConfigMaj.h"

#include <cerrno>
#include <cmath>

#include "core/I_InformationApplication.h"
#include "core/ImplInformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/Times.h"
#include "inputs/SaisieHoraire.h"
#include "platform/canvas/Couleur.h"
#include "platform/rtl/Format.h"
#include "services/Fiche_JournalEvenements.h"
#include "services/ServiceControlManager.h"
#include "shell/ConfigAdminServicesWindows.h"

namespace {

constexpr int KMarge = 8;
constexpr int KLargeur = 460;
constexpr uint32_t KEtatArrete = 1;
constexpr TColor KRouge = RGBCouleur(255, 0, 0);
constexpr TColor KOrange = RGBCouleur(255, 165, 0);
constexpr TColor KVert = RGBCouleur(0, 128, 0);

std::string AvecTitre(const TResourceString& AFormat, const std::string& ATitre) { return FormatRes(AFormat, {ATitre}); }

void OuvrirJournalParDefaut(const IPtr<IClientSvcMaj>& AClient, bool AToutes) {
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  IPtr<ISessionsClientsHttp> sessions;
  IPtr<IAttente> attente;
  (void)TSingletonDictionnaireExtensions::TryGet(sessions);
  (void)TSingletonDictionnaireExtensions::TryGet(attente);
  const std::vector<std::string> codes = AToutes ? std::vector<std::string>{} : std::vector<std::string>{"HIST"};
  (void)fiche->Afficher(IPtr<ISourceJournalEvenements>(AClient), codes, {}, AClient->GetInformationApplication(), sessions,
                        attente);
}

}  // namespace

TFrameConfigMaj::TFrameConfigMaj(TComponent* AOwner) : TFrameConfigMaj(AOwner, ModificateursEnfonces()) {}

TFrameConfigMaj::TFrameConfigMaj(TComponent* AOwner, TShiftState AModificateurs) : TVrSkinFrame(AOwner) {
  FAvance = SeulsShiftEtCtrl(AModificateurs);
  OuvrirJournal = OuvrirJournalParDefaut;
  SetBounds(0, 0, KLargeur, 240);
  auto etiquette = [this](TWinControl* AParent) {
    auto* l = new TVrLabel(this);
    l->SetParent(AParent);
    l->WordWrap = true;
    l->SetBounds(KMarge, 0, KLargeur - 2 * KMarge, 18);
    return l;
  };
  auto caseACocher = [this](TWinControl* AParent, const TResourceString& ATexte) {
    auto* c = new TVrCheckBox(this);
    c->SetParent(AParent);
    c->SetCaption(LoadResString(ATexte));
    c->SetBounds(KMarge, 0, 300, 22);
    c->OnClick = [this](TControl*) { SurModifMajAutomatique(); };
    return c;
  };
  LabelConnecte = etiquette(this);
  LabelConnecte->SetHeight(34);  // two lines
  hlAction = etiquette(this);
  hlAction->SetLblStyle(TypeLblStyle::lHyperText);
  hlAction->SetVisible(false);

  gbMajAutomatique = new TVrCheckBoxGroupBox(this);
  gbMajAutomatique->SetParent(this);
  gbMajAutomatique->SetBounds(KMarge, 0, KLargeur - 2 * KMarge, 84);
  gbMajAutomatique->SetCaptionCase(LoadResString(FrameConfigMaj_RS_gbMajAutomatique));
  gbMajAutomatique->SetOnCBClick([this](TControl*) { SurModifMajAutomatique(); });
  auto radio = [this](const TResourceString& ATexte, int ATop) {
    auto* r = new TVrRadioButton(this);
    r->SetParent(gbMajAutomatique);
    r->SetCaption(LoadResString(ATexte));
    r->SetBounds(12, ATop, 300, 22);
    r->OnClick = [this](TControl*) { SurModifMajAutomatique(); };
    return r;
  };
  rbMajHeureFixe = radio(FrameConfigMaj_RS_rbMajHeureFixe, 24);
  rbMajDesQuePossible = radio(FrameConfigMaj_RS_rbMajDesQuePossible, 52);

  PanelMajHeureFixe = new TVrSkinPanel(this);
  PanelMajHeureFixe->SetParent(this);
  PanelMajHeureFixe->SetBounds(0, 0, KLargeur, 28);
  cbMajHeureFixe = caseACocher(PanelMajHeureFixe, FrameConfigMaj_RS_rbMajHeureFixe);
  cbMajHeureFixe->SetTop(3);
  cbMajDesQuePossible = caseACocher(this, FrameConfigMaj_RS_gbMajAutomatique);
  cbMajDemarrage = caseACocher(this, FrameConfigMaj_RS_cbMajDemarrageSecondaire);

  // Beside the simple presentation's box until the frame has its skin.
  edHeureMaj = new TVrPanelEdit(this);
  edHeureMaj->SetParent(PanelMajHeureFixe);
  edHeureMaj->SetBounds(cbMajHeureFixe->Left() + cbMajHeureFixe->Width() + 5, 3, 70, 22);
  edHeureMaj->OnClick = [this](TControl*) { edHeureMajClick(); };

  PanelBoutons = new TVrSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetBounds(0, 0, KLargeur, 36);
  auto bouton = [this](const TResourceString& ATexte, int ALeft) {
    auto* b = new TVrButton(this);
    b->SetParent(PanelBoutons);
    b->SetCaption(LoadResString(ATexte));
    b->SetBounds(ALeft, 4, 216, 28);
    return b;
  };
  btnRechercherMaj = bouton(FrameConfigMaj_RS_btnRechercherMaj, KMarge);
  btnRechercherMaj->OnClick = [this](TControl*) { btnRechercherMajClick(); };
  btnJournal = bouton(FrameConfigMaj_RS_btnJournal, KMarge + 224);
  btnJournal->OnClick = [this](TControl*) { btnJournalClick(); };
  LabelMeilleureVersion = etiquette(this);
  LabelMeilleureVersion->SetHeight(34);
  OnPostInitSkinData = [this](TVrSkinData*) { VrSkinFramePostInitSkinData(); };
  // Last, once its controls exist: the skin it takes from its host reaches them.
  if (auto* hote = dynamic_cast<TWinControl*>(AOwner)) SetParent(hote);
}

void TFrameConfigMaj::VrSkinFramePostInitSkinData() {
  // The time sits beside the fixed-time control of the presentation, centred on it.
  TVrCheckBox* fixe = FAvance ? static_cast<TVrCheckBox*>(rbMajHeureFixe) : cbMajHeureFixe;
  edHeureMaj->SetParent(fixe->Parent());
  edHeureMaj->SetLeft(fixe->Left() + fixe->Width() + 5);
  edHeureMaj->SetTop(fixe->Top() + fixe->Height() / 2 - edHeureMaj->Height() / 2);
  LabelMeilleureVersion->Font().Color = KRouge;
}

TFrameConfigMaj::~TFrameConfigMaj() { FClient.reset(); }

void TFrameConfigMaj::Initialiser(const IPtr<IClientSvcMaj>& AClient) {
  FClient = AClient;
  IPtr<IInformationApplication> info = FClient->GetInformationApplication();
  FTitreApplication = info ? info->GetTitre() : std::string();
  FClient->AttendrePretAServir();
  hlAction->SetVisible(false);
  btnRechercherMaj->SetEnabled(true);
  btnJournal->SetEnabled(true);
  TypeInfosServiceNT service;
  std::string ligne;
  TColor couleur = KRouge;
  int32_t echec = 0;
  const bool lu = TServiceControlManager::GetInfosServiceNT(NomServiceMaj, service, echec);
  if (lu && service.Etat == KEtatArrete) {
    ligne = LoadResString(FrameConfigMaj_RS_ServiceMajArrete);
    hlAction->SetCaption(LoadResString(FrameConfigMaj_RS_ServiceMajDemarrer));
    hlAction->OnClick = [this](TControl*) { DemarrerServiceMaj(); };
    hlAction->SetVisible(true);
  } else if (!lu && echec == ETIMEDOUT) {
    // The manager's wait is bounded: the window goes on, and says why the state is missing.
    ligne = LoadResString(FrameConfigMaj_RS_GestionnaireServicesMuet);
  } else if (!FClient->GetPretAServir()) {
    ligne = AvecTitre(FrameConfigMaj_RS_NonConnecte_S, FTitreApplication);
    btnRechercherMaj->SetEnabled(false);
    btnJournal->SetEnabled(false);
  } else if (!FClient->ServiceTelechargementAccessible()) {
    ligne = AvecTitre(FrameConfigMaj_RS_TelechargementInaccessible_S, FTitreApplication);
    couleur = KOrange;
  } else if (FAvance) {
    ligne = AvecTitre(FrameConfigMaj_RS_Connecte_S, FTitreApplication);
    couleur = KVert;
  }
  LabelConnecte->SetVisible(!ligne.empty());
  LabelConnecte->SetCaption(ligne);
  LabelConnecte->Font().Color = couleur;
  AfficherParametres(FClient->GetParametres());
  const bool sansRecherche = !FModeDerniereVersion && FClient->GetVersionConnue() == TypeVersion{};
  btnRechercherMaj->SetVisible(!sansRecherche);
  btnJournal->SetLeft(sansRecherche ? btnRechercherMaj->Left() : KMarge + 224);
  AfficherMeilleureVersion();
  PlacerControles();
}

void TFrameConfigMaj::PlacerControles() {
  int y = KMarge;
  for (TControl* c : std::initializer_list<TControl*>{LabelConnecte, hlAction, gbMajAutomatique, PanelMajHeureFixe,
                                                      cbMajDesQuePossible, cbMajDemarrage, PanelBoutons,
                                                      LabelMeilleureVersion}) {
    if (!c->Visible()) continue;
    c->SetTop(y);
    y += c->Height() + 4;
  }
  // The frame ends with the newer-version line.
  SetHeight(LabelMeilleureVersion->Top() + LabelMeilleureVersion->Height());
}

void TFrameConfigMaj::AfficherParametres(const TypeParamClientSvcMajV1& AParametres) {
  FModeHeureFixe = AParametres.Options.Contient(osmMajHeureFixe);
  FModeDerniereVersion = AParametres.Options.Contient(osmDerniereVersion);
  const bool automatique = AParametres.Options.Contient(osmMajAutomatique);
  gbMajAutomatique->SetVisible(FAvance);
  PanelMajHeureFixe->SetVisible(!FAvance && FModeHeureFixe);
  cbMajDesQuePossible->SetVisible(!FAvance && !FModeHeureFixe);
  cbMajDemarrage->SetVisible(FAvance || (FModeHeureFixe && FModeDerniereVersion));
  gbMajAutomatique->CaseACocher().SetCocheSansEvenement(automatique);
  rbMajHeureFixe->SetCocheSansEvenement(FModeHeureFixe);
  rbMajDesQuePossible->SetCocheSansEvenement(!FModeHeureFixe);
  cbMajHeureFixe->SetCocheSansEvenement(automatique);
  cbMajDesQuePossible->SetCocheSansEvenement(automatique);
  cbMajDemarrage->SetCaption(FModeDerniereVersion ? AvecTitre(FrameConfigMaj_RS_cbMajDemarragePrincipal_S, FTitreApplication)
                                                  : LoadResString(FrameConfigMaj_RS_cbMajDemarrageSecondaire));
  cbMajDemarrage->SetCocheSansEvenement(AParametres.MajDemarrage);
  FHeureMaj = AParametres.HeureMaj;
  edHeureMaj->SetCaption(TCustomTime::FormatHeure(FHeureMaj / 1440.0));
  MettreAJourEtats();
}

void TFrameConfigMaj::MettreAJourEtats() {
  if (FAvance) {
    const bool actif = gbMajAutomatique->CBChecked();
    rbMajHeureFixe->SetEnabled(actif);
    rbMajDesQuePossible->SetEnabled(actif);
    edHeureMaj->SetEnabled(actif && rbMajHeureFixe->Checked());
  } else if (FModeHeureFixe) {
    edHeureMaj->SetEnabled(cbMajHeureFixe->Checked());
  }
}

TypeParamClientSvcMajV1 TFrameConfigMaj::LireParametres() {
  TypeParamClientSvcMajV1 p;
  if (FAvance) {
    if (gbMajAutomatique->CBChecked()) p.Options.Inclure(osmMajAutomatique);
    if (rbMajHeureFixe->Checked()) p.Options.Inclure(osmMajHeureFixe);
  } else if (FModeHeureFixe) {
    p.Options.Inclure(osmMajHeureFixe);
    if (cbMajHeureFixe->Checked()) p.Options.Inclure(osmMajAutomatique);
  } else if (cbMajDesQuePossible->Checked()) {
    p.Options.Inclure(osmMajAutomatique);
  }
  if (FModeDerniereVersion) p.Options.Inclure(osmDerniereVersion);
  p.HeureMaj = FHeureMaj;
  p.MajDemarrage = cbMajDemarrage->Checked();
  return p;
}

void TFrameConfigMaj::SurModifMajAutomatique() {
  MettreAJourEtats();
  if (FClient) FClient->SetParametres(LireParametres());
}

void TFrameConfigMaj::edHeureMajClick() {
  TypeToucheDeValidation touche{};
  double valeur = FHeureMaj / 1440.0;
  std::string texte;
  if (!SaisirHoraire(edHeureMaj, touche, valeur, texte)) return;
  DefinirHeureMaj(valeur, texte);
}

void TFrameConfigMaj::DefinirHeureMaj(double AHeure, const std::string& ATexte) {
  edHeureMaj->SetCaption(ATexte);
  // Halves go to the even minute.
  FHeureMaj = static_cast<int32_t>(std::nearbyint(AHeure * 1440.0));
  if (FClient) FClient->SetParametres(LireParametres());
}

void TFrameConfigMaj::btnRechercherMajClick() {
  if (!FClient->VerifierMiseAJour()) AfficherMeilleureVersion();
}

void TFrameConfigMaj::AfficherMeilleureVersion() {
  IPtr<IInformationApplication> info = FClient->GetInformationApplication();
  const TypeVersion connue = FClient->GetVersionConnue();
  // The line names the version found: the application's title, then its numbers.
  if (info && connue > info->GetVersion())
    LabelMeilleureVersion->SetCaption(
        FormatRes(FrameConfigMaj_RS_MajDisponible_S, {info->TitreVersionDonnee(connue, 4, OTV_AvecGenre)}));
  else
    LabelMeilleureVersion->SetCaption("");
}

void TFrameConfigMaj::btnJournalClick() {
  const bool toutes = SeulsShiftEtCtrl(LireModificateurs());
  if (OuvrirJournal) OuvrirJournal(FClient, toutes);
}

void TFrameConfigMaj::DemarrerServiceMaj() {
  (void)DemarrerServiceWindows(NomServiceMaj, false, false);
  Initialiser(FClient);
}
