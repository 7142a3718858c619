/*
 * Gives controls their form's colour, substitutes text, and turns service exceptions into message
 * boxes. MontrerErreurService first asks SignalerInterruptionSiFin whether the program is ending,
 * and opens a box only if it is not.
 */
#include "shell/OutilsLanceur.h"

#include <cstdio>

#include "core/FragmentSgml.h"
#include "core/I_MessageSimple.h"
#include "net/ExceptionAvecTitre.h"
#include "net/GestionException.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"
#include "platform/ws/BoucleEvenements.h"
#include "shell/ApplicationInstallation.h"

TColor CouleurDeSaForme(const TControl& AControle) {
  const TForm* f = AControle.FormeParente();
  return f ? f->Color() : AControle.Color();
}

void RemplirCouleurDeSaForme(const TControl& AControle, TCanvas& C) {
  C.Brush.Color = CouleurDeSaForme(AControle);
  C.Brush.Style = TBrushStyle::bsSolid;
  C.FillRect(AControle.ClientRect());
}

std::string RemplacerPremier(std::string ATexte, const std::string& AMotif, const std::string& AValeur) {
  const size_t p = ATexte.find(AMotif);
  if (p != std::string::npos) ATexte.replace(p, AMotif.size(), AValeur);
  return ATexte;
}

bool SignalerInterruptionSiFin() {
  if (!Application().Terminated() && !BoucleEvenementsPrincipale().TerminaisonDemandee()) return false;
  // The exit code doubles as the mark that the line was already printed, so several interrupted
  // requests produce one message.
  if (CodeSortieProcessus() != CodeSortieLanceurInterrompu) {
    CodeSortieProcessus() = CodeSortieLanceurInterrompu;
    std::fprintf(stderr, "solvard: %s\n", LoadResString(OutilsLanceur_RS_InterrompuParFermeture).c_str());
  }
  return true;
}

void MontrerErreurService(const std::exception& E, const std::string& AApres) {
  if (SignalerInterruptionSiFin()) return;
  std::string texte = FormaterMessageException(E);
  // After a block, whose margin already parts it; after plain text, a line of its own.
  if (!AApres.empty()) texte += (texte.ends_with("</div>") ? "" : "<br/><br/>") + EchapperEntitesXml(AApres);
  // The box is chosen by the exception's dynamic type, so classes derived from
  // EAnnulationUtilisateur also get the information box.
  if (dynamic_cast<const EAnnulationUtilisateur*>(&E)) {
    (void)AfficherInformationSimple(texte, "", true);
    return;
  }
  (void)AfficherErreurSimple(texte, "", true);
}
