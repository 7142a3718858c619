/*
 * Makes the hosting responsible's service calls, adding the login values held in the object to the
 * hosting number, certificate and creation identifier obtained from the base class.
 */
#include "net/ImplResponsableHebergement.h"

TResponsableHebergement::TResponsableHebergement(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat,
                                                 IPtr<IAttente> AAttente, TypeLoginOffusque AAdresseEmail,
                                                 TypeMotDePasseOffusque AMotDePasse)
    : TUtilisateurSolvard(ANumeroHebergement, std::move(ACertificat), std::move(AAttente)),
      FAdresseEmail(std::move(AAdresseEmail)),
      FMotDePasse(std::move(AMotDePasse)) {}

// Returns the number without storing it: FNumeroFacture changes through SetNumeroFacture alone.
std::string TResponsableHebergement::DemandeNumeroFacture() {
  return Service().DemandeNumeroFactureHebergement(NumeroHebergement(), FAdresseEmail, FMotDePasse);
}

// Sends FNumeroFacture as it stands, so SetNumeroFacture has to come first; otherwise an empty
// number goes out.
std::string TResponsableHebergement::CreerCertificat() {
  return Service().CreerCertificat(NumeroHebergement(), FAdresseEmail, FMotDePasse, FNumeroFacture);
}

bool TResponsableHebergement::DemanderCertificat(TRetourTelechargementCertificat& ARetour) {
  return Service().DemanderCertificat(NumeroHebergement(), FAdresseEmail, FMotDePasse, IdentifiantCreation(), ARetour);
}

std::string TResponsableHebergement::DemanderUrlConsole() {
  return Service().DemanderUrlSolvard(Certificat(), NumeroHebergement(), FAdresseEmail, FMotDePasse);
}
