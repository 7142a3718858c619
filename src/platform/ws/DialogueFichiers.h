#pragma once
// The desktop's file chooser behind one call: GTK's native chooser on the GTK backend (it goes
// through the desktop's portal when there is one), scripted answers on the headless backend.
#include <functional>
#include <string>
#include <vector>

struct TTypeFichier {
  std::string Libelle;
  std::string Masque;  // patterns separated by ";": "*.txt;*.log"
};

struct TDemandeFichiers {
  std::string Titre;            // empty: the chooser's own
  std::string LibelleOk;        // empty: the chooser's own
  std::string Dossier;          // where the chooser opens; empty: its own choice
  std::string ExtensionDefaut;  // added to a chosen name without extension ("txt", no dot)
  std::vector<TTypeFichier> Types;
  bool Enregistrer = false;
  bool MultiSelection = false;
  bool ConfirmerEcrasement = false;
  bool AfficherCaches = false;
};

// Shows the chooser modally; true when the user confirmed, AFichiers then holds the chosen paths.
// Cancelled: false, AFichiers untouched.
bool ChoisirFichiersSysteme(const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers);

// The headless backend's answers, taken in order, one per chooser shown; with none queued the
// chooser is cancelled. The answer may read the request.
using TReponseFichiers = std::function<bool(const TDemandeFichiers& ADemande, std::vector<std::string>& AFichiers)>;
void ScripterReponseFichiers(TReponseFichiers AReponse);
void OublierReponsesFichiers();
// The last request a chooser was shown for (tests).
const TDemandeFichiers& DerniereDemandeFichiers();

// Adds the default extension to a path whose name has none.
std::string AvecExtensionDefaut(const std::string& AChemin, const std::string& AExtension);
