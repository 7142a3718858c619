#pragma once
// Checked assertions for programmer errors (a broken invariant, a wrong cast, an index a caller
// should have checked). They stay on in every build, tests included: running on past a broken
// invariant corrupts data, so the process stops with the expression and its place.

// Reports the failed expression on standard error and aborts.
[[noreturn]] void EchecAssertion(const char* AExpression, const char* AFichier, int ALigne, const char* AMessage = nullptr);

#define VR_ASSERT(Condition) \
  ((Condition) ? static_cast<void>(0) : ::EchecAssertion(#Condition, __FILE__, __LINE__))
#define VR_ASSERT_MSG(Condition, Message) \
  ((Condition) ? static_cast<void>(0) : ::EchecAssertion(#Condition, __FILE__, __LINE__, (Message)))
