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
#include "diagnostics/EspionF11Outils.h"

RESOURCESTRING(EspionF11_RS_HintSansShowHint, "Hint sans ShowHint :");
RESOURCESTRING(EspionF11_RS_AnchorsDPI, "Anchors incompatible DPI ! [%0:s]");
RESOURCESTRING(EspionF11_RS_CouleursEgales, "Couleur Font = Arrière-plan !!!");
RESOURCESTRING(EspionF11_RS_SeulAlClient, "Contrôle seul AlClient");
RESOURCESTRING(EspionF11_RS_DelegateCtrlPos, "Il faut placer ce ctrl avec DelegateCtrlPos");
RESOURCESTRING(EspionF11_RS_AppliquerTexte, "▶ Appliquer Texte");
RESOURCESTRING(EspionF11_RS_TitreSurimpression, " Informations affichées en surimpression pour le ctrl sélectionné");
RESOURCESTRING(EspionF11_RS_Mode0, "Ctrl + (Fils directs avec leur TabOrder)");
RESOURCESTRING(EspionF11_RS_Mode1, "Ctrl + Margins/Padding");
RESOURCESTRING(EspionF11_RS_Mode2, "Zone cliente et non cliente du Ctrl");
RESOURCESTRING(EspionF11_RS_Mode3, "Voir tous les ctrl identiques de la fiche/frame/scrollbox");
RESOURCESTRING(EspionF11_RS_Mode4, "Voir tous les ctrl identiques de la treeview");
RESOURCESTRING(EspionF11_RS_Mode5, "Sans surimpression");
RESOURCESTRING(EspionF11_RS_AutosizeWinControl, "Autosize non recommandé sur un TWinControl");

using namespace espion_f11;

namespace {

std::string HexaCouleur(TColor C) {
  if (C == clNone) return "clNone";
  char b[16];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", unsigned(C & 0xFF), unsigned((C >> 8) & 0xFF), unsigned((C >> 16) & 0xFF));
  return b;
}

std::string LigneProp(const std::string& ANom, const std::string& AValeur) {
  char b[32];
  std::snprintf(b, sizeof b, "%13s", ANom.c_str());
  return std::string(b) + " : " + AValeur;
}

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
  return false;
}

// AutoSize where the class has it: buttons, flat image buttons, check boxes and radio buttons,
// tool bars. Labels and images have none here.
bool LireAutoSize(TControl* AControle, bool& AValeur) {
  if (auto* b = dynamic_cast<TVrButton*>(AControle)) return AValeur = b->AutoSize(), true;
  if (auto* f = dynamic_cast<TVrFlatBoutonImage*>(AControle)) return AValeur = f->Autosize(), true;
  if (auto* c = dynamic_cast<TVrCheckBox*>(AControle)) return AValeur = c->AutoSize(), true;
  if (auto* t = dynamic_cast<TToolBar*>(AControle)) return AValeur = t->AutoSize(), true;
  return false;
}

bool EcrireAutoSize(TControl* AControle, bool AValeur) {
  if (auto* b = dynamic_cast<TVrButton*>(AControle)) return b->SetAutoSize(AValeur), true;
  if (auto* f = dynamic_cast<TVrFlatBoutonImage*>(AControle)) return f->SetAutosize(AValeur), true;
  if (auto* c = dynamic_cast<TVrCheckBox*>(AControle)) return c->SetAutoSize(AValeur), true;
  if (auto* t = dynamic_cast<TToolBar*>(AControle)) return t->SetAutoSize(AValeur), true;
  return false;
}

}  // namespace

std::vector<TypeLigneRapportEspion> RapportControle(TControl* AControle) {
  std::vector<TypeLigneRapportEspion> r;
  auto prop = [&r](const std::string& ANom, const std::string& AValeur) {
    if (!AValeur.empty()) r.push_back({LigneProp(ANom, AValeur), false});
  };
  auto alerte = [&r](const std::string& ATexte) { r.push_back({ATexte, true}); };
  // The only windowed control of the library with AutoSize that is not a button or a box.
  if (auto* t = dynamic_cast<TToolBar*>(AControle); t && t->AutoSize()) alerte(LoadResString(EspionF11_RS_AutosizeWinControl));
  TFont& f = AControle->Font();
  prop("Font", Format("%0:s (%1:d) %2:dpx, %3:s", {f.Name, f.Size(), f.Height, HexaCouleur(f.Color)}));
  if (!AControle->Hint.empty()) {
    prop("Hint", AControle->Hint);
    if (!AControle->ShowHint) alerte(LoadResString(EspionF11_RS_HintSansShowHint) + AControle->Hint);
  }
  if (EstDelegue(AControle)) alerte(LoadResString(EspionF11_RS_DelegateCtrlPos));
  const TAlign a = AControle->Align();
  if (a == TAlign::alNone) {
    const std::string ancres = ListeAnchors(AControle->Anchors());
    if (a == TAlign::alNone && AControle->Anchors() == (akLeft | akTop))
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
    prop("Handle", w->HandleAllocated() ? std::to_string(w->Handle()) : std::string("NOT ALLOCATED"));
    if (EstSeulFilsAlClient(w)) alerte(LoadResString(EspionF11_RS_SeulAlClient));
  }
  return r;
}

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
  auto* bas = new TVrSkinPanel(this);
  bas->Name = "PanelBottom";
  bas->SetParent(this);
  bas->SetAlign(TAlign::alBottom);
  bas->SetHeight(300);

  auto* droite = new TVrSkinPanel(this);
  droite->Name = "PanelRight";
  droite->SetParent(bas);
  droite->SetAlign(TAlign::alRight);
  // Names and report on the left of the options.
  auto* gauche = new TVrSkinPanel(this);
  gauche->Name = "PanelNoms";
  gauche->SetParent(bas);
  gauche->SetAlign(TAlign::alClient);
  droite->SetWidth(406);

  // Names and texts, above the report.
  auto* noms = new TVrSkinPanel(this);
  noms->Name = "GridNames";
  noms->SetParent(gauche);
  noms->SetAlign(TAlign::alTop);
  noms->SetHeight(160);
  auto ligne = [&](const char* ALibelle, int AY, bool AEditable) {
    auto* l = new TVrLabel(this);
    l->SetParent(noms);
    l->SetCaption(ALibelle);
    l->SetBounds(4, AY + 3, 70, 18);
    auto* e = new TVrEdit(this);
    e->SetParent(noms);
    e->SetBounds(76, AY, 396, 22);
    e->ReadOnly = !AEditable;
    return e;
  };
  EdName = ligne("Name", 2, false);
  EdUnit = ligne("Unit ", 28, false);
  EdClassUnit = ligne("Class Unit ", 54, false);
  EdOwner = ligne("Owner", 80, false);
  EdClassName = ligne("Class ", 106, false);
  EdCaption = ligne("Caption", 132, true);
  EdName->Name = "EdName";
  EdUnit->Name = "EdUnit";
  EdClassUnit->Name = "EdClassUnit";
  BtnOpenUnit = new TVrButton(this);
  BtnOpenUnit->Name = "BtnOpenUnit";
  BtnOpenUnit->SetParent(noms);
  BtnOpenUnit->SetCaption("OPEN UNIT");
  BtnOpenUnit->SetBounds(476, 27, 92, 24);
  BtnOpenUnit->OnClick = [this](TControl*) { BtnOpenUnitClick(); };
  BtnDropDownUses = new TVrFlatBoutonImage(this);
  BtnDropDownUses->Name = "BtnDropDownUses";
  BtnDropDownUses->SetParent(noms);
  BtnDropDownUses->SetBounds(570, 27, 20, 24);
  BtnDropDownUses->SetGlyphe(0xF078, clNone);  // C_icon_chevron_down
  BtnDropDownUses->SetMenuDeroulant([this](TPoint APoint) {
    if (BtnDropDownUsesClick()) PopupMenuUses->Popup(APoint.X, APoint.Y);
  });
  BtnOpenClassUnit = new TVrButton(this);
  BtnOpenClassUnit->Name = "BtnOpenClassUnit";
  BtnOpenClassUnit->SetParent(noms);
  BtnOpenClassUnit->SetCaption("OPEN CLASS UNIT");
  BtnOpenClassUnit->SetBounds(476, 53, 114, 24);
  BtnOpenClassUnit->OnClick = [this](TControl*) { BtnOpenClassUnitClick(); };
  PopupMenuUses = new TVrPopupMenu(this);
  EdClassName->Name = "EdClassName";
  EdOwner->Name = "EdOwner";
  EdCaption->Name = "EdCaption";
  BtnApplyString = new TVrButton(this);
  BtnApplyString->Name = "BtnApplyString";
  BtnApplyString->SetParent(noms);
  BtnApplyString->SetCaption(LoadResString(EspionF11_RS_AppliquerTexte));
  BtnApplyString->SetBounds(476, 131, 114, 24);
  BtnApplyString->OnClick = [this](TControl*) {
    const std::string t = EdCaption->Text();
    Appliquer([&t](TControl* C) { C->SetCaption(t); });
  };

  LblInfos = new TVrLabel(this);
  LblInfos->Name = "LblInfos";
  LblInfos->SetParent(bas);
  LblInfos->SetAlign(TAlign::alBottom);
  LblInfos->SetHeight(16);

  HVLog = new TVrHTMLViewer(this);
  HVLog->Name = "HVLog";
  HVLog->SetParent(gauche);
  HVLog->SetAlign(TAlign::alClient);

  // Options of the selected controls.
  auto coche = [&](const std::string& ACaption, int AX, int AY) {
    auto* c = new TVrCheckBox(this);
    c->SetParent(droite);
    c->SetCaption(ACaption);
    c->SetBounds(AX, AY, 120, 22);
    return c;
  };
  CBEnabled = coche("Enabled", 8, 6);
  CBVisible = coche("Visible", 130, 6);
  CBShowHint = coche("ShowHint", 252, 6);
  CBEnabled->Name = "CBEnabled";
  CBVisible->Name = "CBVisible";
  CBShowHint->Name = "CBShowHint";
  CBEnabled->OnClick = [this](TControl*) {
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
  auto numerique = [&](const char* ALibelle, int AX, int AY, double AMin, double AMax) {
    auto* l = new TVrLabel(this);
    l->SetParent(droite);
    l->SetCaption(ALibelle);
    l->SetBounds(AX, AY + 3, 60, 18);
    auto* e = new TVrNumericEdit(this);
    e->SetParent(droite);
    e->SetBounds(AX + 62, AY, 70, 22);
    e->SetMinValue(AMin);
    e->SetMaxValue(AMax);
    return e;
  };
  auto cocheNommee = [&](const char* ANom, const char* ACaption, int AX, int AY, int AW) {
    auto* c = coche(ACaption, AX, AY);
    c->Name = ANom;
    c->SetWidth(AW);
    return c;
  };
  CBVScroll = cocheNommee("CBVScroll", "VScroll", 8, 30, 90);
  CBHScroll = cocheNommee("CBHScroll", "HScroll", 100, 30, 90);
  CBAutosize = cocheNommee("CBAutosize", "Autosize", 192, 30, 90);
  CBDoubleBuffered = cocheNommee("CBDoubleBuffered", "DoubleBuffered", 284, 30, 120);
  CBVScroll->OnClick = [this](TControl*) { ChangerDefilement(); };
  CBHScroll->OnClick = [this](TControl*) { ChangerDefilement(); };
  CBAutosize->OnClick = [this](TControl*) {
    const bool b = CBAutosize->Checked();
    Appliquer([b](TControl* C) { (void)EcrireAutoSize(C, b); });
  };
  LblStyleElements = new TVrLabel(this);
  LblStyleElements->Name = "LblStyleElements";
  LblStyleElements->SetParent(droite);
  LblStyleElements->SetCaption("StyleElements");
  LblStyleElements->SetBounds(8, 57, 90, 18);
  CBseBorder = cocheNommee("CBseBorder", "seBorder", 100, 54, 90);
  CBseClient = cocheNommee("CBseClient", "seClient", 192, 54, 90);
  CBseFont = cocheNommee("CBseFont", "seFont", 284, 54, 90);
  for (TVrCheckBox* c : {CBDoubleBuffered, CBseBorder, CBseClient, CBseFont}) {
    c->SetEnabled(false);
    c->Hint = LoadResString(EspionF11_RS_ProprieteAbsente);
    c->ShowHint = true;
  }
  EdFontSize = numerique("FontSize", 8, 80, 5, 72);
  EdLeft = numerique("Left", 8, 110, -10000, 10000);
  EdTop = numerique("Top", 200, 110, -10000, 10000);
  EdWidth = numerique("Width", 8, 140, 0, 10000);
  EdHeight = numerique("Height", 200, 140, 0, 10000);
  EdFontSize->Name = "EdFontSize";
  EdLeft->Name = "EdLeft";
  EdTop->Name = "EdTop";
  EdWidth->Name = "EdWidth";
  EdHeight->Name = "EdHeight";
  EdFontSize->OnChange = [this](TControl*) {
    if (FEnRafraichissement) return;
    const int taille = int(EdFontSize->Value() + 0.5);
    Appliquer([taille](TControl* C) { C->Font().SetSize(taille); C->Invalidate(); });
  };
  for (TVrNumericEdit* e : {EdLeft, EdTop, EdWidth, EdHeight})
    e->OnChange = [this](TControl*) {
      if (!FEnRafraichissement) ChangerBornes();
    };

  auto* titreModes = new TVrLabel(this);
  titreModes->SetParent(droite);
  titreModes->SetCaption(LoadResString(EspionF11_RS_TitreSurimpression));
  titreModes->SetBounds(8, 176, 390, 18);
  CBCtrlInfos = new TVrComboBox(this);
  CBCtrlInfos->Name = "CBCtrlInfos";
  CBCtrlInfos->SetParent(droite);
  CBCtrlInfos->SetBounds(8, 196, 390, 24);
  CBCtrlInfos->SetItems({LoadResString(EspionF11_RS_Mode0), LoadResString(EspionF11_RS_Mode1), LoadResString(EspionF11_RS_Mode2),
                         LoadResString(EspionF11_RS_Mode3), LoadResString(EspionF11_RS_Mode4), LoadResString(EspionF11_RS_Mode5)});
  CBCtrlInfos->SetItemIndex(std::min<int>(FParametres.ModeSurimpression, 5));
  CBCtrlInfos->OnChange = [this](TControl*) {
    if (CBCtrlInfos->ItemIndex() >= 0) SetModeSurimpression(uint8_t(CBCtrlInfos->ItemIndex()));
  };

}

void TFicheEspionStructureF11::ChangerBornes() {
  const int l = int(EdLeft->Value()), t = int(EdTop->Value()), w = int(EdWidth->Value()), h = int(EdHeight->Value());
  // Each bound field changes only its own bound on every selected control.
  TControl* courant = ControleSelectionne();
  if (!courant) return;
  const int dl = l - courant->Left(), dt = t - courant->Top(), dw = w - courant->Width(), dh = h - courant->Height();
  Appliquer([&](TControl* C) {
    C->SetBounds(dl ? l : C->Left(), dt ? t : C->Top(), dw ? w : C->Width(), dh ? h : C->Height());
  });
}

void TFicheEspionStructureF11::ChangerDefilement() {
  const bool h = CBHScroll->Checked(), v = CBVScroll->Checked();
  const int ppp = PixelsPerInch;
  Appliquer([h, v, ppp](TControl* C) {
    if (auto* d = dynamic_cast<IControleDefilant*>(C)) {
      TControlScrollBar& barreH = d->Defilement().HorzScrollBar;
      TControlScrollBar& barreV = d->Defilement().VertScrollBar;
      const TRect r = C->ClientRect();
      // Ranges set by hand: the children no longer give them.
      d->Defilement().AutoScroll = false;
      barreH.SetRange(h ? r.Right - r.Left + MulDiv96(2, ppp) : 0);
      barreH.SetVisible(h);
      barreV.SetRange(v ? r.Bottom - r.Top + MulDiv96(20, ppp) : 0);
      barreV.SetVisible(v);
    } else if (auto* l = dynamic_cast<TVrSkinListe*>(C)) {
      l->SetScrollBars(h && v ? TScrollStyle::ssBoth : h ? TScrollStyle::ssHorizontal : v ? TScrollStyle::ssVertical : TScrollStyle::ssNone);
    }
  });
}

void TFicheEspionStructureF11::Appliquer(const std::function<void(TControl*)>& AChangement) {
  for (TControl* c : ControlesSelectionnes()) {
    AChangement(c);
    c->Invalidate();
  }
  // The captions (visibility, names) follow the change; the selection stays.
  ConstruireArbre();
  Rafraichir();
}

void TFicheEspionStructureF11::Rafraichir() {
  TControl* c = ControleSelectionne();
  if (!c) {
    Surimpression->Hide();
    return;
  }
  FEnRafraichissement = true;
  EdName->SetText(NomOuPlaceholder(c));
  EdClassName->SetText(NomClasseControle(c));
  // The unit of the form or frame that holds the control (its own when none does), and the unit
  // of its class: known only where the program's sources are.
  TControl* conteneur = c;
  while (conteneur && !dynamic_cast<TForm*>(conteneur) && !dynamic_cast<TVrSkinFrame*>(conteneur)) conteneur = conteneur->Parent();
  EdUnit->SetText(FSources->UniteDeClasse(NomClasseControle(conteneur ? conteneur : c)));
  EdClassUnit->SetText(FSources->UniteDeClasse(NomClasseControle(c)));
  BtnOpenUnit->SetEnabled(!EdUnit->Text().empty());
  BtnDropDownUses->SetEnabled(!EdUnit->Text().empty());
  BtnOpenClassUnit->SetEnabled(!EdClassUnit->Text().empty());
  EdOwner->SetText(c->Owner() ? NomOuPlaceholder(c->Owner()) + " :" +
                                    (dynamic_cast<TControl*>(c->Owner()) ? NomClasseControle(static_cast<TControl*>(c->Owner()))
                                                                         : std::string("TComponent"))
                              : std::string("nil"));
  EdCaption->SetText(c->Caption());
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
    b->Hint = defilant ? std::string() : LoadResString(EspionF11_RS_ProprieteAbsente);
    b->ShowHint = !defilant;
  }
  bool autoSize = false;
  const bool aAutoSize = LireAutoSize(c, autoSize);
  CBAutosize->SetEnabled(aAutoSize);
  CBAutosize->SetCocheSansEvenement(aAutoSize && autoSize);
  CBAutosize->Hint = aAutoSize ? std::string() : LoadResString(EspionF11_RS_ProprieteAbsente);
  CBAutosize->ShowHint = !aAutoSize;
  EdLeft->SetValueSansNotification(c->Left());
  EdTop->SetValueSansNotification(c->Top());
  EdWidth->SetValueSansNotification(c->Width());
  EdHeight->SetValueSansNotification(c->Height());
  const TAlign a = c->Align();
  EdLeft->SetEnabled(a != TAlign::alTop && a != TAlign::alBottom && a != TAlign::alClient);
  EdWidth->SetEnabled(EdLeft->Enabled());
  EdTop->SetEnabled(a != TAlign::alLeft && a != TAlign::alRight && a != TAlign::alClient);
  EdHeight->SetEnabled(EdTop->Enabled());
  FEnRafraichissement = false;

  FDernierRapport = HtmlRapport(RapportControle(c));
  (void)HVLog->SetHTML(FDernierRapport);
  RafraichirVueDebug(c);
  // The current control first: the overlay's colour and children are its own.
  std::vector<TControl*> cadres = ControlesSelectionnes();
  cadres.erase(std::remove(cadres.begin(), cadres.end(), c), cadres.end());
  cadres.insert(cadres.begin(), c);
  if (FParametres.ModeSurimpression == 3 || FParametres.ModeSurimpression == 4)
    EncadrerIdentiques(c);
  else
    Surimpression->Encadrer(cadres, FParametres.ModeSurimpression);
}
