#pragma once
// The launcher's two small windows: the about box and the choice of the interface language.
#include <string>
#include <vector>

#include "core/ChangementDeLangue.h"
#include "core/I_InformationApplication.h"
#include "forms/VrComboBox.h"
#include "forms/VrControlesSkin.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Formes.h"
#include "platform/ui/StdCtrls.h"

RESOURCESTRING(Fiche_APropos_RS_A_propos, "A propos");
RESOURCESTRING(Fiche_APropos_RS_Commentaire, "Pour toute information, veuillez contacter :");
RESOURCESTRING(Fiche_APropos_RS_Telephone, "Tél. :");
RESOURCESTRING(Fiche_APropos_RS_Web, "Site web :");
RESOURCESTRING(Fiche_APropos_RS_Email, "E-mail :");
RESOURCESTRING(Fiche_APropos_RS_Fermer, "Fermer");
RESOURCESTRING(Fiche_APropos_RS_Copyright, "© 2026 Tremalin. Tous droits réservés.");
RESOURCESTRING(Fiche_ChoixLangue_RS_Caption, "Choix de la langue de l'application");
RESOURCESTRING(Fiche_ChoixLangue_RS_Explication_S, "Choisissez la langue dans laquelle vous souhaitez exécuter %s");
RESOURCESTRING(Fiche_ChoixLangue_RS_FichierRedemarrageNecessaire_S,
               "La langue \"%s\" sera prise en compte au prochain démarrage de l'application.");
RESOURCESTRING(ChainesStd_RS_Annuler, "Annuler");
RESOURCESTRING(ChainesStd_RS_Valider, "Valider");

// The maker's contact details for a product and country.
struct TypeCoordonneesEditeur {
  std::string Societe, Ville, Telephone, SiteWeb, Email;
};
TypeCoordonneesEditeur CoordonneesEditeur(const IPtr<IInformationApplication>& AInfo);

// The program's picture, the desktop icon's shield with its key hole, drawn centred at the size of
// the control.
class TImageProgramme : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override;
};

class TFicheAPropos : public TForm {
 public:
  TFicheAPropos(TComponent* AOwner, IPtr<IInformationApplication> AInfo);
  TImageProgramme* ImageProduit = nullptr;
  TVrLabel* LabelNomProduit = nullptr;
  // "Tél. :", "E-mail :", "Site web :", right-justified before their values.
  std::vector<TVrLabel*> LabelsNoms;
  TLabel* LabelAdresseEMail = nullptr;
  TLabel* LabelWeb = nullptr;
  TButton* btnFermer = nullptr;

 private:
  IPtr<IInformationApplication> FInfo;
};

class TFicheChoixLangue : public TForm {
 public:
  TFicheChoixLangue(TComponent* AOwner, TypeDefinitionsLangues ALangues, std::string AProgramme);
  // Opens the window modally over the main form, with the program's languages.
  static void Executer();
  // Chooses the language shown at that position, as a choice in the list does; -1 for none.
  void Choisir(int AIndice);
  int Choix() const { return CBLangues->ItemIndex(); }
  void CBLanguesChange();
  void BtnValiderClick();
  TVrComboBox* CBLangues = nullptr;
  TLabel* LabelExplication = nullptr;
  TButton* BtnValider = nullptr;
  TButton* BtnAnnuler = nullptr;

 private:
  TypeDefinitionsLangues FLangues;
  std::string FProgramme;
};
