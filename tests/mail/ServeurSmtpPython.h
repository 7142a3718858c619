/*
 * Runs a Python child over two pipes: the parent keeps the write end of the child's standard input
 * and reads one line from its standard output. The constructor blocks until that line or end of
 * file arrives, so Port() can be used as soon as the object exists; it stays 0 when no port was
 * read. Destruction closes the input pipe, then waits for the child to exit.
 */
#pragma once
// Starts tests/mail/serveur_smtp.py (aiosmtpd) on loopback and stops it with the test.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mail/LecteurCourrier.h"
#include "DossierSources.h"

extern char** environ;

class TServeurSmtpPython {
 public:
  explicit TServeurSmtpPython(const std::vector<std::string>& AArguments) {
    int entree[2], sortie[2];
    if (pipe(entree) != 0 || pipe(sortie) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
    // If the child kept its own copy of this write end, it would not see end of file when the
    // parent closes FEntree.
    posix_spawn_file_actions_addclose(&actions, entree[1]);
    posix_spawn_file_actions_addclose(&actions, sortie[0]);
    std::vector<std::string> args = {"/usr/bin/python3", DossierSources() + "/tests/mail/serveur_smtp.py"};
    args.insert(args.end(), AArguments.begin(), AArguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(entree[0]);
    // Once the parent's copy is closed, fgets returns at end of file if the child dies before
    // printing.
    close(sortie[1]);
    FEntree = entree[1];
    FILE* f = fdopen(sortie[0], "r");
    char ligne[128] = {};
    if (f && fgets(ligne, sizeof ligne, f)) sscanf(ligne, "PORT %hu", &FPort);
    if (f) fclose(f);
  }
  ~TServeurSmtpPython() {
    // Must precede waitpid, which has no timeout: end of file on its input is the only sign to
    // leave that the child gets from here.
    if (FEntree >= 0) close(FEntree);
    if (FPid > 0) {
      int statut = 0;
      waitpid(FPid, &statut, 0);
    }
  }
  TServeurSmtpPython(const TServeurSmtpPython&) = delete;
  TServeurSmtpPython& operator=(const TServeurSmtpPython&) = delete;
  uint16_t Port() const { return FPort; }

 private:
  pid_t FPid = -1;
  int FEntree = -1;
  uint16_t FPort = 0;
};
