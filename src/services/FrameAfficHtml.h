#pragma once
// The window of an update that a proxy's page prevented: an explanation, the error, and the page
// the proxy sent, shown as text (escaped, never rendered: it comes from outside).

#include <string>

#include "forms/VrControlesSkin.h"
#include "forms/VrCorpsHtml.h"
#include "forms/VrSkinPanel.h"

class TFrameAfficHtml : public TVrSkinFrame {
 public:
  explicit TFrameAfficHtml(TComponent* AOwner);
  TVrLabel* ExplicationErreurComp;
  TVrLabel* MessageErreurComp;
  TVrCorpsHtml* HTMLViewer;

  // Shows the frame in a general dialog with "Fermer", modally.
  static void AfficherErreurHtml(const std::string& ATitre, const std::string& AExplication, const std::string& AMessageErreur,
                                 const std::string& ATexteHtml);
  // The page as the viewer receives it: its text with every markup character escaped.
  static std::string PageEchappee(const std::string& ATexteHtml);
  void Remplir(const std::string& AExplication, const std::string& AMessageErreur, const std::string& ATexteHtml);
};
