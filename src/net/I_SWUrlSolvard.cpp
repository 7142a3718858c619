/*
 * Implements the console-address port over the generic SOAP invoker. Its two operations serve two
 * kinds of user and differ in the operation name and in the login parameter; both return the
 * address as plain text. RecenserISWUrlSolvard files the factory that builds the port, and must
 * run before such a port is requested.
 */
#include "net/I_SWUrlSolvard.h"

#include <mutex>

#include "net/InvocateurSoap.h"
#include "net/ParametresHebergement.h"

namespace {

class TPortUrlSolvard : public TObjetInterfacable, public ISWUrlSolvard {
 public:
  // The same invoker is stored twice: as a counted interface pointer that keeps it alive and as a
  // typed reference used for the calls.
  explicit TPortUrlSolvard(TInvocateurSoap& AInvocateur)
      : TObjetInterfacable(true), FGarde(static_cast<IInterface*>(&AInvocateur)), FInvocateur(AInvocateur) {}

  std::string DemanderUrlSolvard(const std::string& ANumeroHebergement, const std::string& AAdresseEmail,
                                 const std::string& AMotDePasse, const std::string& APaysDistribution,
                                 const std::string& ALangue) override {
    // The client certificate does not appear among the parameters: it belongs to the connection,
    // and so to the invoker this port was built on.
    return FInvocateur
        .Invoquer("DemanderUrlSolvard", {{"ANumeroHebergement", ANumeroHebergement},
                                         {"AAdresseEmail", AAdresseEmail},
                                         {"AMotDePasse", AMotDePasse},
                                         {"APaysDistribution", APaysDistribution},
                                         {"ALangue", ALangue}})
        .Texte();
  }

  std::string DemanderUrlSolvardAdminServeur(const std::string& ANumeroHebergement, const std::string& ALogin,
                                             const std::string& AMotDePasse, const std::string& APaysDistribution,
                                             const std::string& ALangue) override {
    return FInvocateur
        .Invoquer("DemanderUrlSolvardAdminServeur", {{"ANumeroHebergement", ANumeroHebergement},
                                                     {"ALogin", ALogin},
                                                     {"AMotDePasse", AMotDePasse},
                                                     {"APaysDistribution", APaysDistribution},
                                                     {"ALangue", ALangue}})
        .Texte();
  }

 private:
  // Must stay even though no method reads it, because FInvocateur alone would not keep the invoker
  // alive.
  IPtr<IInterface> FGarde;
  TInvocateurSoap& FInvocateur;
};

}  // namespace

std::string EspaceNomsUrlSolvard() { return std::string("http://") + SOLVARD_HOTE_ESPACE_NOMS + "/frahtm/UrlSolvard.html"; }

void RecenserISWUrlSolvard() {
  static std::once_flag une;
  // The filing runs once even with concurrent callers. If it throws, the next call runs it again.
  std::call_once(une, [] {
    RecenserPortSoap(ISWUrlSolvard::IID, {EspaceNomsUrlSolvard(), "urn:isapiheb-PortUrlSolvard#%operationName%", true,
                                          [](TInvocateurSoap& AInvocateur) {
                                            return IPtr<IInterface>(static_cast<IInterface*>(
                                                static_cast<ISWUrlSolvard*>(Creer<TPortUrlSolvard>(AInvocateur))));
                                          }});
  });
}
