/*
 * Keeps option variables, an editable set of their values and an XML file in step.
 * DeclarerOptions, run with false, fills the values, defaults and descriptions from the variables;
 * run with true, it carries the values back into the variables. The numbered access methods work
 * on the leaves of the value set, so an edit reaches the variables only through RelierValeurs.
 * Reading a file first rehearses that second pass without touching a variable, then does it for
 * real. Registered factories let files be read at start-up.
 */
#include "core/OptionsWrapper.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "core/DateHeure.h"
#include "core/ImplDossierSpecial.h"
#include "core/ExceptionSysteme.h"
#include "core/FluxTexte.h"
#include "core/LigneDeCommande.h"
#include "core/SauvegardeurXML.h"
#include "core/XMLUtils.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/InitialisationApplication.h"

namespace {
// State common to the wrappers; Verrou guards the three other fields and is held only while they
// are read or changed.
struct TEtatGlobal {
  std::mutex Verrou;
  std::vector<TOptionsWrapper::TFabrique> Classes;
  std::function<bool(const std::string&)> Question;
  std::string Dossier;
};
TEtatGlobal& Etat() {
  // Built at first use, so a static initialiser of another unit can register a class whatever the
  // initialisation order.
  static TEtatGlobal e;
  return e;
}
std::string NombreGeneral(double v) {
  std::string s = ReelEnTexteXml(v);
  for (char& c : s)
    if (c == '.') c = FormatSettings().DecimalSeparator;
  return s;
}
// The date, then the time when there is one, in the user's regional formats.
std::string TexteDateHeure(TDateTime AValeur) {
  const TParametresRegionaux& p = ParametresRegionaux();
  std::string format = p.ShortDateFormat;
  // The fractional part of a TDateTime is the time of day: 45000.0 shows the date alone, 45000.5
  // adds 12:00:00. In this format nn stands for the minutes.
  if (AValeur != std::trunc(AValeur)) format += " hh:nn:ss";
  return FormatDateTime(format, AValeur, p);
}
}  // namespace

void TOptionsWrapper::InstallerLectureAuDemarrage() {
  // However many callers ask for it, the start-up routine is added a single time.
  static std::once_flag fait;
  std::call_once(fait, [] { AjouterRoutineInitialisation([] { TOptionsWrapper::LireFichiersRecenses(); }); });
}

TOptionsWrapper::TOptionsWrapper() = default;
TOptionsWrapper::~TOptionsWrapper() = default;

// The common path of the Lier methods. With AValeursSeulement, the link is run once, to read from
// FValeurs; otherwise it is run twice, to write the current value into FValeurs and the default
// into FDefauts, and the description is filed under the same path.
template <class Lien>
void TOptionsWrapper::Lier(const std::string& APath, const std::string& ADescription, const TInfoTypeEnum* AInfo,
                           bool AValeursSeulement, Lien ALien) {
  if (AValeursSeulement) {
    ALien(FValeurs, sLire, false);
    return;
  }
  ALien(FValeurs, sEcrire, false);
  ALien(FDefauts, sEcrire, true);
  auto info = std::make_unique<TAutreInfo>();
  info->Description = ADescription;
  if (AInfo) {
    info->NomType = AInfo->Nom;
    info->Noms = AInfo->Noms;
    info->MinOrdinal = AInfo->MinOrdinal;
  }
  FDescriptions.emplace_back(APath, std::move(info));
}

// Generates the binding of one simple type. A read under FVerificationSeulement goes into a copy,
// so a value that cannot be read raises while the variable stays intact. Writing also goes through
// a copy, which holds either the default or the current value, because the same link serves both
// sets.
#define VR_LIER_SIMPLE(Fonction, Type, Liaison)                                                                  \
  void TOptionsWrapper::Fonction(const std::string& APath, Type& AVariable, const Type& ADefaut,                 \
                                 const std::string& ADescription, bool AValeursSeulement) {                     \
    Lier(APath, ADescription, nullptr, AValeursSeulement, [&](TProprietes& P, TypeSensLiaison S, bool ADefauts) { \
      if (S == sLire && FVerificationSeulement) {                                                                \
        Type copie = AVariable;                                                                                  \
        P.Liaison(APath, copie, S);                                                                              \
        return;                                                                                                  \
      }                                                                                                          \
      Type copie = ADefauts ? ADefaut : AVariable;                                                               \
      P.Liaison(APath, S == sLire ? AVariable : copie, S);                                                       \
    });                                                                                                          \
  }
VR_LIER_SIMPLE(LierInteger, int32_t, Lier)
VR_LIER_SIMPLE(LierCardinal, uint32_t, Lier)
VR_LIER_SIMPLE(LierInt64, int64_t, Lier)
VR_LIER_SIMPLE(LierDouble, double, Lier)
VR_LIER_SIMPLE(LierDateTime, TDateTime, LierDateTime)
VR_LIER_SIMPLE(LierString, std::string, Lier)
VR_LIER_SIMPLE(LierBoolean, bool, Lier)
#undef VR_LIER_SIMPLE

void TOptionsWrapper::LierEnum(const std::string& APath, uint8_t& AVariable, const uint8_t& ADefaut,
                               const std::string& ADescription, const TInfoTypeEnum* AInfo, bool AValeursSeulement) {
  Lier(APath, ADescription, AInfo, AValeursSeulement, [&](TProprietes& P, TypeSensLiaison S, bool ADefauts) {
    // The stored value must be an Integer (taking the low byte of any other type
    // would read garbage, so a file with another type is refused as a whole).
    if (S == sLire && P.ProprieteExiste(APath)) P.GetAvecException(APath).VerifierType(tvInteger);
    // The type test above is the whole rehearsal for an enumeration, so it stops before the
    // variable is written.
    if (S == sLire && FVerificationSeulement) return;
    uint8_t copie = ADefauts ? ADefaut : AVariable;
    P.LierEnum(APath, S == sLire ? AVariable : copie, S);
  });
}

void TOptionsWrapper::LierSet(const std::string& APath, void* AVariable, int32_t ATaille, const void* ADefaut,
                              const std::string& ADescription, const TInfoTypeEnum* AInfo, bool AValeursSeulement) {
  Lier(APath, ADescription, AInfo, AValeursSeulement, [&](TProprietes& P, TypeSensLiaison S, bool ADefauts) {
    if (S == sLire) {
      // The rehearsal reads into this scratch set, so the conversion is tried at its real size
      // without changing the caller's variable.
      TypeByteSet tampon{};
      if (FVerificationSeulement) P.GetSet(APath, tampon.data(), ATaille);
      else P.GetSet(APath, AVariable, ATaille);
      return;
    }
    P.AjouterSet(APath, ADefauts ? ADefaut : AVariable, ATaille);
  });
}
void TOptionsWrapper::LierSetSansType(const std::string& APath, void* AVariable, int32_t ATaille, const void* ADefaut,
                                      const std::string& ADescription, bool AValeursSeulement) {
  LierSet(APath, AVariable, ATaille, ADefaut, ADescription, nullptr, AValeursSeulement);
}

// Adds an empty group at this path to the values and the defaults, each only where the path does
// not exist yet, so options already filed below it are kept.
void TOptionsWrapper::AssurerGroupe(const std::string& APath) {
  for (TProprietes* p : {&FValeurs, &FDefauts})
    if (!p->ProprieteExiste(APath)) p->Ajouter(APath, TypeValeurProp::DeProprietes(std::make_shared<TProprietes>()));
}

void TOptionsWrapper::Vider() {
  FValeurs.Vider();
  FDefauts.Vider();
  FDescriptions.clear();
}
// Rebuilds the three collections from the variables. Emptying them first matters because Lier
// appends descriptions without looking for an earlier one on the same path.
void TOptionsWrapper::Reinitialiser() {
  Vider();
  DeclarerOptions(false);
}
// Pushes the values into the bound variables; to be called after RetablirDefaut or ModifierOption
// for their changes to take effect there.
void TOptionsWrapper::RelierValeurs() { DeclarerOptions(true); }

int TOptionsWrapper::NbOptions() const { return static_cast<int>(FValeurs.Feuilles().size()); }

// N counts the leaves of FValeurs from 0 and is valid only while that set keeps its leaves. Out of
// range, the answer is false and both outputs keep what they held.
bool TOptionsWrapper::TrouverOption(int N, std::string& APath, TypeValeurProp& AValeur) const {
  auto f = FValeurs.Feuilles();
  if (N < 0 || N >= static_cast<int>(f.size())) return false;
  APath = f[static_cast<size_t>(N)].PathProp;
  AValeur = f[static_cast<size_t>(N)].ValeurProp;
  return true;
}
TypeValeurProp TOptionsWrapper::GetValeurOption(int N) const {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  return v;
}
// A linear search by path; if a path was described twice, the first description is the one found.
// The pointer belongs to FDescriptions and dies with Vider or Reinitialiser.
const TOptionsWrapper::TAutreInfo* TOptionsWrapper::Info(const std::string& APath) const {
  for (const auto& [p, i] : FDescriptions)
    if (p == APath) return i.get();
  return nullptr;
}
std::string TOptionsWrapper::GetDescriptionOption(int N) const {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  auto i = Info(p);
  return i ? i->Description : std::string();
}
bool TOptionsWrapper::EstValeurParDefaut(int N) const {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  return ValeursProprietesEgales(v, FDefauts.GetAvecException(p));
}
std::string TOptionsWrapper::GetNomTypeOption(int N) const {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  if (auto i = Info(p); i && !i->NomType.empty()) return i->NomType;
  // Indexed by TypeProp, so the names must stay in the order of the value types' enumeration, and
  // a type added there needs its name at the same place here.
  static const char* const noms[] = {"Integer", "Cardinal", "Int64", "Double", "STRING", "Boolean", "Proprietes", "Set", "Blob", "TDateTime"};
  return noms[v.TypeProp];
}

std::string TOptionsWrapper::GetTexteValeurOption(int N) const {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  const TAutreInfo* info = Info(p);
  switch (v.TypeProp) {
    case tvInteger: {
      // A value and a minimum at both ends of the int range: their difference is counted in 64 bits.
      const int64_t d = int64_t{v.VInteger} - (info ? info->MinOrdinal : 0);
      if (info && d >= 0 && d < static_cast<int64_t>(info->Noms.size())) return info->Noms[static_cast<size_t>(d)];
      return std::to_string(d);
    }
    case tvCardinal: return std::to_string(v.VCardinal);
    case tvInt64: return std::to_string(v.VInt64);
    case tvDouble: return NombreGeneral(v.VDouble);
    case tvString: return v.VString;
    case tvBoolean: return v.VBoolean ? "TRUE" : "FALSE";
    case tvProprietes: return "...";
    case tvBlob: return "Blob";
    case tvTDateTime: return TexteDateHeure(v.VDouble);
    case tvSet: {
      if (!info || info->Noms.empty()) {
        std::string t;
        TEncodageSetOf::EncoderSetOfEnCHaine(v.VSet, t);
        return t;
      }
      std::string r;
      for (int m = 0; m < 256; ++m) {
        // Member m is bit m % 8 of byte m / 8: member 10 is bit 2 of byte 1.
        if (!((v.VSet[static_cast<size_t>(m / 8)] >> (m % 8)) & 1)) continue;
        if (!r.empty()) r += ", ";
        // A member that falls outside the names is shown by its number, so no member of the set is
        // hidden from the text.
        int d = m - info->MinOrdinal;
        r += (d >= 0 && d < static_cast<int>(info->Noms.size())) ? info->Noms[static_cast<size_t>(d)] : std::to_string(m);
      }
      return "[" + r + "]";
    }
  }
  return {};
}

// Copies the default into FValeurs only; the bound variable keeps its value until RelierValeurs.
bool TOptionsWrapper::RetablirDefaut(int N) {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  FValeurs.Affecter(p, FDefauts.GetAvecException(p));
  return true;
}

// A Boolean is inverted at once; the other types are handed to the editor, when there is one. The
// result is true even if the input is declined, so it does not tell whether the value changed.
bool TOptionsWrapper::ModifierOption(int N, intptr_t AParametre) {
  std::string p;
  TypeValeurProp v;
  TrouverOption(N, p, v);
  if (v.TypeProp == tvBoolean) {
    FValeurs.Affecter(p, TypeValeurProp::DeBoolean(!FValeurs.GetAvecException(p).AsBoolean()));
    return true;
  }
  if (!FEditeur) return true;
  const TAutreInfo* info = Info(p);
  std::string titre = FormatRes(OptionsWrapper_RS_Modification_SS, {p, GetNomTypeOption(N)});
  // The editor works on a copy, which replaces the stored value only when SaisirValeur answers
  // true.
  TypeValeurProp copie = v;
  static const std::vector<std::string> aucun;
  if (FEditeur->SaisirValeur(copie, titre, AParametre, info ? info->Noms : aucun, info ? info->MinOrdinal : 0))
    FValeurs.Affecter(p, copie);
  return true;
}

void TOptionsWrapper::DefinirDossierOptions(const std::string& ADossier) {
  std::lock_guard l(Etat().Verrou);
  Etat().Dossier = ADossier;
}

std::string TOptionsWrapper::DossierOptions() {
  {
    // The inner block releases the lock before the default folder is computed, which needs none of
    // the shared state.
    std::lock_guard l(Etat().Verrou);
    if (!Etat().Dossier.empty()) return Etat().Dossier;
  }
  // The program's own internal folder, below the common data folder or its override.
  std::string dossier = DossierInterneApplication();
  while (dossier.size() > 1 && dossier.back() == '/') dossier.pop_back();
  return dossier;
}

// The separator is added here, which is why DossierOptions strips trailing slashes from the
// default folder.
std::string TOptionsWrapper::CheminFichier() const { return DossierOptions() + "/" + FNom + ".xml"; }

void TOptionsWrapper::DefinirQuestionLecture(std::function<bool(const std::string&)> AQuestion) {
  std::lock_guard l(Etat().Verrou);
  Etat().Question = std::move(AQuestion);
}

// Renames a file that could not be used, so that the next start does not meet it again: "X.xml"
// becomes "X.corrompu.xml", and the error text goes into "X.corrompu.xml.txt".
void TOptionsWrapper::MettreDeCote(const std::string& AChemin, const std::string& AErreur) const {
  std::filesystem::path p(AChemin);
  std::filesystem::path cote = p.parent_path() / (p.stem().string() + ".corrompu" + p.extension().string());
  std::error_code ec;
  // Clears the file set aside by an earlier failure. An error here is not examined, because the
  // rename overwrites ec and its outcome alone decides what follows.
  std::filesystem::remove(cote, ec);
  std::filesystem::rename(p, cote, ec);
  if (ec) return;
  try {
    TFichierTexte t(cote.string() + ".txt", TFichierTexte::TypeOuverture::foCreation);
    t.EcrireContenu(AErreur, TEncodage::UTF8());
  } catch (const Exception&) {
    // The file is aside; its explanation is a courtesy.
  }
}

// Answers true only when the values were read, checked and carried into the variables. A missing
// file, a declined question or an unreadable file leaves everything in place; a file whose content
// fails is set aside.
bool TOptionsWrapper::LireFichier(const std::string& AChemin) {
  std::string chemin = AChemin.empty() ? CheminFichier() : AChemin;
  if (!std::filesystem::exists(chemin)) return false;
  // Started without parameters, the program reads the file only if a question is installed and
  // answered yes; with at least one parameter, it reads without asking.
  if (TLigneDeCommande::ParamCount() == 0) {
    std::function<bool(const std::string&)> question;
    {
      std::lock_guard l(Etat().Verrou);
      // The function is copied under the lock and called after its release: the mutex is not
      // recursive, so a question that used DossierOptions would otherwise block itself.
      question = Etat().Question;
    }
    if (!question || !question(FormatRes(OptionsWrapper_RS_QuestionLecture_S, {NomClasse()}))) return false;
  }
  std::string texte;
  try {
    TFichierTexte f(chemin, TFichierTexte::TypeOuverture::foLecture);
    f.LireContenu(TEncodage::UTF8(), texte);
  } catch (const Exception&) {
    // Unreadable now (rights, a lock): the file may be sound, so it stays where it is, unread.
    return false;
  }
  // Everything is read and checked before a variable changes.
  auto lu = std::make_unique<TProprietes>();
  try {
    TNoeudXml doc = TNoeudXml::ChargerDocument(texte);
    TNoeudXml racine = doc.ElementRacine();
    if (racine) TSauvegardeurXML::LireXML(racine, *lu);
    TProprietes ancien;
    // The bindings read from FValeurs, so the file's values must take its place for the rehearsal;
    // the former leaves are kept to be put back if it fails.
    for (const auto& f : FValeurs.Feuilles()) ancien.Ajouter(f.PathProp, f.ValeurProp);
    FValeurs.Vider();
    for (const auto& f : lu->Feuilles()) FValeurs.Ajouter(f.PathProp, f.ValeurProp);
    // Turns the next DeclarerOptions(true) into a rehearsal: each binding tries its conversion,
    // and a wrong type raises before any variable has changed.
    FVerificationSeulement = true;
    try {
      DeclarerOptions(true);
    } catch (...) {
      // The flag is lowered and the former values are restored before the exception goes on to the
      // outer handler, so the wrapper stays usable after a refused file.
      FVerificationSeulement = false;
      FValeurs.Vider();
      for (const auto& f : ancien.Feuilles()) FValeurs.Ajouter(f.PathProp, f.ValeurProp);
      throw;
    }
    FVerificationSeulement = false;
  } catch (const std::exception& e) {
    MettreDeCote(chemin, e.what());
    return false;
  }
  // The same pass again with the flag lowered: this time the checked values are written to the
  // variables.
  RelierValeurs();
  return true;
}

// Saves FValeurs, not the variables: a change made directly to a variable reaches the file only
// after Reinitialiser has collected it. The folder is created first if needed, and a failed write
// raises EInOutError with the system's code and text, the failing function and the path.
void TOptionsWrapper::EcrireFichier() {
  TNoeudXml doc = TXMLUtils::NouveauDocumentAvecRacine("Options");
  TSauvegardeurXML::EcrireXML(doc.ElementRacine(), FValeurs);
  std::filesystem::path p(CheminFichier());
  CreerDossiers(p.parent_path().string());
  auto octets = EncoderContenuTexte(TXMLUtils::DocumentEnChaine(doc, true), TEncodage::UTF8());
  std::string_view contenu(reinterpret_cast<const char*>(octets.data()), octets.size());
  if (auto e = EcrireFichierAtomique(p.string(), contenu, 0644)) {
    auto code = static_cast<uint32_t>(e.Code);
    throw EInOutError(Format(LoadResString(FluxTexte_RS_ErreurFichier_DSSS),
                             {code, TexteErreurSysteme(code), std::string(e.Fonction), p.string()}));
  }
}

void TOptionsWrapper::EffacerFichier() {
  // The error code form keeps remove from throwing, so deleting a file that does not exist passes
  // silently.
  std::error_code ec;
  std::filesystem::remove(CheminFichier(), ec);
}

// Keeps a factory rather than a wrapper, so registering during static initialisation builds
// nothing; the wrapper is made when the files are read.
void TOptionsWrapper::RecenserClasse(TFabrique AFabrique) {
  std::lock_guard l(Etat().Verrou);
  Etat().Classes.push_back(std::move(AFabrique));
}

void TOptionsWrapper::LireFichiersRecenses() {
  std::vector<TFabrique> classes;
  {
    std::lock_guard l(Etat().Verrou);
    // The swap empties the shared list, so a factory runs once and a later call reads only the
    // classes registered since. It also lets the lock go before LireFichier, which takes the same
    // mutex.
    classes.swap(Etat().Classes);
  }
  for (auto& f : classes) f()->LireFichier();
}
