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
RESOURCESTRING(EspionF11_RS_Invisibles, "Afficher/Masquer les invisibles");
RESOURCESTRING(EspionF11_RS_HintActif, "Aller au contrôle qui était focused au moment de l'apparition de cette fiche");
RESOURCESTRING(EspionF11_RS_HintSouris,
               "Cette fiche déploie et sélectionne automatiquement le contrôle placé sous le curseur lors de son "
               "apparition.\r\nCliquer ici pour resélectionner ce contrôle.");
RESOURCESTRING(EspionF11_RS_HintSuggestions,
               "Sélectionner tous les noeuds représentant des contrôles avec de potentielles anomalies détectées");
RESOURCESTRING(EspionF11_RS_HintPlusProfond, "Afficher le noeud le plus profond dans l'arbre [%0:d]");
RESOURCESTRING(EspionF11_RS_AucunConseil, "Aucun conseil disponible dans cet arbre");
RESOURCESTRING(EspionF11_RS_Suggestions, "Suggestions");
RESOURCESTRING(EspionF11_RS_TitreSurimpression, " Informations affichées en surimpression pour le ctrl sélectionné");
RESOURCESTRING(EspionF11_RS_Mode0, "Ctrl + (Fils directs avec leur TabOrder)");
RESOURCESTRING(EspionF11_RS_Mode1, "Ctrl + Margins/Padding");
RESOURCESTRING(EspionF11_RS_Mode2, "Zone cliente et non cliente du Ctrl");
RESOURCESTRING(EspionF11_RS_Mode3, "Voir tous les ctrl identiques de la fiche/frame/scrollbox");
RESOURCESTRING(EspionF11_RS_Mode4, "Voir tous les ctrl identiques de la treeview");
RESOURCESTRING(EspionF11_RS_Mode5, "Sans surimpression");
RESOURCESTRING(EspionF11_RS_ProprieteAbsente, "Propriété absente de la bibliothèque de classes pour ce contrôle");
RESOURCESTRING(EspionF11_RS_AutosizeWinControl, "Autosize non recommandé sur un TWinControl");
RESOURCESTRING(EspionF11_RS_PasDeCommentaires, "// Pas de commentaires");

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

// Whether a text holds an element the HTML viewer knows ("<b>", "</td>", "<table border=1>"...): a
// lone "<" or a comparison such as "a<b" in a sentence does not count.
bool ContientBaliseHtml(std::string_view ATexte) {
  static constexpr std::array<std::string_view, 30> KElements = {
      "a",  "b",     "big",  "br",   "center", "code", "div",   "em", "font", "h1",  "h2",  "h3",    "hr", "i",     "img",
      "li", "ol",    "p",    "pre",  "small",  "span", "strong", "sub", "sup", "table", "td", "th",  "tr",   "u",  "ul"};
  for (size_t i = ATexte.find('<'); i != std::string_view::npos; i = ATexte.find('<', i + 1)) {
    size_t debut = i + 1;
    if (debut < ATexte.size() && ATexte[debut] == '/') ++debut;
    size_t fin = debut;
    while (fin < ATexte.size() && fin - debut < 8 && std::isalnum(static_cast<unsigned char>(ATexte[fin]))) ++fin;
    if (fin == debut || fin >= ATexte.size()) continue;
    const char suivant = ATexte[fin];
    if (suivant != '>' && suivant != ' ' && suivant != '/') continue;
    if (ATexte.find('>', fin) == std::string_view::npos) continue;
    const std::string nom = EnMinusculesAscii(ATexte.substr(debut, fin - debut));
    if (std::find(KElements.begin(), KElements.end(), nom) != KElements.end()) return true;
  }
  return false;
}

// A line a control gives of itself for the debug view: HTML (marked as HTML content, or holding an
// element) goes to the viewer as it stands; plain text is escaped.
std::string LigneInfoDebugHtml(const std::string& ALigne) {
  if (EstContenuHtml(ALigne)) {
    int largeur = 0;
    return ExtraireContenuHtml(ALigne, largeur, 0);
  }
  return ContientBaliseHtml(ALigne) ? ALigne : EncoderHtml(ALigne);
}

constexpr int KHauteurBarreDebug = 22;
constexpr const char* KCaptionsCategories[6] = {"Erreur", "Recommandation", "InfoColonnes", "Menu", "Infos", "SurAccederHint"};

// A section of the debug view: its title and its body, nothing when the body is empty.
std::string Section(const std::string& ATitre, const std::string& ACorps) {
  if (ACorps.empty()) return {};
  return "<div style=\"text-decoration: underline; font-weight: bold;font-size: 12pt; margin-bottom: 6px;\">" + ATitre +
         "</div>" + ACorps;
}

// The panel of the debug bar and view, that tells when its size changed.
class TPanneauFiltres : public TVrSkinPanel {
 public:
  using TVrSkinPanel::TVrSkinPanel;
  std::function<void()> PostResize;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    TVrSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (PostResize) PostResize();
  }
};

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

namespace {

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

// ---- Overlay ----

namespace {
constexpr TColor KCouleurSurimpression = TColor(0xF0CAA6);  // #A6CAF0
constexpr TColor KCouleurSurimpressionCache = TColor(0x008CFF);  // #FF8C00
constexpr TColor KVertCadre = TColor(0x008000);
constexpr TColor KFondTexte = TColor(0x000080);  // #800000
// Where no compositor blends, the outline each frame keeps (black, white and a line of the colour).
constexpr int KEpaisseurContour = 3;

// The client rectangle of a control on the screen.
TRect RectClientEcran(const TControl* AControle) {
  TRect r = AControle->ClientRect();
  const TPoint o = AControle->ClientToScreen({0, 0});
  r.Offset(o.X, o.Y);
  return r;
}
}  // namespace

bool EstConteneur(const TControl* AControle) {
  auto* w = dynamic_cast<const TWinControl*>(AControle);
  if (!w) return false;
  return w->ControlCount() > 0 || dynamic_cast<const TForm*>(w) || dynamic_cast<const TVrSkinPanel*>(w) ||
         dynamic_cast<const TCustomPanel*>(w) || dynamic_cast<const TCustomGroupBox*>(w) || dynamic_cast<const TTabSheet*>(w) ||
         dynamic_cast<const TScrollingWinControl*>(w);
}

bool EstConteneurDefilant(const TControl* AControle) {
  return dynamic_cast<const TForm*>(AControle) || dynamic_cast<const TVrSkinFrame*>(AControle) ||
         dynamic_cast<const TScrollingWinControl*>(AControle);
}

TWCtrlFrameRect::TWCtrlFrameRect(TComponent* AOwner) : TForm(AOwner, TGenreFenetre::gfBulle) {
  // Floating like a hint: above the windows, and never holding the pointer as a pop-up does.
  BorderStyle = TFormBorderStyle::bsNone;
  Fenetre().SetOpacite(150.0 / 255.0);
  SetEnabled(false);
  // The pointer goes through to the controls it frames.
  Fenetre().SetTransparentSouris(true);
}

void TWCtrlFrameRect::Vider() {
  FCadres.clear();
  FCadresCouleur.clear();
  FTextes.clear();
  FFleches.clear();
}

void TWCtrlFrameRect::Encadrer(const std::vector<TControl*>& AControles, uint8_t AMode) {
  Vider();
  if (AControles.empty() || AMode > 2) {
    Hide();
    return;
  }
  TControl* courant = AControles.front();
  auto* w = dynamic_cast<TWinControl*>(courant);
  // R: every framed control, in mode 0 with the current one's children.
  TRect r = RectEcranControle(courant);
  for (TControl* c : AControles) r = UnionRect(r, RectEcranControle(c));
  if (w && AMode == 0)
    for (int i = 0; i < w->ControlCount(); ++i) r = UnionRect(r, RectEcranControle(w->Controls(i)));
  auto dansR = [&r](TRect ARect) {
    ARect.Offset(-r.Left, -r.Top);
    return ARect;
  };
  for (TControl* c : AControles) FCadres.push_back(dansR(RectEcranControle(c)));
  FCouleur = EstReellementVisible(courant) ? KCouleurSurimpression : KCouleurSurimpressionCache;
  // The marks' unit: the width of "0" in the bold 8-point font of the texts.
  TCanvas* canvas = &Canvas();
  canvas->Font.SetSize(8);
  canvas->Font.Style = fsBold;
  const int w0 = std::max(1, canvas->TextWidth("0"));
  if (w && AMode == 0) {
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* c = w->Controls(i);
      const TRect rc = dansR(RectEcranControle(c));
      FCadresCouleur.push_back({rc, EstReellementVisible(c) ? KVertCadre : CouleurRouge(Sombre()), false});
      FCadresCouleur.push_back({rc, clWhite, true});
      if (auto* wc = dynamic_cast<TWinControl*>(c)) {
        const std::string ordre = std::to_string(wc->TabOrder());
        FTextes.push_back({{rc.Right - w0 - canvas->TextWidth(ordre), rc.Top}, ordre, 8});
      }
    }
  }
  if (w && AMode == 2) FCadresCouleur.push_back({dansR(RectClientEcran(w)), KVertCadre, false});
  if (AMode == 1) {
    // The class library's containers with a padding are the group boxes; controls have no margins.
    if (auto* g = dynamic_cast<TCustomGroupBox*>(courant);
        g && (g->Padding.Left || g->Padding.Top || g->Padding.Right || g->Padding.Bottom)) {
      TRect c = FCadres.front();
      c = Rect(c.Left + g->Padding.Left, c.Top + g->Padding.Top, c.Right - g->Padding.Right, c.Bottom - g->Padding.Bottom);
      FCadresCouleur.push_back({c, KVertCadre, false});
    }
  }
  // A control that sticks out of its parent's client area: a red arrow on each side it crosses,
  // and the parent's area framed in red (both placed where the parent is on the screen).
  if (TWinControl* parent = courant->Parent()) {
    const TRect p = parent->ClientRect();
    const TRect b = courant->BoundsRect();
    if (b.Left < p.Left || b.Top < p.Top || b.Right > p.Right || b.Bottom > p.Bottom) {
      const TRect pr = dansR(RectClientEcran(parent));
      FTailleFleche = int(w0 * 1.5 + 0.5);
      const int a = FTailleFleche;
      const TRect v = IntersectionRect(pr, Rect(0, 0, r.Width(), r.Height()));
      if (!v.IsEmpty()) {
        const int y = v.Top + (v.Height() - a) / 2, x = v.Left + (v.Width() - a) / 2;
        if (b.Left < p.Left) FFleches.push_back({{v.Left, y}, dfGauche});
        if (b.Right > p.Right) FFleches.push_back({{v.Right - a, y}, dfDroite});
        if (b.Bottom > p.Bottom) FFleches.push_back({{x, v.Bottom - a}, dfBas});
        if (b.Top < p.Top) FFleches.push_back({{x, v.Top}, dfHaut});
      }
      FCadresCouleur.push_back({pr, CouleurRouge(Sombre()), false});
    }
  }
  Montrer(r);
}

void TWCtrlFrameRect::EncadrerIdentiques(TControl* ACourant, TWinControl* AConteneur, const std::vector<TControl*>& AIdentiques) {
  Vider();
  if (!ACourant || !AConteneur) {
    Hide();
    return;
  }
  TRect r = RectEcranControle(AConteneur);
  std::vector<TRect> ecran;
  for (TControl* c : AIdentiques) {
    ecran.push_back(RectClientEcran(c));
    r = UnionRect(r, ecran.back());
  }
  for (TRect e : ecran) {
    e.Offset(-r.Left, -r.Top);
    FCadres.push_back(e);
  }
  if (FCadres.empty()) FCadres.push_back(Rect(0, 0, r.Width(), r.Height()));
  FCouleur = KCouleurSurimpression;
  FTextes.push_back({{0, 0}, Format("%0:d %1:s trouvé(s)", {int(AIdentiques.size()), NomClasseControle(ACourant)}), 10});
  Montrer(r);
}

TRect TWCtrlFrameRect::RectTexte(const TTexteSurimpression& ATexte) {
  TCanvas& c = Canvas();
  c.Font.SetSize(ATexte.Taille);
  c.Font.Style = ATexte.Taille == 8 ? fsBold : 0;
  const TSize t = c.TextExtent(ATexte.Texte);
  return RectTaille(ATexte.Position.X, ATexte.Position.Y, t.cx, t.cy);
}

std::vector<TRect> TWCtrlFrameRect::Contour() {
  std::vector<TRect> forme;
  auto bord = [&forme](const TRect& R) {
    const int e = std::min({KEpaisseurContour, std::max(1, R.Width() / 2), std::max(1, R.Height() / 2)});
    forme.push_back(Rect(R.Left, R.Top, R.Right, R.Top + e));
    forme.push_back(Rect(R.Left, R.Bottom - e, R.Right, R.Bottom));
    forme.push_back(Rect(R.Left, R.Top + e, R.Left + e, R.Bottom - e));
    forme.push_back(Rect(R.Right - e, R.Top + e, R.Right, R.Bottom - e));
  };
  for (const TRect& r : FCadres) bord(r);
  for (const TCadreCouleur& c : FCadresCouleur)
    if (!c.Pointille) bord(c.Rect);
  for (const TTexteSurimpression& t : FTextes) forme.push_back(RectTexte(t));
  for (const TFlecheSurimpression& f : FFleches) forme.push_back(RectTaille(f.Position.X, f.Position.Y, FTailleFleche + 2, FTailleFleche + 2));
  std::erase_if(forme, [](const TRect& R) { return R.IsEmpty(); });
  return forme;
}

void TWCtrlFrameRect::Montrer(const TRect& AEcran) {
  SetBounds(AEcran.Left, AEcran.Top, std::max(1, AEcran.Width()), std::max(1, AEcran.Height()));
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  Fenetre().SetForme(s && !s->Composite() ? Contour() : std::vector<TRect>{});
  Show();
  Invalidate();
}

void TWCtrlFrameRect::PeindreContenu(TCanvas& C) {
  // Blended by the compositor where there is one (half-transparent); without one only the
  // outlines are left of the window (its shape).
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = FCouleur;
  C.FillRect(ClientRect());
  for (const TRect& rc : FCadres) {
    C.Brush.Color = clBlack;
    C.FrameRect(rc);
    TRect dedans = rc;
    dedans.Inflate(-1, -1);
    C.Brush.Color = clWhite;
    C.FrameRect(dedans);
  }
  for (const TCadreCouleur& c : FCadresCouleur) {
    if (c.Pointille) {
      C.Pen.Color = c.Couleur;
      C.Pen.Style = TPenStyle::psDot;
      C.Brush.Style = TBrushStyle::bsClear;
      C.Rectangle(c.Rect);
      C.Pen.Style = TPenStyle::psSolid;
      C.Brush.Style = TBrushStyle::bsSolid;
    } else {
      C.Brush.Color = c.Couleur;
      C.FrameRect(c.Rect);
    }
  }
  for (const TFlecheSurimpression& f : FFleches)
    (void)DessinerFleche(C, f.Position.X, f.Position.Y, FTailleFleche, f.Direction, CouleurRouge(Sombre()), CouleurRouge(Sombre()));
  for (const TTexteSurimpression& t : FTextes) {
    C.Font.SetSize(t.Taille);
    C.Font.Style = t.Taille == 8 ? fsBold : 0;
    C.Font.Color = clWhite;
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = KFondTexte;
    C.TextOut(t.Position.X, t.Position.Y, t.Texte);
  }
}

// ---- Window ----

TFicheEspionStructureF11::TFicheEspionStructureF11(TComponent* AOwner, const TypeParametresEspionF11& AParametres,
                                                   TControl* AControleSouris, TControl* AControleActif)
    : TVrSkinForm(AOwner, 1, TGenreFenetre::gfDialogue),
      FParametres(AParametres),
      FControleSouris(AControleSouris),
      FControleActif(AControleActif),
      FSources(std::make_unique<TRechercheSourcesUnites>()) {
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
  TVControls->SetAvecBouton(bDeploiement, true);
  TVControls->SetAvecBouton(bRecherche, true);
  TVControls->SetAvecBouton(bExport, false);
  // A control changes its parent when its node is dropped on a container's node.
  TVControls->SetActiverDragDrop(true);
  TVControls->OnDragCreate = [](const TypeNodeInfo& AOrigine) {
    auto* c = static_cast<TControl*>(DataNoeud(AOrigine.Node));
    return c && c->Parent() && c != Application().MainForm();
  };
  TVControls->OnDropInfos = [this](const TypeNodeInfo& AOrigine, TypeNodeInfo& ADestination, TypeDropKind&, bool& AAccept) {
    // The tree is built again from the controls (the list touches its rows no more after this
    // call): the list does not move the node itself.
    AAccept = false;
    (void)ChangerParent(static_cast<TControl*>(DataNoeud(AOrigine.Node)), static_cast<TControl*>(DataNoeud(ADestination.Node)));
  };
  TVControls->OnNodeAccederHint = [this](uint32_t ANumero, const TypeTreeNode& ANode, std::string& AHint) {
    AHint = HintNoeud(ANumero, ANode);
  };
  CreerBoutonsArbre();
  CreerMenuArbre();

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

  auto* filtres = new TPanneauFiltres(this);
  PanelFiltres = filtres;
  filtres->Name = "PanelFiltres";
  filtres->SetParent(this);
  filtres->SetAlign(TAlign::alClient);
  PanelTitreInfosDebug = new TVrFlowPanel(this);
  PanelTitreInfosDebug->Name = "PanelTitreInfosDebug";
  PanelTitreInfosDebug->SetParent(filtres);
  PanelTitreInfosDebug->SetAlign(TAlign::alTop);
  PanelTitreInfosDebug->SetHeight(KHauteurBarreDebug);
  PanelTitreInfosDebug->ParentBackground = false;
  PanelTitreInfosDebug->SetColor(CouleurGrilleSeparateur());
  PanelTitreInfosDebug->Ecart = 6;
  auto caseDebug = [this](const char* ANom, const char* ACaption, bool ACochee) {
    auto* c = new TVrCheckBox(this);
    c->Name = ANom;
    c->SetParent(PanelTitreInfosDebug);
    c->SetCaption(ACaption);
    c->SetHeight(KHauteurBarreDebug);
    c->SetCocheSansEvenement(ACochee);
    c->OnClick = [this, c](TControl*) { CBInfosDebugClick(c); };
    return c;
  };
  CBPictures = caseDebug("CBPictures", "Images", FParametres.Images);
  CBEfficiency = caseDebug("CBEfficiency", "Efficience", FParametres.Efficience);
  static constexpr const char* KNomsCases[6] = {"CBErreur", "CBRecommandation", "CBInfoColonnes", "CBMenu", "CBInfos", "CBSurAccederHint"};
  for (int i = 0; i < 6; ++i) CBCategories[i] = caseDebug(KNomsCases[i], KCaptionsCategories[i], FParametres.Categories[i]);
  HTMLViewer = new TVrHTMLViewer(this);
  HTMLViewer->Name = "HTMLViewer";
  HTMLViewer->SetParent(filtres);
  HTMLViewer->SetAlign(TAlign::alClient);
  filtres->PostResize = [this] { PanelFiltresPostResize(); };
  PanelFiltresPostResize();
}

void TFicheEspionStructureF11::PanelFiltresPostResize() {
  if (!PanelTitreInfosDebug) return;
  int largeur = 0;
  for (int i = 0; i < PanelTitreInfosDebug->ControlCount(); ++i) {
    const TControl* c = PanelTitreInfosDebug->Controls(i);
    if (c->Visible()) largeur += c->Width() + (largeur ? PanelTitreInfosDebug->Ecart : 0);
  }
  const int hauteur = largeur <= PanelFiltres->ClientRect().Right - PanelFiltres->ClientRect().Left ? KHauteurBarreDebug : 2 * KHauteurBarreDebug;
  if (PanelTitreInfosDebug->Height() != hauteur) PanelTitreInfosDebug->SetHeight(hauteur);
}

void TFicheEspionStructureF11::CBInfosDebugClick(TVrCheckBox* ABox) {
  if (ModificateursEnfonces() & ssAlt) {
    for (int i = 0; i < PanelTitreInfosDebug->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TVrCheckBox*>(PanelTitreInfosDebug->Controls(i))) c->SetCocheSansEvenement(c == ABox);
  }
  for (int i = 0; i < 6; ++i) FParametres.Categories[i] = CBCategories[i]->Checked();
  FParametres.Efficience = CBEfficiency->Checked();
  FParametres.Images = CBPictures->Checked();
  if (TControl* c = ControleSelectionne()) RafraichirVueDebug(c);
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
  BtnPlusProfond->Hint = Format(LoadResString(EspionF11_RS_HintPlusProfond), {FProfondeur});
  LblInfos->SetCaption(LigneMemoireProcessus(LectureMemoire() ? LectureMemoire()() : LireMemoireProcessus()));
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
  if (EstConteneur(AControle)) n.ActionDrop = {adDropIn};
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
  FProfondeur = 0;
  for (uint32_t racine : TVControls->GetNumerosFils(0)) {
    int d = 0, m = 0;
    compter(racine, 0, d, m);
    FProfondeur = std::max(FProfondeur, m);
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
  if (CBCtrlInfos->ItemIndex() != FParametres.ModeSurimpression) CBCtrlInfos->SetItemIndex(FParametres.ModeSurimpression);
  Rafraichir();
}

void TFicheEspionStructureF11::SetAfficherInvisibles(bool A) {
  FParametres.AfficherInvisibles = A;
  BtnInvisibles->SetEnfonceSansEvenement(A);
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
    h += Section("Efficience", "<table border=\"1\" style=\"text-align: center;\"><tr><th>CLASS</th><th>VISIBLE</th><th>INVISIBLE</th><th>EFFICACITE</th></tr>" +
         lignes + "<tr><th>" + std::to_string(comptes.size()) + "</th><th>" + std::to_string(tv) + "</th><th>" +
         std::to_string(ti) + "</th><th>" + efficacite(tv, ti) + "</th></tr></table>");
  }
  if (FParametres.Images) {
    std::string images;
    if (auto* w = dynamic_cast<TWinControl*>(AControle)) GenererHtmlImages(images, w, true);
    h += Section("Images", images);
  }
  // The sections of the categories ticked, then the control's menu unless it gave one itself.
  bool menuDonne = false;
  if (auto* liste = dynamic_cast<TVrCustomSkinListe*>(AControle)) {
    TypeDebugGeneriques genres = 0;
    for (int i = 0; i < 6; ++i)
      if (FParametres.Categories[i]) genres |= TypeDebugGeneriques(1u << i);
    const TypeDicoDebug dico = liste->InfosDebug(genres);
    for (const auto& [genre, texte] : dico.Infos()) {
      if (genre == dgInfosMenu) menuDonne = true;
      if (genre < 6 && FParametres.Categories[genre]) h += Section(KCaptionsCategories[genre], texte);
    }
  } else if (auto* info = dynamic_cast<IInfoDebug*>(AControle); info && FParametres.Categories[dgInfos]) {
    std::string corps;
    for (const std::string& l : info->InfosDebug()) corps += "<div>" + LigneInfoDebugHtml(l) + "</div>";
    h += Section(KCaptionsCategories[dgInfos], corps);
  }
  if (!menuDonne && FParametres.Categories[dgInfosMenu])
    if (auto* menu = dynamic_cast<TVrPopupMenu*>(AControle->PopupMenu))
      h += Section(KCaptionsCategories[dgInfosMenu], menu->EnTableHTML());
  FDerniereVue = h;
  (void)HTMLViewer->SetHTML(h);
  // The commands the control publishes, in the tree's menu.
  CmdDebug->Clear();
  if (auto* commandes = dynamic_cast<ICommandesDebug*>(AControle)) {
    const TDbgCommandList liste = commandes->CommandesDebug();
    for (size_t i = 0; i < liste.size(); ++i) {
      auto* item = new TDrawMenuItem(PopupMenu);
      item->SetCaption(liste[i].Caption);
      item->Tag = intptr_t(i);
      // The command may refresh the view, which rebuilds this menu: nothing of the item is used
      // once it runs.
      item->OnClick = [this, i](TComponent*) { ExecuterCommande(i); };
      CmdDebug->Add(item);
    }
  }
}

void TFicheEspionStructureF11::ExecuterCommande(size_t AIndex) {
  auto* commandes = dynamic_cast<ICommandesDebug*>(ControleSelectionne());
  if (!commandes) return;
  const TDbgCommandList liste = commandes->CommandesDebug();
  if (AIndex >= liste.size()) return;
  if (const std::function<void()> executer = liste[AIndex].Executer) {
    executer();
  } else if (!liste[AIndex].ClassName.empty()) {
    // The class's constructor looked for in the unit of EdUnit, then in its uses.
    std::string erreur;
    if (!FSources->OuvrirSourceClasse(EdUnit->Text(), liste[AIndex].ClassName, erreur) && !erreur.empty())
      AfficherErreur(erreur, Caption());
  }
}

// ---- The tree's buttons and menu ----

std::string TFicheEspionStructureF11::HintNoeud(uint32_t ANumero, const TypeTreeNode& ANode) {
  std::string h;
  if (ANode.Numeros.size() == 3) {
    auto ligne = [](const char* ATitre, int AValeur) {
      return Format("<tr><td>%0:s</td><td style=\"text-align: center;\"><b>%1:d</td></tr>", {std::string(ATitre), AValeur});
    };
    h = "<table style=\"margins: 3px;\" border=\"1\">" +
        ligne("Nombre de fils directs", int(TVControls->GetNumerosFils(ANumero).size())) +
        ligne("Nombre de contrôles total sous ce père", int(ANode.Numeros[0])) +
        ligne("Profondeur du contrôle dans sa branche", int(ANode.Numeros[1])) +
        ligne("Profondeur max de la branche", int(ANode.Numeros[2])) + "</table>";
  }
  auto* c = static_cast<TControl*>(DataNoeud(ANode));
  if (c && EstSeulFilsAlClient(c)) {
    const TControl* fils = static_cast<const TWinControl*>(c)->Controls(0);
    auto nom = [](const TControl* C) { return EncoderHtml(C->Name.empty() ? NomClasseControle(C) : C->Name); };
    const std::string p = nom(c), f = nom(fils);
    const std::string g = BaliseSarpFontGlyphe(0xF059, TColor(0x00A5FF));
    h += g + "<div style=\"font-weight: bold;\">" + p + " ne contient que " + f +
         " aligné alClient</div><ul><li>Vérifier si un autre contrôle est parfois parenté en plus de <b>" + f +
         "</b> dans <b>" + p + "</b></li><li>Si oui, ces 2 conteneurs sont potentiellement utiles</li><li>Si non et que <b>" + p +
         "</b> a un DFM, peut-être que celui-ci ne sert à rien et que <b>" + f +
         "</b> est utilisable directement</li></ul><ul style=\"list-style-type: arrow\"><li>Pour tous les autres cas il devrait "
         "être possible de supprimer soit <b>" + p + "</b>, soit <b>" + f +
         "</b>, pour accélerer les redimensionnements et la mise à l'échelle au DPI</li></ul>";
  }
  return h.empty() ? h : MarquerContenuHtml(h, 640);
}

void TFicheEspionStructureF11::CreerBoutonsArbre() {
  auto bouton = [this](TypeCodeChar AGlyphe, const std::string& AHint, std::function<void()> AAction, const char* ANom) {
    TVrSkinListeBoutonImage* b = TVControls->AjouterBoutonAscenseur(true, -1);
    b->Name = ANom;
    b->SetGlyphe(AGlyphe, clNone);
    b->Hint = AHint;
    b->ShowHint = true;
    b->OnClick = [AAction = std::move(AAction)](TControl*) { AAction(); };
    return b;
  };
  BtnActif = bouton(0xF090, LoadResString(EspionF11_RS_HintActif), [this] { AllerAuControleActif(); }, "BtnActif");
  BtnSouris = bouton(0xF245, LoadResString(EspionF11_RS_HintSouris), [this] { AllerAuControleSouris(); }, "BtnSouris");
  BtnSuggestions = bouton(0xF059, LoadResString(EspionF11_RS_HintSuggestions), [this] { SelectionnerSuggestions(); }, "BtnSuggestions");
  BtnPlusProfond = bouton(0xF0CB, Format(LoadResString(EspionF11_RS_HintPlusProfond), {0}), [this] { AllerAuNoeudLePlusProfond(); },
                          "BtnPlusProfond");
  BtnInvisibles = bouton(0xF070, LoadResString(EspionF11_RS_Invisibles), [this] { SetAfficherInvisibles(BtnInvisibles->EstEnfonce()); },
                         "BtnInvisibles");
  BtnInvisibles->GroupIndex = 1;
  BtnInvisibles->SetAllowAllUp(true);
  BtnInvisibles->SetEnfonceSansEvenement(FParametres.AfficherInvisibles);
}

void TFicheEspionStructureF11::CreerMenuArbre() {
  PopupMenu = new TVrPopupMenu(this);
  PopupMenu->Name = "PopupMenu";
  (void)PopupMenu->AjouterItem("BringToFront", [this](TComponent*) { MnuBringToFrontClick(); });
  (void)PopupMenu->AjouterItem("SendToBack", [this](TComponent*) { MnuSendToBackClick(); });
  (void)PopupMenu->AjouterItem("-", nullptr);
  (void)PopupMenu->AjouterItem("Expand Childs", [this](TComponent*) { MnuExpandChildsClick(); });
  (void)PopupMenu->AjouterItem("Export Childs", [this](TComponent*) { MnuExportChildsClick(); });
  (void)PopupMenu->AjouterItem("-", nullptr);
  CmdDebug = PopupMenu->AjouterItem("Commandes debug", nullptr);
  TVControls->PopupMenu = PopupMenu;
  TVControls->Liste().PopupMenu = PopupMenu;
}

void TFicheEspionStructureF11::AllerAuNoeud(uint32_t ANoeud) {
  if (!ANoeud) return;
  TVControls->AfficherNoeud(ANoeud);
  TVControls->SetNumerosSelection({ANoeud});
  TVControls->SelectionnerNoeud(ANoeud);
  Rafraichir();
}

void TFicheEspionStructureF11::AllerAuControleActif() { AllerAuNoeud(FNoeudActif); }
void TFicheEspionStructureF11::AllerAuControleSouris() { AllerAuNoeud(FNoeudSouris); }

void TFicheEspionStructureF11::SelectionnerSuggestions() {
  std::vector<uint32_t> noeuds;
  for (uint32_t n : TVControls->NumerosNoeuds()) {
    const TypeTreeNode noeud = TVControls->GetNoeud(n);
    if (!noeud.LeftImageIndex.empty() && noeud.LeftImageIndex != std::vector<int32_t>{0}) noeuds.push_back(n);
  }
  if (noeuds.empty()) {
    AfficherErreur(LoadResString(EspionF11_RS_AucunConseil), LoadResString(EspionF11_RS_Suggestions));
    return;
  }
  for (uint32_t n : noeuds) TVControls->AfficherNoeud(n);
  TVControls->SelectionnerNoeud(noeuds.front());
  TVControls->SetNumerosSelection(noeuds);
  Rafraichir();
}

void TFicheEspionStructureF11::AllerAuNoeudLePlusProfond() {
  uint32_t trouve = 0;
  // Node order: depth first, parents before their children; the roots at level 0.
  std::function<void(uint32_t, int)> parcourir = [&](uint32_t ANoeud, int ANiveau) {
    for (uint32_t f : TVControls->GetNumerosFils(ANoeud)) {
      if (trouve) return;
      if (ANiveau == FProfondeur) trouve = f;
      parcourir(f, ANiveau + 1);
    }
  };
  parcourir(0, 0);
  AllerAuNoeud(trouve);
}

void TFicheEspionStructureF11::MnuBringToFrontClick() {
  TControl* c = ControleSelectionne();
  if (!c || !c->Parent()) return;
  c->BringToFront();
  ConstruireArbre();
}

void TFicheEspionStructureF11::MnuSendToBackClick() {
  TControl* c = ControleSelectionne();
  if (!c || !c->Parent()) return;
  c->SendToBack();
  ConstruireArbre();
}

void TFicheEspionStructureF11::MnuExpandChildsClick() {
  if (const uint32_t n = TVControls->GetNumeroNoeudCourant()) TVControls->DeployerNoeud(n, true);
}

std::string TFicheEspionStructureF11::TexteBranche(uint32_t ANoeud) {
  std::string texte;
  if (!ANoeud) return texte;
  const int32_t base = TVControls->GetNoeud(ANoeud).Level;
  std::function<void(uint32_t)> ecrire = [&](uint32_t N) {
    const TypeTreeNode noeud = TVControls->GetNoeud(N);
    texte += std::string(size_t(std::max(0, noeud.Level - base)) * 4, ' ') + noeud.Caption + "\n";
    for (uint32_t f : TVControls->GetNumerosFils(N)) ecrire(f);
  };
  ecrire(ANoeud);
  return texte;
}

void TFicheEspionStructureF11::MnuExportChildsClick() {
  const uint32_t n = TVControls->GetNumeroNoeudCourant();
  if (!n) return;
  TDemandeFichiers demande;
  demande.Enregistrer = true;
  demande.ConfirmerEcrasement = true;
  demande.ExtensionDefaut = "txt";
  demande.Types = {{"Texte", "*.txt"}};
  std::vector<std::string> fichiers;
  if (!ChoisirFichiersSysteme(demande, fichiers) || fichiers.empty()) return;
  const std::string chemin = AvecExtensionDefaut(fichiers.front(), "txt");
  if (const TEchecEcritureAtomique e = EcrireFichierAtomique(chemin, TexteBranche(n), 0644))
    AfficherErreur(Format("L'export n'a pas pu être écrit dans %0:s (%1:s : %2:s)", {chemin, std::string(e.Fonction),
                                                                                        std::string(std::strerror(e.Code))}),
                   "Export Childs");
}

bool TFicheEspionStructureF11::ChangerParent(TControl* AControle, TControl* ACible) {
  auto* cible = dynamic_cast<TWinControl*>(ACible);
  if (!AControle || !cible || !EstConteneur(cible) || !AControle->Parent() || AControle == Application().MainForm() || dynamic_cast<TForm*>(AControle))
    return false;
  // Never under itself: the control would leave the window.
  for (TControl* p = cible; p; p = p->Parent())
    if (p == AControle) return false;
  if (AControle->Parent() != cible) AControle->SetParent(cible);
  ConstruireArbre();
  SelectionnerControles({AControle});
  return true;
}

void TFicheEspionStructureF11::EncadrerIdentiques(TControl* AControle) {
  // The container: from the selected control's node (mode 3) or the tree's root (mode 4) up to the
  // first form, frame or scroll box.
  uint32_t depart = FParametres.ModeSurimpression == 3 ? TVControls->ChercherNoeudParData(AControle) : 0;
  if (FParametres.ModeSurimpression == 4) {
    const std::vector<uint32_t> racines = TVControls->GetNumerosFils(0);
    depart = racines.empty() ? 0 : racines.front();
  }
  auto controle = [this](uint32_t N) { return static_cast<TControl*>(DataNoeud(TVControls->GetNoeud(N))); };
  while (depart && !EstConteneurDefilant(controle(depart))) depart = TVControls->GetNumeroPere(depart);
  if (!depart) {
    Surimpression->Hide();
    return;
  }
  const std::string classe = NomClasseControle(AControle);
  std::vector<TControl*> identiques;
  std::function<void(uint32_t)> parcourir = [&](uint32_t N) {
    for (uint32_t f : TVControls->GetNumerosFils(N)) {
      TControl* c = controle(f);
      if (c && NomClasseControle(c) == classe) identiques.push_back(c);
      parcourir(f);
    }
  };
  parcourir(depart);
  Surimpression->EncadrerIdentiques(AControle, static_cast<TWinControl*>(controle(depart)), identiques);
}

// ---- The sources of the units ----

std::function<TypeMemoireProcessus()>& TFicheEspionStructureF11::LectureMemoire() {
  static std::function<TypeMemoireProcessus()> lecture;
  return lecture;
}

void TFicheEspionStructureF11::SetRechercheSources(std::unique_ptr<TRechercheSourcesUnites> ARecherche) {
  FSources = std::move(ARecherche);
  Rafraichir();
}

void TFicheEspionStructureF11::AfficherErreur(const std::string& ATexte, const std::string& ATitre) {
  (void)AfficherMessageSimple(true, ATexte, ATitre, 0, 8, nullptr, false, true, false, false);
}

void TFicheEspionStructureF11::OuvrirSource(const std::string& AUnite) {
  std::string erreur;
  if (!FSources->OuvrirUnite(AUnite, erreur) && !erreur.empty()) AfficherErreur(erreur, Caption());
}

void TFicheEspionStructureF11::BtnOpenUnitClick() { OuvrirSource(EdUnit->Text()); }
void TFicheEspionStructureF11::BtnOpenClassUnitClick() { OuvrirSource(EdClassUnit->Text()); }

bool TFicheEspionStructureF11::BtnDropDownUsesClick() {
  TSearchPathUses r;
  if (!FSources->RechercherUnite(EdUnit->Text(), r, true)) {
    AfficherErreur(r.ErrorNotFound, Caption());
    return false;
  }
  TMenuItem* racine = PopupMenuUses->Items();
  racine->Clear();
  // The control's commands that name a class, then a separator.
  if (auto* commandes = dynamic_cast<ICommandesDebug*>(ControleSelectionne())) {
    const TDbgCommandList liste = commandes->CommandesDebug();
    bool avecCommandes = false;
    for (size_t i = 0; i < liste.size(); ++i) {
      if (liste[i].ClassName.empty()) continue;
      TDrawMenuItem* item = PopupMenuUses->AjouterItem(liste[i].Caption, nullptr);
      item->Tag = intptr_t(i);
      item->OnClick = [this, i](TComponent*) { ExecuterCommande(i); };
      avecCommandes = true;
    }
    if (avecCommandes) (void)PopupMenuUses->AjouterItem("-", nullptr);
  }
  // One submenu per list: the units grouped under the comment lines before them.
  auto sousMenu = [this](const std::string& ATitre, const std::vector<std::string>& AUses) {
    if (AUses.empty()) return;
    TDrawMenuItem* menu = PopupMenuUses->AjouterItem(ATitre, nullptr);
    TMenuItem* groupe = nullptr;
    int total = 0;
    auto nouveauGroupe = [&](const std::string& ACaption) {
      groupe = new TDrawMenuItem(PopupMenuUses);
      groupe->SetCaption(ACaption);
      menu->Add(groupe);
    };
    for (const std::string& u : AUses) {
      if (u.rfind("//", 0) == 0) {
        nouveauGroupe(u);
        continue;
      }
      if (!groupe) nouveauGroupe(LoadResString(EspionF11_RS_PasDeCommentaires));
      auto* item = new TDrawMenuItem(PopupMenuUses);
      item->SetCaption(u);
      item->OnClick = [this, u](TComponent*) {
        if (!FSources->Ouvrir(u)) AfficherErreur(u, Caption());
      };
      groupe->Add(item);
      ++total;
    }
    for (int i = 0; i < menu->Count(); ++i)
      menu->Items(i)->SetCaption(menu->Items(i)->Caption() + Format(" (%0:d)", {menu->Items(i)->Count()}));
    menu->SetCaption(menu->Caption() + Format(" (%0:d)", {total}));
  };
  sousMenu("Uses Interface", r.UsesInterfaces);
  sousMenu("Uses Implementation", r.UsesImplementation);
  return true;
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
