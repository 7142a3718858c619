#pragma once
// A code address written as its module's file name, "+" and the offset in upper-case hexadecimal
// ("solvard+1A2B"), for error reports; and the address at which an exception was raised.
#include <exception>
#include <string>

// Without a module holding the address: 16 hexadecimal digits when AReplier, else "".
[[nodiscard]] std::string FormaterAdresseModule(const void* AAdresse, bool AReplier);
// The code that raised the exception, when it is among the program's last exceptions, raised on
// any thread (nil otherwise).
[[nodiscard]] const void* AdresseLevee(const std::exception_ptr& AException);
// The address of the exception being handled (called inside its handler), with the fall-back.
[[nodiscard]] std::string AdresseExceptionCourante();
