// Set encodings as stored in settings: decoded, then encoded and decoded again to the same set.
#include <cstdlib>

#include "Fuzz.h"
#include "core/EncodageSetOf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  TypeByteSet ensemble{};
  if (!TEncodageSetOf::DecoderChaineEnSetOf(fuzz::Texte(ADonnees, ATaille), ensemble)) return 0;
  std::string texte;
  if (!TEncodageSetOf::EncoderSetOfEnCHaine(ensemble, texte)) std::abort();
  TypeByteSet relu{};
  if (!TEncodageSetOf::DecoderChaineEnSetOf(texte, relu) || relu != ensemble) std::abort();
  return 0;
}
