/*
 * Builds the launcher's about box and its language chooser entirely in code, with fixed
 * coordinates and small helpers that create labels and buttons. The about box sizes itself from
 * the product title, then stacks its rows downwards with a running y that also places the button
 * and the bottom edge. The chooser fills its list in the order of FLangues, so the selected index
 * leads straight back to the language to store. Its confirm button follows the selection, and the
 * stored choice takes effect at the next start.
 */
#include "shell/FichesLanceur.h"

#include <algorithm>

#include "core/I_MessageSimple.h"
#include "forms/VrUtilitairesAffichage.h"
#include "graphics/VrJeuxCouleurs.h"
#include "core/ProcessusExterne.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/ImplInformationApplication.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "shell/OutilsLanceur.h"

TypeCoordonneesEditeur CoordonneesEditeur(const IPtr<IInformationApplication>&) {
  return {"Tremalin", "Rennes", "02 99 00 00 00", "https://www.tremalin.test", "hebergement@tremalin.test"};
}

namespace {

// ALabel: a label of a kind of its own, else a plain one.
TLabel* Label(TWinControl* AParent, const std::string& ATexte, int AX, int AY, int AW, TLabel* ALabel = nullptr) {
  TLabel* l = ALabel ? ALabel : new TLabel(AParent);
  l->SetParent(AParent);
  l->SetBounds(AX, AY, AW, 22);
  l->SetCaption(ATexte);
  return l;
}

// A link: underlined, in the blue of the theme in use (pure blue on light, light blue on dark,
// where pure blue is unreadable), following a change of theme while the window is open.
class TLabelLien : public TLabel {
 public:
  using TLabel::TLabel;
  void Paint() override {
    Font().Color = CouleurBleue(false);
    TLabel::Paint();
  }
};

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

void TImageProgramme::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  RemplirCouleurDeSaForme(*this, c);
  // The 64-unit drawing of the desktop icon, scaled into the largest centred square.
  const int cote = std::min(r.Width(), r.Height());
  const int x0 = (r.Width() - cote) / 2, y0 = (r.Height() - cote) / 2;
  // Multiplies before dividing, as AX / 64 in integers would be 0 for every point used here. In a
  // control of 440 by 120, cote is 120 and x0 is 160, so p(32, 28) gives x = 160 + 60 = 220 and y
  // = 52, the half being dropped.
  const auto p = [&](int AX, int AY) { return TPoint{x0 + AX * cote / 64, y0 + AY * cote / 64}; };
  c.Brush.Color = TColor(0xA85F1F);
  // The pen takes the brush's colour so that no outline of another colour surrounds the shape.
  c.Pen.Color = c.Brush.Color;
  const TPoint bouclier[] = {p(32, 4), p(56, 12), p(56, 30), p(54, 40), p(47, 50), p(32, 60), p(17, 50), p(10, 40), p(8, 30), p(8, 12)};
  c.Polygon(bouclier);
  c.Brush.Color = clWhite;
  c.Pen.Color = clWhite;
  const TPoint centre = p(32, 28), bord = p(39, 35);
  // The radius is a difference between scaled points, so it follows the drawing's size: at cote
  // 120, 233 - 220 = 13. The same value serves in both directions, which keeps the circle round.
  const int rayon = bord.X - centre.X;
  c.Ellipse(Rect(centre.X - rayon, centre.Y - rayon, centre.X + rayon, centre.Y + rayon));
  // The slot starts at 32 in drawing units, above the circle's lower edge at 35, so the two white
  // shapes join into one key hole.
  const TPoint h = p(29, 32), b = p(35, 46);
  c.FillRect(Rect(h.X, h.Y, b.X, b.Y));
}

TFicheAPropos::TFicheAPropos(TComponent* AOwner, IPtr<IInformationApplication> AInfo)
    : TForm(AOwner, TGenreFenetre::gfDialogue), FInfo(std::move(AInfo)) {
  SetCaption(LoadResString(Fiche_APropos_RS_A_propos));
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  const TypeCoordonneesEditeur c = CoordonneesEditeur(FInfo);
  // As wide as the product's title on one line.
  TFont gras;
  gras.Name = "Arial";
  gras.SetSize(8);
  gras.Style = fsBold;
  const std::string titre = FInfo->TitreVersion(4, 22);
  // At least 440 wide, else the title's measured width plus 60: a title of 500 gives 560. The
  // title's label takes 40 less than the window, which leaves it 20 to spare.
  const int largeur = std::max(440, TVrRetaillageObjet::LargeurTexteSelonPolice(gras, titre) + 60);
  // The product's picture, centred over its name, itself centred.
  ImageProduit = new TImageProgramme(this);
  ImageProduit->SetParent(this);
  ImageProduit->SetBounds(0, 10, largeur, 120);
  constexpr int h = 134;
  LabelNomProduit = new TVrLabel(this);
  LabelNomProduit->SetParent(this);
  LabelNomProduit->Alignement = DT_CENTER;
  LabelNomProduit->SetBounds(20, h + 6, largeur - 40, 22);
  LabelNomProduit->SetCaption(titre);
  LabelNomProduit->Font().Style = fsBold;
  Label(this, LoadResString(Fiche_APropos_RS_Copyright), 20, h + 32, largeur - 40);
  Label(this, LoadResString(Fiche_APropos_RS_Commentaire), 20, h + 76, largeur - 40);
  Label(this, c.Societe, 40, h + 102, largeur - 60)->Font().Style = fsBold;
  Label(this, c.Ville, 40, h + 124, largeur - 60);
  // The names right-justified in their column, the values beside them.
  int y = h + 156;
  // Adds one row and moves y, captured by reference, 24 further down, so the order of the calls is
  // the order on screen. From 290, three rows bring y to 362; the button then goes at 376 and the
  // window is 420 high.
  const auto ligne = [&](const std::string& ANom, const std::string& AValeur, bool ALien = false) {
    auto* nom = new TVrLabel(this);
    nom->SetParent(this);
    nom->Alignement = DT_RIGHT;
    nom->SetBounds(20, y, 120, 22);
    nom->SetCaption(ANom);
    LabelsNoms.push_back(nom);
    TLabel* valeur = Label(this, AValeur, 150, y, largeur - 170, ALien ? new TLabelLien(this) : nullptr);
    y += 24;
    return valeur;
  };
  ligne(LoadResString(Fiche_APropos_RS_Telephone), c.Telephone)->Font().Style = fsBold;
  LabelAdresseEMail = ligne(LoadResString(Fiche_APropos_RS_Email), c.Email, true);
  LabelWeb = ligne(LoadResString(Fiche_APropos_RS_Web), c.SiteWeb, true);
  for (TLabel* l : {LabelAdresseEMail, LabelWeb}) {
    l->Font().Style = fsUnderline;
    l->Cursor = crHandPoint;
  }
  // The address is read from the label at the click, so what opens is what is shown.
  LabelAdresseEMail->OnClick = [this](TControl*) { Ouvrir("mailto:" + LabelAdresseEMail->Caption()); };
  LabelWeb->OnClick = [this](TControl*) { Ouvrir(LabelWeb->Caption()); };
  btnFermer = Bouton(this, LoadResString(Fiche_APropos_RS_Fermer), largeur - 120, y + 14, 100);
  // Both Return and Escape close the box through this button.
  btnFermer->Default = true;
  btnFermer->Cancel = true;
  btnFermer->OnClick = [this](TControl*) { SetModalResult(mrOk); };
  SetBounds(0, 0, largeur, y + 58);
  // A maximum of 0 means no limit.
  SetConstraints({.MinWidth = 100, .MinHeight = 100, .MaxWidth = 0, .MaxHeight = 0});
}

TFicheChoixLangue::TFicheChoixLangue(TComponent* AOwner, TypeDefinitionsLangues ALangues, std::string AProgramme)
    : TForm(AOwner, TGenreFenetre::gfDialogue), FLangues(std::move(ALangues)), FProgramme(std::move(AProgramme)) {
  SetCaption(LoadResString(Fiche_ChoixLangue_RS_Caption));
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  std::string titre;
  IPtr<IInformationApplication> info;
  // Without a registered IInformationApplication the title stays empty and the sentence is shown
  // without a program name.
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
  // The descriptions keep the order of FLangues; BtnValiderClick relies on it to use the list's
  // index on the vector.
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
  // The buttons follow the list's actual height: at 24, y is 56 + 24 + 14 = 94 and the window is
  // 136 high.
  const int y = 56 + CBLangues->Height() + 14;
  BtnAnnuler = Bouton(this, LoadResString(ChainesStd_RS_Annuler), 180, y, 100);
  BtnAnnuler->Cancel = true;
  BtnAnnuler->OnClick = [this](TControl*) { SetModalResult(mrCancel); };
  BtnValider = Bouton(this, LoadResString(ChainesStd_RS_Valider), 290, y, 100);
  BtnValider->Default = true;
  BtnValider->OnClick = [this](TControl*) { BtnValiderClick(); };
  SetBounds(0, 0, 400, y + 42);
  SetConstraints({.MinWidth = 100, .MinHeight = 97, .MaxWidth = 0, .MaxHeight = 0});
  if (avecActive) (void)CBLangues->SelectionnerTexte(active);
  // Called even when nothing was selected, so that the confirm button starts disabled when no
  // language is marked active.
  CBLanguesChange();
}

// Calls CBLanguesChange itself, so the button's state is right whether or not setting the index
// raises OnChange.
void TFicheChoixLangue::Choisir(int AIndice) {
  CBLangues->SetItemIndex(AIndice);
  CBLanguesChange();
}

void TFicheChoixLangue::CBLanguesChange() { BtnValider->SetEnabled(CBLangues->ItemIndex() >= 0); }

void TFicheChoixLangue::BtnValiderClick() {
  const int choix = CBLangues->ItemIndex();
  // No selection is -1, and the upper bound protects the access to FLangues below.
  if (choix < 0 || choix >= static_cast<int>(FLangues.size())) return;
  SetModalResult(mrOk);
  const TypeDefinitionLangue& l = FLangues[static_cast<size_t>(choix)];
  // The language is stored for this program's path; the windows already open keep their texts,
  // hence the message about the next start.
  EnregistrerLangue(false, FProgramme, l.IdLangue);
  AfficherMessageOk(Format(LoadResString(Fiche_ChoixLangue_RS_FichierRedemarrageNecessaire_S), {l.Description}));
}

// A local object without an owner: the form and its controls are gone when the modal loop returns.
// The path of the running executable is what the choice is stored under.
void TFicheChoixLangue::Executer() {
  TFicheChoixLangue f(nullptr, DefinitionsLangues(), CheminExecutable());
  f.ShowModal();
}
