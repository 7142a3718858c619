// The simulated hosting service as a program: serves both ports until interrupted.
//
//   simhebergement [--port-installation N] [--port-console N] [--polls-nil N] [--validite-jours N]
//                  [--url-console URL] [--forcer-personnalisation] [--fichier-autorite FILE]
//                  [--racine-utilisateur] [--dossier-autorite DIR] [--tout-accepter]
//
// It knows the demonstration accounts (ComptesDemonstration, listed at start) and refuses every
// other hosting number, password, invoice number and activation code with the service's faults;
// --tout-accepter accepts any of them. The console address it gives is its own demonstration page
// on the console port ("page console", https://localhost:<port>/console/connexion), which demands
// the hosting's client certificate and names it; --url-console gives another address instead.
//
// It prints where it listens and where its authority's certificate is. With --racine-utilisateur the
// authority is put into the current user's "ROOT" store (in place of the previous run's), so that the
// launcher of the development environment trusts it. With --dossier-autorite the authority is kept in
// that folder and used again by the next run, so that certificates it issued stay valid.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/certstore/Magasin.h"
#include "platform/certstore/NomX509.h"
#include "simhebergement/ServiceHebergementSimule.h"

namespace {

volatile std::sig_atomic_t GArret = 0;
void SurSignal(int) { GArret = 1; }

int Usage() {
  std::fprintf(stderr,
               "usage: simhebergement [--port-installation N] [--port-console N] [--polls-nil N]\n"
               "                      [--validite-jours N] [--url-console URL] [--forcer-personnalisation]\n"
               "                      [--fichier-autorite FICHIER] [--racine-utilisateur]\n"
               "                      [--dossier-autorite DOSSIER] [--tout-accepter]\n");
  return 2;
}

bool Entier(const char* ATexte, long AMin, long AMax, long& AValeur) {
  char* fin = nullptr;
  AValeur = std::strtol(ATexte, &fin, 10);
  return fin && *fin == '\0' && AValeur >= AMin && AValeur <= AMax;
}

void InstallerRacine(const testpki::TAutoriteTest& AAutorite) {
  auto racine = certstore::OuvrirMagasinSysteme("ROOT", false);
  const std::string sujet = certstore::NomVersTexte(X509_get_subject_name(AAutorite.Certificat()), certstore::FormeNomX500);
  for (const auto& c : racine->Enumerer())
    if (certstore::NomVersTexte(X509_get_subject_name(c->Certificat), certstore::FormeNomX500) == sujet)
      racine->Supprimer(*c);
  X509_up_ref(AAutorite.Certificat());
  racine->Ajouter(*certstore::CreerContexte(AAutorite.Certificat()));
}

}  // namespace

int main(int argc, char** argv) {
  simhebergement::TOptionsServiceSimule options;
  options.PortInstallation = 47443;
  options.PortConsole = 47444;
  options.ComptesDemo = simhebergement::ComptesDemonstration();
  options.ConsoleDemonstration = true;  // unless --url-console names another
  std::string fichierAutorite;
  bool racine = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long v = 0;
    auto suivant = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--port-installation" || a == "--port-console") {
      const char* t = suivant();
      if (!t || !Entier(t, 0, 65535, v)) return Usage();
      (a == "--port-installation" ? options.PortInstallation : options.PortConsole) = static_cast<uint16_t>(v);
    } else if (a == "--polls-nil") {
      const char* t = suivant();
      if (!t || !Entier(t, 0, 1000000, v)) return Usage();
      options.NombrePollsNil = static_cast<int>(v);
    } else if (a == "--validite-jours") {
      const char* t = suivant();
      if (!t || !Entier(t, -36500, 36500, v)) return Usage();
      options.FinValiditeJours = static_cast<int>(v);
    } else if (a == "--url-console") {
      const char* t = suivant();
      if (!t) return Usage();
      options.UrlConsole = t;
      options.ConsoleDemonstration = false;
    } else if (a == "--forcer-personnalisation") {
      options.ForcerPersonnalisationMdP = true;
    } else if (a == "--fichier-autorite") {
      const char* t = suivant();
      if (!t) return Usage();
      fichierAutorite = t;
    } else if (a == "--dossier-autorite") {
      const char* t = suivant();
      if (!t) return Usage();
      options.DossierAutorite = t;
    } else if (a == "--tout-accepter") {
      options.ComptesDemo.clear();
    } else if (a == "--racine-utilisateur") {
      racine = true;
    } else {
      return Usage();
    }
  }
  try {
    simhebergement::TServiceHebergementSimule service(options);
    if (fichierAutorite.empty()) {
      const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      std::string dossier = (runtime && *runtime) ? runtime : std::string();
      if (dossier.empty()) dossier = "/tmp/simhebergement-" + std::to_string(getuid());
      fichierAutorite = testpki::EcrireFichier(dossier, "simhebergement-autorite.pem", service.Autorite().CertificatPem());
    } else {
      FILE* f = std::fopen(fichierAutorite.c_str(), "w");
      if (!f) {
        std::fprintf(stderr, "simhebergement: %s: %s\n", fichierAutorite.c_str(), std::strerror(errno));
        return 1;
      }
      std::string pem = service.Autorite().CertificatPem();
      std::fwrite(pem.data(), 1, pem.size(), f);
      std::fclose(f);
    }
    if (racine) InstallerRacine(service.Autorite());
    for (const auto& c : options.ComptesDemo) {
      if (c.Identifiant.empty())
        std::printf("compte: responsable %s, mot de passe \"%s\", facture \"%s\"\n", c.Numero.c_str(), c.MotDePasse.c_str(),
                    c.NumeroFacture.c_str());
      else
        std::printf("compte: administrateur %s, identifiant \"%s\", mot de passe%s \"%s\", code d'activation \"%s\"\n",
                    c.Numero.c_str(), c.Identifiant.c_str(), c.MotDePasseProvisoire ? " provisoire" : "", c.MotDePasse.c_str(),
                    c.CodeActivation.c_str());
    }
    std::printf("installation: %s\nconsole: %s\n", service.UrlInstallation().c_str(), service.UrlConsole().c_str());
    if (options.ConsoleDemonstration) std::printf("page console: %s\n", service.UrlPageConsole().c_str());
    std::printf("autorite: %s\n", fichierAutorite.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, SurSignal);
    std::signal(SIGTERM, SurSignal);
    while (!GArret) pause();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "simhebergement: %s\n", e.what());
    return 1;
  }
  return 0;
}
