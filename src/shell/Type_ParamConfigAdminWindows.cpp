#include "shell/Type_ParamConfigAdminWindows.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/Chaine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {

constexpr const char* NomsActions[] = {"GASW_Aucune",   "GASW_Creation", "GASW_CreationDemarrage",
                                       "GASW_Suppression", "GASW_SuppressionServicesWindowsTremalin",
                                       "GASW_Demarrage", "GASW_Arret"};

[[noreturn]] void Incorrect() { throw Exception(LoadResString(Type_ParamConfigAdminWindows_RS_ParametreInccorect)); }

std::string Booleen(bool A) { return A ? "-1" : "0"; }

std::string Minuscules(std::string A) {
  for (char& c : A)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return A;
}

bool LireBooleen(const std::string& ATexte) {
  const std::string m = Minuscules(ATexte);
  if (m == "true") return true;
  if (m == "false") return false;
  char* fin = nullptr;
  errno = 0;
  const long long v = std::strtoll(ATexte.c_str(), &fin, 10);
  if (ATexte.empty() || *fin != '\0' || errno == ERANGE)
    throw Exception(Format(LoadResString(Type_ParamConfigAdminWindows_RS_PasBooleen_S), {ATexte}));
  return v != 0;
}

// Whether APath lies inside ADossier, once both are made absolute and normal ("..", links).
bool EstDans(const std::string& AChemin, const std::string& ADossier) {
  if (AChemin.empty() || ADossier.empty()) return false;
  std::error_code ec;
  const auto c = std::filesystem::weakly_canonical(AChemin, ec);
  if (ec) return false;
  const auto d = std::filesystem::weakly_canonical(ADossier, ec);
  if (ec) return false;
  auto ic = c.begin();
  for (auto id = d.begin(); id != d.end(); ++id, ++ic) {
    if (id->empty()) continue;  // a trailing separator
    if (ic == c.end() || *ic != *id) return false;
  }
  return true;
}

[[noreturn]] void Refuser(const std::string& ARaison) {
  throw Exception(Format(LoadResString(Type_ParamConfigAdminWindows_RS_DemandeRefusee_S), {ARaison}));
}

}  // namespace

std::string EcrireParametreConfigAdmin(const TypeParamConfigAdminWindows& P) {
  char affichages[4];
  std::snprintf(affichages, sizeof affichages, "%02X", static_cast<unsigned>(P.Affichages));
  const auto& s = P.ServiceWindows;
  const std::string action = s.Action < std::size(NomsActions) ? NomsActions[s.Action] : std::string();
  return JoindreChaines({"CAW3", Booleen(P.ModeSilencieux), Booleen(P.SansMessageReussite), affichages, P.Titre,
                         Booleen(P.SignalementSvcMiseAJour), P.DossierConfig, Booleen(P.ChangerConfigHttpSysteme),
                         P.UrlAReserver, P.FiltreReservations, P.HotePourLiaisonSni, action, s.NomApplication,
                         s.Identifiant, s.Titre, s.Description, s.Executable, s.LigneDeCommande, s.CritereTitre,
                         JoindreChaines(s.Dependances, U';', U'\\')},
                        U';', U'\\');
}

TypeParamConfigAdminWindows LireParametreConfigAdmin(const std::string& ATexte) {
  const std::vector<std::string> f = DecouperChaineEchappee(ATexte, U';', U'\\');
  if (f.size() != 20 || f[0] != "CAW3") Incorrect();
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = LireBooleen(f[1]);
  p.SansMessageReussite = LireBooleen(f[2]);
  char* fin = nullptr;
  const unsigned long affichages = std::strtoul(f[3].c_str(), &fin, 16);
  if (f[3].empty() || *fin != '\0' || affichages > 3) Incorrect();
  p.Affichages = static_cast<uint8_t>(affichages);
  p.Titre = f[4];
  p.SignalementSvcMiseAJour = LireBooleen(f[5]);
  p.DossierConfig = f[6];
  p.ChangerConfigHttpSysteme = LireBooleen(f[7]);
  p.UrlAReserver = f[8];
  p.FiltreReservations = f[9];
  p.HotePourLiaisonSni = f[10];
  p.ServiceWindows.Action = static_cast<TypeGenreActionServiceWindows>(255);
  for (size_t i = 0; i < std::size(NomsActions); ++i)
    if (Minuscules(f[11]) == Minuscules(NomsActions[i])) p.ServiceWindows.Action = static_cast<TypeGenreActionServiceWindows>(i);
  auto& s = p.ServiceWindows;
  s.NomApplication = f[12];
  s.Identifiant = f[13];
  s.Titre = f[14];
  s.Description = f[15];
  s.Executable = f[16];
  s.LigneDeCommande = f[17];
  s.CritereTitre = f[18];
  if (!f[19].empty()) s.Dependances = DecouperChaineEchappee(f[19], U';', U'\\');
  return p;
}

void VerifierParametreConfigAdmin(const TypeParamConfigAdminWindows& P, const TypeLimitesAdministration& L) {
  if (!P.DossierConfig.empty() && !EstDans(P.DossierConfig, L.DossierDonnees)) Refuser(P.DossierConfig);
  const auto& s = P.ServiceWindows;
  if (s.Action == GASW_Aucune) return;
  if (s.Action > GASW_Arret) Refuser(std::to_string(static_cast<int>(s.Action)));
  auto prefixe = [&](const std::string& ANom) {
    return ANom.size() > L.PrefixeServices.size() && ANom.compare(0, L.PrefixeServices.size(), L.PrefixeServices) == 0;
  };
  if (s.Action == GASW_SuppressionServicesWindowsTremalin) {
    if (!s.CritereTitre.empty() && !prefixe(s.CritereTitre)) Refuser(s.CritereTitre);
    return;
  }
  if (!prefixe(s.Identifiant)) Refuser(s.Identifiant);
  for (const auto& d : s.Dependances)
    if (d.find_first_of("/\\") != std::string::npos) Refuser(d);
  if ((s.Action == GASW_Creation || s.Action == GASW_CreationDemarrage) && !EstDans(s.Executable, L.DossierInstallation))
    Refuser(s.Executable);
}

std::string FormaterLibelle(const std::string& ATexte) { return Format(LoadResString(ChainesStd_RS_Libelle_S), {ATexte}); }

int AjouterDroitDossier(const std::string& ADossier, bool AForcer) {
  struct stat st {};
  if (::stat(ADossier.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (!AForcer && (st.st_mode & S_IRWXU) == S_IRWXU) return 0;
  return ::chmod(ADossier.c_str(), (st.st_mode & 07777) | S_IRWXU) == 0 ? 0 : errno;
}
