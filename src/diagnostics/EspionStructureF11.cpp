#include "diagnostics/EspionStructureF11.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <typeinfo>

#include "core/FragmentSgml.h"
#include "core/OptionsLibrairies.h"
#include "forms/VrComCtrls.h"
#include "forms/I_InfoDebug.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "listext/VrTreeviewListe.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Application.h"
#include "shell/ApplicationTremalinVcl.h"

RESOURCESTRING(EspionF11_RS_Titre, "Emplacement contrôle sous le curseur");
RESOURCESTRING(EspionF11_RS_PasDeNom, "[PAS DE NOM]");
RESOURCESTRING(EspionF11_RS_Invisible, "INVISIBLE - ");
RESOURCESTRING(EspionF11_RS_Masque, "MASQUE - ");
RESOURCESTRING(EspionF11_RS_Delegate, "DELEGATE - ");
RESOURCESTRING(EspionF11_RS_HintSansShowHint, "Hint sans ShowHint :");
RESOURCESTRING(EspionF11_RS_AnchorsDPI, "Anchors incompatible DPI ! [%0:s]");
RESOURCESTRING(EspionF11_RS_CouleursEgales, "Couleur Font = Arrière-plan !!!");
RESOURCESTRING(EspionF11_RS_SeulAlClient, "Contrôle seul AlClient");
RESOURCESTRING(EspionF11_RS_DelegateCtrlPos, "Il faut placer ce ctrl avec DelegateCtrlPos");
RESOURCESTRING(EspionF11_RS_AppliquerTexte, "▶ Appliquer Texte");
RESOURCESTRING(EspionF11_RS_Invisibles, "Afficher les invisibles");

namespace {

bool Sombre() { return OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre; }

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

std::string EncoderHtml(const std::string& ATexte) { return EchapperEntitesXml(ATexte, true); }

std::string NomOuPlaceholder(const TComponent* C) { return C->Name.empty() ? LoadResString(EspionF11_RS_PasDeNom) : C->Name; }

// A title panel's controls that it places itself (its own parts) are not delegated.
bool EstDelegue(const TControl* AControle) {
  auto* titre = dynamic_cast<const TVrPanelTitre*>(AControle->Parent());
  return titre && AControle->Owner() != titre;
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

}  // namespace

std::string NomClasseControle(const TControl* AControle) {
  if (!AControle) return "nil";
  int statut = 0;
  char* d = abi::__cxa_demangle(typeid(*AControle).name(), nullptr, nullptr, &statut);
  std::string nom = (statut == 0 && d) ? d : typeid(*AControle).name();
  std::free(d);
  if (auto p = nom.rfind("::"); p != std::string::npos) nom.erase(0, p + 2);
  return nom;
}

bool EstReellementVisible(const TControl* AControle) { return AControle && AControle->Showing(); }

TRect RectEcranControle(const TControl* AControle) {
  const TPoint o = AControle->ClientToScreen({0, 0});
  return RectTaille(o.X, o.Y, std::max(1, AControle->Width()), std::max(1, AControle->Height()));
}

bool EstHorsZoneParent(const TControl* AControle) {
  const TWinControl* p = AControle->Parent();
  if (!AControle->Visible() || !p || !EstReellementVisible(p)) return false;
  const TRect zone = RectEcranControle(p);
  const TRect r = RectEcranControle(AControle);
  return r.Left < zone.Left || r.Top < zone.Top || r.Right > zone.Right || r.Bottom > zone.Bottom;
}

bool EstSeulFilsAlClient(const TControl* AControle) {
  auto* w = dynamic_cast<const TWinControl*>(AControle);
  return w && w->ControlCount() == 1 && w->Controls(0)->Align() == TAlign::alClient;
}

TControl* ControleSousPoint(TPoint AEcran) {
  TForm* forme = nullptr;
  // The active form first (it is on top), then the others from the last shown.
  if (TForm* a = Application().ActiveForm(); a && a->Visible() && RectTaille(a->Left(), a->Top(), a->Width(), a->Height()).Contains(AEcran))
    forme = a;
  const auto& formes = Application().Formes();
  for (auto it = formes.rbegin(); !forme && it != formes.rend(); ++it) {
    TForm* f = *it;
    if (f->Visible() && !dynamic_cast<TWCtrlFrameRect*>(f) && RectTaille(f->Left(), f->Top(), f->Width(), f->Height()).Contains(AEcran))
      forme = f;
  }
  if (!forme) return nullptr;
  TControl* c = forme->ControleAuPoint(forme->ScreenToClient(AEcran), true);
  return c ? c : forme;
}

std::vector<TypeLigneRapportEspion> RapportControle(TControl* AControle) {
  std::vector<TypeLigneRapportEspion> r;
  auto prop = [&r](const std::string& ANom, const std::string& AValeur) {
    if (!AValeur.empty()) r.push_back({LigneProp(ANom, AValeur), false});
  };
  auto alerte = [&r](const std::string& ATexte) { r.push_back({ATexte, true}); };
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

// ---- Overlay ----

TWCtrlFrameRect::TWCtrlFrameRect(TComponent* AOwner) : TForm(AOwner, TGenreFenetre::gfPopup) {
  BorderStyle = TFormBorderStyle::bsNone;
  Fenetre().SetOpacite(150.0 / 255.0);
  SetEnabled(false);
}

void TWCtrlFrameRect::Encadrer(const std::vector<TControl*>& AControles, uint8_t AMode) {
  FCadres.clear();
  FCadresFils.clear();
  FCouleursFils.clear();
  if (AControles.empty() || AMode >= 5) {
    Hide();
    return;
  }
  TControl* courant = AControles.front();
  // R: every framed control, and in mode 0 the current one's children.
  TRect r = RectEcranControle(courant);
  std::vector<TRect> fils;
  if (auto* w = dynamic_cast<TWinControl*>(courant); w && AMode == 0) {
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* c = w->Controls(i);
      const TRect rc = RectEcranControle(c);
      fils.push_back(rc);
      FCouleursFils.push_back(EstReellementVisible(c) ? TColor(0x008000) : CouleurRouge(Sombre()));
      r = UnionRect(r, rc);
    }
  }
  for (TControl* c : AControles) r = UnionRect(r, RectEcranControle(c));
  for (TControl* c : AControles) {
    TRect rc = RectEcranControle(c);
    rc.Offset(-r.Left, -r.Top);
    FCadres.push_back(rc);
  }
  for (TRect rc : fils) {
    rc.Offset(-r.Left, -r.Top);
    FCadresFils.push_back(rc);
  }
  FCouleur = EstReellementVisible(courant) || AMode == 3 || AMode == 4 ? TColor(0xF0CAA6) : TColor(0x008CFF);
  SetBounds(r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()));
  Show();
  Invalidate();
}

void TWCtrlFrameRect::PeindreContenu(TCanvas& C) {
  // Blended by the compositor where there is one (half-transparent); opaque without one.
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = FCouleur;
  C.FillRect(ClientRect());
  for (size_t i = 0; i < FCadresFils.size(); ++i) {
    C.Brush.Color = FCouleursFils[i];
    C.FrameRect(FCadresFils[i]);
  }
  for (const TRect& rc : FCadres) {
    C.Brush.Color = clBlack;
    C.FrameRect(rc);
    TRect dedans = rc;
    dedans.Inflate(-1, -1);
    C.Brush.Color = clWhite;
    C.FrameRect(dedans);
  }
}

// ---- Window ----

TFicheEspionStructureF11::TFicheEspionStructureF11(TComponent* AOwner, const TypeParametresEspionF11& AParametres,
                                                   TControl* AControleSouris, TControl* AControleActif)
    : TVrSkinForm(AOwner, 1, TGenreFenetre::gfDialogue),
      FParametres(AParametres),
      FControleSouris(AControleSouris),
      FControleActif(AControleActif) {
  SetCaption(LoadResString(EspionF11_RS_Titre));
  KeyPreview = true;
  Position = TPosition::poScreenCenter;
  // 1000 x 640, within the screen's work area.
  TRect zone = RectTaille(0, 0, 1000, 640);
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) zone = s->ZoneTravail();
  SetBounds(zone.Left, zone.Top, std::min(1000, zone.Width()), std::min(640, zone.Height()));
  CreerComposants();
  Surimpression = new TWCtrlFrameRect(this);
  ConstruireArbre();
}

TFicheEspionStructureF11::~TFicheEspionStructureF11() = default;

void TFicheEspionStructureF11::CreerComposants() {
  TVControls = new TVrTreeviewListe(this);
  TVControls->Name = "TVControls";
  TVControls->SetParent(this);
  TVControls->SetAlign(TAlign::alLeft);
  TVControls->SetWidth(450);
  TVControls->ShowChildCount = true;
  TVControls->SetActiverMultiSelection(true);
  TVControls->SetActiverEdition(false);
  TVControls->SetActiverCreation(false);
  TVControls->SetActiverSuppression(false);
  const bool sombre = Sombre();
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF0F6, CouleurTexteParDefaut(true), efsNormal, rNormal));
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF059, TColor(0x00A5FF), efsNormal, rNormal));
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF0B2, CouleurRouge(sombre), efsNormal, rNormal));
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF071, CouleurRouge(sombre), efsNormal, rNormal));
  TVControls->OnNodeChange = [this](uint32_t, const TypeTreeNode&) { Rafraichir(); };

  auto* bas = new TVrSkinPanel(this);
  bas->Name = "PanelBottom";
  bas->SetParent(this);
  bas->SetAlign(TAlign::alBottom);
  bas->SetHeight(260);

  auto* droite = new TVrSkinPanel(this);
  droite->Name = "PanelRight";
  droite->SetParent(bas);
  droite->SetAlign(TAlign::alRight);
  droite->SetWidth(406);

  // Names and texts, above the report.
  auto* noms = new TVrSkinPanel(this);
  noms->Name = "GridNames";
  noms->SetParent(bas);
  noms->SetAlign(TAlign::alTop);
  noms->SetHeight(112);
  auto ligne = [&](const char* ALibelle, int AY, bool AEditable) {
    auto* l = new TVrLabel(this);
    l->SetParent(noms);
    l->SetCaption(ALibelle);
    l->SetBounds(4, AY + 3, 70, 18);
    auto* e = new TVrEdit(this);
    e->SetParent(noms);
    e->SetBounds(76, AY, 440, 22);
    e->ReadOnly = !AEditable;
    return e;
  };
  EdName = ligne("Name", 2, false);
  EdClassName = ligne("Class ", 28, false);
  EdOwner = ligne("Owner", 54, false);
  EdCaption = ligne("Caption", 80, true);
  EdName->Name = "EdName";
  EdClassName->Name = "EdClassName";
  EdOwner->Name = "EdOwner";
  EdCaption->Name = "EdCaption";
  BtnApplyString = new TVrButton(this);
  BtnApplyString->Name = "BtnApplyString";
  BtnApplyString->SetParent(noms);
  BtnApplyString->SetCaption(LoadResString(EspionF11_RS_AppliquerTexte));
  BtnApplyString->SetBounds(522, 80, 130, 24);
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
  HVLog->SetParent(bas);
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
  CBInvisibles = coche(LoadResString(EspionF11_RS_Invisibles), 8, 206);
  CBInvisibles->SetWidth(240);
  CBEnabled->Name = "CBEnabled";
  CBVisible->Name = "CBVisible";
  CBShowHint->Name = "CBShowHint";
  CBInvisibles->Name = "CBInvisibles";
  CBInvisibles->SetCocheSansEvenement(FParametres.AfficherInvisibles);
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
  CBInvisibles->OnClick = [this](TControl*) { SetAfficherInvisibles(CBInvisibles->Checked()); };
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
  EdFontSize = numerique("FontSize", 8, 36, 5, 72);
  EdLeft = numerique("Left", 8, 76, -10000, 10000);
  EdTop = numerique("Top", 200, 76, -10000, 10000);
  EdWidth = numerique("Width", 8, 106, 0, 10000);
  EdHeight = numerique("Height", 200, 106, 0, 10000);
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

  auto* filtres = new TVrSkinPanel(this);
  filtres->Name = "PanelFiltres";
  filtres->SetParent(this);
  filtres->SetAlign(TAlign::alClient);
  HTMLViewer = new TVrHTMLViewer(this);
  HTMLViewer->Name = "HTMLViewer";
  HTMLViewer->SetParent(filtres);
  HTMLViewer->SetAlign(TAlign::alClient);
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

void TFicheEspionStructureF11::Appliquer(const std::function<void(TControl*)>& AChangement) {
  for (TControl* c : ControlesSelectionnes()) {
    AChangement(c);
    c->Invalidate();
  }
  // The captions (visibility, names) follow the change; the selection stays.
  ConstruireArbre();
  Rafraichir();
}

void TFicheEspionStructureF11::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE) {
    AKey = 0;
    SetModalResult(mrCancel);
    return;
  }
  TVrSkinForm::KeyDown(AKey, AShift);
}

void TFicheEspionStructureF11::ConstruireArbre() {
  std::vector<TControl*> reselection = ControlesSelectionnes();
  TVControls->Vider();
  FNoeudSouris = FNoeudActif = 0;
  if (!FControleSouris) return;
  (void)TVControls->BeginUpdate();
  TControl* haut = FControleSouris;
  while (haut->Parent()) haut = haut->Parent();
  AjouterBranche(haut, 0);
  CompterBranches();
  TVControls->EndUpdate();
  if (!reselection.empty()) {
    SelectionnerControles(reselection);
  } else if (FNoeudSouris) {
    TVControls->AfficherNoeud(FNoeudSouris);
    TVControls->SelectionnerNoeud(FNoeudSouris);
  }
}

void TFicheEspionStructureF11::AjouterBranche(TControl* AControle, uint32_t APere) {
  const bool visible = EstReellementVisible(AControle);
  if (!visible && !FParametres.AfficherInvisibles) return;
  const bool sombre = Sombre();
  std::string caption = NomOuPlaceholder(AControle) + ": " + NomClasseControle(AControle);
  TypeTreeNode n = NouveauNoeud("", AControle);
  n.FontColor = int32_t(CouleurTexteParDefaut(true));
  const bool forme = dynamic_cast<TForm*>(AControle) != nullptr || dynamic_cast<TVrSkinFrame*>(AControle) != nullptr;
  if (!visible) {
    caption = LoadResString(EspionF11_RS_Invisible) + caption;
    n.FontColor = int32_t(CouleurRouge(sombre));
  } else {
    const bool hors = EstHorsZoneParent(AControle);
    const bool delegue = EstDelegue(AControle);
    if (hors) caption = LoadResString(EspionF11_RS_Masque) + caption;
    if (delegue) caption = LoadResString(EspionF11_RS_Delegate) + caption;
    if (hors) n.LeftImageIndex.push_back(2);
    if (delegue) n.LeftImageIndex.push_back(3);
    if (hors || delegue) n.FontColor = int32_t(CouleurRouge(sombre));
    if (forme) {
      n.FontStyles = fsBold | fsUnderline;
      n.FontColor = int32_t(CouleurVerte(sombre));
      n.LeftImageIndex.push_back(0);
    }
  }
  if (EstSeulFilsAlClient(AControle)) n.LeftImageIndex.push_back(1);
  if (dynamic_cast<TWinControl*>(AControle)) n.ActionDrop = {adDropIn};
  n.Caption = caption;
  const uint32_t numero = TVControls->AjouterNoeud(APere, n);
  if (AControle == FControleSouris) FNoeudSouris = numero;
  if (AControle == FControleActif) FNoeudActif = numero;
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (int i = 0; i < w->ControlCount(); ++i) AjouterBranche(w->Controls(i), numero);
}

void TFicheEspionStructureF11::CompterBranches() {
  // Descendants, own level and deepest level of every node that has children.
  std::function<void(uint32_t, int, int&, int&)> compter = [&](uint32_t ANoeud, int ANiveau, int& ADescendants, int& AMax) {
    ADescendants = 0;
    AMax = ANiveau;
    for (uint32_t f : TVControls->GetNumerosFils(ANoeud)) {
      int d = 0, m = 0;
      compter(f, ANiveau + 1, d, m);
      ADescendants += 1 + d;
      AMax = std::max(AMax, m);
    }
    if (ADescendants > 0) {
      TypeTreeNode n = TVControls->GetNoeud(ANoeud);
      n.Numeros = {uint32_t(ADescendants), uint32_t(ANiveau), uint32_t(AMax)};
      n.Caption += Format(" [ %0:d - %1:d/%2:d ]", {ADescendants, ANiveau, AMax});
      TVControls->ModifierNoeud(ANoeud, n);
    }
  };
  for (uint32_t racine : TVControls->GetNumerosFils(0)) {
    int d = 0, m = 0;
    compter(racine, 0, d, m);
  }
}

TControl* TFicheEspionStructureF11::ControleSelectionne() {
  const uint32_t n = TVControls->GetNumeroNoeudCourant();
  if (!n) return nullptr;
  return static_cast<TControl*>(DataNoeud(TVControls->GetNoeud(n)));
}

std::vector<TControl*> TFicheEspionStructureF11::ControlesSelectionnes() {
  std::vector<TControl*> r;
  if (TVControls->NombreNoeuds() == 0) return r;
  for (uint32_t n : TVControls->GetNumerosSelection()) {
    auto* c = static_cast<TControl*>(DataNoeud(TVControls->GetNoeud(n)));
    if (c && std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
  }
  return r;
}

void TFicheEspionStructureF11::SelectionnerControles(const std::vector<TControl*>& AControles) {
  std::vector<uint32_t> noeuds;
  for (TControl* c : AControles)
    if (uint32_t n = TVControls->ChercherNoeudParData(c)) noeuds.push_back(n);
  if (noeuds.empty()) return;
  TVControls->AfficherNoeud(noeuds.front());
  TVControls->SelectionnerNoeud(noeuds.front());
  TVControls->SetNumerosSelection(noeuds);
  Rafraichir();
}

void TFicheEspionStructureF11::SetModeSurimpression(uint8_t AMode) {
  FParametres.ModeSurimpression = std::min<uint8_t>(AMode, 5);
  Rafraichir();
}

void TFicheEspionStructureF11::SetAfficherInvisibles(bool A) {
  FParametres.AfficherInvisibles = A;
  CBInvisibles->SetCocheSansEvenement(A);
  ConstruireArbre();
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
  EdOwner->SetText(c->Owner() ? NomOuPlaceholder(c->Owner()) + " :" +
                                    (dynamic_cast<TControl*>(c->Owner()) ? NomClasseControle(static_cast<TControl*>(c->Owner()))
                                                                         : std::string("TComponent"))
                              : std::string("nil"));
  EdCaption->SetText(c->Caption());
  CBEnabled->SetCocheSansEvenement(c->Enabled());
  CBVisible->SetCocheSansEvenement(c->Visible());
  CBShowHint->SetCocheSansEvenement(c->ShowHint);
  EdFontSize->SetValueSansNotification(c->Font().Size());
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
  Surimpression->Encadrer(cadres, FParametres.ModeSurimpression);
  LblInfos->SetCaption(Format(" %0:d contrôle(s) sélectionné(s) ", {int(cadres.size())}));
}

void TFicheEspionStructureF11::RafraichirVueDebug(TControl* AControle) {
  std::string h;
  if (FParametres.Efficience) {
    // Per class: visible (the control and every parent up the chain Visible) and invisible ones.
    std::map<std::string, std::pair<int, int>> comptes;
    std::function<void(TControl*, bool)> compter = [&](TControl* C, bool AVisible) {
      const bool v = AVisible && C->Visible();
      auto& e = comptes[NomClasseControle(C)];
      (v ? e.first : e.second)++;
      if (auto* w = dynamic_cast<TWinControl*>(C))
        for (int i = 0; i < w->ControlCount(); ++i) compter(w->Controls(i), v);
    };
    if (auto* w = dynamic_cast<TWinControl*>(AControle))
      for (int i = 0; i < w->ControlCount(); ++i) compter(w->Controls(i), AControle->Visible());
    auto efficacite = [](int v, int i) -> std::string {
      if (v + i == 0) return ".";
      const int p = int(double(v) * 100 / (v + i) + 0.5);
      const std::string t = std::to_string(p) + "%";
      if (p < 30) return "<span style=\"font-weight: bold; background-color: red; color: white;\">" + t + "</span>";
      if (p < 50) return "<span style=\"font-weight: bold; background-color: orange; color: white;\">" + t + "</span>";
      return t;
    };
    std::string lignes;
    int tv = 0, ti = 0;
    for (const auto& [classe, e] : comptes) {
      lignes += "<tr><td style=\"text-align: left;\">" + classe + "</td><td>" + (e.first ? std::to_string(e.first) : "") +
                "</td><td>" + (e.second ? std::to_string(e.second) : "") + "</td><td>" + efficacite(e.first, e.second) +
                "</td></tr>";
      tv += e.first;
      ti += e.second;
    }
    h += "<div style=\"text-decoration: underline; font-weight: bold;font-size: 12pt; margin-bottom: 6px;\">Efficience</div>";
    h += "<table border=\"1\" style=\"text-align: center;\"><tr><th>CLASS</th><th>VISIBLE</th><th>INVISIBLE</th><th>EFFICACITE</th></tr>" +
         lignes + "<tr><th>" + std::to_string(comptes.size()) + "</th><th>" + std::to_string(tv) + "</th><th>" +
         std::to_string(ti) + "</th><th>" + efficacite(tv, ti) + "</th></tr></table>";
  }
  if (auto* info = dynamic_cast<IInfoDebug*>(AControle); info && FParametres.Categories[4]) {
    std::string corps;
    for (const std::string& l : info->InfosDebug()) corps += "<div>" + EncoderHtml(l) + "</div>";
    if (!corps.empty())
      h += "<div style=\"text-decoration: underline; font-weight: bold;font-size: 12pt; margin-bottom: 6px;\">Infos</div>" + corps;
  }
  FDerniereVue = h;
  (void)HTMLViewer->SetHTML(h);
}

// ---- Factory ----

bool TInstanciateurF11::Afficher() {
  if (FOuvert) return false;
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s) return false;
  TControl* souris = ControleSousPoint(s->PositionSouris());
  if (!souris) souris = Application().ActiveForm();
  if (!souris) return false;
  TForm* active = Application().ActiveForm();
  TControl* actif = active ? static_cast<TControl*>(active->ActiveControl()) : nullptr;
  auto* espion = new TFicheEspionStructureF11(&Application(), FParametres, souris, actif);
  FOuvert = espion;
  try {
    (void)espion->ShowModal();
  } catch (...) {
    FOuvert = nullptr;
    FParametres = espion->Parametres();
    delete espion;
    throw;
  }
  FParametres = espion->Parametres();
  FOuvert = nullptr;
  delete espion;
  return true;
}

void InstallerEspionF11() {
  TApplicationTremalinVcl::FabriqueEspionF11() = [] {
    return CreerInterface<IInstanciateurFicheEspionStructureF11, TInstanciateurF11>();
  };
}
