/*
 * Declares the port that gives the address of the console, with one operation for the hosting
 * responsible and one for a server administrator, plus the function that files it with the SOAP
 * client.
 */
#pragma once
// The console-address port of the hosting service (PortUrlSolvard); called with the user's client
// certificate. SOAP 1.2, document style.

#include <string>

#include "platform/rtl/Interface.h"

class ISWUrlSolvard : public virtual IInterface {
 public:
  VR_INTERFACE(ISWUrlSolvard, "{9F49BA40-EB4A-A3CF-D14D-146A5D842277}");
  virtual std::string DemanderUrlSolvard(const std::string& ANumeroHebergement, const std::string& AAdresseEmail,
                                         const std::string& AMotDePasse, const std::string& APaysDistribution,
                                         const std::string& ALangue) = 0;
  // Takes the administrator's login where the other operation takes an e-mail address; the
  // remaining parameters keep the same order.
  virtual std::string DemanderUrlSolvardAdminServeur(const std::string& ANumeroHebergement, const std::string& ALogin,
                                                     const std::string& AMotDePasse, const std::string& APaysDistribution,
                                                     const std::string& ALangue) = 0;
};

void RecenserISWUrlSolvard();
// "http://<namespace host>/frahtm/UrlSolvard.html"
std::string EspaceNomsUrlSolvard();
