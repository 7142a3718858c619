#include "platform/rtl/Assertion.h"

#include <cstdio>
#include <cstdlib>

void EchecAssertion(const char* AExpression, const char* AFichier, int ALigne, const char* AMessage) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s%s%s\n", AFichier, ALigne, AExpression, AMessage ? " — " : "",
               AMessage ? AMessage : "");
  std::fflush(stderr);
  std::abort();
}
