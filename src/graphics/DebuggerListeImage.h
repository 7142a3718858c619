#pragma once
// The image trace: with the internal structure-spy option on, every resource image drawn, every
// symbol-font glyph string drawn and every plain text marked for tracing is recorded once, by
// kind, sorted, for the debug report of the lists. Also holds the glyph-name table the report uses.

#include <map>
#include <string>
#include <vector>

#include "core/GenericsEnsemble.h"
#include "graphics/VrSarpFontCodes.h"

class TDebuggerListeImage {
 public:
  enum TDebugType : uint8_t { dtSarpChar, dtPng, dtTextBrut };

  TDebuggerListeImage() = delete;

  static void Reset();
  static void TraceImgRessource(const std::string& ANom);
  static void TraceSarpFontChar(const std::string& AChaine);
  static void TraceTexteBrut(const std::string& ATexte);
  static void Tracer(TDebugType AGenre, const std::string& ATexte);

  // The traced texts of a kind, sorted (empty when none).
  static std::vector<std::string> Traces(TDebugType AGenre);
  static const std::vector<TLigneNomGlyphe>& TableNomsGlyphes();

 private:
  static std::map<TDebugType, TypeEnsemble<std::string>>& Dictionnaire();
};
