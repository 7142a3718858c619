#pragma once
// Text encodings of files and resources: UTF-8, UTF-16 (both byte orders) and the code pages
// (Windows-1252 for the program's string table), with their byte-order marks. Conversions go
// through ICU's converters; characters a code page lacks become its substitution character.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TEncodage {
 public:
  // AConvertisseur: an ICU converter name ("UTF-8", "UTF-16LE", "windows-1252", ...).
  TEncodage(std::string AConvertisseur, std::vector<uint8_t> APreambule);

  static const TEncodage& UTF8();
  static const TEncodage& Unicode();           // UTF-16 little-endian, with its mark
  static const TEncodage& BigEndianUnicode();  // UTF-16 big-endian, with its mark
  static const TEncodage& ANSI();              // Windows-1252, no mark
  static const TEncodage& ASCII();
  // The encoding of a code page number (1252, 1250, 28591, 65001, ...).
  static TEncodage PageDeCode(int APageDeCode);

  const std::string& Nom() const { return FConvertisseur; }
  const std::vector<uint8_t>& Preambule() const { return FPreambule; }
  std::vector<uint8_t> GetBytes(std::string_view ATexte) const;
  std::string GetString(std::span<const uint8_t> AOctets) const;

  bool operator==(const TEncodage& AAutre) const { return FConvertisseur == AAutre.FConvertisseur; }

 private:
  std::string FConvertisseur;
  std::vector<uint8_t> FPreambule;
};

// The encoding announced by a byte-order mark (UTF-8, UTF-16 LE or BE), else ADefaut;
// ATaillePreambule receives the length of the mark found (0 without one).
TEncodage DetecterEncodage(std::span<const uint8_t> AOctets, const TEncodage& ADefaut, size_t& ATaillePreambule);
// The text converted to bytes with the encoding and back: what survives the encoding.
std::string ConvertirParEncodage(std::string_view ATexte, const TEncodage& AEncodage);
