#pragma once
// The one atomic file write: the bytes go to a temporary file beside the target (created with the
// final mode, never readable by others in between), are flushed to the disk with fsync, may be
// checked there, and the file is renamed into place. A crash or a failure leaves the old file whole.

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// What failed, when something did: the system call and its errno (the caller raises its own error).
struct [[nodiscard]] TEchecEcritureAtomique {
  const char* Fonction = nullptr;  // nullptr: written; "verification": AVerifier refused the file
  int Code = 0;
  explicit operator bool() const { return Fonction != nullptr; }
};

// AVerifier, when given, receives the temporary file's path after fsync; false keeps the old file.
TEchecEcritureAtomique EcrireFichierAtomique(const std::string& AChemin, std::string_view AContenu, mode_t AMode,
                                             const std::function<bool(const std::string&)>& AVerifier = {});
