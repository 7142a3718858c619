/*
 * Finds an installed settings program for the keyboard or the languages and starts it, or else
 * shows advice on adding a dictionary. OuvrirReglagesOuConseiller tries OuvrirReglagesSysteme,
 * which takes its command from CommandeReglages; that one walks the candidate table with the help
 * of BureauCourant. An empty command and a failed launch both lead to the advice.
 */
#include "inputs/ReglagesLangues.h"

#include <cstdlib>

#include "core/I_MessageSimple.h"
#include "platform/process/Processus.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"
#include "core/FragmentSgml.h"

namespace {
struct TCandidat {
  const char* Bureau;  // as XDG_CURRENT_DESKTOP names it
  std::vector<std::string> Saisie, Langues;
};

const std::vector<TCandidat>& Candidats() {
  // Order matters among entries of one desktop: for KDE, systemsettings is tried before
  // systemsettings5.
  static const std::vector<TCandidat> c = {
      {"GNOME", {"gnome-control-center", "keyboard"}, {"gnome-control-center", "region"}},
      {"KDE", {"systemsettings", "kcm_keyboard"}, {"systemsettings", "kcm_regionandlang"}},
      {"KDE", {"systemsettings5", "kcm_keyboard"}, {"systemsettings5", "kcm_regionandlang"}},
      {"X-Cinnamon", {"cinnamon-settings", "keyboard"}, {"cinnamon-settings", "region"}},
      {"MATE", {"mate-keyboard-properties"}, {"mate-keyboard-properties"}},
      {"XFCE", {"xfce4-keyboard-settings"}, {"xfce4-keyboard-settings"}},
  };
  return c;
}

bool BureauCourant(const char* ABureau) {
  const char* v = std::getenv("XDG_CURRENT_DESKTOP");
  if (!v) return false;
  const std::string bureaux = v;
  size_t debut = 0;
  // The variable may hold several names separated by colons. "ubuntu:GNOME" is read as "ubuntu" (0
  // to 6), then "GNOME" (7 to 12); debut then becomes 13, past the size, which ends the loop if
  // neither matched.
  while (debut <= bureaux.size()) {
    size_t fin = bureaux.find(':', debut);
    if (fin == std::string::npos) fin = bureaux.size();
    if (EgauxSansCasseAscii(bureaux.substr(debut, fin - debut), ABureau)) return true;
    debut = fin + 1;
  }
  return false;
}

std::string DossierDictionnaires() {
  const char* d = std::getenv("SOLVARD_HUNSPELL_DIR");
  // A variable that is set but empty counts as unset.
  return d && *d ? d : "/usr/share/hunspell";
}
}  // namespace

std::vector<std::string> CommandeReglages(TReglageSysteme AReglage) {
  // Two passes over the same table: the first keeps the entries of the current desktop, the second
  // the others. Each entry is thus tested for an executable at most once.
  for (const bool duBureau : {true, false})
    for (const TCandidat& c : Candidats()) {
      if (duBureau != BureauCourant(c.Bureau)) continue;
      const std::vector<std::string>& commande = AReglage == TReglageSysteme::rsSaisie ? c.Saisie : c.Langues;
      if (EstExecutable(commande.front())) return commande;
    }
  return {};
}

bool OuvrirReglagesSysteme(TReglageSysteme AReglage) {
  const std::vector<std::string> commande = CommandeReglages(AReglage);
  if (commande.empty()) return false;
  int pidfd = -1, erreur = 0;
  if (!LancerProcessus(commande, {}, pidfd, erreur)) return false;
  // The settings window lives on its own; nobody waits for it.
  RecolterEnArrierePlan(pidfd);
  return true;
}

std::string ConseilAjoutDictionnaire() {
  return LoadResString(ReglagesLangues_RS_AucunReglage) + "<br />" +
         FormatRes(ReglagesLangues_RS_AjouterDictionnaire, {EchapperEntitesXml(DossierDictionnaires(), true)});
}

void OuvrirReglagesOuConseiller(TReglageSysteme AReglage) {
  if (OuvrirReglagesSysteme(AReglage)) return;
  (void)AfficherInformationSimple(ConseilAjoutDictionnaire(), {}, true);
}
