#include "shell/ApplicationConfigAdminWindows.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/I_MessageSimple.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ws/SystemeFenetres.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Exception.h"
#include "shell/ApplicationInstallation.h"

namespace {

void Ecrire(const std::string& ATexte) { std::fprintf(stderr, "solvard: %s\n", ATexte.c_str()); }

// The asking user's home and data folder. pkexec gives the elevated copy root's environment: they
// are then the asking user's own, from the user database. A root that started the copy itself with
// its own data folder (XDG_DATA_HOME, which pkexec never passes) names the home too ($HOME).
struct TDossiersDemandeur {
  std::string Personnel, Donnees;
};

TDossiersDemandeur DossiersDemandeur() {
  const char* uid = std::getenv("PKEXEC_UID");
  if (::geteuid() == 0 && uid && *uid && !std::getenv("XDG_DATA_HOME")) {
    const int64_t n = UtilisateurDemandeur();
    if (n >= 0) {
      if (const passwd* pw = ::getpwuid(static_cast<uid_t>(n)); pw && pw->pw_dir && *pw->pw_dir)
        return {pw->pw_dir, std::string(pw->pw_dir) + "/.local/share"};
    }
    return {};  // an unknown user: no folder is the program's
  }
  return {DossierPersonnel(), DossierDonneesApplicationCommunes()};
}

}  // namespace

int64_t UtilisateurDemandeur() {
  const char* uid = std::getenv("PKEXEC_UID");
  if (::geteuid() != 0 || !uid || !*uid) return ::getuid();
  char* fin = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(uid, &fin, 10);
  if (!fin || *fin != 0 || errno != 0 || n > 0xFFFFFFFEul) return -1;
  return static_cast<int64_t>(n);
}

TypeLimitesAdministration LimitesAdministrationProcessus() {
  TypeLimitesAdministration l;
  const TDossiersDemandeur d = DossiersDemandeur();
  if (!d.Donnees.empty()) l.DossierDonnees = d.Donnees + "/Tremalin";
  l.DossierPersonnel = d.Personnel;
  l.DossierInstallation = std::filesystem::path(CheminExecutable()).parent_path().string();
  return l;
}

TApplicationConfigAdminWindows::TExecuteur& TApplicationConfigAdminWindows::Executeur() {
  static TExecuteur e;
  return e;
}

TApplicationConfigAdminWindows::TEcran& TApplicationConfigAdminWindows::Ecran() {
  static TEcran e;
  return e;
}

TApplicationConfigAdminWindows::TClientSvcMajCopie& TApplicationConfigAdminWindows::ClientSvcMaj() {
  static TClientSvcMajCopie c;
  return c;
}

std::function<bool()>& TApplicationConfigAdminWindows::ClientSvcMajPresent() {
  static std::function<bool()> f;
  return f;
}

TApplicationConfigAdminWindows::TApplicationConfigAdminWindows(const IPtr<IInformationApplication>& AInfoApp,
                                                               std::string AParam, TypeLimitesAdministration ALimites)
    : TApplicationTremalinVcl(AInfoApp, nullptr), FParamStr(std::move(AParam)), FLimites(std::move(ALimites)) {}

void TApplicationConfigAdminWindows::InstallerSystemeFenetres() {
  // Only the screen needs windows: a request without pages runs without a display.
  if (!FAvecEcran) return;
  TApplicationTremalinVcl::InstallerSystemeFenetres();
  FFenetresPretes = TSystemeFenetres::Courant() != nullptr;
}

void TApplicationConfigAdminWindows::Initialiser() {
  if (FParamStr.empty()) {
    FParam = {};
    FParam.Affichages = (1u << cawServeurHttp) | (1u << cawServices);
    FParam.Titre = std::filesystem::path(CheminExecutable()).filename().string();
  } else {
    FParam = LireParametreConfigAdmin(FParamStr);  // raises on a malformed text
  }
  VerifierParametreConfigAdmin(FParam, FLimites);  // raises on what is not the program's own
  FRequeteAcceptee = true;
  FAvecEcran = FParam.Affichages != 0 && static_cast<bool>(Ecran());
  TApplicationTremalinVcl::Initialiser();
  if (FAvecEcran && FFenetresPretes && FParam.SignalementSvcMiseAJour && ClientSvcMaj().Creer) {
    ClientSvcMaj().Creer(*this);
    FAvecClientSvcMaj = true;
  }
}

void TApplicationConfigAdminWindows::CreerFichePrincipale() {
  if (FAvecClientSvcMaj && ClientSvcMaj().Demarrer) ClientSvcMaj().Demarrer(*this);
  try {
    if (!Ecran()(FParam, GetExtension<IAttente>(true), [this] { FEchecEcran = true; })) Application().Terminate();  // nothing left to show: the work is done
  } catch (...) {
    CodeSortieProcessus() = CodeSortieAdministrationEchec;
    throw;
  }
}

void TApplicationConfigAdminWindows::ApresBouclePrincipale() {
  if (FAvecClientSvcMaj && ClientSvcMaj().Arreter) ClientSvcMaj().Arreter(*this);
  TApplicationTremalinVcl::ApresBouclePrincipale();
}

void TApplicationConfigAdminWindows::Finaliser() {
  if (FAvecClientSvcMaj && ClientSvcMaj().Retirer) ClientSvcMaj().Retirer(*this);
  FAvecClientSvcMaj = false;
  if (FFenetresPretes || FAvecEcran)
    TApplicationTremalinVcl::Finaliser();
  else
    TApplicationTremalin::Finaliser();
}

void TApplicationConfigAdminWindows::Executer() {
  if (FAvecEcran) {
    if (!FFenetresPretes) throw Exception(LoadResString(ApplicationConfigAdminWindows_RS_SansAffichage));
    // The screen does the request's work on opening, then what is asked on it; a failure there is
    // told by its messages, and to the asking process by the exit code.
    CodeSortieProcessus() = CodeSortieAdministrationReussie;
    TApplicationTremalinVcl::Executer();
    if (FEchecEcran) CodeSortieProcessus() = CodeSortieAdministrationEchec;
    return;
  }
  if (FParam.Affichages != 0) {
    // The pages need the administration screen; the work of the request is still done.
    Ecrire(LoadResString(ApplicationConfigAdminWindows_RS_EcranAbsent));
  }
  std::vector<std::string> messages;
  bool reussi = true;
  if (FParam.DossierConfig.empty() && FParam.ServiceWindows.Action == GASW_Aucune && !FParam.ChangerConfigHttpSysteme) {
    reussi = FParam.Affichages == 0;
  } else {
    VR_ASSERT_MSG(static_cast<bool>(Executeur()), "administration mode without its services");
    reussi = Executeur()(FParam, messages);
  }
  for (const auto& m : messages) Ecrire(m);
  CodeSortieProcessus() = reussi ? CodeSortieAdministrationReussie : CodeSortieAdministrationEchec;
}

void TApplicationConfigAdminWindows::TraiterErreurInitialisation(const std::string&, const std::string& AMessage) {
  Ecrire(AMessage);
  if (FFenetresPretes) (void)AfficherMessageOk(AMessage);
  // Once the request is accepted, what fails (no display for the screen) is a failure, not a refusal.
  CodeSortieProcessus() = FRequeteAcceptee ? CodeSortieAdministrationEchec : CodeSortieAdministrationRefusee;
}

void TApplicationConfigAdminWindows::TraiterErreurExecution(const std::string&, const std::string& AMessage) {
  Ecrire(AMessage);
  if (FFenetresPretes) (void)AfficherMessageOk(AMessage);
  CodeSortieProcessus() = CodeSortieAdministrationEchec;
}

void TApplicationConfigAdminWindows::TraiterErreurFinalisation(const std::string&, const std::string& AMessage) {
  Ecrire(AMessage);
  if (CodeSortieProcessus() == CodeSortieAdministrationReussie) CodeSortieProcessus() = CodeSortieAdministrationEchec;
}
