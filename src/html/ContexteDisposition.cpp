#include "html/ContexteDisposition.h"

#include <algorithm>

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

TSize TContexteDisposition::Mesurer(const std::string& ATexte) {
  // The same pieces are measured by every pass and sub-pass of one Draw: shaping them once is enough.
  const TFont& f = Canvas->Font;
  std::string cle = f.Name;
  cle += '\x01';
  cle += std::to_string(f.Height) + '\x01' + std::to_string(f.Style) + '\x01' + std::to_string(f.PixelsPerInch) + '\x01';
  cle += ATexte;
  auto it = CacheMesures.find(cle);
  if (it != CacheMesures.end()) return it->second;
  const TSize t = Canvas->TextExtent(ATexte);
  if (CacheMesures.size() > 100'000) CacheMesures.clear();
  CacheMesures.emplace(std::move(cle), t);
  return t;
}
