/*
 * Builds the lower part of the F11 spy and keeps it in step with the selected control.
 * CreerPanneauProprietes makes the fields and ties each to a handler; the handlers hand a change
 * to Appliquer, which runs it on the selected controls, rebuilds the tree and calls Rafraichir.
 * Rafraichir reads the current control back into the fields, the HTML report and the overlay. It
 * must not set off the handlers it feeds, so it uses silent setters and raises FEnRafraichissement
 * while it fills the fields.
 */
#include "diagnostics/EspionStructureF11.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <typeinfo>

#include "core/FragmentSgml.h"
#include "core/I_MessageSimple.h"
#include "core/OptionsLibrairies.h"
#include "forms/VrUtilitairesControles.h"
#include "forms/VrHTMLViewerMenu.h"
#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrPopupMenu.h"
#include "forms/I_InfoDebug.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrNumericEdit.h"
#include "platform/ui/EtatClavier.h"
#include "list/VrSkinListe.h"
#include "list/InspectionListe.h"
#include "forms/VrPanneauxDisposition.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "html/VrHTMLUtils.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "listext/VrTreeviewListe.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/DialogueFichiers.h"
#include "shell/ApplicationTremalinVcl.h"
#include "charts/VrColorDialog.h"
#include "diagnostics/EspionF11Outils.h"
#include "forms/VrLabel.h"
#include "forms/VrGroupBox.h"

RESOURCESTRING(EspionF11_RS_HintSansShowHint, "Hint sans ShowHint :");
RESOURCESTRING(EspionF11_RS_AnchorsDPI, "Anchors incompatible DPI ! [%0:s]");
RESOURCESTRING(EspionF11_RS_CouleursEgales, "Couleur Font = Arrière-plan !!!");
RESOURCESTRING(EspionF11_RS_SeulAlClient, "Contrôle seul AlClient");
RESOURCESTRING(EspionF11_RS_DelegateCtrlPos, "Il faut placer ce ctrl avec DelegateCtrlPos");
RESOURCESTRING(EspionF11_RS_AppliquerTexte, "▶ Appliquer Texte");
RESOURCESTRING(EspionF11_RS_TitreSurimpression, " Informations affichées en surimpression pour le ctrl sélectionné");
// The six texts follow the numbers of the overlay modes: CBCtrlInfos hands its item index over as
// the mode, so inserting or moving one shifts the meaning of the others.
RESOURCESTRING(EspionF11_RS_Mode0, "Ctrl + (Fils directs avec leur TabOrder)");
RESOURCESTRING(EspionF11_RS_Mode1, "Ctrl + Margins/Padding");
RESOURCESTRING(EspionF11_RS_Mode2, "Zone cliente et non cliente du Ctrl");
RESOURCESTRING(EspionF11_RS_Mode3, "Voir tous les ctrl identiques de la fiche/frame/scrollbox");
RESOURCESTRING(EspionF11_RS_Mode4, "Voir tous les ctrl identiques de la treeview");
RESOURCESTRING(EspionF11_RS_Mode5, "Sans surimpression");
RESOURCESTRING(EspionF11_RS_AutosizeWinControl, "Autosize non recommandé sur un TWinControl");
RESOURCESTRING(EspionF11_RS_Desynchronisation, "Desynchronisation Vcl Enabled/Visible !");
RESOURCESTRING(EspionF11_RS_PasDeCaption, "<pas de caption défini>");
RESOURCESTRING(EspionF11_RS_PasDeHint, "<pas de hint défini>");

using namespace espion_f11;

namespace {

// A colour swatch: the colour, framed.
class TPastilleCouleur : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // The frame is drawn after the fill, which would cover it otherwise. Both use the brush, hence
  // its second colour in between.
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    c.Brush.Color = clBtnShadow;
    c.FrameRect(ClientRect());
  }
};

// Column 0 (labels and the text chooser) and column 2 (buttons) of the names.
constexpr int KColonneLibelles = 70;
constexpr int KColonneBoutons = 96;

// The colour's name, and the colour set it belongs to when it does.
std::string NomCouleur(TColor C) {
  std::string nom = DecrireCouleur(C);
  while (!nom.empty() && nom.back() == ' ') nom.pop_back();
  return nom;
}

// A form whose window is shown while the form is hidden, or the reverse (the other controls have
// no window of their own).
bool EtatFenetreDesaccorde(TWinControl* AControle) {
  auto* f = dynamic_cast<TForm*>(AControle);
  // A form whose window is not created yet is no mismatch: the test ends there, before the window
  // is asked for.
  return f && f->FenetreCreee() && f->Fenetre().Visible() != f->Visible();
}

// Pads the name on the left to 13 characters so that the colons line up: "Tag" gets ten spaces in
// front. A longer name is not cut at 13, but the buffer holds 31 characters at the most.
std::string LigneProp(const std::string& ANom, const std::string& AValeur) {
  char b[32];
  std::snprintf(b, sizeof b, "%13s", ANom.c_str());
  return std::string(b) + " : " + AValeur;
}

// Left and top give "akLeft,akTop": each name brings its comma and the last one is taken off. With
// no anchor the text is empty and there is nothing to take off.
std::string ListeAnchors(TAnchors A) {
  std::string r;
  if (A & akLeft) r += "akLeft,";
  if (A & akTop) r += "akTop,";
  if (A & akRight) r += "akRight,";
  if (A & akBottom) r += "akBottom,";
  if (!r.empty()) r.pop_back();
  return r;
}

// The scroll bars shown by a scrolling container, or asked of a skinned list; false for the others.
bool LireDefilement(TControl* AControle, bool& AHorizontale, bool& AVerticale) {
  if (auto* d = dynamic_cast<IControleDefilant*>(AControle)) {
    AHorizontale = d->Defilement().HorzScrollBar.IsScrollBarVisible();
    AVerticale = d->Defilement().VertScrollBar.IsScrollBarVisible();
    return true;
  }
  if (auto* l = dynamic_cast<TVrSkinListe*>(AControle)) {
    const TScrollStyle s = l->ScrollBars();
    AHorizontale = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
    AVerticale = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
    return true;
  }
  // The two results keep the values they came in with, so the caller sets them first, as
  // Rafraichir does with false.
  return false;
}

// AutoSize where the class has it: buttons, flat image buttons, check boxes and radio buttons,
// tool bars. Labels and images have none here.
bool LireAutoSize(TControl* AControle, bool& AValeur) {
  // The comma operator stores the property and then answers true: the returned value tells whether
  // the class has the property, not whether it is on.
  if (auto* b = dynamic_cast<TVrButton*>(AControle)) return AValeur = b->AutoSize(), true;
  if (auto* f = dynamic_cast<TVrFlatBoutonImage*>(AControle)) return AValeur = f->Autosize(), true;
  if (auto* c = dynamic_cast<TVrCheckBox*>(AControle)) return AValeur = c->AutoSize(), true;
  if (auto* t = dynamic_cast<TToolBar*>(AControle)) return AValeur = t->AutoSize(), true;
  return false;
}

// Must name the same classes as LireAutoSize: Rafraichir enables the box from what the reader
// finds, and a class missing here would have a box that changes nothing. Answers false, with the
// control untouched, for the other classes.
bool EcrireAutoSize(TControl* AControle, bool AValeur) {
  if (auto* b = dynamic_cast<TVrButton*>(AControle)) return b->SetAutoSize(AValeur), true;
  if (auto* f = dynamic_cast<TVrFlatBoutonImage*>(AControle)) return f->SetAutosize(AValeur), true;
  if (auto* c = dynamic_cast<TVrCheckBox*>(AControle)) return c->SetAutoSize(AValeur), true;
  if (auto* t = dynamic_cast<TToolBar*>(AControle)) return t->SetAutoSize(AValeur), true;
  return false;
}

}  // namespace

// Lists what is worth knowing about a control, which must not be null, as text lines in display
// order. Plain properties go through prop and suspicious settings through alerte, whose lines
// HtmlRapport shows in red. Lines depend on the control's class and state, so a given property has
// no fixed place in the list.
std::vector<TypeLigneRapportEspion> RapportControle(TControl* AControle) {
  std::vector<TypeLigneRapportEspion> r;
  auto prop = [&r](const std::string& ANom, const std::string& AValeur) {
    // An empty value gives no line at all, rather than a name followed by nothing.
    if (!AValeur.empty()) r.push_back({LigneProp(ANom, AValeur), false});
  };
  auto alerte = [&r](const std::string& ATexte) { r.push_back({ATexte, true}); };
  // The only windowed control of the library with AutoSize that is not a button or a box.
  if (auto* t = dynamic_cast<TToolBar*>(AControle); t && t->AutoSize()) alerte(LoadResString(EspionF11_RS_AutosizeWinControl));
  TFont& f = AControle->Font();
  prop("Font", Format("%0:s (%1:d) %2:dpx, %3:s", {f.Name, f.Size(), f.Height, NomCouleur(f.Color)}));
  // A label shows its caption as its hint while it has no hint of its own.
  if (auto* l = dynamic_cast<TVrCustomLabel*>(AControle); l && l->HintAutomatique()) {
    prop("AutoShowHint", "True");
  } else if (!AControle->Hint.empty()) {
    prop("Hint", AControle->Hint);
    if (!AControle->ShowHint) alerte(LoadResString(EspionF11_RS_HintSansShowHint) + AControle->Hint);
  }
  if (EstDelegue(AControle)) alerte(LoadResString(EspionF11_RS_DelegateCtrlPos));
  const TAlign a = AControle->Align();
  if (a == TAlign::alNone) {
    const std::string ancres = ListeAnchors(AControle->Anchors());
    // Left and top together are the one set reported as plain. Any other raises the alert, the
    // empty one included, whose text then ends in empty brackets.
    if (AControle->Anchors() == (akLeft | akTop))
      prop("Anchors", ancres);
    else
      alerte(Format(LoadResString(EspionF11_RS_AnchorsDPI), {ancres}));
  } else {
    prop("Anchors", "Align");
  }
  prop("CurrentPPI", std::to_string(PPIDe(*AControle)));
  prop("Tag", std::to_string(AControle->Tag));
  if (f.Color == AControle->Color()) alerte(LoadResString(EspionF11_RS_CouleursEgales));
  if (auto* w = dynamic_cast<TWinControl*>(AControle)) {
    prop("TabOrder", std::to_string(w->TabOrder()));
    // The handle is read once it is known to exist; a control without one is reported as such.
    prop("Handle", w->HandleAllocated() ? std::to_string(w->Handle()) : std::string("NOT ALLOCATED"));
    if (EtatFenetreDesaccorde(w)) alerte(LoadResString(EspionF11_RS_Desynchronisation));
    if (EstSeulFilsAlClient(w)) alerte(LoadResString(EspionF11_RS_SeulAlClient));
  }
  // The sum tells whether at least one limit is set, and four zeros leave the line out. A minimum
  // width of 100 alone gives a sum of 100 and the text "W(100 > 0) , H(0 > 0 )".
  if (const TSizeConstraints& k = AControle->Constraints(); k.MinWidth + k.MaxWidth + k.MinHeight + k.MaxHeight != 0)
    prop("Constraints", Format("W(%0:d > %1:d) , H(%2:d > %3:d )", {k.MinWidth, k.MaxWidth, k.MinHeight, k.MaxHeight}));
  return r;
}

// Lays the lines out two to a table row, from left to right. Five lines give three rows, the last
// with a single cell, and an empty list gives a table without rows. The texts are encoded because
// hints and names may hold characters such as "<" that HTML would take for markup.
std::string HtmlRapport(const std::vector<TypeLigneRapportEspion>& ALignes) {
  std::string h = "<table style=\"width: 100%;\">";
  for (size_t i = 0; i < ALignes.size(); i += 2) {
    std::string ligne = ALignes[i].Alerte ? "<td style=\"width: 50%; color: red;\">" : "<td style=\"width: 50%;\">";
    ligne += EncoderHtml(ALignes[i].Texte) + "</td>";
    if (i + 1 < ALignes.size()) {
      ligne += ALignes[i + 1].Alerte ? "<td style=\"color: red;\">" : "<td>";
      ligne += EncoderHtml(ALignes[i + 1].Texte) + "</td>";
    }
    h += "<tr>" + ligne + "</tr>";
  }
  return h + "</table>";
}

// ---- The properties panel ----

void TFicheEspionStructureF11::CreerPanneauProprietes() {
  // The form is the owner of the controls made here, while the parent is the panel that shows
  // them. The right panel has a fixed width of 406, and the panel of the names, aligned to the
  // client area, takes what is left of it.
  auto* bas = new TVrSkinPanel(this);
  bas->Name = "PanelBottom";
  bas->SetParent(this);
  bas->SetAlign(TAlign::alBottom);
  bas->SetHeight(300);

  auto* droite = new TVrSkinPanel(this);
  droite->Name = "PanelRight";
  droite->SetParent(bas);
  droite->SetAlign(TAlign::alRight);
  droite->SetWidth(406);
  // Names and report on the left of the options.
  auto* gauche = new TVrSkinPanel(this);
  gauche->Name = "PanelNoms";
  gauche->SetParent(bas);
  gauche->SetAlign(TAlign::alClient);

  // Names and texts, above the report: labels, the fields (column 1), the buttons (column 2).
  auto* noms = new TPanneauRedimensionne(this);
  GridNames = noms;
  noms->Name = "GridNames";
  noms->SetParent(gauche);
  noms->SetAlign(TAlign::alTop);
  noms->SetHeight(160);
  // Adds one row and returns its read-only field. The label starts 3 pixels lower than the field,
  // to bring its text level with the text inside the field's frame.
  auto ligne = [&](const char* ALibelle, int AY) {
    auto* l = new TVrLabel(this);
    l->SetParent(noms);
    l->SetCaption(ALibelle);
    l->SetBounds(4, AY + 3, KColonneLibelles - 6, 18);
    auto* e = new TVrEdit(this);
    e->SetParent(noms);
    e->SetBounds(KColonneLibelles + 2, AY, 396, 22);
    e->ReadOnly = true;
    return e;
  };
  // The rows are 26 pixels apart: 2, 28, 54, 80, 106, then 132 for the text chooser. That last row
  // is 22 high and ends at 154, within the panel's 160.
  EdName = ligne("Name", 2);
  EdUnit = ligne("Unit ", 28);
  EdClassUnit = ligne("Class Unit ", 54);
  EdOwner = ligne("Owner", 80);
  EdClassName = ligne("Class ", 106);
  EdName->Name = "EdName";
  EdUnit->Name = "EdUnit";
  EdClassUnit->Name = "EdClassUnit";
  EdClassName->Name = "EdClassName";
  EdOwner->Name = "EdOwner";
  CBChangeString = new TVrComboBox(this);
  CBChangeString->Name = "CBChangeString";
  CBChangeString->SetParent(noms);
  CBChangeString->SetBounds(2, 132, KColonneLibelles - 2, 22);
  CBChangeString->SetItems({"Caption", "Hint", "Name"});
  CBChangeString->SetItemIndex(0);
  // Attached after the first index is set, so that setting up the list does not run it.
  CBChangeString->OnChange = [this](TControl*) { CBChangeStringChange(); };
  EdCaption = new TVrEdit(this);
  EdCaption->Name = "EdCaption";
  EdCaption->SetParent(noms);
  EdCaption->SetBounds(KColonneLibelles + 2, 132, 396, 22);
  BtnOpenUnit = new TVrButton(this);
  BtnOpenUnit->Name = "BtnOpenUnit";
  BtnOpenUnit->SetParent(noms);
  BtnOpenUnit->SetCaption("OPEN UNIT");
  BtnOpenUnit->SetBounds(476, 27, 74, 24);
  BtnOpenUnit->OnClick = [this](TControl*) { BtnOpenUnitClick(); };
  BtnDropDownUses = new TVrFlatBoutonImage(this);
  BtnDropDownUses->Name = "BtnDropDownUses";
  BtnDropDownUses->SetParent(noms);
  BtnDropDownUses->SetBounds(552, 27, 20, 24);
  BtnDropDownUses->SetGlyphe(0xF078, clNone);  // C_icon_chevron_down
  // The menu opens if BtnDropDownUsesClick answers true. PopupMenuUses is created further down,
  // which is fine here: the field is read when the button is pressed, not when this function is
  // stored.
  BtnDropDownUses->SetMenuDeroulant([this](TPoint APoint) {
    if (BtnDropDownUsesClick()) PopupMenuUses->Popup(APoint.X, APoint.Y);
  });
  BtnOpenClassUnit = new TVrButton(this);
  BtnOpenClassUnit->Name = "BtnOpenClassUnit";
  BtnOpenClassUnit->SetParent(noms);
  BtnOpenClassUnit->SetCaption("OPEN CLASS UNIT");
  BtnOpenClassUnit->SetBounds(476, 53, KColonneBoutons, 24);
  BtnOpenClassUnit->OnClick = [this](TControl*) { BtnOpenClassUnitClick(); };
  PopupMenuUses = new TVrPopupMenu(this);
  BtnApplyString = new TVrButton(this);
  BtnApplyString->Name = "BtnApplyString";
  BtnApplyString->SetParent(noms);
  BtnApplyString->SetCaption(LoadResString(EspionF11_RS_AppliquerTexte));
  BtnApplyString->SetBounds(476, 131, KColonneBoutons, 24);
  BtnApplyString->OnClick = [this](TControl*) { BtnApplyStringClick(); };
  // Set once the fields and buttons exist, since the handler moves them. The size changes made to
  // the panel above find no handler and do nothing more.
  noms->PostResize = [this] { GridNamesResize(); };

  LblInfos = new TVrLabel(this);
  LblInfos->Name = "LblInfos";
  LblInfos->SetParent(bas);
  LblInfos->SetAlign(TAlign::alBottom);
  LblInfos->SetHeight(16);
  LblInfos->SetLblStyle(TypeLblStyle::lDark);

  HVLog = new TVrHTMLViewer(this);
  HVLog->Name = "HVLog";
  HVLog->SetParent(gauche);
  HVLog->SetAlign(TAlign::alClient);

  // ---- Options, colours, box model and overlay of the selected controls ----
  auto titre = [&](const std::string& ACaption, int AY) {
    auto* l = new TVrLabel(this);
    l->SetParent(droite);
    l->SetLblStyle(TypeLblStyle::lDark);
    l->SetCaption(ACaption);
    l->SetBounds(0, AY, 406, 18);
    return l;
  };
  auto coche = [&](const char* ANom, const std::string& ACaption, int AX, int AY, int AW) {
    auto* c = new TVrCheckBox(this);
    c->Name = ANom;
    c->SetParent(droite);
    c->SetCaption(ACaption);
    c->SetBounds(AX, AY, AW, 22);
    return c;
  };
  // A numeric field with its name written inside, after the number.
  auto numerique = [&](const char* ANom, const char* AUnite, int AX, int AY, int AW, double AMin, double AMax) {
    auto* e = new TVrNumericEdit(this);
    e->Name = ANom;
    e->SetParent(droite);
    e->SetBounds(AX, AY, AW, 22);
    e->SetMinValue(AMin);
    e->SetMaxValue(AMax);
    e->Increment = 1;
    e->SetUnitText(AUnite);
    return e;
  };
  // For properties the class library does not have: the box stays visible but disabled, and its
  // hint says why. Rafraichir leaves these boxes alone, so they keep this state whatever control
  // is selected.
  auto absent = [](TControl* AControle) {
    AControle->SetEnabled(false);
    AControle->Hint = LoadResString(EspionF11_RS_ProprieteAbsente);
    AControle->ShowHint = true;
  };

  (void)titre(" Options", 0);
  CBEnabled = coche("CBEnabled", "Enabled", 8, 20, 90);
  CBVisible = coche("CBVisible", "Visible", 100, 20, 90);
  CBShowHint = coche("CBShowHint", "ShowHint", 192, 20, 90);
  EdFontSize = numerique("EdFontSize", "FontSize", 284, 20, 110, 5, 72);
  CBEnabled->OnClick = [this](TControl*) {
    // The state is copied before the change starts: Appliquer ends by refreshing this very box,
    // and the selected controls must all receive the one value the user chose.
    const bool b = CBEnabled->Checked();
    Appliquer([b](TControl* C) { C->SetEnabled(b); });
  };
  CBVisible->OnClick = [this](TControl*) {
    const bool b = CBVisible->Checked();
    Appliquer([b](TControl* C) { C->SetVisible(b); });
  };
  CBShowHint->OnClick = [this](TControl*) {
    const bool b = CBShowHint->Checked();
    Appliquer([b](TControl* C) { C->ShowHint = b; });
  };
  EdFontSize->OnChange = [this](TControl*) {
    // Without this test, a notification raised during a refresh would write the current control's
    // size to the whole selection.
    if (FEnRafraichissement) return;
    // Rounds to the nearest whole size: 9.6 becomes 10.1, then 10. Adding a half is right here
    // because the field's minimum is 5, so the value is not negative.
    const int taille = int(EdFontSize->Value() + 0.5);
    // Through the font setter, so that a control sized to its text (a button) sizes itself again.
    Appliquer([taille](TControl* C) {
      TFont f = C->Font();
      f.SetSize(taille);
      C->SetFont(f);
    });
  };

  CBVScroll = coche("CBVScroll", "VScroll", 8, 44, 90);
  CBHScroll = coche("CBHScroll", "HScroll", 100, 44, 90);
  CBAutosize = coche("CBAutosize", "Autosize", 192, 44, 90);
  CBDoubleBuffered = coche("CBDoubleBuffered", "DoubleBuffered", 284, 44, 120);
  // Both boxes share one handler because a list has a single scroll style for its two bars:
  // changing one needs the state of the other.
  CBVScroll->OnClick = [this](TControl*) { ChangerDefilement(); };
  CBHScroll->OnClick = [this](TControl*) { ChangerDefilement(); };
  CBAutosize->OnClick = [this](TControl*) {
    const bool b = CBAutosize->Checked();
    // The answer is dropped on purpose: a selection may mix classes, and those without the
    // property are simply passed over.
    Appliquer([b](TControl* C) { (void)EcrireAutoSize(C, b); });
  };
  LblStyleElements = new TVrLabel(this);
  LblStyleElements->Name = "LblStyleElements";
  LblStyleElements->SetParent(droite);
  LblStyleElements->SetCaption("StyleElements");
  LblStyleElements->SetBounds(8, 71, 90, 18);
  CBseBorder = coche("CBseBorder", "seBorder", 100, 68, 90);
  CBseClient = coche("CBseClient", "seClient", 192, 68, 90);
  CBseFont = coche("CBseFont", "seFont", 284, 68, 90);
  for (TVrCheckBox* c : {CBDoubleBuffered, CBseBorder, CBseClient, CBseFont}) absent(c);

  // Colours: the name (its hint too) and the swatch, the background's then the font's.
  auto couleur = [&](const char* ALibelle, const char* ANomEdit, const char* ANomPastille, int AX, TVrEdit*& AEdit,
                     TControl*& APastille, std::function<void()> ADoubleClic) {
    auto* l = new TVrLabel(this);
    l->SetParent(droite);
    l->SetCaption(ALibelle);
    l->SetBounds(AX, 97, 34, 18);
    AEdit = new TVrEdit(this);
    AEdit->Name = ANomEdit;
    AEdit->SetParent(droite);
    AEdit->SetBounds(AX + 36, 94, 130, 22);
    AEdit->ReadOnly = true;
    AEdit->ShowHint = true;
    APastille = new TPastilleCouleur(this);
    APastille->Name = ANomPastille;
    APastille->SetParent(droite);
    APastille->SetBounds(AX + 170, 95, 20, 20);
    // The function is captured by copy, as the parameter is gone when the double click comes.
    // AEdit and APastille, on the other hand, are references, through which the form's own fields
    // receive the new controls.
    AEdit->OnDblClick = [ADoubleClic](TControl*) { ADoubleClic(); };
    APastille->OnDblClick = [ADoubleClic](TControl*) { ADoubleClic(); };
  };
  // Each group is 190 wide, from the label to the right edge of the swatch: the first covers 8 to
  // 198 and the second 206 to 396, within the panel's 406.
  couleur("Color", "EdColor", "PColor", 8, EdColor, PColor, [this] { BtnColorClick(); });
  couleur("Font", "EdFtClr", "PFtClr", 206, EdFtClr, PFtClr, [this] { PFtClrDblClick(); });
  ColorDialog = new TVrColorDialog(this);

  // Box model: the alignment and the bounds, the margins, the padding.
  (void)titre(" Box Model", 122);
  CBAlign = new TVrComboBox(this);
  CBAlign->Name = "CBAlign";
  CBAlign->SetParent(droite);
  CBAlign->SetBounds(8, 142, 100, 22);
  // The items must keep the order of TAlign's values: the index is cast to TAlign below, and
  // Rafraichir sets it from the control's alignment by the opposite cast.
  CBAlign->SetItems({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
  CBAlign->OnChange = [this](TControl*) {
    // A refresh sets the index too, which must not realign the selection, and a negative index
    // would be cast to an alignment that does not exist.
    if (FEnRafraichissement || CBAlign->ItemIndex() < 0) return;
    const auto a = TAlign(CBAlign->ItemIndex());
    Appliquer([a](TControl* C) { C->SetAlign(a); });
  };
  CBAlignWithMargins = coche("CBAlignWithMargins", "AlignWithMargins", 8, 168, 104);
  CBAlignWithMargins->OnClick = [this](TControl*) {
    const bool b = CBAlignWithMargins->Checked();
    Appliquer([b](TControl* C) { C->SetAlignWithMargins(b); });
  };
  auto* lblPadding = new TVrLabel(this);
  lblPadding->Name = "LblPadding";
  lblPadding->SetParent(droite);
  lblPadding->SetCaption("Padding");
  lblPadding->SetBounds(8, 197, 100, 18);
  struct TChamp {
    // A pointer to a member of the form, so that one loop can both create the numeric fields and
    // store each in its own variable.
    TVrNumericEdit* TFicheEspionStructureF11::*Champ;
    const char* Nom;
    const char* Unite;
    int Colonne, Ligne;
    double Min;
  };
  static constexpr TChamp KChamps[] = {
      {&TFicheEspionStructureF11::EdLeft, "EdLeft", "Left", 0, 0, -10000},
      {&TFicheEspionStructureF11::EdTop, "EdTop", "Top", 1, 0, -10000},
      {&TFicheEspionStructureF11::EdWidth, "EdWidth", "Width", 2, 0, 0},
      {&TFicheEspionStructureF11::EdHeight, "EdHeight", " Height", 3, 0, 0},
      {&TFicheEspionStructureF11::EdMgLeft, "EdMgLeft", "Left", 0, 1, 0},
      {&TFicheEspionStructureF11::EdMgTop, "EdMgTop", "Top", 1, 1, 0},
      {&TFicheEspionStructureF11::EdMgRight, "EdMgRight", " Right", 2, 1, 0},
      {&TFicheEspionStructureF11::EdMgBottom, "EdMgBottom", "Bottom", 3, 1, 0},
      {&TFicheEspionStructureF11::EdPdLeft, "EdPdLeft", "Left", 0, 2, 0},
      {&TFicheEspionStructureF11::EdPdTop, "EdPdTop", "Top", 1, 2, 0},
      {&TFicheEspionStructureF11::EdPdRight, "EdPdRight", " Right", 2, 2, 0},
      {&TFicheEspionStructureF11::EdPdBottom, "EdPdBottom", "Bottom", 3, 2, 0},
  };
  for (const TChamp& c : KChamps) {
    TVrNumericEdit* e = numerique(c.Nom, c.Unite, 112 + 74 * c.Colonne, 142 + 26 * c.Ligne, 72, c.Min, 10000);
    this->*c.Champ = e;
    // The field passes itself along, since ChangerBornes chooses what to change by the field that
    // was edited.
    e->OnChange = [this, e](TControl*) {
      if (!FEnRafraichissement) ChangerBornes(e);
    };
  }

  (void)titre(LoadResString(EspionF11_RS_TitreSurimpression), 222);
  CBCtrlInfos = new TVrComboBox(this);
  CBCtrlInfos->Name = "CBCtrlInfos";
  CBCtrlInfos->SetParent(droite);
  CBCtrlInfos->SetBounds(8, 242, 390, 24);
  CBCtrlInfos->SetItems({LoadResString(EspionF11_RS_Mode0), LoadResString(EspionF11_RS_Mode1), LoadResString(EspionF11_RS_Mode2),
                         LoadResString(EspionF11_RS_Mode3), LoadResString(EspionF11_RS_Mode4), LoadResString(EspionF11_RS_Mode5)});
  // A stored mode above 5 selects the last entry instead of an index that is not in the list. The
  // handler is attached after this, so showing the stored mode does not set it again.
  CBCtrlInfos->SetItemIndex(std::min<int>(FParametres.ModeSurimpression, 5));
  CBCtrlInfos->OnChange = [this](TControl*) {
    if (CBCtrlInfos->ItemIndex() >= 0) SetModeSurimpression(uint8_t(CBCtrlInfos->ItemIndex()));
  };
}

// Shares the width between the columns: the labels and the buttons keep theirs, and the fields get
// the rest. For a panel of 580, the fields get 580 - 70 - 96 - 8 = 406 and the buttons start at 70
// + 2 + 406 + 4 = 482. Below 214 the fields stay at 40 and the buttons pass the panel's edge.
void TFicheEspionStructureF11::GridNamesResize() {
  if (!GridNames || !EdCaption) return;
  const int colonne1 = std::max(40, GridNames->Width() - KColonneLibelles - KColonneBoutons - 8);
  const int boutons = KColonneLibelles + 2 + colonne1 + 4;
  // Name, owner and class over columns 1 and 2.
  for (TVrEdit* e : {EdName, EdOwner, EdClassName}) e->SetWidth(colonne1 + 4 + KColonneBoutons);
  for (TVrEdit* e : {EdUnit, EdClassUnit, EdCaption}) e->SetWidth(colonne1);
  BtnOpenUnit->SetLeft(boutons);
  // The arrow is set against the right edge of the button column, and OPEN UNIT takes what
  // remains. With an arrow 20 wide, the button gets 96 - 20 - 2 = 74, which leaves a gap of 2
  // between them.
  BtnDropDownUses->SetLeft(boutons + KColonneBoutons - BtnDropDownUses->Width());
  BtnOpenUnit->SetWidth(KColonneBoutons - BtnDropDownUses->Width() - 2);
  BtnOpenClassUnit->SetLeft(boutons);
  BtnApplyString->SetLeft(boutons);
}

// Loads into EdCaption the text that the chooser points at, from the current control. It runs when
// the choice changes and at each refresh, which replaces what was typed there and not applied.
// Without a selection the field stays as it is.
void TFicheEspionStructureF11::CBChangeStringChange() {
  TControl* c = ControleSelectionne();
  if (!c) return;
  switch (CBChangeString->ItemIndex()) {
    case 1:
      EdCaption->SetText(c->Hint);
      EdCaption->SetTexteComplement(LoadResString(EspionF11_RS_PasDeHint));
      break;
    case 2:
      EdCaption->SetText(c->Name);
      EdCaption->SetTexteComplement(LoadResString(EspionF11_RS_PasDeNom));
      break;
    default:
      EdCaption->SetText(c->Caption());
      EdCaption->SetTexteComplement(LoadResString(EspionF11_RS_PasDeCaption));
      break;
  }
}

void TFicheEspionStructureF11::BtnApplyStringClick() {
  // Read before the change is applied, because the refresh at the end of Appliquer fills EdCaption
  // again. The functions below may hold it by reference: Appliquer has called them all by the time
  // it returns.
  const std::string t = EdCaption->Text();
  switch (CBChangeString->ItemIndex()) {
    case 1:
      Appliquer([&t](TControl* C) {
        // A label's own hint ends the caption standing in for it.
        if (auto* l = dynamic_cast<TVrCustomLabel*>(C))
          l->SetHint(t);
        else
          C->Hint = t;
      });
      break;
    case 2:
      Appliquer([&t](TControl* C) { C->Name = t; });
      break;
    // The caption is the first choice, and also the one used if the chooser has no item selected.
    default:
      Appliquer([&t](TControl* C) { C->SetCaption(t); });
      break;
  }
}

void TFicheEspionStructureF11::BtnColorClick() {
  TControl* c = ControleSelectionne();
  if (!c) return;
  ColorDialog->Color = c->Color();
  // The dialog opens on the current control's colour, but an accepted colour goes to the whole
  // selection. Cancelling changes nothing.
  if (!ColorDialog->Execute()) return;
  const TColor couleur = ColorDialog->Color;
  Appliquer([couleur](TControl* C) {
    // A transparent label would not show its background.
    if (auto* l = dynamic_cast<TVrCustomLabel*>(C)) l->Transparent = false;
    C->SetColor(couleur);
  });
}

void TFicheEspionStructureF11::PFtClrDblClick() {
  TControl* c = ControleSelectionne();
  if (!c) return;
  ColorDialog->Color = c->Font().Color;
  if (!ColorDialog->Execute()) return;
  const TColor couleur = ColorDialog->Color;
  Appliquer([couleur](TControl* C) {
    // Working on a copy of each control's own font keeps its name and size; the selected controls
    // come to share the colour alone.
    TFont f = C->Font();
    f.Color = couleur;
    C->SetFont(f);
  });
}

// Applies an edited number to the selection, the field deciding between padding, margins and
// bounds. Padding and margins are sent as a whole: the three sides that were not edited also take
// the values shown, which are those of the current control. Bounds go one by one, so that controls
// selected together do not end up on top of each other.
void TFicheEspionStructureF11::ChangerBornes(TVrNumericEdit* AChamp) {
  TControl* courant = ControleSelectionne();
  if (!courant) return;
  // Noted before the change, since Appliquer refreshes the panel and may disable the field for a
  // moment or move the focus.
  const bool avaitFocus = AChamp && AChamp->Focused();
  if (AChamp == EdPdLeft || AChamp == EdPdTop || AChamp == EdPdRight || AChamp == EdPdBottom) {
    const TPadding p{int(EdPdLeft->Value() + 0.5), int(EdPdTop->Value() + 0.5), int(EdPdRight->Value() + 0.5),
                     int(EdPdBottom->Value() + 0.5)};
    Appliquer([&p](TControl* C) {
      // Group boxes alone take a padding; other controls of the selection are passed over. Realign
      // comes after the assignment, to place the children with the new values.
      if (auto* g = dynamic_cast<TCustomGroupBox*>(C)) {
        g->Padding = p;
        g->Realign();
      }
    });
  } else if (AChamp == EdMgLeft || AChamp == EdMgTop || AChamp == EdMgRight || AChamp == EdMgBottom) {
    const TMargins m{int(EdMgLeft->Value() + 0.5), int(EdMgTop->Value() + 0.5), int(EdMgRight->Value() + 0.5),
                     int(EdMgBottom->Value() + 0.5)};
    Appliquer([&m](TControl* C) { C->SetMargins(m); });
  } else {
    // Unlike above, no half is added before the cast, because positions may be negative: -10 would
    // become -9.5 and be cut to -9.
    const int l = int(EdLeft->Value()), t = int(EdTop->Value()), w = int(EdWidth->Value()), h = int(EdHeight->Value());
    // Each bound field changes only its own bound on every selected control.
    const int dl = l - courant->Left(), dt = t - courant->Top(), dw = w - courant->Width(), dh = h - courant->Height();
    // A difference from the current control marks the bound that was edited. If it is 100 wide and
    // 120 is typed, dw is 20 and the other differences are 0: another control at Left 50 becomes
    // 120 wide and stays at 50. The differences are taken before the loop, since the current
    // control changes in it too.
    Appliquer([&](TControl* C) {
      C->SetBounds(dl ? l : C->Left(), dt ? t : C->Top(), dw ? w : C->Width(), dh ? h : C->Height());
    });
  }
  // The refresh may have taken the focus from the field being edited: it gets it back. A field
  // applied as the focus leaves it (for another field) keeps it away.
  if (avaitFocus && !AChamp->Focused() && AChamp->CanFocus()) AChamp->SetFocus();
}

// Applies both scroll boxes at once to the selected containers and lists; other controls are left
// as they are.
void TFicheEspionStructureF11::ChangerDefilement() {
  const bool h = CBHScroll->Checked(), v = CBVScroll->Checked();
  const int ppp = PixelsPerInch;
  Appliquer([h, v, ppp](TControl* C) {
    if (auto* d = dynamic_cast<IControleDefilant*>(C)) {
      TControlScrollBar& barreH = d->Defilement().HorzScrollBar;
      TControlScrollBar& barreV = d->Defilement().VertScrollBar;
      // Measured once before either bar changes, so that a bar appearing does not alter the area
      // from which the other range is computed.
      const TRect r = C->ClientRect();
      // Ranges set by hand: the children no longer give them.
      d->Defilement().AutoScroll = false;
      // The range goes slightly past the client area, so that the bar has something to scroll; 0
      // takes the range away when the box is not checked. The vertical bar gets a larger excess,
      // 20 against 2 before scaling.
      barreH.SetRange(h ? r.Right - r.Left + MulDiv96(2, ppp) : 0);
      barreH.SetVisible(h);
      barreV.SetRange(v ? r.Bottom - r.Top + MulDiv96(20, ppp) : 0);
      barreV.SetVisible(v);
    } else if (auto* l = dynamic_cast<TVrSkinListe*>(C)) {
      l->SetScrollBars(h && v ? TScrollStyle::ssBoth : h ? TScrollStyle::ssHorizontal : v ? TScrollStyle::ssVertical : TScrollStyle::ssNone);
    }
  });
}

// The common path of the panel's edits: change and repaint each selected control, then rebuild the
// tree and read the current control again. The refresh comes last so that the fields show what the
// control really kept, which may differ from what was asked, for example when it sizes itself to
// its text.
void TFicheEspionStructureF11::Appliquer(const std::function<void(TControl*)>& AChangement) {
  for (TControl* c : ControlesSelectionnes()) {
    AChangement(c);
    c->Invalidate();
  }
  // The captions (visibility, names) follow the change; the selection stays.
  ConstruireArbre();
  Rafraichir();
}

// Reads the current control into the whole panel, then renews the report, the debug view and the
// overlay. Appliquer calls it after each change, so a setter that raised its event here could
// start a new change, and a new refresh, from within this one.
void TFicheEspionStructureF11::Rafraichir() {
  TControl* c = ControleSelectionne();
  // With nothing selected the overlay goes away, but the fields keep the last control's values.
  if (!c) {
    Surimpression->Hide();
    return;
  }
  // The control looked at is brought into view in the scrolling containers that hold it.
  RendreVisibleDansParents(c);
  // Stays raised until the fields are filled. A return added in between would leave it up, and the
  // numeric fields, the font size and the alignment would then ignore the user.
  FEnRafraichissement = true;
  EdName->SetText(NomOuPlaceholder(c));
  EdClassName->SetText(NomClasseControle(c));
  // The unit of the form or frame that holds the control (its own when none does), and the unit
  // of its class: known only where the program's sources are.
  TControl* conteneur = c;
  while (conteneur && !dynamic_cast<TForm*>(conteneur) && !dynamic_cast<TVrSkinFrame*>(conteneur)) conteneur = conteneur->Parent();
  EdUnit->SetText(FSources->UniteDeClasse(NomClasseControle(conteneur ? conteneur : c)));
  EdClassUnit->SetText(FSources->UniteDeClasse(NomClasseControle(c)));
  // The text just set decides: with no unit known for the class, there is nothing to open.
  BtnOpenUnit->SetEnabled(!EdUnit->Text().empty());
  BtnDropDownUses->SetEnabled(!EdUnit->Text().empty());
  BtnOpenClassUnit->SetEnabled(!EdClassUnit->Text().empty());
  // A control as owner is shown by its name and class, any other component by its name and the
  // fixed word "TComponent", and no owner as "nil".
  EdOwner->SetText(c->Owner() ? NomOuPlaceholder(c->Owner()) + " :" +
                                    (dynamic_cast<TControl*>(c->Owner()) ? NomClasseControle(static_cast<TControl*>(c->Owner()))
                                                                         : std::string("TComponent"))
                              : std::string("nil"));
  CBChangeStringChange();
  // Set without the event: the OnClick handlers do not test FEnRafraichissement, and would write
  // this control's state to the rest of the selection.
  CBEnabled->SetCocheSansEvenement(c->Enabled());
  CBVisible->SetCocheSansEvenement(c->Visible());
  CBShowHint->SetCocheSansEvenement(c->ShowHint);
  EdFontSize->SetValueSansNotification(c->Font().Size());
  bool h = false, v = false;
  const bool defilant = LireDefilement(c, h, v);
  CBHScroll->SetEnabled(defilant);
  CBVScroll->SetEnabled(defilant);
  CBHScroll->SetCocheSansEvenement(defilant && h);
  CBVScroll->SetCocheSansEvenement(defilant && v);
  for (TVrCheckBox* b : {CBHScroll, CBVScroll}) {
    // Hint and ShowHint are set in both cases, since the control looked at before may have left
    // the explanation on the box.
    b->Hint = defilant ? std::string() : LoadResString(EspionF11_RS_ProprieteAbsente);
    b->ShowHint = !defilant;
  }
  bool autoSize = false;
  const bool aAutoSize = LireAutoSize(c, autoSize);
  CBAutosize->SetEnabled(aAutoSize);
  CBAutosize->SetCocheSansEvenement(aAutoSize && autoSize);
  CBAutosize->Hint = aAutoSize ? std::string() : LoadResString(EspionF11_RS_ProprieteAbsente);
  CBAutosize->ShowHint = !aAutoSize;
  // The field the user is typing in keeps what is typed: the control may answer a value in
  // passing otherwise (a button widened to its caption while "90" is typed as "9").
  auto remplir = [](TVrNumericEdit* AChamp, double AValeur) {
    if (!AChamp->Focused()) AChamp->SetValueSansNotification(AValeur);
  };
  remplir(EdLeft, c->Left());
  remplir(EdTop, c->Top());
  remplir(EdWidth, c->Width());
  remplir(EdHeight, c->Height());
  const TAlign a = c->Align();
  // The fields that the alignment decides are closed. At the top or bottom, the parent gives Left
  // and Width, so Top and Height stay open; at the left or right it is the reverse. A
  // client-aligned control has all four closed, and an unaligned one all four open.
  EdLeft->SetEnabled(a != TAlign::alTop && a != TAlign::alBottom && a != TAlign::alClient);
  EdWidth->SetEnabled(EdLeft->Enabled());
  EdTop->SetEnabled(a != TAlign::alLeft && a != TAlign::alRight && a != TAlign::alClient);
  EdHeight->SetEnabled(EdTop->Enabled());
  CBAlign->SetItemIndex(int(a));
  CBAlignWithMargins->SetEnabled(a != TAlign::alNone);
  CBAlignWithMargins->SetCocheSansEvenement(c->AlignWithMargins());
  const TMargins& marges = c->Margins();
  remplir(EdMgLeft, marges.Left);
  remplir(EdMgTop, marges.Top);
  remplir(EdMgRight, marges.Right);
  remplir(EdMgBottom, marges.Bottom);
  // Relies on the box having been set from this control a few lines above; done earlier, it would
  // follow the previous control's state.
  for (TVrNumericEdit* e : {EdMgLeft, EdMgTop, EdMgRight, EdMgBottom}) e->SetEnabled(CBAlignWithMargins->Checked());
  auto* groupe = dynamic_cast<TCustomGroupBox*>(c);
  // Controls that are not group boxes show zeros, and their padding fields are disabled below.
  const TPadding padding = groupe ? groupe->Padding : TPadding{};
  remplir(EdPdLeft, padding.Left);
  remplir(EdPdTop, padding.Top);
  remplir(EdPdRight, padding.Right);
  remplir(EdPdBottom, padding.Bottom);
  // Of the class library's controls, group boxes alone have a padding.
  for (TVrNumericEdit* e : {EdPdLeft, EdPdTop, EdPdRight, EdPdBottom}) {
    e->SetEnabled(groupe != nullptr);
    e->Hint = groupe ? std::string() : LoadResString(EspionF11_RS_ProprieteAbsente);
    e->ShowHint = !groupe;
  }
  EdColor->SetText(NomCouleur(c->Color()));
  // The hint repeats the name, which may be longer than the field can show.
  EdColor->Hint = EdColor->Text();
  PColor->SetColor(c->Color());
  EdFtClr->SetText(NomCouleur(c->Font().Color));
  EdFtClr->Hint = EdFtClr->Text();
  PFtClr->SetColor(c->Font().Color);
  FEnRafraichissement = false;

  FDernierRapport = HtmlRapport(RapportControle(c));
  (void)HVLog->SetHTML(FDernierRapport);
  RafraichirVueDebug(c);
  // The current control first: the overlay's colour and children are its own.
  std::vector<TControl*> cadres = ControlesSelectionnes();
  // Moves the current control to the front of a local copy, leaving the order of the others: A, B,
  // C with B current becomes B, A, C. Removing it first avoids framing it twice, and inserting it
  // works even if the list did not hold it.
  cadres.erase(std::remove(cadres.begin(), cadres.end(), c), cadres.end());
  cadres.insert(cadres.begin(), c);
  // These two modes start from the current control alone and look for its like; the others frame
  // the selection itself.
  if (FParametres.ModeSurimpression == 3 || FParametres.ModeSurimpression == 4)
    EncadrerIdentiques(c);
  else
    Surimpression->Encadrer(cadres, FParametres.ModeSurimpression);
}
