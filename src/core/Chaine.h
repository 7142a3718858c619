#pragma once
// Small string routines used all over the program. Texts are UTF-8; positions and lengths count
// UTF-16 code units from 1, as the rest of the program counts characters.
// Encodings (detection by byte-order mark, conversion through an encoding) are in core/Encodage.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Chaine_RS_TableauChainesMalForme, "Chaîne de caractères tronquée");

enum TypeSearchSensitive { ssCaseSensitive, ssDiacriticsSensitive };
using TypeSearchSensitives = uint8_t;  // a set of TypeSearchSensitive (bit 1 << value)

// Folding flags of ReplierChaine.
inline constexpr uint32_t MAP_FOLDCZONE = 0x10;         // compatibility characters to their standard form
inline constexpr uint32_t MAP_PRECOMPOSED = 0x20;       // compose (NFC)
inline constexpr uint32_t MAP_COMPOSITE = 0x40;         // decompose (NFD)
inline constexpr uint32_t MAP_FOLDDIGITS = 0x80;        // every decimal digit to 0-9
inline constexpr uint32_t MAP_EXPAND_LIGATURES = 0x2000;

// Case-insensitive tests.
bool ContientTexte(std::string_view S, std::string_view T);
bool CommenceParLocale(std::string_view P, std::string_view S);
bool FinitParTexte(std::string_view X, std::string_view S);
// Case-sensitive tests.
bool Contient(std::string_view S, std::string_view T);
bool CommencePar(std::string_view P, std::string_view S);
bool FinitPar(std::string_view X, std::string_view S);

inline std::string SiChaine(bool ACondition, const std::string& A, const std::string& B) { return ACondition ? A : B; }
std::string Gauche(std::string_view S, int32_t N);
std::string SousChaine(std::string_view S, int32_t ADebut, int32_t N);
// Position (from 1) of the first T in S at or after ADebut; 0 when absent.
int32_t PositionDepuis(std::string_view T, std::string_view S, int32_t ADebut);
// Position of the last T in S beginning at or before ADebut (0, or beyond the last possible
// position: from the end); 0 when absent or when S is shorter than T.
int32_t DernierePosition(std::string_view T, std::string_view S, int32_t ADebut = 0);
// Removes from S every occurrence of each character of AListe.
void SupprimerCaracteres(std::string& S, std::string_view AListe);
// Returns the part of S before the first C and leaves the part after it in S; without C, returns S
// whole and empties it.
std::string ExtraireJusquA(std::string& S, char32_t C);
int32_t ContientCaractere(char32_t C, std::string_view S);
void AjouterAvecSeparateur(std::string& S, std::string_view T, std::string_view ASeparateur);
void AjouterLigne(std::string& S, std::string_view T);

// At most AMaximum parts (< 0: no limit; 0: none), the last one holding the rest; parts trimmed of
// characters up to the blank when ASupprimerEspaces.
std::vector<std::string> DecouperChaine(std::string_view S, std::string_view ASeparateur, int32_t AMaximum = -1,
                                        bool ASupprimerEspaces = false);
// Items 0..ADernier, each followed by ASeparateur, with ASeparateur and AEchappement escaped.
std::string JoindreChaines(const std::vector<std::string>& AChaines, int32_t ADernier, char32_t ASeparateur,
                           char32_t AEchappement);
inline std::string JoindreChaines(const std::vector<std::string>& AChaines, char32_t ASeparateur, char32_t AEchappement) {
  return JoindreChaines(AChaines, static_cast<int32_t>(AChaines.size()) - 1, ASeparateur, AEchappement);
}
// The reverse of JoindreChaines; raises Exception "Chaîne de caractères tronquée" for a text that
// does not end with an unescaped separator or ends with a lone escape character.
std::vector<std::string> DecouperChaineEchappee(std::string_view S, char32_t ASeparateur, char32_t AEchappement);

// Unicode folding (MAP_* flags, applied: ligatures, compatibility zone, digits, then composition).
std::string ReplierChaine(std::string_view S, uint32_t AFlags);
// Accented letters to their base letters (decompose, drop U+0300..U+036F, recompose).
std::string SupprimerDiacritiques(std::string_view S);
// Ligatures to their letters (æ -> ae, œ -> oe, ß -> ss, ﬁ -> fi, ...).
std::string DevelopperLigatures(std::string_view S);
// Letters to their closest ASCII form; what has none becomes "?".
std::string ConvertirEnAscii(std::string_view S);
// A text made fit for a file name: ligatures expanded, ASCII only, blanks to "_", and the
// characters ?*,"~/\<>:| removed.
std::string NettoyerNomFichier(std::string_view S);
