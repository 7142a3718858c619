/*
 * Checks the access to the Internet and guides the user when it fails. TesterAccesInternet runs
 * the sessions' test under a wait window, then either announces the success or shows
 * TVrInformationProblemeInternet around an HTML text. A click on a link of that text closes the
 * box with a flag set, which leads to the HTTP configuration dialog and to a second test whose
 * result becomes the answer.
 */
#include "mail/DialogueTestAccesInternet.h"

#include <memory>

#include "core/I_InformationApplication.h"
#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrSkinForm.h"
#include "ipc/FabriqueProgression.h"
#include "mail/DemandeParametresInternet.h"
#include "net/TestConfigClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

namespace {

constexpr int LargeurTexte = 550;
constexpr int HauteurMaxTexte = 400;

// The sessions' access test under a wait window, hidden whatever happens.
TypeTabResultatsTestsConfigClientsHttp TesterSousAttente(ISessionsClientsHttp& ASessions, const IPtr<IAttente>& ATest) {
  TGardeAttenteAffichee attente(LoadResString(DemandeParametresInternet_RS_Verification));
  return ASessions.Sessions().TesterConfigEnVigueur(ATest);
}

// Gives an empty name when no application information is registered, so the texts are still built.
std::string NomApplication() {
  IPtr<IInformationApplication> info;
  return TSingletonDictionnaireExtensions::TryGet(info) && info ? info->GetNomProduit() : std::string();
}

}  // namespace

TVrInformationProblemeInternet::TVrInformationProblemeInternet(TComponent* AOwner, TVrCustomHTMLViewer* AVisionneuse)
    : TVrInformation(AOwner, AVisionneuse) {
  AVisionneuse->OnBeforeBrowse = [this](TVrCustomHTMLViewer*, THtmlContent*, bool& AExecuter) {
    // Refusing the navigation keeps the viewer on its text; the flag is what tells this click from
    // an ordinary closing of the box, since both may end with a modal result.
    AExecuter = false;
    ConfigurationDemandee = true;
    SetModalResult(mrOk);
  };
}

bool TesterAccesInternet(ISessionsClientsHttp& ASessions, const IPtr<IAttente>& ATest, uint8_t AOptions,
                         const std::function<void()>& ANotification) {
  bool joignable = false;
  try {
    // Taken before the wait window opens, so that the configuration dialog gets a lasting form as
    // its owner.
    TForm* proprietaire = FichePremierPlan();
    auto resultats = TesterSousAttente(ASessions, ATest);
    const std::string nom = NomApplication();
    if (TestHttpsReussi(resultats)) {
      joignable = true;
      if (AOptions & TaiAnnoncerSucces) AfficherMessageOk(FormatRes(DemandeParametresInternet_RS_AccesReussi_S, {nom}));
    } else {
      auto visionneuse = std::make_unique<TVrHTMLViewer>(nullptr);
      visionneuse->SetTailleImposee(LargeurTexte, HauteurMaxTexte);
      visionneuse->SetHTML(TexteProblemeInternet(nom, CheminExecutable()));
      bool demandee = false;
      {
        auto boite = std::make_unique<TVrInformationProblemeInternet>(FichePremierPlan(), visionneuse.get());
        boite->SetEnAttente(false);
        boite->AjusterTaille(true);
        boite->ShowModal();
        demandee = boite->ConfigurationDemandee;
        // The viewer belongs to its own unique_ptr, which outlives this block, so it is detached
        // before the box that shows it is destroyed.
        visionneuse->SetParent(nullptr);
      }
      if (demandee) {
        IPtr<ISessionsClientsHttpAppGraphique> graphique;
        // The dialog exists with the list control; without it the user's own changes are tested.
        if (Supports<ISessionsClientsHttpAppGraphique>(static_cast<IInterface*>(&ASessions), graphique)) graphique->AfficherConfigClientsHttp(proprietaire, ATest, true);
        joignable = !TestsUrlsInacheves(TesterSousAttente(ASessions, ATest));
      }
    }
    // Runs inside the try: an exception of the notification is shown to the user and the answer
    // stays true.
    if (joignable && ANotification) ANotification();
  } catch (const std::exception& e) {
    AfficherInformationSimple(e.what(), "");
  }
  return joignable;
}
