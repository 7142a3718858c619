/*
 * Runs one file choice from request to checked result. The request is recorded first, then goes
 * either to the oldest scripted answer or to the GTK chooser, and both paths share the same
 * clean-up of what was chosen. The script queue and the last request live in one function-local
 * static, so they persist between calls.
 */
#include "platform/ws/DialogueFichiers.h"

#include <deque>

#include "platform/ws/SystemeFenetresVirtuel.h"

// The GTK chooser (DialogueFichiersGtk.cpp).
bool ChoisirFichiersGtk(const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers);

namespace {
struct TScript {
  std::deque<TReponseFichiers> Reponses;
  TDemandeFichiers Derniere;
};
TScript& Script() {
  static TScript s;
  return s;
}
}  // namespace

void ScripterReponseFichiers(TReponseFichiers AReponse) { Script().Reponses.push_back(std::move(AReponse)); }
void OublierReponsesFichiers() { Script().Reponses.clear(); }
const TDemandeFichiers& DerniereDemandeFichiers() { return Script().Derniere; }

// Only the part after the last slash is tested for a dot: "/a.d/notes" with "txt" gives
// "/a.d/notes.txt", while "/a/.rc" stays as it is.
std::string AvecExtensionDefaut(const std::string& AChemin, const std::string& AExtension) {
  if (AExtension.empty()) return AChemin;
  const size_t barre = AChemin.rfind('/');
  const std::string nom = barre == std::string::npos ? AChemin : AChemin.substr(barre + 1);
  if (nom.empty() || nom.find('.') != std::string::npos) return AChemin;
  return AChemin + "." + (AExtension.front() == '.' ? AExtension.substr(1) : AExtension);
}

bool ChoisirFichiersSysteme(const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers) {
  Script().Derniere = ADemande;
  std::vector<std::string> choisis;
  bool confirme = false;
  if (dynamic_cast<TSystemeFenetresVirtuel*>(TSystemeFenetres::Courant()) || !TSystemeFenetres::Courant()) {
    if (Script().Reponses.empty()) return false;
    // Taken off the queue before it runs, so the answer may itself queue or clear answers.
    TReponseFichiers r = std::move(Script().Reponses.front());
    Script().Reponses.pop_front();
    confirme = r(ADemande, choisis);
  } else {
    confirme = ChoisirFichiersGtk(ADemande, choisis);
  }
  if (!confirme || choisis.empty()) return false;
  if (!ADemande.MultiSelection) choisis.resize(1);
  for (std::string& f : choisis) f = AvecExtensionDefaut(f, ADemande.ExtensionDefaut);
  AFichiers = std::move(choisis);
  return true;
}
