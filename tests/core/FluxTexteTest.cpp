/*
 * Writes and reads text through files and memory streams, following the encoding from the bytes to
 * the resulting string. A byte order mark decides the encoding when there is one, and otherwise
 * the caller's default applies. The reader also reports the encoding it used. Each file test
 * closes its writer, by leaving a scope, before it measures or reopens the file.
 */
#include "core/FluxTexte.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DossierTest.h"

namespace {
// The program's folder of text files, removed at its end.
std::string FichierTemporaire(const char* ANom) {
  static testsolvard::TDossierTemporaireTest d("flux");
  return d.Fichier(ANom);
}
size_t Taille(const std::string& f) { return std::filesystem::file_size(f); }
}  // namespace

TEST(FluxTexte, EmptyTextGivesZeroByteFileAndKeepsEffectiveEncoding) {
  auto f = FichierTemporaire("vide.txt");
  {
    TFichierTexte t(f, TFichierTexte::TypeOuverture::foCreation);
    EXPECT_EQ(t.EcrireContenu("", TEncodage::UTF8()), 0u);
  }
  EXPECT_EQ(Taille(f), 0u);
  TFichierTexte t(f, TFichierTexte::TypeOuverture::foLecture);
  std::string s = "x";
  TEncodage effectif = TEncodage::Unicode();
  // With no bytes to read, the text is cleared but the encoding variable keeps the value it had
  // before the call.
  EXPECT_EQ(t.LireContenu(TEncodage::ANSI(), s, effectif), 0u);
  EXPECT_EQ(s, "");
  EXPECT_EQ(effectif, TEncodage::Unicode());
}

TEST(FluxTexte, Utf8WrittenWithMarkReadsAsUtf8WhateverTheDefault) {
  auto f = FichierTemporaire("marque.txt");
  {
    TFichierTexte t(f, TFichierTexte::TypeOuverture::foCreation);
    // The mark takes 3 bytes and the text 5, since each é needs two in UTF-8.
    EXPECT_EQ(t.EcrireContenu("été", TEncodage::UTF8()), 3u + 5u);
  }
  std::ifstream in(f, std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(octets.substr(0, 3), "\xEF\xBB\xBF");
  TFichierTexte t(f, TFichierTexte::TypeOuverture::foLecture);
  std::string s;
  TEncodage effectif = TEncodage::ANSI();
  t.LireContenu(TEncodage::ANSI(), s, effectif);
  EXPECT_EQ(s, "été");
  EXPECT_EQ(effectif, TEncodage::UTF8());
}

TEST(FluxTexte, MarksAndDefaultsDecide) {
  // The first two cases hold the same letters in UTF-16, little-endian then big-endian; in the
  // third, 0x80 is the euro sign.
  struct Cas {
    std::vector<uint8_t> Octets;
    std::string Attendu;
  } cas[] = {
      {{0xFF, 0xFE, 'a', 0, 0xE9, 0}, "aé"},
      {{0xFE, 0xFF, 0, 'a', 0, 0xE9}, "aé"},
      {{'a', 0xE9, 0x80}, "aé€"},  // no mark: the Windows-1252 default
  };
  for (const auto& c : cas) {
    TFluxMemoireTexte m(c.Octets);
    std::string s;
    m.LireContenu(TEncodage::ANSI(), s);
    EXPECT_EQ(s, c.Attendu);
  }
}

TEST(FluxTexte, MemoryStreamRoundTripsUtf16) {
  TFluxMemoireTexte m;
  // 2 bytes of mark plus two 2-byte units make 6. The read below follows without any repositioning
  // by the caller, and the mark overrides its UTF-8 default.
  EXPECT_EQ(m.EcrireContenu("ab", TEncodage::Unicode()), 6u);
  std::string s;
  m.LireContenu(TEncodage::UTF8(), s);
  EXPECT_EQ(s, "ab");
}

TEST(FluxTexte, MissingFileAndResourceRaise) {
  EXPECT_THROW(TFichierTexte("/nonexistent/dir/x", TFichierTexte::TypeOuverture::foLecture), EInOutError);
  EXPECT_THROW(TRessourceTexte("AUCUNE", "RCDATA"), EResNotFound);
}
