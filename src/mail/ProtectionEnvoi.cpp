/*
 * Decides whether a batch of mails may leave, by telling internal addresses from outside ones. The
 * factory looks at the sender first: an outside sender on a workstation that is not a staff one
 * gets no guard, only a null pointer. Otherwise the guard gathers the recipients of its batch and
 * either refuses at the first outside address or passes the outside ones to ConfirmerAdresses,
 * which the case-by-case variant overrides to ask the user. The domain list is shared state,
 * reached under one mutex.
 */
#include "mail/ProtectionEnvoi.h"

#include <mutex>
#include <set>

#include "core/I_MessageSimple.h"
#include "mail/CourrierHtml.h"
#include "platform/rtl/Format.h"
#include "shell/UtilitairePosteEmployeTremalin.h"

namespace {

std::mutex& VerrouDomaines() {
  static std::mutex v;
  return v;
}
std::vector<std::string>& Domaines() {
  static std::vector<std::string> d = {"@tremalin.fr", "@tremalin.com", "@tremalin.be", "@solvard.fr"};
  return d;
}

constexpr uint16_t BOUTONS_OK_ANNULER = (1 << 2) | (1 << 3);
constexpr int32_t RESULTAT_OK = 1;

}  // namespace

std::vector<std::string> DomainesInternes() {
  std::lock_guard<std::mutex> v(VerrouDomaines());
  return Domaines();
}

void DefinirDomainesInternes(std::vector<std::string> ADomaines) {
  std::lock_guard<std::mutex> v(VerrouDomaines());
  Domaines() = std::move(ADomaines);
}

bool EstAdresseInterne(const std::string& AAdresse) {
  // DomainesInternes returns a copy made under the lock, so the search runs without holding it.
  for (const auto& d : DomainesInternes())
    if (AAdresse.find(d) != std::string::npos) return true;
  return false;
}

bool TProtectionEnvoi::Confirmer() {
  // The set drops duplicates: an address that receives three of the mails is listed once.
  std::set<std::string> adresses;
  if (FCourriers)
    for (const auto& c : *FCourriers)
      for (const auto& genre : c->FDestinataires)
        for (const auto& d : genre) adresses.insert(d.Adresse);
  std::vector<std::string> exterieures;
  for (const auto& a : adresses) {
    if (EstAdresseInterne(a)) continue;
    if (FRefusStrict) return false;
    exterieures.push_back(a);
  }
  return exterieures.empty() || ConfirmerAdresses(exterieures);
}

bool TProtectionEnvoiCasParCas::ConfirmerAdresses(const std::vector<std::string>& AAdresses) {
  std::string liste;
  for (const auto& a : AAdresses) liste += (liste.empty() ? "" : ", ") + a;
  return AfficherMessageSimple(true, FormatRes(ProtectionEnvoi_RS_Confirmer_S, {liste}), LoadResString(ProtectionEnvoi_RS_Titre), 5,
                               BOUTONS_OK_ANNULER, nullptr, false, true, false, false) == RESULTAT_OK;
}

IPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoi::Instancier(const TypeParametresSmtp& AParametres) {
  if (!EstAdresseInterne(AParametres.ExpediteurUtilise().NomEtAdresse.Adresse) && !EstPosteEmploye(AnneePosteEmploye)) return nullptr;
  return CreerProtection();
}
