#include "shell/FichesLanceur.h"

#include <algorithm>

#include "core/I_MessageSimple.h"
#include "core/ProcessusExterne.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/ImplInformationApplication.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"

TypeCoordonneesEditeur CoordonneesEditeur(const IPtr<IInformationApplication>&) {
  return {"Tremalin", "Rennes", "02 99 00 00 00", "https://www.tremalin.test", "hebergement@tremalin.test"};
}

namespace {

TLabel* Label(TWinControl* AParent, const std::string& ATexte, int AX, int AY, int AW) {
  auto* l = new TLabel(AParent);
  l->SetParent(AParent);
  l->SetBounds(AX, AY, AW, 22);
  l->SetCaption(ATexte);
  return l;
}

TButton* Bouton(TForm* AParent, const std::string& ATexte, int AX, int AY, int AW) {
  auto* b = new TButton(AParent);
  b->SetParent(AParent);
  b->SetBounds(AX, AY, AW, 30);
  b->SetCaption(ATexte);
  b->TabStop = true;
  return b;
}

// Only web and mail addresses are handed to the desktop's opener.
void Ouvrir(const std::string& AAdresse) { LancerProcessusExterne(AAdresse, "", "", "open", false, 5, false, nullptr, nullptr); }

}  // namespace

TFicheAPropos::TFicheAPropos(TComponent* AOwner, IPtr<IInformationApplication> AInfo)
    : TForm(AOwner, TGenreFenetre::gfDialogue), FInfo(std::move(AInfo)) {
  SetCaption(LoadResString(Fiche_APropos_RS_A_propos));
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  const TypeCoordonneesEditeur c = CoordonneesEditeur(FInfo);
  LabelNomProduit = Label(this, FInfo->TitreVersion(4, 22), 20, 20, 400);
  LabelNomProduit->Font().Style = fsBold;
  Label(this, LoadResString(Fiche_APropos_RS_Copyright), 20, 46, 400);
  Label(this, LoadResString(Fiche_APropos_RS_Commentaire), 20, 90, 400);
  Label(this, c.Societe, 40, 116, 380)->Font().Style = fsBold;
  Label(this, c.Ville, 40, 138, 380);
  Label(this, LoadResString(Fiche_APropos_RS_Telephone), 40, 170, 100);
  Label(this, c.Telephone, 150, 170, 270)->Font().Style = fsBold;
  Label(this, LoadResString(Fiche_APropos_RS_Email), 40, 194, 100);
  LabelAdresseEMail = Label(this, c.Email, 150, 194, 270);
  Label(this, LoadResString(Fiche_APropos_RS_Web), 40, 218, 100);
  LabelWeb = Label(this, c.SiteWeb, 150, 218, 270);
  for (TLabel* l : {LabelAdresseEMail, LabelWeb}) {
    l->Font().Color = TColor(0xFF0000);
    l->Font().Style = fsUnderline;
    l->Cursor = crHandPoint;
  }
  LabelAdresseEMail->OnClick = [this](TControl*) { Ouvrir("mailto:" + LabelAdresseEMail->Caption()); };
  LabelWeb->OnClick = [this](TControl*) { Ouvrir(LabelWeb->Caption()); };
  // As wide as the product's title on one line.
  const int largeur = std::max(440, static_cast<int>(LabelNomProduit->Caption().size()) * 8 + 40);
  LabelNomProduit->SetWidth(largeur - 40);
  btnFermer = Bouton(this, LoadResString(Fiche_APropos_RS_Fermer), largeur - 120, 256, 100);
  btnFermer->Default = true;
  btnFermer->Cancel = true;
  btnFermer->OnClick = [this](TControl*) { SetModalResult(mrOk); };
  SetBounds(0, 0, largeur, 300);
}

TFicheChoixLangue::TFicheChoixLangue(TComponent* AOwner, TypeDefinitionsLangues ALangues, std::string AProgramme)
    : TForm(AOwner, TGenreFenetre::gfDialogue), FLangues(std::move(ALangues)), FProgramme(std::move(AProgramme)) {
  SetCaption(LoadResString(Fiche_ChoixLangue_RS_Caption));
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  std::string titre;
  IPtr<IInformationApplication> info;
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet(info)) titre = info->GetTitre();
  LabelExplication = Label(this, Format(LoadResString(Fiche_ChoixLangue_RS_Explication_S), {titre}), 10, 10, 380);
  LabelExplication->SetHeight(40);
  CBLangues = new TVrComboBox(this);
  CBLangues->SetParent(this);
  CBLangues->SetStyle(TComboBoxStyle::csDropDownList);
  CBLangues->SetBounds(10, 56, 380, CBLangues->HauteurStandard());
  CBLangues->TabStop = true;
  std::vector<std::string> descriptions;
  std::string active;
  bool avecActive = false;
  for (const auto& l : FLangues) {
    descriptions.push_back(l.Description);
    // The last one marked, should several be.
    if (l.Actif) {
      active = l.Description;
      avecActive = true;
    }
  }
  CBLangues->SetItems(descriptions);
  CBLangues->OnChange = [this](TControl*) { CBLanguesChange(); };
  const int y = 56 + CBLangues->Height() + 14;
  BtnAnnuler = Bouton(this, LoadResString(ChainesStd_RS_Annuler), 180, y, 100);
  BtnAnnuler->Cancel = true;
  BtnAnnuler->OnClick = [this](TControl*) { SetModalResult(mrCancel); };
  BtnValider = Bouton(this, LoadResString(ChainesStd_RS_Valider), 290, y, 100);
  BtnValider->Default = true;
  BtnValider->OnClick = [this](TControl*) { BtnValiderClick(); };
  SetBounds(0, 0, 400, y + 42);
  if (avecActive) (void)CBLangues->SelectionnerTexte(active);
  CBLanguesChange();
}

void TFicheChoixLangue::Choisir(int AIndice) {
  CBLangues->SetItemIndex(AIndice);
  CBLanguesChange();
}

void TFicheChoixLangue::CBLanguesChange() { BtnValider->SetEnabled(CBLangues->ItemIndex() >= 0); }

void TFicheChoixLangue::BtnValiderClick() {
  const int choix = CBLangues->ItemIndex();
  if (choix < 0 || choix >= static_cast<int>(FLangues.size())) return;
  SetModalResult(mrOk);
  const TypeDefinitionLangue& l = FLangues[static_cast<size_t>(choix)];
  EnregistrerLangue(false, FProgramme, l.IdLangue);
  AfficherMessageOk(Format(LoadResString(Fiche_ChoixLangue_RS_FichierRedemarrageNecessaire_S), {l.Description}));
}

void TFicheChoixLangue::Executer() {
  TFicheChoixLangue f(nullptr, DefinitionsLangues(), CheminExecutable());
  f.ShowModal();
}
