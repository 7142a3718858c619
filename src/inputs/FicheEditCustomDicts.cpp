/*
 * Lets the user edit the words of custom dictionaries, with the data in a model and the controls
 * as its mirror. An action goes to FModele first; Remplir then copies the words and selected rows
 * back into the list, and the buttons follow what the model allows. A selection made in the list
 * travels the other way, through OnChange. The list box here adds a set of selected rows to the
 * single current row of its base class, and a one-line prompt serves both adding and modifying.
 */
#include "inputs/FicheEditCustomDicts.h"

#include <memory>

#include "forms/VrComCtrls.h"
#include "graphics/VrJeuxCouleurs.h"
#include "inputs/DispositionFiches.h"

namespace {

constexpr int KLargeurBoutons = 138;

TVrButton* Bouton(TWinControl* AParent, const std::string& ACaption, TAlign AAlign, int ALargeur, int AHauteur) {
  return CreerAvecTexte(AParent, ACaption, AAlign, ALargeur, AHauteur);
}

}  // namespace

// ---- Several rows selected ----

void TVrListBoxMulti::SetSelection(const std::set<size_t>& ASelection) {
  Selection = ASelection;
  // The set is ordered, so its first element is the topmost selected row. An empty set leaves the
  // current row where it is.
  if (!Selection.empty()) SetItemIndex(static_cast<int>(*Selection.begin()));
  Invalidate();
}

// The base class draws with the state it is given, so the selected bit is replaced by membership
// of Selection: a current row outside the set is drawn as not selected.
void TVrListBoxMulti::DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) {
  const bool choisi = Selection.count(static_cast<size_t>(AIndex)) > 0;
  TVrListBox::DessinerElement(AIndex, ARect, choisi ? (AEtat | odSelected) : (AEtat & ~odSelected));
}

void TVrListBoxMulti::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // Read before the base class handles the press and may move the current row: it is the other end
  // of a Shift+click.
  const int avant = ItemIndex();
  TVrListBox::MouseDown(AButton, AShift, AX, AY);
  const int i = ItemAtPos({AX, AY});
  if (AButton != TBoutonSouris::mbLeft || i < 0) return;
  if (AShift & ssCtrl) {
    // erase answers how many elements it removed; 0 means that the row was not selected, so it is
    // added.
    if (!Selection.erase(static_cast<size_t>(i))) Selection.insert(static_cast<size_t>(i));
  } else if ((AShift & ssShift) && avant >= 0) {
    Selection.clear();
    // With row 5 current, Shift+click on row 2 selects 2, 3, 4 and 5; the minimum and maximum make
    // the direction irrelevant.
    for (int k = std::min(avant, i); k <= std::max(avant, i); ++k) Selection.insert(static_cast<size_t>(k));
  } else {
    Selection = {static_cast<size_t>(i)};
  }
  Invalidate();
  if (OnChange) OnChange(this);
}

void TVrListBoxMulti::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TVrListBox::KeyDown(AKey, AShift);
  // The base class has already dealt with the key, so ItemIndex is the row reached; an arrow
  // reduces the selection to that row.
  if ((AKey == VK_UP || AKey == VK_DOWN) && ItemIndex() >= 0) {
    Selection = {static_cast<size_t>(ItemIndex())};
    Invalidate();
    if (OnChange) OnChange(this);
  }
}

// ---- The editor ----

TFormEditCustomDicts::TFormEditCustomDicts(TComponent* AOwner) : TVrSkinForm(AOwner) {
  SetCaption(LoadResString(FicheEditCustomDicts_RS_Titre));
  KeyPreview = true;
  Position = TPosition::poOwnerFormCenter;
  SetBounds(0, 0, 500, 260);
  // Resizable, never smaller than its first size.
  BorderStyle = TFormBorderStyle::bsSizeable;
  // The present constraints are read and changed, so that the limits not set here keep their
  // values.
  TSizeConstraints limites = Constraints();
  limites.MinWidth = 500;
  limites.MinHeight = 260;
  SetConstraints(limites);
  TVrSkinPanel* zone = CreerZoneInterieure(this, 5, 5, 5, 5);
  // The borders of 5 pixels on each side leave 490 of the width of 500.
  auto* haut = CreerPlace<TVrSkinPanel>(zone, TAlign::alTop, 490, 22);
  (void)CreerAvecTexte<TVrLabel>(haut, LoadResString(FicheEditCustomDicts_RS_Liste), TAlign::alLeft, 170, 22);
  CBDictNames = CreerPlace<TVrComboBox>(haut, TAlign::alClient, 320, 22);
  CBDictNames->SetStyle(TComboBoxStyle::csDropDownList);
  CBDictNames->OnChange = [this](TControl*) {
    FModele.Selectionner(CBDictNames->ItemIndex());
    Remplir();
  };
  auto* bas = CreerPlace<TVrSkinPanel>(zone, TAlign::alBottom, 490, 24);
  BtnOK = Bouton(bas, LoadResString(FicheEditCustomDicts_RS_Valider), TAlign::alRight, 69, 24);
  BtnOK->Default = true;
  BtnOK->OnClick = [this](TControl*) { Valider(); };
  BtnCancel = Bouton(bas, LoadResString(FicheEditCustomDicts_RS_Annuler), TAlign::alRight, 69, 24);
  BtnCancel->Cancel = true;
  BtnCancel->ModalResult = mrCancel;
  auto* commandes = CreerPlace<TVrSkinPanel>(zone, TAlign::alRight, KLargeurBoutons, 100);
  BtnAdd = Bouton(commandes, LoadResString(FicheEditCustomDicts_RS_Ajouter), TAlign::alTop, 132, 22);
  BtnAdd->OnClick = [this](TControl*) { Ajouter(); };
  BtnMod = Bouton(commandes, LoadResString(FicheEditCustomDicts_RS_Modifier), TAlign::alTop, 132, 22);
  BtnMod->OnClick = [this](TControl*) { Modifier(); };
  BtnDel = Bouton(commandes, LoadResString(FicheEditCustomDicts_RS_Supprimer), TAlign::alTop, 132, 22);
  BtnDel->OnClick = [this](TControl*) { Supprimer(); };
  LBWords = CreerPlace<TVrListBoxMulti>(zone, TAlign::alClient, 340, 150);
  LBWords->SetItemHeight(14);
  LBWords->OnChange = [this](TControl*) {
    // The model must know the selection before the buttons are refreshed, since it is the model
    // that answers what is allowed.
    FModele.MotsSelectionnes = LBWords->Selection;
    MettreAJourBoutons();
  };
  // The model is opened once the controls exist, because Remplir writes to the list and the
  // buttons.
  FModele.Ouvrir();
  std::vector<std::string> noms;
  for (const auto& e : FModele.Elements()) noms.push_back(e.Texte);
  CBDictNames->SetItems(noms);
  CBDictNames->SetItemIndex(FModele.Selection());
  Remplir();
}

// The items go in before the selection, whose row numbers refer to the new words, and the buttons
// come last, as they read both.
void TFormEditCustomDicts::Remplir() {
  LBWords->SetItems(FModele.Mots());
  LBWords->SetSelection(FModele.MotsSelectionnes);
  MettreAJourBoutons();
}

void TFormEditCustomDicts::MettreAJourBoutons() {
  BtnAdd->SetEnabled(FModele.PeutAjouter());
  BtnMod->SetEnabled(FModele.PeutModifier());
  BtnDel->SetEnabled(FModele.PeutSupprimer());
  LBWords->SetEnabled(!LBWords->Items().empty());
}

void TFormEditCustomDicts::Ajouter() {
  std::string mot;
  if (!SaisirTexte(LoadResString(FicheEditCustomDicts_RS_TitreAjout), LoadResString(FicheEditCustomDicts_RS_Mot), mot))
    return;
  if (!FModele.Ajouter(mot)) return;
  Remplir();
  // The index asked for is one past the last row, so that the end of the list comes into view.
  LBWords->SetTopIndex(static_cast<int>(LBWords->Items().size()));
  LBWords->FocusSiPossible();
}

void TFormEditCustomDicts::Modifier() {
  // Both tests guard the line below, which dereferences the first selected row and the current
  // dictionary.
  if (FModele.MotsSelectionnes.empty() || !FModele.Courant()) return;
  // Rows and FileLines share their numbering. With several rows selected, the topmost word is the
  // one offered for editing.
  std::string mot = FModele.Courant()->FileLines[*FModele.MotsSelectionnes.begin()];
  if (!SaisirTexte(LoadResString(FicheEditCustomDicts_RS_TitreModification), LoadResString(FicheEditCustomDicts_RS_Mot),
                   mot))
    return;
  if (FModele.Modifier(mot)) Remplir();
}

void TFormEditCustomDicts::Supprimer() {
  if (FModele.Supprimer()) Remplir();
}

void TFormEditCustomDicts::Valider() {
  // A file that cannot be written raises: the window stays open and nothing is lost.
  FModele.Valider();
  SetModalResult(mrOk);
}

// Keys for the same commands as the buttons. They do not look at whether a button is enabled, so
// the commands must cope with an empty selection or a refusal by the model.
void TFormEditCustomDicts::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TVrSkinForm::KeyUp(AKey, AShift);
  switch (AKey) {
    case 113:  // F2
      Modifier();
      break;
    case VK_INSERT:
      Ajouter();
      break;
    case VK_DELETE:
      Supprimer();
      break;
    case 'A':
      if (AShift & ssCtrl) {
        // The model makes the selection and the list copies it, which keeps both sets equal.
        FModele.SelectionnerTout();
        LBWords->SetSelection(FModele.MotsSelectionnes);
        MettreAJourBoutons();
      }
      break;
    default:
      return;
  }
}

// ---- One line of text ----

bool SaisirTexte(const std::string& ATitre, const std::string& AInvite, std::string& ATexte) {
  // The form is on the stack and owns the controls created with it as owner: they are freed with
  // it, without a delete.
  TVrSkinForm f(FichePremierPlan());
  f.SetCaption(ATitre);
  f.Position = TPosition::poScreenCenter;
  f.SetBounds(0, 0, 320, 110);
  auto* invite = new TVrLabel(&f);
  invite->SetParent(&f);
  invite->SetCaption(AInvite);
  invite->SetBounds(10, 10, 300, 18);
  auto* saisie = new TVrEdit(&f);
  saisie->Name = "Saisie";
  saisie->SetParent(&f);
  saisie->SetBounds(10, 30, 300, 20);
  saisie->SetText(ATexte);
  // The text passed in is selected, so typing replaces it at once.
  saisie->SelectAll();
  auto* ok = new TVrButton(&f);
  ok->SetParent(&f);
  ok->SetCaption(LoadResString(SaisieTexte_RS_OK));
  ok->SetBounds(150, 62, 75, 24);
  ok->Default = true;
  ok->ModalResult = mrOk;
  auto* annuler = new TVrButton(&f);
  annuler->SetParent(&f);
  annuler->SetCaption(LoadResString(FicheEditCustomDicts_RS_Annuler));
  annuler->SetBounds(235, 62, 75, 24);
  annuler->Cancel = true;
  annuler->ModalResult = mrCancel;
  f.SetActiveControl(saisie);
  // Any way out other than OK leaves ATexte untouched.
  if (f.ShowModal() != mrOk) return false;
  ATexte = saisie->Text();
  return true;
}

void OuvrirEditeurDictionnaires() {
  auto* f = new TFormEditCustomDicts(FichePremierPlan());
  // Frees the window even if ShowModal raises.
  std::unique_ptr<TFormEditCustomDicts> garde(f);
  (void)f->ShowModal();
}
