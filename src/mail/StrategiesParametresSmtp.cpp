/*
 * Loads and saves the SMTP configuration and the sender record, either as values under one
 * registry key or as elements of an XML settings document. A reader and its writer share the
 * stored names, so the two must change together. A read starts from the defaults and lays the
 * stored values over them; when nothing is stored, the registry form tries an imported mail
 * account before it falls back to the defaults. A write works on its own copy of the record. For
 * the sender, one visitor function drives both the registry and the XML side, in both directions.
 */
#include "mail/StrategiesParametresSmtp.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <utility>

#include "core/VrTickCount.h"
#include "core/XMLUtils.h"
#include "mail/ImportComptesMessagerie.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/Format.h"
#include "platform/thread/Horloge.h"

// Base record that both configuration readers fill in. 587 is the standard mail submission port;
// it survives only when no stored port replaces it.
TypeConfigSmtp DefautConfigSmtp() {
  TypeConfigSmtp c;
  c.PortTcpServeur = 587;
  c.TimeOut = TIMEOUT_SMTP_DEFAUT;
  c.Identifiant.ModeComparaison = 0;
  return c;
}

// What a missing value does to these defaults depends on the reader. Without a stored
// TousEnCopieCachee, the registry reader keeps the true set here, while the settings-file reader
// turns it into false.
TypeInfoExpediteurSmtp DefautInfoExpediteur() {
  TypeInfoExpediteurSmtp e;
  e.TousEnCopieCachee = true;
  e.EnvoyerSurLeServeur = true;
  e.UtiliserIdentiteConnecte = true;
  return e;
}

TypeComptesExpediteur DefautComptesExpediteur() {
  TypeComptesExpediteur c;
  c.EnvoyerSurLeServeur = true;
  return c;
}

// This text is what gets stored, so it must match what TryGenreAuthentification accepts. Any value
// other than gasOAuth is named as login and password.
const char* NomGenreAuthentification(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == gasOAuth ? "OAuth" : "IdentifiantMotDePasse";
}

// The match is exact, case included. On an unknown name AGenre keeps its previous value, so
// callers can leave a default in it and use the result to decide whether to read on.
bool TryGenreAuthentification(const std::string& ANom, TypeGenreAuthentificationSmtp& AGenre) {
  if (ANom == "IdentifiantMotDePasse") AGenre = gasIdentifiantMotDePasse;
  else if (ANom == "OAuth") AGenre = gasOAuth;
  else return false;
  return true;
}

const char* NomScenarioOAuth(TypeScenarioOAuth AScenario) { return AScenario == soaDeviceGrant ? "DeviceGrant" : "CodeGrant"; }

// As with the authentication kind, an unknown name leaves AScenario as it was. Both readers ignore
// the result, so an unrecognised scenario simply keeps the one already in the record.
bool TryScenarioOAuth(const std::string& ANom, TypeScenarioOAuth& AScenario) {
  if (ANom == "CodeGrant") AScenario = soaCodeGrant;
  else if (ANom == "DeviceGrant") AScenario = soaDeviceGrant;
  else return false;
  return true;
}

// The tick's wall-clock date in UTC, and back: the clock helpers of the core.
std::string TickVersIso8601(int64_t ATick) { return TickCountVersTexteIso(ATick); }

// Turns the parser's exception into a false result. ATick is assigned only once the conversion has
// succeeded, so a malformed text leaves it unchanged.
bool TryIso8601VersTick(const std::string& ATexte, int64_t& ATick) {
  try {
    ATick = TexteIsoVersTickCount(ATexte);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// A value the source cannot do without: its absence makes the whole source count as absent.
class ESourceAbsente : public std::exception {};

// A value that exists but cannot be read as an integer fails in the same way as one that is
// missing. The exception travels up to LireConfigRegistre or LireExpediteurRegistre, which turn it
// into false.
int64_t EntierRequis(const TRegistre& R, const char* ANom) {
  int64_t v = 0;
  if (!R.TryLireEntier(ANom, v)) throw ESourceAbsente();
  return v;
}
std::string ChaineRequise(const TRegistre& R, const char* ANom) {
  std::string v;
  if (!R.TryLireChaine(ANom, v)) throw ESourceAbsente();
  return v;
}
std::vector<uint8_t> BinaireRequis(const TRegistre& R, const char* ANom) {
  std::vector<uint8_t> v;
  if (!R.TryLireBinaire(ANom, v)) throw ESourceAbsente();
  return v;
}
// Separates two cases that ChaineRequise treats alike: an absent value gives an empty text, while
// one that is present but cannot be read as text still throws.
std::string ChaineOuVide(const TRegistre& R, const char* ANom) {
  std::string v;
  if (R.ValeurExiste(ANom) && !R.TryLireChaine(ANom, v)) throw ESourceAbsente();
  return v;
}
// Returns false and leaves AValeur alone when the value is absent, so the caller's default stands.
// Any stored integer other than 0 counts as true, and a value that is not an integer throws
// through EntierRequis.
bool TryBool(const TRegistre& R, const char* ANom, bool& AValeur) {
  if (!R.ValeurExiste(ANom)) return false;
  AValeur = EntierRequis(R, ANom) != 0;
  return true;
}
// A scrambled value must read back as clear text: bytes that do not are refused.
template <class T>
void LireOffusque(T& AValeur, std::vector<uint8_t> AOctets) {
  // The bytes are stored before they are checked, so after a throw the target already holds the
  // refused bytes and its record has to be discarded. Empty bytes are accepted without a check:
  // they stand for a secret that was not set.
  AValeur.ValeurOffusquee = std::move(AOctets);
  std::string clair;
  if (!AValeur.ValeurOffusquee.empty() && !DesoffusquerChaine(AValeur.ValeurOffusquee, clair)) throw ESourceAbsente();
}

// Fills C from the registry and returns false when the source counts as absent. C may then be half
// filled, since fields are assigned as they are read; the caller must start again from the
// defaults.
bool LireConfigRegistre(TypeConfigSmtp& C) {
  TRegistre r(rrUtilisateur);
  if (!r.OuvrirCleLectureSeule(CLE_PARAMETRES_SMTP)) return false;
  try {
    // Assumed confirmed until something is found missing. An absent login, an absent password or
    // an unknown authentication name clears the flag but keeps the rest of the record, whereas a
    // missing required value rejects the whole source.
    C.Confirmes = true;
    C.NomServeur = ChaineRequise(r, "NomServeur");
    // The mask keeps the low 16 bits, so a stored 66123 (65536 + 587) reads as port 587 and -1
    // reads as 65535.
    C.PortTcpServeur = static_cast<uint16_t>(EntierRequis(r, "PortIpServeur") & 0xFFFF);
    C.AvecAuthentification = EntierRequis(r, "AvecAuthentification") != 0;
    if (r.ValeurExiste("IdentifiantChiffre")) {
      LireOffusque(C.Identifiant, BinaireRequis(r, "IdentifiantChiffre"));
    } else {
      C.Identifiant = TypeLoginOffusque();
      C.Confirmes = false;
    }
    // Set after both branches because the second one replaces the whole login object, including
    // the mode that DefautConfigSmtp had put there.
    C.Identifiant.ModeComparaison = 0;
    if (r.ValeurExiste("GenreAuthentification")) {
      // A recognised kind makes the whole OAuth block below required, even for login and password.
      // That works because Ecrire stores the block for both kinds; an optional value added here
      // would need its own ValeurExiste test, or existing keys would no longer load.
      if (TryGenreAuthentification(ChaineRequise(r, "GenreAuthentification"), C.GenreAuthentification)) {
        TypeConfigOAuthSmtp& o = C.ConfigOAuth;
        std::string scenario = ChaineRequise(r, "Scenario");
        (void)TryScenarioOAuth(scenario, o.Scenario);
        LireOffusque(o.IdClient, BinaireRequis(r, "IdClient"));
        LireOffusque(o.SecretClient, BinaireRequis(r, "SecretClient"));
        o.PointTermAutorisation = ChaineRequise(r, "PointTermAutorisation");
        o.PointTermJeton = ChaineRequise(r, "PointTermJeton");
        o.PointTermPeripherique = ChaineRequise(r, "PointTermPeripherique");
        o.Etendue = ChaineRequise(r, "Etendue");
        o.Pkce = EntierRequis(r, "Pkce") != 0;
        // The expiry date is the marker for stored tokens. Once it exists, it must parse and both
        // tokens must be readable; otherwise the whole source is refused.
        if (r.ValeurExiste("ExpirationJetonAcces")) {
          if (!TryIso8601VersTick(ChaineRequise(r, "ExpirationJetonAcces"), o.ExpirationJetonAcces)) throw ESourceAbsente();
          o.AvecJetons = true;
          LireOffusque(o.JetonAcces, BinaireRequis(r, "JetonAcces"));
          LireOffusque(o.JetonActualisation, BinaireRequis(r, "JetonActualisation"));
        }
      } else {
        C.Confirmes = false;
      }
    }
    if (r.ValeurExiste("MotDePasseChiffre")) {
      LireOffusque(C.MotDePasse, BinaireRequis(r, "MotDePasseChiffre"));
    } else {
      C.MotDePasse = TypeMotDePasseOffusque();
      C.Confirmes = false;
    }
    (void)TryBool(r, "TLSImplicite", C.TLSImplicite);
    (void)TryBool(r, "IgnorerStartTls", C.SansChiffrement);
    (void)TryBool(r, "AccepterAnciennesVersionsTLS", C.AccepterAnciennesVersionsTLS);
    // An absent time-out keeps TIMEOUT_SMTP_DEFAUT from the starting record.
    if (r.ValeurExiste("TimeOut")) C.TimeOut = static_cast<int32_t>(EntierRequis(r, "TimeOut"));
    C.Initialiser();
    return true;
  } catch (const ESourceAbsente&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// The sender's stored values, in their stored order, each handed to AVisiteur as
// Texte(name, text) or Booleen(name, flag): readers are given E to fill, writers a const E.
template <class TExpediteur, class TVisiteur>
void VisiterChampsExpediteur(TExpediteur& E, TVisiteur&& AVisiteur) {
  // Name and address go through local copies because NomEtAdresse is rebuilt from both at once.
  // When reading, the visitor overwrites the copies and Create then makes the new pair.
  std::string nom = E.NomEtAdresse.Nom, adresse = E.NomEtAdresse.Adresse;
  AVisiteur.Texte("NomExpediteur", nom);
  AVisiteur.Texte("AdresseExpediteur", adresse);
  // Writers pass a const sender, so TExpediteur is deduced as const and this assignment is left
  // out at compile time; without the test the write instantiation would not compile.
  if constexpr (!std::is_const_v<TExpediteur>) E.NomEtAdresse = TypeNomEtAdresseEMail::Create(nom, adresse);
  AVisiteur.Texte("AdresseReponse", E.AdresseReponse);
  AVisiteur.Booleen("ConserverUneCopie", E.ConserverUneCopie);
  AVisiteur.Texte("AdresseDesCopies", E.AdresseDesCopies);
  AVisiteur.Booleen("TousEnCopieCachee", E.TousEnCopieCachee);
  // The stored name has a final "e" more than the field. It must stay that way for existing
  // settings to be found.
  AVisiteur.Booleen("UtiliserIdentiteConnectee", E.UtiliserIdentiteConnecte);
}

// The registry's values: an absent text reads as empty, an absent flag leaves the field as it
// is, a value of the wrong type makes the whole source count as absent.
struct TLecteurRegistre {
  const TRegistre& R;
  void Texte(const char* ANom, std::string& AValeur) const { AValeur = ChaineOuVide(R, ANom); }
  void Booleen(const char* ANom, bool& AValeur) const { (void)TryBool(R, ANom, AValeur); }
};
struct TEcrivainRegistre {
  TRegistre& R;
  void Texte(const char* ANom, const std::string& AValeur) const { R.EcrireChaine(ANom, AValeur); }
  void Booleen(const char* ANom, bool AValeur) const { R.EcrireEntier(ANom, AValeur ? 1 : 0); }
};

// The key is shared with the configuration, and its existence is enough for success. If it holds
// none of the sender's values, the texts read as empty and the flags stay as they were in E.
bool LireExpediteurRegistre(TypeInfoExpediteurSmtp& E) {
  TRegistre r(rrUtilisateur);
  if (!r.OuvrirCleLectureSeule(CLE_PARAMETRES_SMTP)) return false;
  try {
    E.Confirmes = true;
    VisiterChampsExpediteur(E, TLecteurRegistre{r});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The store keeps a single sender, so the list gets exactly one entry and its address becomes the
// account in use.
TypeComptesExpediteur ComptesDe(const TypeInfoExpediteurSmtp& E) {
  TypeComptesExpediteur c = DefautComptesExpediteur();
  c.InfoExpediteurs = {E};
  c.CompteUtilise = E.NomEtAdresse.Adresse;
  c.EnvoyerSurLeServeur = E.EnvoyerSurLeServeur;
  return c;
}

// Reduces an account list to the one sender that can be stored: the first entry, or the defaults
// for an empty list. Further entries are not saved. The list's own EnvoyerSurLeServeur takes
// precedence over the entry's.
TypeInfoExpediteurSmtp PremierExpediteur(const TypeComptesExpediteur& A) {
  TypeInfoExpediteurSmtp e = A.InfoExpediteurs.empty() ? DefautInfoExpediteur() : A.InfoExpediteurs.front();
  e.EnvoyerSurLeServeur = A.EnvoyerSurLeServeur;
  return e;
}

}  // namespace

TypeConfigSmtp TStrategieConfigSmtpRegistre::Lire() {
  TypeConfigSmtp c = DefautConfigSmtp();
  // Three sources in order of preference: the registry, an account imported from a mail client,
  // then the defaults. The import runs only when the registry read fails.
  if (LireConfigRegistre(c)) return c;
  TImportCompteMessagerie import = ImporterComptesMessagerie(FHomeImport);
  if (import.Config) return *import.Config;
  // The failed registry read may have left some fields set, so the record is rebuilt from scratch.
  c = DefautConfigSmtp();
  c.Initialiser();
  return c;
}

void TStrategieConfigSmtpRegistre::Ecrire(const TypeConfigSmtp& AConfig) {
  TypeConfigSmtp c = AConfig;
  c.Initialiser();
  TRegistre r(rrUtilisateur);
  r.OuvrirCle(CLE_PARAMETRES_SMTP, true);
  r.EcrireChaine("NomServeur", c.NomServeur);
  r.EcrireEntier("PortIpServeur", c.PortTcpServeur);
  r.EcrireEntier("AvecAuthentification", c.AvecAuthentification ? 1 : 0);
  r.EcrireBinaire("IdentifiantChiffre", c.Identifiant.ValeurOffusquee);
  r.EcrireChaine("GenreAuthentification", NomGenreAuthentification(c.GenreAuthentification));
  r.EcrireBinaire("MotDePasseChiffre", c.MotDePasse.ValeurOffusquee);
  // Having no encryption wins over implicit TLS. With both flags true in the record, TLSImplicite
  // is stored as 0 and IgnorerStartTls as 1, so the stored pair does not contradict itself.
  r.EcrireEntier("TLSImplicite", c.TLSImplicite && !c.SansChiffrement ? 1 : 0);
  r.EcrireEntier("IgnorerStartTls", c.SansChiffrement ? 1 : 0);
  r.EcrireEntier("AccepterAnciennesVersionsTLS", c.AccepterAnciennesVersionsTLS ? 1 : 0);
  r.EcrireEntier("TimeOut", static_cast<int32_t>(c.TimeOut));
  // Written for login and password too, since LireConfigRegistre demands these values as soon as
  // GenreAuthentification exists.
  const TypeConfigOAuthSmtp& o = c.ConfigOAuth;
  r.EcrireChaine("Scenario", NomScenarioOAuth(o.Scenario));
  r.EcrireBinaire("IdClient", o.IdClient.ValeurOffusquee);
  r.EcrireBinaire("SecretClient", o.SecretClient.ValeurOffusquee);
  r.EcrireChaine("PointTermAutorisation", o.PointTermAutorisation);
  r.EcrireChaine("PointTermJeton", o.PointTermJeton);
  r.EcrireChaine("PointTermPeripherique", o.PointTermPeripherique);
  r.EcrireChaine("Etendue", o.Etendue);
  r.EcrireEntier("Pkce", o.Pkce ? 1 : 0);
  if (o.AvecJetons) {
    r.EcrireChaine("ExpirationJetonAcces", TickVersIso8601(o.ExpirationJetonAcces));
    r.EcrireBinaire("JetonAcces", o.JetonAcces.ValeurOffusquee);
    r.EcrireBinaire("JetonActualisation", o.JetonActualisation.ValeurOffusquee);
  } else {
    // Old token values would otherwise stay in the key, and the next read would take the leftover
    // expiry date as proof that tokens exist.
    for (const char* n : {"ExpirationJetonAcces", "JetonAcces", "JetonActualisation"}) (void)r.SupprimerValeur(n);
  }
}

TypeComptesExpediteur TStrategieComptesExpediteurRegistre::Lire() {
  TypeInfoExpediteurSmtp e = DefautInfoExpediteur();
  if (!LireExpediteurRegistre(e)) {
    TImportCompteMessagerie import = ImporterComptesMessagerie(FHomeImport);
    e = import.Expediteur ? *import.Expediteur : DefautInfoExpediteur();
  }
  return ComptesDe(e);
}

void TStrategieComptesExpediteurRegistre::Ecrire(const TypeComptesExpediteur& AComptes) {
  TypeInfoExpediteurSmtp e = PremierExpediteur(AComptes);
  TRegistre r(rrUtilisateur);
  r.OuvrirCle(CLE_PARAMETRES_SMTP, true);
  VisiterChampsExpediteur(std::as_const(e), TEcrivainRegistre{r});
}

namespace {

// Gives back a document with a root in every case where it returns. A file that is missing, cannot
// be parsed or has no root yields a new document with an empty ROOT, so readers find no element
// and writers have somewhere to add one.
TNoeudXml ChargerXcfg(const std::string& AFichier) {
  std::error_code e;
  if (std::filesystem::exists(AFichier, e)) {
    std::ifstream f(AFichier, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    try {
      TNoeudXml d = TNoeudXml::ChargerDocument(s.str());
      if (d.ElementRacine()) return d;
    } catch (const std::exception&) {
      // An unreadable file holds no settings; it is replaced only when settings are written.
    }
  }
  return TXMLUtils::NouveauDocumentAvecRacine("ROOT");
}

TNoeudXml ElementXcfg(const TEmplacementXcfg& AEmplacement, const char* ANom) {
  // Declared outside the branch so that the loaded document stays alive while its root is searched
  // below.
  TNoeudXml d;
  TNoeudXml racine;
  if (IPtr<IPersistanceParametresApplicatif> p = AEmplacement.Persistance()) {
    racine = p->GetNodeRoot();
  } else {
    d = ChargerXcfg(AEmplacement.Fichier);
    racine = d.ElementRacine();
  }
  if (!racine) return {};
  TNoeudXml n = TXMLUtils::SelectionnerNoeud(racine, ANom);
  // The older single element serves both callers, so the configuration and the sender can each be
  // read from it until an element of their own exists.
  return n ? n : TXMLUtils::SelectionnerNoeud(racine, "ParametresSMTP");
}

template <class T>
void LireStocke(T& AValeur, const std::string& ATexte) {
  // An empty text means no secret and resets the value, instead of being handed to the decoder.
  if (ATexte.empty())
    AValeur = T();
  else
    AValeur.DepuisTexteStocke(ATexte);
}

[[noreturn]] void EchecEcritureXcfg(const std::string& AFichier) {
  throw EEMail(LoadResString(StrategiesParametresSmtp_RS_EchecEcritureFichier) + "\r\n\r\n" +
               LoadResString(StrategiesParametresSmtp_RS_VerifierDroits) + "\r\n" + std::filesystem::path(AFichier).parent_path().string());
}

// Replaces one named element and saves the result. ARemplir receives the new, empty element and
// runs before this function returns, so it may capture the caller's locals by reference.
void EcrireElementXcfg(const TEmplacementXcfg& AEmplacement, const char* ANom, const std::function<void(TNoeudXml)>& ARemplir) {
  if (IPtr<IPersistanceParametresApplicatif> p = AEmplacement.Persistance()) {
    TNoeudXml e = p->AjouterNoeud(ANom, 1, true);
    if (!e) EchecEcritureXcfg(AEmplacement.Fichier);
    ARemplir(e);
    if (!p->EcrireFichier()) EchecEcritureXcfg(AEmplacement.Fichier);
    return;
  }
  const std::string& AFichier = AEmplacement.Fichier;
  // The current file is loaded first so that its other elements are kept: saving ConfigSMTP leaves
  // InfoExpediteur in place.
  TNoeudXml d = ChargerXcfg(AFichier);
  // The loop that follows removes every element of this name, duplicates included, since a
  // leftover could be picked up by a later read. An older ParametresSMTP element is not touched.
  TNoeudXml racine = d.ElementRacine();
  while (TNoeudXml ancien = TXMLUtils::SelectionnerNoeud(racine, ANom)) TXMLUtils::SupprimerNoeud(ancien);
  TNoeudXml e = TXMLUtils::AjouterNoeudFils(racine, ANom);
  TXMLUtils::AffecterAttribut(e, "Version", "1");
  ARemplir(e);
  // Failures to create the folder or to save become the user-readable EEMail. An exception from
  // ARemplir is thrown before this block and passes through unchanged.
  try {
    std::filesystem::path p(AFichier);
    std::filesystem::create_directories(p.parent_path());
    TXMLUtils::SauverDocument(d, AFichier);
  } catch (const std::exception&) {
    EchecEcritureXcfg(AFichier);
  }
}

// The file's elements: an absent one reads as empty or false.
struct TLecteurXcfg {
  // Held by reference, so the node must outlive the visit; Lire keeps it in a local for that time.
  const TNoeudXml& E;
  void Texte(const char* ANom, std::string& AValeur) const { AValeur = TXMLUtils::ValeurTexte(E, ANom); }
  void Booleen(const char* ANom, bool& AValeur) const { AValeur = TXMLUtils::ValeurBool(E, ANom, false); }
};
struct TEcrivainXcfg {
  TNoeudXml E;
  void Texte(const char* ANom, const std::string& AValeur) const { (void)TXMLUtils::AjouterNoeudTexte(E, ANom, AValeur); }
  void Booleen(const char* ANom, bool AValeur) const { (void)TXMLUtils::AjouterNoeudBool(E, ANom, AValeur); }
};

}  // namespace

IPtr<IPersistanceParametresApplicatif> TEmplacementXcfg::Persistance() const {
  // Without a scope, without a list, or when the scope declines, the result is null and callers
  // use the shared file. A null answer from the list has the same effect. The question is asked
  // again for each read and write.
  if (!Portee || !Persistances || !Portee->StockageDansParametresApplication()) return nullptr;
  return Persistances->GetPersistance(NDS_Application);
}

TypeConfigSmtp TStrategieConfigSmtpXcfg::Lire() {
  TypeConfigSmtp c = DefautConfigSmtp();
  TNoeudXml e = ElementXcfg(FFichier, "ConfigSMTP");
  if (!e) {
    c.Initialiser();
    return c;
  }
  c.NomServeur = TXMLUtils::ValeurTexte(e, "NomServeur");
  // Once the element exists, a missing port reads as 0 and not as the default 587. The mask works
  // as in the registry reader.
  c.PortTcpServeur = static_cast<uint16_t>(TXMLUtils::ValeurInt(e, "PortIpServeur", 0) & 0xFFFF);
  c.AvecAuthentification = TXMLUtils::ValeurBool(e, "AvecAuthentification", false);
  LireStocke(c.Identifiant, TXMLUtils::ValeurTexte(e, "IdentifiantChiffre"));
  c.Identifiant.ModeComparaison = 0;
  LireStocke(c.MotDePasse, TXMLUtils::ValeurTexte(e, "MotDePasseChiffre"));
  std::string genre = TXMLUtils::ValeurTexte(e, "GenreAuthentification");
  // With an empty or unknown kind, the default kind stays and the OAuth fields are skipped, but
  // the rest of the element is still read.
  if (!genre.empty() && TryGenreAuthentification(genre, c.GenreAuthentification)) {
    TypeConfigOAuthSmtp& o = c.ConfigOAuth;
    (void)TryScenarioOAuth(TXMLUtils::ValeurTexte(e, "Scenario"), o.Scenario);
    LireStocke(o.IdClient, TXMLUtils::ValeurTexte(e, "IdClient"));
    LireStocke(o.SecretClient, TXMLUtils::ValeurTexte(e, "SecretClient"));
    o.PointTermAutorisation = TXMLUtils::ValeurTexte(e, "PointTermAutorisation");
    o.PointTermJeton = TXMLUtils::ValeurTexte(e, "PointTermJeton");
    o.PointTermPeripherique = TXMLUtils::ValeurTexte(e, "PointTermPeripherique");
    o.Etendue = TXMLUtils::ValeurTexte(e, "Etendue");
    o.Pkce = TXMLUtils::ValeurBool(e, "Pkce", false);
    TNoeudXml jeton = TXMLUtils::SelectionnerNoeud(e, "JetonAcces");
    // The expiry is an attribute of the JetonAcces element. If it is missing or malformed, the
    // tokens are ignored and AvecJetons is left alone; unlike in the registry, the rest of the
    // record still counts.
    std::string expiration = jeton ? TXMLUtils::ValeurAttribut(jeton, "Expiration") : std::string();
    if (!expiration.empty() && TryIso8601VersTick(expiration, o.ExpirationJetonAcces)) {
      o.AvecJetons = true;
      LireStocke(o.JetonAcces, TXMLUtils::ValeurTexte(e, "JetonAcces"));
      LireStocke(o.JetonActualisation, TXMLUtils::ValeurTexte(e, "JetonActualisation"));
    }
  }
  c.TLSImplicite = TXMLUtils::ValeurBool(e, "TLSImplicite", false);
  c.SansChiffrement = TXMLUtils::ValeurBool(e, "IgnorerStartTls", false);
  c.AccepterAnciennesVersionsTLS = TXMLUtils::ValeurBool(e, "AccepterAnciennesVersionsTLS", false);
  // A file written without a time-out means the default, not "no wait at all".
  c.TimeOut = TXMLUtils::ValeurInt64(e, "TimeOut", TIMEOUT_SMTP_DEFAUT);
  // Covers a stored 0 or negative number, which the fallback value of the read above does not
  // catch.
  if (c.TimeOut <= 0) c.TimeOut = TIMEOUT_SMTP_DEFAUT;
  c.Initialiser();
  // An element that was found counts as confirmed even if some of its fields are missing. The
  // early return above leaves the flag as the defaults have it.
  c.Confirmes = true;
  return c;
}

void TStrategieConfigSmtpXcfg::Ecrire(const TypeConfigSmtp& AConfig) {
  TypeConfigSmtp c = AConfig;
  c.Initialiser();
  EcrireElementXcfg(FFichier, "ConfigSMTP", [&](TNoeudXml e) {
    TXMLUtils::AjouterNoeudTexte(e, "NomServeur", c.NomServeur);
    TXMLUtils::AjouterNoeudInt(e, "PortIpServeur", c.PortTcpServeur);
    TXMLUtils::AjouterNoeudBool(e, "AvecAuthentification", c.AvecAuthentification);
    TXMLUtils::AjouterNoeudTexte(e, "IdentifiantChiffre", c.Identifiant.VersTexteStocke());
    TXMLUtils::AjouterNoeudTexte(e, "GenreAuthentification", NomGenreAuthentification(c.GenreAuthentification));
    TXMLUtils::AjouterNoeudTexte(e, "MotDePasseChiffre", c.MotDePasse.VersTexteStocke());
    const TypeConfigOAuthSmtp& o = c.ConfigOAuth;
    TXMLUtils::AjouterNoeudTexte(e, "Scenario", NomScenarioOAuth(o.Scenario));
    TXMLUtils::AjouterNoeudTexte(e, "IdClient", o.IdClient.VersTexteStocke());
    TXMLUtils::AjouterNoeudTexte(e, "SecretClient", o.SecretClient.VersTexteStocke());
    TXMLUtils::AjouterNoeudTexte(e, "PointTermAutorisation", o.PointTermAutorisation);
    TXMLUtils::AjouterNoeudTexte(e, "PointTermJeton", o.PointTermJeton);
    TXMLUtils::AjouterNoeudTexte(e, "PointTermPeripherique", o.PointTermPeripherique);
    TXMLUtils::AjouterNoeudTexte(e, "Etendue", o.Etendue);
    TXMLUtils::AjouterNoeudBool(e, "Pkce", o.Pkce);
    // In the shared file the old element has already been removed, so leaving the tokens out is
    // enough to forget them; no deletion is needed as it is in the registry.
    if (o.AvecJetons) {
      TNoeudXml j = TXMLUtils::AjouterNoeudTexte(e, "JetonAcces", o.JetonAcces.VersTexteStocke());
      TXMLUtils::AffecterAttribut(j, "Expiration", TickVersIso8601(o.ExpirationJetonAcces));
      TXMLUtils::AjouterNoeudTexte(e, "JetonActualisation", o.JetonActualisation.VersTexteStocke());
    }
    TXMLUtils::AjouterNoeudBool(e, "TLSImplicite", c.TLSImplicite && !c.SansChiffrement);
    TXMLUtils::AjouterNoeudBool(e, "IgnorerStartTls", c.SansChiffrement);
    TXMLUtils::AjouterNoeudBool(e, "AccepterAnciennesVersionsTLS", c.AccepterAnciennesVersionsTLS);
    TXMLUtils::AjouterNoeudInt64(e, "TimeOut", c.TimeOut);
  });
}

TypeComptesExpediteur TStrategieComptesExpediteurXcfg::Lire() {
  TypeInfoExpediteurSmtp s = DefautInfoExpediteur();
  // Without an element the defaults are returned unconfirmed by this method, and no mail client is
  // consulted.
  if (TNoeudXml e = ElementXcfg(FFichier, "InfoExpediteur")) {
    s.Confirmes = true;
    VisiterChampsExpediteur(s, TLecteurXcfg{e});
  }
  return ComptesDe(s);
}

void TStrategieComptesExpediteurXcfg::Ecrire(const TypeComptesExpediteur& AComptes) {
  TypeInfoExpediteurSmtp s = PremierExpediteur(AComptes);
  EcrireElementXcfg(FFichier, "InfoExpediteur", [&](TNoeudXml e) {
    // as_const selects the writing form of the visitor, which only reads from s.
    VisiterChampsExpediteur(std::as_const(s), TEcrivainXcfg{e});
  });
}
