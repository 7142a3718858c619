/*
 * Gives each test a temporary folder of its own and takes it away afterwards, along with what was
 * registered for the whole process. A test writes its dictionaries with Ecrire, installs a checker
 * and reads results back with Lire. Messages is optional: a test that calls it gets a handler
 * whose recorded texts it can check. TearDown clears the checker before deleting the folder it may
 * point to.
 */
#pragma once
// What the spelling tests share: a spelling folder of their own, the checker installed in the
// locator, and a message handler that records what the user was asked and answers for them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "inputs/I_SpellTremalin.h"

// Found by the test framework through argument-dependent lookup, so it has to stay outside
// testsolvard, beside the type it prints.
inline void PrintTo(const TSpellingErrorRec& AErreur, std::ostream* AFlux) {
  *AFlux << "{" << AErreur.Start << ", " << AErreur.Length << ", " << AErreur.CorrectiveAction << ", \"" << AErreur.Word
         << "\"}";
}

namespace testsolvard {

class TMessagesEnregistres : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  explicit TMessagesEnregistres(int32_t AReponse) : TObjetInterfacable(true), Reponse(AReponse) {}
  int32_t AfficherMessage(bool, const std::string& ATexte, const std::string&, uint8_t, uint16_t, void*, bool, bool,
                          bool, bool) override {
    Vus.push_back(ATexte);
    return Reponse;
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string&, uint32_t, uint8_t, uint16_t, bool,
                                   bool, bool) override {
    Vus.push_back(ATexte);
    return Reponse;
  }
  bool AvecSkin() override { return false; }
  // Public and read at each message, so a test can change the answer after the handler is
  // registered.
  int32_t Reponse;
  std::vector<std::string> Vus;
};

class OrthographeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable array and not a string
    // literal.
    char modele[] = "/tmp/solvard-orthographe-XXXXXX";
    Dossier = ::mkdtemp(modele);
  }
  void TearDown() override {
    TSpellTremalin::SetNil();
    // FPile is set by Messages alone, so a test that never called it has no extension to remove.
    if (FPile)
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID);
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(Dossier, ec);
  }
  TMessagesEnregistres* Messages(int32_t AReponse) {
    TMessagesEnregistres* m = Creer<TMessagesEnregistres>(AReponse);
    FPile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(m));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IPileGestionMessageSimple::IID,
                                                                                    IPtr<IInterface>(FPile));
    return m;
  }
  std::string Ecrire(const std::string& ARelatif, const std::string& AOctets) {
    std::filesystem::path p = std::filesystem::path(Dossier) / ARelatif;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps "\r\n" as written, and the temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << AOctets;
    return p.string();
  }
  static std::string Lire(const std::string& AChemin) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream f(AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string Dossier;
  IPtr<IPileGestionMessageSimple> FPile;
};

}  // namespace testsolvard
