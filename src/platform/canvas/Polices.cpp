#include "platform/canvas/Polices.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Ressources.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Polices_RS_ConfigurationAbsente, "La configuration des polices est absente des ressources");
RESOURCESTRING(Polices_RS_ConfigurationInvalide, "La configuration des polices est invalide");
RESOURCESTRING(Polices_RS_EcriturePolice_S, "Impossible de préparer la police %0:s");

namespace {
struct TEtatPolices {
  FcConfig* Config = nullptr;
  PangoFontMap* Carte = nullptr;
  std::string Dossier;
  std::string FichierSymboles;
  bool Symboles = false;
};

TEtatPolices& Etat() {
  static TEtatPolices e;
  return e;
}

void Nettoyer() {
  auto& e = Etat();
  std::error_code ignore;
  if (!e.Dossier.empty()) std::filesystem::remove_all(e.Dossier, ignore);
}

// A folder of its own (unique name, 0700) inside the user's private temporary folder, for the
// font file written from the resource and fontconfig's cache.
std::string DossierPrive() {
  std::string modele = DossierTemporairePrive() + "/polices-XXXXXX";
  if (!::mkdtemp(modele.data())) return {};
  return modele;
}

void Construire() {
  auto& e = Etat();
  const auto conf = TrouverRessource("POLICES", "FONTCONFIG");
  if (!conf) throw EPolices(LoadResString(Polices_RS_ConfigurationAbsente));
  FcConfig* config = FcConfigCreate();
  const std::string texte(reinterpret_cast<const char*>(conf->Octets.data()), conf->Octets.size());
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(texte.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    throw EPolices(LoadResString(Polices_RS_ConfigurationInvalide));
  }
  // A private folder holds the symbol font written from its resource and fontconfig's cache.
  e.Dossier = DossierPrive();
  if (e.Dossier.empty()) {
    FcConfigDestroy(config);
    throw EPolices(FormatRes(Polices_RS_EcriturePolice_S, {std::string(KNomPoliceSymboles)}));
  }
  std::atexit(Nettoyer);
  const std::string cache = "<fontconfig><cachedir>" + e.Dossier + "</cachedir></fontconfig>";
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(cache.c_str()), FcFalse);
  if (const auto sarp = TrouverRessource("SARPFONT", "FONT")) {
    e.FichierSymboles = e.Dossier + "/sarpfont.ttf";
    std::ofstream f(e.FichierSymboles, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(sarp->Octets.data()), std::streamsize(sarp->Octets.size()));
    f.close();
    if (!f) throw EPolices(FormatRes(Polices_RS_EcriturePolice_S, {std::string(KNomPoliceSymboles)}));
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
