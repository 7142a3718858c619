#pragma once
// The user's temporary folder: a private folder of our own (mode 0700, owned by the user), never a
// shared folder such as bare /tmp. Its parent is $XDG_RUNTIME_DIR when that is usable, else
// $TMPDIR, else /tmp; the folder itself is "solvard-<uid>" below it, created on first use.
// A folder of that name that belongs to someone else, or is a link, is never used: the folder
// "tmp" of the user's cache folder is taken instead.

#include <string>

// The folder's path, ending with "/". Raises EInOutError when no private folder can be made.
std::string DossierTemporaireUtilisateur();
// The same, from an explicit parent folder (tests).
std::string DossierTemporairePrive(const std::string& AParent);
