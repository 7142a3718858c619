#pragma once
// The desktop's own settings for typing and for languages, opened from the spelling menu and the
// correction window: the settings program of the current desktop (GNOME, Plasma, Xfce, MATE,
// Cinnamon) where one is installed; otherwise the user is told how to add a dictionary.

#include <string>
#include <vector>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ReglagesLangues_RS_AucunReglage,
               "Aucun réglage des langues n'a été trouvé sur ce poste.");
RESOURCESTRING(ReglagesLangues_RS_AjouterDictionnaire,
               "Pour ajouter le dictionnaire d'une langue, installez le paquet hunspell de cette langue (par exemple "
               "« hunspell-fr » ou « hunspell-de-de ») puis relancez le programme. Les dictionnaires sont lus dans le "
               "dossier « %s ».");

enum class TReglageSysteme { rsSaisie, rsLangues };

// The command that opens those settings on this desktop (its argument vector), empty when none is
// installed. The current desktop's program first (XDG_CURRENT_DESKTOP), then any other found.
[[nodiscard]] std::vector<std::string> CommandeReglages(TReglageSysteme AReglage);
// Launches that command; false when there is none or it could not start.
[[nodiscard]] bool OuvrirReglagesSysteme(TReglageSysteme AReglage);
// How to add a dictionary, as HTML (the folder the dictionaries are read from, escaped).
std::string ConseilAjoutDictionnaire();
// Opens the settings, or shows the advice in an information message when there are none.
void OuvrirReglagesOuConseiller(TReglageSysteme AReglage);
