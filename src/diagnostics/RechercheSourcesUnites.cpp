/*
 * Finds the source file of a unit or class by using the compilation database found near the
 * executable, and opens it. ChargerBase fills the map from unit name to source path once, and the
 * lookups go through it first. RechercherUnite resolves a name and can also list the units its
 * header and source include; OuvrirSourceClasse then searches those files for the class's
 * constructor. UniteDeClasse goes the other way, from a class to the unit whose header declares
 * it.
 */
#include "diagnostics/RechercheSourcesUnites.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/ProcessusExterne.h"

namespace fs = std::filesystem;

namespace {
const char* KErreurBase = "Le dpr n'est pas à l'endroit attendu";
const char* KErreurUnite = "Cette unité n'est pas référencée dans le dpr de cet exécutable";

bool LireFichier(const fs::path& AChemin, uintmax_t ALimite, std::string& ATexte) {
  std::error_code e;
  if (!fs::is_regular_file(AChemin, e)) return false;
  const uintmax_t taille = fs::file_size(AChemin, e);
  // A file over the limit is refused whole rather than cut, so callers do not work on part of a
  // text.
  if (e || taille > ALimite) return false;
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) return false;
  ATexte.assign(static_cast<size_t>(taille), '\0');
  f.read(ATexte.data(), static_cast<std::streamsize>(taille));
  ATexte.resize(static_cast<size_t>(f.gcount()));
  return true;
}

std::string Rogner(const std::string& A) {
  const size_t d = A.find_first_not_of(" \t\r\n");
  if (d == std::string::npos) return {};
  return A.substr(d, A.find_last_not_of(" \t\r\n") - d + 1);
}

std::vector<std::string> Lignes(const std::string& ATexte) {
  std::vector<std::string> l;
  size_t debut = 0;
  // The comparison includes the end of the text, so "a\n" gives "a" and an empty line, and an
  // empty text gives one empty line.
  while (debut <= ATexte.size()) {
    size_t fin = ATexte.find('\n', debut);
    if (fin == std::string::npos) fin = ATexte.size();
    l.push_back(ATexte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return l;
}

// A path holding one of these folders is a library's, never the program's own source.
bool EstDossierLibrairie(const std::string& AChemin) {
  for (const char* d : {"/usr/", "/_deps/", "/third_party/"})
    if (AChemin.find(d) != std::string::npos) return true;
  return false;
}
}  // namespace

bool LireBaseCompilation(const std::string& ATexte, std::map<std::string, std::string>& AUnites) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, tested just below.
  const nlohmann::json j = nlohmann::json::parse(ATexte, nullptr, false);
  if (j.is_discarded() || !j.is_array()) return false;
  for (const auto& entree : j) {
    // Reaching the cap ends the reading but still counts as success, with the units gathered so
    // far.
    if (AUnites.size() >= KNombreMaxUnites) break;
    if (!entree.is_object()) continue;
    const auto f = entree.find("file");
    if (f == entree.end() || !f->is_string()) continue;
    fs::path chemin(f->get<std::string>());
    const auto d = entree.find("directory");
    // A relative file name is taken from the entry's own directory, not from the current one.
    if (chemin.is_relative() && d != entree.end() && d->is_string()) chemin = fs::path(d->get<std::string>()) / chemin;
    const std::string ext = chemin.extension().string();
    if (ext != ".cpp" && ext != ".c" && ext != ".cc") continue;
    // The key is the file name without folder or extension, and emplace keeps the first entry:
    // given a/Util.cpp and then b/Util.cpp, Util stays a/Util.cpp.
    AUnites.emplace(chemin.stem().string(), chemin.lexically_normal().string());
  }
  return true;
}

TRechercheSourcesUnites::TRechercheSourcesUnites(fs::path ADossierExecutable)
    : Ouvrir([](const std::string& AChemin) { return OuvrirDocument(AChemin); }), FDossier(std::move(ADossierExecutable)) {}

fs::path TRechercheSourcesUnites::DossierExecutable() {
  std::error_code e;
  const fs::path exe = fs::read_symlink("/proc/self/exe", e);
  return e ? fs::path() : exe.parent_path();
}

bool TRechercheSourcesUnites::ChargerBase(std::string& AErreur) {
  if (FChargee) return true;
  // Tries the executable's folder and then each parent: /p/build/bin, /p/build, /p, /. A database
  // that does not parse does not stop the climb. A failed search is not remembered, so the next
  // call tries again.
  for (fs::path d = FDossier; !d.empty(); d = d.parent_path()) {
    std::string texte;
    if (LireFichier(d / KNomBaseCompilation, KTailleMaxBaseCompilation, texte)) {
      FUnites.clear();
      if (LireBaseCompilation(texte, FUnites)) {
        FChargee = true;
        return true;
      }
    }
    // The parent of the root is the root itself; without this test the loop would not end.
    if (d == d.parent_path()) break;
  }
  AErreur = KErreurBase;
  return false;
}

// The #include lines of a file, in order, each project unit as its source's path, with the
// comment lines met among them.
void TRechercheSourcesUnites::LireUses(const std::string& AChemin, std::vector<std::string>& AUses) const {
  std::string texte;
  if (!LireFichier(AChemin, KTailleMaxSource, texte)) return;
  bool dansBloc = false;
  for (const std::string& brute : Lignes(texte)) {
    const std::string l = Rogner(brute);
    if (l.rfind("#include", 0) == 0) {
      dansBloc = true;
      // Takes the text between the delimiters and keeps its stem, so "core/DateHeure.h" is looked
      // up as DateHeure. An include without both delimiters is skipped.
      const size_t a = l.find_first_of("\"<");
      const size_t b = a == std::string::npos ? a : l.find_first_of("\">", a + 1);
      if (b == std::string::npos) continue;
      const std::string unite = fs::path(l.substr(a + 1, b - a - 1)).stem().string();
      const auto it = FUnites.find(unite);
      // Headers of the system and of libraries are not units of the program.
      if (it != FUnites.end() && it->second != AChemin) AUses.push_back(it->second);
    } else if (l.rfind("//", 0) == 0) {
      // Comments before the first include, such as a file heading, are left out.
      if (dansBloc) AUses.push_back(l);
    } else if (l.empty() || l.rfind("#pragma", 0) == 0 || l.rfind("#if", 0) == 0 || l.rfind("#endif", 0) == 0) {
      continue;
    } else if (dansBloc) {
      // The first line of real code after an include ends the scan, so later includes are not
      // listed.
      break;
    }
  }
  // Comment lines after the last include head no group.
  while (!AUses.empty() && AUses.back().rfind("//", 0) == 0) AUses.pop_back();
}

bool TRechercheSourcesUnites::RechercherUnite(const std::string& AUnite, TSearchPathUses& AResultat, bool AAvecUses) {
  AResultat = TSearchPathUses{};
  if (!ChargerBase(AResultat.ErrorNotFound)) return false;
  AResultat.ErrorNotFound = KErreurUnite;
  const auto it = FUnites.find(Rogner(AUnite));
  std::error_code e;
  // The database may name a source that is no longer on disk; it is reported like an unknown unit.
  if (it == FUnites.end() || !fs::is_regular_file(it->second, e)) return false;
  AResultat.ErrorNotFound.clear();
  AResultat.FilePath = it->second;
  if (AAvecUses) {
    // The header is expected beside the source under the same stem. If it cannot be read, the
    // interface list stays empty.
    fs::path entete(it->second);
    entete.replace_extension(".h");
    LireUses(entete.string(), AResultat.UsesInterfaces);
    LireUses(it->second, AResultat.UsesImplementation);
  }
  return true;
}

bool TRechercheSourcesUnites::OuvrirUnite(const std::string& AUnite, std::string& AErreur) {
  TSearchPathUses r;
  if (!RechercherUnite(AUnite, r, false)) {
    AErreur = r.ErrorNotFound;
    return false;
  }
  return Ouvrir(r.FilePath);
}

// AErreur is filled only when the unit itself is not found; an empty class name or a constructor
// found nowhere gives false alone.
bool TRechercheSourcesUnites::OuvrirSourceClasse(const std::string& AUnite, const std::string& AClasse, std::string& AErreur) {
  TSearchPathUses r;
  if (!RechercherUnite(AUnite, r, true)) {
    AErreur = r.ErrorNotFound;
    return false;
  }
  if (AClasse.empty()) return false;
  // The order decides which file opens: the unit's own source, then the units its header includes,
  // then those its source includes.
  std::vector<std::string> candidats{r.FilePath};
  for (const auto* l : {&r.UsesInterfaces, &r.UsesImplementation})
    for (const std::string& c : *l)
      if (c.rfind("//", 0) != 0) candidats.push_back(c);
  // A plain text match, for example "TFoo::TFoo(", which finds constructors defined outside the
  // class body.
  const std::string constructeur = AClasse + "::" + AClasse + "(";
  for (const std::string& c : candidats) {
    if (EstDossierLibrairie(c)) continue;
    std::string texte;
    if (!LireFichier(c, KTailleMaxSource, texte)) continue;
    if (texte.find(constructeur) != std::string::npos) return Ouvrir(c);
  }
  return false;
}

bool DeclareClasse(const std::string& ATexte, const std::string& AClasse) {
  const std::string cle = "class " + AClasse;
  for (size_t p = ATexte.find(cle); p != std::string::npos; p = ATexte.find(cle, p + 1)) {
    const size_t fin = p + cle.size();
    if (fin >= ATexte.size()) return false;
    const char c = ATexte[fin];
    // The character after the name must end it, so "class TFoo" does not match inside "class
    // TFooBar". The next visible character then rules out a forward declaration written with a
    // space before the semicolon.
    if (c == ' ' || c == ':' || c == '{' || c == '\n') {
      const size_t suite = ATexte.find_first_not_of(" \t\r\n", fin);
      if (suite != std::string::npos && ATexte[suite] != ';') return true;
    }
  }
  return false;
}

std::string TRechercheSourcesUnites::UniteDeClasse(const std::string& AClasse) {
  // An empty cached answer counts too: a class not found once is not searched for again.
  if (const auto it = FUnitesDeClasses.find(AClasse); it != FUnitesDeClasses.end()) return it->second;
  std::string erreur;
  if (AClasse.empty() || !ChargerBase(erreur)) return {};
  auto declare = [&](const std::string& ASource) {
    fs::path entete(ASource);
    entete.replace_extension(".h");
    std::string texte;
    return LireFichier(entete, KTailleMaxSource, texte) && DeclareClasse(texte, AClasse);
  };
  std::string unite;
  // Tries the naming habit first, TVrEdit in unit VrEdit, which can spare reading the other
  // headers. The guess holds only if that unit's header declares the class.
  const std::string devinee = AClasse.size() > 1 && AClasse[0] == 'T' ? AClasse.substr(1) : AClasse;
  if (const auto it = FUnites.find(devinee); it != FUnites.end() && declare(it->second)) unite = devinee;
  // The map is sorted, so when several headers declare the class, the first unit by name wins.
  for (auto it = FUnites.begin(); unite.empty() && it != FUnites.end(); ++it)
    if (!EstDossierLibrairie(it->second) && declare(it->second)) unite = it->first;
  FUnitesDeClasses[AClasse] = unite;
  return unite;
}
