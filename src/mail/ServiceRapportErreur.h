#pragma once
// The XML error report ("RapportErreur") and the service that posts it to the maker's error-report
// page on a worker thread. The sending is fire-and-forget: neither its failure nor the page's answer
// reaches anybody.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Version.h"
#include "mail/OptionsCommunProduits.h"
#include "shell/ServiceTremalinGestionThreadSecondaire.h"
#include "shell/SessionsClientsHttpAppGraphique.h"



// The maker's error-report page (path "/rapport-erreur.php").
std::string UrlRapportErreurParDefaut();

// What one report says besides the product's identity.
struct TypeContenuRapportErreur {
  int64_t DateErreurMs = 0;  // ms since the epoch (UTC); written in local time with its offset
  std::string IdClient, IdMachine, Os, ClassName, CauseTechnique, AffichageCourant, FichesOuvertes, Moniteurs, TQui,
      ModeConnexion;
  char SeparateurDecimal = '.';
  std::string Commentaire;
  bool Admin = false;
  bool DisqueDistant = false;
};

// The text with the characters XML 1.0 forbids dropped (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF, lone surrogates) and bad UTF-8 sequences removed.
[[nodiscard]] std::string TexteXmlAdmis(std::string_view ATexte);
// "yyyy-mm-ddThh:nn:ss.zzz" in local time, then "Z" or "+hh:mm" / "-hh:mm".
[[nodiscard]] std::string DateMachineIso8601(int64_t AMsDepuisEpoque);

class TServiceRapportErreur : public TServiceRequeteHttpThreadSecondaire {
 public:
  TServiceRapportErreur(IPtr<ISessionsClientsHttp> ASessions, std::string ANomProduit, std::string ANomComposant,
                        std::string APaysDistrib, TypeVersion AVersion, uint8_t APlateforme, std::string AAdresseErreur);

  // Builds the document and starts its request; returns at once.
  void EnvoyerRapport(const TypeContenuRapportErreur& AContenu);
  [[nodiscard]] std::string GenererXml(const TypeContenuRapportErreur& AContenu) const;
  [[nodiscard]] static std::string NettoyerCommentaire(const std::string& AComment);
  // Reports whose service still lives (built, in flight or waiting for its last release).
  [[nodiscard]] static int NombreEnCours();
  ~TServiceRapportErreur() override;

 protected:
  // The outcome is dropped: no retry, no message.
  void SurResultat(const std::vector<uint8_t>&, const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                   std::exception_ptr) override;

 private:
  IPtr<ISessionsClientsHttp> FSessions;
  std::string FNomProduit, FNomComposant, FPaysDistrib;
  TypeVersion FVersion;
  uint8_t FPlateforme;
  std::string FAdresseErreur;
};
