#pragma once
// The assertion interceptor of the graphical application. In place of the standard handling of a
// failed assertion it follows the libraries' options (group "assertions", one mode for the main
// thread and one for the others): the standard handling (the saved handler: report and stop),
// a break into the attached debugger (nothing without one), or the breakpoint dialog.


// Empties the ignored assertions; saves the handler in place and puts the interceptor instead,
// unless one is saved already.
void InstallerIntercepteurAssert();
// Empties the ignored assertions; puts the saved handler back when the interceptor is in place.
void RestaurerIntercepteurAssert();
// The interceptor itself, with the assertion handler's arguments.
void IntercepteurAssert(const char* AExpression, const char* AMessage, const char* AFichier, int ALigne,
                        const void* AAdresse);
// Whether the assertion of that file and line is ignored for the rest of the run.
[[nodiscard]] bool AssertionIgnoree(const char* AFichier, int ALigne);
