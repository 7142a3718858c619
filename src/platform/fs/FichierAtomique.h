#pragma once
// Replacing a file whole, so that a reader (or a crash) sees the old content or the new one and
// never a mix, through the one atomic write (platform/rtl/EcritureAtomique.h), for callers that
// want a failure raised; and what tells one version of a file from another.

#include <string>
#include <string_view>

// Raises EInOutError "(call, 0x%.8x) : text" on failure; the target is then untouched and no
// temporary file is left behind.
void RemplacerFichier(const std::string& AChemin, std::string_view AContenu, unsigned AMode = 0600);

// Creates a new file holding AContenu: a name already taken (a file, a folder or a link, even a
// dangling one) is never opened and answers false. Raises EInOutError on any other failure, after
// removing what it had created.
[[nodiscard]] bool CreerFichierNouveau(const std::string& AChemin, std::string_view AContenu, unsigned AMode = 0600);

// What tells one version of a file from another: every atomic replacement makes a new inode, so
// two writes within the file system's time granularity still differ. All zero when the file does
// not exist or can't be read.
struct TEtatFichier {
  unsigned long long Inode = 0;
  long long ModificationNs = 0;
  long long Taille = 0;
  bool Existe() const { return Inode != 0; }
  friend bool operator==(const TEtatFichier&, const TEtatFichier&) = default;
};
TEtatFichier EtatFichier(const std::string& AChemin);
