#include "mail/FicheCourrierAssistance.h"

#include <regex>

#include "core/I_MessageSimple.h"
#include "core/OutilsAdresseMail.h"
#include "ipc/FabriqueProgression.h"
#include "mail/FicheChangementAdresseContact.h"
#include "mail/FicheCourrierParamAvances.h"
#include "mail/UtilitaireAdresseEmail.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"

namespace {

constexpr int KMarge = 10;
constexpr int KLargeurForme = 640;
constexpr int KHauteurLigne = 24;
constexpr TColor KRouge = 0x3030E8;  // BGR: a red read on both themes
constexpr TypeCodeChar KGlypheParametres = 61459;

std::string Rogner(const std::string& A) {
  const size_t d = A.find_first_not_of(" \t\r\n");
  if (d == std::string::npos) return {};
  return A.substr(d, A.find_last_not_of(" \t\r\n") - d + 1);
}

}  // namespace

bool NumeroTicketValide(const std::string& ANumero) {
  const std::string t = Rogner(ANumero);
  if (t.empty()) return true;
  static const std::regex motif("^[1-9][0-9]{0,18}[\\-][A|C|G][1-9][0-9]{0,18}$");
  return std::regex_match(t, motif);
}

std::string ExempleNumeroTicket(const std::string& ANumeroClient) {
  const std::string t = Rogner(ANumeroClient);
  static const std::regex chiffres("^[0-9]{1,19}$");
  if (!std::regex_match(t, chiffres)) return "16335";
  const size_t d = t.find_first_not_of('0');
  return d == std::string::npos ? std::string() : t.substr(d);
}

TFicheEnvoiCourrierAssistance::TFicheEnvoiCourrierAssistance(TComponent* AOwner) : TVrSkinForm(AOwner) {
  SetCaption(LoadResString(FicheCourrierAssistance_RS_Caption));
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  SetBounds(0, 0, KLargeurForme, 640);

  auto panneau = [this](TWinControl* AParent, TAlign AAlign, int AHauteur) {
    auto* p = new TVrSkinPanel(this);
    p->SetParent(AParent);
    p->SetHeight(AHauteur);
    p->SetAlign(AAlign);
    return p;
  };
  auto etiquette = [this](TWinControl* AParent, const std::string& ATexte, int AX, int AY) {
    auto* l = new TVrLabel(this);
    l->SetParent(AParent);
    l->SetCaption(ATexte);
    l->SetBounds(AX, AY, 200, KHauteurLigne - 4);
    l->Alignement = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    return l;
  };
  auto asterisque = [&](TWinControl* AParent, int AX, int AY) {
    TVrLabel* l = etiquette(AParent, "*", AX, AY);
    l->SetWidth(10);
    return l;
  };
  auto edit = [this](TWinControl* AParent, int AX, int AY, int ALargeur) {
    auto* e = new TVrEdit(this);
    e->SetParent(AParent);
    e->SetBounds(AX, AY, ALargeur, KHauteurLigne - 2);
    e->TabStop = true;
    return e;
  };

  // Bottom first, so that the client panel takes what is left.
  PanelBas = panneau(this, TAlign::alBottom, 44);
  LabelObligatoire = etiquette(PanelBas, LoadResString(FicheCourrierAssistance_RS_Obligatoire), KMarge, 12);
  LabelObligatoire->SetWidth(300);
  BtnParametresAvances = new TVrFlatBoutonImage(this);
  BtnParametresAvances->SetParent(PanelBas);
  BtnParametresAvances->SetBounds(KLargeurForme - 260, 10, 26, 26);
  BtnParametresAvances->SetGlyphe(KGlypheParametres, clNone);
  BtnParametresAvances->OnClick = [this](TControl*) { ParametresAvances(); };
  BtnValider = new TVrButton(this);
  BtnValider->SetParent(PanelBas);
  BtnValider->SetBounds(KLargeurForme - 226, 8, 100, 28);
  BtnValider->SetCaption(LoadResString(FicheCourrierAssistance_RS_Envoyer));
  BtnValider->TabStop = true;
  // The request is checked before the form closes on "Envoyer".
  BtnValider->OnClick = [this](TControl*) {
    if (PeutEnvoyer()) SetModalResult(mrOk);
  };
  BtnAnnuler = new TVrButton(this);
  BtnAnnuler->SetParent(PanelBas);
  BtnAnnuler->SetBounds(KLargeurForme - 118, 8, 100, 28);
  BtnAnnuler->SetCaption(LoadResString(FicheCourrierAssistance_RS_Annuler));
  BtnAnnuler->Cancel = true;
  BtnAnnuler->TabStop = true;
  BtnAnnuler->OnClick = [this](TControl*) { SetModalResult(mrCancel); };

  PanelExpediteur = panneau(this, TAlign::alTop, 190);
  LabelReference = etiquette(PanelExpediteur, "", KMarge, 6);
  LabelReference->SetWidth(400);
  const int colonne = 150, largeurEdit = 300;
  LabelNom = etiquette(PanelExpediteur, LoadResString(FicheCourrierAssistance_RS_Nom), KMarge, 32);
  EditNom = edit(PanelExpediteur, colonne, 32, largeurEdit);
  LabelAsterisqueNom = asterisque(PanelExpediteur, colonne + largeurEdit + 4, 32);
  LabelEmail = etiquette(PanelExpediteur, LoadResString(FicheCourrierAssistance_RS_Email), KMarge, 32 + KHauteurLigne + 4);
  EditEmail = edit(PanelExpediteur, colonne, 32 + KHauteurLigne + 4, largeurEdit);
  LabelAsterisqueEmail = asterisque(PanelExpediteur, colonne + largeurEdit + 4, 32 + KHauteurLigne + 4);
  LabelEtablissement = etiquette(PanelExpediteur, LoadResString(FicheCourrierAssistance_RS_Etablissement), KMarge, 32 + 2 * (KHauteurLigne + 4));
  EditEtablissement = edit(PanelExpediteur, colonne, 32 + 2 * (KHauteurLigne + 4), largeurEdit);
  PanelTelephone = new TVrTelephonesEdit(this);
  PanelTelephone->SetParent(PanelExpediteur);
  PanelTelephone->SetGenreTelephones((1u << TGTFixe) | (1u << TGTMobile));
  PanelTelephone->SetGestionSMS(false);
  PanelTelephone->SetBounds(KMarge, 32 + 3 * (KHauteurLigne + 4), colonne + largeurEdit - KMarge, 64);
  LabelAsterisqueTel = asterisque(PanelExpediteur, colonne + largeurEdit + 4, 32 + 3 * (KHauteurLigne + 4) + 4);

  PanelDestinataire = panneau(this, TAlign::alTop, 2 * KHauteurLigne + 12);
  LabelNumTicket = etiquette(PanelDestinataire, LoadResString(FicheCourrierAssistance_RS_NumTicket), KMarge, 4);
  LabelNumTicket->SetWidth(230);
  EditNumTicket = edit(PanelDestinataire, 250, 4, 200);
  LabelAdresseDestinataire = etiquette(PanelDestinataire, "", KMarge, 4 + KHauteurLigne + 4);
  LabelAdresseDestinataire->SetWidth(400);
  EditAdresseDestinataire = edit(PanelDestinataire, 250, 4 + KHauteurLigne + 4, 200);
  EditAdresseDestinataire->SetVisible(false);
  BtnListeToken = etiquette(PanelDestinataire, LoadResString(FicheCourrierAssistance_RS_RevoquerAcces), 420, 4 + KHauteurLigne + 4);
  BtnListeToken->SetLblStyle(TypeLblStyle::lHyperText);
  BtnListeToken->SetVisible(false);
  BtnListeToken->OnClick = [this](TControl*) { OuvrirListeTokens(); };

  PanelObjet = panneau(this, TAlign::alTop, KHauteurLigne + 8);
  LabelObjet = etiquette(PanelObjet, LoadResString(FicheCourrierAssistance_RS_Objet), KMarge, 4);
  EditObjet = edit(PanelObjet, colonne, 4, KLargeurForme - colonne - 3 * KMarge);

  PanelDetailDemande = panneau(this, TAlign::alTop, KHauteurLigne + 2 * (KHauteurLigne + 2) + KHauteurLigne + 12);
  LabelDetailDemande = etiquette(PanelDetailDemande, LoadResString(FicheCourrierAssistance_RS_DetailDemande), KMarge, 4);
  LabelDetailDemande->Font().Style |= fsBold;
  PanelPiecesJointes = new TVrSkinPanel(this);
  PanelPiecesJointes->SetParent(PanelDetailDemande);
  PanelPiecesJointes->SetBounds(KMarge, 4 + KHauteurLigne, KLargeurForme - 3 * KMarge, 2 * (KHauteurLigne + 2));
  auto caseACocher = [this](int AY) {
    auto* c = new TVrCheckBox(this);
    c->SetParent(PanelPiecesJointes);
    c->SetBounds(0, AY, KLargeurForme - 4 * KMarge, KHauteurLigne);
    c->TabStop = true;
    c->OnClick = [this, c](TControl*) {
      if (!FCourrier) return;
      const size_t i = static_cast<size_t>(c->Tag);
      if (i < FCourrier->PiecesJointes.size() && FCourrier->PiecesJointes[i]) FCourrier->PiecesJointes[i]->SetJointe(c->Checked());
    };
    return c;
  };
  CBPieceJointe0 = caseACocher(0);
  CBPieceJointe1 = caseACocher(KHauteurLigne + 2);
  PanelFonctionDemande = new TVrSkinPanel(this);
  PanelFonctionDemande->SetParent(PanelDetailDemande);
  PanelFonctionDemande->SetBounds(KMarge, 4 + KHauteurLigne + 2 * (KHauteurLigne + 2), KLargeurForme - 3 * KMarge, KHauteurLigne + 4);
  LabelFonctionDemande = etiquette(PanelFonctionDemande, LoadResString(FicheCourrierAssistance_RS_FonctionDemande), 0, 2);
  ComboFonction = new TVrComboBox(this);
  ComboFonction->SetParent(PanelFonctionDemande);
  ComboFonction->SetStyle(TComboBoxStyle::csDropDownList);
  ComboFonction->SetBounds(colonne - KMarge, 2, largeurEdit, KHauteurLigne);
  ComboFonction->TabStop = true;
  ComboFonction->OnChange = [this](TControl*) {
    const int i = ComboFonction->ItemIndex();
    if (FCourrier && i >= 0 && static_cast<size_t>(i) < FCodesFonctions.size())
      FCourrier->SetCodeFonctionDemande(FCodesFonctions[static_cast<size_t>(i)]);
  };
  LabelAsterisqueFonction = asterisque(PanelFonctionDemande, colonne - KMarge + largeurEdit + 4, 2);

  PanelDescription = panneau(this, TAlign::alClient, 200);
  LabelDescription = etiquette(PanelDescription, LoadResString(FicheCourrierAssistance_RS_Description), KMarge, 4);
  LabelAsterisqueDescription = asterisque(PanelDescription, KMarge + 170, 4);
  LabelCourtoisie = etiquette(PanelDescription, LoadResString(FicheCourrierAssistance_RS_Courtoisie), 0, 0);
  LabelCourtoisie->SetAlign(TAlign::alBottom);
  LabelCourtoisie->Alignement = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  MemoDescription = new TVrSpellRichEdit(this);
  MemoDescription->SetParent(PanelDescription);
  MemoDescription->SetBounds(KMarge, 4 + KHauteurLigne, KLargeurForme - 3 * KMarge, 150);
  MemoDescription->SetAnchors(akLeft | akTop | akRight | akBottom);
  MemoDescription->SetTexteIndicatif(LoadResString(FicheCourrierAssistance_RS_IndicationDescription));
  MemoDescription->TabStop = true;

  // Each field writes the request when it is left.
  EditNom->OnExit = [this](TControl*) {
    if (FCourrier) FCourrier->SetNomExpediteur(EditNom->Text());
  };
  EditEmail->OnExit = [this](TControl*) {
    TUtilitaireAdresseEmail::EditerDesAdresses(EditEmail->Text(), *EditEmail);
    if (FCourrier) FCourrier->AdresseExpediteur = EditEmail->Text();
  };
  EditEtablissement->OnExit = [this](TControl*) {
    if (FCourrier) FCourrier->SetNomEtablissement(EditEtablissement->Text());
  };
  EditNumTicket->OnExit = [this](TControl*) {
    if (FCourrier) FCourrier->SetNumTicket(EditNumTicket->Text());
  };
  EditObjet->OnExit = [this](TControl*) {
    if (FCourrier) FCourrier->SetObjetDemande(EditObjet->Text());
  };
  MemoDescription->OnExit = [this](TControl*) {
    if (FCourrier) FCourrier->Description = MemoDescription->Texte();
  };
  PanelTelephone->NumeroDuGenreChanged = [this](TypeGenreTelephone AGenre, const std::string& ANumero) {
    if (!FCourrier) return;
    if (AGenre == TGTFixe) FCourrier->SetTelephone(ANumero);
    if (AGenre == TGTMobile) FCourrier->SetPortable(ANumero);
  };
  PanelTelephone->IndicatifDuGenreChanged = [this](TypeGenreTelephone AGenre, const std::string& AIndicatif) {
    if (!FCourrier) return;
    if (AGenre == TGTFixe) FCourrier->SetTelephoneInd(AIndicatif);
    if (AGenre == TGTMobile) FCourrier->SetPortableInd(AIndicatif);
  };
  LabelAdresseDestinataire->OnMouseDown = [this](TControl*, TBoutonSouris, TShiftState AShift, int, int) {
    if ((AShift & ssDouble) && (AShift & ssShift) && (AShift & ssCtrl)) DoubleClicDestinataire();
  };
  for (TVrLabel* l : {LabelAsterisqueNom, LabelAsterisqueEmail, LabelAsterisqueTel, LabelAsterisqueFonction,
                      LabelAsterisqueDescription, LabelObligatoire})
    l->Font().Color = KRouge;
  LabelReference->Font().Style |= fsBold;
  LabelAdresseDestinataire->Font().Style |= fsBold;

  OnShow = [this](TControl*) { Remplir(); };
}

void TFicheEnvoiCourrierAssistance::Initialiser(TCourrierAssistance& ACourrier, TypeOptionBaseJointe AOption,
                                                const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireTokens) {
  FCourrier = &ACourrier;
  FGestionnaireTokens = AGestionnaireTokens;
  FModeBase = AOption;
  BtnListeToken->SetVisible(AGestionnaireTokens && AGestionnaireTokens->AAccesAAfficher());
  BtnParametresAvances->SetVisible(ACourrier.StrategieMethodeEnvoi() == SME_PermettreChoix);
  // The function line, or none.
  ComboFonction->ClearItems();
  FCodesFonctions.clear();
  for (const TypeFonctionDemandeWDI& f : ACourrier.FonctionsDemandes()) {
    (void)ComboFonction->AddItem(f.Libelle);
    FCodesFonctions.push_back(f.CodeWDI);
  }
  auto masquer = [this](TControl* AControle, bool AVisible) {
    if (AControle->Visible() == AVisible) return;
    AControle->SetVisible(AVisible);
    const int delta = AVisible ? AControle->Height() : -AControle->Height();
    PanelDetailDemande->SetHeight(PanelDetailDemande->Height() + delta);
    SetHeight(Height() + delta);
  };
  masquer(PanelFonctionDemande, !FCodesFonctions.empty());
  // One check box per attachment shown as one, in order; the boxes left over are hidden.
  std::vector<TVrCheckBox*> cases = {CBPieceJointe0, CBPieceJointe1};
  size_t utilisees = 0;
  for (size_t i = 0; i < ACourrier.PiecesJointes.size(); ++i) {
    const auto& p = ACourrier.PiecesJointes[i];
    if (!p || !p->EstVisible() || utilisees >= cases.size()) continue;
    TVrCheckBox* c = cases[utilisees++];
    c->Tag = static_cast<intptr_t>(i);
    c->SetCaption(p->LibelleJoint());
    c->SetEnabled(p->EstActive());
    c->SetCocheSansEvenement(p->EstJointe());
  }
  for (size_t i = utilisees; i < cases.size(); ++i) cases[i]->SetVisible(false);
  masquer(PanelPiecesJointes, utilisees > 0);
}

void TFicheEnvoiCourrierAssistance::Remplir() {
  if (!FCourrier) return;
  EditNom->SetText(FCourrier->NomExpediteur);
  EditEtablissement->SetText(FCourrier->NomEtablissement);
  PanelTelephone->SetNumero(TGTFixe, FCourrier->Telephone);
  PanelTelephone->SetIndicatif(TGTFixe, FCourrier->PrefixeTelephone);
  PanelTelephone->SetNumero(TGTMobile, FCourrier->Portable);
  PanelTelephone->SetIndicatif(TGTMobile, FCourrier->PrefixePortable);
  TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->EmailContact, *EditAdresseDestinataire);
  TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->AdresseExpediteur, *EditEmail);
  LabelReference->SetCaption(FormatRes(FicheCourrierAssistance_RS_Reference_S, {FCourrier->NumeroClient}));
  EditNumTicket->SetText(FCourrier->NumTicket);
  LabelAdresseDestinataire->SetCaption(FormatRes(FicheCourrierAssistance_RS_Destinataire_S, {FCourrier->EmailContact}));
  EditObjet->SetText(FCourrier->ObjetDemande);
  MemoDescription->SetTexte(FCourrier->Description);
  for (size_t i = 0; i < FCodesFonctions.size(); ++i)
    if (FCodesFonctions[i] == FCourrier->CodeFonctionDemande) ComboFonction->SetItemIndex(static_cast<int>(i));
  EditNom->SetFocus();
}

void TFicheEnvoiCourrierAssistance::Refuser(const std::string& ATexte, TWinControl* AFocus) {
  (void)AfficherMessageSimple(true, ATexte, LoadResString(FicheCourrierAssistance_RS_EnvoiImpossible), 3, 8, nullptr, false, true,
                              false, false);
  if (AFocus && AFocus->CanFocus()) AFocus->SetFocus();
}

bool TFicheEnvoiCourrierAssistance::PeutEnvoyer() {
  if (!FCourrier) return false;
  // What the user typed last, as leaving each field would have written it.
  FCourrier->SetNomExpediteur(EditNom->Text());
  FCourrier->AdresseExpediteur = EditEmail->Text();
  FCourrier->SetNomEtablissement(EditEtablissement->Text());
  FCourrier->SetNumTicket(EditNumTicket->Text());
  FCourrier->SetObjetDemande(EditObjet->Text());
  FCourrier->Description = MemoDescription->Texte();
  FCourrier->SetTelephone(PanelTelephone->GetNumero(TGTFixe));
  FCourrier->SetTelephoneInd(PanelTelephone->GetIndicatif(TGTFixe));
  FCourrier->SetPortable(PanelTelephone->GetNumero(TGTMobile));
  FCourrier->SetPortableInd(PanelTelephone->GetIndicatif(TGTMobile));
  if (!FCourrier->VerifierConnectionInternet()) return false;
  FCourrier->SetEmailContact(FCourrier->EmailContact);
  FCourrier->AvecBase = false;  // no database copy goes with the requests of this program
  for (TVrCheckBox* c : {CBPieceJointe0, CBPieceJointe1}) {
    const size_t i = static_cast<size_t>(c->Tag);
    if (c->Visible() && i < FCourrier->PiecesJointes.size() && FCourrier->PiecesJointes[i])
      FCourrier->PiecesJointes[i]->SetJointe(c->Enabled() && c->Checked());
  }
  if (!TOutilsAdresseMail::SontCorrectementFormees(FCourrier->AdresseExpediteur)) {
    Refuser(LoadResString(FicheCourrierAssistance_RS_FormatEmail), EditEmail);
    return false;
  }
  if (!NumeroTicketValide(FCourrier->NumTicket)) {
    Refuser(FormatRes(FicheCourrierAssistance_RS_FormatTicket_S, {ExempleNumeroTicket(FCourrier->NumeroClient)}), EditNumTicket);
    return false;
  }
  const TypeErreurConformiteInfos e = FCourrier->VerificationConformiteInfos();
  if (e == TECIAucun) return true;
  TWinControl* focus = nullptr;
  switch (e) {
    case TECIDescription: focus = MemoDescription; break;
    case TECINomExpediteur: focus = EditNom; break;
    case TECITelephone: focus = &PanelTelephone->Ligne(TGTFixe).EditNumero(); break;
    case TECIEmail: focus = EditEmail; break;
    case TECIFonctionDemande: focus = ComboFonction; break;
    default: break;
  }
  Refuser(LoadResString(FicheCourrierAssistance_RS_ChampObligatoire), focus);
  return false;
}

void TFicheEnvoiCourrierAssistance::DoubleClicDestinataire() {
  if (!FCourrier) return;
  TFicheChangementAdresseContact f(this);
  f.Initialiser(FCourrier->EmailContact);
  if (f.ShowModal() != mrOk) return;
  FCourrier->SetEmailContact(f.AdresseContact());
  LabelAdresseDestinataire->SetCaption(FormatRes(FicheCourrierAssistance_RS_Destinataire_S, {FCourrier->EmailContact}));
}

void TFicheEnvoiCourrierAssistance::ParametresAvances() {
  if (!FCourrier) return;
  TFicheCourrierParamAvances f(this);
  f.Initialiser(FCourrier->MethodeEnvoi);
  if (f.ShowModal() == mrOk) FCourrier->SetMethodeEnvoi(static_cast<TypeMethodeEnvoi>(f.Methode()));
}

void TFicheEnvoiCourrierAssistance::OuvrirListeTokens() {
  if (FGestionnaireTokens) (void)AfficherListeTokenSAV(Application().MainForm(), FGestionnaireTokens);
}

// ---------------------------------------------------------------------------------------------

void TCourrierAssistanceUtile::Init() {
  TCourrierAssistance::Init();
  TexteVersionLogiciel = Rogner(InformationApplication().TitreVersion(4, 17));
  TexteProduit = InformationApplication().GetNomProduit();
}

bool TCourrierAssistanceUtile::Lancer(const IPtr<IInformationApplication>& AInformationApplication,
                                      const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente,
                                      const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                                      const TypePiecesJointesCourrierAssistance& APiecesJointes,
                                      TypeOptionBaseJointe AOptionBaseJointe) {
  TCourrierAssistanceUtile courrier(AInformationApplication, ASessionsHttp, AAttente, SME_Applicative);
  courrier.Init();
  courrier.PiecesJointes = APiecesJointes;
  courrier.EnvoiBaseMemoire = AOptionBaseJointe == objBaseJointeEnMemoire;
  TFicheEnvoiCourrierAssistance fiche(nullptr);
  fiche.Initialiser(courrier, AOptionBaseJointe, AGestionnaireListeToken);
  if (fiche.ShowModal() != mrOk) return false;
  courrier.MethodeEnvoi = courrier.MethodeEnvoiEffective();
  return courrier.EnvoyerMailAssistance(false, "");
}
