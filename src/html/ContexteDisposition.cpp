#include "html/ContexteDisposition.h"

#include <algorithm>
#include <charconv>

void TContexteDisposition::ResetLine() {
  LineSize = 0;
  IncreaseLineInputTop = 0;
  IncreaseLineInputBottom = 0;
  FirstOfTheLine = true;
}

void TContexteDisposition::GrowLineForInput(int ATop, int ABottom) {
  IncreaseLineInputTop = std::max(IncreaseLineInputTop, ATop);
  IncreaseLineInputBottom = std::max(IncreaseLineInputBottom, ABottom);
}

namespace {

// A number of the key in its fixed four bytes: the key's parts stay apart without separators.
void AjouterNombre(std::string& ACle, int32_t AValeur) { ACle.append(reinterpret_cast<const char*>(&AValeur), sizeof AValeur); }

}  // namespace

void TContexteDisposition::EcrireTextesEnAttente() {
  if (TextesEnAttente.empty()) return;
  std::vector<TCanvas::TMorceauTexte> morceaux;
  morceaux.reserve(TextesEnAttente.size());
  for (const TTexteEnAttente& t : TextesEnAttente) morceaux.push_back({t.X, t.Y, t.Texte});
  Canvas->TextesOut(morceaux);
  TextesEnAttente.clear();
}

TSize TContexteDisposition::Mesurer(const std::string& ATexte) {
  // The same pieces are measured by every pass and sub-pass of one Draw: shaping them once is enough.
  const TFont& f = Canvas->Font;
  std::string cle;
  cle.reserve(f.Name.size() + ATexte.size() + 32);
  cle += f.Name;
  cle += '\x01';
  AjouterNombre(cle, f.Height);
  AjouterNombre(cle, static_cast<int32_t>(f.Style));
  AjouterNombre(cle, f.PixelsPerInch);
  cle += ATexte;
  auto it = CacheMesures.find(cle);
  if (it != CacheMesures.end()) return it->second;
  const TSize t = Canvas->TextExtent(ATexte);
  if (CacheMesures.size() > 100'000) CacheMesures.clear();
  CacheMesures.emplace(std::move(cle), t);
  return t;
}
