/*
 * Collects traced texts in one set per kind, held in a process-wide map. The three Trace functions
 * go through Tracer, which does the filtering; Traces copies a set out and Reset empties them all.
 */
#include "graphics/DebuggerListeImage.h"

#include "core/OptionsLibrairies.h"

// Built on first use, so it is ready whatever the order of static initialisation.
std::map<TDebuggerListeImage::TDebugType, TypeEnsemble<std::string>>& TDebuggerListeImage::Dictionnaire() {
  static std::map<TDebugType, TypeEnsemble<std::string>> d;
  return d;
}

const std::vector<TLigneNomGlyphe>& TDebuggerListeImage::TableNomsGlyphes() {
  static const std::vector<TLigneNomGlyphe> t = CreerTableNomsGlyphes();
  return t;
}

void TDebuggerListeImage::Reset() { Dictionnaire().clear(); }
void TDebuggerListeImage::TraceImgRessource(const std::string& ANom) { Tracer(dtPng, ANom); }
void TDebuggerListeImage::TraceSarpFontChar(const std::string& AChaine) { Tracer(dtSarpChar, AChaine); }
void TDebuggerListeImage::TraceTexteBrut(const std::string& ATexte) { Tracer(dtTextBrut, ATexte); }

void TDebuggerListeImage::Tracer(TDebugType AGenre, const std::string& ATexte) {
  // Checked on each call: turning the option off stops recording but keeps what was gathered.
  if (!OptionsLibrairiesGlobales().EspionStructureTremalin || ATexte.empty()) return;
  auto& d = Dictionnaire();
  auto it = d.find(AGenre);
  if (it != d.end()) {
    // The set is extended as a copy and then stored back.
    TypeEnsemble<std::string> copie = it->second;
    copie.Ajouter(ATexte);
    it->second = copie;
  } else {
    TypeEnsemble<std::string> e;
    e.Ajouter(ATexte);
    d.emplace(AGenre, e);
  }
}

std::vector<std::string> TDebuggerListeImage::Traces(TDebugType AGenre) {
  std::vector<std::string> r;
  auto& d = Dictionnaire();
  // Looked up with find, since indexing would add an empty entry for an untraced kind.
  auto it = d.find(AGenre);
  if (it == d.end()) return r;
  for (int32_t i = 0; i < it->second.Nombre(); ++i) r.push_back(it->second.Lire(i));
  return r;
}
