/*
 * Runs an application's life cycle around a shared dictionary of extensions, in which services are
 * registered and looked up by interface GUID. The constructor registers what the caller supplies,
 * Initialiser builds the standard services on top of it, Finaliser removes those, and the
 * destructor removes the constructor's own. Initialiser also gives the process an identity derived
 * from its program path, from which the desktop's window class name is computed. Derived classes
 * supply Executer and the error hooks, and those that override Initialiser or Finaliser must call
 * the base versions to keep the standard services.
 */
#include "core/ApplicationTremalin.h"

#include <cstdio>

#include "core/Chaine.h"
#include "core/ClasseFinalisable.h"
#include "core/GestionIcu.h"
#include "core/I_GestionGlobaleEvenements.h"
#include "core/ImplDossierSpecial.h"
#include "core/ImplListePersistanceParametresApplicatif.h"
#include "core/ImplSurchargeRepertoiresWindows.h"
#include "core/Mathematique.h"
#include "core/OptionsLibrairies.h"
#include "core/RestrictionsApiWindows.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/IdentiteProcessus.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/NomThread.h"
#include "platform/ws/ClasseFenetres.h"

// The comma operator makes the detection of API restrictions run before the dictionary is first
// requested here. The execution context is registered only along with application information;
// without the latter it is ignored.
TApplicationTremalin::TApplicationTremalin(const IPtr<IInformationApplication>& AInformationApplication,
                                           const IPtr<IContexteExecution>& AContexteExecution,
                                           bool AOrdreStrictSuppressions)
    : FDictionnaireExtensions((DetecterRestrictionsApiWindows(),
                               &TSingletonDictionnaireExtensions::GetDictionnaireExtensions(AOrdreStrictSuppressions))) {
  if (AInformationApplication) {
    FDictionnaireExtensions->AjouterExtension(IInformationApplication::IID, IPtr<IInterface>(AInformationApplication));
    if (AContexteExecution)
      FDictionnaireExtensions->AjouterExtension(IContexteExecution::IID, IPtr<IInterface>(AContexteExecution));
  }
  FDictionnaireExtensions->AjouterExtension(
      ISurchargeRepertoiresWindows::IID,
      IPtr<IInterface>(CreerInterface<ISurchargeRepertoiresWindows, TSurchargeRepertoireWindows>()));
}

TApplicationTremalin::~TApplicationTremalin() {
  try {
    // The extensions go in the reverse order of their registration, and the early finalisation
    // runs only after all three are removed.
    TDictionnaireExtensions& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions(false);
    d.SupprimerExtension(ISurchargeRepertoiresWindows::IID);
    d.SupprimerExtension(IContexteExecution::IID);
    d.SupprimerExtension(IInformationApplication::IID);
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  } catch (...) {
    // A destructor must not throw; the registry is owned by this thread, so nothing is expected here.
  }
}

// Every failure of a step reaches its hook: the program's own exceptions and the standard library's
// (an allocation that fails, a file-system call that throws) alike.
void TApplicationTremalin::Execute() {
  try {
    Initialiser();
  } catch (const std::exception& E) {
    TraiterErreurInitialisation(NomClasseException(E), E.what());
    // Initialiser may have stopped at any step, so Finaliser has to cope with services that were
    // never registered.
    FinaliserProtege();
    return;
  }
  try {
    // Only exceptions derived from std::exception are caught; anything else leaves Execute without
    // running Finaliser. The hooks run inside the catch blocks, so one that throws skips it too.
    Executer();
  } catch (const std::exception& E) {
    TraiterErreurExecution(NomClasseException(E), E.what());
  }
  FinaliserProtege();
}

void TApplicationTremalin::FinaliserProtege() {
  try {
    Finaliser();
  } catch (const std::exception& E) {
    TraiterErreurFinalisation(NomClasseException(E), E.what());
  }
}

void TApplicationTremalin::AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  FDictionnaireExtensions->AjouterExtension(AGuid, AExtension);
}

void TApplicationTremalin::AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension) {
  FDictionnaireExtensions->AjouterExtensions(AGuids, AExtension);
}

void TApplicationTremalin::SupprimerExtension(const TGUID& AGuid) { FDictionnaireExtensions->SupprimerExtension(AGuid); }

// By default there is no help: showing it does nothing and its title is empty.
void TApplicationTremalin::AfficherAide(const std::string&) {}

std::string TApplicationTremalin::TitreAide(const std::string&) { return {}; }

void TApplicationTremalin::Initialiser() {
  DefinirNomThread(NomThreadPrincipal);
  DefinirIdentiteProcessusApplication();

  // The standard services of every application.
  IPtr<IContexteExecution> contexte = GetExtension<IContexteExecution>(true);
  IPtr<IDossierSpecial> dossierSpecial = GetExtension<IDossierSpecial>(true);
  IPtr<IInformationApplication> identite = GetExtension<IInformationApplication>(true);
  // This lookup does not allow a null result, unlike the three above, because the constructor
  // always registers the overrides.
  IPtr<ISurchargeRepertoiresWindows> surcharges = GetExtension<ISurchargeRepertoiresWindows>();
  // A program whose "instance" is not a plain folder name refuses to start.
  ParametreInstance();
  // A folder service registered beforehand is kept, and without application information none is
  // created.
  if (identite && !dossierSpecial)
    AjouterExtension(IDossierSpecial::IID,
                     IPtr<IInterface>(CreerInterface<IDossierSpecial, TDossierSpecial>(identite, contexte, surcharges)));
  AjouterExtension(IGestionIcu::IID, IPtr<IInterface>(CreerInterface<IGestionIcu, TGestionIcu>(
                                          OptionsLibrairiesGlobales().ComparaisonsParIcu)));
  if (TFabriqueGestionGlobaleEvenements fabrique = FabriqueGestionGlobaleEvenements())
    AjouterExtension(IGestionGlobaleEvenements::IID, IPtr<IInterface>(fabrique()));
  AjouterExtension(
      IListePersistanceParametresApplicatif::IID,
      IPtr<IInterface>(CreerInterface<IListePersistanceParametresApplicatif, TListePersistanceParametresApplicatif>()));
}

void TApplicationTremalin::Finaliser() {
  SupprimerExtension(IListePersistanceParametresApplicatif::IID);
  // The closing notice goes out before the event manager is unregistered, while the ICU and
  // special-folder services are still available. The manager is optional, since its factory may be
  // absent, hence the lookup that accepts null.
  if (IPtr<IGestionGlobaleEvenements> evenements = GetExtension<IGestionGlobaleEvenements>(true))
    evenements->NotifierFermetureApplication();
  SupprimerExtension(IGestionGlobaleEvenements::IID);
  SupprimerExtension(IGestionIcu::IID);
  SupprimerExtension(IDossierSpecial::IID);
}

std::string TApplicationTremalin::CheminProgrammeIdentite() { return CheminExecutable(); }

std::vector<TypeDossierConnu> TApplicationTremalin::DossiersProgrammes() {
  // Where programs are installed on this system: /opt for packaged programs, /usr/local for the rest.
  return {{FOLDERID_ProgramFilesX64, "/opt"}, {FOLDERID_ProgramFilesX86, "/usr/local"}};
}

std::string TApplicationTremalin::CalculerIdentiteProcessus(const std::string& ACheminProgramme,
                                                            const std::vector<TypeDossierConnu>& ADossiers) {
  for (const auto& dossier : ADossiers) {
    if (dossier.Chemin.empty()) continue;
    std::string prefixe = dossier.Chemin;
    // The final separator keeps "/opt" from matching "/optional/app". For "/opt/x/app" the prefix
    // is "/opt/", 5 characters, so substr(4) keeps "/x/app" after the GUID. The first matching
    // folder wins.
    if (prefixe.back() != '/') prefixe += '/';
    if (CommenceParLocale(prefixe, ACheminProgramme))
      return dossier.Id.ToString() + ACheminProgramme.substr(prefixe.size() - 1);
  }
  return ACheminProgramme;
}

std::string TApplicationTremalin::ClasseFenetresIdentite(const std::string& AIdentite) {
  char hexa[16];
  // The checksum is padded to eight digits, so 0x1f gives "0000001f". Desktop entries carry the
  // resulting name, so changing this format would break their window grouping.
  std::snprintf(hexa, sizeof hexa, "%08x", TMethodesMathematique::Crc32_Old(AIdentite));
  return std::string("solvard-") + hexa;
}

void TApplicationTremalin::DefinirIdentiteProcessusApplication() {
  DefinirIdentiteProcessusSeule();
  // The desktop groups the windows by a name made of the identity, which the desktop entry names too.
  if (!IdentiteProcessus().empty()) DefinirClasseFenetres(ClasseFenetresIdentite(IdentiteProcessus()));
}

void TApplicationTremalin::DefinirIdentiteProcessusSeule() {
  if (!IdentiteProcessus().empty()) return;
  const std::string chemin = CheminProgrammeIdentite();
  if (chemin.empty()) return;
  std::string identite = CalculerIdentiteProcessus(chemin, DossiersProgrammes());
  for (;;) {
    // Any result other than E_INVALIDARG ends the attempts, whether success or another failure. A
    // refused identity of 140 UTF-16 units is shortened and tried again, while one of 127 or fewer
    // is given up. The loop relies on each shortening making progress.
    if (DefinirIdentiteProcessus(identite) != E_INVALIDARG) return;
    const size_t longueur = LongueurUtf16(identite);
    if (longueur <= 127) return;  // refused and not too long: left unset
    identite = RaccourcirIdentiteProcessus(identite);
  }
}
