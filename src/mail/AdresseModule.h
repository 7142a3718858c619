#pragma once
// A code address written as its module's file name, "+" and the offset in upper-case hexadecimal
// ("solvard+1A2B"), for error reports.
#include <string>

// Without a module holding the address: 16 hexadecimal digits when AReplier, else "".
[[nodiscard]] std::string FormaterAdresseModule(const void* AAdresse, bool AReplier);
// The address of the exception being handled. The program does not record where an exception was
// raised, so this is the fall-back form of a null address.
[[nodiscard]] std::string AdresseExceptionCourante();
