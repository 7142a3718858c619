// The positional Format of message texts (translations are outside input): every specifier,
// index, width and precision against a fixed list of arguments of each kind.
#include "Fuzz.h"
#include "platform/rtl/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string format = fuzz::Texte(ADonnees, ATaille);
  static const std::vector<TVarRec> arguments{
      TVarRec(12), TVarRec("texte é"), TVarRec(-7), TVarRec(3.25), TVarRec(int64_t(1) << 40), TVarRec(5u),
      TVarRec(uint64_t(-1)), TVarRec(static_cast<const void*>(nullptr)), TVarRec(100000), TVarRec("")};
  fuzz::Essayer([&] { Format(format, std::span<const TVarRec>(arguments)); });
  fuzz::Essayer([&] { Format(format, std::span<const TVarRec>()); });
  return 0;
}
