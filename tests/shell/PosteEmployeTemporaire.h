#pragma once
// Temporary certificate stores and registry hives in which a test may make this machine a staff
// workstation (the staff thumbprint of 2026 is then the installed certificate's).

#include <vector>

#include "net/MagasinsTemporaires.h"
#include "platform/registry/Registre.h"
#include "shell/UtilitairePosteEmployeTremalin.h"

class TPosteEmployeTemporaire {
 public:
  TPosteEmployeTemporaire() {
    TRegistre::DefinirFichiersRuches(Magasins.Dossier() + "/machine.json", Magasins.Dossier() + "/utilisateur.json");
    DefinirEmpreintesPosteEmploye({});
  }
  ~TPosteEmployeTemporaire() {
    DefinirEmpreintesPosteEmploye({});
    TRegistre::DefinirFichiersRuches("", "");
  }
  TPosteEmployeTemporaire(const TPosteEmployeTemporaire&) = delete;
  TPosteEmployeTemporaire& operator=(const TPosteEmployeTemporaire&) = delete;

  // The staff certificate of 2026, valid until AFinJours from now, in the machine's personal store.
  void InstallerCertificat(int AFinJours) {
    testpki::TDemandeCertificat d;
    d.NomCommun = "Poste employé";
    d.FinJours = AFinJours;
    d.DebutJours = AFinJours - 10;
    auto identite = Autorite.Emettre(d);
    auto pfx = certstore::ImporterPfx(identite.ExporterPkcs12("s", "Poste"), "s", certstore::TypeGenreCles::Machine, false);
    certstore::OuvrirMagasinSysteme("MY", true)->Ajouter(*pfx->Enumerer().at(0));
    std::vector<std::vector<std::vector<uint8_t>>> table(9, std::vector<std::vector<uint8_t>>(3));
    table[2026 - 2018][0] = identite.Empreinte();
    DefinirEmpreintesPosteEmploye(table);
  }
  // The machine's exemption flag.
  static void Deroger(bool AValeur) {
    TRegistre r(rrMachine);
    if (r.OuvrirCle(CleUsageInterne, true)) r.EcrireEntier(ValeurDerogationPosteEmploye, AValeur ? 1 : 0);
  }

  TMagasinsTemporaires Magasins;
  testpki::TAutoriteTest Autorite;
};
