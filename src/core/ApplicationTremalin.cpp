#include "core/ApplicationTremalin.h"

#include "core/Chaine.h"
#include "core/ClasseFinalisable.h"
#include "core/RestrictionsApiWindows.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/IdentiteProcessus.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/NomThread.h"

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
}

TApplicationTremalin::~TApplicationTremalin() {
  try {
    TDictionnaireExtensions& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions(false);
    d.SupprimerExtension(IContexteExecution::IID);
    d.SupprimerExtension(IInformationApplication::IID);
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  } catch (...) {
    // A destructor must not throw; the registry is owned by this thread, so nothing is expected here.
  }
}

void TApplicationTremalin::Execute() {
  try {
    Initialiser();
  } catch (const Exception& E) {
    TraiterErreurInitialisation(E.ClassName(), E.Message());
    FinaliserProtege();
    return;
  }
  try {
    Executer();
  } catch (const Exception& E) {
    TraiterErreurExecution(E.ClassName(), E.Message());
  }
  FinaliserProtege();
}

void TApplicationTremalin::FinaliserProtege() {
  try {
    Finaliser();
  } catch (const Exception& E) {
    TraiterErreurFinalisation(E.ClassName(), E.Message());
  }
}

void TApplicationTremalin::AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) {
  FDictionnaireExtensions->AjouterExtension(AGuid, AExtension);
}

void TApplicationTremalin::AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension) {
  FDictionnaireExtensions->AjouterExtensions(AGuids, AExtension);
}

void TApplicationTremalin::SupprimerExtension(const TGUID& AGuid) { FDictionnaireExtensions->SupprimerExtension(AGuid); }

void TApplicationTremalin::AfficherAide(const std::string&) {}

std::string TApplicationTremalin::TitreAide(const std::string&) { return {}; }

void TApplicationTremalin::Initialiser() {
  DefinirNomThread(NomThreadPrincipal);
  DefinirIdentiteProcessusApplication();
}

void TApplicationTremalin::Finaliser() {}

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
    if (prefixe.back() != '/') prefixe += '/';
    if (CommenceParLocale(prefixe, ACheminProgramme))
      return dossier.Id.ToString() + ACheminProgramme.substr(prefixe.size() - 1);
  }
  return ACheminProgramme;
}

void TApplicationTremalin::DefinirIdentiteProcessusApplication() {
  if (!IdentiteProcessus().empty()) return;
  const std::string chemin = CheminProgrammeIdentite();
  if (chemin.empty()) return;
  std::string identite = CalculerIdentiteProcessus(chemin, DossiersProgrammes());
  for (;;) {
    if (DefinirIdentiteProcessus(identite) != E_INVALIDARG) return;
    const size_t longueur = LongueurUtf16(identite);
    if (longueur <= 127) return;  // refused and not too long: left unset
    identite = CopieUtf16(identite, 0, 63) + CopieUtf16(identite, longueur - 64, 64);
  }
}
