#pragma once
// One MIME entity (header lines, and a content or child entities between boundaries) and the
// RFC 2047 encoding of header text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TObjetMime {
 public:
  TObjetMime(const std::string& ATypeContenu, const std::string& AEncodageTransfert);
  virtual ~TObjetMime();
  TObjetMime(const TObjetMime&) = delete;
  TObjetMime& operator=(const TObjetMime&) = delete;

  void Vider() { FSections.clear(); }
  void AjouterEntete(const std::string& ALigne) { FEntetes.push_back(ALigne); }
  TObjetMime& AjouterSection(const std::string& ATypeContenu, const std::string& AEncodageTransfert);
  TObjetMime& GetSection(size_t APosition) { return *FSections.at(APosition); }
  size_t NombreSections() const { return FSections.size(); }

  // The entity as MIME text; AEntetesSup come after the entity's own lines. The entity's own lines
  // are written with RFC 2047 words where they hold characters outside ASCII; the extra lines are
  // the caller's, already in their header form (an address must stay an address), and are only
  // folded.
  virtual void EnChaine(std::string& ATexte, const std::vector<std::string>& AEntetesSup, bool AAvecVersionMime) const;

  // Base64 in lines of 76 characters separated by CR LF, no line break after the last.
  static std::string EncoderEnBase64(const uint8_t* AOctets, size_t ALongueur);
  static std::string EncoderEnBase64(std::string_view AOctets) {
    return EncoderEnBase64(reinterpret_cast<const uint8_t*>(AOctets.data()), AOctets.size());
  }

  // Quoted-printable (RFC 2045) of a text: lines of at most 76 characters with soft breaks, every
  // line end (LF or CR LF) written CR LF, blanks before a line end and bytes outside the printable
  // ASCII encoded.
  static std::string EncoderEnQuotedPrintable(std::string_view ATexte);
  // Whether a line of the text (up to LF) is longer than the 998 octets SMTP lets a line hold.
  static bool ContientLigneTropLongue(std::string_view ATexte);

  // One header line folded before the white space of each "; ": the value is unchanged once unfolded.
  static std::vector<std::string> Replier(const std::string& ALigne);

  std::vector<std::string> FEntetes;
  std::string FContenu;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  std::string FSeparateur;
  bool FReduireSiUneSeuleSection = false;

 private:
  void Ecrire(std::string& ATexte, const std::vector<std::string>& AEntetesSup, bool AAvecVersionMime) const;
};

class TEncodageEnteteMime {
 public:
  // The text with RFC 2047 "Q" encoded words (UTF-8) where it holds characters outside ASCII; the
  // shortest choice is found in one pass. Adjacent encoded words are merged over the blank between
  // them, which a reader would otherwise drop. With AStructures, pieces holding a double quote or a
  // parenthesis are encoded with the accented ones.
  static std::string EncoderEntete(std::string_view ATexte, bool AStructures);
  // A display name as an RFC 5322 phrase: a quoted string when ASCII, else one encoded word.
  static std::string EncoderPhrase(std::string_view ANom);
  // "Q" form of bytes: the 67 safe characters kept, everything else "=XX".
  static std::string EncoderQ(std::string_view AOctets);
};
