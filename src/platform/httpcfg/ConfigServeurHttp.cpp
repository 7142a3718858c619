/*
 * Keeps three named sets of key and parameter entries in one JSON file, and lets callers add,
 * delete, look up and enumerate them. Nothing is cached: each operation reads the file again
 * through Lire, which also checks its shape. A change runs inside Changer, which holds GVerrou
 * against other threads and a lock file against other processes from the read to the replacement.
 * Lookups go through LireEnsemble and take GVerrou alone. Failures of the file or its content come
 * back as numeric codes, which TexteCode turns into messages.
 */
#include "platform/httpcfg/ConfigServeurHttp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/fs/FichierAtomique.h"

namespace httpcfg {

namespace {

std::mutex GVerrou;
// Null means the default path given by Fichier().
std::string* GFichier = nullptr;

const char* NomEnsemble(uint32_t AId) {
  switch (AId) {
    case ConfigSsl: return "ssl";
    case ConfigUrlAcl: return "urlacl";
    case ConfigSslSni: return "sslsni";
    // An unknown identifier gives null, which Changer and LireEnsemble turn into
    // ParametreIncorrect before they touch the lock or the file.
    default: return nullptr;
  }
}

// A file larger than this is not a configuration.
constexpr std::streamoff TailleMaxFichier = 16 * 1024 * 1024;

// Every set present is an array of objects whose "cle" and "parametre", when present, are texts.
bool FormeValide(const nlohmann::ordered_json& AConfig) {
  if (!AConfig.is_object()) return false;
  for (uint32_t id : {ConfigSsl, ConfigUrlAcl, ConfigSslSni}) {
    auto it = AConfig.find(NomEnsemble(id));
    if (it == AConfig.end()) continue;
    if (!it->is_array()) return false;
    for (const auto& x : *it) {
      if (!x.is_object()) return false;
      for (const char* champ : {"cle", "parametre"}) {
        auto c = x.find(champ);
        // The lookups call value() with a text default, which throws on a member of another type;
        // refusing such a file here lets them run without a try block.
        if (c != x.end() && !c->is_string()) return false;
      }
    }
  }
  return true;
}

// The file read whole; false (with the code) when it exists but can't be read, is too large, or
// is not a configuration of the expected shape.
bool Lire(nlohmann::ordered_json& AConfig, uint32_t& ACode) {
  AConfig = nlohmann::ordered_json::object();
  ACode = Succes;
  // A missing file counts as an empty configuration, so the first entry added creates it.
  if (::access(Fichier().c_str(), F_OK) != 0) return true;
  std::ifstream f(Fichier(), std::ios::binary);
  if (!f) {
    ACode = AccesRefuse;
    return false;
  }
  std::string texte;
  char tampon[65536];
  // The last read usually comes up short and sets the fail state, yet its bytes count: a file of
  // 70000 bytes gives 65536, then 4464 with a failed read, then 0, which ends the loop.
  while (f.read(tampon, sizeof tampon) || f.gcount() > 0) {
    texte.append(tampon, static_cast<size_t>(f.gcount()));
    if (static_cast<std::streamoff>(texte.size()) > TailleMaxFichier) {
      ACode = DonneesInvalides;
      return false;
    }
  }
  try {
    // A file of zero bytes keeps the empty object set above, since parse would throw on an empty
    // text.
    if (!texte.empty()) AConfig = nlohmann::ordered_json::parse(texte);
  } catch (const std::exception&) {
    ACode = DonneesInvalides;
    return false;
  }
  if (!FormeValide(AConfig)) {
    AConfig = nlohmann::ordered_json::object();
    ACode = DonneesInvalides;
    return false;
  }
  return true;
}

// The lock file held (flock) for as long as the guard lives.
class TGardeVerrouFichier {
 public:
  // Opening takes no lock yet. O_NOFOLLOW makes the open fail when the path is a symbolic link,
  // and Changer then answers AccesRefuse.
  explicit TGardeVerrouFichier(const std::string& AChemin)
      : FFd(::open(AChemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)) {}
  ~TGardeVerrouFichier() {
    // Closing the descriptor also releases the flock, so each return path of Changer unlocks.
    if (FFd >= 0) ::close(FFd);
  }
  TGardeVerrouFichier(const TGardeVerrouFichier&) = delete;
  TGardeVerrouFichier& operator=(const TGardeVerrouFichier&) = delete;
  [[nodiscard]] bool Ouvert() const { return FFd >= 0; }
  void Verrouiller() {
    while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }

 private:
  int FFd;
};

// Runs a change under the file's lock; the file is replaced only when the change says so.
uint32_t Changer(uint32_t AId, const std::function<uint32_t(nlohmann::ordered_json&)>& AChangement) {
  const char* ensemble = NomEnsemble(AId);
  if (!ensemble) return ParametreIncorrect;
  std::lock_guard<std::mutex> l(GVerrou);
  // The lock sits on a neighbouring file that nothing here replaces, so processes keep contending
  // for the same one while the configuration file itself is swapped.
  TGardeVerrouFichier verrou(Fichier() + ".lock");
  if (!verrou.Ouvert()) return AccesRefuse;
  if (::access(Fichier().c_str(), F_OK) == 0 && ::access(Fichier().c_str(), W_OK) != 0) return AccesRefuse;
  verrou.Verrouiller();
  nlohmann::ordered_json config;
  uint32_t code = Succes;
  if (!Lire(config, code)) return code;
  try {
    auto& e = config[ensemble];
    // A set not in the file yet has just been inserted as null by the brackets; it becomes an
    // array so that the change can walk it or append to it.
    if (!e.is_array()) e = nlohmann::ordered_json::array();
    code = AChangement(e);
  } catch (const std::exception&) {
    return DonneesInvalides;
  }
  // A refused change, such as a duplicate key, leaves the file untouched.
  if (code != Succes) return code;
  std::string texte;
  try {
    // The whole document is written back, so the other sets and any unknown members survive the
    // change.
    texte = config.dump(2) + "\n";
  } catch (const std::exception&) {
    return ParametreIncorrect;  // a key or parameter that is not UTF-8
  }
  try {
    RemplacerFichier(Fichier(), texte, 0644);
  } catch (const std::exception&) {
    return AccesRefuse;
  }
  return Succes;
}

}  // namespace

void DefinirFichier(const std::string& AChemin) {
  std::lock_guard<std::mutex> l(GVerrou);
  delete GFichier;
  GFichier = AChemin.empty() ? nullptr : new std::string(AChemin);
}

// Takes no lock itself: Lire and Changer call it with GVerrou held, and locking a std::mutex twice
// from one thread is not allowed.
std::string Fichier() { return GFichier ? *GFichier : "/etc/solvard/serveurhttp.json"; }

// Only checks that the file can be read and has the right shape; the content is dropped.
uint32_t Initialiser() {
  std::lock_guard<std::mutex> l(GVerrou);
  nlohmann::ordered_json c;
  uint32_t code = Succes;
  return Lire(c, code) ? Succes : code;
}

// An existing key is never overwritten: to change its parameter, delete the entry first.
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
        // Returns at once because erase invalidates the iterator the loop would advance.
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
  // A set absent from the file reads as empty, so a lookup answers Introuvable and an enumeration
  // PlusDElements.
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

// AJeton is a position from 0 in file order: with two entries, 0 and 1 succeed and 2 answers
// PlusDElements. Each call reads the file again, so a deletion between calls shifts the later
// positions down by one.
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
