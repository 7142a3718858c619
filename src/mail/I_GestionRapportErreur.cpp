/*
 * Takes over the application's exception handler for as long as the object lives, and sorts
 * exceptions into three treatments. For a report, it gathers the system's description, facts about
 * the machine and the texts of the registered providers into one content, which a service created
 * for that report sends. The reaction itself, SurException, is left to a derived class.
 * Installation happens in the constructor and is undone in the destructor, because the handler
 * holds a bare pointer to the object.
 */
#include "mail/I_GestionRapportErreur.h"

#include <algorithm>

#include "core/ParametresRegionaux.h"
#include "core/XMLUtils.h"
#include "core/Version.h"
#include "mail/AdresseModule.h"
#include "mail/ServiceRapportErreur.h"
#include "net/TestCertificatServeur.h"
#include "net/UtilitairesIpHlpApi.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"
#include "platform/ui/Application.h"
#include "services/VrPartition.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

RESOURCESTRING(I_GestionRapportErreur_RS_Repetition_DS, "Cette erreur est apparue %d fois depuis le %s");

std::string DescriptionOs(const TypeInfoOS& AInfo) {
  const std::string edition = AInfo.ProcesseurArchitecture == "x86_64" || AInfo.ProcesseurArchitecture == "aarch64"
                                  ? "Edition 64 bits"
                                  : "Edition 32 bits";
  // The kernel's release, "6.1.0": its numbers, 0 for those it lacks.
  int32_t numeros[3] = {0, 0, 0};
  // Only three parts are kept: "6.1" gives 6, 1, 0, and a fourth part is ignored. A part that does
  // not convert, or is negative, counts as 0.
  size_t i = 0;
  for (const std::string& n : DecouperSansVides(AInfo.Version, ".")) {
    if (i == 3) break;
    int32_t v = 0;
    numeros[i++] = TryStrToInt(n, v) && v >= 0 ? v : 0;
  }
  const std::string nom = AInfo.Nom.empty() ? std::string("Linux") : AInfo.Nom;
  if (!AInfo.VersionAffichee.empty())
    return Format("%s (Version %s, Build OS %d.%d, %s)", {nom, AInfo.VersionAffichee, numeros[0], numeros[1], edition});
  // The empty string fills index 4 so that "%5:s" finds the edition at index 5; without it that
  // index would point past the arguments.
  return Format("%s (Version %d.%d, Build %d, %5:s)", {nom, numeros[0], numeros[1], numeros[2], std::string(), edition});
}

namespace {

std::string DateFrancaise(int64_t AMs) {
  const time_t s = static_cast<time_t>(AMs / 1000);
  struct tm t {};
  localtime_r(&s, &t);
  // tm_mon counts from 0 and tm_year from 1900: 0 and 124 print as 01 and 2024.
  return Format("%.2d/%.2d/%.4d à %.2d:%.2d:%.2d", {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec});
}

}  // namespace

TGestionRapportErreur::TGestionRapportErreur(IPtr<IInformationApplication> AInformationApplication,
                                             IPtr<ISessionsClientsHttp> ASessions, std::vector<TClasseException> AClassesIgnorees,
                                             std::vector<TClasseException> AClassesMessageSimple)
    : TObjetInterfacable(true),
      FSessions(std::move(ASessions)),
      FInformationApplication(std::move(AInformationApplication)),
      FClassesIgnorees(std::move(AClassesIgnorees)),
      FClassesMessageSimple(std::move(AClassesMessageSimple)) {
  InstallerGestionnaire();
}

TGestionRapportErreur::~TGestionRapportErreur() {
  // The handler captures this, so it must be cleared before the object goes; with no application
  // there is nothing to clear.
  if (TApplication* a = ApplicationSiCreee()) a->OnException = nullptr;
}

void TGestionRapportErreur::InstallerGestionnaire() {
  Application().OnException = [this](const Exception& E) { SurException(nullptr, E); };
}

void TGestionRapportErreur::AjouterFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) {
  if (AFournisseur) FFournisseurs.push_back(AFournisseur);
}

void TGestionRapportErreur::EnleverFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) {
  // Removes one occurrence at most; an unknown provider changes nothing.
  auto i = std::find(FFournisseurs.begin(), FFournisseurs.end(), AFournisseur);
  if (i != FFournisseurs.end()) FFournisseurs.erase(i);
}

int TGestionRapportErreur::ClasserException(const Exception& AException) const {
  // Tested first, so an exception found in both lists gives 1 (simple message), not 2 (ignored).
  for (const auto& c : FClassesMessageSimple)
    if (c(AException)) return 1;
  for (const auto& c : FClassesIgnorees)
    if (c(AException)) return 2;
  return 0;
}

void TGestionRapportErreur::EnvoyerRapportErreur(const std::string& AClassName, const std::string& AMessage, int64_t APremiereMs,
                                                 int64_t ADateMs, int ANombre, const std::string& ACommentaire, TForm* AFiche) {
  try {
    std::map<std::string, std::string> informations;
    IInformationApplication& info = *FInformationApplication;
    IPtr<TServiceRapportErreur> service(Creer<TServiceRapportErreur>(
        FSessions, VersCode(info.GetProduit()), info.GetNomGenre(), CodePays(info.GetPaysDistribution()), info.GetVersion(),
        info.GetArchitecture(), FAdresseErreur.empty() ? AdresseExceptionCourante() : FAdresseErreur));
    // Loops over a copy, so a provider that adds or removes one during its call does not
    // invalidate the iteration.
    for (auto f : std::vector(FFournisseurs)) f->AjouterInformations(informations, AFiche);
    TypeContenuRapportErreur c;
    c.DateErreurMs = ADateMs;
    c.Os = DescriptionOs(GetInfoOS());
    c.IdMachine = NomDnsComplet();
    c.SeparateurDecimal = ParametresRegionaux().DecimalSeparator;
    auto lire = [&](const char* ACle) {
      // A text that no provider supplied is read as empty, so providers remain optional.
      auto i = informations.find(ACle);
      return i == informations.end() ? std::string() : i->second;
    };
    c.AffichageCourant = lire("AffichageCourant");
    c.FichesOuvertes = lire("FichesOuvertes");
    c.Moniteurs = lire("Moniteurs");
    c.Admin = EstMembreAdministrateurs();
    c.DisqueDistant = TVrPartition::EstDisqueDistant(CheminExecutable());
    c.Commentaire = ACommentaire;
    // A single occurrence gets no note. With 3 occurrences and the comment "X", the result is "X
    // (note)"; with no comment, the note stands alone.
    if (ANombre >= 2) {
      const std::string note = Format(LoadResString(I_GestionRapportErreur_RS_Repetition_DS), {ANombre, DateFrancaise(APremiereMs)});
      c.Commentaire = ACommentaire.empty() ? note : Format("%s (%s)", {ACommentaire, note});
    }
    c.ClassName = AClassName;
    c.CauseTechnique = AMessage;
    service->EnvoyerRapport(c);
  } catch (...) {
    // A report that cannot be sent is not the user's concern.
  }
}
