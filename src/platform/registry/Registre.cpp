/*
 * Stores a tree of keys and typed values as one JSON file (a hive) per root. A TRegistre holds the
 * path of its open key and not the data: each read loads the hive again and walks down to that
 * key. A change takes the hive's lock file, loads the latest content, edits it in memory and
 * replaces the file, so changes by several processes follow one another. A key must be opened
 * before its values are read or written, while testing for a key or deleting one takes a path from
 * the root. Names match without regard to ASCII case but keep the spelling first stored.
 */
#include "platform/registry/Registre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/fs/DossiersSysteme.h"
#include "platform/fs/MutexNomme.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Hexadecimal.h"
#include "platform/rtl/Texte.h"

using json = nlohmann::json;

namespace {
// Guards the two hive paths below. It is not recursive, so nothing holding it may call
// FichierRuche.
std::mutex GVerrouChemins;
std::string GFichierMachine;
std::string GFichierUtilisateur;
bool GForcerUtilisateurOrdinaire = false;

const char* const KCles = "cles";
const char* const KValeurs = "valeurs";
// Counted in JSON levels. Each key costs two, its own object and the "cles" object that holds it,
// so about 127 nested keys fit.
constexpr int KProfondeurMax = 256;

std::string Minuscules(const std::string& s) { return MinusculesAscii(s); }

std::vector<std::string> Niveaux(const std::string& AChemin) { return DecouperSansVides(AChemin, "\\"); }

std::string JoindreNiveaux(const std::vector<std::string>& ANiveaux) {
  std::string r;
  for (const auto& n : ANiveaux) r += (r.empty() ? "" : "\\") + n;
  return r;
}

// The member of an object whose name matches without regard to ASCII case, or end.
json::iterator Chercher(json& AObjet, const std::string& ANom) {
  // A direct lookup would miss other spellings, so the members are compared one by one.
  std::string cle = Minuscules(ANom);
  for (auto it = AObjet.begin(); it != AObjet.end(); ++it)
    if (Minuscules(it.key()) == cle) return it;
  return AObjet.end();
}

json NoeudVide() { return json{{KValeurs, json::object()}, {KCles, json::object()}}; }

// Gives a node the two objects the rest of the code indexes without checking. A member of the
// wrong type is replaced by an empty object, and what it held is lost if the hive is then saved.
void Normaliser(json& ANoeud) {
  if (!ANoeud.is_object()) ANoeud = NoeudVide();
  if (!ANoeud.contains(KValeurs) || !ANoeud[KValeurs].is_object()) ANoeud[KValeurs] = json::object();
  if (!ANoeud.contains(KCles) || !ANoeud[KCles].is_object()) ANoeud[KCles] = json::object();
}

// Walks one level at a time from the root and returns a pointer into ARacine, valid only while
// that document lives and the node stays in it. An empty list of levels gives the root itself.
// Without ACreer a missing level gives null; with it, the missing levels are added and the
// existing ones kept.
json* Naviguer(json& ARacine, const std::vector<std::string>& ANiveaux, bool ACreer) {
  Normaliser(ARacine);
  json* n = &ARacine;
  for (const auto& niveau : ANiveaux) {
    json& cles = (*n)[KCles];
    auto it = Chercher(cles, niveau);
    if (it == cles.end()) {
      if (!ACreer) return nullptr;
      cles[niveau] = NoeudVide();
      it = Chercher(cles, niveau);
    }
    // Repairs only the nodes on the path; their other children stay as they were loaded.
    Normaliser(*it);
    n = &*it;
  }
  return n;
}

json Charger(const std::string& AFichier) {
  std::ifstream f(AFichier, std::ios::binary);
  // A hive that cannot be opened reads as an empty one, as does an empty file just below, so a
  // first use needs no preparation.
  if (!f) return NoeudVide();
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (contenu.empty()) return NoeudVide();
  try {
    // Deeper than any hive we write: refused while parsing, since writing it back would recurse
    // once per level.
    json j = json::parse(contenu, [&](int AProfondeur, json::parse_event_t, json&) {
      if (AProfondeur > KProfondeurMax)
        throw ERegistre(FormatRes(Registre_RS_RucheIllisible_SS,
                                  {AFichier, FormatRes(Registre_RS_TropProfonde_D, {KProfondeurMax})}));
      // True keeps the parsed element; false would drop it from the result.
      return true;
    });
    Normaliser(j);
    return j;
  } catch (const json::exception& e) {
    // Syntax errors leave as ERegistre too, so callers have one exception type to handle for a bad
    // hive.
    throw ERegistre(FormatRes(Registre_RS_RucheIllisible_SS, {AFichier, std::string(e.what())}));
  }
}

// The code is passed in because errno may change before the message is built.
[[noreturn]] void LeverEcriture(const std::string& AFichier, const char* AFonction, int ACode) {
  throw ERegistre(FormatRes(Registre_RS_EcritureImpossible_SSDS,
                            {AFichier, AFonction, static_cast<uint32_t>(ACode), std::string(strerror(ACode))}));
}

void Enregistrer(const std::string& AFichier, const json& ADonnees, mode_t AMode) {
  // The replace handler turns invalid UTF-8 into the replacement character; the default one would
  // throw and the change could not be saved.
  std::string texte = ADonnees.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  // Readers take no lock, so they depend on this replacement being atomic to avoid loading a
  // half-written hive.
  if (auto e = EcrireFichierAtomique(AFichier, texte, AMode)) LeverEcriture(AFichier, e.Fonction, e.Code);
}

// "/a/b.json" gives "/a", "/b.json" gives "/", and "b.json" gives ".".
std::string Dossier(const std::string& AFichier) {
  size_t p = AFichier.find_last_of('/');
  return p == std::string::npos ? std::string(".") : (p == 0 ? std::string("/") : AFichier.substr(0, p));
}

// Accepts a null node so that a key deleted since it was opened simply has no values. An entry
// that is not an object counts as missing. The node must have been normalised, as Naviguer does,
// since a const operator[] cannot add the member.
const json* Valeur(const json* ANoeud, const std::string& ANom) {
  if (!ANoeud) return nullptr;
  const json& valeurs = (*ANoeud)[KValeurs];
  std::string cle = Minuscules(ANom);
  for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
    if (Minuscules(it.key()) == cle && it->is_object()) return &*it;
  return nullptr;
}

// The value's data member, or null: a hive written by hand or cut short may lack it (a const
// json's operator[] must never be asked for a missing member).
const json* Donnee(const json* AValeur) {
  if (!AValeur || !AValeur->is_object()) return nullptr;
  auto it = AValeur->find("donnee");
  return it == AValeur->end() ? nullptr : &*it;
}

// A missing, malformed or unknown type gives tvrAucune, which ValeurExiste reports as no value,
// although NomsValeurs still lists the name.
TypeValeurRegistre TypeDe(const json* AValeur) {
  if (!AValeur || !AValeur->is_object()) return tvrAucune;
  auto type = AValeur->find("type");
  if (type == AValeur->end()) return tvrAucune;
  const json& t = *type;
  if (!t.is_string()) return tvrAucune;
  std::string s = t.get<std::string>();
  if (s == "chaine") return tvrChaine;
  if (s == "entier") return tvrEntier;
  if (s == "binaire") return tvrBinaire;
  return tvrAucune;
}

// Holds the hive's lock file for one change.
class TVerrouRuche {
 public:
  explicit TVerrouRuche(const std::string& AFichier) {
    // The lock is on a file of its own because saving may put a new file in the hive's place, and
    // a lock held on the old one would then protect nothing. The lock file is left on disk:
    // deleting it could let two processes hold locks on different files of the same name.
    std::string chemin = AFichier + ".lock";
    FFd = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FFd < 0) LeverEcriture(AFichier, "open", errno);
    if (!VerrouillerFichier(FFd, -1)) {
      // Saved before close can change errno. The descriptor is closed here because a constructor
      // that throws gets no destructor call.
      int code = errno;
      ::close(FFd);
      LeverEcriture(AFichier, "flock", code);
    }
  }
  ~TVerrouRuche() {
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
  }
  TVerrouRuche(const TVerrouRuche&) = delete;
  TVerrouRuche& operator=(const TVerrouRuche&) = delete;

 private:
  int FFd = -1;
};
}  // namespace

void TRegistreTestApi::ForcerUtilisateurOrdinaire(bool AValeur) { GForcerUtilisateurOrdinaire = AValeur; }

TRegistre::TRegistre(TypeRacineRegistre ARacine) : FRacine(ARacine) {}

TRegistre::~TRegistre() = default;

void TRegistre::DefinirFichiersRuches(const std::string& AFichierMachine, const std::string& AFichierUtilisateur) {
  std::lock_guard<std::mutex> v(GVerrouChemins);
  GFichierMachine = AFichierMachine;
  GFichierUtilisateur = AFichierUtilisateur;
}

std::string TRegistre::FichierRuche(TypeRacineRegistre ARacine) {
  {
    std::lock_guard<std::mutex> v(GVerrouChemins);
    // An empty path means none was set, and the default location below applies.
    if (ARacine == rrMachine && !GFichierMachine.empty()) return GFichierMachine;
    if (ARacine == rrUtilisateur && !GFichierUtilisateur.empty()) return GFichierUtilisateur;
  }
  if (ARacine == rrMachine) return "/etc/solvard/registre.json";
  return DossierConfigurationUtilisateur() + "/solvard/registre.json";
}

// Tells whether a change could be saved, and creates the hive's folder when it is missing, so the
// question itself can touch the disk.
bool TRegistre::RucheModifiable() const {
  if (FRacine == rrMachine) {
    // A real machine hive is root's alone; tests point it at a folder of their own.
    std::lock_guard<std::mutex> v(GVerrouChemins);
    if (GForcerUtilisateurOrdinaire || (::geteuid() != 0 && GFichierMachine.empty())) return false;
  }
  // Comes after the block above has released the mutex, since FichierRuche locks it again.
  std::string fichier = FichierRuche(FRacine);
  std::string dossier = Dossier(fichier);
  struct stat st{};
  if (::stat(dossier.c_str(), &st) != 0) {
    try {
      // The machine hive's folder is readable by everyone; the user's is the user's alone.
      CreerDossiers(dossier, FRacine == rrUtilisateur);
    } catch (const Exception&) {
      return false;
    }
  }
  // The folder must be writable for the lock file and the replacement; the hive itself may be
  // absent, but must be writable if it exists.
  return ::access(dossier.c_str(), W_OK) == 0 && (::access(fichier.c_str(), F_OK) != 0 || ::access(fichier.c_str(), W_OK) == 0);
}

bool TRegistre::OuvrirCle(const std::string& AChemin, bool ACreer) {
  FermerCle();
  if (!RucheModifiable()) return false;
  std::vector<std::string> niveaux = Niveaux(AChemin);
  std::string fichier = FichierRuche(FRacine);
  json donnees = Charger(fichier);
  // A first look without the lock: opening a key that exists never waits for another writer.
  if (!Naviguer(donnees, niveaux, false)) {
    if (!ACreer) return false;
    TVerrouRuche verrou(fichier);
    // Loaded again under the lock, because another process may have changed the hive since the
    // first look; saving the earlier copy would undo its work.
    json frais = Charger(fichier);
    Naviguer(frais, niveaux, true);
    Enregistrer(fichier, frais, FRacine == rrMachine ? 0644 : 0600);
  }
  FOuverte = true;
  FLectureSeule = false;
  // Only the path is kept. If another writer deletes the key later, reads find no values and the
  // next write creates it again.
  FCheminCle = JoindreNiveaux(niveaux);
  return true;
}

bool TRegistre::OuvrirCleLectureSeule(const std::string& AChemin) {
  FermerCle();
  std::vector<std::string> niveaux = Niveaux(AChemin);
  json donnees;
  try {
    // An unreadable hive gives false here, whereas OuvrirCle lets the exception through.
    donnees = Charger(FichierRuche(FRacine));
  } catch (const ERegistre&) {
    return false;
  }
  if (!Naviguer(donnees, niveaux, false)) return false;
  FOuverte = true;
  FLectureSeule = true;
  FCheminCle = JoindreNiveaux(niveaux);
  return true;
}

void TRegistre::FermerCle() {
  FOuverte = false;
  FLectureSeule = true;
  FCheminCle.clear();
}

bool TRegistre::CleExiste(const std::string& AChemin) const {
  json donnees = Charger(FichierRuche(FRacine));
  return Naviguer(donnees, Niveaux(AChemin), false) != nullptr;
}

namespace {
// A fresh read of the open key: the hive is read at every call, so other writers' changes show.
struct TLecture {
  json Donnees;
  // Points into Donnees, so the structure must stay where it was filled and not be copied. Null
  // when the key no longer exists.
  const json* Noeud = nullptr;
};
}  // namespace

// Expands to several statements and declares a local, so it must stand directly in a method's
// body, not under an if without braces. Donnees is filled in place first, because Noeud points
// into it.
#define VR_LIRE_NOEUD(lecture)                                                          \
  TLecture lecture;                                                                     \
  if (!FOuverte) throw ERegistre(LoadResString(Registre_RS_CleNonOuverte));             \
  lecture.Donnees = Charger(FichierRuche(FRacine));                                     \
  lecture.Noeud = Naviguer(lecture.Donnees, Niveaux(FCheminCle), false)

bool TRegistre::ValeurExiste(const std::string& ANom) const { return TypeValeur(ANom) != tvrAucune; }

TypeValeurRegistre TRegistre::TypeValeur(const std::string& ANom) const {
  VR_LIRE_NOEUD(l);
  return TypeDe(Valeur(l.Noeud, ANom));
}

std::vector<std::string> TRegistre::NomsValeurs() const {
  VR_LIRE_NOEUD(l);
  std::vector<std::string> r;
  if (l.Noeud)
    for (auto it = (*l.Noeud)[KValeurs].begin(); it != (*l.Noeud)[KValeurs].end(); ++it) r.push_back(it.key());
  return r;
}

std::vector<std::string> TRegistre::NomsSousCles() const {
  VR_LIRE_NOEUD(l);
  std::vector<std::string> r;
  if (l.Noeud)
    for (auto it = (*l.Noeud)[KCles].begin(); it != (*l.Noeud)[KCles].end(); ++it) r.push_back(it.key());
  return r;
}

// AValeur is left untouched when the value is missing, has another type or lacks usable data.
bool TRegistre::TryLireChaine(const std::string& ANom, std::string& AValeur) const {
  VR_LIRE_NOEUD(l);
  const json* v = Valeur(l.Noeud, ANom);
  const json* d = Donnee(v);
  if (TypeDe(v) != tvrChaine || !d || !d->is_string()) return false;
  AValeur = d->get<std::string>();
  return true;
}

bool TRegistre::TryLireEntier(const std::string& ANom, int64_t& AValeur) const {
  VR_LIRE_NOEUD(l);
  const json* v = Valeur(l.Noeud, ANom);
  const json* d = Donnee(v);
  // A number with a fraction or exponent, such as 3.0, is refused even when its value is whole.
  if (TypeDe(v) != tvrEntier || !d || !d->is_number_integer()) return false;
  AValeur = d->get<int64_t>();
  return true;
}

bool TRegistre::TryLireBinaire(const std::string& ANom, std::vector<uint8_t>& AValeur) const {
  VR_LIRE_NOEUD(l);
  const json* v = Valeur(l.Noeud, ANom);
  const json* d = Donnee(v);
  if (TypeDe(v) != tvrBinaire || !d || !d->is_string()) return false;
  return HexaEnOctets(d->get<std::string>(), AValeur);
}

std::string TRegistre::LireChaine(const std::string& ANom) const {
  std::string r;
  if (TryLireChaine(ANom, r)) return r;
  // Reached when the value exists with another type, or with the right type but unusable data. A
  // missing value gives an empty text, where LireEntier and LireBinaire throw.
  if (ValeurExiste(ANom)) throw ERegistre(FormatRes(Registre_RS_TypeInvalide_S, {ANom}));
  return {};
}

int64_t TRegistre::LireEntier(const std::string& ANom) const {
  int64_t r = 0;
  if (TryLireEntier(ANom, r)) return r;
  if (ValeurExiste(ANom)) throw ERegistre(FormatRes(Registre_RS_TypeInvalide_S, {ANom}));
  throw ERegistre(FormatRes(Registre_RS_ValeurIntrouvable_S, {ANom}));
}

std::vector<uint8_t> TRegistre::LireBinaire(const std::string& ANom) const {
  std::vector<uint8_t> r;
  if (TryLireBinaire(ANom, r)) return r;
  if (ValeurExiste(ANom)) throw ERegistre(FormatRes(Registre_RS_TypeInvalide_S, {ANom}));
  throw ERegistre(FormatRes(Registre_RS_ValeurIntrouvable_S, {ANom}));
}

void TRegistre::VerifierEcriture() const {
  if (!FOuverte) throw ERegistre(LoadResString(Registre_RS_CleNonOuverte));
  if (FLectureSeule) throw ERegistre(FormatRes(Registre_RS_CleLectureSeule_S, {FCheminCle}));
}

// The path of every value change: check, lock, load, edit, save. AModification receives the open
// key's node and returns whether to save; with false the file stays as it was, even if the key had
// to be created in memory.
template <class F>
void TRegistre::Modifier(F&& AModification) {
  VerifierEcriture();
  std::string fichier = FichierRuche(FRacine);
  // Must come before the load and last until the save; otherwise two writers could start from the
  // same content and the later save would erase the other's change.
  TVerrouRuche verrou(fichier);
  json donnees = Charger(fichier);
  json* noeud = Naviguer(donnees, Niveaux(FCheminCle), true);
  if (!AModification(*noeud)) return;
  // The machine hive is readable by everyone, the user's by its owner alone.
  Enregistrer(fichier, donnees, FRacine == rrMachine ? 0644 : 0600);
}

namespace {
void Poser(json& ANoeud, const std::string& ANom, json AValeur) {
  json& valeurs = ANoeud[KValeurs];
  // Writing "nom" over an existing "Nom" replaces its type and data but keeps the name "Nom"; a
  // plain index would add a second entry.
  auto it = Chercher(valeurs, ANom);
  if (it != valeurs.end())
    *it = std::move(AValeur);
  else
    valeurs[ANom] = std::move(AValeur);
}
}  // namespace

void TRegistre::EcrireChaine(const std::string& ANom, const std::string& AValeur) {
  Modifier([&](json& n) {
    Poser(n, ANom, json{{"type", "chaine"}, {"donnee", AValeur}});
    return true;
  });
}

void TRegistre::EcrireEntier(const std::string& ANom, int64_t AValeur) {
  Modifier([&](json& n) {
    Poser(n, ANom, json{{"type", "entier"}, {"donnee", AValeur}});
    return true;
  });
}

void TRegistre::EcrireBinaire(const std::string& ANom, const std::vector<uint8_t>& AValeur) {
  Modifier([&](json& n) {
    // JSON has no type for raw bytes, so they are stored as hexadecimal text.
    Poser(n, ANom, json{{"type", "binaire"}, {"donnee", OctetsEnHexa(AValeur)}});
    return true;
  });
}

bool TRegistre::SupprimerValeur(const std::string& ANom) {
  bool supprime = false;
  Modifier([&](json& n) {
    json& valeurs = n[KValeurs];
    auto it = Chercher(valeurs, ANom);
    // Nothing to delete, so nothing is saved and the result stays false.
    if (it == valeurs.end()) return false;
    valeurs.erase(it);
    supprime = true;
    return true;
  });
  return supprime;
}

// Deletes only a key without values or subkeys, so a branch has to be removed from its deepest
// keys upwards. The path starts at the root whatever key is open, and the root itself is refused.
bool TRegistre::SupprimerCle(const std::string& AChemin) {
  if (!RucheModifiable()) return false;
  std::vector<std::string> niveaux = Niveaux(AChemin);
  if (niveaux.empty()) return false;
  std::string fichier = FichierRuche(FRacine);
  TVerrouRuche verrou(fichier);
  json donnees = Charger(fichier);
  // For "A\B\C" the parent is A, B and the key looked up in it is C.
  std::vector<std::string> parent(niveaux.begin(), niveaux.end() - 1);
  json* p = Naviguer(donnees, parent, false);
  if (!p) return false;
  json& cles = (*p)[KCles];
  auto it = Chercher(cles, niveaux.back());
  if (it == cles.end()) return false;
  // Naviguer repaired the nodes down to the parent only, so the key itself still needs its two
  // objects before they are tested.
  Normaliser(*it);
  if (!(*it)[KValeurs].empty() || !(*it)[KCles].empty()) return false;
  cles.erase(it);
  Enregistrer(fichier, donnees, FRacine == rrMachine ? 0644 : 0600);
  return true;
}
