#pragma once
// The modal window of the journal viewer: the viewer's frame over a "Fermer" button.
#include <string>
#include <vector>

#include "forms/VrControlesSkin.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "platform/rtl/ResourceString.h"
#include "services/FrameJournalEvenements.h"

RESOURCESTRING(Fiche_JournalEvenements_RS_TitreFiche, "Journal des événements");
RESOURCESTRING(Fiche_JournalEvenements_RS_Fermer, "Fermer");

class TFicheModaleJournalEvenements : public TVrSkinForm {
 public:
  explicit TFicheModaleJournalEvenements(TComponent* AOwner);

  // Fills the frame (TFrameJournalDesEvenements::Initialiser), fits the window to the list's
  // columns and shows it modally; answers the modal result.
  int Afficher(const IPtr<ISourceJournalEvenements>& ASource, const std::vector<std::string>& ACodes,
               const std::vector<std::string>& AParametres, const IPtr<IInformationApplication>& AInformationApplication,
               const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente);
  // Fills the frame and sizes the window without showing it.
  void Preparer(const IPtr<ISourceJournalEvenements>& ASource, const std::vector<std::string>& ACodes,
                const std::vector<std::string>& AParametres, const IPtr<IInformationApplication>& AInformationApplication,
                const IPtr<ISessionsClientsHttp>& ASessionsHttp, const IPtr<IAttente>& AAttente);

  TVrSkinPanel* Panel1;
  TVrButton* BtnFermer;
  TFrameJournalDesEvenements* Frame;
};
