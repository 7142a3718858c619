/*
 * Joins, checks, resolves and expands paths as text, and works out the program's own folder from
 * the path of its executable. CheminStandard and SousDossierBin get that folder through
 * InfosDossierBin, which has a static record filled on first use and reads it again afterwards.
 * Absolute paths matter to both ways of joining: they make what stands before them drop out.
 */
#include "core/VrPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/Chaine.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {

bool CaractereInterdit(unsigned char c) { return c < 32 || c == '"' || c == '<' || c == '>' || c == '|'; }

// Keeps the final "/", which the suffix tests in InitDepuisFichier rely on; a name without "/"
// gives an empty text.
std::string DossierDe(const std::string& AChemin) {
  size_t p = AChemin.rfind('/');
  return p == std::string::npos ? std::string() : AChemin.substr(0, p + 1);
}

}  // namespace

void TypeNomEtPlateformeDossierBin::Init(bool /*AExePrincipal*/) {
  // A non-empty Nom is the sign that the record is already filled.
  if (Nom.empty()) InitDepuisFichier(CheminExecutable());
}

void TypeNomEtPlateformeDossierBin::InitDepuisFichier(const std::string& AFichier) {
  Nom = DossierDe(AFichier);
  Plateforme.clear();
  Configuration.clear();
  const std::string finPlateforme = std::string("/") + PlateformeDeveloppement + "/";
  // This return and the next one leave Nom as the executable's own folder, with the two other
  // fields empty.
  if (!FinitParTexte(finPlateforme, Nom)) return;
  // P: the configuration folder (without its separator); Q: the folder holding it.
  const std::string p = Nom.substr(0, Nom.size() - finPlateforme.size());
  // For "/p/bin/Debug/linux64/prog", p is "/p/bin/Debug", q is "/p/bin/" and Configuration becomes
  // "Debug".
  const std::string q = DossierDe(p);
  if (!FinitParTexte("/bin/", q)) return;
  Nom = q;
  Plateforme = PlateformeDeveloppement;
  Configuration = p.substr(q.size());
}

bool TPath::AUnLecteur(const std::string& APath) { return !APath.empty() && APath[0] == '/'; }

std::string TPath::CheminAbsolu(const std::string& APath) {
  std::string complet = APath;
  if (!AUnLecteur(complet)) {
    // With a null buffer getcwd allocates one itself, hence the free below; if it fails, the root
    // stands in for the current folder.
    char* cwd = getcwd(nullptr, 0);
    std::string courant = cwd ? cwd : "/";
    std::free(cwd);
    complet = courant + "/" + complet;
  }
  std::vector<std::string> parties;
  size_t debut = 0;
  while (debut <= complet.size()) {
    size_t fin = complet.find('/', debut);
    if (fin == std::string::npos) fin = complet.size();
    std::string partie = complet.substr(debut, fin - debut);
    if (partie == "..") {
      // At the root ".." has nothing to remove, so "/../a" gives "/a". The resolution works on the
      // text alone and does not follow links.
      if (!parties.empty()) parties.pop_back();
    } else if (!partie.empty() && partie != ".") {
      parties.push_back(partie);
    }
    debut = fin + 1;
  }
  std::string r;
  for (const auto& p : parties) r += "/" + p;
  // A final "/" survives and an empty result becomes the root: "/a/./b/../" gives "/a/".
  if (r.empty() || (!complet.empty() && complet.back() == '/')) r += "/";
  return r;
}

std::string TPath::Make(const std::string& ADirectory, const std::string& AFileName, bool AExpand) {
  std::string r;
  if (!ADirectory.empty() && !AUnLecteur(AFileName)) {
    r = ADirectory;
    if (r.back() != '/') r += '/';
    r += AFileName;
  } else {
    r = AFileName;
  }
  return AExpand ? CheminAbsolu(r) : r;
}

std::string TPath::Combine(const std::vector<std::string>& AChemins) {
  size_t depart = 0;
  for (size_t i = 0; i < AChemins.size(); ++i) {
    const std::string& partie = AChemins[i];
    if (partie.empty()) continue;
    for (unsigned char c : partie)
      if (CaractereInterdit(c)) throw EArgumentException(FormatRes(VrPath_RS_CaracteresInterdits_S, {partie}));
    // Only the start is noted here, so the loop still checks the characters of the parts that will
    // be dropped. "a", "/b", "c" gives "/b/c".
    if (AUnLecteur(partie)) depart = i;
  }
  std::string r;
  for (size_t i = depart; i < AChemins.size(); ++i) {
    const std::string& partie = AChemins[i];
    if (partie.empty()) continue;
    if (!r.empty() && r.back() != '/') r += '/';
    r += partie;
  }
  return r;
}

bool TPath::Exists(const std::string& APath) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as absent.
  return !APath.empty() && stat(APath.c_str(), &st) == 0;
}

std::string TPath::SubstituerVariablesDEnvironnement(const std::string& APath) {
  std::string r;
  size_t i = 0;
  while (i < APath.size()) {
    size_t debut = APath.find('%', i);
    if (debut == std::string::npos) break;
    size_t fin = APath.find('%', debut + 1);
    if (fin == std::string::npos) break;
    const std::string nom = APath.substr(debut + 1, fin - debut - 1);
    // The empty name in "%%" is not looked up, so both signs stay in the text.
    const char* valeur = nom.empty() ? nullptr : std::getenv(nom.c_str());
    if (valeur) {
      r += APath.substr(i, debut - i);
      r += valeur;
      i = fin + 1;
    } else {
      // Unknown: keep the first "%" and look for a reference from the second one on.
      r += APath.substr(i, fin - i);
      // The second "%" may open the next reference: with A unknown and B set to "x", "%A%B%" gives
      // "%Ax".
      i = fin;
    }
  }
  r += APath.substr(i);
  return r;
}

std::string TPath::DossierTemporaire() { return DossierTemporairePrive() + "/"; }

TypeNomEtPlateformeDossierBin& TPath::Infos(bool AExePrincipal) {
  // Static locals live until the program ends, so the references handed out stay valid.
  static TypeNomEtPlateformeDossierBin principal;
  static TypeNomEtPlateformeDossierBin module;
  return AExePrincipal ? principal : module;
}

const TypeNomEtPlateformeDossierBin& TPath::InfosDossierBin(bool AExePrincipal) {
  TypeNomEtPlateformeDossierBin& infos = Infos(AExePrincipal);
  infos.Init(AExePrincipal);
  return infos;
}

std::string TPath::CheminStandard(bool AExePrincipal) { return InfosDossierBin(AExePrincipal).Nom; }

// With "x" in the layout /p/bin/Debug/linux64/ this gives "/p/bin/x/linux64/": the platform is
// added after the subfolder and the configuration is left out.
std::string TPath::SousDossierBin(const std::string& ASousDossier, bool AExePrincipal) {
  const TypeNomEtPlateformeDossierBin& infos = InfosDossierBin(AExePrincipal);
  std::string r = infos.Nom;
  if (!ASousDossier.empty()) r += ASousDossier + "/";
  if (!infos.Plateforme.empty()) r += infos.Plateforme + "/";
  return r;
}
