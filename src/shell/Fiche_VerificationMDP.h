#pragma once
// The proxy-password dialog: a user name and a masked password, asked when a proxy wants
// credentials none of the stored ones fit. The password never shows in clear: the field is the
// skinned password edit without its button, showing one bullet per character; it refuses to copy
// or cut. The windowed application registers it as
// the sessions' IDialogueAuthentificationProxy, which scrambles the password at once.

#include <string>

#include "core/Offuscation.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrSkinPanel.h"
#include "net/SessionsClientsHttp.h"

RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_Connexion, "Connexion");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_MotDePasse, "Mot de passe");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_Valider, "Valider");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_Annuler, "Annuler");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_IdentifiantDeConnexion, "Identifiant de connexion");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_TitreFenetre, "Identification");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_IdentifiantObligatoire, "La saisie de votre idenfiant est obligatoire");
RESOURCESTRING(UtilitairesFicheVerificationMDP_RS_MotDePasseObligatoire, "La saisie du mot de passe est obligatoire");

// The dialog's own fields, named apart from the forms library's skinned edits.
class TEditSaisieMDP : public TEdit {
 public:
  explicit TEditSaisieMDP(TComponent* AOwner) : TEdit(AOwner) {}
};

class TDlgVerificationMDP : public TVrCustomBoiteDeDialogue {
 public:
  explicit TDlgVerificationMDP(TComponent* AOwner);
  ~TDlgVerificationMDP() override { delete Contenu(); }

  // True when the user confirmed; the outputs then hold what was typed.
  [[nodiscard]] static bool Saisir(const std::string& ATitre, const std::string& AExplication, const std::string& AUserNameInitial,
                                   std::string& AUserName, std::string& AMotDePasse);

  void AfficherExplication(bool AAvecUserName, const std::string& ATexte);
  void AffecterEditInitial(TWinControl* AControle) { FEditInitial = AControle; }
  void AutoriserSaisie() { ChangerSaisie(true); }
  void InterdireSaisie() { ChangerSaisie(false); }
  std::string GetLoginSaisi() const { return PUserName->Text(); }
  std::string GetMotDePasseSaisi() const { return EditMotDePasse->Text(); }

  TVrSkinPanel* Panneau;
  TVrLabel* LabelExplication;
  TVrLabel* LUserName;
  TEditSaisieMDP* PUserName;
  TVrLabel* Label1;
  TVrEditPassword* EditMotDePasse;

 private:
  void FormShow();
  // The confirmation: a user name (when shown) and a password that are more than blanks and
  // control characters, else the field's message and the dialog stays open.
  [[nodiscard]] bool ConfirmationAcceptee();
  void Disposer();
  void ChangerSaisie(bool AAutorise);
  TWinControl* FEditInitial = nullptr;
};

// The sessions' dialog: the password leaves the window scrambled and the field is emptied.
class TDialogueAuthentificationProxy : public TInterfacedObject, public IDialogueAuthentificationProxy {
 public:
  bool Demander(const std::string& ATitre, const std::string& AExplication, std::string& AIdentifiant,
                TypeMotDePasseOffusque& AMotDePasse) override;
};

// Registers the dialog in the extension registry unless one is there already.
void InscrireDialogueAuthentificationProxy();
void DesinscrireDialogueAuthentificationProxy();
