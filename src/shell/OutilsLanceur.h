#pragma once
// Small helpers shared by the launcher's window, its frames and its state manager.

#include <exception>
#include <string>

#include "platform/canvas/Couleur.h"
#include "platform/rtl/ResourceString.h"

class TControl;
class TCanvas;

RESOURCESTRING(OutilsLanceur_RS_InterrompuParFermeture,
               "La demande en cours auprès du service d'hébergement a été interrompue : le programme a été fermé.");

// The launcher's exit code when it was closed (its window, or a stop request) while a request to
// the hosting service, or the wait for the certificate, was running: nothing was installed nor
// opened.
inline constexpr int CodeSortieLanceurInterrompu = 3;

// The colour of the form AControle stands on (its own outside any form): the launcher's panels and
// pictures take it, so that no band of another grey shows where one ends.
TColor CouleurDeSaForme(const TControl& AControle);
// Fills AControle's client area with the colour of its form.
void RemplirCouleurDeSaForme(const TControl& AControle, TCanvas& C);

// The text with the first occurrence of AMotif replaced by AValeur.
std::string RemplacerPremier(std::string ATexte, const std::string& AMotif, const std::string& AValeur);

// Shows an error of the hosting service as the user reads it: the program's markup around the
// service's words, which it escaped, shown as markup in an error box; the user's own cancellation
// (EAnnulationUtilisateur) in an information box. A request ended because the
// program is ending (its window closed) shows nothing: the program says so on its error output and
// ends with CodeSortieLanceurInterrompu.
// AApres: a sentence of the program's own, told after the service's words in the same box.
void MontrerErreurService(const std::exception& E, const std::string& AApres = {});

// Whether the program is ending; if so, records that a running request was interrupted (the exit
// code and a line on the error output).
bool SignalerInterruptionSiFin();
