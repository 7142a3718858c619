/*
 * Folder operations that report failure mostly through their result. Delete and DeleteContent call
 * each other to walk down a tree, and an entry that cannot be removed turns the result false
 * without stopping the others.
 */
#include "services/VrDirectory.h"

#include <fnmatch.h>

#include <filesystem>

namespace fs = std::filesystem;

bool TDirectory::CreateDirectory(const std::string& APath) {
  if (APath.empty()) return false;
  try {
    std::error_code ec;
    fs::create_directories(APath, ec);
    // Tested afresh because create_directories returns false when the folder was already there.
    return Exists(APath);
  } catch (...) {
    return false;
  }
}

bool TDirectory::DeleteContent(const std::string& AFolder, const std::string& AMask) {
  // For fnmatch "*.*" needs a dot, so a name like "README" would be left behind.
  std::string masque = AMask == "*.*" ? "*" : AMask;
  bool resultat = true;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(AFolder, ec)) {
    std::string nom = e.path().filename().string();
    if (::fnmatch(masque.c_str(), nom.c_str(), 0) != 0) continue;
    std::error_code ec2;
    // A link to a folder counts as a file: the link goes, its target's content stays.
    bool dossier = e.is_directory(ec2) && !e.is_symlink(ec2);
    // Owner-writable, so that a read-only entry (or folder) can be emptied and removed.
    fs::permissions(e.path(), dossier ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add | fs::perm_options::nofollow, ec2);
    if (dossier) {
      if (!Delete(e.path().string(), true)) resultat = false;
    } else if (!fs::remove(e.path(), ec2)) {
      resultat = false;
    }
  }
  return resultat;
}

bool TDirectory::Delete(const std::string& AFolder, bool ARecursive) {
  bool contenu = true;
  if (ARecursive) contenu = DeleteContent(AFolder, "*.*");
  std::error_code ec;
  // remove also returns false, without an error, when the folder was already absent.
  bool dossier = fs::remove(AFolder, ec) && !ec;
  return contenu && dossier;
}

bool TDirectory::Exists(const std::string& APath) {
  std::error_code ec;
  return !APath.empty() && fs::is_directory(APath, ec);
}
