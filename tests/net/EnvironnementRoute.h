/*
 * Building a TEnvironnementRoute replaces process-wide state (main event loop, options, registered
 * extensions, console opener) and its destructor undoes this, so only one instance may live at a
 * time, around the code under test. That code reaches the doubles through the extension dictionary
 * and the service through the addresses put in OptionsSolvard(). The test then drives Boucle and
 * reads what was recorded in Messages, FabriqueFenetres and AdressesOuvertes.
 */
#pragma once
// Everything the certificate road needs in a test: stores in a temporary folder (trusting the
// simulated service's authority), the simulated hosting service on loopback, a virtual clock with
// its own main event loop and wait service, an HTTP session, the application's identity, wait
// windows without windows (the test can press their interrupt button), a recorder of message boxes
// and of the console addresses opened.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/AttenteApplication.h"
#include "core/ClientHttp.h"
#include "core/I_MessageSimple.h"
#include "core/ImplInformationApplication.h"
#include "core/OptionsSolvard.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "ipc/FabriqueProgression.h"
#include "net/MagasinsTemporaires.h"
#include "net/UtilisateurSolvard.h"
#include "platform/thread/Horloge.h"
#include "platform/ws/BoucleEvenements.h"
#include "simhebergement/ServiceHebergementSimule.h"

// Hands out the same factory at each call, whatever the flag, so the windows the application
// creates can be inspected through the environment's FabriqueFenetres.
class TInstanciateurFabriqueEssai : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  explicit TInstanciateurFabriqueEssai(IPtr<IFabriqueProgressionAsync> AFabrique)
      : TObjetInterfacable(true), FFabrique(std::move(AFabrique)) {}
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool) override { return FFabrique; }

 private:
  IPtr<IFabriqueProgressionAsync> FFabrique;
};

// Answers at once instead of waiting for a user, so a message never blocks the test. The texts are
// kept in the order they were shown; captions and the other arguments are dropped.
class TMessagesEssai : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TMessagesEssai() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const std::string& ATexte, const std::string&, uint8_t, uint16_t, void*, bool, bool, bool,
                          bool AHtml) override {
    Textes.push_back(ATexte);
    Html.push_back(AHtml);
    return 1;
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string&, uint32_t, uint8_t, uint16_t, bool, bool,
                                   bool) override {
    // This variant receives no markup flag, so nothing is added to Html.
    Textes.push_back(ATexte);
    return 1;
  }
  bool AvecSkin() override { return false; }
  std::vector<std::string> Textes;
  std::vector<bool> Html;  // whether each text was given as markup
};

class TEnvironnementRoute {
 public:
  // AAvecNss is passed on to the temporary stores. With AApprouverAutorite false the service's
  // authority stays out of ROOT, which lets a test meet a server whose certificate is not trusted.
  explicit TEnvironnementRoute(simhebergement::TOptionsServiceSimule AOptions = {}, bool AAvecNss = false,
                               bool AApprouverAutorite = true)
      : FMagasins(AAvecNss), FHorlogeInstallee(FHorloge), Service(std::move(AOptions)) {
    DefinirBoucleEvenementsPrincipale(&Boucle);
    Attente = CreerInterface<IAttente, TAttenteApplication>(&Boucle);
    if (AApprouverAutorite) {
      // Adds a reference for the context about to be built, so that the service keeps its own.
      X509_up_ref(Service.Autorite().Certificat());
      certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Service.Autorite().Certificat()));
    }
    Session = std::make_unique<TSessionClientsHttp>(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
    Information = CreerInterface<IInformationApplication, TInformationApplication>(
        "Solvard", PVR_NONASSIGNE, GAT_Client, TypeVersion{26, 1}, 2, FRANCE, SEN_Aucune);
    // The options must be saved before the defaults overwrite them, and the two addresses come
    // last because they belong to the service already built in the initialiser list.
    FOptionsSauvees = OptionsSolvard();
    OptionsSolvard() = OptionsSolvardParDefaut();
    OptionsSolvard().debug = true;
    OptionsSolvard().UrlWSInstallationHebergement = Service.UrlInstallation();
    OptionsSolvard().UrlWSUrlSolvard = Service.UrlConsole();

    auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // The raw pointer gives the test access to the concrete class, while the IPtr taken on the
    // next line keeps the object alive for as long as the environment.
    FabriqueFenetres = Creer<TFabriqueMerePatienceSansFenetre>(false);
    FGardeFabrique = IPtr<IFabriqueProgressionAsync>(FabriqueFenetres);
    extensions.AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                                IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueEssai>(FGardeFabrique))));
    Messages = Creer<TMessagesEssai>();
    FGardeMessages = IPtr<IGestionMessageSimple>(Messages);
    extensions.AjouterExtension(IPileGestionMessageSimple::IID,
                                IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(FGardeMessages))));
    // The lambda captures this, so the destructor has to remove it before the environment goes
    // away.
    TUtilisateurSolvard::DefinirOuvreurConsole([this](const std::string& AAdresse) { AdressesOuvertes.push_back(AAdresse); });
  }

  // Order matters: the opener that points to this object goes first, the session is released while
  // its service still runs, and the wait service is dropped before the main loop is unset.
  ~TEnvironnementRoute() {
    TUtilisateurSolvard::DefinirOuvreurConsole(nullptr);
    auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    extensions.SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
    extensions.SupprimerExtension(IPileGestionMessageSimple::IID);
    OptionsSolvard() = FOptionsSauvees;
    Session.reset();
    Service.Arreter();
    Attente.reset();
    DefinirBoucleEvenementsPrincipale(nullptr);
  }
  // The loop's address and this have been handed out, so a copy would leave them pointing to the
  // first object.
  TEnvironnementRoute(const TEnvironnementRoute&) = delete;
  TEnvironnementRoute& operator=(const TEnvironnementRoute&) = delete;

  // From another thread: once the service has received ANombre calls of the operation, presses
  // the interrupt button of the interruptible wait window (on the main loop's thread).
  std::thread InterrompreApres(const std::string& AOperation, size_t ANombre) {
    // Polls up to 5000 times with 2 ms pauses, about 10 s, then posts the press even if the count
    // was not reached, so the thread always ends. The caller must join it before the environment
    // is destroyed.
    return std::thread([this, AOperation, ANombre] {
      for (int i = 0; i < 5000 && Service.Appels(AOperation).size() < ANombre; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Boucle.Poster([this] { AppuyerInterruption(); });
    });
  }
  void AppuyerInterruption() {
    // Looks only at the option, not at whether the window is shown.
    for (const auto& [id, etat] : FabriqueFenetres->Fenetres())
      if (etat.Options & VrPOAvecInterruption) FabriqueFenetres->DemanderInterruption(id);
  }
  // Windows shown now.
  int FenetresAffichees() const {
    int n = 0;
    for (const auto& [id, etat] : FabriqueFenetres->Fenetres()) n += etat.Affichee ? 1 : 0;
    return n;
  }
  int64_t Maintenant() { return FHorloge.TickCountMs(); }

 private:
  // Declaration order is construction order: the stores come first and are destroyed last, after
  // the service, and the clock exists before the object that installs it.
  TMagasinsTemporaires FMagasins;
  THorlogeVirtuelle FHorloge;
  THorlogeInstallee FHorlogeInstallee;
  TypeOptionsSolvard FOptionsSauvees;
  IPtr<IFabriqueProgressionAsync> FGardeFabrique;
  IPtr<IGestionMessageSimple> FGardeMessages;

 public:
  simhebergement::TServiceHebergementSimule Service;
  TBoucleEvenements Boucle;
  IPtr<IAttente> Attente;
  std::unique_ptr<TSessionClientsHttp> Session;
  IPtr<IInformationApplication> Information;
  // Both raw pointers are non-owning; FGardeFabrique and FGardeMessages hold the references.
  TFabriqueMerePatienceSansFenetre* FabriqueFenetres = nullptr;
  TMessagesEssai* Messages = nullptr;
  std::vector<std::string> AdressesOuvertes;
};
