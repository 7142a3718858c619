/*
 * Shows the journal viewer in a modal window whose width follows the list's columns. The
 * constructor lays out the button panel and the frame; Afficher then calls Preparer, which loads
 * the frame before measuring it, since the total column width is read from the filled list.
 * Preparer can also be called alone to get a filled, sized window that is not shown.
 */
#include "services/Fiche_JournalEvenements.h"

#include <algorithm>

#include "list/TaillesListe.h"

TFicheModaleJournalEvenements::TFicheModaleJournalEvenements(TComponent* AOwner) : TVrSkinForm(AOwner) {
  SetCaption(LoadResString(Fiche_JournalEvenements_RS_TitreFiche));
  SetRedimensionnable(true);
  SetBounds(0, 0, 780, 500);
  KeyPreview = true;
  Panel1 = new TVrSkinPanel(this);
  Panel1->SetParent(this);
  Panel1->SetHeight(44);
  Panel1->SetAlign(TAlign::alBottom);
  BtnFermer = new TVrButton(Panel1);
  BtnFermer->SetParent(Panel1);
  BtnFermer->SetCaption(LoadResString(Fiche_JournalEvenements_RS_Fermer));
  BtnFermer->SetBounds(Panel1->Width() - 108, 8, 100, 28);
  BtnFermer->SetAnchors(akTop | akRight);
  // Cancel and Default together let Esc and Return press this one button, which ends the dialog
  // with mrCancel.
  BtnFermer->Cancel = true;
  BtnFermer->Default = true;
  BtnFermer->TabStop = true;
  BtnFermer->OnClick = [this](TControl*) { SetModalResult(mrCancel); };
  Frame = new TFrameJournalDesEvenements(this);
  Frame->SetParent(this);
  Frame->SetAlign(TAlign::alClient);
  Position = TPosition::poMainFormCenter;
}

void TFicheModaleJournalEvenements::Preparer(const IPtr<ISourceJournalEvenements>& ASource, const std::vector<std::string>& ACodes,
                                             const std::vector<std::string>& AParametres,
                                             const IPtr<IInformationApplication>& AInformationApplication,
                                             const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente) {
  Frame->Initialiser(ASource, ACodes, AParametres, AInformationApplication, ASessionsHttp, AAttente);
  // Example: columns of 700 in a window 780 wide whose client area is 764 give 700 + 16 = 716;
  // columns of 250 are raised to 400 and give 416. A total of 0 keeps the initial width.
  const int largeur = Frame->ListeEvenements->Tailles().LargeurTotale();
  // The window's frame around the client area stays what it is.
  if (largeur > 0) SetWidth(std::max(largeur, 400) + Width() - ClientRect().Right);
}

int TFicheModaleJournalEvenements::Afficher(const IPtr<ISourceJournalEvenements>& ASource, const std::vector<std::string>& ACodes,
                                            const std::vector<std::string>& AParametres,
                                            const IPtr<IInformationApplication>& AInformationApplication,
                                            const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente) {
  Preparer(ASource, ACodes, AParametres, AInformationApplication, ASessionsHttp, AAttente);
  return ShowModal();
}
