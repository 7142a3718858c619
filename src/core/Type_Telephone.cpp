/*
 * Reduces typed telephone numbers to their digits and lays those digits out again through an edit
 * mask. The setters filter what they store, so the formatting methods can put the stored
 * characters into digit places without checking them.
 */
#include "core/Type_Telephone.h"

#include <vector>

#include "core/Texte.h"

std::string TypeTelephone::ChiffresSeuls(const std::string& ATexte) {
  std::string r;
  for (char c : ATexte)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

void TypeTelephone::SetNumero(const std::string& ATexte) {
  FNumero = ChiffresSeuls(ATexte);
  // Keeps the last 12 digits, as many as MasqueTelephone has places; an overlong number loses its
  // leading digits.
  if (FNumero.size() > 12) FNumero = FNumero.substr(FNumero.size() - 12);
}
void TypeTelephone::SetIndicatif(const std::string& ATexte) { FIndicatif = ChiffresSeuls(ATexte); }

std::string FormaterMasque(const std::string& AMasque, const std::string& AChiffres) {
  // Only the part before the first ";" is laid out; without one, the whole text is the mask.
  std::string masque = AMasque.substr(0, AMasque.find(';'));
  bool aDroite = !masque.empty() && masque[0] == '!';
  if (aDroite) masque.erase(0, 1);
  struct TElement {
    bool Place;
    char Litteral;
  };
  std::vector<TElement> elements;
  for (size_t i = 0; i < masque.size(); ++i) {
    if (masque[i] == '\\' && i + 1 < masque.size()) elements.push_back({false, masque[++i]});
    else if (masque[i] == '9' || masque[i] == '0') elements.push_back({true, 0});
    else elements.push_back({false, masque[i]});
  }
  size_t places = 0;
  for (const auto& e : elements) places += e.Place;
  std::string chiffres = AChiffres.size() > places ? AChiffres.substr(0, places) : AChiffres;
  size_t vides = places - chiffres.size();
  size_t place = 0, suivant = 0;
  std::string r;
  for (const auto& e : elements) {
    if (!e.Place) {
      r += e.Litteral;
      continue;
    }
    // With "!", the first vides places stay empty: 10 digits in 12 places skip the first pair, and
    // the blank left in front is what NumeroFormate trims.
    bool remplie = aDroite ? place >= vides : place < chiffres.size();
    if (remplie) r += chiffres[suivant++];
    ++place;
  }
  return r;
}

std::string TypeTelephone::NumeroFormate() const { return Trim(FormaterMasque(MasqueTelephone, FNumero)); }
std::string TypeTelephone::IndicatifFormate() const { return "(" + FormaterMasque(MasqueIndicatif, FIndicatif) + ")"; }
