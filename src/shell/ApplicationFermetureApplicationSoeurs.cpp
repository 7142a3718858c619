/*
 * Finds the other running copies of one program file, stops them unless only a search was asked
 * for, and turns the count into the process exit code. Initialiser has to run first: it resolves
 * the running program's path and reads the search option, and Executer passes both to
 * FermerApplicationsSoeurs. The error methods print the message on the error output and give each
 * phase its own code.
 */
#include "shell/ApplicationFermetureApplicationSoeurs.h"

#include <cerrno>
#include <cstdio>

#include "core/ExceptionSysteme.h"
#include "core/LigneDeCommande.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/process/ProcessusSoeurs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "shell/ApplicationInstallation.h"

int FermerApplicationsSoeurs(const std::string& AProgramme, bool ARechercheSeule, int64_t ADelaiMs) {
  std::vector<TProcessusSoeur> soeurs;
  if (!ProcessusDuProgramme(AProgramme, soeurs)) {
    // errno is copied at once, since loading or formatting the message could overwrite it.
    const int code = errno;
    throw Exception(Format(LoadResString(ApplicationFermetureApplicationSoeurs_RS_ListeProcessus_S), {TexteErreurSysteme(static_cast<uint32_t>(code))}));
  }
  if (!ARechercheSeule)
    for (const TProcessusSoeur& soeur : soeurs) (void)ArreterProcessus(soeur, AProgramme, ADelaiMs);
  // Counts the copies found, whatever ArreterProcessus answered for them.
  return static_cast<int>(soeurs.size());
}

TApplicationFermetureApplicationSoeurs::TApplicationFermetureApplicationSoeurs() : TApplicationTremalin(nullptr, nullptr) {}

void TApplicationFermetureApplicationSoeurs::Initialiser() {
  TApplicationTremalin::Initialiser();
  FCheminCompletApplication = CheminExecutable();
  if (FCheminCompletApplication.empty()) throw Exception(LoadResString(ApplicationFermetureApplicationSoeurs_RS_CheminIntrouvable));
  FChercherSeulement = TLigneDeCommande::ParametrePresent("RechercherUniquement");
}

void TApplicationFermetureApplicationSoeurs::Executer() {
  const int n = FermerApplicationsSoeurs(FCheminCompletApplication, FChercherSeulement);
  // With two copies found, a search ends with 2 and a closing run with 1.
  CodeSortieProcessus() = n >= 1 && FChercherSeulement ? CodeSortieSoeursTrouvees : CodeSortieSoeursTermine;
}

void TApplicationFermetureApplicationSoeurs::TraiterErreurInitialisation(const std::string&, const std::string& AMessage) {
  std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
  CodeSortieProcessus() = CodeSortieSoeursErreurInitialisation;
}

void TApplicationFermetureApplicationSoeurs::TraiterErreurExecution(const std::string&, const std::string& AMessage) {
  std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
  CodeSortieProcessus() = CodeSortieSoeursErreurExecution;
}

void TApplicationFermetureApplicationSoeurs::TraiterErreurFinalisation(const std::string&, const std::string& AMessage) {
  std::fprintf(stderr, "solvard: %s\n", AMessage.c_str());
  CodeSortieProcessus() = CodeSortieSoeursErreurFinalisation;
}
