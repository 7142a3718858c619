#pragma once
// Checked assertions for programmer errors (a broken invariant, a wrong cast, an index a caller
// should have checked). They stay on in every build, tests included: running on past a broken
// invariant corrupts data, so by default the process stops with the expression and its place.
// A graphical application may put its own handler in place (the diagnostics' assertion
// interceptor): that one may let a developer go on past the assertion.

// What a failed assertion calls: the expression, the caller's message (null when none), the place
// and the code address of the assertion (one per assertion in the program).
using TGestionnaireAssertion = void (*)(const char* AExpression, const char* AMessage, const char* AFichier, int ALigne,
                                        const void* AAdresse);

// Reports the failed expression on standard error and aborts.
[[noreturn]] void GestionnaireAssertionStandard(const char* AExpression, const char* AMessage, const char* AFichier,
                                                int ALigne, const void* AAdresse);
// The installed handler (the standard one unless another was put in place).
TGestionnaireAssertion GestionnaireAssertion();
// Puts AGestionnaire in place (null: the standard one) and answers the one it replaces.
TGestionnaireAssertion DefinirGestionnaireAssertion(TGestionnaireAssertion AGestionnaire);

// Hands the failure to the installed handler; returns only when that handler lets the run go on.
void EchecAssertion(const char* AExpression, const char* AFichier, int ALigne, const char* AMessage = nullptr);

#define VR_ASSERT(Condition) \
  ((Condition) ? static_cast<void>(0) : ::EchecAssertion(#Condition, __FILE__, __LINE__))
#define VR_ASSERT_MSG(Condition, Message) \
  ((Condition) ? static_cast<void>(0) : ::EchecAssertion(#Condition, __FILE__, __LINE__, (Message)))
