#pragma once
// Edit masks and the class library's masked edit.
//
// A mask is "positions[;keep literals[;blank]]". Positions: L letter, l optional letter, A letter
// or digit, a optional one, C any character, c optional one, 0 digit, 9 optional digit, # optional
// digit or sign; ':' and '/' the time and date separators; '_' a space; '\' makes the next
// character a literal; '>' upper-cases what follows, '<' lower-cases it, "<>" stops both; '!' at
// the start keeps unfilled optional positions out of Text on the left instead of the right. Any
// other character is a literal. The second field "0" keeps the literals out of Text; the third is
// the character shown in unfilled positions ('_' by default).
//
// The masked edit always shows every position: typing fills the position at the caret (literals
// are skipped), refuses characters the position does not take, and Backspace and Delete blank
// positions instead of closing them up. Positions count UTF-16 units; a mask position holds one
// unit, so a character outside the basic plane is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/ui/StdCtrls.h"

// A mask that cannot be read (bad UTF-8, a '\' at the end, too long).
VR_DECLARE_EXCEPTION(EMasqueInvalide, Exception);
// The text does not fill the mask (raised by ValidateEdit).
VR_DECLARE_EXCEPTION(EDBEditError, Exception);

inline constexpr const char* RS_MasqueInvalide = "Masque de saisie invalide : %s";
inline constexpr const char* RS_SaisieMasqueInvalide =
    "Valeur saisie incorrecte. Utilisez la touche Échap pour abandonner les modifications";

enum class TGenrePositionMasque : uint8_t { Litteral, Lettre, Alphanumerique, Caractere, Chiffre, ChiffreOuSigne };

struct TPositionMasque {
  TGenrePositionMasque Genre = TGenrePositionMasque::Litteral;
  bool Requise = false;
  int8_t Casse = 0;  // 1 upper, -1 lower
  char16_t Litteral = 0;
};

class TMasqueSaisie {
 public:
  static constexpr size_t KPositionsMax = 1024;
  TMasqueSaisie() = default;
  // Raises EMasqueInvalide.
  static TMasqueSaisie Analyser(std::string_view AMasque, char ASeparateurDate = '/', char ASeparateurHeure = ':');

  bool Vide() const { return FPositions.empty(); }
  int Taille() const { return static_cast<int>(FPositions.size()); }
  const TPositionMasque& Position(int AIndex) const { return FPositions.at(static_cast<size_t>(AIndex)); }
  bool GarderLitteraux() const { return FGarderLitteraux; }
  bool BlancsAGauche() const { return FBlancsAGauche; }
  char16_t Blanc() const { return FBlanc; }
  bool Editable(int AIndex) const;

  // The character AC as position AIndex would hold it (case applied), or nothing when refused.
  std::optional<char16_t> Accepter(int AIndex, char16_t AC) const;
  // The shown text of an empty edit: literals and blanks.
  std::u16string TexteVide() const;
  // The shown text from a Text value (with or without literals, as the mask keeps them).
  std::u16string DepuisTexte(std::u16string_view ATexte) const;
  // The Text value of a shown text: unfilled positions become spaces, literals kept or not.
  std::u16string VersTexte(std::u16string_view AAffiche) const;
  // The first required position left unfilled or holding a refused character; -1 when complete.
  int PremiereErreur(std::u16string_view AAffiche) const;
  // The first editable position at or after AIndex (forward) or before it (back); -1 when none.
  int EditableSuivante(int AIndex) const;
  int EditablePrecedente(int AIndex) const;

 private:
  std::vector<TPositionMasque> FPositions;
  bool FGarderLitteraux = true;
  bool FBlancsAGauche = false;
  char16_t FBlanc = u'_';
};

class TCustomMaskEdit : public TEdit {
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const std::string& EditMask() const { return FMasqueTexte; }
  // Raises EMasqueInvalide (nothing changes then). The text is kept where the mask takes it.
  void SetEditMask(const std::string& AMasque);
  const TMasqueSaisie& Masque() const { return FMasque; }
  bool IsMasked() const { return !FMasque.Vide(); }
  // What the edit shows: literals and blanks included.
  std::string EditText() const { return TEdit::Text(); }
  // The value: unfilled positions as spaces, literals kept when the mask says so.
  std::string Text() const;
  void SetText(const std::string& AText);
  // Checks the text the user changed against the mask; raises EDBEditError with the caret on the
  // first unfilled position. Run when the edit is left.
  virtual void ValidateEdit();
  // Gives back the text the edit had when it was entered (Escape).
  void Reset();
  bool Modified() const { return FModifie; }
  // Undo the last change (Ctrl+Z).
  bool Undo();
  char DateSeparator = '/';
  char TimeSeparator = ':';
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  // A refused character or a failed check (a beep on a desktop).
  virtual void ValidateError();
  // The whole text stays one step to undo.
  void AvantRemplacement(int ADebut, int ALongueur, std::u16string_view AInsere, bool AProgramme) override;

 private:
  // Types AC at the caret; false when refused.
  bool Taper(char16_t AC);
  void Effacer(int ADebut, int AFin);
  void Afficher(std::u16string AAffiche, int ACaret);
  void Coller();
  std::string FMasqueTexte;
  TMasqueSaisie FMasque;
  std::string FTexteEntree;
  bool FModifie = false;
  // The user changed the text since it was last found whole (or set by the program).
  bool FAVerifier = false;
  bool FEcriture = false;
  std::vector<std::u16string> FAnnulations;
  std::u16string FAvantMessage;
};
