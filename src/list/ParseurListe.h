#pragma once
// Which row of a column a typed text designates: each cell is compared with the text as a value
// (numbers, times, durations, dates, values shown as text) or as a text prefix, at most one
// candidate is kept per way of matching, and the best one wins by distance, depth of the common
// prefix and weight. Knows nothing of the rows on screen: the caller turns the row into a selection.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "list/TypesListeTremalin.h"

enum TypeMethodeParseur : uint8_t {
  apValeur,              // the cell's value is the searched value
  apValeurPresque,       // the first cell whose value is above the searched value
  apValeurTexte,         // kept for the order of the values; never produced
  apValeurTextePresque,  // the first value-as-text cell above the searched value
  apStartsWith,          // the cell's text begins with the searched text
  apOrd,                 // the closest text by its first differing character
  apPire                 // the last cell of a compatible kind, when nothing else matched
};

struct TMatchParse {
  TypeMethodeParseur Methode = apPire;
  uint8_t Ponderation = 0;
  int32_t Index = -1;  // the row of the matched cell (its FCellPos.Y); -1 for none
  double Distance = 0;
  int32_t Profondeur = 0;  // 1-based position of the first differing character; 0 outside texts
  bool Avant = true;       // the cell's differing character (or value) is after the searched one
  TypeDrawCell TypeCell = dwDefault;
};

// At most this many characters (UTF-16 units) of the typed text are compared.
inline constexpr size_t KLongueurMaxRecherche = 20;

// The typed text as the cells' parser texts are written: lower-cased in the user's locale,
// without diacritics.
[[nodiscard]] std::string NormaliserTexteRecherche(const std::string& ATexte);

// What the parser reads of one cell: the row it stands for, its kind, value, parser text (as
// NormaliserTexteRecherche writes texts) and suffix. The type-ahead search keeps one per row of its
// column between keystrokes.
struct TCandidatParseur {
  int32_t Ligne = -1;
  TypeDrawCell Genre = dwDefault;
  bool TexteVide = false;  // a text cell without text (not counted for the column's kind)
  double Valeur = 0;
  std::u16string Texte;
  std::u16string Suffixe;
};
[[nodiscard]] TCandidatParseur CandidatParseur(TypeInfosCell& ACellule);

// The cells of one column in the order they are tried, read as the parser reaches them: most
// searches stop at the first cells, so a source may describe a cell only when it is asked for it.
class TSourceCandidats {
 public:
  virtual ~TSourceCandidats() = default;
  // The candidate at AIndice (0 first), nullptr past the last; each candidate stays readable.
  [[nodiscard]] virtual const TCandidatParseur* Candidat(size_t AIndice) = 0;
  // At least the number of candidates (the source's rows before any is left out).
  [[nodiscard]] virtual size_t NombreMaximal() = 0;
};

// The typed text as the parser compares it: normalised and cut to KLongueurMaxRecherche, as text
// and as the value, kind and suffix it reads as.
struct TTexteCherche {
  std::string Normalise;
  std::u16string Texte;
  TypeDrawCell Genre = dwDefault;
  double Valeur = 0;
  std::u16string Suffixe;
};
[[nodiscard]] TTexteCherche TexteCherche(const std::string& ATexte);
// The searched date of a date column for the normalised text ATexte: the parts the text leaves out
// come from the first candidate holding a date, else from today; 0 when the text is no date.
[[nodiscard]] double DateCherchee(const std::string& ATexte, TSourceCandidats& ACandidats);
// The best of the kept candidates (at most one per method, in the order they were first kept).
// The choice starts from a distance of twice the number of cells, which ANombre counts, and which
// lies between AMinimum and AMaximum: it is counted only when a kept distance could equal it.
[[nodiscard]] TMatchParse ChoisirCorrespondance(const std::vector<TMatchParse>& ACandidats, size_t AMinimum,
                                                size_t AMaximum, const std::function<size_t()>& ANombre);

// ACandidats: the cells of one column in the order they are tried (at least one); AGenreColonne:
// the column's kind.
[[nodiscard]] TMatchParse ParserCandidats(const std::string& ATexte, const std::vector<const TCandidatParseur*>& ACandidats,
                                          TypeDrawCell AGenreColonne);
// The same over a source (at least one candidate): the cells after the one the search stops at
// are not read, and the answer is the one the whole column would give.
[[nodiscard]] TMatchParse ParserCandidats(const std::string& ATexte, TSourceCandidats& ACandidats,
                                          TypeDrawCell AGenreColonne);
// The same over cells (their parser texts are cached in them).
[[nodiscard]] TMatchParse ParserListe(const std::string& ATexte, std::vector<TypeInfosCell>& ACellules,
                                      TypeDrawCell AGenreColonne);
