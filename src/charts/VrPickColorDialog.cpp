/*
 * Builds the colour picker window and keeps its number fields and its colour model in step. A
 * valid edit in one group of fields changes the model, then MontrerModele rewrites all the fields
 * from it, so the hue, red and hexadecimal entries describe the same colour. FMiseAJour breaks the
 * loop that those rewrites would start through the change handlers. Execute runs one modal
 * session: it prepares the model, applies the options, fills the fields, and hands the model back
 * only when the user accepts.
 */
#include "charts/VrPickColorDialog.h"

#include <charconv>

#include "core/OptionsLibrairies.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrSkinForm.h"

namespace {
constexpr int KLargeurChamp = 30;
constexpr int KHauteurChamp = 19;

// The number of a field, or -1 when it holds none in 0..AMax.
int Nombre(const TEdit* AChamp, int AMax) {
  const std::string t = AChamp->Text();
  int v = -1;
  const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be a number: an empty field, "12a" or 300 with a maximum of 255 all give
  // -1, which the callers take as "not ready yet".
  if (erreur != std::errc() || fin != t.data() + t.size() || v < 0 || v > AMax) return -1;
  return v;
}
}  // namespace

uint32_t CaractereHexa(uint32_t ACaractere) {
  if (ACaractere < 0x20) return ACaractere;  // editing keys (backspace...) go through
  // Lower case becomes upper case before the test: 'c' is kept as 'C', while 'g' becomes 0.
  if (ACaractere >= 'a' && ACaractere <= 'f') ACaractere -= 'a' - 'A';
  const bool hexa = (ACaractere >= '0' && ACaractere <= '9') || (ACaractere >= 'A' && ACaractere <= 'F');
  return hexa ? ACaractere : 0;
}

// Places a label that ends at ADroite and a three-digit field at AX, both owned by and shown on
// the picker. It attaches no change handler; the constructor does so later.
TEdit* TVrPickColorDialog::NouveauChamp(TVrLabel* ALibelle, const char* ATexte, int ADroite, int AX, int AY, int AMax) {
  ALibelle->SetCaption(ATexte);
  ALibelle->Alignement = DT_RIGHT;
  ALibelle->SetBounds(ADroite - 80, AY + 2, 80, 16);
  ALibelle->SetParent(Selecteur);
  // The arrows step by 1, the page keys by 10, within 0..AMax.
  auto* e = new TVrNumericEdit(Selecteur);
  e->SetValueType(vtInteger);
  e->SetMaxValue(AMax);
  e->SetMinValue(0);
  e->Increment = 1;
  e->LargeIncrement = 10;
  e->SetBounds(AX, AY, KLargeurChamp, KHauteurChamp);
  e->MaxLength = 3;
  e->SetParent(Selecteur);
  return e;
}

TVrPickColorDialog::TVrPickColorDialog(TComponent* AOwner)
    : TVrCustomBoiteDeDialogue(AOwner, BoutonsBD({VrBOK, VrBCancel}), "", new TVrSelecteurCouleur(nullptr)) {
  // The cast holds because the initializer above passed a TVrSelecteurCouleur as the content. That
  // object has no owner, which is why the destructor deletes it.
  Selecteur = static_cast<TVrSelecteurCouleur*>(Contenu());
  EdH = NouveauChamp(new TVrLabel(Selecteur), "Teinte", 386, 390, 251, KTeinteMax);
  EdS = NouveauChamp(new TVrLabel(Selecteur), "Saturation", 386, 390, 272, 240);
  EdL = NouveauChamp(new TVrLabel(Selecteur), "Luminance", 386, 390, 293, 240);
  EdR = NouveauChamp(new TVrLabel(Selecteur), "Rouge", 475, 479, 251, 255);
  EdG = NouveauChamp(new TVrLabel(Selecteur), "Vert", 475, 479, 272, 255);
  EdB = NouveauChamp(new TVrLabel(Selecteur), "Bleu", 475, 479, 293, 255);
  auto* perso = new TVrLabel(Selecteur);
  perso->SetCaption("Couleurs personnalisées");
  perso->SetBounds(7, 227, 160, 16);
  perso->SetParent(Selecteur);
  LblHashTag = new TVrLabel(Selecteur);
  LblHashTag->SetCaption("#");
  LblHashTag->SetBounds(178, 211, 8, 16);
  LblHashTag->SetParent(Selecteur);
  EdHexColor = new TEdit(Selecteur);
  EdHexColor->SetBounds(186, 208, 53, KHauteurChamp);
  EdHexColor->MaxLength = 6;
  EdHexColor->SetParent(Selecteur);
  // The hexadecimal entry is a developer's tool: shown with the control spy only.
  const bool hexa = OptionsLibrairiesGlobales().EspionStructureTremalin;
  LblHashTag->SetVisible(hexa);
  EdHexColor->SetVisible(hexa);
  BtnOpenPerso = new TVrButton(Selecteur);
  BtnOpenPerso->SetCaption("Définir les couleurs personnalisées >>");
  BtnOpenPerso->SetBounds(7, 285, 232, 24);
  BtnOpenPerso->SetParent(Selecteur);
  BtnOpenPerso->OnClick = [this](TControl*) { Elargir(); };
  BtnHelp = new TVrButton(Selecteur);
  BtnHelp->SetCaption("Aide");
  BtnHelp->SetBounds(166, 312, 73, 24);
  BtnHelp->SetVisible(false);
  BtnHelp->SetParent(Selecteur);
  BtnAddPerso = new TVrButton(Selecteur);
  BtnAddPerso->SetCaption("Ajouter aux couleurs personnalisées");
  BtnAddPerso->SetBounds(247, 312, 262, 24);
  BtnAddPerso->SetParent(Selecteur);
  BtnAddPerso->OnClick = [this](TControl*) {
    Modele().AjouterAuxCases();
    Selecteur->Invalidate();
  };
  // Attached once all the fields exist, since a handler reads its whole group: a change in EdH
  // also reads EdS and EdL.
  for (TEdit* e : {EdH, EdS, EdL}) e->OnChange = [this](TControl*) { EdHSLChange(); };
  for (TEdit* e : {EdR, EdG, EdB}) e->OnChange = [this](TControl*) { EdRGBChange(); };
  EdHexColor->OnChange = [this](TControl*) { EdHexColorChange(); };
  EdHexColor->OnKeyPress = [](TControl*, uint32_t& AKey) { AKey = CaractereHexa(AKey); };
  // A colour picked with the mouse reaches the fields through the same method as a typed one.
  Selecteur->OnChange = [this](TVrSelecteurCouleur*) { MontrerModele(); };
  Selecteur->OnAccepter = [this](TVrSelecteurCouleur*) {
    // As a click on "Valider".
    if (TVrButton* b = Bouton(VrBOK); b && b->OnClick) b->OnClick(b);
  };
  Initialiser("Choix de couleur");
  if (TVrButton* b = Bouton(VrBOK)) b->Default = true;
  if (TVrButton* b = Bouton(VrBCancel)) b->Cancel = true;
  // Narrow at first: up to the right edge of the custom colours.
  SetTailleContenu(TVrSelecteurCouleur::RectCase(TModeleCouleur::KNombreCases / 2 - 1).Right + 6, Selecteur->Height());
}

void TVrPickColorDialog::Elargir() {
  if (FLarge) return;
  FLarge = true;
  BtnOpenPerso->SetEnabled(false);
  SetTailleContenu(TVrSelecteurCouleur::RectFleche().Right, Selecteur->Height());
}

void TVrPickColorDialog::AppliquerOptions(uint8_t AOptions) {
  // Widening is tested first, so with both flags set the window still opens wide; the second flag
  // just disables the button.
  if (AOptions & cdFullOpen) Elargir();
  if (AOptions & cdPreventFullOpen) BtnOpenPerso->SetEnabled(false);
  BtnHelp->SetVisible((AOptions & cdShowHelp) != 0);
}

void TVrPickColorDialog::MontrerModele() {
  // Without the flag, writing EdH would fire EdHSLChange while EdS and EdL still show the previous
  // colour, and that mixture would go back into the model.
  FMiseAJour = true;
  const TModeleCouleur& m = Modele();
  EdH->SetText(std::to_string(m.HLS().H));
  EdS->SetText(std::to_string(m.HLS().S));
  EdL->SetText(std::to_string(m.HLS().L));
  EdR->SetText(std::to_string(m.Rouge()));
  EdG->SetText(std::to_string(m.Vert()));
  EdB->SetText(std::to_string(m.Bleu()));
  EdHexColor->SetText(m.TexteHexa());
  FMiseAJour = false;
  Selecteur->Invalidate();
}

// A field being typed that holds no valid number yet changes nothing.
void TVrPickColorDialog::EdHSLChange() {
  if (FMiseAJour) return;
  // The three fields are read together, so one that is empty or out of range holds back the change
  // until it is valid again.
  const int h = Nombre(EdH, KTeinteMax), s = Nombre(EdS, 240), l = Nombre(EdL, 240);
  if (h < 0 || s < 0 || l < 0) return;
  Modele().ChangerHLS(h, s, l);
  MontrerModele();
}

void TVrPickColorDialog::EdRGBChange() {
  if (FMiseAJour) return;
  const int r = Nombre(EdR, 255), g = Nombre(EdG, 255), b = Nombre(EdB, 255);
  if (r < 0 || g < 0 || b < 0) return;
  Modele().ChangerRGB(r, g, b);
  MontrerModele();
}

void TVrPickColorDialog::EdHexColorChange() {
  // A shorter entry is still being typed and is left alone; the fields are rewritten only if the
  // model accepts the six characters.
  if (FMiseAJour || EdHexColor->Text().size() != 6) return;
  if (Modele().ChangerHexa(EdHexColor->Text())) MontrerModele();
}

bool TVrColorDialog::Execute(uintptr_t) {
  // Over the form in front, whoever owns the dialog.
  TVrPickColorDialog d(FichePremierPlan());
  // The model has to be filled before MontrerModele copies it into the fields.
  PreparerModele(d.Modele());
  d.AppliquerOptions(Options);
  d.MontrerModele();
  // Any result other than mrOk leaves without AccepterModele, so the edits are dropped with the
  // local dialog.
  if (d.ShowModal() != mrOk) return false;
  AccepterModele(d.Modele());
  return true;
}
