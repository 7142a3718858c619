/*
 * Implements the installation port on top of a generic SOAP invoker. An operation turns its
 * arguments into name and value pairs, hands them to the invoker under the operation's name, then
 * reads the answer as plain text or copies its named fields into a record. The port has no state
 * beyond its link to the invoker, so nothing is remembered between a creation and the download
 * that follows. RecenserISWInstallationHebergement files a factory under the interface's IID, and
 * that factory builds a port around the invoker it is given. The filing has to precede any request
 * for such a port.
 */
#include "net/I_SWInstallationHebergement.h"

#include <mutex>

#include "net/InvocateurSoap.h"
#include "net/ParametresHebergement.h"

namespace {

// Stateless adapter between the typed interface and the invoker. The parameter names are passed as
// literal text, so renaming a C++ parameter leaves the request unchanged, while editing a literal
// changes it.
class TPortInstallationHebergement : public TObjetInterfacable, public ISWInstallationHebergement {
 public:
  // The invoker arrives as a plain reference, so FGarde takes an interface pointer on the same
  // object. Both members designate one invoker: FGarde for its lifetime, FInvocateur for typed
  // access to Invoquer.
  explicit TPortInstallationHebergement(TInvocateurSoap& AInvocateur)
      : TObjetInterfacable(true), FGarde(static_cast<IInterface*>(&AInvocateur)), FInvocateur(AInvocateur) {}

  std::string CreerCertificat(const std::string& ANumeroHebergement, const std::string& AAdresseEmail,
                              const std::string& AMotDePasseHebergement, const std::string& ANumeroFacture,
                              const std::string& APaysDistribution, const std::string& ALangue) override {
    // The returned text is the creation identifier, which the caller must keep and give back to
    // TelechargerCertificat. The six arguments are all strings, so the compiler cannot notice two
    // of them swapped.
    return FInvocateur
        .Invoquer("CreerCertificat", {{"ANumeroHebergement", ANumeroHebergement},
                                      {"AAdresseEmail", AAdresseEmail},
                                      {"AMotDePasseHebergement", AMotDePasseHebergement},
                                      {"ANumeroFacture", ANumeroFacture},
                                      {"APaysDistribution", APaysDistribution},
                                      {"ALangue", ALangue}})
        .Texte();
  }

  std::unique_ptr<TResultatTelechargementCertificat> TelechargerCertificat(
      const std::string& ANumeroHebergement, const std::string& AAdresseEmail, const std::string& AMotDePasseHebergement,
      const std::string& AIdentifiantCreationCertificat, const std::string& APaysDistribution,
      const std::string& ALangue) override {
    // Takes the identifier returned by CreerCertificat, with the same login values. Telechargement
    // does the conversion, so a nil answer reaches the caller as a null pointer and not as an
    // empty record.
    return Telechargement(FInvocateur.Invoquer("TelechargerCertificat",
                                               {{"ANumeroHebergement", ANumeroHebergement},
                                                {"AAdresseEmail", AAdresseEmail},
                                                {"AMotDePasseHebergement", AMotDePasseHebergement},
                                                {"AIdentifiantCreationCertificat", AIdentifiantCreationCertificat},
                                                {"APaysDistribution", APaysDistribution},
                                                {"ALangue", ALangue}}));
  }

  std::string CreerCertificatPourAdministrateur(const std::string& ANumeroHebergement,
                                                const std::string& ALoginAdministrateur,
                                                const std::string& AMotDePasseAdministrateur,
                                                const std::string& ACodeActivation,
                                                const std::string& ANouveauMotDePasseAdministrateur,
                                                const std::string& APaysDistribution, const std::string& ALangue) override {
    // Where the responsible's creation sends an invoice number, this one sends an activation code
    // and the new password beside the current one. The result is again a creation identifier, to
    // be used with TelechargerCertificatPourAdministrateur.
    return FInvocateur
        .Invoquer("CreerCertificatPourAdministrateur",
                  {{"ANumeroHebergement", ANumeroHebergement},
                   {"ALoginAdministrateur", ALoginAdministrateur},
                   {"AMotDePasseAdministrateur", AMotDePasseAdministrateur},
                   {"ACodeActivation", ACodeActivation},
                   {"ANouveauMotDePasseAdministrateur", ANouveauMotDePasseAdministrateur},
                   {"APaysDistribution", APaysDistribution},
                   {"ALangue", ALangue}})
        .Texte();
  }

  std::unique_ptr<TResultatTelechargementCertificat> TelechargerCertificatPourAdministrateur(
      const std::string& ANumeroHebergement, const std::string& ALoginAdministrateur,
      const std::string& AMotDePasseAdministrateur, const std::string& AIdentifiantCreationCertificat,
      const std::string& APaysDistribution, const std::string& ALangue) override {
    // Differs from TelechargerCertificat in the operation name and in sending a login in place of
    // an e-mail address. The answer has the same two fields, which is why both share
    // Telechargement.
    return Telechargement(FInvocateur.Invoquer("TelechargerCertificatPourAdministrateur",
                                               {{"ANumeroHebergement", ANumeroHebergement},
                                                {"ALoginAdministrateur", ALoginAdministrateur},
                                                {"AMotDePasseAdministrateur", AMotDePasseAdministrateur},
                                                {"AIdentifiantCreationCertificat", AIdentifiantCreationCertificat},
                                                {"APaysDistribution", APaysDistribution},
                                                {"ALangue", ALangue}}));
  }

  std::unique_ptr<TRetourDemandeGenerationMotDePasseTelechargementCertificat>
  DemandeGenerationMotDePasseTelechargementCertificat(const std::string& ANumeroHebergement, const std::string& ALogin,
                                                      const std::string& AMotDePasse, const std::string& APaysDistribution,
                                                      const std::string& ALangue) override {
    TReponseSoap r = FInvocateur.Invoquer("DemandeGenerationMotDePasseTelechargementCertificat",
                                          {{"ANumeroHebergement", ANumeroHebergement},
                                           {"ALogin", ALogin},
                                           {"AMotDePasse", AMotDePasse},
                                           {"APaysDistribution", APaysDistribution},
                                           {"ALangue", ALangue}});
    // Nil is tested before a field is read, so the record exists only for a real answer. The
    // caller must therefore check the pointer before using it.
    if (r.EstNil()) return nullptr;
    auto v = std::make_unique<TRetourDemandeGenerationMotDePasseTelechargementCertificat>();
    v->EmailUtilise = r.ChampTexte("EmailUtilise");
    // This identifier is the key to the follow-up: RecupererResultatEnvoiEmail takes it to ask
    // what became of the e-mail.
    v->IdentifiantEnvoiMail = r.ChampTexte("IdentifiantEnvoiMail");
    v->ForcerPersonnalisationMdP = r.ChampBooleen("ForcerPersonnalisationMdP");
    return v;
  }

  std::unique_ptr<TResultatEnvoiEmails> RecupererResultatEnvoiEmail(const std::string& ANumeroHebergement,
                                                                    const std::string& AIdentifiantEnvoiMail,
                                                                    const std::string& APaysDistribution,
                                                                    const std::string& ALangue) override {
    TReponseSoap r = FInvocateur.Invoquer("RecupererResultatEnvoiEmail", {{"ANumeroHebergement", ANumeroHebergement},
                                                                          {"AIdentifiantEnvoiMail", AIdentifiantEnvoiMail},
                                                                          {"APaysDistribution", APaysDistribution},
                                                                          {"ALangue", ALangue}});
    // A null result means the service gave no report for this identifier. That differs from a
    // report with AuMoinsUnEchec set, which comes back as a filled record.
    if (r.EstNil()) return nullptr;
    auto v = std::make_unique<TResultatEnvoiEmails>();
    v->Rapport = r.ChampTexte("Rapport");
    v->AuMoinsUnEchec = r.ChampBooleen("AuMoinsUnEchec");
    v->DetailsEchec = r.ChampTexte("DetailsEchec");
    return v;
  }

  std::unique_ptr<TOptionSaisieMotDePasse> GetOptionSaisieMotDePasse(const std::string& ANumeroHebergement,
                                                                     const std::string& APaysDistribution,
                                                                     const std::string& ALangue) override {
    TReponseSoap r = FInvocateur.Invoquer("GetOptionSaisieMotDePasse", {{"ANumeroHebergement", ANumeroHebergement},
                                                                        {"APaysDistribution", APaysDistribution},
                                                                        {"ALangue", ALangue}});
    if (r.EstNil()) return nullptr;
    auto v = std::make_unique<TOptionSaisieMotDePasse>();
    // Both values are carried over as raw integers. Options remains a bit mask here, and turning
    // it into a set of options is left to the caller.
    v->TailleMinMotDePasse = r.ChampEntier("TailleMinMotDePasse");
    v->Options = r.ChampEntier("Options");
    return v;
  }

  std::string DemandeNumeroFactureHebergement(const std::string& ANumeroHebergement, const std::string& AAdresseEmail,
                                              const std::string& AMotDePasseHebergement, const std::string& ALangue,
                                              const std::string& APaysDistribution) override {
    // ALangue stands before APaysDistribution in both the signature and the pairs. As the two have
    // the same type, a call written in the usual country then language order would compile and
    // send each value under the other's name.
    return FInvocateur
        .Invoquer("DemandeNumeroFactureHebergement", {{"ANumeroHebergement", ANumeroHebergement},
                                                      {"AAdresseEmail", AAdresseEmail},
                                                      {"AMotDePasseHebergement", AMotDePasseHebergement},
                                                      {"ALangue", ALangue},
                                                      {"APaysDistribution", APaysDistribution}})
        .Texte();
  }

 private:
  // Shared by the two download operations. It returns null for a nil answer, otherwise a new
  // record owned by the caller, with the certificate as bytes and its password as text. It is
  // static because it needs nothing but the answer.
  static std::unique_ptr<TResultatTelechargementCertificat> Telechargement(const TReponseSoap& R) {
    if (R.EstNil()) return nullptr;
    auto v = std::make_unique<TResultatTelechargementCertificat>();
    v->Certificat = R.ChampOctets("Certificat");
    v->MotDePasse = R.ChampTexte("MotDePasse");
    return v;
  }

  // Keeps a counted reference on the invoker for as long as the port exists. Without it,
  // FInvocateur could be left pointing to a destroyed object once the other holders let go.
  IPtr<IInterface> FGarde;
  TInvocateurSoap& FInvocateur;
};

}  // namespace

// Builds the namespace from the configured host, so the host is set in one place while the path
// stays fixed here.
std::string EspaceNomsInstallationHebergement() {
  return std::string("http://") + SOLVARD_HOTE_ESPACE_NOMS + "/frahtm/LanceurSolvard.html";
}

void RecenserISWInstallationHebergement() {
  static std::once_flag une;
  // Concurrent first calls are safe to make: one runs the filing and the others wait for it.
  // Should the filing throw, the flag stays unset, the exception goes to the caller and the next
  // call tries again.
  std::call_once(une, [] {
    RecenserPortSoap(ISWInstallationHebergement::IID,
                     {EspaceNomsInstallationHebergement(), "urn:isapiheb-PortInstallationHebergement#%operationName%", true,
                      [](TInvocateurSoap& AInvocateur) {
                        // The new port is converted to its own interface first and from there to
                        // IInterface, which fixes the route through its several bases. The result
                        // is wrapped in an IPtr at once, so the factory hands over a managed
                        // pointer.
                        return IPtr<IInterface>(static_cast<IInterface*>(
                            static_cast<ISWInstallationHebergement*>(Creer<TPortInstallationHebergement>(AInvocateur))));
                      }});
  });
}
