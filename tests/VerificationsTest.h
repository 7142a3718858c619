#pragma once
// Shared checks of the test programs: "this raises that exception with that message", and the
// guard that puts a global setting back when a test ends, passed or failed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace testsolvard {

// Runs AAction; success when it raises E whose message matches AMessage (a text compares whole;
// StartsWith, HasSubstr and the other string matchers work too). The failure says what was
// raised instead.
template <class E, class F>
::testing::AssertionResult LeveAvecMessage(F&& AAction, const ::testing::Matcher<const std::string&>& AMessage) {
  try {
    std::forward<F>(AAction)();
  } catch (const E& e) {
    std::string message = e.what();
    ::testing::StringMatchResultListener explication;
    if (AMessage.MatchAndExplain(message, &explication)) return ::testing::AssertionSuccess();
    std::ostringstream attendu;
    AMessage.DescribeTo(&attendu);
    return ::testing::AssertionFailure() << "raised the expected type with the message \"" << message
                                         << "\", expected a message that " << attendu.str();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "raised another exception: \"" << e.what() << "\"";
  } catch (...) {
    return ::testing::AssertionFailure() << "raised something that is not an exception";
  }
  return ::testing::AssertionFailure() << "raised nothing";
}

// Runs AAction; success when it raises E, whose other fields AVerifier then checks with its own
// expectations. The failure says what was raised instead.
template <class E, class F, class V>
::testing::AssertionResult LeveEt(F&& AAction, V&& AVerifier) {
  try {
    std::forward<F>(AAction)();
  } catch (const E& e) {
    std::forward<V>(AVerifier)(e);
    return ::testing::AssertionSuccess();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "raised another exception: \"" << e.what() << "\"";
  } catch (...) {
    return ::testing::AssertionFailure() << "raised something that is not an exception";
  }
  return ::testing::AssertionFailure() << "raised nothing";
}

// Restores a global setting when the scope ends: the constructor receives the code that puts the
// old value back (taken before the test changes it).
class TGardeReglage {
 public:
  explicit TGardeReglage(std::function<void()> ARestaurer) : FRestaurer(std::move(ARestaurer)) {}
  TGardeReglage(const TGardeReglage&) = delete;
  TGardeReglage& operator=(const TGardeReglage&) = delete;
  ~TGardeReglage() {
    if (FRestaurer) FRestaurer();
  }

 private:
  std::function<void()> FRestaurer;
};

// Sets (or, with nullptr, removes) an environment variable for the scope, then puts back what
// was there.
class TGardeEnvironnement {
 public:
  TGardeEnvironnement(const char* ANom, const char* AValeur) : FNom(ANom) {
    const char* v = std::getenv(ANom);
    if (v) FAncienne = v, FAvait = true;
    if (AValeur)
      ::setenv(ANom, AValeur, 1);
    else
      ::unsetenv(ANom);
  }
  TGardeEnvironnement(const TGardeEnvironnement&) = delete;
  TGardeEnvironnement& operator=(const TGardeEnvironnement&) = delete;
  ~TGardeEnvironnement() {
    if (FAvait)
      ::setenv(FNom.c_str(), FAncienne.c_str(), 1);
    else
      ::unsetenv(FNom.c_str());
  }

 private:
  std::string FNom, FAncienne;
  bool FAvait = false;
};

// A test-case name made of a text: ASCII letters and digits kept, "#" read "hex", "%" read "pc",
// every other run of characters one "_".
inline std::string NomDeCas(std::string_view ATexte) {
  std::string r;
  auto ajouter = [&](std::string_view s) { r += s; };
  for (char c : ATexte) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      r += c;
    else if (c == '#')
      ajouter("hex");
    else if (c == '%')
      ajouter("pc");
    else if (!r.empty() && r.back() != '_')
      r += '_';
  }
  while (!r.empty() && r.back() == '_') r.pop_back();
  return r.empty() ? "vide" : r;
}

// The running test's name as one component of a path: a table's case "Name/Case" gives
// "Name-Case", so a folder named after it sits where its test removes it.
inline std::string NomDuTestEnChemin() {
  std::string nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : nom)
    if (c == '/') c = '-';
  return nom;
}

// The name generator of tables whose cases carry their name in a member Nom.
struct NomDuCas {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& AInfo) const {
    return std::string(AInfo.param.Nom);
  }
};

}  // namespace testsolvard

// EXPECT_LEVE(ExceptionType, message or matcher, statements...): the statements raise that type
// with that message.
#define EXPECT_LEVE(TypeException, Message, ...) \
  EXPECT_TRUE(::testsolvard::LeveAvecMessage<TypeException>([&]() { __VA_ARGS__; }, Message))
#define ASSERT_LEVE(TypeException, Message, ...) \
  ASSERT_TRUE(::testsolvard::LeveAvecMessage<TypeException>([&]() { __VA_ARGS__; }, Message))
