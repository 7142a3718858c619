#pragma once
// The permission editor of a security descriptor given as SDDL text: one row per account with a
// check box per right offered, accounts added by name (the system's well-known accounts, Unix
// users and groups) and removed. Only descriptors made of access-allowed entries without flags
// can be edited; the rights an entry holds beyond those offered are kept as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrRadioCheck.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(EditeurSddl_RS_Titre_S, "Autorisations pour %s");
RESOURCESTRING(EditeurSddl_RS_Comptes, "Utilisateurs et groupes :");
RESOURCESTRING(EditeurSddl_RS_Retirer, "Retirer");
RESOURCESTRING(EditeurSddl_RS_Ajouter, "Ajouter");
RESOURCESTRING(EditeurSddl_RS_NouveauCompte, "Ajouter un utilisateur ou un groupe :");
RESOURCESTRING(EditeurSddl_RS_CompteVide, "Veuillez indiquer le nom d'un utilisateur ou d'un groupe.");
RESOURCESTRING(EditeurSddl_RS_CompteInconnu_S, "Le compte \"%s\" est inconnu sur ce poste.");
RESOURCESTRING(EditeurSddl_RS_CompteDejaPresent_S, "Le compte %s figure déjà dans la liste.");
RESOURCESTRING(EditeurSddl_RS_TropDeComptes_D, "La liste ne peut pas compter plus de %d comptes.");
RESOURCESTRING(EditeurSddl_RS_NonModifiable,
               "Ces autorisations contiennent des règles qui ne peuvent pas être modifiées ici.");

// A right offered by the editor: its mask bits and its name.
struct TypeDroitPropose {
  uint32_t Masque = 0;
  std::string Nom;
};

// One account of the descriptor and the rights it is allowed.
struct TypeEntreeSddl {
  std::string Sid;
  uint32_t Masque = 0;
  friend bool operator==(const TypeEntreeSddl&, const TypeEntreeSddl&) = default;
};

class TEditeurSddl : public TObjetInterfacable {
 public:
  static constexpr size_t KNombreMaxComptes = 32;
  static constexpr size_t KLongueurMaxNomCompte = 256;

  TEditeurSddl() : TObjetInterfacable(false) {}

  // Shows the editor for the object; ASddl receives the edited text. Answers whether it changed.
  // Raises when the text cannot be edited here.
  [[nodiscard]] bool Editer(TComponent* AOwner, const std::string& ANomObjet, std::string& ASddl,
                            const std::vector<TypeDroitPropose>& ADroits);

  // The entries of a descriptor; raises on a text that does not read or holds what the editor
  // cannot show (denials, flags, object entries, owner, group, audit list).
  static std::vector<TypeEntreeSddl> LireEntrees(const std::string& ASddl);
  // The descriptor of the entries ("D:" then one entry per account holding some right), accounts
  // written by their SDDL abbreviation when they have one.
  static std::string EcrireSddl(const std::vector<TypeEntreeSddl>& AEntrees);
  // The SID text of an account name: a well-known account's name, else a Unix user, else a Unix
  // group. Raises, with a message for the user, on an empty or unknown name.
  static std::string SidDeCompte(const std::string& ANom);
};

// The editor's window.
class TFicheEditeurSddl : public TVrCustomBoiteDeDialogue {
 public:
  TFicheEditeurSddl(TComponent* AOwner, const std::string& ANomObjet, std::vector<TypeEntreeSddl> AEntrees,
                    std::vector<TypeDroitPropose> ADroits);
  ~TFicheEditeurSddl() override;

  const std::vector<TypeEntreeSddl>& Entrees() const { return FEntrees; }
  // Adds the account typed in EdCompte; false (said) when refused.
  bool AjouterCompte();
  void RetirerCompte(size_t AIndice);

  struct TLigne {
    TVrLabel* Nom = nullptr;
    std::vector<TVrCheckBox*> Droits;
    TVrButton* Retirer = nullptr;
  };
  std::vector<TLigne> Lignes;
  TVrEdit* EdCompte = nullptr;
  TVrButton* BtnAjouter = nullptr;

 private:
  void Disposer();
  TWinControl* FPanneau;
  TVrLabel* FLibelleComptes;
  TVrLabel* FLibelleNouveau;
  std::vector<TVrLabel*> FTitresDroits;
  std::vector<TypeEntreeSddl> FEntrees;
  std::vector<TypeDroitPropose> FDroits;
};
