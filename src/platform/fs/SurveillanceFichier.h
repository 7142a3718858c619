#pragma once
// Watching one file for writes made by anyone: a worker thread waits (in the kernel, no polling)
// on inotify events of the file's folder and, at each one, compares the file's state (inode,
// time, size) with the one it recorded; a difference calls the notification from the worker.
// A failure ends the worker and is kept for the owner. The destructor stops and joins it at once.

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "platform/fs/FichierAtomique.h"

class TSurveillanceFichier {
 public:
  TSurveillanceFichier(std::string AChemin, std::function<void()> AChangement);
  ~TSurveillanceFichier();
  TSurveillanceFichier(const TSurveillanceFichier&) = delete;
  TSurveillanceFichier& operator=(const TSurveillanceFichier&) = delete;

  bool Termine() const { return FTermine.load(); }
  // The failure that ended the worker, or null.
  std::exception_ptr Erreur() const { return FTermine.load() ? FErreur : nullptr; }

 private:
  void Executer();
  std::string FChemin;
  std::function<void()> FChangement;
  int FArret = -1;
  int FNotification = -1;
  TEtatFichier FEtat;
  std::exception_ptr FErreur;
  std::atomic<bool> FTermine{false};
  std::thread FThread;
};
