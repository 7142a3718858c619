/*
 * Edits the word lists of the spell checker's custom dictionaries in memory and writes them on
 * request. Ouvrir must come first: it fills the list of dictionaries and picks one through
 * Selectionner. Ajouter, Modifier and Supprimer then change that dictionary's FileLines directly
 * and set its Modified flag, which Valider reads to decide what to save. MotsSelectionnes holds
 * positions in FileLines, so each change of dictionary or lines resets it.
 */
#include "inputs/EditionDictionnaires.h"

#include "core/I_MessageSimple.h"
#include "inputs/VerificationEnDirect.h"

namespace {

// Trims both ends only; a text of blanks alone gives an empty string, which the callers refuse.
// Bytes are compared unsigned, otherwise those of accented UTF-8 letters could be negative and
// pass for blanks.
std::string Nettoyer(const std::string& ATexte) {
  auto blanc = [](unsigned char c) { return c <= ' ' || c == 0x7F; };
  size_t debut = 0, fin = ATexte.size();
  while (debut < fin && blanc(static_cast<unsigned char>(ATexte[debut]))) ++debut;
  while (fin > debut && blanc(static_cast<unsigned char>(ATexte[fin - 1]))) --fin;
  return ATexte.substr(debut, fin - debut);
}

}  // namespace

void TModeleEditionDictionnaires::Ouvrir() {
  // Cleared before the early returns, so a failed opening leaves no entry or pointer from the
  // previous one.
  FElements.clear();
  FSelection = -1;
  FCourant = nullptr;
  MotsSelectionnes.clear();
  IPtr<ITremalinSpellChecker> correcteur;
  TFileDicObjs* dics = nullptr;
  if (!TSpellTremalin::TryGet(correcteur)) {
    (void)AfficherMessageOk(LoadResString(EditionDictionnaires_RS_PasDeCorrecteur));
    return;
  }
  correcteur->Refresh(srkReload);
  if (!correcteur->GetCustomDics(dics) || !dics || dics->empty()) {
    (void)AfficherMessageOk(LoadResString(EditionDictionnaires_RS_PasDeDictionnaires));
    return;
  }
  std::string langue = correcteur->GetLanguageName();
  for (const auto& d : *dics) {
    if (!d->DicIsPresent()) continue;
    std::string texte = d->DictLangName;
    if (d->Default) texte += " " + LoadResString(VerificationEnDirect_RS_ParDefaut);
    // The size before push_back is the position this entry is about to take; skipped dictionaries
    // don't count. If the first is absent and the second matches, FSelection is 0.
    if (FSelection < 0 && d->UIName == langue) FSelection = static_cast<int>(FElements.size());
    FElements.push_back({texte, d.get()});
  }
  if (!FElements.empty() && FSelection < 0) FSelection = 0;
  Selectionner(FSelection);
}

void TModeleEditionDictionnaires::Selectionner(int AIndice) {
  FSelection = AIndice >= 0 && AIndice < static_cast<int>(FElements.size()) ? AIndice : -1;
  FCourant = FSelection < 0 ? nullptr : FElements[static_cast<size_t>(FSelection)].Dictionnaire;
  MotsSelectionnes.clear();
}

std::vector<std::string> TModeleEditionDictionnaires::Mots() const {
  return FCourant ? FCourant->FileLines : std::vector<std::string>{};
}

bool TModeleEditionDictionnaires::Ajouter(const std::string& AMot) {
  std::string mot = Nettoyer(AMot);
  if (mot.empty() || !FCourant || FCourant->IndexOf(mot) >= 0) return false;
  FCourant->FileLines.push_back(mot);
  FCourant->Modified = true;
  MotsSelectionnes = {FCourant->FileLines.size() - 1};
  return true;
}

bool TModeleEditionDictionnaires::Modifier(const std::string& AMot) {
  if (!FCourant || MotsSelectionnes.empty()) return false;
  size_t i = *MotsSelectionnes.begin();
  std::string mot = Nettoyer(AMot);
  if (mot.empty() || mot == FCourant->FileLines[i] || FCourant->IndexOf(mot) >= 0) return false;
  FCourant->FileLines[i] = mot;
  FCourant->Modified = true;
  MotsSelectionnes = {i};
  return true;
}

bool TModeleEditionDictionnaires::Supprimer() {
  if (!FCourant || MotsSelectionnes.empty()) return false;
  size_t premier = *MotsSelectionnes.begin();
  // Erased from the highest position down, so those still to erase don't shift. With {1, 3} in a b
  // c d e, d goes, then b.
  for (auto it = MotsSelectionnes.rbegin(); it != MotsSelectionnes.rend(); ++it)
    if (*it < FCourant->FileLines.size())
      FCourant->FileLines.erase(FCourant->FileLines.begin() + static_cast<std::ptrdiff_t>(*it));
  FCourant->Modified = true;
  MotsSelectionnes.clear();
  // The word that moved into the first freed position becomes selected: c in that example. Nothing
  // is selected when the end of the list was removed.
  if (premier < FCourant->FileLines.size()) MotsSelectionnes.insert(premier);
  return true;
}

void TModeleEditionDictionnaires::SelectionnerTout() {
  MotsSelectionnes.clear();
  if (FCourant)
    for (size_t i = 0; i < FCourant->FileLines.size(); ++i) MotsSelectionnes.insert(i);
}

void TModeleEditionDictionnaires::Valider() {
  // The header line is written by SaveDic itself, so it is never doubled.
  for (const TElement& e : FElements)
    if (e.Dictionnaire->Modified) e.Dictionnaire->SaveDic();
}
