// Edit masks (the date and phone edits' masks may come from settings and translations): the first
// line is the mask, the rest a text given to it. Only EMasqueInvalide may leave the reader, and
// every shown text fills the mask exactly.
#include <cstdlib>

#include "Fuzz.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/MaskEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string entree = fuzz::Texte(ADonnees, ATaille);
  const size_t fin = entree.find('\n');
  const std::string masque = entree.substr(0, fin);
  const std::string texte = fin == std::string::npos ? std::string() : entree.substr(fin + 1);
  fuzz::Essayer([&] {
    const TMasqueSaisie m = TMasqueSaisie::Analyser(masque);
    const std::u16string affiche = m.DepuisTexte(VersUtf16(texte));
    if (static_cast<int>(affiche.size()) != m.Taille()) std::abort();
    if (m.TexteVide().size() != affiche.size()) std::abort();
    const std::u16string valeur = m.VersTexte(affiche);
    if (valeur.size() > affiche.size()) std::abort();
    const int erreur = m.PremiereErreur(affiche);
    if (erreur >= 0 && !m.Editable(erreur)) std::abort();
    for (int i = 0; i <= m.Taille(); ++i) {
      const int s = m.EditableSuivante(i), p = m.EditablePrecedente(i);
      if ((s >= 0 && (s < i || !m.Editable(s))) || (p >= 0 && (p >= i || !m.Editable(p)))) std::abort();
    }
  });
  return 0;
}
