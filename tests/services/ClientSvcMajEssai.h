/*
 * Stands in for the update service with plain public fields: a test fills them, hands the client
 * to the code it checks, then reads the counters and lists back. No call here waits, contacts a
 * process or notifies a subscriber. Two calls change later answers: SetVersionConnue and
 * VerifierMiseAJour both replace the known version.
 */
#pragma once
// An update-service client for the tests: it answers prepared settings, state, known version and
// journals, and remembers the settings sent and the searches asked for.

#include <string>
#include <vector>

#include "core/ImplInformationApplication.h"
#include "services/I_ClientSvcMaj.h"

class TClientEssai : public TObjetInterfacable, public IClientSvcMaj {
 public:
  TClientEssai() : TObjetInterfacable(true) {
    Info = CreerInterface<IInformationApplication, TInformationApplication>("SOLVARDKC", PVR_SolvardKc, GAT_Client,
                                                                            TypeVersion{5, 2, 0, 0}, uint8_t(1), ITALIE,
                                                                            SEN_Aucune);
  }
  // The journals asked for by position: the prepared extracts, none past them.
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t AIndice) override {
    // With two extracts, positions 0 and 1 are parsed, while -1 and 2 give an empty node. The sign
    // is tested before the cast to size_t, which would turn -1 into a huge index.
    if (AIndice < 0 || AIndice >= static_cast<int32_t>(Extraits.size())) return {};
    return TNoeudXml::ChargerDocument(Extraits[static_cast<size_t>(AIndice)]);
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }
  bool GetPretAServir() override { return Pret; }
  bool ServiceTelechargementAccessible() override { return Telechargement; }
  TypeParamClientSvcMajV1 GetParametres() override { return Parametres; }
  // Only recorded: GetParametres keeps answering the prepared Parametres, whatever was sent.
  void SetParametres(const TypeParamClientSvcMajV1& A) override { Envoyes.push_back(A); }
  IPtr<IInformationApplication> GetInformationApplication() override { return Info; }
  TypeVersion GetVersionConnue() override { return Connue; }
  void SetVersionConnue(const TypeVersion& A) override { Connue = A; }
  void Demarrer() override {}
  void Arreter() override {}
  // Returns at once even when Pret is false.
  void AttendrePretAServir() override { ++Attentes; }
  bool VerifierMiseAJour() override {
    ++Recherches;
    // One minor version above the 5.2 that Info announces, so a search makes a newer version known
    // while still returning false.
    Connue = TypeVersion{5, 3, 0, 0};
    return false;
  }
  // The output parameters are left untouched, so they hold nothing to read after the false.
  bool MajProgrammee(TypeProduitTremalin&, TypeGenreApplicationTremalin&, TypeVersion&, int32_t&, TypeNatureDelaiAvantMaj&) override {
    return false;
  }
  void Abonner(const IPtr<IAbonneClientSvcMaj>&) override {}
  void Desabonner(const IPtr<IAbonneClientSvcMaj>&) override {}
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return nullptr; }

  IPtr<IInformationApplication> Info;
  std::vector<std::string> Extraits;
  bool Pret = true;
  bool Telechargement = true;
  TypeParamClientSvcMajV1 Parametres;
  TypeVersion Connue;
  std::vector<TypeParamClientSvcMajV1> Envoyes;
  int Attentes = 0;
  int Recherches = 0;
};
