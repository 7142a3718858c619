/*
 * Turns a filter string, a first file and option bits into one request for the system's file
 * chooser, then runs it. ChoisirFichiers builds the request through Demande, which parses the
 * filter with TypesDuFiltre. The program's forms stay disabled from just before the chooser opens
 * until it returns or throws.
 */
#include "inputs/VrDialogueSystemeFichiers.h"

#include "platform/ui/Application.h"

std::vector<TTypeFichier> TVrDialogueFichiers::TypesDuFiltre(const std::string& AFiltre) {
  std::vector<std::string> parts;
  size_t debut = 0;
  for (size_t p; (p = AFiltre.find('|', debut)) != std::string::npos; debut = p + 1) parts.push_back(AFiltre.substr(debut, p - debut));
  if (parts.empty()) return {};  // no separator: no type
  // The loop stops at the last separator, so the tail is added here.
  parts.push_back(AFiltre.substr(debut));
  std::vector<TTypeFichier> types;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) types.push_back({parts[i], parts[i + 1]});
  return types;
}

TDemandeFichiers TVrDialogueFichiers::Demande(const std::vector<std::string>& AFichiers, const std::string& AFiltre,
                                              const std::string& AExtensionDefaut, const std::string& ADossierDefaut,
                                              const std::string& ATitre, const std::string& ALibelleOk,
                                              TOpenOptions AOptions) {
  TDemandeFichiers d;
  d.LibelleOk = ALibelleOk;
  d.ExtensionDefaut = AExtensionDefaut;
  d.Types = TypesDuFiltre(AFiltre);
  if (!AFichiers.empty()) {
    const size_t barre = AFichiers.front().rfind('/');
    // The slash is kept: "/a/b/c.txt" gives "/a/b/". A bare file name leaves the folder empty and
    // the default applies.
    if (barre != std::string::npos) d.Dossier = AFichiers.front().substr(0, barre + 1);
  }
  if (d.Dossier.empty()) d.Dossier = ADossierDefaut;
  d.Titre = ATitre;
  // Each option is the bit at its enumeration rank: ofAllowMultiSelect is 6, hence 64.
  d.MultiSelection = AOptions & OptionOuverture(ofAllowMultiSelect);
  d.ConfirmerEcrasement = AOptions & OptionOuverture(ofOverwritePrompt);
  d.AfficherCaches = AOptions & OptionOuverture(ofForceShowHidden);
  return d;
}

bool TVrDialogueFichiers::ChoisirFichiers(std::vector<std::string>& AFichiers, const std::string& AFiltre,
                                          const std::string& AExtensionDefaut, const std::string& ADossierDefaut,
                                          const std::string& ATitre, const std::string& ALibelleOk,
                                          TOpenOptions AOptions) {
  const TDemandeFichiers d = Demande(AFichiers, AFiltre, AExtensionDefaut, ADossierDefaut, ATitre, ALibelleOk, AOptions);
  // The program's windows do not react while the chooser is up.
  TApplication* a = ApplicationSiCreee();
  std::vector<TForm*> desactivees;
  if (a) desactivees = a->DesactiverFormes(nullptr);
  std::vector<std::string> choisis;
  bool confirme = false;
  try {
    confirme = ChoisirFichiersSysteme(d, choisis);
  } catch (...) {
    // Without this an exception would leave the forms disabled.
    if (a) a->ReactiverFormes(desactivees);
    throw;
  }
  if (a) a->ReactiverFormes(desactivees);
  // The caller's list is replaced on confirmation alone.
  if (confirme) AFichiers = std::move(choisis);
  return confirme;
}
