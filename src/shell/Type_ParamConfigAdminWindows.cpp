/*
 * Turns an administration request into one line of text and back, and decides whether a received
 * request may be honoured. Writing and reading both go through VisiterChampsParametre, one with a
 * writing visitor and the other with a reading one, so the field order is set in a single place.
 * LireParametreConfigAdmin judges only the form of the text; what it returns must still pass
 * VerifierParametreConfigAdmin before being acted on. Both raise Exception on failure, whereas
 * AjouterDroitDossier, which stands apart, answers an error number.
 */
#include "shell/Type_ParamConfigAdminWindows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/Chaine.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {

// Indexed by the value of TypeGenreActionServiceWindows, so the order must follow the enum. The
// text carries these names and not the numbers: both sides of an exchange must know the same ones.
constexpr const char* NomsActions[] = {"GASW_Aucune",   "GASW_Creation", "GASW_CreationDemarrage",
                                       "GASW_Suppression", "GASW_SuppressionServicesWindowsTremalin",
                                       "GASW_Demarrage", "GASW_Arret"};

[[noreturn]] void Incorrect() { throw Exception(LoadResString(Type_ParamConfigAdminWindows_RS_ParametreInccorect)); }

std::string Minuscules(std::string A) {
  // Only ASCII letters change, whatever the locale; the bytes of an accented UTF-8 letter stay as
  // they are.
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
  // An empty text also leaves fin on a terminator, hence its own test. "12x" stops at the x and is
  // refused; "-1" and "7" both count as true.
  if (ATexte.empty() || *fin != '\0' || errno == ERANGE)
    throw Exception(Format(LoadResString(Type_ParamConfigAdminWindows_RS_PasBooleen_S), {ATexte}));
  return v != 0;
}

// Compares whole components, not characters: /srv/data holds itself and /srv/data/x, but not
// /srv/database.
bool EstPrefixe(const std::filesystem::path& d, const std::filesystem::path& c) {
  auto ic = c.begin();
  for (auto id = d.begin(); id != d.end(); ++id, ++ic) {
    if (id->empty()) continue;  // a trailing separator
    if (ic == c.end() || *ic != *id) return false;
  }
  return true;
}

// Whether the file AChemin lies inside ADossier, once both are made absolute and normal ("..", links).
bool EstDans(const std::string& AChemin, const std::string& ADossier) {
  // Links are resolved on both sides, so a link inside the folder that leads out of it is judged
  // by its target. A path whose end does not exist yet can still be judged; an error while
  // resolving counts as outside.
  if (AChemin.empty() || ADossier.empty()) return false;
  std::error_code ec;
  const auto c = std::filesystem::weakly_canonical(AChemin, ec);
  if (ec) return false;
  const auto d = std::filesystem::weakly_canonical(ADossier, ec);
  if (ec) return false;
  return EstPrefixe(d, c);
}

}  // namespace

// Folders are compared as written: following a link here would judge the folder it points to,
// while the work is then done on the path as given (the repair itself refuses links).
bool EstDossierDans(const std::string& AChemin, const std::string& ADossier) {
  // No current folder is consulted, so a relative path is refused. /data/../etc becomes /etc
  // before the comparison and is therefore not under /data.
  if (AChemin.empty() || ADossier.empty() || AChemin[0] != '/' || ADossier[0] != '/') return false;
  return EstPrefixe(std::filesystem::path(ADossier).lexically_normal(), std::filesystem::path(AChemin).lexically_normal());
}

namespace {

[[noreturn]] void Refuser(const std::string& ARaison) {
  throw Exception(Format(LoadResString(Type_ParamConfigAdminWindows_RS_DemandeRefusee_S), {ARaison}));
}

// A request's fields after its "CAW3" tag, in their written order, each handed to AVisiteur as
// Booleen, Affichages, Texte, Action or Liste: readers are given the request to fill, writers a
// const one.
template <class TParam, class TVisiteur>
void VisiterChampsParametre(TParam& P, TVisiteur& AVisiteur) {
  // This order is the text format. A field added or removed here must be counted in KNombreChamps:
  // the tag, ten fields of the request and nine of the service make 20.
  AVisiteur.Booleen(P.ModeSilencieux);
  AVisiteur.Booleen(P.SansMessageReussite);
  AVisiteur.Affichages(P.Affichages);
  AVisiteur.Texte(P.Titre);
  AVisiteur.Booleen(P.SignalementSvcMiseAJour);
  AVisiteur.Texte(P.DossierConfig);
  AVisiteur.Booleen(P.ChangerConfigHttpSysteme);
  AVisiteur.Texte(P.UrlAReserver);
  AVisiteur.Texte(P.FiltreReservations);
  AVisiteur.Texte(P.HotePourLiaisonSni);
  auto& s = P.ServiceWindows;
  AVisiteur.Action(s.Action);
  AVisiteur.Texte(s.NomApplication);
  AVisiteur.Texte(s.Identifiant);
  AVisiteur.Texte(s.Titre);
  AVisiteur.Texte(s.Description);
  AVisiteur.Texte(s.Executable);
  AVisiteur.Texte(s.LigneDeCommande);
  AVisiteur.Texte(s.CritereTitre);
  AVisiteur.Liste(s.Dependances);
}

constexpr const char* KEtiquette = "CAW3";
constexpr size_t KNombreChamps = 20;  // the tag and the fields above

struct TEcrivainParametre {
  std::vector<std::string>& Champs;
  void Booleen(bool A) { Champs.push_back(A ? "-1" : "0"); }
  void Affichages(TypeAffichagesConfigAdminWindows A) {
    // A uint8_t gives at most two hexadecimal digits, three characters with the terminator.
    char texte[4];
    std::snprintf(texte, sizeof texte, "%02X", static_cast<unsigned>(A));
    Champs.emplace_back(texte);
  }
  void Texte(const std::string& A) { Champs.push_back(A); }
  // A value beyond the table is written as an empty name, which the reader turns into 255.
  void Action(TypeGenreActionServiceWindows A) { Champs.emplace_back(A < std::size(NomsActions) ? NomsActions[A] : ""); }
  void Liste(const std::vector<std::string>& A) { Champs.push_back(JoindreChaines(A, U';', U'\\')); }
};

struct TLecteurParametre {
  const std::vector<std::string>& Champs;
  // Starts behind the tag, which LireParametreConfigAdmin compares itself.
  size_t Rang = 1;
  const std::string& Suivant() {
    VR_ASSERT(Rang < Champs.size());
    return Champs[Rang++];
  }
  void Booleen(bool& A) { A = LireBooleen(Suivant()); }
  void Affichages(TypeAffichagesConfigAdminWindows& A) {
    const std::string& t = Suivant();
    char* fin = nullptr;
    const unsigned long v = std::strtoul(t.c_str(), &fin, 16);
    // Two bits exist, so 3 is the highest value taken; "04" is refused rather than masked.
    if (t.empty() || *fin != '\0' || v > 3) Incorrect();
    A = static_cast<TypeAffichagesConfigAdminWindows>(v);
  }
  void Texte(std::string& A) { A = Suivant(); }
  void Action(TypeGenreActionServiceWindows& A) {
    const std::string m = Minuscules(Suivant());
    // An unknown name raises nothing here: 255 lies above GASW_Arret, and
    // VerifierParametreConfigAdmin refuses it.
    A = static_cast<TypeGenreActionServiceWindows>(255);
    for (size_t i = 0; i < std::size(NomsActions); ++i)
      if (m == Minuscules(NomsActions[i])) A = static_cast<TypeGenreActionServiceWindows>(i);
  }
  void Liste(std::vector<std::string>& A) {
    const std::string& t = Suivant();
    if (!t.empty()) A = DecouperChaineEchappee(t, U';', U'\\');
  }
};

}  // namespace

std::string EcrireParametreConfigAdmin(const TypeParamConfigAdminWindows& P) {
  std::vector<std::string> champs{KEtiquette};
  TEcrivainParametre ecrivain{champs};
  VisiterChampsParametre(P, ecrivain);
  return JoindreChaines(champs, U';', U'\\');
}

TypeParamConfigAdminWindows LireParametreConfigAdmin(const std::string& ATexte) {
  const std::vector<std::string> f = DecouperChaineEchappee(ATexte, U';', U'\\');
  // The count comes first: it makes f[0] readable and ensures that Suivant finds a field for each
  // visit.
  if (f.size() != KNombreChamps || f[0] != KEtiquette) Incorrect();
  TypeParamConfigAdminWindows p;
  TLecteurParametre lecteur{f};
  VisiterChampsParametre(p, lecteur);
  return p;
}

bool EstNomServiceTremalin(const std::string& ANom) {
  const std::string_view nom(ANom), prefixe(PrefixeServicesTremalin), suffixe(SuffixeServicesTremalin);
  // Long enough for any unit name the service manager takes, and nothing a path or a shell reads.
  if (nom.empty() || nom.size() > 200 || !std::isalnum(static_cast<unsigned char>(nom.front()))) return false;
  const bool simple = std::all_of(nom.begin(), nom.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '@';
  });
  // Something must follow the prefix, so "Tremalin" alone fails. "MajTremalinService" passes by
  // its suffix.
  const bool debut = nom.size() > prefixe.size() && nom.substr(0, prefixe.size()) == prefixe;
  const bool fin = nom.size() >= suffixe.size() && nom.substr(nom.size() - suffixe.size()) == suffixe;
  return simple && (debut || fin);
}

void VerifierParametreConfigAdmin(const TypeParamConfigAdminWindows& P, const TypeLimitesAdministration& L) {
  // Checked whatever the action, before the early return of requests that ask nothing of a
  // service.
  if (!P.DossierConfig.empty() && !EstDossierDans(P.DossierConfig, L.DossierDonnees)) Refuser(P.DossierConfig);
  const auto& s = P.ServiceWindows;
  if (s.Action == GASW_Aucune) return;
  if (s.Action > GASW_Arret) Refuser(std::to_string(static_cast<int>(s.Action)));
  // This action is judged on CritereTitre instead of Identifiant, so it leaves before the checks
  // on a single service. An empty criterion passes.
  if (s.Action == GASW_SuppressionServicesWindowsTremalin) {
    if (!s.CritereTitre.empty() && !EstNomServiceTremalin(s.CritereTitre)) Refuser(s.CritereTitre);
    return;
  }
  if (!EstNomServiceTremalin(s.Identifiant)) Refuser(s.Identifiant);
  for (const auto& d : s.Dependances)
    if (d.find_first_of("/\\") != std::string::npos) Refuser(d);
  // For both creations the executable must resolve inside the installation folder; an empty path
  // fails in EstDans.
  if ((s.Action == GASW_Creation || s.Action == GASW_CreationDemarrage) && !EstDans(s.Executable, L.DossierInstallation))
    Refuser(s.Executable);
}

std::string FormaterLibelle(const std::string& ATexte) { return Format(LoadResString(ChainesStd_RS_Libelle_S), {ATexte}); }

int AjouterDroitDossier(const std::string& ADossier, bool AForcer) {
  struct stat st {};
  if (::stat(ADossier.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (!AForcer && (st.st_mode & S_IRWXU) == S_IRWXU) return 0;
  // Adds the owner's bits and keeps the others: 0550 becomes 0750. The mask drops the file type,
  // which is no part of a mode to set.
  return ::chmod(ADossier.c_str(), (st.st_mode & 07777) | S_IRWXU) == 0 ? 0 : errno;
}
