/*
 * Flattens articles into one list of cells, row after row, with no mark between rows. Names and
 * contents of the fields come from the table's field infos, which may be nil; an article then
 * shows its number alone. The two evaluation methods join such lists into one string and return
 * what the evaluation buffer answers for it.
 */
#include "xi/DbgXi.h"

#include "core/Chaine.h"
#include "xi/TamponEvaluationsDebogueur.h"

namespace xi {

std::vector<std::string> DecrireChamps(TCustomXi& ATable) {
  std::vector<std::string> r{"Numero @0 : tkInteger"};
  if (TInfosChamps* i = ATable.InfosChamps())
    for (auto& s : i->NomsChamps(TypeModeFiltreChamps::mfStd)) r.push_back(s);
  return r;
}

std::vector<TValueAffichable> ContenuTabulaire(TCustomXi& ATable, std::span<const uint32_t> ANumeros) {
  TInfosChamps* infos = ATable.InfosChamps();
  std::vector<TValueAffichable> r;
  r.reserve(ANumeros.size() * ((infos ? infos->Champs().size() : 0) + 1));
  // By reference, because &n goes into the cell: it must point into the caller's span, not at a
  // loop copy.
  for (const uint32_t& n : ANumeros) {
    r.push_back({std::to_string(n), InfoType<uint32_t>(), &n});
    // A missing article adds no field cells here, so rows can differ in length; ContenuTexte puts
    // placeholders instead.
    if (const void* e = ATable.EnregistrementParNumero(n); e && infos)
      for (auto& v : infos->GetValuesAffichables(e, TypeModeFiltreChamps::mfStd)) r.push_back(std::move(v));
  }
  return r;
}

std::vector<std::string> ContenuTexte(TCustomXi& ATable, std::span<const uint32_t> ANumeros) {
  TInfosChamps* infos = ATable.InfosChamps();
  std::vector<std::string> r;
  for (uint32_t n : ANumeros) {
    r.push_back(std::to_string(n));
    std::vector<std::string> champs;
    if (infos) {
      const void* e = ATable.EnregistrementParNumero(n);
      champs = e ? infos->StrContenuSimple(e, TypeModeFiltreChamps::mfStd) : infos->ContenuInexistant(TypeModeFiltreChamps::mfStd);
    }
    r.insert(r.end(), champs.begin(), champs.end());
  }
  return r;
}

int32_t TDbgXi::EvaluerChamps(TCustomXi* ATable) {
  if (!ATable) return 0;
  TInfosChamps* infos = ATable->InfosChamps();
  // Without field infos an empty list is still joined and stored.
  std::vector<std::string> noms = infos ? infos->NomsChamps(TypeModeFiltreChamps::mfStd) : std::vector<std::string>{};
  return TTamponEvaluationsDebogueur::AjouterEvaluation(JoindreChaines(noms, U';', U'\\'));
}

int32_t TDbgXi::EvaluerArticles(TCustomXi* ATable, TIndexXi* AIndexLu, int32_t ADebut, int32_t ANombre) {
  if (!ATable || ANombre < 1) return 0;
  TIndexXi* index = AIndexLu ? AIndexLu : ATable->IndexCreation();
  std::vector<uint32_t> numeros;
  // Ranks run on from ADebut: a start of 5 and a count of 3 read ranks 5, 6 and 7.
  for (int32_t i = 0; i < ANombre; ++i) numeros.push_back(index->NumeroParRang(ADebut + i));
  return TTamponEvaluationsDebogueur::AjouterEvaluation(JoindreChaines(ContenuTexte(*ATable, numeros), U';', U'\\'));
}

}  // namespace xi
