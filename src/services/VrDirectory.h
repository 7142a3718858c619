#pragma once
// Folder helpers: create with parents, empty by mask, delete, test.

#include <string>

#include "core/ClasseNonInstanciable.h"

class TDirectory : public TClasseNonInstanciable {
 public:
  // False for an empty path or when the folder does not exist afterwards; never raises.
  static bool CreateDirectory(const std::string& APath);
  // Deletes every entry matching AMask ("*.*" is everything), sub-folders with their content; read-only
  // entries are made writable first. True when every matching entry went.
  static bool DeleteContent(const std::string& AFolder, const std::string& AMask);
  // The folder itself, emptied first when ARecursive; true only when it is gone.
  static bool Delete(const std::string& AFolder, bool ARecursive);
  // An existing folder, through symbolic links.
  static bool Exists(const std::string& APath);
};
