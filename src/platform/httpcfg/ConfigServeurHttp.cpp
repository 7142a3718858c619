#include "platform/httpcfg/ConfigServeurHttp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/fs/FichierAtomique.h"

namespace httpcfg {

namespace {

std::mutex GVerrou;
std::string* GFichier = nullptr;

const char* NomEnsemble(uint32_t AId) {
  switch (AId) {
    case ConfigSsl: return "ssl";
    case ConfigUrlAcl: return "urlacl";
    case ConfigSslSni: return "sslsni";
    default: return nullptr;
  }
}

// The file read whole; false (with the code) when it exists but can't be read or parsed.
bool Lire(nlohmann::ordered_json& AConfig, uint32_t& ACode) {
  AConfig = nlohmann::ordered_json::object();
  ACode = Succes;
  if (::access(Fichier().c_str(), F_OK) != 0) return true;
  std::ifstream f(Fichier(), std::ios::binary);
  if (!f) {
    ACode = AccesRefuse;
    return false;
  }
  std::ostringstream o;
  o << f.rdbuf();
  try {
    if (!o.str().empty()) AConfig = nlohmann::ordered_json::parse(o.str());
    if (!AConfig.is_object()) throw std::runtime_error("racine");
  } catch (const std::exception&) {
    ACode = DonneesInvalides;
    return false;
  }
  return true;
}

// Runs a change under the file's lock; the file is replaced only when the change says so.
uint32_t Changer(uint32_t AId, const std::function<uint32_t(nlohmann::ordered_json&)>& AChangement) {
  const char* ensemble = NomEnsemble(AId);
  if (!ensemble) return ParametreIncorrect;
  std::lock_guard<std::mutex> l(GVerrou);
  std::string verrou = Fichier() + ".lock";
  int fd = ::open(verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return AccesRefuse;
  if (::access(Fichier().c_str(), F_OK) == 0 && ::access(Fichier().c_str(), W_OK) != 0) {
    ::close(fd);
    return AccesRefuse;
  }
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  nlohmann::ordered_json config;
  uint32_t code = Succes;
  if (!Lire(config, code)) {
    ::close(fd);
    return code;
  }
  auto& e = config[ensemble];
  if (!e.is_array()) e = nlohmann::ordered_json::array();
  code = AChangement(e);
  if (code == Succes) {
    try {
      RemplacerFichier(Fichier(), config.dump(2) + "\n", 0644);
    } catch (const std::exception&) {
      code = AccesRefuse;
    }
  }
  ::close(fd);
  return code;
}

}  // namespace

void DefinirFichier(const std::string& AChemin) {
  std::lock_guard<std::mutex> l(GVerrou);
  delete GFichier;
  GFichier = AChemin.empty() ? nullptr : new std::string(AChemin);
}

std::string Fichier() { return GFichier ? *GFichier : "/etc/solvard/serveurhttp.json"; }

uint32_t Initialiser() {
  std::lock_guard<std::mutex> l(GVerrou);
  nlohmann::ordered_json c;
  uint32_t code = Succes;
  return Lire(c, code) ? Succes : code;
}

uint32_t DefinirConfiguration(uint32_t AId, const std::string& ACle, const std::string& AParametre) {
  if (ACle.empty()) return ParametreIncorrect;
  return Changer(AId, [&](nlohmann::ordered_json& AEnsemble) {
    for (const auto& x : AEnsemble)
      if (x.value("cle", "") == ACle) return ExisteDeja;
    AEnsemble.push_back({{"cle", ACle}, {"parametre", AParametre}});
    return Succes;
  });
}

uint32_t SupprimerConfiguration(uint32_t AId, const std::string& ACle) {
  return Changer(AId, [&](nlohmann::ordered_json& AEnsemble) {
    for (auto it = AEnsemble.begin(); it != AEnsemble.end(); ++it)
      if (it->value("cle", "") == ACle) {
        AEnsemble.erase(it);
        return Succes;
      }
    return Introuvable;
  });
}

namespace {
// The set of an identifier, read under the lock.
uint32_t LireEnsemble(uint32_t AId, nlohmann::ordered_json& AEnsemble) {
  const char* ensemble = NomEnsemble(AId);
  if (!ensemble) return ParametreIncorrect;
  std::lock_guard<std::mutex> l(GVerrou);
  nlohmann::ordered_json c;
  uint32_t code;
  if (!Lire(c, code)) return code;
  AEnsemble = c.contains(ensemble) && c[ensemble].is_array() ? c[ensemble] : nlohmann::ordered_json::array();
  return Succes;
}
}  // namespace

uint32_t ChercherConfiguration(uint32_t AId, const std::string& ACle, std::string& AParametre) {
  nlohmann::ordered_json e;
  if (uint32_t code = LireEnsemble(AId, e); code != Succes) return code;
  for (const auto& x : e)
      if (x.value("cle", "") == ACle) {
        AParametre = x.value("parametre", "");
        return Succes;
      }
  return Introuvable;
}

uint32_t ElementConfiguration(uint32_t AId, uint32_t AJeton, std::string& ACle, std::string& AParametre) {
  nlohmann::ordered_json e;
  if (uint32_t code = LireEnsemble(AId, e); code != Succes) return code;
  if (AJeton >= e.size()) return PlusDElements;
  const auto& x = e[AJeton];
  ACle = x.value("cle", "");
  AParametre = x.value("parametre", "");
  return Succes;
}

std::string TexteCode(uint32_t ACode) {
  switch (ACode) {
    case Succes: return "L'opération a réussi.";
    case Introuvable: return "L'élément est introuvable.";
    case AccesRefuse: return "Accès refusé.";
    case DonneesInvalides: return "Les données sont incorrectes.";
    case ParametreIncorrect: return "Paramètre incorrect.";
    case ExisteDeja: return "Impossible de créer un élément qui existe déjà.";
    case PlusDElements: return "Aucune donnée supplémentaire n'est disponible.";
    default: return "Erreur " + std::to_string(ACode);
  }
}

}  // namespace httpcfg
