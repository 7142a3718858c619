/*
 * Builds and checks the values that travel from the mail settings to the SMTP envelope. Names and
 * addresses are cleaned when they are created, and the recipients are merged and validated when an
 * envelope asks for them. Completeness is asked from the outside in: TypeParametresSmtp questions
 * the sender accounts and the SMTP settings, which question the OAuth settings. Secrets stay
 * scrambled in their fields and are read here through EnClairOuVide, so a value never set counts
 * as empty.
 */
#include "mail/TypesEMail.h"

#include <unicode/uidna.h>

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/thread/Horloge.h"

namespace {

bool EstBlancRegex(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

// Dotted parts, none empty, none holding a blank, "@" or a dot; at least AMinimum of them.
bool PartiesPointees(std::string_view ATexte, size_t AMinimum) {
  size_t parties = 0;
  size_t debut = 0;
  // The loop runs one step past the last character, so the end of the text closes the last part as
  // a dot would. "a.b.fr" gives 3 parts; "a..b" fails at the second dot, where i equals debut, and
  // an empty text fails at once.
  for (size_t i = 0; i <= ATexte.size(); ++i) {
    if (i == ATexte.size() || ATexte[i] == '.') {
      if (i == debut) return false;
      ++parties;
      debut = i + 1;
    }
  }
  return parties >= AMinimum;
}

}  // namespace

std::string EnClairOuVide(const TypeValeurOffusquee& AValeur) {
  return AValeur.ValeurOffusquee.empty() ? std::string() : AValeur.EnClair();
}

std::string NettoyerTexteEntete(std::string_view ATexte) {
  std::string r(ATexte);
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, fall
  // below 32 and turn into spaces. A tab is kept.
  for (char& c : r)
    if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 0x7F) c = ' ';
  return r;
}

bool DomaineEnIdna(const std::string& ADomaine, std::string& AAscii) {
  AAscii.clear();
  UErrorCode e = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &e);
  if (U_FAILURE(e)) return false;
  char tampon[512];
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  // Problems in the name itself are reported in info.errors while e can still say success, so both
  // are tested. AAscii, cleared above, stays empty on failure.
  int32_t n = uidna_nameToASCII_UTF8(idna, ADomaine.data(), static_cast<int32_t>(ADomaine.size()), tampon, sizeof tampon, &info, &e);
  uidna_close(idna);
  if (U_FAILURE(e) || info.errors != 0 || n <= 0 || n >= static_cast<int32_t>(sizeof tampon)) return false;
  // The conversion maps compatibility characters (fullwidth "＜", "＠", an ideographic space) to
  // ASCII ones: the result is checked again, letters, digits, hyphens and dots only.
  const std::string_view resultat(tampon, static_cast<size_t>(n));
  const bool nomDHote = std::all_of(resultat.begin(), resultat.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
  if (!nomDHote || !PartiesPointees(resultat, 1)) return false;
  AAscii.assign(resultat);
  return true;
}

std::string AdresseEnEntete(const std::string& AAdresse) {
  auto ascii = [](std::string_view S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  };
  if (ascii(AAdresse)) return AAdresse;
  size_t a = AAdresse.rfind('@');
  std::string domaine;
  if (a == std::string::npos || !ascii(std::string_view(AAdresse).substr(0, a)) || !DomaineEnIdna(AAdresse.substr(a + 1), domaine))
    return AAdresse;
  return AAdresse.substr(0, a + 1) + domaine;
}

bool EstAdresseEMailValide(std::string_view AAdresse) {
  size_t arobase = AAdresse.find('@');
  if (arobase == std::string_view::npos || AAdresse.find('@', arobase + 1) != std::string_view::npos) return false;
  for (char c : AAdresse)
    if (EstBlancRegex(c) || static_cast<unsigned char>(c) < 32 || c == 0x7F || c == '<' || c == '>') return false;
  return PartiesPointees(AAdresse.substr(0, arobase), 1) && PartiesPointees(AAdresse.substr(arobase + 1), 2);
}

void VerifierAdresseEnveloppe(const std::string& AAdresse) {
  if (!EstAdresseEMailValide(AAdresse)) throw EEMail(FormatRes(TypesEMail_RS_AdresseEnveloppeInvalide_S, {NettoyerTexteEntete(AAdresse)}));
}

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Create(std::string_view ANom, std::string_view AAdresse) {
  TypeNomEtAdresseEMail r{NettoyerTexteEntete(ANom), NettoyerTexteEntete(AAdresse)};
  // EnTexte puts the name between double quotes, followed by the address in angle brackets; these
  // characters inside a name would blur where each one ends.
  for (char& c : r.Nom)
    if (c == '<' || c == '>' || c == '"') c = '_';
  return r;
}

std::string TypeNomEtAdresseEMail::EnTexte() const { return Nom.empty() ? Adresse : "\"" + Nom + "\" <" + Adresse + ">"; }

std::vector<std::string> EnTextes(const TypeNomsEtAdressesEMail& ANoms) {
  std::vector<std::string> r;
  for (const auto& n : ANoms) r.push_back(n.EnTexte());
  return r;
}

std::vector<std::string> TousEnTextes(const TypeDestinatairesEMail& ADestinataires) {
  std::vector<std::string> r;
  for (const auto& genre : ADestinataires)
    for (auto& t : EnTextes(genre)) r.push_back(std::move(t));
  return r;
}

TypeCourrierSmtp TypeCourrierSmtp::Create(std::string AIdentifiant, TypeNomEtAdresseEMail AExpediteur,
                                          TypeDestinatairesEMail ADestinataires, std::string AObjet, bool AAvecAttachement,
                                          std::string ADonnees, std::string AComplErreur) {
  return {std::move(AIdentifiant), std::move(AExpediteur), std::move(ADestinataires), std::move(AObjet), AAvecAttachement,
          std::move(ADonnees), std::move(AComplErreur)};
}

TypeCourrierSmtp TypeCourrierSmtp::Copier() const {
  TypeCourrierSmtp r = *this;  // std::string never shares its buffer
  return r;
}

std::vector<std::string> TypeCourrierSmtp::AdressesDestinataires() const {
  std::vector<std::string> r;
  for (const auto& genre : Destinataires)
    for (const auto& n : genre) r.push_back(n.Adresse);
  if (r.empty()) throw EEMail(LoadResString(TypesEMail_RS_SansDestinataire));
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  for (const auto& a : r) VerifierAdresseEnveloppe(a);
  return r;
}

bool TypeInfoExpediteurSmtp::EstIncomplet() const {
  return !Confirmes || NomEtAdresse.Nom.empty() || NomEtAdresse.Adresse.empty() || (ConserverUneCopie && AdresseDesCopies.empty());
}

// The first account whose address equals CompteUtilise exactly wins. Without a match the caller
// still gets a sender with that address, sent through the server under the connected identity; its
// name is empty and it is not confirmed, so its EstIncomplet returns true.
TypeInfoExpediteurSmtp TypeComptesExpediteur::ExpediteurUtilise() const {
  for (const auto& e : InfoExpediteurs)
    if (e.NomEtAdresse.Adresse == CompteUtilise) return e;
  TypeInfoExpediteurSmtp r;
  r.NomEtAdresse.Adresse = CompteUtilise;
  r.TousEnCopieCachee = true;
  r.EnvoyerSurLeServeur = true;
  r.UtiliserIdentiteConnecte = true;
  return r;
}

bool TypeComptesExpediteur::EstIncomplet() const {
  for (const auto& e : InfoExpediteurs)
    if (e.NomEtAdresse.Adresse == CompteUtilise) return e.EstIncomplet();
  return true;
}

// Values that already have a scrambled form are left alone, so calling this on loaded settings
// keeps their secrets.
void TypeConfigOAuthSmtp::Initialiser() {
  if (IdClient.ValeurOffusquee.empty()) IdClient.Affecter("");
  if (SecretClient.ValeurOffusquee.empty()) SecretClient.Affecter("");
  if (JetonAcces.ValeurOffusquee.empty()) JetonAcces.Affecter("");
  if (JetonActualisation.ValeurOffusquee.empty()) JetonActualisation.Affecter("");
}

// With AJetonsRequis false the settings can be checked before tokens are obtained. The client
// secret is not required, and the scenario decides which of the two other endpoints is.
bool TypeConfigOAuthSmtp::EstIncomplet(bool AJetonsRequis) const {
  if (PointTermJeton.empty() || Etendue.empty() || (AJetonsRequis && !AvecJetons) || EnClairOuVide(IdClient).empty()) return true;
  return Scenario == soaCodeGrant ? PointTermAutorisation.empty() : PointTermPeripherique.empty();
}

// The expiry is in milliseconds of the same clock as TickCountMs. With an expiry of 5000, a clock
// at 5000 is not expired and 5001 is.
bool TypeConfigOAuthSmtp::JetonExpire() const { return ExpirationJetonAcces < HorlogeCourante().TickCountMs(); }

bool TypeConfigOAuthSmtp::Egal(const TypeConfigOAuthSmtp& A) const {
  return Scenario == A.Scenario && EnClairOuVide(IdClient) == EnClairOuVide(A.IdClient) && EnClairOuVide(SecretClient) == EnClairOuVide(A.SecretClient) &&
         PointTermAutorisation == A.PointTermAutorisation && PointTermJeton == A.PointTermJeton &&
         PointTermPeripherique == A.PointTermPeripherique && Etendue == A.Etendue && Pkce == A.Pkce && AvecJetons == A.AvecJetons &&
         EnClairOuVide(JetonAcces) == EnClairOuVide(A.JetonAcces) && EnClairOuVide(JetonActualisation) == EnClairOuVide(A.JetonActualisation) &&
         ExpirationJetonAcces == A.ExpirationJetonAcces;
}

void TypeConfigSmtp::Initialiser() {
  if (Identifiant.ValeurOffusquee.empty()) Identifiant.Affecter("");
  if (MotDePasse.ValeurOffusquee.empty()) MotDePasse.Affecter("");
  ConfigOAuth.Initialiser();
}

// Without authentication the identifier and secrets are not looked at. With it, both kinds need
// the identifier, and OAuth must already have its tokens.
bool TypeConfigSmtp::EstIncomplet() const {
  if (!Confirmes || NomServeur.empty() || PortTcpServeur == 0) return true;
  if (!AvecAuthentification) return false;
  if (EnClairOuVide(Identifiant).empty()) return true;
  return GenreAuthentification == gasIdentifiantMotDePasse ? EnClairOuVide(MotDePasse).empty() : ConfigOAuth.EstIncomplet(true);
}

void TypeConfigSmtp::VerifierComplet() const {
  if (EstIncomplet()) throw EEMail(LoadResString(TypesEMail_RS_ParametresIncomplets));
}

// Settings without OAuth must stop before the date test: their expiry may still be the default 0,
// which a running clock has passed.
bool TypeConfigSmtp::JetonExpire() const {
  return AvecAuthentification && GenreAuthentification == gasOAuth && ConfigOAuth.JetonExpire();
}

bool TypeConfigSmtp::Egal(const TypeConfigSmtp& A) const {
  return NomServeur == A.NomServeur && PortTcpServeur == A.PortTcpServeur && AvecAuthentification == A.AvecAuthentification &&
         EnClairOuVide(Identifiant) == EnClairOuVide(A.Identifiant) && GenreAuthentification == A.GenreAuthentification &&
         EnClairOuVide(MotDePasse) == EnClairOuVide(A.MotDePasse) && ConfigOAuth.Egal(A.ConfigOAuth) && TLSImplicite == A.TLSImplicite &&
         SansChiffrement == A.SansChiffrement && AccepterAnciennesVersionsTLS == A.AccepterAnciennesVersionsTLS &&
         TimeOut == A.TimeOut && Confirmes == A.Confirmes;
}

bool TypeParametresSmtp::EstIncomplet() const {
  return ComptesExpediteur.EstIncomplet() || (!ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.EstIncomplet());
}

bool TypeParametresSmtp::JetonsAActualiser() const { return !ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.JetonExpire(); }

std::string EncoderValeurFormulaire(std::string_view AValeur) {
  static const char* hexa = "0123456789ABCDEF";
  std::string r;
  // An unsigned c keeps c >> 4 between 0 and 15, as the index into hexa needs. "é" (C3 A9) becomes
  // "%C3%A9", and a literal "+" becomes "%2B", which keeps it apart from an encoded space.
  for (unsigned char c : AValeur) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
      r += static_cast<char>(c);
    } else if (c == ' ') {
      r += '+';
    } else {
      r += '%';
      r += hexa[c >> 4];
      r += hexa[c & 15];
    }
  }
  return r;
}
