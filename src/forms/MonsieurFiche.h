#pragma once
// The help of the windows: a form with a help identifier shows a help button on its title bar
// while this service is registered; the button opens the identifier's page of the help site in the
// browser. TMonsieurFiche serves the pages of one https site; InscrireAideFiches registers it.
#include <string>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(MonsieurFiche_RS_AideFenetre, "Afficher l'aide de cette fenêtre");

class IMonsieurFiche : public virtual IInterface {
 public:
  VR_INTERFACE(IMonsieurFiche, "{1B6E5F7A-3C52-4D8E-9A61-0F2C7B9D4E13}");
  // Shows the help of the identifier.
  virtual void AfficherAide(const std::string& AIdentifiant) = 0;
  // The help button's hint for the identifier; empty: no help for it.
  virtual std::string TexteAide(const std::string& AIdentifiant) = 0;
};

class TMonsieurFiche : public TObjetInterfacable, public IMonsieurFiche {
 public:
  // AAdresseBase: an https address; the identifier, percent-encoded, is appended to it.
  explicit TMonsieurFiche(std::string AAdresseBase);
  void AfficherAide(const std::string& AIdentifiant) override;
  std::string TexteAide(const std::string& AIdentifiant) override;
  // The page of an identifier (empty for an empty identifier).
  std::string AdressePage(const std::string& AIdentifiant) const;

 private:
  std::string FAdresseBase;
};

// Registers the help of the windows on the site at AAdresseBase (an https address; anything else
// is refused: false). An empty address removes it.
[[nodiscard]] bool InscrireAideFiches(const std::string& AAdresseBase);
// The registered service, or null.
IPtr<IMonsieurFiche> AideFiches();
