#pragma once
// What the custom-dictionary editor does, without its window: the dictionaries offered, the words of
// the chosen one, adding, modifying and deleting words, and writing the changed files.
#include <set>
#include <string>
#include <vector>

#include "inputs/I_SpellTremalin.h"

RESOURCESTRING(EditionDictionnaires_RS_PasDeDictionnaires, "Il n'y a pas de dictionnaires recensés");
RESOURCESTRING(EditionDictionnaires_RS_PasDeCorrecteur, "Il n'y a pas de correcteur orthographique chargé");

class TModeleEditionDictionnaires {
 public:
  struct TElement {
    std::string Texte;
    TFileDicObj* Dictionnaire = nullptr;
  };

  // Reads every word file again (unsaved changes are dropped), says when there is nothing to edit,
  // lists the dictionaries whose file exists and selects the checker's language.
  void Ouvrir();
  [[nodiscard]] const std::vector<TElement>& Elements() const { return FElements; }
  [[nodiscard]] int Selection() const { return FSelection; }
  void Selectionner(int AIndice);
  [[nodiscard]] TFileDicObj* Courant() const { return FCourant; }
  // The words shown: always the lines of the current dictionary.
  [[nodiscard]] std::vector<std::string> Mots() const;

  std::set<size_t> MotsSelectionnes;
  [[nodiscard]] bool PeutAjouter() const { return FCourant != nullptr; }
  [[nodiscard]] bool PeutModifier() const { return MotsSelectionnes.size() == 1; }
  [[nodiscard]] bool PeutSupprimer() const { return !MotsSelectionnes.empty(); }

  // Each answers whether the list changed. A word already there (letter case aside) is ignored.
  bool Ajouter(const std::string& AMot);
  bool Modifier(const std::string& AMot);
  bool Supprimer();
  void SelectionnerTout();
  // Writes every changed dictionary; file errors propagate and nothing else is lost.
  void Valider();

 private:
  std::vector<TElement> FElements;
  int FSelection = -1;
  TFileDicObj* FCourant = nullptr;
};
