#pragma once
// The program's modes, chosen by the first command-line word: installation, the two modes run by
// another copy of the program, or the launcher.
#include <memory>
#include <string>
#include "core/ApplicationTremalin.h"

enum class TModeProgramme { Installation, AdministrationWindows, FermetureApplicationsSoeurs, Lanceur };

// The mode of a first word (and what follows it is the mode's business).
TModeProgramme ModeDepuisPremierMot(const std::string& AMot);

// The application object for the process's command line.
std::unique_ptr<TApplicationTremalin> CreerApplication();

// The exit code of a run that an exception left: one raised by a step's error hook.
inline constexpr int CodeSortieExceptionNonTraitee = 217;

// Executes the application and destroys it, also when an exception leaves Execute; answers the
// process exit code (CodeSortieExceptionNonTraitee then).
int ExecuterApplication(std::unique_ptr<TApplicationTremalin> AApplication);

// The whole run: the application chosen, executed and destroyed; answers the process exit code.
int ExecuterProgramme();
