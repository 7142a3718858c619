// The update-service stand-in as a process: tests start it, drive it with commands on its standard
// input and read what it received on its standard output, one line per event.
//
//   servicemaj [--tube NAME] [--derniere 5.3.0.0] [--disponible] [--ecriture-refusee] [--autres N]
//              [--majeure] [--sans-pret] [--erreur mime|version|encours|place|signature|...]
//              [--bloquer-recherche]
// Commands: "annoncer <version>", "progression <received> <total>", "arret", "debloquer", "quitter".
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "core/AttenteApplication.h"
#include "platform/ws/BoucleEvenements.h"
#include "servicemaj/ServiceMajSimule.h"

namespace {

// Refers to the caller's flag, which must outlive the wait.
class TConditionFin : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionFin(std::atomic<bool>& AFin) : TObjetInterfacable(true), FFin(AFin) {}
  bool EstTerminee(bool AArret, bool) override { return AArret || FFin; }

 private:
  std::atomic<bool>& FFin;
};

void Ecrire(const std::string& ALigne) {
  // Text and newline go out in a single write, past the stdio buffer, so the reading test gets the
  // line at once.
  std::string l = ALigne + "\n";
  (void)!::write(1, l.data(), l.size());
}

TypeVersion LireVersion(const std::string& ATexte) {
  TypeVersion v;
  std::stringstream s(ATexte);
  std::string n;
  while (std::getline(s, n, '.')) v.Numeros.push_back(static_cast<uint32_t>(std::stoul(n)));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  TConfigServiceMajSimule config;
  std::string tube = NomTubeServiceMiseAJour;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i on as well, so the value is not then taken for an option; gives an empty string when
    // nothing follows.
    auto suivant = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--tube") tube = suivant();
    else if (a == "--derniere") config.Derniere = LireVersion(suivant());
    else if (a == "--disponible") config.Disponible = true;
    else if (a == "--ecriture-refusee") config.Ecriture = false;
    else if (a == "--autres") config.AutresClients = std::stoi(suivant());
    else if (a == "--majeure") config.Majeure = true;
    else if (a == "--sans-pret") config.Pret = false;
    else if (a == "--erreur") config.ErreurTelechargement = suivant();
    else if (a == "--bloquer-recherche") config.BloquerRecherche = true;
    else {
      std::fprintf(stderr, "servicemaj: option inconnue %s\n", a.c_str());
      return 2;
    }
  }
  TBoucleEvenements boucle;
  // Set before the service exists, because its subscriber posts connections to the main loop.
  DefinirBoucleEvenementsPrincipale(&boucle);
  auto attente = CreerInterface<TAttenteApplication>(&boucle);
  std::atomic<bool> fin{false};
  {
    // The service takes its own copy of config, so later changes must go through service.Config().
    TServiceMajSimule service(IPtr<IAttente>(attente.get()), config, Ecrire, tube);
    service.Demarrer();
    // Written after Demarrer, so a test can wait for this line before it connects.
    Ecrire("pret");
    std::thread lecteur([&] {
      std::string tampon;
      char c;
      // Reads byte by byte until input ends; a last line without a newline is not run.
      while (::read(0, &c, 1) == 1) {
        if (c != '\n') {
          tampon += c;
          continue;
        }
        std::string ligne = tampon;
        tampon.clear();
        // Commands run on the loop's thread, since the service has no lock. The line is captured
        // by value because this turn's variable is gone by then.
        boucle.Poster([&, ligne] {
          std::stringstream s(ligne);
          std::string commande;
          s >> commande;
          try {
            if (commande == "annoncer") {
              std::string v;
              s >> v;
              service.AnnoncerVersion(LireVersion(v));
            } else if (commande == "progression") {
              int32_t a = 0, b = 0;
              s >> a >> b;
              service.Progression(a, b);
            } else if (commande == "arret") {
              service.DemanderArret();
            } else if (commande == "debloquer") {
              // Can run while a search is held, because AttendreDeblocage keeps serving the loop.
              service.Config().BloquerRecherche = false;
            } else if (commande == "quitter") {
              fin = true;
            }
          } catch (const std::exception& e) {
            Ecrire(std::string("erreur ") + e.what());
          }
        });
      }
      // End of input counts as "quitter", so the process does not outlive a test that closes the
      // pipe.
      boucle.Poster([&] { fin = true; });
    });
    // Not joined: after "quitter" the thread may still be blocked in read.
    lecteur.detach();
    while (!fin) attente->Attendre(CreerInterface<IConditionFinDAttente, TConditionFin>(fin), 1000);
    Ecrire("fin");
  }
  DefinirBoucleEvenementsPrincipale(nullptr);
  // _exit ends the process without destroying objects the reader may still use, and it does not
  // flush stdio, hence this call.
  std::fflush(nullptr);
  ::_exit(0);
}
