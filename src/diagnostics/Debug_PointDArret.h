#pragma once
// The breakpoint dialog: a message box that freezes every other thread of the process while the
// developer decides whether to break into the debugger, go on, or ignore the assertion for the rest
// of the run.
//
// Freezing: Linux has no call that suspends another thread, so each thread to freeze is sent a
// signal of our own (tgkill) whose handler parks it on a futex until the dialog lets it go.
// A thread that blocks that signal, or does not park within two seconds, is left running.
// A parked thread may hold a lock the box needs (the heap's, fontconfig's): a watcher thread, made
// before the first freeze and never frozen, lets the frozen threads go when the main thread has
// waited on one futex for a second outside its loop's idle wait; the box then goes on with the
// other threads running.
// The box itself is the main thread's (the windows are driven from there only): asked from another
// thread, the question goes to the main thread's loop, which is spared from freezing, and the
// asking thread waits for the answer.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include "forms/VrBoiteDeDialogue.h"

// Button captions, addressed by the message-box button identifier minus one (1 OK, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No, 8 Close, 9 Help, 10 Try again, 11 Continue); an empty
// text leaves that button's caption alone.
using TLegendesBoutons = std::array<std::string, 11>;

// The identifiers of the threads of the process (kernel thread ids), the calling one or not.
[[nodiscard]] std::vector<pid_t> ListerThreadsProcessus(bool AInclureAppelant);
// Freezes every other thread of the process but AEpargne (0: none) when no dialog has frozen them
// already, and answers the threads actually frozen.
[[nodiscard]] std::vector<pid_t> SuspendreAutresThreads(pid_t AEpargne = 0);
// Lets go every thread the last freeze parked (AThreads: its answer).
void ReprendreThreads(const std::vector<pid_t>& AThreads);
// The kernel id of the calling thread and of the main thread.
pid_t IdThreadNoyau();
pid_t IdThreadNoyauPrincipal();

// A message box with the buttons ABoutons, captions renamed by ALegendes, the other threads frozen
// while it shows: the modal result of the button pressed (mrNone when closed otherwise). Answers -1
// when the main thread could not take the question (its loop did not run within a minute).
[[nodiscard]] int32_t BoiteMessageBoutonsRenommes(const std::string& ATitre, const std::string& ATexte,
                                                  TVrBDBoutons ABoutons, const TLegendesBoutons& ALegendes);
// The same with the standard captions.
[[nodiscard]] int32_t BoiteMessage(const std::string& ATitre, const std::string& ATexte, TVrBDBoutons ABoutons);

// The answers of the breakpoint dialog.
inline constexpr int KPointDArretContinuer = 0;
inline constexpr int KPointDArretArreter = 1;
inline constexpr int KPointDArretToujoursIgnorer = 2;
inline constexpr int KPointDArretSansReponse = -1;  // nobody could be asked
// Asks, with the other threads frozen: "Arrêter (INT3)" (1, only with a debugger attached),
// "Continuer" (0) or "Tjs ignorer" once confirmed (2).
[[nodiscard]] int DemanderPointDArret(const std::string& ATitre, const std::string& ATexte, const std::string& AConfirmation);
