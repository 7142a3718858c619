#include "platform/canvas/Polices.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <span>

#include "platform/crypto/Crypto.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Hexadecimal.h"
#include "platform/rtl/Ressources.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Polices_RS_ConfigurationAbsente, "La configuration des polices est absente des ressources");
RESOURCESTRING(Polices_RS_ConfigurationInvalide, "La configuration des polices est invalide");
RESOURCESTRING(Polices_RS_EcriturePolice_S, "Impossible de préparer la police %0:s");

namespace {
struct TEtatPolices {
  FcConfig* Config = nullptr;
  PangoFontMap* Carte = nullptr;
  std::string FichierSymboles;
  bool Symboles = false;
};

TEtatPolices& Etat() {
  static TEtatPolices e;
  return e;
}

// The user's font folder inside the private temporary folder (0700, the user's own), shared by
// every process of the program: it holds the symbol font written from its resource and
// fontconfig's cache, so a process leaves nothing of its own behind however it ends, and a start
// finds the cache the previous ones built. Empty when it cannot be made.
std::string DossierPolices() {
  const std::string d = DossierTemporairePrive() + "/polices";
  if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat s {};
  if (::lstat(d.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::getuid()) return {};
  return d;
}

// The symbol font's file in that folder, named after its content: a file of that name holds
// exactly those bytes (written atomically, so a process starting at the same time never reads a
// half-written one), and a program built with another font never takes this one. Empty on failure.
std::string FichierSymboles(const std::string& ADossier, std::span<const uint8_t> AOctets) {
  const auto empreinte = crypto::Hacher(crypto::AlgoSha256, AOctets.data(), AOctets.size());
  const std::string fichier =
      ADossier + "/sarpfont-" + OctetsEnHexa(empreinte.data(), 16, false) + ".ttf";
  struct stat s {};
  if (::stat(fichier.c_str(), &s) == 0 && S_ISREG(s.st_mode) && uintmax_t(s.st_size) == AOctets.size()) return fichier;
  const std::string_view contenu(reinterpret_cast<const char*>(AOctets.data()), AOctets.size());
  if (EcrireFichierAtomique(fichier, contenu, 0600)) return {};
  return fichier;
}

void Construire() {
  auto& e = Etat();
  const auto conf = TrouverRessource("POLICES", "FONTCONFIG");
  if (!conf) throw EPolices(LoadResString(Polices_RS_ConfigurationAbsente));
  // The user's font folder holds the symbol font written from its resource and fontconfig's cache.
  const std::string dossier = DossierPolices();
  if (dossier.empty()) throw EPolices(FormatRes(Polices_RS_EcriturePolice_S, {std::string(KNomPoliceSymboles)}));
  FcConfig* config = FcConfigCreate();
  const std::string texte(reinterpret_cast<const char*>(conf->Octets.data()), conf->Octets.size());
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(texte.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    throw EPolices(LoadResString(Polices_RS_ConfigurationInvalide));
  }
  const std::string cache = "<fontconfig><cachedir>" + dossier + "</cachedir></fontconfig>";
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(cache.c_str()), FcFalse);
  if (const auto sarp = TrouverRessource("SARPFONT", "FONT")) {
    e.FichierSymboles = FichierSymboles(dossier, sarp->Octets);
    if (e.FichierSymboles.empty()) {
      FcConfigDestroy(config);
      throw EPolices(FormatRes(Polices_RS_EcriturePolice_S, {std::string(KNomPoliceSymboles)}));
    }
    e.Symboles = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(e.FichierSymboles.c_str()));
  }
  FcConfigBuildFonts(config);
  e.Config = config;
  e.Carte = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(e.Carte), config);
}
}  // namespace

void InitialiserPolices() {
  static std::once_flag once;
  static std::exception_ptr erreur;
  std::call_once(once, [] {
    try {
      Construire();
    } catch (...) {
      erreur = std::current_exception();
    }
  });
  if (erreur) std::rethrow_exception(erreur);
}

PangoFontMap* CartePolices() {
  InitialiserPolices();
  return Etat().Carte;
}

bool PoliceSymbolesDisponible() {
  InitialiserPolices();
  return Etat().Symboles;
}

std::string FichierPolicePour(const std::string& AFamille, bool AGras) {
  InitialiserPolices();
  FcPattern* motif = FcPatternCreate();
  FcPatternAddString(motif, FC_FAMILY, reinterpret_cast<const FcChar8*>(AFamille.c_str()));
  FcPatternAddInteger(motif, FC_WEIGHT, AGras ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(Etat().Config, motif, FcMatchPattern);
  FcDefaultSubstitute(motif);
  FcResult res;
  FcPattern* trouve = FcFontMatch(Etat().Config, motif, &res);
  std::string fichier;
  FcChar8* f = nullptr;
  if (trouve && FcPatternGetString(trouve, FC_FILE, 0, &f) == FcResultMatch) fichier = reinterpret_cast<char*>(f);
  if (trouve) FcPatternDestroy(trouve);
  FcPatternDestroy(motif);
  return fichier;
}
