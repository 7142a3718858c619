/*
 * Builds a dictionary of translated texts from resources and answers lookups from it. The
 * constructor reads the CHAINES texts language by language, then the DRC text of the modules,
 * which ties numeric identifiers to keys and supplies development-language texts still undefined.
 * Entries store their texts by position in the dictionary's language list, so that list must be
 * final before the first entry is made. Lookups run under the dictionary's mutex, while a separate
 * one guards the process-wide pointer. Without a dictionary, resource strings fall back to their
 * declared text.
 */
#include "core/Traduction.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>

#include "core/ChangementDeLangue.h"
#include "core/ClasseFinalisable.h"
#include "core/EntiteSgml.h"
#include "core/ExceptionSysteme.h"
#include "core/FluxTexte.h"
#include "core/FragmentSgml.h"
#include "core/LigneDeCommande.h"
#include "core/RestrictionsApiWindows.h"
#include "core/Texte.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/ThreadPrincipal.h"

// ---- one translatable text

TChaineMultilingue::TChaineMultilingue(const std::vector<uint16_t>& ALangues)
    : FTraductions(ALangues.size()), FTraductionsInit(ALangues.size()), FDefinies(ALangues.size()),
      FPersonnalisees(ALangues.size()) {}

// A position out of range is treated like an undefined text: ATexte is emptied and the result is
// false.
bool TChaineMultilingue::GetTraductionDeLangue(size_t APosition, std::string& ATexte) const {
  if (APosition >= FDefinies.size() || !FDefinies[APosition]) {
    ATexte.clear();
    return false;
  }
  ATexte = FTraductions[APosition];
  return true;
}

// APosition must lie within the language list given to the constructor. An empty text still counts
// as defined.
void TChaineMultilingue::SetTraductionDeLangue(size_t APosition, const std::string& ATexte) {
  FTraductions[APosition] = ATexte;
  FDefinies[APosition] = true;
}

// Takes the first preferred language for which this entry has a text. With languages {9, 12} and
// preferences {10, 12, 9}, 10 is skipped and position 1 is used if defined, otherwise position 0.
// A single-language list returns its text at once, without the prefix.
std::string TChaineMultilingue::GetTraduction(const std::vector<uint16_t>& ALangues, size_t ADefaut, bool AAvecPrefixe) const {
  if (ALangues.size() == 1) return FTraductions[0];
  std::string r;
  bool trouve = false;
  for (uint16_t l : LanguesPreferees()) {
    auto i = std::find(ALangues.begin(), ALangues.end(), l);
    if (i == ALangues.end()) continue;
    size_t p = static_cast<size_t>(i - ALangues.begin());
    if (FDefinies[p]) {
      r = FTraductions[p];
      trouve = true;
      break;
    }
  }
  // The default text may itself be undefined, in which case it is empty.
  if (!trouve) r = FTraductions[ADefaut];
  return AAvecPrefixe ? FPrefixe + r : r;
}

// Lists the available languages in the user's order of preference, without repeats: {7, 9, 12}
// with preferences {12, 9, 12} gives {12, 9}. When none matches, the default language stands
// alone, so the result is not empty.
std::vector<uint16_t> TChaineMultilingue::LanguesEvaluees(const std::vector<uint16_t>& ALangues, size_t ADefaut) {
  if (ALangues.size() == 1) return ALangues;
  std::vector<uint16_t> r;
  for (uint16_t l : LanguesPreferees()) {
    if (r.size() >= ALangues.size()) break;
    if (std::find(ALangues.begin(), ALangues.end(), l) != ALangues.end() && std::find(r.begin(), r.end(), l) == r.end())
      r.push_back(l);
  }
  if (r.empty()) r.push_back(ALangues[ADefaut]);
  return r;
}

// Returns true on the first call only. AnalyserDrc uses this to detect duplicate keys, and
// TraductionChaine reads the flag to decide whether a translation applies.
bool TChaineMultilingue::Referencer() {
  if (FDejaReferencee) return false;
  FDejaReferencee = true;
  return true;
}

// The first call saves the loaded text and later calls restore it before customising, so
// successive customisations replace one another instead of piling up.
void TChaineMultilingue::PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, size_t APosition,
                                                  uint16_t ALangue) {
  if (!FDefinies[APosition]) return;
  if (!FPersonnalisees[APosition]) {
    FTraductionsInit[APosition] = FTraductions[APosition];
    FPersonnalisees[APosition] = true;
  } else {
    FTraductions[APosition] = FTraductionsInit[APosition];
  }
  APersonnalisation->PersonnaliserTraduction(FTraductions[APosition], ALangue);
}

// ---- the dictionary

TSourcesTraductions TSourcesTraductions::DuProgramme() {
  TSourcesTraductions s;
  std::string ligne;
  for (const auto& a : TLigneDeCommande::Arguments()) ligne += a + " ";
  s.AjouterPrefixe = ligne.find("-NumerosClesTraduction") != std::string::npos;
  // The class library's resource-instance request: loads and attaches the language module.
  ObjetChangementDeLangue().ChargerModuleDeRessources();
  // Must follow the loading above, because the resource instance attached to the program is read
  // here. If there is none, the program's own instance is stored, and the dictionary's constructor
  // refuses it.
  for (const auto& m : ModulesRecenses()) {
    s.Modules.push_back(m.Instance);
    if (m.Instance == HInstanceProgramme) s.ModuleRessources = m.InstanceRessources ? m.InstanceRessources : m.Instance;
  }
  return s;
}

TDictionnaireTraductions::TDictionnaireTraductions(const TSourcesTraductions& ASources) {
  FAjouterPrefixe = ASources.AjouterPrefixe;
  if (!ASources.ModuleRessources || ASources.ModuleRessources == HInstanceProgramme)
    throw Exception(LoadResString(Traduction_RS_InstallationIncorrecte));
  if (!LanguesRessource(ASources.ModuleRessources, "RCDATA", "CHAINES", FLangues))
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, ENOENT, "EnumResourceLanguages");
  // The development language must have a position, as its texts are the last resort. {9, 10}
  // becomes {9, 10, 12} with default index 2, whereas {12, 9} keeps index 0. The iterator is set
  // again because push_back may invalidate it.
  auto i = std::find(FLangues.begin(), FLangues.end(), LangueDeveloppement);
  if (i == FLangues.end()) {
    FLangues.push_back(LangueDeveloppement);
    FLangueDevAjoutee = true;
    i = FLangues.end() - 1;
  }
  FIndiceLangueParDefaut = static_cast<size_t>(i - FLangues.begin());
  for (size_t p = 0; p < FLangues.size(); ++p) {
    auto octets = LireRessource(ASources.ModuleRessources, "RCDATA", "CHAINES", FLangues[p]);
    if (octets) LireChaines(ASources.ModuleRessources, p, TEncodage::UTF8().GetString(*octets));
  }
  // Comes after the CHAINES pass, since AnalyserDrc keeps a development-language text that is
  // already defined.
  for (HMODULE m : ASources.Modules) {
    auto octets = LireRessource(m, "RCDATA", "DRC", 0);
    if (!octets) continue;
    std::string texte;
    DecoderContenuTexte(*octets, TEncodage::ANSI(), texte, nullptr);
    AnalyserDrc(m, texte);
  }
}

TDictionnaireTraductions::~TDictionnaireTraductions() { LibererObjetChangementDeLangue(); }

// Creates the entry when the key is new, sized for the current FLangues. Entries are held by
// pointer, so the addresses stored in FDictParModuleEtIdRessource stay valid as the map grows.
TChaineMultilingue& TDictionnaireTraductions::ChaineDeCle(const std::string& ACle) {
  auto& c = FDictParCle[ACle];
  if (!c) c = std::make_unique<TChaineMultilingue>(FLangues);
  return *c;
}

// Scans the text for attributes and end tags rather than parsing it as a tree. A missing key,
// closing quote or end tag stops the reading and keeps the entries already stored.
void TDictionnaireTraductions::LireChaines(HMODULE, size_t APosition, const std::string& T) {
  const auto& entites = TEntitesXml::Instance();
  size_t p = 0;
  while (true) {
    std::string prefixe;
    size_t n = T.find("numero=\"", p);
    if (n != std::string::npos) {
      size_t f = T.find('"', n + 8);
      prefixe = T.substr(n + 8, f == std::string::npos ? std::string::npos : f - n - 8) + " ";
    }
    size_t c = T.find("cle=\"", p);
    if (c == std::string::npos) break;
    size_t fc = T.find('"', c + 5);
    if (fc == std::string::npos) break;
    std::string cle = RemplacerEntites(T.substr(c + 5, fc - c - 5), entites);
    std::string texte;
    // A slash right after the key's closing quote marks an element without content: its text is
    // defined as empty.
    if (fc + 1 < T.size() && T[fc + 1] == '/') {
      p = fc + 2;
    } else {
      size_t fin = T.find("</chaine>", fc + 1);
      // An element without its end tag ends the resource: its text is not trusted.
      if (fin == std::string::npos) break;
      // Skips the quote and the bracket after it. The minimum keeps the length from going below
      // zero when the end tag follows the quote directly.
      size_t debut = std::min(fc + 2, fin);
      texte = Trim(RemplacerEntites(NormaliserFinsDeLigne(T.substr(debut, fin - debut)), entites));
      p = fin + 9;
    }
    TChaineMultilingue& s = ChaineDeCle(cle);
    // Keys containing _RS_SP_ get no prefix. For the others, the last language read sets it.
    if (cle.find("_RS_SP_") == std::string::npos) s.SetPrefixe(prefixe);
    s.SetTraductionDeLangue(APosition, texte);
  }
}

// Links the identifiers declared before the string table to their keys, then looks up missing
// texts in the table. For "#define A_RS_B 65001", the pair (module, 65001) leads to the entry
// A_RS_B. Any exception here abandons the construction of the dictionary.
void TDictionnaireTraductions::AnalyserDrc(HMODULE AModule, const std::string& T) {
  size_t table = T.find("\nSTRINGTABLE");
  size_t courant = table == std::string::npos ? T.size() : table;
  size_t p = 0;
  while ((p = T.find("#define ", p)) != std::string::npos && p < courant) {
    size_t debut = p + 8;
    size_t blanc = T.find(' ', debut);
    if (blanc == std::string::npos) break;
    std::string cle = T.substr(debut, blanc - debut);
    std::string texteId = T.substr(blanc + 1, 5);
    p = blanc + 1;
    int32_t id = 0;
    // Requires exactly five digits, so stoi can neither fail nor overflow.
    bool ok = texteId.size() == 5 && std::all_of(texteId.begin(), texteId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok) id = std::stoi(texteId);
    if (!ok) throw EConvertError(FormatRes(SysConst_RS_SInvalidInteger, {texteId}));
    TChaineMultilingue& s = ChaineDeCle(cle);
    // Entries are shared between modules, so a key declared in two modules is refused too. An
    // identifier, by contrast, need only be unique within its module.
    if (!s.Referencer()) throw Exception(FormatRes(Traduction_RS_CleEnDoublon_S, {cle}));
    if (!FDictParModuleEtIdRessource.emplace(TypeModuleEtIdRessource{AModule, id}, &s).second)
      throw EListError(LoadResString(Generics_RS_DoublonsNonAutorises));
    std::string existant;
    if (s.GetTraductionDeLangue(FIndiceLangueParDefaut, existant)) continue;
    // The leading tab and the trailing comma prevent a match inside a longer key. The search
    // starts after the last text found, so the table must follow the order of the declarations.
    std::string marque = "\t" + cle + ",\tL\"";
    size_t v = T.find(marque, courant);
    if (v == std::string::npos) continue;
    // Collected as UTF-16 because each \x escape gives one 16-bit unit, and a character may need
    // two of them.
    std::u16string valeur;
    size_t i = v + marque.size();
    for (; i < T.size() && T[i] != '"'; ++i) {
      if (T[i] != '\\' || i + 1 >= T.size()) {
        size_t j = i;
        char32_t cp = LireCodePoint(T, j);
        std::string un;
        AjouterCodePoint(un, cp);
        valeur += VersUtf16(un);
        i = j - 1;
        continue;
      }
      // An escaped quote or backslash reaches the last branch and is added as itself, so it does
      // not end the text.
      char e = T[++i];
      if (e == 'r') valeur += u'\r';
      else if (e == 'n') valeur += u'\n';
      else if (e == 't') valeur += u'\t';
      else if (e == 'x') {
        // Exactly four hexadecimal digits, or the module is refused.
        std::string chiffres = T.substr(i + 1, 4);
        if (chiffres.size() != 4 || !std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
          throw EConvertError(FormatRes(SysConst_RS_SInvalidInteger, {"\\x" + chiffres}));
        // For \x00E9 the unit is 0x00E9. The index moves from the x to the last digit, and the
        // loop then steps past it.
        valeur += static_cast<char16_t>(std::stoul(chiffres, nullptr, 16));
        i += 4;
      } else valeur += static_cast<char16_t>(static_cast<unsigned char>(e));
    }
    courant = i + 1;
    s.SetTraductionDeLangue(FIndiceLangueParDefaut, Trim(NormaliserFinsDeLigne(DepuisUtf16(valeur))));
  }
}

std::vector<uint16_t> TDictionnaireTraductions::Langues() {
  std::lock_guard l(FSectionCritique);
  return FLangues;
}
std::vector<uint16_t> TDictionnaireTraductions::LanguesEvaluees() {
  std::lock_guard l(FSectionCritique);
  return TChaineMultilingue::LanguesEvaluees(FLangues, FIndiceLangueParDefaut);
}
// An unknown key yields an empty text and leaves a new, empty entry in the dictionary.
std::string TDictionnaireTraductions::Traduction(const std::string& ACle) {
  std::lock_guard l(FSectionCritique);
  return ChaineDeCle(ACle).GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}
std::string TDictionnaireTraductions::TraductionRessource(HMODULE AModule, int32_t AIdRessource) {
  std::lock_guard l(FSectionCritique);
  auto i = FDictParModuleEtIdRessource.find({AModule, AIdRessource});
  if (i == FDictParModuleEtIdRessource.end()) return {};
  return i->second->GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}
// Searches with find so that an unknown key adds no entry.
std::string TDictionnaireTraductions::TraductionChaine(const TResourceString& AChaine) {
  std::lock_guard l(FSectionCritique);
  auto i = FDictParCle.find(AChaine.Cle);
  if (i == FDictParCle.end() || !i->second->DejaReferencee()) return AChaine.Texte;
  return i->second->GetTraduction(FLangues, FIndiceLangueParDefaut, FAjouterPrefixe);
}
// Customises the exact language, then its primary language from the low ten bits: 1036 also
// reaches 12, while 12 itself is handled once. The callback runs with the mutex held, so it must
// not call this dictionary.
void TDictionnaireTraductions::PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, uint16_t ALangue) {
  std::lock_guard l(FSectionCritique);
  auto i = std::find(FLangues.begin(), FLangues.end(), ALangue);
  size_t p = static_cast<size_t>(i - FLangues.begin());
  if (i != FLangues.end())
    for (auto& [cle, s] : FDictParCle) s->PersonnaliserTraductions(APersonnalisation, p, ALangue);
  uint16_t primaire = static_cast<uint16_t>(ALangue & 0x3FF);
  auto j = std::find(FLangues.begin(), FLangues.end(), primaire);
  size_t q = static_cast<size_t>(j - FLangues.begin());
  if (j != FLangues.end() && q != p)
    for (auto& [cle, s] : FDictParCle) s->PersonnaliserTraductions(APersonnalisation, q, ALangue);
}
bool TDictionnaireTraductions::EstCharge() {
  std::lock_guard l(FSectionCritique);
  return !FDictParCle.empty() && !FDictParModuleEtIdRessource.empty();
}

// ---- the singleton

namespace {
std::mutex GVerrouSingleton;
IDictionnaireTraductions* GDictionnaire = nullptr;  // one counted reference held here
std::atomic<bool> GCreationEnCours{false}, GCreationTentee{false};
}  // namespace

IPtr<IDictionnaireTraductions> TSingletonDictionnaireTraductions::GetDictionnaire() {
  {
    std::lock_guard l(GVerrouSingleton);
    if (GDictionnaire) return IPtr<IDictionnaireTraductions>(GDictionnaire);
  }
  // Construction runs with the mutex released, so a nested call can take it and get null instead
  // of blocking or starting a second creation.
  if (!EstThreadPrincipal() || GCreationEnCours.load() || GCreationTentee.load()) return nullptr;
  GCreationEnCours = true;
  // Set before the attempt, so neither a failure nor a later Finaliser leads to another creation
  // until DefinirDictionnaire clears it.
  GCreationTentee = true;
  DetecterRestrictionsApiWindows();
  IPtr<IDictionnaireTraductions> d;
  try {
    d = CreerInterface<IDictionnaireTraductions, TDictionnaireTraductions>(TSourcesTraductions::DuProgramme());
  } catch (const std::exception&) {
    // Absorbed: French texts from now on; the check at initialisation stops the program.
  }
  GCreationEnCours = false;
  if (!d) return nullptr;
  {
    std::lock_guard l(GVerrouSingleton);
    // Detacher hands its reference over to the global pointer, and Finaliser gives it back.
    GDictionnaire = d.Detacher();
    TClasseFinalisable::Recenser(&TSingletonDictionnaireTraductions::Finaliser, cfFinalisationTardive);
    return IPtr<IDictionnaireTraductions>(GDictionnaire);
  }
}

// The pointer is cleared under the lock but released outside it, so the dictionary's destructor
// does not run with the mutex held. A second call finds null and does nothing.
void TSingletonDictionnaireTraductions::Finaliser() {
  IDictionnaireTraductions* d;
  {
    std::lock_guard l(GVerrouSingleton);
    d = std::exchange(GDictionnaire, nullptr);
  }
  if (d) d->_Release();
}

// Finaliser comes before the lock because it takes the same mutex. The added reference belongs to
// the global pointer, as the caller keeps its own.
void TSingletonDictionnaireTraductions::DefinirDictionnaire(const IPtr<IDictionnaireTraductions>& ADictionnaire) {
  Finaliser();
  std::lock_guard l(GVerrouSingleton);
  if (ADictionnaire) {
    GDictionnaire = ADictionnaire.get();
    GDictionnaire->_AddRef();
  }
  GCreationTentee = false;
}

std::string TraduireChaineRessource(const TResourceString& AChaine) {
  if (auto d = TSingletonDictionnaireTraductions::GetDictionnaire()) return d->TraductionChaine(AChaine);
  // The program's own string table, read into a buffer of 4096 characters.
  return CopieUtf16(AChaine.Texte, 0, 4095);
}
