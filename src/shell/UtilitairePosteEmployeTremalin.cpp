/*
 * Tells whether the machine counts as a staff workstation, from a registry flag and a search of a
 * certificate store. Each answer is worked out on first demand and kept in one process-wide state
 * guarded by its mutex, even the negative answer that follows an exception. The answers stay until
 * DefinirEmpreintesPosteEmploye replaces the thumbprints and drops them.
 */
#include "shell/UtilitairePosteEmployeTremalin.h"

#include <map>
#include <mutex>

#include "core/VrTickCount.h"
#include "net/Certificat.h"
#include "platform/registry/Registre.h"

namespace {

struct TEtatPosteEmploye {
  std::mutex Verrou;
  std::optional<bool> Derogation;
  std::map<std::pair<uint16_t, uint8_t>, TypeEtatCertificatPosteEmploye> Etats;
  // By year from 2018, three columns each; empty thumbprints until a deployment sets them.
  std::vector<std::vector<std::vector<uint8_t>>> Empreintes = std::vector<std::vector<std::vector<uint8_t>>>(
      9, std::vector<std::vector<uint8_t>>(3));
};

TEtatPosteEmploye& Etat() {
  static TEtatPosteEmploye e;
  return e;
}

}  // namespace

bool DerogationPosteEmployeActive() {
  auto& e = Etat();
  std::lock_guard<std::mutex> v(e.Verrou);
  if (!e.Derogation) {
    bool valeur = false;
    try {
      TRegistre r(rrMachine);
      int64_t n = 0;
      std::string t;
      if (r.OuvrirCleLectureSeule(CleUsageInterne)) {
        if (r.TryLireEntier(ValeurDerogationPosteEmploye, n))
          valeur = n != 0;
        else if (r.TryLireChaine(ValeurDerogationPosteEmploye, t))
          valeur = t == "1" || t == "-1" || t == "True" || t == "true";
      }
    } catch (const std::exception&) {
      valeur = false;
    }
    e.Derogation = valeur;
  }
  return *e.Derogation;
}

TypeEtatCertificatPosteEmploye EtatCertificatPosteEmploye(uint16_t AAnnee, uint8_t AColonne) {
  auto& e = Etat();
  // Copied under the lock, because the table may be replaced while the store is searched without
  // it.
  std::vector<uint8_t> empreinte;
  {
    std::lock_guard<std::mutex> v(e.Verrou);
    auto it = e.Etats.find({AAnnee, AColonne});
    if (it != e.Etats.end()) return it->second;
    // With nine rows, 2026 gives index 8 and is taken, 2027 gives 9 and is not.
    if (AAnnee >= 2018 && AAnnee - 2018u < e.Empreintes.size() && AColonne < 3)
      empreinte = e.Empreintes[AAnnee - 2018u][AColonne];
  }
  TypeEtatCertificatPosteEmploye etat = ecpeAbsent;
  try {
    if (auto c = ChercherCertificatDansMagasin("MY", empreinte, {}, true)) {
      if (!c->AClePrivee())
        etat = ecpeSansClePrivee;
      else
        etat = HeureSystemeMs() > c->GetFinValidite() ? ecpeExpire : ecpeTrouve;
    }
  } catch (const std::exception&) {
    etat = ecpeAbsent;
  }
  std::lock_guard<std::mutex> v(e.Verrou);
  e.Etats[{AAnnee, AColonne}] = etat;
  return etat;
}

// An expired certificate, or one without its private key, still counts. The exemption is asked
// first, which spares the search when it is active.
bool EstPosteEmploye(uint16_t AAnnee) { return !DerogationPosteEmployeActive() && EtatCertificatPosteEmploye(AAnnee) != ecpeAbsent; }

// Each row needs three columns: the look-up compares the column with 3, not with the row's length.
void DefinirEmpreintesPosteEmploye(std::vector<std::vector<std::vector<uint8_t>>> AEmpreintes) {
  auto& e = Etat();
  std::lock_guard<std::mutex> v(e.Verrou);
  e.Empreintes = std::move(AEmpreintes);
  e.Etats.clear();
  e.Derogation.reset();
}
