#include "shell/ApplicationTremalinVcl.h"

#include "core/DateFormat.h"
#include "core/OptionsLibrairies.h"
#include "core/I_MessageSimple.h"
#include "core/OptionsWrapper.h"
#include "core/ParametresRegionaux.h"
#include "core/ServiceTremalin.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/process/ProcessusSoeurs.h"
#include "platform/thread/Thread.h"
#include "platform/ws/BoucleEvenements.h"
#include "platform/rtl/InitialisationApplication.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "shell/Fiche_VerificationMDP.h"

namespace {
// The answer of a message box that means "yes".
constexpr int32_t KReponseOui = 6;
}  // namespace

void TApplicationTremalinVcl::InstallerSystemeFenetres() {
  if (!TSystemeFenetres::Courant()) FSysteme = CreerSystemeFenetresGtk();
}

void TApplicationTremalinVcl::Initialiser() {
  TApplicationTremalin::Initialiser();
  AppliquerFormatsRegionaux();
  InstallerSystemeFenetres();
  if (TSystemeFenetres::Courant()) {
    TApplication& a = Application();
    a.OnIdle = [this](bool& ADone) { SurInactivite(ADone); };
    a.OnMessage = [this](TMsg& AMsg, bool& AHandled) { TraiterMessage(AMsg, AHandled); };
    a.QuitHook = [this] { SurMessageQuitter(); };
    // Threads without a subscriber of their own (the HTTP configuration's, at each save or reload)
    // wake the loop, whose idle pass then takes what they did.
    TThread::DefinirReveilThreadPrincipal([] { BoucleEvenementsPrincipale().Reveiller(); });
    // What waited for a window layer: the theme's system colours, and the question asked before
    // an options file is read. (The painters' resolution follows the main form and the screen.)
    InstallerCouleursSystemeTheme();
    // The skinned windows' services (message boxes, skins, wait windows) before any window.
    InstallerServicesFormes();
    // The proxy sessions ask their credentials through it.
    InscrireDialogueAuthentificationProxy();
    TOptionsWrapper::DefinirQuestionLecture(
        [](const std::string& AQuestion) { return DemanderConfirmationSimple(AQuestion, "") == KReponseOui; });
    InitialiserApplication();
    // The theme once the options files are read, as the options or the desktop ask.
    AppliquerThemeDemarrage();
  }
  FAttente = CreerInterface<TAttenteApplicationVcl>();
  AjouterExtension(IAttente::IID, IPtr<IInterface>(FAttente));
  if (TApplication* a = ApplicationSiCreee()) {
    IPtr<TAttenteApplicationVcl> attente = FAttente;
    a->AttenteModale = [attente](const IPtr<IConditionFinDAttente>& ACondition) { attente->Attendre(ACondition, 0); };
  }
  TServicesApplication::SetBouclePrincipaleActive(true);
}

void TApplicationTremalinVcl::Executer() {
  // Another copy asking this one to stop (the closing of sibling copies, the session's end) ends
  // the loop like closing the main window: the after-loop step still saves what must be.
  TBoucleEvenements& boucle = BoucleEvenementsPrincipale();
  TEcouteDemandeArret ecoute([&boucle] { boucle.Poster([] { Application().Terminate(); }); });
  bool creee = false;
  try {
    CreerFichePrincipale();
    creee = true;
  } catch (const EAbort&) {
    Application().Terminate();
  } catch (const Exception& e) {
    if (!e.Message().empty()) AfficherErreurSimple(e.Message());
    Application().Terminate();
  }
  auto apres = [this] {
    TServicesApplication::Arreter(dsiBouclePrincApp);
    TServicesApplication::SetBouclePrincipaleActive(false);
    try {
      ApresBouclePrincipale();
    } catch (...) {
      TServicesApplication::Arreter(dsiIdle);
      throw;
    }
    TServicesApplication::Arreter(dsiIdle);
  };
  if (creee) {
    try {
      IPtr<IConditionFinDAttente> condition = TConditionAttenteBouclePrincipale::CreerCondition();
      Application().Run(condition);
      // A last pass for the main-loop services; the answer does not matter.
      (void)condition->EstTerminee(true, true);
    } catch (...) {
      apres();
      throw;
    }
  }
  apres();
}

void TApplicationTremalinVcl::Finaliser() {
  SupprimerExtension(IAttente::IID);
  DesinscrireDialogueAuthentificationProxy();
  DesinstallerServicesFormes();
  if (TApplication* a = ApplicationSiCreee()) {
    TThread::DefinirReveilThreadPrincipal(nullptr);
    a->OnIdle = nullptr;
    a->OnMessage = nullptr;
    a->AttenteModale = nullptr;
    a->CancelHint();
    // Every form created through the application goes with it.
    LibererApplication();
  }
  FAttente = nullptr;
  TApplicationTremalin::Finaliser();
  // The theme's system colours go with the window layer that brought them.
  DefinirResolveurCouleurSysteme(nullptr);
  FSysteme.reset();
}

void TApplicationTremalinVcl::TraiterErreurInitialisation(const std::string&, const std::string& AMessage) {
  if (!AMessage.empty()) AfficherErreurSimple(AMessage);
}

void TApplicationTremalinVcl::TraiterErreurExecution(const std::string&, const std::string& AMessage) {
  if (!AMessage.empty()) AfficherErreurSimple(AMessage);
}

void TApplicationTremalinVcl::TraiterMessage(TMsg& AMsg, bool& AHandled) {
  if (AMsg.Message.Msg == WM_ENDSESSION) {
    AHandled = true;
  } else if (AMsg.Message.Msg == WM_SETTINGCHANGE) {
    AppliquerFormatsRegionaux();
  } else if (TraiterToucheEspionF11(AMsg)) {
    AHandled = true;
  }
}

std::function<IPtr<IInstanciateurFicheEspionStructureF11>()>& TApplicationTremalinVcl::FabriqueEspionF11() {
  static auto* f = new std::function<IPtr<IInstanciateurFicheEspionStructureF11>()>();
  return *f;
}

// F11 (the key codes follow VK_F1).
constexpr uint16_t KToucheEspionF11 = VK_F1 + 10;

bool TApplicationTremalinVcl::TraiterToucheEspionF11(const TMsg& AMsg) {
  if (AMsg.Message.Msg != WM_KEYUP || AMsg.Message.WParam != KToucheEspionF11) return false;
  if (!OptionsLibrairiesGlobales().EspionStructureTremalin) return false;
  if (!FEspionF11) {
    if (!FabriqueEspionF11()) return false;
    FEspionF11 = FabriqueEspionF11()();
    if (!FEspionF11) return false;
  }
  // Kept alive while the spy is open, whatever the application does meanwhile.
  IPtr<IInstanciateurFicheEspionStructureF11> espion = FEspionF11;
  return espion->Afficher();
}

void TApplicationTremalinVcl::SurInactivite(bool& ADone) {
  const bool fini = TServicesApplication::Invoquer(dsiIdle);
  ADone = ADone && fini;
}

void TApplicationTremalinVcl::AppliquerFormatsRegionaux() { DefinirFormatDateCourt(FormatAffichageDateRegional()); }

void TApplicationTremalinVcl::AppliquerLookParDefaut(TForm* AForm) {
  if (AForm) InitialiserFormeParDefaut(*AForm);
}
