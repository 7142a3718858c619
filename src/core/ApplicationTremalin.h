#pragma once
// The root of the chain of application classes. The program entry creates one application object
// on the main thread, calls Execute once and destroys it. Execute runs the three steps
// Initialiser, Executer and Finaliser, each protected: a failure goes to that step's error hook,
// and a failed Initialiser still runs Finaliser (but not Executer).

#include <string>
#include <utility>
#include <vector>

#include "core/DictionnaireExtensions.h"
#include "core/I_ContexteExecution.h"
#include "core/I_InformationApplication.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Interface.h"

// The name of the main thread.
inline constexpr const char* NomThreadPrincipal = "Thread principal";

// The known folders under which programs are installed, tried in order for the process identity:
// the 64-bit program-files folder, then the 32-bit one.
inline constexpr TGUID FOLDERID_ProgramFilesX64 = TGUID::Litteral("{6D809377-6AF0-444B-8957-A3773F02200E}");
inline constexpr TGUID FOLDERID_ProgramFilesX86 = TGUID::Litteral("{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}");

struct TypeDossierConnu {
  TGUID Id;
  std::string Chemin;
};

class TApplicationTremalin {
 public:
  TApplicationTremalin(const IPtr<IInformationApplication>& AInformationApplication,
                       const IPtr<IContexteExecution>& AContexteExecution, bool AOrdreStrictSuppressions = false);
  TApplicationTremalin(const TApplicationTremalin&) = delete;
  TApplicationTremalin& operator=(const TApplicationTremalin&) = delete;
  virtual ~TApplicationTremalin();

  void Execute();

  void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension);
  void AjouterExtensions(const std::vector<TGUID>& AGuids, const IPtr<IInterface>& AExtension);
  void SupprimerExtension(const TGUID& AGuid);
  template <class I>
  IPtr<I> GetExtension(bool AAutoriserNil = false) {
    IPtr<IInterface> brut = FDictionnaireExtensions->GetNonType(IIDDe<I>(), AAutoriserNil);
    IPtr<I> r;
    if (brut) Supports<I>(brut.get(), r);
    return r;
  }

  virtual void AfficherAide(const std::string& AIdentifiant);
  virtual std::string TitreAide(const std::string& AIdentifiant);

  // The desktop's name of the windows of a process of that identity (the desktop entry's StartupWMClass).
  static std::string ClasseFenetresIdentite(const std::string& AIdentite);
  // The process identity computed from a program path and the known program folders: the folder's
  // GUID followed by the path below it (from its separator on), or the full path.
  static std::string CalculerIdentiteProcessus(const std::string& ACheminProgramme,
                                               const std::vector<TypeDossierConnu>& ADossiers);

 protected:
  virtual void Initialiser();
  virtual void Executer() = 0;
  virtual void Finaliser();
  // AClasse is the exception's class name.
  virtual void TraiterErreurInitialisation(const std::string& AClasse, const std::string& AMessage) = 0;
  virtual void TraiterErreurExecution(const std::string& AClasse, const std::string& AMessage) = 0;
  virtual void TraiterErreurFinalisation(const std::string& AClasse, const std::string& AMessage) = 0;

  // What the process identity is computed from; tests give their own.
  virtual std::string CheminProgrammeIdentite();
  virtual std::vector<TypeDossierConnu> DossiersProgrammes();
  // Gives the process its identity unless it already has one, and the desktop its windows' class
  // (the initialise step calls it).
  void DefinirIdentiteProcessusApplication();

  TDictionnaireExtensions& DictionnaireExtensions() { return *FDictionnaireExtensions; }

 private:
  void DefinirIdentiteProcessusSeule();
  void FinaliserProtege();

  TDictionnaireExtensions* FDictionnaireExtensions;
};
