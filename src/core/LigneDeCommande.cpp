/*
 * Reads the process's arguments on first demand, keeps them in one mutex-guarded state, and
 * answers switch look-ups over them. The look-ups go through ParamCount and ParamStr, so they see
 * nothing from the first "--" on. DefinirArguments replaces the list and marks it as read, after
 * which the system is not consulted. DecouperParametres stands apart: it splits a text and touches
 * none of this state.
 */
#include "core/LigneDeCommande.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {
struct TEtat {
  std::mutex Verrou;
  bool Lus = false;
  std::vector<std::string> Arguments;
  int NombreParametres = -1;
};
TEtat& Etat() {
  static TEtat e;
  return e;
}

std::vector<std::string> LireArgumentsProcessus() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> r;
  size_t debut = 0;
  for (size_t i = 0; i < contenu.size(); ++i) {
    // The kernel ends each argument with a NUL, so two in a row stand for an empty argument, which
    // is kept to preserve positions.
    if (contenu[i] == '\0') {
      r.push_back(contenu.substr(debut, i - debut));
      debut = i + 1;
    }
  }
  if (debut < contenu.size()) r.push_back(contenu.substr(debut));
  return r;
}
}  // namespace

const std::vector<std::string>& TLigneDeCommande::Arguments() {
  TEtat& e = Etat();
  std::lock_guard<std::mutex> verrou(e.Verrou);
  if (!e.Lus) {
    e.Arguments = LireArgumentsProcessus();
    e.Lus = true;
  }
  return e.Arguments;
}

void TLigneDeCommande::DefinirArguments(std::vector<std::string> AArguments) {
  TEtat& e = Etat();
  std::lock_guard<std::mutex> verrou(e.Verrou);
  e.Arguments = std::move(AArguments);
  e.Lus = true;
  e.NombreParametres = -1;
}

int TLigneDeCommande::ParamCount() {
  // Called before the lock is taken: Arguments locks the same non-recursive mutex.
  const auto& args = Arguments();
  TEtat& e = Etat();
  std::lock_guard<std::mutex> verrou(e.Verrou);
  if (e.NombreParametres <= 0) {
    int n = 0;
    // With {"prog", "-a", "x", "--", "-b"} the count stops at 2.
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) ++n;
    e.NombreParametres = n;
  }
  return e.NombreParametres;
}

std::string TLigneDeCommande::ParamStr(int AIndice) {
  if (AIndice < 0 || AIndice > ParamCount()) return {};
  const auto& args = Arguments();
  return static_cast<size_t>(AIndice) < args.size() ? args[static_cast<size_t>(AIndice)] : std::string();
}

bool TLigneDeCommande::IemeParametreEst(int AIndice, const std::string& ANom) {
  std::string p = ParamStr(AIndice);
  return p == "-" + ANom || p == "/" + ANom;
}

bool TLigneDeCommande::ParametrePresent(const std::string& ANom) {
  int n = ParamCount();
  for (int i = 0; i <= n; ++i)
    if (IemeParametreEst(i, ANom)) return true;
  return false;
}

bool TLigneDeCommande::ValeurParam(const std::string& ANom, std::string& AValeur) {
  int n = ParamCount();
  for (int i = 0; i <= n; ++i) {
    if (!IemeParametreEst(i, ANom)) continue;
    // A switch in last place reads past ParamCount, which gives an empty value and true. The first
    // match decides: a following "-b" is stored in AValeur but gives false.
    AValeur = ParamStr(i + 1);
    return !ParametreEstUneOption(AValeur);
  }
  return false;
}

bool TLigneDeCommande::ParametreEstUneOption(const std::string& ATexte) {
  return !ATexte.empty() && (ATexte[0] == '/' || ATexte[0] == '-');
}

std::vector<std::string> DecouperParametres(const std::string& ATexte) {
  std::vector<std::string> r;
  std::string courant;
  bool dansGuillemets = false, enCours = false;
  for (char c : ATexte) {
    if (c == '"') {
      dansGuillemets = !dansGuillemets;
      // An opened quote counts as a started parameter even with nothing inside: a "b c" "" gives
      // three parameters, the last one empty.
      enCours = true;
    } else if ((c == ' ' || c == '\t') && !dansGuillemets) {
      if (enCours) r.push_back(std::move(courant));
      courant.clear();
      enCours = false;
    } else {
      courant += c;
      enCours = true;
    }
  }
  if (enCours) r.push_back(std::move(courant));
  return r;
}
