/*
 * Reads and writes custom word files, and holds the process's single spell checker. Loading goes
 * from raw bytes to validated UTF-8, then to lines, with a "#LID" first line set apart from the
 * words; saving puts that line back and encodes the text as it was read. A failed LoadDicSansEchec
 * marks the object so that SaveDic refuses to write, until a later load succeeds.
 */
#include "inputs/I_SpellTremalin.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/FragmentSgml.h"
#include "inputs/ReglagesLangues.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/spell/CorrecteurSysteme.h"
#include "platform/rtl/Utf16.h"

namespace {

IPtr<ITremalinSpellChecker>& CorrecteurGlobal() {
  static IPtr<ITremalinSpellChecker> correcteur;
  return correcteur;
}

constexpr std::string_view MarqueUtf8 = "\xEF\xBB\xBF";

// CR, LF and CRLF each end a line, and a final break adds no empty entry: "a\r\n\r\nb\r\n" gives
// "a", "" and "b". Blank lines in the middle are therefore kept.
std::vector<std::string> DecouperLignes(const std::string& ATexte) {
  std::vector<std::string> r;
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find_first_of("\r\n", debut);
    if (fin == std::string::npos) {
      r.push_back(ATexte.substr(debut));
      break;
    }
    r.push_back(ATexte.substr(debut, fin - debut));
    debut = fin + (ATexte.compare(fin, 2, "\r\n") == 0 ? 2 : 1);
  }
  return r;
}

}  // namespace

TContenuDictionnaire LireContenuDictionnaire(std::string_view AOctets) {
  TContenuDictionnaire r;
  std::string texte;
  auto lireUtf16 = [&](std::string_view AOctetsUtf16, bool AGrosBout) {
    if (AOctetsUtf16.size() % 2 != 0) throw EConvertError(LoadResString(I_SpellTremalin_RS_Utf16Tronque));
    std::u16string u;
    u.reserve(AOctetsUtf16.size() / 2);
    for (size_t i = 0; i < AOctetsUtf16.size(); i += 2) {
      // The bytes go through unsigned char so that values from 0x80 up are not sign-extended when
      // combined. In little-endian order E9 00 gives 0x00 << 8 | 0xE9, which is U+00E9.
      auto a = static_cast<unsigned char>(AOctetsUtf16[i]), b = static_cast<unsigned char>(AOctetsUtf16[i + 1]);
      u.push_back(static_cast<char16_t>(AGrosBout ? (a << 8 | b) : (b << 8 | a)));
    }
    return DepuisUtf16(u);
  };
  if (AOctets.starts_with(MarqueUtf8)) {
    r.Encodage = TFileDicObj::TEncodage::Utf8AvecMarque;
    texte = AOctets.substr(3);
  } else if (AOctets.starts_with("\xFF\xFE")) {
    r.Encodage = TFileDicObj::TEncodage::Utf16LE;
    texte = lireUtf16(AOctets.substr(2), false);
  } else if (AOctets.starts_with("\xFE\xFF")) {
    r.Encodage = TFileDicObj::TEncodage::Utf16BE;
    texte = lireUtf16(AOctets.substr(2), true);
  } else {
    // Without a mark the file is UTF-8: the words are kept whatever the locale of the machine.
    r.Encodage = TFileDicObj::TEncodage::Utf8;
    texte = AOctets;
  }
  // Runs on the converted text whatever the encoding, and before splitting, so no line reaches the
  // caller from a buffer that fails the check.
  if (!EstUtf8Valide(texte)) throw EConvertError(LoadResString(I_SpellTremalin_RS_Utf8Invalide));
  r.Lignes = DecouperLignes(texte);
  return r;
}

std::string EcrireContenuDictionnaire(const std::vector<std::string>& ALignes, TFileDicObj::TEncodage AEncodage) {
  std::string texte;
  // Every line gets CRLF, the last one included, so a file read with bare LF breaks is written
  // back with CRLF.
  for (const std::string& l : ALignes) texte += l + "\r\n";
  switch (AEncodage) {
    case TFileDicObj::TEncodage::Utf8: return texte;
    case TFileDicObj::TEncodage::Utf8AvecMarque: return std::string(MarqueUtf8) + texte;
    case TFileDicObj::TEncodage::Utf16LE:
    case TFileDicObj::TEncodage::Utf16BE: {
      bool gros = AEncodage == TFileDicObj::TEncodage::Utf16BE;
      // The mark is written by hand in the same byte order as the units below, because
      // LireContenuDictionnaire recognises UTF-16 by these two bytes alone.
      std::string r = gros ? "\xFE\xFF" : "\xFF\xFE";
      for (char16_t c : VersUtf16(texte)) {
        char fort = static_cast<char>(c >> 8), faible = static_cast<char>(c & 0xFF);
        r += gros ? fort : faible;
        r += gros ? faible : fort;
      }
      return r;
    }
  }
  return texte;
}

bool TFileDicObj::DicIsPresent() const {
  std::error_code ec;
  // The error_code overload makes an inaccessible path answer false instead of raising.
  return !FilePath.empty() && std::filesystem::is_regular_file(FilePath, ec);
}

int TFileDicObj::IndexOf(const std::string& AMot) const {
  // Both sides are lower-cased at comparison time, so FileLines keeps the case of the file. With
  // duplicates, the first position is returned.
  std::string cherche = MinusculesUnicode(AMot);
  for (size_t i = 0; i < FileLines.size(); ++i)
    if (MinusculesUnicode(FileLines[i]) == cherche) return static_cast<int>(i);
  return -1;
}

void TFileDicObj::LoadDic() {
  if (!DicIsPresent()) return;
  std::ifstream f(FilePath, std::ios::binary);
  if (!f) throw EInOutError(FormatRes(I_SpellTremalin_RS_LectureImpossible_S, {FilePath}));
  std::ostringstream tampon;
  tampon << f.rdbuf();
  // Parsed into a local first: if the bytes are refused, the exception leaves the words, header
  // and encoding of this object as they were.
  TContenuDictionnaire contenu = LireContenuDictionnaire(tampon.str());
  LectureEchouee = false;
  Encodage = contenu.Encodage;
  FileLines = std::move(contenu.Lignes);
  // The header leaves the word list here, so IndexOf and the other users of FileLines see words
  // only; SaveDic puts it back.
  if (!FileLines.empty() && FileLines.front().find("#LID") != std::string::npos) {
    DicFileHeaderLangID = FileLines.front();
    FileLines.erase(FileLines.begin());
  }
}

bool TFileDicObj::LoadDicSansEchec() noexcept {
  try {
    LoadDic();
    return true;
  } catch (const std::exception&) {
    // The flag matters more than the empty list: without it, a later SaveDic would replace the
    // unreadable file with no words at all.
    LectureEchouee = true;
    FileLines.clear();
    return false;
  }
}

void TFileDicObj::SaveDic() const {
  if (LectureEchouee)
    throw EInOutError(FormatRes(I_SpellTremalin_RS_NonRemplace_S, {FilePath}));
  // Written from a copy: the words in memory never carry the header, so it is written exactly once.
  std::vector<std::string> lignes;
  // One extra place is reserved for the header line.
  lignes.reserve(FileLines.size() + 1);
  size_t debut = 0;
  if (!DicFileHeaderLangID.empty()) {
    lignes.push_back(DicFileHeaderLangID);
    // A caller that put the header back in front of the words itself does not get it twice.
    if (!FileLines.empty() && FileLines.front() == DicFileHeaderLangID) debut = 1;
  }
  lignes.insert(lignes.end(), FileLines.begin() + static_cast<std::ptrdiff_t>(debut), FileLines.end());
  // The error code is not examined: if the folder could not be created, the write below fails and
  // reports it with the file's path.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(FilePath).parent_path(), ec);
  if (auto echec = EcrireFichierAtomique(FilePath, EcrireContenuDictionnaire(lignes, Encodage), 0644))
    throw EInOutError(FormatRes(I_SpellTremalin_RS_EcritureImpossible_SSS,
                             {FilePath, std::string(echec.Fonction), std::string(std::strerror(echec.Code))}));
}

void TSpellTremalin::Init(const IPtr<ITremalinSpellChecker>& AChecker) { CorrecteurGlobal() = AChecker; }

void TSpellTremalin::SetNil() { CorrecteurGlobal().reset(); }

// Answers false, with AChecker emptied, before Init has been called or after SetNil.
bool TSpellTremalin::TryGet(IPtr<ITremalinSpellChecker>& AChecker) {
  AChecker = CorrecteurGlobal();
  return static_cast<bool>(AChecker);
}

std::string TGenHTML::SpellCheckerNotSupported(const std::string& ALanguageName, const std::string& ASettingsUrl) {
  // The language name and the address are escaped because both are inserted into markup, the
  // address inside an href attribute.
  return FormatRes(I_SpellTremalin_RS_ChargementEchoue, {EchapperEntitesXml(ALanguageName, true)}) + "<br />" +
         LoadResString(I_SpellTremalin_RS_ModuleManquant) + "<br />" +
         // Without a settings address (no desktop page for it here): how to add the dictionary.
         (ASettingsUrl.empty() ? ConseilAjoutDictionnaire()
                               : FormatRes(I_SpellTremalin_RS_Parametres, {EchapperEntitesXml(ASettingsUrl, true)}));
}
