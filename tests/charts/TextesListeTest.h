#pragma once
// The texts a list shows in its data rows, read as its painter reads them: row by row, each shown
// column's cell description and its text.

#include <string>
#include <vector>

#include "list/VrSkinListe.h"

inline std::vector<std::vector<std::string>> TextesListe(TVrCustomSkinListe& AListe) {
  TTremalinListe& g = AListe.Liste();
  std::vector<std::vector<std::string>> r;
  for (int32_t ligne = g.FixedRows(); ligne < g.RowCount(); ++ligne) {
    std::vector<std::string> textes;
    for (int32_t col = 0; col < g.ColCount(); ++col) {
      TypeInfosCell infos;
      TRect rect;
      textes.push_back(g.GetInfosCellule(col, ligne, infos, rect) ? infos.ToString() : std::string());
    }
    r.push_back(std::move(textes));
  }
  return r;
}
