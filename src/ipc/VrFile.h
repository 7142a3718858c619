#pragma once
// Three questions about the file system: a file's size, its last write time, and whether this
// process can really write into a folder.

#include <cstdint>
#include <string>

#include "core/ClasseNonInstanciable.h"
#include "core/VrTickCount.h"

class TFile : public TClasseNonInstanciable {
 public:
  // The size of the first entry matching AChemin (wildcards honoured; a folder matches too);
  // 0 when nothing matches.
  static int64_t GetSize(const std::string& AChemin);
  // The last write time of the first matching entry, in local time; 0 when nothing matches.
  static TDateTime LastWriteTime(const std::string& AChemin);
  // Creates a file named by a new GUID in the folder and deletes it: true only when both worked,
  // so a folder where files can be created but not removed answers no.
  static bool DroitReelDEcrireDansRepertoire(const std::string& ARepertoire);

 private:
  friend class TFileTestApi;
  using TFonctionSuppression = int (*)(const char*);
  static TFonctionSuppression& FonctionSuppression();
};
