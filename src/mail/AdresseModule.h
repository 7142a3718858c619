#pragma once
// A code address written as its module's file name, "+" and the offset in upper-case hexadecimal
// ("solvard+1A2B"), for error reports; and the address at which an exception was raised.
#include <exception>
#include <string>

// Without a module holding the address: 16 hexadecimal digits when AReplier, else "".
[[nodiscard]] std::string FormaterAdresseModule(const void* AAdresse, bool AReplier);
// The code that raised the exception, when it was raised on this thread among its last few
// exceptions (nil otherwise).
[[nodiscard]] const void* AdresseLevee(const std::exception_ptr& AException);
// The address of the exception being handled (called inside its handler), with the fall-back.
[[nodiscard]] std::string AdresseExceptionCourante();
