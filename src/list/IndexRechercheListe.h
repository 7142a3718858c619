#pragma once
// The type-ahead's index of one column: the candidate rows of each block of KBloc rows sorted by
// their parser text and, for value and date columns, by value. A typed text then finds the row the
// parser finds by walking the rows in their order with a few binary searches a block, instead of
// comparing every row before the one it designates: at a million rows a far jump stays a fraction
// of a frame. Blocks not indexed yet, or cut by the searched range, are walked as the parser walks.
// The index keeps the candidates' order and values, not their cells: a search asks the column again
// for the few cells it compares. Cost: 2 bytes a row for the text order, 14 more for the value
// order and the values (value and date columns).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "list/ParseurListe.h"

// The column's cells as the search reads them.
class TCellulesRecherche {
 public:
  virtual ~TCellulesRecherche() = default;
  // Row ARow's cell when the row is one of the search's candidates, else nullptr (may describe it).
  [[nodiscard]] virtual const TCandidatParseur* Candidat(int32_t ARow) = 0;
  // Row ARow is one of the search's candidates (without asking for its cell when the column knows).
  [[nodiscard]] virtual bool EstCandidat(int32_t ARow) { return Candidat(ARow) != nullptr; }
  // A search walked every row ADebut..AFin of a block not sorted, asking for each cell: the
  // block's candidates are all read, and it can be sorted from them for the next searches.
  virtual void Parcouru(int32_t /*ADebut*/, int32_t /*AFin*/) {}
};

class TIndexRechercheColonne {
 public:
  static constexpr int32_t KBloc = 4096;

  void Vider() { FBlocs.clear(); }
  // Sorts the candidates of block AB (rows AB x KBloc onwards) that lie within APremiere..ADerniere;
  // AValeurs: also by value (a value or date column).
  void IndexerBloc(size_t AB, int32_t APremiere, int32_t ADerniere, TCellulesRecherche& ACellules, bool AValeurs);
  [[nodiscard]] bool BlocIndexe(size_t AB) const { return AB < FBlocs.size() && FBlocs[AB].Indexe; }
  // Every block of the rows APremiere..ADerniere is sorted, for exactly those rows.
  [[nodiscard]] bool Couvre(int32_t APremiere, int32_t ADerniere) const;
  // The bytes the index takes beyond the cells it points into.
  [[nodiscard]] size_t Octets() const;
  // Columns whose kind the index answers for (a value with a text suffix is walked).
  [[nodiscard]] static bool SaitChercher(TypeDrawCell AGenreColonne) { return AGenreColonne != dwValTexte; }
  // Columns whose kind a search over rows in their cells' order answers for: values (numbers,
  // times, durations, dates) and texts.
  [[nodiscard]] static bool SaitChercherDansOrdre(TypeDrawCell AGenreColonne) {
    return AGenreColonne == dwTexte || AGenreColonne == dwNombre || AGenreColonne == dwTime ||
           AGenreColonne == dwDuree || AGenreColonne == dwDate;
  }
  // What the parser answers for ATexte over candidates that never decrease in the search's order
  // (APremiere to ADerniere, the reverse when ADescendant), by value in a value column and by parser
  // text (UTF-16 unit by unit) in a text column, as their provider keeps them: the parser's walk stops
  // at the first candidate at or above the searched value or text, found by halving the rows with a
  // few dozen cells read, and answers it when it holds the searched value or begins with the
  // searched text (a typed date takes the parts it leaves out from the first candidate holding a
  // date, as the walk does). nullopt when that does not settle the answer (no such candidate, a
  // value only above the searched one, a text after it, long runs of rows that are not
  // candidates): the rows are then searched as they come.
  [[nodiscard]] static std::optional<TMatchParse> ChercherDansOrdre(const std::string& ATexte,
                                                                    TCellulesRecherche& ACellules, int32_t APremiere,
                                                                    int32_t ADerniere, bool ADescendant,
                                                                    TypeDrawCell AGenreColonne);
  // What the parser answers for ATexte over the candidates of the rows APremiere..ADerniere, tried in
  // that order (the reverse when ADescendant), for a column of kind AGenreColonne; nullopt when no
  // row is a candidate.
  [[nodiscard]] std::optional<TMatchParse> Chercher(const std::string& ATexte, TCellulesRecherche& ACellules,
                                                    int32_t APremiere, int32_t ADerniere, bool ADescendant,
                                                    TypeDrawCell AGenreColonne) const;

 private:
  struct TBloc {
    bool Indexe = false;
    bool Valeurs = false;
    int32_t Premiere = 0, Derniere = -1;  // the rows indexed
    std::vector<uint16_t> ParTexte;       // the candidates' offsets in the block, by text then row
    std::vector<uint16_t> ParValeur;      // those whose value compares, by value then row
    std::vector<double> ValeursTriees;    // their values, in that order
    std::u16string PremierTexte, DernierTexte;  // the first and last texts of ParTexte
    std::vector<uint16_t> MinSuite, MaxSuite;  // the smallest and largest offsets of ParValeur[i..]
  };
  friend class TRechercheIndexee;
  std::vector<TBloc> FBlocs;
};
