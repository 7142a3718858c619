/*
 * Keeps a process-wide list of the texts to hide, fed by the living guards, and replaces them in a
 * message. Addresses are handled afterwards, by their form alone.
 */
#include "core/TextesSecrets.h"

#include <algorithm>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace {

std::vector<std::string>& Secrets() {
  static std::vector<std::string>* s = new std::vector<std::string>();
  return *s;
}

bool FinAdresse(char C) { return static_cast<unsigned char>(C) <= ' ' || C == '"' || C == '\'' || C == '<' || C == '>'; }

// The query and fragment of each http and https address.
void MasquerRequetesAdresses(std::string& ATexte, const std::string& AMasque) {
  // The scheme itself is not examined, only "://". The "?" or "#" is kept: "?a=1 ok" becomes
  // "?[masqué] ok".
  size_t pos = 0;
  while (true) {
    size_t debut = ATexte.find("://", pos);
    if (debut == std::string::npos) return;
    size_t fin = debut + 3;
    while (fin < ATexte.size() && !FinAdresse(ATexte[fin]) && ATexte[fin] != '?' && ATexte[fin] != '#') ++fin;
    if (fin < ATexte.size() && (ATexte[fin] == '?' || ATexte[fin] == '#')) {
      size_t bout = fin + 1;
      while (bout < ATexte.size() && !FinAdresse(ATexte[bout])) ++bout;
      ATexte.replace(fin + 1, bout - fin - 1, AMasque);
      fin += 1 + AMasque.size();
    }
    pos = fin;
  }
}

}  // namespace

TGardeSecret::TGardeSecret(std::string ASecret) : FSecret(std::move(ASecret)) {
  // An empty text would match at every position and make the replacement loop in MasquerSecrets
  // endless.
  if (!FSecret.empty()) Secrets().push_back(FSecret);
}

TGardeSecret::~TGardeSecret() {
  if (FSecret.empty()) return;
  auto& s = Secrets();
  // Removes a single copy: when two guards hold the same text, it stays masked until both are
  // gone.
  if (auto it = std::find(s.rbegin(), s.rend(), FSecret); it != s.rend()) s.erase(std::next(it).base());
  crypto::Effacer(FSecret);
}

std::string MasquerSecrets(std::string ATexte) {
  const std::string masque = LoadResString(TextesSecrets_RS_Masque);
  // The longest first: a secret that holds another is masked whole.
  std::vector<std::string> secrets = Secrets();
  std::sort(secrets.begin(), secrets.end(), [](const std::string& A, const std::string& B) { return A.size() > B.size(); });
  for (const auto& s : secrets) {
    // The search resumes after the mask, so a secret that also occurs in the mask is not replaced
    // again.
    for (size_t p = ATexte.find(s); p != std::string::npos; p = ATexte.find(s, p + masque.size())) ATexte.replace(p, s.size(), masque);
  }
  MasquerRequetesAdresses(ATexte, masque);
  return ATexte;
}
