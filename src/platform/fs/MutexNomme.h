#pragma once
// A mutex shared between the processes of one user, found by name: an exclusive flock on a lock
// file in the private temporary folder. Two holders in one process exclude each other as well.
// The lock goes with the process, so a crashed holder never leaves it taken.

#include <cstdint>
#include <string>

class TMutexNomme {
 public:
  explicit TMutexNomme(const std::string& ANom);
  TMutexNomme(const TMutexNomme&) = delete;
  TMutexNomme& operator=(const TMutexNomme&) = delete;
  ~TMutexNomme();

  // Waits at most ADelaiMs milliseconds (a negative value: without limit); true when taken.
  bool Acquerir(int64_t ADelaiMs = -1);
  void Liberer();
  bool EstAcquis() const { return FAcquis; }
  const std::string& CheminVerrou() const { return FChemin; }

  // The lock file used for a name (a readable part of the name and a hash of it).
  static std::string CheminPourNom(const std::string& ANom);

 private:
  std::string FChemin;
  int FFichier = -1;
  bool FAcquis = false;
};

// Takes an exclusive flock on an open file descriptor, waiting at most ADelaiMs (negative: no
// limit); true when taken.
bool VerrouillerFichier(int AFichier, int64_t ADelaiMs);
