#pragma once
// Processes: launched from an argument vector with posix_spawnp (never through a shell), held by a
// pidfd, waited for and ended through it. Elevation goes through pkexec; documents and addresses
// are opened with xdg-open. Every call takes the program and its arguments as separate texts.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Launches AArguments[0] (looked up in PATH when it has no "/") with AArguments as its argument
// vector, in ADossier when it is not empty. True with the process's pidfd (close-on-exec) in
// APidFd; false with the error code (errno) in ACodeErreur.
bool LancerProcessus(const std::vector<std::string>& AArguments, const std::string& ADossier, int& APidFd,
                     int& ACodeErreur);
// True when the process has ended; its exit code (128 + signal when a signal ended it) is then
// in ACodeSortie and the process is reaped. Never blocks.
bool ProcessusTermine(int APidFd, uint32_t& ACodeSortie);
// Waits at most ADelaiMs milliseconds (negative: without limit); true when the process ended.
bool AttendreFinProcessus(int APidFd, int64_t ADelaiMs, uint32_t& ACodeSortie);
// Waits for the process's end on a thread of its own, then reaps it and closes the pidfd, so that
// a process nobody waits for never stays a zombie.
void RecolterEnArrierePlan(int APidFd);
// Ends the process at once (SIGKILL) and reaps it.
void TerminerProcessus(int APidFd);
// The argument vector that runs AArguments elevated (through pkexec).
std::vector<std::string> ArgumentsEleves(const std::vector<std::string>& AArguments);
// Whether AProgramme names an executable file, directly or through PATH.
bool EstExecutable(const std::string& AProgramme);

// The program that opens documents and addresses in the user's default application ("xdg-open"
// unless replaced, as tests do).
std::string ProgrammeOuverture();
void DefinirProgrammeOuverture(const std::string& AProgramme);
// Runs the opener with ACible as its only argument and waits at most ADelaiMs for it: true when it
// ended with code 0, or is still running then (it stays with the application it started and is
// reaped in the background, never killed).
bool OuvrirAvecApplicationParDefaut(const std::string& ACible, int64_t ADelaiMs = 5000);
