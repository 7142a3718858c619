#pragma once
// The support contact record of each distribution country: who gives support, how to reach them,
// the support address of each product, the contact API and the support web service.
#include <array>
#include <string>

#include "core/I_InformationApplication.h"

struct TypeInfosTremalin {
  std::string Nom, Adresse1, Adresse2, SiteWEB, Telephone, Fax, FaxCode;
  std::array<std::string, NombreProduitsTremalin> AdresseMailSAV;
  std::array<std::string, NombreProduitsTremalin> AdresseMailCode;
  std::string SiteWEBML;
  std::string UrlAssistance;      // empty: the contact API client's own default
  std::string UrlServiceWebRGPD;  // empty where the country has none
};

[[nodiscard]] TypeInfosTremalin ObtenirInfosTremalin(TypePaysDistribution APays);
[[nodiscard]] TypeInfosTremalin ObtenirInfosTremalin(IInformationApplication& AInfo);
[[nodiscard]] std::string UrlServiceWebRGPDParPays(TypePaysDistribution APays);
