#pragma once
// The value types that the whole mail chain shares: names with addresses, recipients by kind, one
// mail ready for SMTP, sender accounts, and the SMTP and OAuth 2 settings with their completeness
// rules. Secrets are kept scrambled and unscrambled only where they are used.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Offuscation.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TypesEMail_RS_SansDestinataire, "Impossible d'envoyer un courrier électronique sans destinataire.");
RESOURCESTRING(TypesEMail_RS_ParametresIncomplets, "Les paramètres d'envoi des e-mails sont incomplets.");
RESOURCESTRING(TypesEMail_RS_AdresseEnveloppeInvalide_S, "L'adresse e-mail \"%s\" est mal formée.");

VR_DECLARE_EXCEPTION(EEMail, Exception);

// The clear value; a value never set reads as empty.
std::string EnClairOuVide(const TypeValeurOffusquee& AValeur);

// Header text made safe: CR, LF and other control characters become spaces.
std::string NettoyerTexteEntete(std::string_view ATexte);

// An address of the form local@domain.tld: no blank, no control, no angle bracket, one "@", dotted
// non-empty parts and a domain of at least two labels.
bool EstAdresseEMailValide(std::string_view AAdresse);
// Raises TypesEMail_RS_AdresseEnveloppeInvalide_S when the address cannot go into an SMTP envelope.
void VerifierAdresseEnveloppe(const std::string& AAdresse);
// The domain in its IDNA (ASCII) form; false when it has none.
[[nodiscard]] bool DomaineEnIdna(const std::string& ADomaine, std::string& AAscii);
// An address as a mail's headers carry it: unchanged when ASCII; with a non-ASCII domain and an
// ASCII local part, the domain in IDNA form; a non-ASCII local part stays UTF-8 (only a server
// with SMTPUTF8 takes such a mail).
std::string AdresseEnEntete(const std::string& AAdresse);

struct TypeNomEtAdresseEMail {
  std::string Nom;
  std::string Adresse;

  // "<", ">" and double quotes in the name become "_"; control characters are dropped from both.
  static TypeNomEtAdresseEMail Create(std::string_view ANom, std::string_view AAdresse);
  TypeNomEtAdresseEMail Copier() const { return {std::string(Nom.data(), Nom.size()), std::string(Adresse.data(), Adresse.size())}; }
  // "\"name\" <address>", or the address alone.
  std::string EnTexte() const;
  bool operator==(const TypeNomEtAdresseEMail&) const = default;
};
using TypeNomsEtAdressesEMail = std::vector<TypeNomEtAdresseEMail>;
std::vector<std::string> EnTextes(const TypeNomsEtAdressesEMail& ANoms);

enum TypeGenreDestinataireEMail : uint8_t { gdeDirect, gdeEnCopie, gdeEnCopieCachee };
using TypeDestinatairesEMail = std::array<TypeNomsEtAdressesEMail, 3>;
std::vector<std::string> TousEnTextes(const TypeDestinatairesEMail& ADestinataires);

struct TypeCourrierSmtp {
  std::string Identifiant;
  TypeNomEtAdresseEMail Expediteur;
  TypeDestinatairesEMail Destinataires;
  std::string Objet;
  bool AvecAttachement = false;
  std::string Donnees;     // the complete mail text, ending with CR LF
  std::string ComplErreur;

  static TypeCourrierSmtp Create(std::string AIdentifiant, TypeNomEtAdresseEMail AExpediteur, TypeDestinatairesEMail ADestinataires,
                                 std::string AObjet, bool AAvecAttachement, std::string ADonnees, std::string AComplErreur);
  TypeCourrierSmtp Copier() const;
  // Recipient addresses of every kind, sorted (ordinal), duplicates removed; each one checked.
  std::vector<std::string> AdressesDestinataires() const;
};
using TypeCourriersSmtp = std::vector<TypeCourrierSmtp>;

struct TypeInfoExpediteurSmtp {
  TypeNomEtAdresseEMail NomEtAdresse;
  std::string AdresseReponse;
  bool ConserverUneCopie = false;
  std::string AdresseDesCopies;
  bool TousEnCopieCachee = false;
  bool EnvoyerSurLeServeur = false;
  bool UtiliserIdentiteConnecte = false;
  bool EstPartage = false;
  TypeMotDePasseOffusque CleRecuperation;
  bool Confirmes = false;

  bool EstIncomplet() const;
};

struct TypeComptesExpediteur {
  std::vector<TypeInfoExpediteurSmtp> InfoExpediteurs;
  std::string CompteUtilise;
  bool EnvoyerSurLeServeur = false;

  bool EstIncomplet() const;
  TypeInfoExpediteurSmtp ExpediteurUtilise() const;
};

enum TypeScenarioOAuth : uint8_t { soaCodeGrant, soaDeviceGrant };

struct TypeConfigOAuthSmtp {
  TypeScenarioOAuth Scenario = soaCodeGrant;
  TypeLoginOffusque IdClient;
  TypeMotDePasseOffusque SecretClient;
  std::string PointTermAutorisation;
  std::string PointTermJeton;
  std::string PointTermPeripherique;
  std::string Etendue;
  bool Pkce = false;
  bool AvecJetons = false;
  TypeMotDePasseOffusque JetonAcces;
  TypeMotDePasseOffusque JetonActualisation;
  int64_t ExpirationJetonAcces = 0;

  void Initialiser();
  bool EstIncomplet(bool AJetonsRequis) const;
  bool JetonExpire() const;
  TypeConfigOAuthSmtp Copier() const { return *this; }
  bool Egal(const TypeConfigOAuthSmtp& A) const;
};

enum TypeGenreAuthentificationSmtp : uint8_t { gasIdentifiantMotDePasse, gasOAuth };

inline constexpr int64_t TIMEOUT_SMTP_DEFAUT = 10000;

struct TypeConfigSmtp {
  std::string NomServeur;
  uint16_t PortTcpServeur = 0;
  bool AvecAuthentification = false;
  TypeLoginOffusque Identifiant;
  TypeGenreAuthentificationSmtp GenreAuthentification = gasIdentifiantMotDePasse;
  TypeMotDePasseOffusque MotDePasse;
  TypeConfigOAuthSmtp ConfigOAuth;
  bool TLSImplicite = false;
  bool SansChiffrement = false;
  bool AccepterAnciennesVersionsTLS = false;
  int64_t TimeOut = TIMEOUT_SMTP_DEFAUT;
  bool Confirmes = false;

  void Initialiser();
  bool EstIncomplet() const;
  void VerifierComplet() const;
  bool JetonExpire() const;
  TypeConfigSmtp Copier() const { return *this; }
  bool Egal(const TypeConfigSmtp& A) const;
};

struct TypeParametresSmtp {
  TypeComptesExpediteur ComptesExpediteur;
  TypeConfigSmtp ConfigSmtp;

  bool EstIncomplet() const;
  bool JetonsAActualiser() const;
  TypeInfoExpediteurSmtp ExpediteurUtilise() const { return ComptesExpediteur.ExpediteurUtilise(); }
};

// application/x-www-form-urlencoded form of a value (RFC 3986 unreserved kept, "%20" as "+").
std::string EncoderValeurFormulaire(std::string_view AValeur);
