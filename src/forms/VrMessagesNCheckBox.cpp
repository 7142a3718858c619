#include "forms/VrMessagesNCheckBox.h"

#include <algorithm>

#include "core/Texte.h"
#include "forms/VrUtilitairesControles.h"
#include "html/VrHTMLUtils.h"
#include "platform/rtl/Texte.h"

namespace {
constexpr int KMargeGauche = 15;

bool EgalSansCasse(const std::string& a, const std::string& b) { return EgauxSansCasseAscii(a, b); }
}  // namespace

TFrameNCheckBox* NouveauCadreNCheckBox() {
  auto* f = new TFrameNCheckBox(nullptr);
  return f;
}

TFrameNCheckBox::TFrameNCheckBox(TComponent* AOwner) : TVrSkinFrame(AOwner) {
  SetBounds(0, 0, KLargeurConception, 40);
  // Each part has its margins around it, the frame's left padding in them.
  auto enHaut = [this](TControl* AControle, const TMargins& AMarges) {
    AControle->SetMargins(AMarges);
    AControle->SetAlignWithMargins(true);
    AControle->SetParent(this);
  };
  HTMLViewer = new TVrHTMLViewer(this);
  enHaut(HTMLViewer, {.Left = KMargeGauche, .Top = KMargeViewer, .Right = 0, .Bottom = KMargeViewer});
  HTMLViewer->CursorEdit = crHandPoint;
  FPanelCheckBox = new TVrSkinPanel(this);
  FPanelCheckBox->ParentBackground = true;
  FPanelCheckBox->SetVisible(false);
  enHaut(FPanelCheckBox, {.Left = 2 * KMargeGauche, .Top = 0, .Right = 0, .Bottom = 0});
  FCheckBoxBas = new TVrCheckBox(this);
  FCheckBoxBas->SetWordWrap(true);
  FCheckBoxBas->SetVisible(false);
  enHaut(FCheckBoxBas, {.Left = KMargeGauche, .Top = KMargeGauche, .Right = 0, .Bottom = 0});
}

std::string TFrameNCheckBox::CorpsHtml() const {
  std::vector<std::string> parties;
  for (size_t i = 0; i < 4; ++i) {
    if (Textes[i].empty()) continue;
    const std::string t = (i == 1 && TextePrincipalHtml) ? Textes[i] : TexteVersHtmlAvecBr(Textes[i]);
    parties.push_back(i % 2 == 0 ? "<div style=\"font-weight: bold;\">" + t + "</div>" : "<div>" + t + "</div>");
  }
  std::string r;
  for (size_t i = 0; i < parties.size(); ++i) r += (i ? "<br />" : "") + parties[i];
  return r;
}

// Check boxes and radio buttons wrap their captions at the panel's width; extra buttons keep their
// natural width.
void TFrameNCheckBox::DisposerElements(int ALargeur) {
  FPanelCheckBox->SetWidth(ALargeur);
  std::vector<TControl*> l;
  for (auto& [nom, c] : Elements) {
    if (auto* b = dynamic_cast<TButtonChoix*>(c)) b->GarderLargeurNaturelle(ALargeur);
    l.push_back(c);
  }
  // Stacked from the top in list order; the panel is as high as the stack.
  FPanelCheckBox->SetHeight(std::max(0, AjusterTailleAuContenu(l)));
}

void TButtonChoix::GarderLargeurNaturelle(int ALargeurRangee) {
  TMargins m = Margins();
  m.Right = std::max(0, ALargeurRangee - m.Left - LargeurNaturelle());
  SetMargins(m);
}

void TButtonChoix::WndProc(TMessage& AMessage) {
  TVrButton::WndProc(AMessage);
  // A new caption: the button grows or shrinks to it in its row, rather than keeping the row's
  // width its alignment gave it.
  if (AMessage.Msg == CM_TEXTCHANGED && Parent()) GarderLargeurNaturelle(Parent()->ClientRect().Width());
}

void TFrameNCheckBox::Reconstruire() {
  FCheckBoxBas->SetCaption(Textes[4]);
  FCheckBoxBas->SetVisible(!Textes[4].empty());
  const std::string corps = CorpsHtml();
  HTMLViewer->SetVisible(!corps.empty());
  const int largeur = Width() - KMargeGauche;
  if (FPanelCheckBox->Visible()) DisposerElements(largeur - KMargeGauche);
  if (!corps.empty()) {
    // The room the other parts leave; a longer text scrolls in it.
    int limite = KHauteurMax - 2 * KMargeViewer;
    if (FCheckBoxBas->Visible()) limite -= FCheckBoxBas->Height() + KMargeGauche;
    if (FPanelCheckBox->Visible()) limite -= FPanelCheckBox->Height();
    HTMLViewer->SetTailleImposee(largeur, std::max(20, limite));
    (void)HTMLViewer->SetHTML(corps);
    HTMLViewer->SetTailleImposee(0, 0);
    FHtmlAffiche = corps;
  }
  // Stacked from the top in this order, hidden parts skipped, each as wide as the frame less its
  // margins. They stay where the stacking put them: the frame scales them with it when its window
  // changes resolution, where an aligned body would lay its text out again at the frame's width of
  // before (children scale before their parent).
  const std::vector<TControl*> parties{HTMLViewer, FPanelCheckBox, FCheckBoxBas};
  for (TControl* c : parties) c->SetAlign(TAlign::alTop);
  const int bas = AjusterTailleAuContenu(parties);
  std::vector<TRect> places;
  for (TControl* c : parties) places.push_back(c->BoundsRect());
  for (size_t i = 0; i < parties.size(); ++i) {
    parties[i]->SetAlign(TAlign::alNone);
    parties[i]->SetBounds(places[i].Left, places[i].Top, places[i].Width(), places[i].Height());
  }
  SetHeight(std::max(bas, 20));
}

TControl* TFrameNCheckBox::Element(const std::string& ANom) const {
  for (const auto& [n, c] : Elements)
    if (EgalSansCasse(n, ANom)) return c;
  return nullptr;
}

void TVrCustomNCheckBox::Ajuster() {
  FFrame->Reconstruire();
  FParent->AjusterTaille(true);
}

void TVrCustomNCheckBox::SetTexte(size_t AIndex, const std::string& ATexte) {
  const std::string t = Trim(ATexte);
  if (t != FFrame->Textes[AIndex]) FFrame->Textes[AIndex] = t;
  Ajuster();
}

void TVrCustomNCheckBox::SetTextePrincipalHtml(bool A) {
  FFrame->TextePrincipalHtml = A;
  Ajuster();
}

bool TVrCustomNCheckBox::GetCheckBoxBasCochee() { return FFrame->FCheckBoxBas->Checked(); }
void TVrCustomNCheckBox::SetCheckBoxBasCochee(bool A) { FFrame->FCheckBoxBas->SetChecked(A); }

bool TVrCustomNCheckBox::GetCheckBoxChecked(const std::string& ANom) {
  auto* c = dynamic_cast<TVrCheckBox*>(FFrame->Element(ANom));
  return c && c->Checked();
}

void TVrCustomNCheckBox::SetCheckBoxChecked(const std::string& ANom, bool A) {
  if (auto* c = dynamic_cast<TVrCheckBox*>(FFrame->Element(ANom))) c->SetChecked(A);
}

bool TVrCustomNCheckBox::GetCheckBoxBasActive() { return FFrame->FCheckBoxBas->Enabled(); }
void TVrCustomNCheckBox::SetCheckBoxBasActive(bool A) { FFrame->FCheckBoxBas->SetEnabled(A); }

// A name that matches no element: not enabled, no handler; setting does nothing.
bool TVrCustomNCheckBox::GetCheckBoxEnabled(const std::string& ANom) {
  const TControl* c = FFrame->Element(ANom);
  return c && c->Enabled();
}

TEvenementControle TVrCustomNCheckBox::GetCheckBoxOnClick(const std::string& ANom) {
  auto* c = dynamic_cast<TVrCheckBox*>(FFrame->Element(ANom));
  return c ? c->OnClick : TEvenementControle();
}

void TVrCustomNCheckBox::SetCheckBoxEnabled(const std::string& ANom, bool A) {
  if (TControl* c = FFrame->Element(ANom)) c->SetEnabled(A);
}

void TVrCustomNCheckBox::SetCheckBoxOnClick(const std::string& ANom, TEvenementControle AOnClick) {
  if (auto* c = dynamic_cast<TVrCheckBox*>(FFrame->Element(ANom))) c->OnClick = std::move(AOnClick);
}

int TVrCustomNCheckBox::NombreElementsVisibles() {
  return static_cast<int>(std::count_if(FFrame->Elements.begin(), FFrame->Elements.end(), [](const auto& e) { return e.second->Visible(); }));
}

std::string TVrCustomNCheckBox::GetNomIemeCheckBoxVisible(int ARang) {
  for (const auto& [n, c] : FFrame->Elements)
    if (c->Visible() && ARang-- == 0) return n;
  return {};
}

void TVrCustomNCheckBox::Inserer(const std::string& ANom, TControl* AControle, int APosition) {
  FFrame->FPanelCheckBox->SetVisible(true);
  AControle->SetAlignWithMargins(true);
  AControle->SetAlign(TAlign::alTop);
  AControle->SetParent(FFrame->FPanelCheckBox);
  auto& l = FFrame->Elements;
  if (APosition >= 0 && APosition < static_cast<int>(l.size())) l.insert(l.begin() + APosition, {ANom, AControle});
  else l.push_back({ANom, AControle});
  Ajuster();
}

void TVrCustomNCheckBox::AjouterUneCheckBox(const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition,
                                            bool ACoche, TEvenementControle AOnClick) {
  AjouterCase(new TVrCheckBox(FFrame), ATexte, ANiveau, ANom, APosition, ACoche, std::move(AOnClick));
}

void TVrCustomNCheckBox::AjouterUnRadioButton(const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition,
                                              bool ACoche, TEvenementControle AOnClick) {
  AjouterCase(new TVrRadioButton(FFrame), ATexte, ANiveau, ANom, APosition, ACoche, std::move(AOnClick));
}

void TVrCustomNCheckBox::AjouterCase(TVrCheckBox* c, const std::string& ATexte, int ANiveau, const std::string& ANom,
                                     int APosition, bool ACoche, TEvenementControle AOnClick) {
  c->SetWordWrap(true);
  c->SetCaption(ATexte);
  c->OnClick = std::move(AOnClick);
  // Level 0 starts at the panel's edge, each level indents by one default margin; the default
  // margin below each element.
  c->SetMargins({std::max(0, ANiveau) * TMargins{}.Left, 0, 0, TMargins{}.Bottom});
  Inserer(ANom.empty() ? ATexte : ANom, c, APosition);
  c->SetCocheSansEvenement(ACoche);
}

void TVrCustomNCheckBox::AjouterUnBouton(const std::string& ATitre, const std::string& ANom, int APosition,
                                         TEvenementControle AOnClick) {
  auto* b = new TButtonChoix(FFrame);
  b->SetCaption(ATitre);
  b->SetWidth(b->LargeurNaturelle());
  b->SetMargins({0, 0, 0, TMargins{}.Bottom});
  b->OnClick = std::move(AOnClick);
  Inserer(ANom.empty() ? ATitre : ANom, b, APosition);
}

