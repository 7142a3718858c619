#pragma once
// The running program's file.

#include <string>

// The full path of the main executable (/proc/self/exe resolved); empty when unreadable.
std::string CheminProgramme();
