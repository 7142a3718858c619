/*
 * Stacks two labels and an HTML viewer in a frame of fixed width and shows it in a resizable
 * dialog. Remplir sets the texts first, then places the controls, because the viewer's height
 * depends on the page it has just received. AfficherErreurHtml creates, fills and frees the frame
 * within one call.
 */
#include "services/FrameAfficHtml.h"

#include "forms/VrBoiteDeDialogue.h"
#include "html/VrHTMLUtils.h"
#include "services/ImplClientSvcMaj.h"

namespace {
constexpr int KLargeur = 460;
constexpr int KHauteurLibelle = 34;
constexpr int KHauteurPageMax = 260;
}  // namespace

TFrameAfficHtml::TFrameAfficHtml(TComponent* AOwner) : TVrSkinFrame(AOwner) {
  ExplicationErreurComp = new TVrLabel(this);
  ExplicationErreurComp->SetParent(this);
  MessageErreurComp = new TVrLabel(this);
  MessageErreurComp->SetParent(this);
  HTMLViewer = new TVrCorpsHtml(this);
  HTMLViewer->SetParent(this);
}

std::string TFrameAfficHtml::PageEchappee(const std::string& ATexteHtml) { return TexteVersHtmlAvecBr(ATexteHtml); }

void TFrameAfficHtml::Remplir(const std::string& AExplication, const std::string& AMessageErreur, const std::string& ATexteHtml) {
  ExplicationErreurComp->SetCaption(AExplication);
  MessageErreurComp->SetCaption(LoadResString(FrameAfficHtml_RS_Erreur) + " " + AMessageErreur);
  HTMLViewer->SetHTML(PageEchappee(ATexteHtml));
  ExplicationErreurComp->SetBounds(0, 0, KLargeur, KHauteurLibelle);
  MessageErreurComp->SetBounds(0, KHauteurLibelle + 4, KLargeur, KHauteurLibelle);
  // Two labels of 34 pixels and two gaps of 4 put the top of the page at 76.
  const int haut = 2 * KHauteurLibelle + 8;
  const int hauteur = HTMLViewer->HauteurPourLargeur(KLargeur, KHauteurPageMax);
  HTMLViewer->SetBounds(0, haut, KLargeur, hauteur);
  SetBounds(0, 0, KLargeur, haut + hauteur);
}

void TFrameAfficHtml::AfficherErreurHtml(const std::string& ATitre, const std::string& AExplication,
                                         const std::string& AMessageErreur, const std::string& ATexteHtml) {
  auto* cadre = new TFrameAfficHtml(nullptr);
  // Declared before the dialog, the guard is destroyed after it, so the frame outlives the dialog
  // that displays it.
  std::unique_ptr<TFrameAfficHtml> garde(cadre);
  cadre->Remplir(AExplication, AMessageErreur, ATexteHtml);
  TVrBoiteDeDialogueGenerale d(FichePremierPlan(), BoutonsBD({VrBFermer}), ATitre, cadre);
  d.BorderStyle = TFormBorderStyle::bsSizeable;
  d.AjusterTaille(false);
  (void)d.Afficher();
}
