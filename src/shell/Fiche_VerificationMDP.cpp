/*
 * Asks for a user name and a masked password in a modal box, and gives them back when the user
 * confirms with both filled in. Saisir builds the dialog, fills it, runs the modal loop and reads
 * the fields; meanwhile the close query calls ConfirmationAcceptee, which can keep the box open.
 * Accepting disables the entries, so FormShow enables them again at each showing. The proxy class
 * wraps Saisir and turns the clear password into its scrambled type. A static flag remembers
 * whether this code put that class in the extension dictionary, so that it removes just what it
 * added.
 */
#include "shell/Fiche_VerificationMDP.h"

#include <algorithm>

#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "inputs/I_Saisies.h"

namespace {
constexpr int KLargeur = 210;
constexpr int KMarge = 3;
constexpr int KMargeHautMotDePasse = 6;
constexpr int KHauteurLibelle = 16;
constexpr int KHauteurEdition = 22;
constexpr int KHauteurExplication = 32;
constexpr int KLongueurMaxUserName = 128;
}  // namespace

TDlgVerificationMDP::TDlgVerificationMDP(TComponent* AOwner)
    : TVrCustomBoiteDeDialogue(AOwner, BoutonsBD({VrBOK, VrBCancel}), "", new TVrSkinPanel(nullptr)) {
  // The panel was created without an owner, which is why the destructor deletes it. The labels and
  // edits below have it as their owner and go with it.
  Panneau = static_cast<TVrSkinPanel*>(Contenu());
  Panneau->ParentBackground = true;
  LabelExplication = new TVrLabel(Panneau);
  LabelExplication->SetCaption("Explication");
  LabelExplication->SetVisible(false);
  LUserName = new TVrLabel(Panneau);
  LUserName->SetCaption("Identifiant");
  PUserName = new TEditSaisieMDP(Panneau);
  PUserName->SetTabOrder(0);
  PUserName->MaxLength = KLongueurMaxUserName;
  // Return in the user name moves on to the password instead of confirming a half-filled box; the
  // key is set to zero so that it counts as handled.
  PUserName->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState) {
    if (AKey != VK_RETURN) return;
    AKey = 0;
    EditMotDePasse->SetFocus();
  };
  Label1 = new TVrLabel(Panneau);
  Label1->SetCaption("Mot de passe :");
  EditMotDePasse = new TVrEditPassword(Panneau);
  EditMotDePasse->SetButtonMode(TVrEditPassword::TModeBouton::mbSansBouton);
  EditMotDePasse->SetPasswordChar(U'\u2022');
  EditMotDePasse->SetTabOrder(1);
  for (TControl* c : std::initializer_list<TControl*>{LabelExplication, LUserName, PUserName, Label1, EditMotDePasse}) c->SetParent(Panneau);
  Initialiser(LoadResString(UtilitairesFicheVerificationMDP_RS_Connexion));
  if (TVrButton* b = Bouton(VrBOK)) b->Default = true;
  if (TVrButton* b = Bouton(VrBCancel)) b->Cancel = true;
  // An in-place input still running ends as a validation before either button acts.
  for (TVrBDBouton k : {VrBOK, VrBCancel})
    if (TVrButton* b = Bouton(k))
      b->OnMouseDown = [](TControl*, TBoutonSouris, TShiftState, int, int) { (void)TSingletonGestionSaisies::SortirSiEnSaisie(false); };
  Disposer();
  // The box already keeps the width its buttons need.
  TSizeConstraints limites = Constraints();
  // Raises the inherited minimum without lowering it: 180 stays 180, 60 becomes 100.
  limites.MinWidth = std::max(limites.MinWidth, 100);
  limites.MinHeight = 100;
  SetConstraints(limites);
  OnShow = [this](TControl*) { FormShow(); };
  // The checks apply to OK alone; Cancel closes with empty fields.
  OnCloseQuery = [this](TForm*, bool& APeutFermer) {
    if (BoutonClique() == VrBOK && !ConfirmationAcceptee()) APeutFermer = false;
  };
}

namespace {
// Without leading and trailing blanks and control characters, is anything left?
bool VideApresNettoyage(const std::string& ATexte) {
  // Read as unsigned, so the bytes of an accented letter, above 0x7F, count as content; as signed
  // chars they would be negative and pass for blanks. A space followed by a tab is empty, "é" is
  // not.
  for (unsigned char c : ATexte)
    if (c > ' ' && c != 0x7F) return false;
  return true;
}
}  // namespace

// The user name comes first and is skipped while hidden, so a password-only box can be confirmed.
// Each refusal shows one message and puts the focus in the field concerned.
bool TDlgVerificationMDP::ConfirmationAcceptee() {
  if (PUserName->Visible() && VideApresNettoyage(PUserName->Text())) {
    (void)AfficherMessageOk(LoadResString(UtilitairesFicheVerificationMDP_RS_IdentifiantObligatoire));
    if (PUserName->CanFocus()) PUserName->SetFocus();
    return false;
  }
  if (VideApresNettoyage(EditMotDePasse->Text())) {
    (void)AfficherMessageOk(LoadResString(UtilitairesFicheVerificationMDP_RS_MotDePasseObligatoire));
    if (EditMotDePasse->CanFocus()) EditMotDePasse->SetFocus();
    return false;
  }
  InterdireSaisie();
  return true;
}

// The fields stack from the top, each KLargeur wide inside margins of KMarge (the password's label
// keeps more room above it); the content is as high as the shown ones need.
void TDlgVerificationMDP::Disposer() {
  // Hidden controls are placed but add no height. With the heights as set and no explanation, the
  // sum is 22 + 28 + 25 + 28 = 103; the explanation adds 3 + 32 + 3 = 38, for 141.
  int hauteur = 0;
  auto placer = [&](TControl* AControle, int AHauteur, int AMargeHaut) {
    AControle->SetMargins({KMarge, AMargeHaut, KMarge, KMarge});
    AControle->SetAlignWithMargins(true);
    AControle->SetHeight(AHauteur);
    AControle->SetAlign(TAlign::alTop);
    if (AControle->Visible()) hauteur += AMargeHaut + AControle->Height() + KMarge;
  };
  placer(LabelExplication, KHauteurExplication, KMarge);
  placer(LUserName, KHauteurLibelle, KMarge);
  placer(PUserName, KHauteurEdition, KMarge);
  placer(Label1, KHauteurLibelle, KMargeHautMotDePasse);
  placer(EditMotDePasse, KHauteurEdition, KMarge);
  SetTailleContenu(KLargeur + 2 * KMarge, hauteur);
}

// An empty text hides the explanation. The layout has to be redone after the visibility changes,
// since the height depends on them.
void TDlgVerificationMDP::AfficherExplication(bool AAvecUserName, const std::string& ATexte) {
  LabelExplication->SetCaption(ATexte);
  LabelExplication->SetVisible(!ATexte.empty());
  LUserName->SetVisible(AAvecUserName);
  PUserName->SetVisible(AAvecUserName);
  Disposer();
}

// PUserName is not set here by itself; it is covered by the state of the whole form.
void TDlgVerificationMDP::ChangerSaisie(bool AAutorise) {
  for (TVrBDBouton k : {VrBOK, VrBCancel})
    if (TVrButton* b = Bouton(k)) b->SetEnabled(AAutorise);
  EditMotDePasse->SetEnabled(AAutorise);
  SetEnabled(AAutorise);
}

void TDlgVerificationMDP::FormShow() {
  Label1->SetCaption(LoadResString(UtilitairesFicheVerificationMDP_RS_MotDePasse) + " :");
  if (TVrButton* b = Bouton(VrBOK)) b->SetCaption(LoadResString(UtilitairesFicheVerificationMDP_RS_Valider));
  if (TVrButton* b = Bouton(VrBCancel)) b->SetCaption(LoadResString(UtilitairesFicheVerificationMDP_RS_Annuler));
  LUserName->SetCaption(LoadResString(UtilitairesFicheVerificationMDP_RS_IdentifiantDeConnexion) + " :");
  AutoriserSaisie();
  // The first focus serves once: it is forgotten after this showing, and a hidden control is
  // passed over.
  if (FEditInitial && FEditInitial->Visible()) SetActiveControl(FEditInitial);
  FEditInitial = nullptr;
}

// Both outputs are cleared first, so they are empty after a cancel. AUserNameInitial must
// therefore not be the same string as AUserName, or it would be lost before it is used.
bool TDlgVerificationMDP::Saisir(const std::string& ATitre, const std::string& AExplication, const std::string& AUserNameInitial,
                                 std::string& AUserName, std::string& AMotDePasse) {
  AUserName.clear();
  AMotDePasse.clear();
  TDlgVerificationMDP d(nullptr);
  d.SetTitre(ATitre.empty() ? LoadResString(UtilitairesFicheVerificationMDP_RS_TitreFenetre) : ATitre);
  d.AfficherExplication(true, AExplication);
  if (!AUserNameInitial.empty()) d.PUserName->SetText(AUserNameInitial);
  d.PUserName->SetEnabled(true);
  d.EditMotDePasse->SetText("");
  // With a user name already known, the typing starts in the password.
  d.AffecterEditInitial(AUserNameInitial.empty() ? static_cast<TWinControl*>(d.PUserName) : d.EditMotDePasse);
  d.AutoriserSaisie();
  const bool ok = d.ShowModal() == mrOk;
  if (ok) {
    AUserName = d.GetLoginSaisi();
    AMotDePasse = d.GetMotDePasseSaisi();
  }
  d.EditMotDePasse->SetText("");
  return ok;
}

bool TDialogueAuthentificationProxy::Demander(const std::string& ATitre, const std::string& AExplication, std::string& AIdentifiant,
                                              TypeMotDePasseOffusque& AMotDePasse) {
  // A copy, because Saisir clears AIdentifiant, its output, before it reads the initial name.
  // After a cancel AIdentifiant is empty and AMotDePasse unchanged.
  const std::string initial = AIdentifiant;
  std::string enClair;
  if (!TDlgVerificationMDP::Saisir(ATitre, AExplication, initial, AIdentifiant, enClair)) return false;
  AMotDePasse.Affecter(enClair);
  std::fill(enClair.begin(), enClair.end(), '\0');
  return true;
}

namespace {
bool& Inscrit() {
  static bool b = false;
  return b;
}
}  // namespace

void InscrireDialogueAuthentificationProxy() {
  // When another dialog is already registered the flag stays false, and the removal below then
  // leaves that one in place.
  if (TSingletonDictionnaireExtensions::Connait(IDialogueAuthentificationProxy::IID)) return;
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IDialogueAuthentificationProxy::IID, IPtr<IInterface>(CreerInterface<TDialogueAuthentificationProxy>()));
  Inscrit() = true;
}

void DesinscrireDialogueAuthentificationProxy() {
  if (!Inscrit()) return;
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IDialogueAuthentificationProxy::IID);
  Inscrit() = false;
}
