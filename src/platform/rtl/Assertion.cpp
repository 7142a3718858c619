/*
 * Sends a failed assertion to a replaceable handler kept in one process-wide atomic pointer, where
 * null stands for the standard handler, so no set-up call is needed.
 */
#include "platform/rtl/Assertion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<TGestionnaireAssertion> GGestionnaire{nullptr};
}  // namespace

void GestionnaireAssertionStandard(const char* AExpression, const char* AMessage, const char* AFichier, int ALigne,
                                   const void* /*AAdresse*/) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s%s%s\n", AFichier, ALigne, AExpression, AMessage ? " — " : "",
               AMessage ? AMessage : "");
  // abort need not flush stdio buffers, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

TGestionnaireAssertion GestionnaireAssertion() {
  // Loaded once into a local, so that another thread's exchange cannot make the tested pointer
  // null before it is returned.
  TGestionnaireAssertion g = GGestionnaire.load();
  return g ? g : &GestionnaireAssertionStandard;
}

TGestionnaireAssertion DefinirGestionnaireAssertion(TGestionnaireAssertion AGestionnaire) {
  TGestionnaireAssertion ancien = GGestionnaire.exchange(AGestionnaire);
  return ancien ? ancien : &GestionnaireAssertionStandard;
}

// Not inlined: the return address then names the assertion's own place in the code.
__attribute__((noinline)) void EchecAssertion(const char* AExpression, const char* AFichier, int ALigne,
                                              const char* AMessage) {
  GestionnaireAssertion()(AExpression, AMessage, AFichier, ALigne, __builtin_return_address(0));
}
