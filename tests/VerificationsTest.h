#pragma once
// Shared checks of the test programs: "this raises that exception with that message", and the
// guard that puts a global setting back when a test ends, passed or failed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace testsolvard

// EXPECT_LEVE(ExceptionType, message or matcher, statements...): the statements raise that type
// with that message.
#define EXPECT_LEVE(TypeException, Message, ...) \
  EXPECT_TRUE(::testsolvard::LeveAvecMessage<TypeException>([&]() { __VA_ARGS__; }, Message))
#define ASSERT_LEVE(TypeException, Message, ...) \
  ASSERT_TRUE(::testsolvard::LeveAvecMessage<TypeException>([&]() { __VA_ARGS__; }, Message))
