/*
 * Starts, runs and ends the desktop launcher through a chain of application classes that call
 * their base at each stage. Starting checks the installation, the XML and ICU support, adds
 * message boxes, wait windows and spell checking, then creates the HTTP sessions, the settings and
 * the optional services. CreerFichePrincipale builds the window on top of these,
 * ApresBouclePrincipale lets go of it, and Finaliser takes down the rest. Flags note which
 * extensions the object added itself, so that one already present at the start is not removed at
 * the end. A run without a window layer gets its messages on the error output.
 */
#include "shell/ApplicationLanceurSolvard.h"

#include "core/I_ListePersistanceParametresApplicatif.h"
#include "inputs/FicheCP_SpellRichEdit.h"
#include "inputs/InerteTremalinSpellChecker.h"
#include "shell/ApplicationInstallation.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "shell/UtilitairePosteEmployeTremalin.h"
#include "forms/ImplGestionMessageSimpleSkin.h"
#include "forms/VrFichePatience.h"
#include "forms/VrPoliceSymboles.h"
#include "shell/InstanciateursServicesComposants.h"
#include "shell/ControlesDemarrage.h"
#include "ipc/GestionnaireInterlocuteurs.h"
#include "ipc/FabriqueProgression.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/ProcessusSoeurs.h"
#include "core/FragmentSgml.h"
#include "core/TextesSecrets.h"
#include "core/Texte.h"
#include "html/VrHTMLUtils.h"

namespace {

// A message as the terminal shows it: plain text on one line (markup read, its blocks and lines
// joined by dashes), without any secret.
std::string TexteTerminal(const std::string& ATexte, bool AHtml) {
  // Carriage returns become line feeds, so "a\r\n\r\nb" yields "a", some empty pieces and "b". The
  // empty pieces are skipped below, which gives "a — b".
  std::string texte = AHtml ? HtmlVersLignes(ATexte) : RemplacerTout(ATexte, "\r", "\n");
  std::string r;
  size_t debut = 0;
  // The bound is inclusive so that the last piece is also handled: its end is the text's size, and
  // the next start, size + 1, ends the loop. An empty text makes one pass and gives an empty
  // result.
  while (debut <= texte.size()) {
    size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) fin = texte.size();
    std::string ligne = Trim(texte.substr(debut, fin - debut));
    if (!ligne.empty()) r += (r.empty() ? "" : " — ") + ligne;
    debut = fin + 1;
  }
  // Masking comes last, on the joined line, which is the exact text that gets printed.
  return MasquerSecrets(r);
}

// The program's message boxes: the skinned message box (its text is never read as markup), and
// the text on the error output too, which is all a run without a window layer shows.
class TGestionMessageFenetre : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TGestionMessageFenetre() : TObjetInterfacable(true), FSkin(CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true)) {}
  int32_t AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                          uint16_t ABoutons, void* AExtra, bool A1, bool A2, bool A3, bool AOptions) override {
    std::fprintf(stderr, "solvard: %s\n", TexteTerminal(ATexte, AOptions && !AExtra).c_str());
    // Without a window layer nobody can answer, so the reply is fixed: mrOk for kinds 3, 4 and
    // errors, mrYes for the others. A caller asking a question must therefore accept that such a
    // run goes on as if the user had agreed.
    if (!TSystemeFenetres::Courant()) return (AGenre == 3 || AGenre == 4 || AGenre == GenreMessageErreur) ? mrOk : mrYes;
    return FSkin->AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AExtra, A1, A2, A3, AOptions);
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre, uint32_t ADelai, uint8_t AGenre,
                                   uint16_t ABoutons, bool A1, bool A2, bool A3) override {
    std::fprintf(stderr, "solvard: %s\n", TexteTerminal(ATexte, A3).c_str());
    // No wait takes place here: the caller gets 0 at once, whatever the delay.
    if (!TSystemeFenetres::Courant()) return 0;
    return FSkin->AfficherMessageAvecDelai(ATexte, ATitre, ADelai, AGenre, ABoutons, A1, A2, A3);
  }
  bool AvecSkin() override { return true; }

 private:
  IPtr<IGestionMessageSimple> FSkin;
};

class TInstanciateurFabriqueSansFenetre : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  TInstanciateurFabriqueSansFenetre() : TObjetInterfacable(true), FFabrique(Creer<TFabriqueMerePatienceSansFenetre>(false)) {}
  // The same factory is handed out on every call, and the argument makes no difference.
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool) override { return FFabrique; }

 private:
  IPtr<IFabriqueProgressionAsync> FFabrique;
};

}  // namespace

// ---- Application levels ----

void TApplicationCommuneTremalin::Initialiser() {
  // Fetched before the try block because the handler needs it to tell a broken installation from
  // other failures.
  auto info = GetExtension<IInformationApplication>();
  try {
    TApplicationTremalinVcl::Initialiser();
  } catch (const std::exception&) {
    // A broken installation is what the user must hear of first, display or not.
    if (info->InstallationIncorrecte())
      throw Exception(LoadResString(ApplicationCommuneTremalin_RS_EchecLecturePaysDistribution));
    throw;
  }
  VerifierDomXml();
  VerifierIcu(*info, *GetExtension<IGestionIcu>());
  if (info->InstallationIncorrecte()) throw Exception(LoadResString(ApplicationCommuneTremalin_RS_EchecLecturePaysDistribution));
  // Remembers whether this object adds the extension; Finaliser removes it only in that case.
  FInterlocuteursAjoutes = !GetExtension<IGestionnaireInterlocuteurs>(true);
  if (FInterlocuteursAjoutes)
    AjouterExtension(IGestionnaireInterlocuteurs::IID,
                     IPtr<IInterface>(static_cast<IInterface*>(Creer<TGestionnaireInterlocuteurs>())));
  // The operations journal and the event log, from the services above the shell.
  if (auto& enregistrer = TJournauxApplication::Enregistrer()) {
    enregistrer(*this);
    // Set after the call returns, so Finaliser does not ask for the removal of journals whose
    // registration threw.
    FJournauxAjoutes = true;
  }
}

// The journals go first, while the other extensions are still registered. The flags are cleared
// along the way, so a second call does not remove the same things again.
void TApplicationCommuneTremalin::Finaliser() {
  if (FJournauxAjoutes && TJournauxApplication::Retirer()) TJournauxApplication::Retirer()(*this);
  FJournauxAjoutes = false;
  if (FInterlocuteursAjoutes) SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  FInterlocuteursAjoutes = false;
  TApplicationTremalinVcl::Finaliser();
}

IPtr<IGestionMessageSimple> TApplicationCommuneGraphique::CreerGestionMessages() {
  return CreerInterface<IGestionMessageSimple, TGestionMessageFenetre>();
}

// The message boxes and the component registry are put in place before the base class starts, so
// that the checks made there already find them. What depends on the window layer waits until after
// that call.
void TApplicationCommuneGraphique::Initialiser() {
  ChargerPoliceSymboles();
  FMessagesAjoutes = !GetExtension<IPileGestionMessageSimple>(true);
  if (FMessagesAjoutes)
    AjouterExtension(IPileGestionMessageSimple::IID,
                     IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(CreerGestionMessages()))));
  {
    auto* registre = Creer<TInstanciateursServicesComposants>();
    registre->FSpell = IPtr<IInterface>(
        static_cast<IInterface*>(static_cast<IInstanciateurSpellRichEditDialog*>(Creer<TInstanciateurRichEditDialog>())));
    InstanciateursServicesComposants() = IPtr<IInstanciateursServicesComposants>(registre);
  }
  // The multi-line entries find their correction dialog in the registry.
  DefinirFournisseurInstanciateurCorrection([] {
    // The registry is read at each call rather than captured, so a later replacement is seen. With
    // no registry the result is null.
    IPtr<IInstanciateurSpellRichEditDialog> f;
    if (InstanciateursServicesComposants()) (void)Supports(InstanciateursServicesComposants()->InstanciateurSpellRichEditDialog(), f);
    return f;
  });
  // The popup menus' search entry opens the search the registry holds (nothing while it holds none).
  DefinirSourceRechercheMenu([]() -> IPtr<IInstanciateurSearchPopupMenuItem> {
    IPtr<IInstanciateurSearchPopupMenuItem> r;
    if (const auto& registre = InstanciateursServicesComposants()) Supports(registre->InstanciateurSearchPopupMenuItem(), r);
    return r;
  });
  TApplicationCommuneTremalin::Initialiser();
  // Wait windows: skinned on a window layer, none without one.
  FPatienceAjoutee = !GetExtension<IInstanciateurFabriqueMerePatience>(true);
  if (FPatienceAjoutee) {
    // Both branches are converted to the same pointer type because the conditional operator cannot
    // choose between two unrelated classes. The choice is made once: a window layer set up later
    // would not change it.
    IPtr<IInterface> fabrique = TSystemeFenetres::Courant()
                                    ? IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueMerePatienceSkin>()))
                                    : IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueSansFenetre>()));
    AjouterExtension(IInstanciateurFabriqueMerePatience::IID, fabrique);
  }
  // Spell checking: the system's dictionaries when there are some, else a checker that finds nothing.
  TSpellTremalin::Init(CreerCorrecteurOrthographique());
  // Set only once Init has returned, so Finaliser does not clear a checker that was never
  // installed.
  FCorrecteurInstalle = true;
  // The data folder must be writable: the program keeps its settings and journals there.
  VerifierDossierDonnees(DossierDonneesApplicationCommunes() + "/Tremalin", GetExtension<IAttente>(true));
}

// The message boxes are removed after the base class has ended, so they stay available while it
// closes. The two providers are unset before the registry they read is released.
void TApplicationCommuneGraphique::Finaliser() {
  if (FCorrecteurInstalle) TSpellTremalin::SetNil();
  if (FPatienceAjoutee) SupprimerExtension(IInstanciateurFabriqueMerePatience::IID);
  TApplicationCommuneTremalin::Finaliser();
  if (FMessagesAjoutes) SupprimerExtension(IPileGestionMessageSimple::IID);
  DefinirSourceRechercheMenu(nullptr);
  DefinirFournisseurInstanciateurCorrection(nullptr);
  InstanciateursServicesComposants().reset();
}

// The holder is empty until another layer assigns it. FServices then stays null, which is why its
// uses in the launcher test it first.
std::function<std::unique_ptr<TServicesLanceur>()>& TServicesLanceur::Fabrique() {
  static std::function<std::unique_ptr<TServicesLanceur>()> f;
  return f;
}

// This is the same path as CheminEnregistrement of the installation mode, so the installation
// record and the launcher's settings share one file. A change of name has to be made in both
// places.
std::string TApplicationLanceurSolvard::CheminConfig() { return TypeEmplacementsInstallation::ParDefaut().DossierConfig + "/config.xcfg"; }

void TApplicationLanceurSolvard::Initialiser() {
  // The HTTP sessions keep their configuration in a settings file.
  RecenserPersistanceParametresApplicatif();
  // Everything below relies on the extensions that the base start registers, beginning with the
  // program information.
  TApplicationCommuneGraphique::Initialiser();
  auto info = GetExtension<IInformationApplication>();
  FSessions = IPtr<ISessionsClientsHttp>(
      Creer<TSessionsClientsHttpAppGraphique>(*info, DossierDonneesApplicationCommunes() + "/Tremalin", EstPosteEmploye(2026)));
  AjouterExtension(ISessionsClientsHttp::IID, IPtr<IInterface>(static_cast<IInterface*>(FSessions.get())));
  std::string version;
  // Joins the numbers with dots and no leading one: 2, 5, 0 gives "2.5.0".
  for (auto n : info->GetVersion().Numeros) version += (version.empty() ? "" : ".") + std::to_string(n);
  FConfig = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(CheminConfig(), version);
  // A settings object already listed for this level is kept. FConfig is then not listed, but it is
  // still given to the services and written at the end.
  if (auto liste = GetExtension<IListePersistanceParametresApplicatif>(true);
      liste && !liste->GetPersistance(FConfig->GetNiveauDossierSpecial()))
    liste->AjouterPersistance(FConfig);
  if (const auto& fabrique = TServicesLanceur::Fabrique()) {
    FServices = fabrique();
    // The services receive the sessions and the settings, so both must have been created by now.
    FServices->Initialiser(FSessions, FConfig);
  }
}

void TApplicationLanceurSolvard::CreerFichePrincipale() {
  TApplicationCommuneGraphique::CreerFichePrincipale();
  // A newer version being installed ends the program before its window is used.
  if (FServices && FServices->ChercherMiseAJourAuDemarrage()) Application().Terminate();
}

void TApplicationLanceurSolvard::ApresBouclePrincipale() {
  // The services are told first, while FichePrincipale still points to the window.
  if (FServices) FServices->ApresBouclePrincipale();
  FichePrincipale = nullptr;
  TApplicationCommuneGraphique::ApresBouclePrincipale();
}

// The services end before the settings are written, so that what they change while closing is
// saved too. The sessions and settings are released only after the base class has finished.
void TApplicationLanceurSolvard::Finaliser() {
  if (FServices) {
    FServices->Finaliser();
    FServices.reset();
  }
  if (FConfig) {
    try {
      (void)FConfig->EcrireFichier();
    } catch (const std::exception&) {
      // The settings stay as they were on disk; the program ends anyway.
    }
  }
  if (FSessions) SupprimerExtension(ISessionsClientsHttp::IID);
  TApplicationCommuneGraphique::Finaliser();
  FConfig.reset();
  FSessions.reset();
}

namespace {
// Screen pixels between the windows of two copies.
constexpr int DecalageCopie = 32;
}  // namespace

// Moves the window away from the centre when other copies of the program run, so that it does not
// cover theirs exactly. It changes nothing without a window layer, when the processes cannot be
// listed, or when this copy is alone.
void DecalerSurLesAutresCopies(TForm& AFiche) {
  std::vector<TProcessusSoeur> copies;
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s || !ProcessusDuProgramme(CheminExecutable(), copies) || copies.empty()) return;
  const TRect zone = s->ZoneTravailPres(AFiche.BoundsRect());
  // The shift stops growing at eight copies: 3 copies give 96 pixels, 12 give 256.
  const int decalage = DecalageCopie * static_cast<int>(std::min<size_t>(copies.size(), 8));
  // Centre plus shift, kept inside the work area. For an area from 0 to 1920, a width of 800 and
  // one other copy, this is 560 + 32 = 592. If the window is wider than the area, the outer max
  // wins and its left edge stays visible.
  const int gauche = std::max(zone.Left, std::min(zone.Left + (zone.Width() - AFiche.Width()) / 2 + decalage, zone.Right - AFiche.Width()));
  const int haut = std::max(zone.Top, std::min(zone.Top + (zone.Height() - AFiche.Height()) / 2 + decalage, zone.Bottom - AFiche.Height()));
  // The position mode is changed so that showing the form keeps the bounds set on the next line
  // instead of centring it again.
  AFiche.Position = TPosition::poDesigned;
  AFiche.SetBounds(gauche, haut, AFiche.Width(), AFiche.Height());
}

TApplicationLanceurSolvardSuperieur::TApplicationLanceurSolvardSuperieur(const IPtr<IInformationApplication>& AInfo,
                                                                         const IPtr<IContexteExecution>& AContexte, bool AOption,
                                                                         std::string ANomImageIcone, std::string ANomImageAPropos)
    : TApplicationLanceurSolvard(AInfo, AContexte, AOption),
      NomImageIcone(std::move(ANomImageIcone)),
      NomImageAPropos(std::move(ANomImageAPropos)) {}

void TApplicationLanceurSolvardSuperieur::CreerFichePrincipale() {
  TApplicationLanceurSolvard::CreerFichePrincipale();
  auto info = GetExtension<IInformationApplication>();
  auto attente = GetExtension<IAttente>();
  // The form is created with the program information alone, so the sessions and the wait service
  // reach it through the class. They are set just before the creation and cleared right after it.
  TFicheLanceurSolvard::DefinirServices(FSessions, attente);
  FichePrincipale = CreerFiche<TFicheLanceurSolvard>(info);
  TFicheLanceurSolvard::DefinirServices(nullptr, nullptr);
  FGestionEtat = IPtr<TGestionEtatApplicationTm>(Creer<TGestionEtatApplicationTm>(FichePrincipale, FSessions->SessionHttp(), attente, info));
  // Registered before the first state change, so that code reached by that change can already find
  // the extension.
  AjouterExtension(IGestionEtatApplication::IID, IPtr<IInterface>(static_cast<IInterface*>(FGestionEtat.get())));
  FGestionEtat->ChangerEtat(1);
  // Done before Show, so the window appears directly in its final place.
  DecalerSurLesAutresCopies(*FichePrincipale);
  FichePrincipale->Show();
}

// The state manager was given the main window, so it is withdrawn and released before the base
// class clears FichePrincipale.
void TApplicationLanceurSolvardSuperieur::ApresBouclePrincipale() {
  SupprimerExtension(IGestionEtatApplication::IID);
  FGestionEtat.reset();
  TApplicationLanceurSolvard::ApresBouclePrincipale();
}
