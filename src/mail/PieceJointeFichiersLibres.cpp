/*
 * Holds a list of paths and goes back to the disk whenever a size or a content is asked for.
 * Adding checks the file, the count and the name, but not the size: TailleTotale gives the sum,
 * and LireFichier applies the limit to the one file it reads. Files are designated by their
 * position in the list.
 */
#include "mail/PieceJointeFichiersLibres.h"

#include <filesystem>
#include <fstream>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(PieceJointeFichiersLibres_RS_TousFichiers, "Tous les fichiers");

std::string TPieceJointeFichiersLibres::NomSansDossier(const std::string& AChemin) {
  const size_t barre = AChemin.find_last_of('/');
  return barre == std::string::npos ? AChemin : AChemin.substr(barre + 1);
}

bool TPieceJointeFichiersLibres::AjouterFichier(const std::string& AChemin) {
  std::error_code e;
  // With the error code, a missing or unreachable path gives false instead of an exception.
  if (AChemin.empty() || !std::filesystem::is_regular_file(AChemin, e) || FFichiers.size() >= FNbFichiersMaximal) return false;
  const std::string nom = NomSansDossier(AChemin);
  // Each file is attached under its name: two files of one name cannot both go.
  for (const std::string& f : FFichiers)
    if (NomSansDossier(f) == nom) return false;
  FFichiers.push_back(AChemin);
  return true;
}

void TPieceJointeFichiersLibres::SupprimerFichier(size_t AIndex) {
  // An index out of range is ignored. After a removal the later files move down by one, so indexes
  // obtained before are stale.
  if (AIndex < FFichiers.size()) FFichiers.erase(FFichiers.begin() + static_cast<std::ptrdiff_t>(AIndex));
}

std::vector<std::string> TPieceJointeFichiersLibres::NomsFichiers() {
  std::vector<std::string> r;
  r.reserve(FFichiers.size());
  for (const std::string& f : FFichiers) r.push_back(NomSansDossier(f));
  return r;
}

std::string TPieceJointeFichiersLibres::Filtre() { return LoadResString(PieceJointeFichiersLibres_RS_TousFichiers) + "|*"; }

uint64_t TPieceJointeFichiersLibres::TailleTotale() {
  uint64_t total = 0;
  for (const std::string& f : FFichiers) {
    std::error_code e;
    const uintmax_t t = std::filesystem::file_size(f, e);
    // A file that can no longer be measured counts for nothing.
    if (!e) total += t;
  }
  return total;
}

// The content is to be used only when the result is true.
bool TPieceJointeFichiersLibres::LireFichier(size_t AIndex, std::string& AContenu) {
  AContenu.clear();
  if (AIndex >= FFichiers.size()) return false;
  std::ifstream f(FFichiers[AIndex], std::ios::binary);
  if (!f) return false;
  // One byte past the limit tells a file that grew beyond it since it was checked.
  constexpr size_t KBloc = 65536;
  char tampon[KBloc];
  while (f) {
    f.read(tampon, KBloc);
    // The last read usually comes up short and sets the fail flag, yet its bytes count: gcount
    // gives their number.
    AContenu.append(tampon, static_cast<size_t>(f.gcount()));
    if (AContenu.size() > FTailleMaximale) {
      AContenu.clear();
      return false;
    }
  }
  // Reaching the end also sets the fail flag, so only bad() tells a real read error.
  return !f.bad();
}
