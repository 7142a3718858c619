/*
 * Chooses the interface language of a program and attaches the resource module that holds its
 * translations. The constructor of TChangementDeLangue reads the .lng file beside the program,
 * picks a module and a start language and sets the preferred languages; ChargerModuleDeRessources
 * then updates or checks that module and attaches it to the registered modules. State common to
 * the threads sits in Etat() under one mutex, and a thread can also have its own language list.
 * The registry functions store the chosen language under the program's name, for the user or for
 * the machine, and the constructor reads it back.
 */
#include "core/ChangementDeLangue.h"

#include <unistd.h>
#include <unicode/uloc.h>
#include <unicode/uchar.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/AttenteBloquante.h"
#include "core/Chaine.h"
#include "core/ExceptionSysteme.h"
#include "core/ClientHttp.h"
#include "core/GestionIcu.h"
#include "core/Hexa.h"
#include "core/InfosVersionExecutable.h"
#include "core/LigneDeCommande.h"
#include "core/Texte.h"
#include "core/UrlDecomposee.h"
#include "core/Version.h"
#include "core/XMLUtils.h"
#include "platform/crypto/Crypto.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/Utf16.h"

namespace {
// Verrou guards the other fields. It is not recursive, so code holding it must not call a function
// that takes it, such as LanguesPreferees or DefinirLanguesPreferees.
struct TEtatLangues {
  std::mutex Verrou;
  std::vector<uint16_t> Emulees, EmuleesEtendues;
  TTelechargeur Telechargeur;
  std::unique_ptr<TChangementDeLangue> Objet;
};
// Never destroyed: the language-change object goes with the translation dictionary, which the late
// finalisation releases among the static destructors, in an order no unit controls.
TEtatLangues& Etat() {
  static auto* e = new TEtatLangues;
  return *e;
}
// A new thread starts without a list of its own and uses the environment until
// DefinirLanguesPrefereesThread is called on it.
thread_local std::vector<uint16_t> TLanguesThread;
thread_local bool TLanguesThreadDefinies = false;

// The low 10 bits of a language identifier hold the primary language: 0x040C (French, France)
// gives 0x000C.
uint16_t Primaire(uint16_t ALangue) { return static_cast<uint16_t>(ALangue & 0x3FF); }

// Takes the entries of LANGUAGE in order, then the first non-empty variable among LC_ALL,
// LC_MESSAGES and LANG. Each name adds its full identifier and then its primary language, so
// "fr_FR.UTF-8" gives 0x040C and 0x000C.
std::vector<uint16_t> LanguesEnvironnement() {
  std::vector<std::string> noms;
  if (const char* l = std::getenv("LANGUAGE"); l && *l) {
    std::string s = l;
    for (size_t p = 0;;) {
      size_t q = s.find(':', p);
      noms.push_back(s.substr(p, q == std::string::npos ? std::string::npos : q - p));
      if (q == std::string::npos) break;
      p = q + 1;
    }
  }
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* l = std::getenv(v); l && *l) {
      noms.push_back(l);
      break;
    }
  std::vector<uint16_t> r;
  auto ajouter = [&](uint16_t x) {
    // Drops identifiers without a primary language, and keeps a repeated one at its first,
    // preferred place.
    if (x && Primaire(x) && std::find(r.begin(), r.end(), x) == r.end()) r.push_back(x);
  };
  for (std::string n : noms) {
    // Cuts the character set, then the modifier: "de_DE.UTF-8@euro" leaves "de_DE".
    n = n.substr(0, n.find('.'));
    n = n.substr(0, n.find('@'));
    if (n.empty() || n == "C" || n == "POSIX") continue;
    for (char& c : n)
      if (c == '_') c = '-';
    uint16_t id = static_cast<uint16_t>(LcidDeNomLocale(n));
    ajouter(id);
    ajouter(Primaire(id));
  }
  return r;
}

// Sections and values stay in file order, because the choice of the module takes the first section
// that fits.
struct TSectionIni {
  std::string Nom;
  std::vector<std::pair<std::string, std::string>> Valeurs;
  // The first matching key wins, whatever its case. A missing key and an empty value both give an
  // empty text.
  std::string Valeur(const std::string& ACle) const {
    for (const auto& [c, v] : Valeurs)
      if (CompareStringLocale(nullptr, NORM_IGNORECASE, c, ACle) == CSTR_EQUAL) return v;
    return {};
  }
};
std::vector<TSectionIni> LireIni(const std::string& AFichier) {
  std::vector<TSectionIni> r;
  std::ifstream in(AFichier, std::ios::binary);
  // A missing file reads as one without sections; the constructor then reports that no module was
  // found.
  if (!in) return r;
  std::string ligne;
  bool premiere = true;
  while (std::getline(in, ligne)) {
    // A byte-order mark left in place would hide the bracket of a section on the first line.
    if (premiere && ligne.rfind("\xEF\xBB\xBF", 0) == 0) ligne.erase(0, 3);
    premiere = false;
    // getline cuts at the line feed, so the carriage return of a CRLF file is left for Trim to
    // drop.
    ligne = Trim(ligne);
    if (ligne.empty() || ligne[0] == ';') continue;
    if (ligne.front() == '[' && ligne.back() == ']') {
      r.push_back({ligne.substr(1, ligne.size() - 2), {}});
      continue;
    }
    size_t egal = ligne.find('=');
    // Values before the first section have nowhere to go and are ignored, like lines without "=".
    if (egal == std::string::npos || r.empty()) continue;
    r.back().Valeurs.emplace_back(Trim(ligne.substr(0, egal)), Trim(ligne.substr(egal + 1)));
  }
  return r;
}
uint16_t LangueDeTexte(const std::string& ATexte) {
  int32_t v;
  if (!TryStrToInt(ATexte, v)) throw EConvertError(FormatRes(SysConst_RS_SInvalidInteger, {ATexte}));
  return static_cast<uint16_t>(v);
}
// The switch MettreAJourDll=faux has two effects: the constructor ignores the update address, and
// ChargerModuleDeRessources accepts a module of another version.
bool MettreAJourDllRefuse() {
  std::string v;
  return TLigneDeCommande::ValeurParam("MettreAJourDll", v) && v == "faux";
}
}  // namespace

// Languages set for the whole process come first, then those of the thread or, failing these, of
// the environment. Repeats are kept: after DefinirLanguesPreferees({0x040C}), the calling thread
// gets 0x040C, 0x000C twice.
std::vector<uint16_t> LanguesPreferees() {
  std::vector<uint16_t> r;
  {
    std::lock_guard l(Etat().Verrou);
    r = Etat().EmuleesEtendues;
  }
  std::vector<uint16_t> propres = TLanguesThreadDefinies ? TLanguesThread : LanguesEnvironnement();
  if (TLanguesThreadDefinies) {
    std::vector<uint16_t> etendues;
    for (uint16_t l : propres) {
      etendues.push_back(l);
      if (Primaire(l) != l) etendues.push_back(Primaire(l));
    }
    propres = etendues;
  }
  r.insert(r.end(), propres.begin(), propres.end());
  return r;
}

std::vector<std::string> LanguesPrefereesThread() {
  std::vector<std::string> r;
  for (uint16_t l : LanguesPreferees()) {
    // An identifier without a known name is skipped, so one bad entry does not lose the rest of
    // the list.
    try {
      r.push_back(NomLocaleDeLcid(l));
    } catch (const Exception&) {
    }
  }
  return r;
}

// Replaces the process-wide list and the list of the calling thread; other threads keep theirs. An
// empty list clears both and brings back the environment's languages.
void DefinirLanguesPreferees(const std::vector<uint16_t>& ALangues) {
  {
    std::lock_guard l(Etat().Verrou);
    Etat().Emulees = ALangues;
    Etat().EmuleesEtendues.clear();
    for (uint16_t x : ALangues) {
      Etat().EmuleesEtendues.push_back(x);
      Etat().EmuleesEtendues.push_back(Primaire(x));
    }
  }
  DefinirLanguesPrefereesThread(ALangues);
}

void DefinirLanguesPrefereesThread(const std::vector<uint16_t>& ALangues) {
  TLanguesThread = ALangues;
  TLanguesThreadDefinies = !ALangues.empty();
}

std::string NomLocale(uint32_t ALcid, uint32_t AType) {
  std::string tag;
  try {
    tag = NomLocaleDeLcid(ALcid & 0xFFFF);
  } catch (const Exception&) {
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, EINVAL, "GetLocaleInfo");
  }
  char icu[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode e = U_ZERO_ERROR;
  uloc_forLanguageTag(tag.c_str(), icu, sizeof icu, nullptr, &e);
  // The localized types name the language in the user's default locale, the native ones in the
  // language itself.
  std::string affichage = AType == LOCALE_SLOCALIZEDDISPLAYNAME || AType == LOCALE_SLOCALIZEDLANGUAGENAME ? uloc_getDefault() : icu;
  UChar tampon[256];
  e = U_ZERO_ERROR;
  int32_t n = 0;
  if (AType == LOCALE_SNATIVELANGUAGENAME || AType == LOCALE_SLOCALIZEDLANGUAGENAME)
    n = uloc_getDisplayLanguage(icu, affichage.c_str(), tampon, 256, &e);
  else
    n = uloc_getDisplayName(icu, affichage.c_str(), tampon, 256, &e);
  // A name that does not fit in the 256 units is an ICU error too, and ends as an empty text or in
  // the fallback.
  if (U_FAILURE(e) || n <= 0) {
    // Goes one level deep at most, since the display name type has no fallback of its own.
    if (AType == LOCALE_SLOCALIZEDLANGUAGENAME) return NomLocale(ALcid, LOCALE_SLOCALIZEDDISPLAYNAME);
    return {};
  }
  std::u16string u(reinterpret_cast<char16_t*>(tampon), static_cast<size_t>(n));
  // ICU gives many names in lower case: "français" becomes "Français". The test above ensures that
  // there is a first character.
  u[0] = static_cast<char16_t>(u_toupper(u[0]));
  return DepuisUtf16(u);
}

// ---- the resource module

TTelechargeur TelechargeurHttp() {
  return [](const std::string& AUrl) {
    TypeUrlDecomposee url = TypeUrlDecomposee::Create(AUrl);
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = "MiseAJourModuleDeRessources";
    info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
    info.UtiliserVersionsTLSDuSysteme = true;
    TSessionClientsHttp session(info);
    TClientHttp client(session, url.NomServeur, url.PortTcp);
    // This wait service needs no message loop, so the download can run on any thread.
    IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
    TRequeteHttp requete(client, attente, "GET", url.ParamUrl, url.Https, false, "HTTP/1.1");
    std::string entetes = url.AuthentificationBasique();
    // The line end is added just when there is a header, so that no blank line enters the request.
    if (!entetes.empty()) entetes += "\r\n";
    requete.Executer(std::string(), entetes);
    int32_t statut = 0;
    TryStrToInt(requete.StatutReponse(), statut);
    return TReponseTelechargement{statut, requete.Reponse()};
  };
}

TModuleDeRessources::TModuleDeRessources(std::string ANomFichier) : FNomFichier(std::move(ANomFichier)) {}
TModuleDeRessources::~TModuleDeRessources() {
  if (FDernierHandle) LibererModule(FDernierHandle);
}

// Loads the module on demand. Taking possession empties the field, so the destructor no longer
// frees the handle and the next call loads the file again.
HMODULE TModuleDeRessources::Handle(bool APrendrePossession) {
  if (!FDernierHandle) FDernierHandle = ChargerModuleDonnees(FNomFichier);
  HMODULE h = FDernierHandle;
  if (APrendrePossession) FDernierHandle = 0;
  return h;
}

void TModuleDeRessources::AttacherATousLesModules() {
  for (const auto& m : ModulesRecenses()) {
    // Releases the resource module attached before, except when the module serves as its own
    // resources. Since Handle(true) gives a separately loaded handle for each module, they can be
    // released one by one.
    if (m.InstanceRessources && m.InstanceRessources != m.Instance) LibererModule(m.InstanceRessources);
    DefinirInstanceRessources(m.Instance, Handle(true));
  }
}

bool TModuleDeRessources::MettreAJour(const std::string& ABase, const TTelechargeur& ATelechargeur) {
  // Without a downloader, the local file is accepted as long as it exists.
  if (!ATelechargeur) return std::filesystem::exists(FNomFichier);
  std::string url = ABase + std::filesystem::path(FNomFichier).filename().string();
  if (std::filesystem::exists(FNomFichier)) {
    std::ifstream in(FNomFichier, std::ios::binary);
    std::vector<uint8_t> contenu((std::istreambuf_iterator<char>(in)), {});
    std::string md5 = EnHexa(crypto::Hacher(crypto::AlgoMd5, contenu.data(), contenu.size()), false);
    // Asks for the small checksum first, to spare the full download when the local file is
    // current. Any status but 200 leads to the full download.
    TReponseTelechargement r = ATelechargeur(url + ".md5");
    if (r.Statut == 200) {
      std::string corps(r.Corps.begin(), r.Corps.end());
      // The comparison ignores case in the hexadecimal digits; the length test also refuses a body
      // with extra characters that a locale comparison could pass over.
      if (CompareStringLocale(nullptr, NORM_IGNORECASE, corps, md5) == CSTR_EQUAL && corps.size() == md5.size()) return true;
    }
  }
  TReponseTelechargement r = ATelechargeur(url);
  if (r.Statut != 200) return false;
  // The new module goes to a temporary file, is checked as a module, then replaces the old one.
  std::string_view corps(reinterpret_cast<const char*>(r.Corps.data()), r.Corps.size());
  auto echec = EcrireFichierAtomique(FNomFichier, corps, 0644, [](const std::string& ATemporaire) {
    HMODULE essai = ChargerModuleDonnees(ATemporaire);
    if (!essai) return false;
    LibererModule(essai);
    return true;
  });
  return !echec;
}

// ---- the language-change object

TChangementDeLangue::TChangementDeLangue(const std::string& AProgramme)
    : FProgramme(AProgramme.empty() ? CheminExecutable() : AProgramme) {
  std::filesystem::path prog(FProgramme);
  // For /opt/app/prog.exe this reads /opt/app/prog.lng. Section names must match exactly, while
  // keys ignore case.
  auto ini = LireIni((prog.parent_path() / prog.stem()).string() + ".lng");
  if (!MettreAJourDllRefuse())
    for (const auto& s : ini)
      if (s.Nom == "Configuration") FCheminMiseAJour = s.Valeur("CheminMiseAJour");
  const TSectionIni* choisie = nullptr;
  for (const auto& s : ini) {
    if (s.Nom.rfind("Module_", 0) != 0) continue;
    std::filesystem::path f(s.Valeur("Fichier"));
    std::string chemin = f.is_absolute() ? f.string() : (prog.parent_path() / f).string();
    // The first section whose file exists is chosen. With an update address the first section is
    // taken even without its file, which the download can still bring.
    if (!FCheminMiseAJour.empty() || std::filesystem::exists(chemin)) {
      FNomFichierDll = chemin;
      choisie = &s;
      break;
    }
  }
  if (!choisie) throw Exception(LoadResString(ChangementDeLangue_RS_ModuleIntrouvable));
  std::string langues = choisie->Valeur("Langues");
  std::string parDefaut = choisie->Valeur("LangueParDefaut");

  std::string locale;
  uint16_t demarrage = 0;
  // Order of choice: the Locale parameter, the user's registry, the machine's registry, then
  // LangueParDefaut. A parameter or default that is not a number raises EConvertError.
  if (TLigneDeCommande::ValeurParam("Locale", locale)) demarrage = LangueDeTexte(locale);
  else if (!LireLangue(false, FProgramme, demarrage) && !LireLangue(true, FProgramme, demarrage) && !parDefaut.empty())
    demarrage = LangueDeTexte(parDefaut);
  FLangueDemarrage = demarrage;
  // 0 means that no source named a language, and the preferences then stay as they were.
  if (demarrage != 0) DefinirLanguesPreferees({demarrage});

  if (!langues.empty()) {
    // DecouperChaineEchappee requires a closing separator, so "1036,1033" is passed as
    // "1036,1033,".
    for (const auto& e : DecouperChaineEchappee(langues + ",", U',', U'\\')) {
      TypeDefinitionLangue d;
      d.IdLangue = LangueDeTexte(e);
      d.IdLangueNeutre = Primaire(d.IdLangue);
      d.Actif = d.IdLangue == demarrage;
      FDefinitionsLangues.push_back(d);
    }
    // Needs a second pass, as the count covers the complete list. The count includes the language
    // itself, so 1 means alone: with 1036, 3084 and 1033, the first two share primary language 12
    // and get names with their country, while 1033 gets the plain language name.
    for (auto& d : FDefinitionsLangues) {
      int n = 0;
      for (const auto& x : FDefinitionsLangues) n += x.IdLangueNeutre == d.IdLangueNeutre;
      d.SeuleLangueDeCetteLangueNeutre = n == 1;
      try {
        d.Description = NomLocale(d.IdLangue, n == 1 ? LOCALE_SNATIVELANGUAGENAME : LOCALE_SNATIVEDISPLAYNAME);
      } catch (const Exception&) {
        // A language that cannot be named stays in the list, with an empty description.
        d.Description.clear();
      }
    }
  }
}

bool TChangementDeLangue::ChargerModuleDeRessources() {
  TModuleDeRessources module(FNomFichierDll);
  if (FCheminMiseAJour.empty()) {
    HMODULE h = ChargerModuleDonnees(FNomFichierDll);
    std::string texte = h ? VersionModule(h) : std::string();
    if (h) LibererModule(h);
    std::vector<uint32_t> numeros;
    for (const auto& n : DecouperChaine(texte, ".")) numeros.push_back(static_cast<uint32_t>(std::strtoul(n.c_str(), nullptr, 10)));
    TypeVersion v(numeros);
    v.EnleverZerosALaFin();
    if (!(v == TypeVersion{1})) {
      TypeVersion a(v, 3, true), b(VersionExecutable(), 3, true);
      if (a != b && !MettreAJourDllRefuse()) return false;
    }
  } else {
    try {
      TTelechargeur t;
      {
        std::lock_guard l(Etat().Verrou);
        // Copied under the lock and called after its release, so a slow download does not block
        // the other users of the state.
        t = Etat().Telechargeur;
      }
      if (!t) t = TelechargeurHttp();
      // The result is not needed: updated or not, the module is judged below by whether it loads.
      module.MettreAJour(FCheminMiseAJour, t);
    } catch (const std::exception&) {
      // An update that fails leaves the local file as it is.
    }
  }
  // Loads without giving up the handle: the first module attached then receives this one, and the
  // destructor frees it if there is none.
  if (!module.Handle(false)) return false;
  module.AttacherATousLesModules();
  return true;
}

// An empty function brings back the HTTP downloader. It has to be set before
// ChargerModuleDeRessources to have an effect there.
void TChangementDeLangue::DefinirTelechargeur(TTelechargeur ATelechargeur) {
  std::lock_guard l(Etat().Verrou);
  Etat().Telechargeur = std::move(ATelechargeur);
}

TChangementDeLangue& ObjetChangementDeLangue() {
  {
    std::lock_guard l(Etat().Verrou);
    if (Etat().Objet) return *Etat().Objet;
  }
  // Built outside the lock: the creation sets the preferred languages, which takes it.
  auto o = std::make_unique<TChangementDeLangue>();
  std::lock_guard l(Etat().Verrou);
  // Two threads may each have built an object; the first to get here is kept and the other one is
  // discarded.
  if (!Etat().Objet) Etat().Objet = std::move(o);
  return *Etat().Objet;
}

// References obtained from ObjetChangementDeLangue become invalid here, and the next call to it
// builds a new object.
void LibererObjetChangementDeLangue() {
  std::lock_guard l(Etat().Verrou);
  Etat().Objet.reset();
}

TypeDefinitionsLangues DefinitionsLangues() { return ObjetChangementDeLangue().DefinitionsLangues(); }

// ---- the registry

void EnregistrerLangue(bool AMachine, const std::string& AProgramme, uint16_t ALangue) {
  TRegistre r(AMachine ? rrMachine : rrUtilisateur);
  if (r.OuvrirCle(CleRegistreLocales, true)) r.EcrireEntier(AProgramme, ALangue);
}

// ALangue is written on success alone, which lets the constructor try the user and then the
// machine with the same variable. A registry error counts as no stored language.
bool LireLangue(bool AMachine, const std::string& AProgramme, uint16_t& ALangue) {
  try {
    TRegistre r(AMachine ? rrMachine : rrUtilisateur);
    int64_t v;
    if (!r.OuvrirCleLectureSeule(CleRegistreLocales) || !r.TryLireEntier(AProgramme, v)) return false;
    ALangue = static_cast<uint16_t>(v & 0xFFFF);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void EffacerLangue(bool AMachine, const std::string& AProgramme) {
  TRegistre r(AMachine ? rrMachine : rrUtilisateur);
  // The key is not created here: without it there is nothing to erase.
  if (!r.OuvrirCle(CleRegistreLocales, false)) return;
  r.SupprimerValeur(AProgramme);
  if (r.NomsValeurs().empty()) {
    // Removes the key with its last value, closing it before the deletion.
    r.FermerCle();
    r.SupprimerCle(CleRegistreLocales);
  }
}

void NettoyerLangues(bool AMachine) {
  TRegistre r(AMachine ? rrMachine : rrUtilisateur);
  if (!r.OuvrirCle(CleRegistreLocales, false)) return;
  for (const auto& n : r.NomsValeurs())
    if (!std::filesystem::is_regular_file(n)) r.SupprimerValeur(n);
  if (r.NomsValeurs().empty()) {
    r.FermerCle();
    r.SupprimerCle(CleRegistreLocales);
  }
}
