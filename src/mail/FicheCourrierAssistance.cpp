/*
 * Collects an assistance request from the user, checks it and sends it. Lancer creates the
 * request, has Init fill it, and gives it to the form, whose Initialiser adapts the panels to the
 * attachments and the database option. Showing the form runs Remplir, leaving a field writes it
 * back, and Envoyer runs PeutEnvoyer, which reads the fields again before its checks. After a
 * validated form, Lancer prepares the database copy if one is asked for, then sends. The form
 * keeps a bare pointer to the request, which must therefore outlive it.
 */
#include "mail/FicheCourrierAssistance.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "core/I_MessageSimple.h"
#include "core/FragmentSgml.h"
#include "core/OutilsAdresseMail.h"
#include "core/Version.h"
#include "forms/MonsieurFiche.h"
#include "inputs/I_Saisies.h"
#include "inputs/VrDialogueSystemeFichiers.h"
#include "ipc/FabriqueProgression.h"
#include "mail/FicheChangementAdresseContact.h"
#include "mail/FicheCourrierParamAvances.h"
#include "mail/UtilitaireAdresseEmail.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"

namespace {

constexpr int KMarge = 10;
constexpr int KLargeurForme = 640;
constexpr int KHauteurLigne = 24;
constexpr TColor KRouge = 0x3030E8;  // BGR: a red read on both themes
constexpr TypeCodeChar KGlypheParametres = 61459;
constexpr TypeCodeChar KGlypheChiffrement = 61736;
// Blue comes first in the value: 0x88 is the blue, 0x63 the green and 0x4C the red, which gives a
// slate blue.
constexpr TColor KFondRGPD = 0x88634C;  // BGR
// Must lie within the bounds given to EditNbJours, 1 to 10.
constexpr int KNbJoursDefaut = 7;

// A note of the optional panels: its text, then its explanation in italics between brackets.
std::string NoteHtml(const TResourceString& ATexte, const TResourceString& AExplication) {
  // Both texts are escaped, so an ampersand or an angle bracket in a resource is displayed rather
  // than read as markup. The closing bracket falls inside the italics.
  return EchapperEntitesXml(LoadResString(ATexte)) + " (<i>" + EchapperEntitesXml(LoadResString(AExplication)) + ")</i>";
}

// Only the slash separates folders: "/data/base.db" gives "base.db", and a name without a slash
// comes back whole.
std::string NomSansDossier(const std::string& AChemin) {
  const size_t barre = AChemin.find_last_of('/');
  return barre == std::string::npos ? AChemin : AChemin.substr(barre + 1);
}

// Removes blanks, tabs and line ends from both ends. The early return is needed because substr
// raises an exception when its start is npos, which is the case for an empty or wholly blank text.
std::string Rogner(const std::string& A) {
  const size_t d = A.find_first_not_of(" \t\r\n");
  if (d == std::string::npos) return {};
  return A.substr(d, A.find_last_not_of(" \t\r\n") - d + 1);
}

}  // namespace

// An empty number is valid, since the ticket is optional. Otherwise the trimmed text needs a
// number, a dash, a letter and a second number, each number having 1 to 19 digits and no leading
// zero: "16335-A12" passes, "016335-A12" does not.
bool NumeroTicketValide(const std::string& ANumero) {
  const std::string t = Rogner(ANumero);
  if (t.empty()) return true;
  static const std::regex motif("^[1-9][0-9]{0,18}[\\-][A|C|G][1-9][0-9]{0,18}$");
  return std::regex_match(t, motif);
}

// Supplies the number quoted when PeutEnvoyer refuses a ticket. Leading zeros are dropped, as a
// ticket may not start with one: "00016335" gives "16335". A client number that is empty, too long
// or not made of digits falls back to the fixed example, and one made of zeros alone gives an
// empty text.
std::string ExempleNumeroTicket(const std::string& ANumeroClient) {
  const std::string t = Rogner(ANumeroClient);
  static const std::regex chiffres("^[0-9]{1,19}$");
  if (!std::regex_match(t, chiffres)) return "16335";
  const size_t d = t.find_first_not_of('0');
  return d == std::string::npos ? std::string() : t.substr(d);
}

// Builds the controls with the form as their owner, at provisional places and heights that
// Initialiser corrects later. The handlers are wired before a request exists, which is why those
// that use FCourrier test it first.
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
  // Captures by reference because it reuses etiquette; both helpers live only as long as the
  // constructor runs and must not be stored in a handler.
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
  // Rows follow each other every 28 pixels: the name at 32, the e-mail at 60, the establishment at
  // 88 and the telephones at 116. With their height of 64 the telephones end at 180, inside the
  // panel's 190.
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
  // The kinds are a bit mask, one bit per kind of number; the handlers further down deal with
  // these two kinds.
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
  // Makes a check box for one attachment. Its Tag holds the attachment's index in the request,
  // written by Initialiser, and the handler checks that index and the pointer behind it before
  // passing the tick on.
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
  // The free-files line.
  PanelPiecesJointesutilisateur = new TVrSkinPanel(this);
  PanelPiecesJointesutilisateur->SetParent(PanelPiecesJointes);
  // Starts at 52, below two boxes of 26 pixels each; DisposerDetailDemande moves it up when fewer
  // boxes are visible.
  PanelPiecesJointesutilisateur->SetBounds(0, 2 * (KHauteurLigne + 2), KLargeurForme - 3 * KMarge, KHauteurLigne + 4);
  PanelPiecesJointesutilisateur->SetVisible(false);
  LabelJoindre = etiquette(PanelPiecesJointesutilisateur, LoadResString(FicheCourrierAssistance_RS_Joindre), 0, 2);
  LabelJoindre->SetWidth(70);
  BtnPieceJointe = new TVrFlatBoutonImage(this);
  BtnPieceJointe->SetParent(PanelPiecesJointesutilisateur);
  BtnPieceJointe->ButtonStates = bs1Etat;
  BtnPieceJointe->SetImageRessource("TrombonneBtn");
  BtnPieceJointe->SetBounds(74, 2, 24, 24);
  // Files chosen here have their total size checked at once, through the second argument of
  // AjouterFichiers; dropped files wait for the check made before sending.
  BtnPieceJointe->OnClick = [this](TControl*) {
    if (!PieceJointeFichiersUtilisateur) return;
    std::vector<std::string> fichiers;
    if (TVrDialogueFichiers::ChoisirFichiers(fichiers, PieceJointeFichiersUtilisateur->Filtre(), "", "",
                                             LoadResString(FicheCourrierAssistance_RS_SelectionnerFichiers), "",
                                             OptionOuverture(ofAllowMultiSelect) | OptionOuverture(ofFileMustExist)))
      AjouterFichiers(fichiers, true);
  };
  VrEditPiecesJointes = edit(PanelPiecesJointesutilisateur, 104, 3, KLargeurForme - 3 * KMarge - 104);
  VrEditPiecesJointes->ReadOnly = true;
  // The text is read-only, so the deletion keys act on the attached files instead of on
  // characters. Clearing the key marks it as handled.
  VrEditPiecesJointes->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState) {
    if (AKey != VK_DELETE && AKey != VK_BACK) return;
    SupprimerFichiersSelectionnes();
    AKey = 0;
  };
  PanelFonctionDemande = new TVrSkinPanel(this);
  PanelFonctionDemande->SetParent(PanelDetailDemande);
  PanelFonctionDemande->SetBounds(KMarge, 4 + KHauteurLigne + 2 * (KHauteurLigne + 2), KLargeurForme - 3 * KMarge, KHauteurLigne + 4);
  LabelFonctionDemande = etiquette(PanelFonctionDemande, LoadResString(FicheCourrierAssistance_RS_FonctionDemande), 0, 2);
  ComboFonction = new TVrComboBox(this);
  ComboFonction->SetParent(PanelFonctionDemande);
  ComboFonction->SetStyle(TComboBoxStyle::csDropDownList);
  ComboFonction->SetBounds(colonne - KMarge, 2, largeurEdit, KHauteurLigne);
  ComboFonction->TabStop = true;
  // The combo box and FCodesFonctions are filled in step, so the selected index finds the code. An
  // index of -1, no selection, leaves the request unchanged.
  ComboFonction->OnChange = [this](TControl*) {
    const int i = ComboFonction->ItemIndex();
    if (FCourrier && i >= 0 && static_cast<size_t>(i) < FCodesFonctions.size())
      FCourrier->SetCodeFonctionDemande(FCodesFonctions[static_cast<size_t>(i)]);
  };
  LabelAsterisqueFonction = asterisque(PanelFonctionDemande, colonne - KMarge + largeurEdit + 4, 2);

  // The optional panels of the database: its copy, the access to it, for how many days.
  PanelAccesSAV = panneau(this, TAlign::alTop, 0);
  // Height 0 and hidden at first: AfficherPanneau works out the real height from the inner panels
  // it shows.
  PanelAccesSAV->SetVisible(false);
  PanelRGPDFond = panneau(PanelAccesSAV, TAlign::alLeft, 0);
  PanelRGPDFond->SetWidth(70);
  PanelRGPDFond->OnPeindre = [this](TControl*) {
    TCanvas& c = PanelRGPDFond->Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = KFondRGPD;
    c.FillRect(PanelRGPDFond->ClientRect());
  };
  LabelRGPD = etiquette(PanelRGPDFond, "#RGPD", 0, 0);
  LabelRGPD->SetAlign(TAlign::alClient);
  LabelRGPD->Alignement = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  LabelRGPD->Font().SetSize(12);
  LabelRGPD->Font().Style |= fsBold;
  LabelRGPD->Font().Color = clWhite;
  // Gives 640 - 70 - 20 = 550. On the file line the edit runs from 144 to 420, the browse button
  // from 424 to 520 and the help button from 524 to 548, so a wider control there would overflow.
  const int largeurSAV = KLargeurForme - 70 - 2 * KMarge;
  // Beside the mark, the copy, the access and the days, one under the other.
  TVrSkinPanel* contenuSAV = panneau(PanelAccesSAV, TAlign::alClient, 0);
  PanelEnvoiBase = panneau(contenuSAV, TAlign::alTop, 2 * KHauteurLigne + 12);
  PanelEnvoiBase->SetVisible(false);
  LabelEnvoiBase = new TVrCorpsHtml(this);
  LabelEnvoiBase->SetParent(PanelEnvoiBase);
  LabelEnvoiBase->SetBounds(KMarge, 4, largeurSAV - KMarge, KHauteurLigne - 2);
  LabelEnvoiBase->SetHTML(NoteHtml(FicheCourrierAssistance_RS_EnvoiBase, FicheCourrierAssistance_RS_EnvoiBaseExplication));
  CBAvecBase = new TVrCheckBox(this);
  CBAvecBase->SetParent(PanelEnvoiBase);
  CBAvecBase->SetBounds(KMarge, 6 + KHauteurLigne, 130, KHauteurLigne);
  CBAvecBase->SetCaption(LoadResString(FicheCourrierAssistance_RS_JoindreFichier));
  CBAvecBase->TabStop = true;
  // The name can be typed only when the copy is wanted, comes from a file and is the user's to
  // choose; the browse button follows the same rule without looking at the in-memory option.
  CBAvecBase->OnClick = [this](TControl*) {
    if (!FCourrier) return;
    FCourrier->AvecBase = CBAvecBase->Checked();
    EditNomFichier->SetEnabled(FCourrier->AvecBase && !FCourrier->EnvoiBaseMemoire && FModeBase == objBaseJointeAChoisir);
    BtnParcourir->SetEnabled(FCourrier->AvecBase && FModeBase == objBaseJointeAChoisir);
  };
  EditNomFichier = edit(PanelEnvoiBase, KMarge + 134, 7 + KHauteurLigne, largeurSAV - 134 - 100 - 30 - KMarge);
  EditNomFichier->MaxLength = 200;
  EditNomFichier->OnExit = [this](TControl*) { SortieNomFichier(); };
  BtnParcourir = new TVrButton(this);
  BtnParcourir->SetParent(PanelEnvoiBase);
  BtnParcourir->SetBounds(EditNomFichier->Left() + EditNomFichier->Width() + 4, 5 + KHauteurLigne, 96, KHauteurLigne + 2);
  BtnParcourir->SetCaption(LoadResString(FicheCourrierAssistance_RS_Parcourir));
  BtnParcourir->TabStop = true;
  BtnParcourir->OnClick = [this](TControl*) { Parcourir(); };
  MFicheChiffrement = new TVrFlatBoutonImage(this);
  MFicheChiffrement->SetParent(PanelEnvoiBase);
  MFicheChiffrement->SetBounds(BtnParcourir->Left() + BtnParcourir->Width() + 4, 6 + KHauteurLigne, 24, 24);
  MFicheChiffrement->SetGlyphe(KGlypheChiffrement, clNone);
  MFicheChiffrement->OnClick = [](TControl*) {
    // The help is optional: without a help service the click does nothing.
    if (IPtr<IMonsieurFiche> aide = AideFiches()) aide->AfficherAide("MFicheEnvoiBaseAssistance");
  };

  // Four rows of 26 pixels and a margin of 8 make 112. The rows stand at 4, 30, 56 and 82, the
  // last one ending at 106.
  PanelAccesReseau = panneau(contenuSAV, TAlign::alTop, 4 * (KHauteurLigne + 2) + 8);
  PanelAccesReseau->SetVisible(false);
  LabelEnvoiFichierCBC = new TVrCorpsHtml(this);
  LabelEnvoiFichierCBC->SetParent(PanelAccesReseau);
  LabelEnvoiFichierCBC->SetBounds(KMarge, 4, largeurSAV - KMarge, KHauteurLigne - 2);
  LabelEnvoiFichierCBC->SetHTML(NoteHtml(FicheCourrierAssistance_RS_AccesBase, FicheCourrierAssistance_RS_AccesBaseExplication));
  CBAutoriserAccesEnTantQueMoiMeme = new TVrCheckBox(this);
  CBAutoriserAccesEnTantQueMoiMeme->SetParent(PanelAccesReseau);
  CBAutoriserAccesEnTantQueMoiMeme->SetBounds(KMarge, 4 + KHauteurLigne + 2, 200, KHauteurLigne);
  CBAutoriserAccesEnTantQueMoiMeme->SetCaption(LoadResString(FicheCourrierAssistance_RS_EnTantQueMoiMeme));
  CBAutoriserAccesEnTantQueMoiMeme->TabStop = true;
  CBAutoriserAccesEnTantQueMoiMeme->OnClick = [this](TControl*) {
    if (PieceJointeAccesBase) PieceJointeAccesBase->SetAccesMoiMeme(CBAutoriserAccesEnTantQueMoiMeme->Checked());
  };
  CBAutoriserAccesAutresPersonnes = new TVrCheckBox(this);
  CBAutoriserAccesAutresPersonnes->SetParent(PanelAccesReseau);
  CBAutoriserAccesAutresPersonnes->SetBounds(KMarge + 210, 4 + KHauteurLigne + 2, 240, KHauteurLigne);
  CBAutoriserAccesAutresPersonnes->SetCaption(LoadResString(FicheCourrierAssistance_RS_EnTantQuAutre));
  CBAutoriserAccesAutresPersonnes->TabStop = true;
  // The attachment is told first, then the controls that depend on this box are brought into line.
  CBAutoriserAccesAutresPersonnes->OnClick = [this](TControl*) {
    if (PieceJointeAccesBase) PieceJointeAccesBase->SetAccesAutresPersonnes(CBAutoriserAccesAutresPersonnes->Checked());
    ActualiserAccesAutresPersonnes();
  };
  PopUpChoixGenreUtilisateur = new TPopupMenu(this);
  BtnChoixUtilisateurs = new TVrFlatBoutonImage(this);
  BtnChoixUtilisateurs->SetParent(PanelAccesReseau);
  BtnChoixUtilisateurs->SetBounds(KMarge + 454, 4 + KHauteurLigne + 2, 24, 24);
  BtnChoixUtilisateurs->SetGlypheChaine("+");
  BtnChoixUtilisateurs->OnClick = [this](TControl*) {
    // The point under the button's lower left corner is converted, because the menu is placed in
    // screen coordinates.
    const TPoint p = BtnChoixUtilisateurs->ClientToScreen({0, BtnChoixUtilisateurs->Height()});
    PopUpChoixGenreUtilisateur->Popup(p.X, p.Y);
  };
  FlwPanelListeAccesAutresPersonnes = new TVrSkinPanel(this);
  FlwPanelListeAccesAutresPersonnes->SetParent(PanelAccesReseau);
  FlwPanelListeAccesAutresPersonnes->SetBounds(KMarge + 20, 4 + 2 * (KHauteurLigne + 2), largeurSAV - 2 * KMarge - 20, KHauteurLigne);
  CBAttestationAutorisationsTiers = new TVrCheckBox(this);
  CBAttestationAutorisationsTiers->SetParent(PanelAccesReseau);
  CBAttestationAutorisationsTiers->SetBounds(KMarge + 20, 4 + 3 * (KHauteurLigne + 2), 380, KHauteurLigne);
  CBAttestationAutorisationsTiers->SetCaption(LoadResString(FicheCourrierAssistance_RS_Attestation));
  CBAttestationAutorisationsTiers->TabStop = true;
  LabelAsterisqueAttestation = asterisque(PanelAccesReseau, KMarge + 404, 4 + 3 * (KHauteurLigne + 2));

  PanelAutorisation = panneau(contenuSAV, TAlign::alTop, KHauteurLigne + 10);
  LabelAutoriserAccesSAV = etiquette(PanelAutorisation, "", KMarge, 5);
  LabelAutoriserAccesSAV->SetWidth(largeurSAV - 130);
  EditNbJours = new TVrSpinEdit(this);
  EditNbJours->SetParent(PanelAutorisation);
  EditNbJours->SetBounds(largeurSAV - 116, 4, 60, KHauteurLigne);
  EditNbJours->SetValueType(vtInteger);
  EditNbJours->SetMinValue(1);
  EditNbJours->SetMaxValue(10);
  EditNbJours->SetIncrement(1);
  EditNbJours->SetValue(KNbJoursDefaut);
  // Passes the clamped value of NbJours rather than the raw content of the edit, which may be out
  // of bounds while the user types.
  EditNbJours->OnChange = [this](TControl*) {
    if (PieceJointeAccesBase) PieceJointeAccesBase->SetNbJours(NbJours());
  };
  LabelNbJours = etiquette(PanelAutorisation, LoadResString(FicheCourrierAssistance_RS_Jours), largeurSAV - 50, 5);
  LabelNbJours->SetWidth(50);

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
    if (PieceJointeAccesBase) PieceJointeAccesBase->SetNomDemandeur(EditNom->Text());
  };
  EditEmail->OnExit = [this](TControl*) {
    // Comes before the text is stored, so that the request receives what the edit holds after this
    // call and not what was typed.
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
    if (PieceJointeAccesBase) PieceJointeAccesBase->SetDescription(MemoDescription->Texte());
  };
  // The telephone control reports number and dialling prefix separately and as they change, so
  // these go to the request without waiting for the control to be left. Other kinds of number are
  // ignored.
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
    // The recipient can be changed from here only by a double click with Shift and Ctrl held; the
    // three bits are tested one by one because the state may carry others.
    if ((AShift & ssDouble) && (AShift & ssShift) && (AShift & ssCtrl)) DoubleClicDestinataire();
  };
  for (TVrLabel* l : {LabelAsterisqueNom, LabelAsterisqueEmail, LabelAsterisqueTel, LabelAsterisqueFonction,
                      LabelAsterisqueDescription, LabelAsterisqueAttestation, LabelObligatoire})
    l->Font().Color = KRouge;
  LabelReference->Font().Style |= fsBold;
  LabelAdresseDestinataire->Font().Style |= fsBold;

  // Filling waits for the form to be shown: Initialiser has given the request by then, and Remplir
  // ends by setting the focus.
  OnShow = [this](TControl*) { Remplir(); };
}

// Ties the form to a request and shapes it accordingly; must run before ShowModal. The request is
// not copied, so edits reach the caller's object directly. The lists and attachment pointers are
// reset first, so nothing is left from an earlier request.
void TFicheEnvoiCourrierAssistance::Initialiser(TCourrierAssistance& ACourrier, TypeOptionBaseJointe AOption,
                                                const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireTokens) {
  FCourrier = &ACourrier;
  FGestionnaireTokens = AGestionnaireTokens;
  FModeBase = AOption;
  // Without a manager, or with one that has no access to list, the link stays hidden.
  BtnListeToken->SetVisible(AGestionnaireTokens && AGestionnaireTokens->AAccesAAfficher());
  LabelAutoriserAccesSAV->SetCaption(Format(LoadResString(FicheCourrierAssistance_RS_AutoriserAccesSAV_S), {ACourrier.NomSocieteVr()}));
  BtnParametresAvances->SetVisible(ACourrier.StrategieMethodeEnvoi() == SME_PermettreChoix);
  // The database's line, or none.
  AfficherPanneau(PanelEnvoiBase, AOption != objSansBaseJointe);
  // Hidden for now; the loop over the attachments shows it again when one of them carries the
  // access to the database.
  AfficherPanneau(PanelAccesReseau, false);
  // Outside the mode where the user chooses the base, the name is for display and there is nothing
  // to browse for.
  if (AOption != objBaseJointeAChoisir) {
    EditNomFichier->SetEnabled(false);
    BtnParcourir->SetEnabled(false);
    BtnParcourir->SetVisible(false);
  }
  // The function line, or none.
  ComboFonction->ClearItems();
  // Emptied together with the combo box, since an index must mean the same function in both.
  FCodesFonctions.clear();
  for (const TypeFonctionDemandeWDI& f : ACourrier.FonctionsDemandes()) {
    (void)ComboFonction->AddItem(f.Libelle);
    FCodesFonctions.push_back(f.CodeWDI);
  }
  PanelFonctionDemande->SetVisible(!FCodesFonctions.empty());
  // One check box per attachment shown as one, in order; the first access attachment and the first
  // free-files attachment take their lines; the boxes left over are hidden.
  std::vector<TVrCheckBox*> cases = {CBPieceJointe0, CBPieceJointe1};
  size_t utilisees = 0;
  PieceJointeAccesBase = nullptr;
  SelecteurUtilisateur = nullptr;
  PieceJointeFichiersUtilisateur = nullptr;
  for (size_t i = 0; i < ACourrier.PiecesJointes.size(); ++i) {
    const auto& p = ACourrier.PiecesJointes[i];
    if (!p) continue;
    // A visible attachment takes the next free box, and the continue keeps it out of the interface
    // tests below. There are two boxes: a third visible attachment gets none and keeps its own
    // joined state.
    if (p->EstVisible()) {
      if (utilisees >= cases.size()) continue;
      TVrCheckBox* c = cases[utilisees++];
      // The index is that of the whole list, hidden and null attachments included. If the first
      // entry is hidden and the second visible, CBPieceJointe0 gets Tag 1.
      c->Tag = static_cast<intptr_t>(i);
      c->SetCaption(p->LibelleJoint());
      c->SetEnabled(p->EstActive());
      c->SetCocheSansEvenement(p->EstJointe());
      c->SetVisible(true);
      continue;
    }
    IPtr<IPieceJointeInfosAccesBaseClient> acces;
    // One hidden attachment may provide both the access and the free files, so finding the first
    // does not end the examination. Later attachments of a kind already found are left aside.
    if (!PieceJointeAccesBase && Supports(p, acces)) {
      PieceJointeAccesBase = acces;
      AfficherPanneau(PanelAccesReseau, true);
      // The selector of other persons is an extra of the access attachment; when present it fills
      // the menu and the list panel itself.
      if (Supports(p, SelecteurUtilisateur))
        SelecteurUtilisateur->InitialiserSelecteur(*PopUpChoixGenreUtilisateur, *FlwPanelListeAccesAutresPersonnes,
                                                   *CBAutoriserAccesEnTantQueMoiMeme);
    }
    IPtr<IPieceJointeFichiersLibres> libres;
    if (!PieceJointeFichiersUtilisateur && Supports(p, libres)) PieceJointeFichiersUtilisateur = libres;
  }
  for (size_t i = utilisees; i < cases.size(); ++i) cases[i]->SetVisible(false);
  PanelPiecesJointesutilisateur->SetVisible(PieceJointeFichiersUtilisateur != nullptr);
  // Wired once the attachment is known, so that panels take dropped files only if there is
  // somewhere to put them.
  if (PieceJointeFichiersUtilisateur) AccepterFichiersDeposes();
  if (PieceJointeAccesBase) {
    CBAutoriserAccesEnTantQueMoiMeme->SetChecked(true);
    // The attachment would otherwise learn the number of days only at the first change of the
    // edit, and not the default of 7.
    PieceJointeAccesBase->SetNbJours(NbJours());
  }
  ActualiserAccesAutresPersonnes();
  PanelPiecesJointes->SetVisible(!ACourrier.PiecesJointes.empty());
  // Comes last because the stacking depends on which boxes, lines and panels were made visible
  // above.
  DisposerDetailDemande();
}

// Shows or hides one optional panel and resizes the form by the difference, so the description
// keeps its height. The copy alone needs 60 + 34 for the days line, and the form grows by 94;
// adding the access gives 60 + 112 + 34 = 206, and the form grows by 112 more. A hidden frame
// counts as 0, whatever height it keeps.
void TFicheEnvoiCourrierAssistance::AfficherPanneau(TControl* APanneau, bool AVisible) {
  auto hauteurVue = [](TControl* P) { return P->Visible() ? P->Height() : 0; };
  // Measured before any change, as the form's new height is computed from the difference.
  const int avant = hauteurVue(PanelAccesSAV);
  APanneau->SetVisible(AVisible);
  // The frame of the optional panels shows exactly when the copy or the access does; the days
  // line goes with it.
  const int interieur = hauteurVue(PanelEnvoiBase) + hauteurVue(PanelAccesReseau);
  const bool visible = PanelEnvoiBase->Visible() || PanelAccesReseau->Visible();
  if (visible) PanelAccesSAV->SetHeight(interieur + PanelAutorisation->Height());
  PanelAccesSAV->SetVisible(visible);
  SetHeight(Height() + hauteurVue(PanelAccesSAV) - avant);
}

// Closes the gaps left by hidden lines. With both boxes and the free-files line, the boxes go to 0
// and 26, the line to 52, and the attachments take 80. Starting at 28, they end at 108, the
// function line brings 136, and the panel becomes 140 high.
void TFicheEnvoiCourrierAssistance::DisposerDetailDemande() {
  // The attachment lines stacked in order, then the free-files line.
  int y = 0;
  for (TControl* c : {static_cast<TControl*>(CBPieceJointe0), static_cast<TControl*>(CBPieceJointe1)})
    if (c->Visible()) {
      c->SetTop(y);
      y += KHauteurLigne + 2;
    }
  if (PanelPiecesJointesutilisateur->Visible()) {
    PanelPiecesJointesutilisateur->SetTop(y);
    y += PanelPiecesJointesutilisateur->Height();
  }
  PanelPiecesJointes->SetHeight(y);
  y = 4 + KHauteurLigne;
  if (PanelPiecesJointes->Visible()) {
    PanelPiecesJointes->SetTop(y);
    y += PanelPiecesJointes->Height();
  }
  if (PanelFonctionDemande->Visible()) {
    PanelFonctionDemande->SetTop(y);
    y += PanelFonctionDemande->Height();
  }
  const int hauteur = y + 4;
  // The form takes the difference before the panel changes, since the old height is still needed
  // here: going from 112 to 140 adds 28 to the form.
  SetHeight(Height() + hauteur - PanelDetailDemande->Height());
  PanelDetailDemande->SetHeight(hauteur);
}

// Choosing other persons and attesting their agreement make sense only when their access is
// granted. The asterisk follows the attestation box, so it marks the field as mandatory just when
// PeutEnvoyer may require it.
void TFicheEnvoiCourrierAssistance::ActualiserAccesAutresPersonnes() {
  const bool autres = CBAutoriserAccesAutresPersonnes->Checked();
  BtnChoixUtilisateurs->SetEnabled(autres);
  CBAttestationAutorisationsTiers->SetEnabled(autres);
  LabelAsterisqueAttestation->SetCaption(CBAttestationAutorisationsTiers->Enabled() ? "*" : "");
}

// Gives the same three handlers to each panel owned by the form. It goes through the form's
// components, so a panel must have the form as owner to take files, even when its parent is
// another panel.
void TFicheEnvoiCourrierAssistance::AccepterFichiersDeposes() {
  // Serves both entering and moving over a panel: returning true with the copy cursor accepts the
  // drag.
  auto entree = [](TVrSkinPanel*, TShiftState, TPoint, TDragCursor& ACurseur) {
    ACurseur = TDragCursor::dcCopy;
    return true;
  };
  auto depot = [this](TVrSkinPanel* P, TShiftState, TPoint, TDragCursor& ACurseur) {
    ACurseur = TDragCursor::dcCopy;
    AjouterFichiers(P->FichiersGlisses(), false);
    return true;
  };
  // A drop goes to the panel under the pointer or its nearest panel: every panel of the form takes files.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TVrSkinPanel*>(Components(i))) {
      p->OnFileDragEnter = entree;
      p->OnFileDragOver = entree;
      p->OnFileDrop = depot;
    }
}

// Typing can leave a value the arrows would not reach: 0 becomes 1 and 25 becomes 10. Lancer also
// reads this after the form has closed, for the database copy.
int TFicheEnvoiCourrierAssistance::NbJours() const {
  // Whatever was typed, the days stay within the edit's bounds.
  return std::clamp(static_cast<int>(EditNbJours->Value()), static_cast<int>(EditNbJours->MinValue()),
                    static_cast<int>(EditNbJours->MaxValue()));
}

// Adds what it can and explains the rest; a refusal does not stop the following files. The display
// is refreshed before any message. The total size is checked only if asked for and if nothing was
// refused, so that the user gets one message at a time.
void TFicheEnvoiCourrierAssistance::AjouterFichiers(const std::vector<std::string>& AFichiers, bool AVerifierTaille) {
  if (!PieceJointeFichiersUtilisateur) return;
  // Every file refused is named, with why, in one message once all are added.
  std::vector<std::string> refus;
  bool tropNombreux = false;
  for (const std::string& f : AFichiers) {
    // The attachment answers just yes or no, so the reason is worked out afterwards: a full list
    // first, then something that is not a regular file, and what remains is taken as a name
    // already joined.
    if (PieceJointeFichiersUtilisateur->AjouterFichier(f)) continue;
    // Receives the error of the file test, which would otherwise raise an exception, for instance
    // on a folder that cannot be read.
    std::error_code e;
    if (PieceJointeFichiersUtilisateur->Fichiers().size() >= PieceJointeFichiersUtilisateur->NbFichiersMaximal())
      tropNombreux = true;
    else if (f.empty() || !std::filesystem::is_regular_file(f, e))
      refus.push_back(FormatRes(FicheCourrierAssistance_RS_PasUnFichier_S, {f}));
    else
      refus.push_back(FormatRes(FicheCourrierAssistance_RS_NomDejaJoint_S, {NomSansDossier(f)}));
  }
  ActualiserFichiersLibres();
  // One line for the limit, however many files went over it.
  if (tropNombreux)
    refus.push_back(Format(LoadResString(FicheCourrierAssistance_RS_TropDeFichiers_D),
                           {static_cast<int64_t>(PieceJointeFichiersUtilisateur->NbFichiersMaximal())}));
  if (!refus.empty()) {
    std::string texte;
    for (const std::string& r : refus) texte += (texte.empty() ? "" : "\r\n") + r;
    (void)AfficherMessageSimple(true, texte, "", 3, 8, nullptr, false, true, false, false);
  } else if (AVerifierTaille)
    (void)VerifierTaillePiecesJointes("");
}

// Writes the names as "a.txt; b.txt;", each followed by a semicolon and separated by a blank.
// SupprimerFichiersSelectionnes computes its positions from this exact layout, so the two must
// change together. With no file, the edit shows a centred invitation and is disabled.
void TFicheEnvoiCourrierAssistance::ActualiserFichiersLibres() {
  if (!PieceJointeFichiersUtilisateur) return;
  std::string texte;
  for (const std::string& n : PieceJointeFichiersUtilisateur->NomsFichiers()) texte += (texte.empty() ? "" : " ") + n + ";";
  const bool avec = !texte.empty();
  VrEditPiecesJointes->SetText(avec ? texte : LoadResString(FicheCourrierAssistance_RS_GlisserFichiers));
  VrEditPiecesJointes->SetAlignment(avec ? taLeftJustify : taCenter);
  VrEditPiecesJointes->Hint = texte;
  VrEditPiecesJointes->ShowHint = avec;
  VrEditPiecesJointes->SetEnabled(avec);
}

// Finds the files touched by the selection. With "a.txt" and "bc.txt", the first covers 0 to 6 and
// the second 7 to 14. A caret at 6 removes the first, a selection from 3 to 8 removes both, and a
// selection of just the blank between them removes none.
void TFicheEnvoiCourrierAssistance::SupprimerFichiersSelectionnes() {
  if (!PieceJointeFichiersUtilisateur) return;
  const int debutSel = VrEditPiecesJointes->SelStart(), finSel = debutSel + VrEditPiecesJointes->SelLength();
  const std::vector<std::string> noms = PieceJointeFichiersUtilisateur->NomsFichiers();
  // Each name takes its characters and its ";" (positions counted as the edit counts them).
  std::vector<size_t> touches;
  int position = 0;
  for (size_t i = 0; i < noms.size(); ++i) {
    const int debut = position, fin = position + static_cast<int>(LongueurUtf16(noms[i])) + 1;
    // A caret counts at either end of a name, whereas a selection must overlap it by at least one
    // character.
    const bool touche = debutSel == finSel ? (debutSel >= debut && debutSel <= fin) : (debutSel < fin && finSel > debut);
    if (touche) touches.push_back(i);
    // Skips the blank that separates two names in the displayed text.
    position = fin + 1;
  }
  // From the last to the first, because removing a file shifts the indices of those after it.
  for (auto i = touches.rbegin(); i != touches.rend(); ++i) PieceJointeFichiersUtilisateur->SupprimerFichier(*i);
  if (!touches.empty()) ActualiserFichiersLibres();
}

// Compares the total size of the free files with the attachment's limit; a total equal to the
// limit passes, and so does a request without such an attachment. On a refusal the focus goes to
// the list of names, ready for a deletion.
bool TFicheEnvoiCourrierAssistance::VerifierTaillePiecesJointes(const std::string& ATitre) {
  if (!PieceJointeFichiersUtilisateur) return true;
  uint64_t total = 0;
  {
    // The inner block closes the wait window before a message can appear.
    TGardeAttenteAffichee attente(LoadResString(FicheCourrierAssistance_RS_VerificationPiecesJointes));
    total = PieceJointeFichiersUtilisateur->TailleTotale();
  }
  const uint64_t limite = PieceJointeFichiersUtilisateur->TailleMaximale();
  if (total <= limite) return true;
  const std::string texte = Format(LoadResString(FicheCourrierAssistance_RS_TaillePiecesJointes_D),
                                   {static_cast<int64_t>(limite / 1048576)}) +
                            "\r\n" + LoadResString(FicheCourrierAssistance_RS_EnleverPiecesJointes);
  (void)AfficherMessageSimple(true, texte, ATitre, 3, 8, nullptr, false, true, false, false);
  if (VrEditPiecesJointes->CanFocus()) VrEditPiecesJointes->SetFocus();
  return false;
}

bool TFicheEnvoiCourrierAssistance::BaseDuFichierExiste() const {
  return FCourrier && TCourrierAssistance::VerificationExistenceBase(FCourrier->NomBase);
}

// Fills the database line according to the mode: the bare name for a copy made in memory, the full
// path when the user chooses, nothing otherwise. Does nothing when the line is hidden.
void TFicheEnvoiCourrierAssistance::RemplirBase() {
  if (!PanelEnvoiBase->Visible()) return;
  if (FModeBase == objBaseJointeEnMemoire) EditNomFichier->SetText(NomSansDossier(FCourrier->NomBase));
  else if (FModeBase == objBaseJointeAChoisir) EditNomFichier->SetText(FCourrier->NomBase);
  else EditNomFichier->SetText("");
  // The copy is not ticked when an access attachment is present, so the user has to ask for both,
  // nor when no base is known.
  CBAvecBase->SetCocheSansEvenement(FCourrier->AvecBase && !PieceJointeAccesBase && !FCourrier->NomBase.empty());
  // In the choosing mode the box stays usable without a base, since one can still be picked; in
  // the others there must be an existing file or a copy in memory.
  CBAvecBase->SetEnabled(FModeBase == objBaseJointeAChoisir || BaseDuFichierExiste() || FCourrier->EnvoiBaseMemoire);
  const bool actif = FCourrier->AvecBase && CBAvecBase->Enabled() && CBAvecBase->Checked();
  EditNomFichier->SetEnabled(actif && !FCourrier->EnvoiBaseMemoire && FModeBase == objBaseJointeAChoisir);
  BtnParcourir->SetEnabled(actif && FModeBase == objBaseJointeAChoisir);
}

// Accepts the typed name when its field is left, in the choosing mode alone. A missing base brings
// the focus back and leaves the request as it was, unless the user is going to the browse button,
// in which case the name is stored as typed. An empty name is accepted.
void TFicheEnvoiCourrierAssistance::SortieNomFichier() {
  if (!FCourrier || FModeBase != objBaseJointeAChoisir) return;
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return;
  const std::string nom = Rogner(EditNomFichier->Text());
  TControl* suivant = ActiveControl();
  if (!nom.empty() && !TCourrierAssistance::VerificationExistenceBase(nom) && suivant != BtnParcourir) {
    // No message for someone who is about to cancel.
    if (suivant != BtnAnnuler)
      (void)AfficherMessageSimple(true, LoadResString(FicheCourrierAssistance_RS_VerifierNomBase),
                                  LoadResString(FicheCourrierAssistance_RS_BaseInexistante), 3, 8, nullptr, false, true, false, false);
    if (EditNomFichier->CanFocus()) EditNomFichier->SetFocus();
    return;
  }
  FCourrier->NomBase = nom;
  // Not called for an empty name: the version in TCourrierAssistanceUtile puts the known base back
  // when NomBase is empty, which would undo the clearing.
  if (!nom.empty()) FCourrier->ActualiserVersionBase();
}

// Lets the user pick the base. A typed name is passed in as the starting selection, and the
// default place is used only without one. Cancelling changes nothing; a choice updates the
// request, the edit and the version, in that order, because the version is read for the new
// NomBase.
void TFicheEnvoiCourrierAssistance::Parcourir() {
  if (!FCourrier) return;
  const std::string nom = Rogner(EditNomFichier->Text());
  // In the folder of the current name, else in the request's default place for bases.
  std::vector<std::string> fichiers;
  if (!nom.empty()) fichiers.push_back(nom);
  if (!TVrDialogueFichiers::ChoisirFichiers(fichiers, FCourrier->FiltreRecherche, FCourrier->ExtensionBase,
                                            nom.empty() ? FCourrier->EmplacementBaseParDefaut : std::string(), "", "",
                                            OptionOuverture(ofFileMustExist)) ||
      fichiers.empty())
    return;
  FCourrier->NomBase = fichiers.front();
  EditNomFichier->SetText(FCourrier->NomBase);
  FCourrier->ActualiserVersionBase();
  const bool existe = BaseDuFichierExiste();
  // Choosing a base that exists is taken as the wish to join it.
  CBAvecBase->SetChecked(existe);
}

// Copies the request into the controls, the reverse of what PeutEnvoyer does. A field added to the
// form needs its line in both, or it would show nothing or lose what was typed.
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
  RemplirBase();
  // Puts the invitation text in the free-files line when nothing is attached yet.
  ActualiserFichiersLibres();
  EditNom->SetFocus();
}

// Explains why the request cannot leave, then sends the user to the field to correct; a null
// control, or one that cannot take the focus, leaves the focus where it is.
void TFicheEnvoiCourrierAssistance::Refuser(const std::string& ATexte, TWinControl* AFocus) {
  (void)AfficherMessageSimple(true, ATexte, LoadResString(FicheCourrierAssistance_RS_EnvoiImpossible), 3, 8, nullptr, false, true,
                              false, false);
  if (AFocus && AFocus->CanFocus()) AFocus->SetFocus();
}

// Decides whether Envoyer may close the form. The fields are collected first, then come the
// connection, the database, the sender's address, the ticket, the mandatory fields and the size of
// the files. The first failure ends the check, so the user corrects one thing at a time. What was
// collected stays in the request even after a refusal.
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
  if (PieceJointeAccesBase) {
    PieceJointeAccesBase->SetNomDemandeur(EditNom->Text());
    PieceJointeAccesBase->SetDescription(FCourrier->Description);
  }
  // A disabled edit is not read: outside the choosing mode it holds a shortened or empty name,
  // which would overwrite the real path.
  if (FModeBase == objBaseJointeAChoisir && EditNomFichier->Enabled()) FCourrier->NomBase = Rogner(EditNomFichier->Text());
  if (!FCourrier->VerifierConnectionInternet()) return false;
  FCourrier->SetEmailContact(FCourrier->EmailContact);
  // Recomputed from the controls, because the request may still say yes while the line is hidden
  // or its box disabled.
  FCourrier->AvecBase = PanelEnvoiBase->Visible() && CBAvecBase->Enabled() && CBAvecBase->Checked();
  for (TVrCheckBox* c : {CBPieceJointe0, CBPieceJointe1}) {
    const size_t i = static_cast<size_t>(c->Tag);
    // A hidden box stands for no attachment, and its Tag could point to someone else's, hence the
    // test. A box that is disabled counts as not joined, even when ticked.
    if (c->Visible() && i < FCourrier->PiecesJointes.size() && FCourrier->PiecesJointes[i])
      FCourrier->PiecesJointes[i]->SetJointe(c->Enabled() && c->Checked());
  }
  // A missing file blocks the sending only when the user had to name it; a copy made in memory
  // needs no file.
  if (FCourrier->AvecBase && !FCourrier->EnvoiBaseMemoire && !BaseDuFichierExiste() && FModeBase == objBaseJointeAChoisir &&
      PanelEnvoiBase->Visible()) {
    // Tells a name left empty from a name that leads nowhere.
    Refuser(LoadResString(FCourrier->NomBase.empty() ? FicheCourrierAssistance_RS_NomBaseVide : FicheCourrierAssistance_RS_BaseAbsente),
            EditNomFichier);
    return false;
  }
  if (!TOutilsAdresseMail::SontCorrectementFormees(FCourrier->AdresseExpediteur)) {
    Refuser(LoadResString(FicheCourrierAssistance_RS_FormatEmail), EditEmail);
    return false;
  }
  if (!NumeroTicketValide(FCourrier->NumTicket)) {
    // The example is built from the client's own number, so the refusal shows a form close to the
    // one expected.
    Refuser(FormatRes(FicheCourrierAssistance_RS_FormatTicket_S, {ExempleNumeroTicket(FCourrier->NumeroClient)}), EditNumTicket);
    return false;
  }
  TypeErreurConformiteInfos e = FCourrier->VerificationConformiteInfos();
  // The attestation is looked at only when nothing else is missing, and only if the attachment
  // really opens the access to other persons.
  if (e == TECIAucun && PieceJointeAccesBase && PieceJointeAccesBase->AAccesAutresPersonnes() &&
      !CBAttestationAutorisationsTiers->Checked())
    e = TECIAutorisationsPersonnes;
  // The size comes last: measuring it shows a wait window, which would be pointless for a request
  // refused on another ground.
  if (e == TECIAucun) return VerifierTaillePiecesJointes(LoadResString(FicheCourrierAssistance_RS_EnvoiImpossible));
  TWinControl* focus = nullptr;
  switch (e) {
    case TECIDescription: focus = MemoDescription; break;
    case TECINomExpediteur: focus = EditNom; break;
    // The missing telephone leads to the number of the fixed line, even though a mobile number can
    // be typed just below.
    case TECITelephone: focus = &PanelTelephone->Ligne(TGTFixe).EditNumero(); break;
    case TECIEmail: focus = EditEmail; break;
    case TECIFonctionDemande: focus = ComboFonction; break;
    case TECIAutorisationsPersonnes: focus = CBAttestationAutorisationsTiers; break;
    // Another code still refuses the sending, with the same message but without moving the focus.
    default: break;
  }
  Refuser(LoadResString(FicheCourrierAssistance_RS_ChampObligatoire), focus);
  return false;
}

// Replaces the recipient through its own dialog, which returns mrOk only on a well-formed address.
// The label is written from the request and not from the dialog, so it shows what SetEmailContact
// has kept.
void TFicheEnvoiCourrierAssistance::DoubleClicDestinataire() {
  if (!FCourrier) return;
  TFicheChangementAdresseContact f(this);
  f.Initialiser(FCourrier->EmailContact);
  if (f.ShowModal() != mrOk) return;
  FCourrier->SetEmailContact(f.AdresseContact());
  LabelAdresseDestinataire->SetCaption(FormatRes(FicheCourrierAssistance_RS_Destinataire_S, {FCourrier->EmailContact}));
}

// Opens on the method currently in the request and writes it back only on validation. Lancer asks
// for the effective method after the form has closed, so a change made here counts for this
// sending.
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
  // The common part runs first, so that what the database information provides replaces its
  // values.
  TCourrierAssistance::Init();
  if (FInfoBase) {
    NumeroClient = FInfoBase->NumeroClient();
    TypeDeVersion = FInfoBase->TypeDeVersion();
    VersionHebergee = FInfoBase->VersionHebergee();
    ExtensionBase = FInfoBase->ExtensionBase();
    EmplacementBaseParDefaut = FInfoBase->EmplacementBaseParDefaut();
    FiltreRecherche = FInfoBase->FiltreRecherche();
  }
  // Must be known before ActualiserVersionBase, which compares the base's version with it.
  VersionLogiciel = InformationApplication().GetVersion();
  // Emptied so that the next call takes the name from the database information, when there is any.
  NomBase.clear();
  ActualiserVersionBase();
  IPtr<IFabriqueProgression> fabrique;
  GetFabriqueMerePatience(fabrique, false);
  // The progress is optional: without a factory the request keeps none and the sending goes on.
  if (fabrique) SetProgession(fabrique->CreerProgression(VrPOInfinie, LoadResString(FicheCourrierAssistance_RS_EnvoiEnCours)));
}

// Completes the common update with what the database information knows. A name already chosen is
// kept; an empty one is replaced by the known base. Without an open base, the method stops after
// the name.
void TCourrierAssistanceUtile::ActualiserVersionBase() {
  TCourrierAssistance::ActualiserVersionBase();
  if (!FInfoBase) return;
  if (NomBase.empty()) NomBase = FInfoBase->NomBase();
  if (!FInfoBase->AvecBase()) return;
  VersionBase = FInfoBase->VersionBase();
  NomEtablissement = FInfoBase->NomEtablissement();
  RneEtablissement = FInfoBase->RneEtablissement();
  // The base's version is flagged only when it differs from the program's: equal versions give
  // false.
  AvecVersionBase = VersionBase != VersionLogiciel;
}

// Makes the zip's name from the base's: "/data/Ma base.v2.db" gives "Ma base.v2.zip", as only the
// last extension goes. A leading dot is not taken for an extension, so ".db" gives ".db.zip". A
// name of dots alone, or with nothing usable left, gives "Base.zip".
std::string TCourrierAssistanceUtile::NomFichierCopieBase(const std::string& ANomBase) {
  std::string nom = NomSansDossier(ANomBase);
  const size_t point = nom.find_last_of('.');
  if (point != std::string::npos && point > 0) nom.resize(point);
  // Only what a file name of the working folder may hold: no separator, no control character,
  // never "." or ".." (dots only as a whole are dropped), at most 200 bytes.
  std::string r;
  for (const char c : nom)
    if (static_cast<unsigned char>(c) >= 0x20 && c != '/' && c != '\\' && c != 0x7F) r += c;
  if (r.find_first_not_of('.') == std::string::npos) r.clear();
  if (r.size() > 200) {
    // The cut may fall inside a character. If byte 200 is the first of the two bytes of an
    // accented letter, it is removed and 199 remain. A complete accented letter at the very end is
    // removed too, leaving 198, while a plain ASCII end keeps its 200 bytes.
    r.resize(200);
    while (!r.empty() && (static_cast<unsigned char>(r.back()) & 0xC0) == 0x80) r.pop_back();  // no cut UTF-8 sequence
    if (!r.empty() && static_cast<unsigned char>(r.back()) >= 0xC0) r.pop_back();
  }
  return (r.empty() ? std::string("Base") : r) + ".zip";
}

// Makes the zip of the database. NomFichierZip is filled only if the preparation succeeds and the
// file is there, so an empty name means that there is no copy to join. The base chosen in the form
// has priority over the known one; for a copy in memory it serves only to name the zip.
void TCourrierAssistanceUtile::PreparerBase(bool AEnMemoire, int ANbJours) {
  NomFichierZip.clear();
  if (!FInfoBase) return;
  const std::string source = NomBase.empty() ? FInfoBase->NomBase() : NomBase;
  const std::string zip = RepertoireTempAssistance() + "/" + NomFichierCopieBase(source);
  std::error_code e;
  // An earlier zip of the same name must go first, or the test below could take it for the new
  // one. A missing file is no error here.
  std::filesystem::remove(zip, e);
  const bool fait = AEnMemoire ? FInfoBase->PreparerCopieBaseEnMemoire(zip, ANbJours) : FInfoBase->PreparerCopieBase(source, zip, ANbJours);
  if (fait && std::filesystem::is_regular_file(zip, e)) NomFichierZip = zip;
}

// The short form, for callers without database information, such as the sending of a journal: Init
// then leaves the database fields alone and PreparerBase makes no copy.
bool TCourrierAssistanceUtile::Lancer(const IPtr<IInformationApplication>& AInformationApplication,
                                      const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente,
                                      const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                                      const TypePiecesJointesCourrierAssistance& APiecesJointes,
                                      TypeOptionBaseJointe AOptionBaseJointe) {
  return Lancer(AInformationApplication, ASessionsHttp, AAttente, nullptr, AGestionnaireListeToken, APiecesJointes, AOptionBaseJointe);
}

// Runs one request from start to end. False means that the user gave up or that the sending
// answered false; the caller cannot tell which.
bool TCourrierAssistanceUtile::Lancer(const IPtr<IInformationApplication>& AInformationApplication,
                                      const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente,
                                      const IPtr<IInfoBasePourEnvoiAssistance>& AInfoBasePourAssistance,
                                      const IPtr<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                                      const TypePiecesJointesCourrierAssistance& APiecesJointes,
                                      TypeOptionBaseJointe AOptionBaseJointe) {
  // Declared before the form, so it is destroyed after it: the form points to it until its own
  // end.
  TCourrierAssistanceUtile courrier(AInformationApplication, ASessionsHttp, AAttente, SME_Applicative, AInfoBasePourAssistance);
  courrier.PiecesJointes = APiecesJointes;
  courrier.Init();
  // Set before the form is shown, because filling the database line depends on it.
  courrier.EnvoiBaseMemoire = AOptionBaseJointe == objBaseJointeEnMemoire;
  TFicheEnvoiCourrierAssistance fiche(nullptr);
  fiche.Initialiser(courrier, AOptionBaseJointe, AGestionnaireListeToken);
  if (fiche.ShowModal() != mrOk) return false;
  // The copy waits for the validation, so nothing is prepared for a request that is given up. The
  // form is closed but still alive, and gives the number of days.
  if (courrier.AvecBase) courrier.PreparerBase(AOptionBaseJointe == objBaseJointeEnMemoire, fiche.NbJours());
  // Resolved after the form, since the advanced settings may have changed the method in the
  // meantime.
  courrier.MethodeEnvoi = courrier.MethodeEnvoiEffective();
  return courrier.EnvoyerMailAssistance(false, "");
}
