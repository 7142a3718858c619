#pragma once
// The application's initialisation hook: units add routines when they start, and the window-system
// application runs them once, in the order they were added (so every routine runs after those added
// before it), when it initialises.

#include <functional>
#include <vector>

using TRoutineInitialisation = std::function<void()>;

// Adds a routine after the ones already added.
void AjouterRoutineInitialisation(TRoutineInitialisation ARoutine);
// Runs every routine in order; a routine that raises stops the chain and the exception goes to the
// caller (the application's initialise step).
void InitialiserApplication();
// Replaces the whole chain and returns the former one (tests keep and restore it).
std::vector<TRoutineInitialisation> RemplacerRoutinesInitialisation(std::vector<TRoutineInitialisation> ARoutines);
