/*
 * Holds folder overrides in memory by name and moves them to and from the machine registry.
 * Writing takes the names, then each value, from the service; reading picks the values that apply
 * to one program.
 */
#include "core/ImplSurchargeRepertoiresWindows.h"

#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"

TSurchargeRepertoireWindows::TSurchargeRepertoireWindows() : TObjetInterfacable(true) {}

// AValeur is left untouched when the name is unknown. Unlike GetNoms and GetValeur, this lookup
// does not set FConsulte.
bool TSurchargeRepertoireWindows::TryGetSurcharge(const std::string& ANom, std::string& AValeur) {
  auto it = FSurcharges.find(ANom);
  if (it == FSurcharges.end()) return false;
  AValeur = it->second;
  return true;
}

std::vector<std::string> TSurchargeRepertoireWindows::GetNoms() {
  FConsulte = true;
  std::vector<std::string> r;
  for (const auto& [nom, valeur] : FSurcharges) r.push_back(nom);
  return r;
}

std::string TSurchargeRepertoireWindows::GetValeur(const std::string& ANom) {
  FConsulte = true;
  auto it = FSurcharges.find(ANom);
  if (it == FSurcharges.end()) throw EListError(LoadResString(ImplSurchargeRepertoiresWindows_RS_ElementIntrouvable));
  return it->second;
}

// "/opt/alpha/prog" gives "/opt/alpha", "/prog" gives "/", and a name without separator gives an
// empty string, for which no per-program value is sought.
std::string NomSurchargeProgramme(const std::string& ACheminProgramme) {
  size_t p = ACheminProgramme.find_last_of('/');
  if (p == std::string::npos) return {};
  if (p == 0) return "/";
  return ACheminProgramme.substr(0, p);
}

TypeSurchargesRepertoires LireSurchargesRepertoires(const std::string& ACheminProgramme) {
  TypeSurchargesRepertoires r;
  TRegistre registre(rrMachine);
  if (!registre.OuvrirCleLectureSeule(CleSurchargesRepertoires)) return r;
  std::string programme = ACheminProgramme.empty() ? CheminExecutable() : ACheminProgramme;
  std::string nom = NomSurchargeProgramme(programme);
  if (!nom.empty()) registre.TryLireChaine(nom, r.DonneesApplication);
  // The common value is a fallback: it is read when the per-program value is missing or empty.
  if (r.DonneesApplication.empty()) registre.TryLireChaine(NomSurchargeDonneesCommunes, r.DonneesApplication);
  registre.TryLireChaine(NomSurchargeDocuments, r.Documents);
  return r;
}

void EcrireSurchargesRepertoires(const IPtr<ISurchargeRepertoiresWindows>& ASurcharges) {
  // A null service means no overrides were given.
  if (!ASurcharges) return;
  std::vector<std::string> noms = ASurcharges->GetNoms();
  if (noms.empty()) return;  // nothing to write: the key is left as it is
  TRegistre registre(rrMachine);
  try {
    if (!registre.OuvrirCle(CleSurchargesRepertoires, true)) return;
    for (const auto& nom : noms) registre.EcrireChaine(nom, ASurcharges->GetValeur(nom));
  } catch (const ERegistre&) {
    // No rights on the machine hive: the overrides stay as they are.
  }
}
