#include "services/StockageParametresXml.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ExceptionSysteme.h"

TStockageParametresXmlFichier::TStockageParametresXmlFichier(std::string AChemin, const std::string& ARacine)
    : TObjetInterfacable(true), FChemin(std::move(AChemin)) {
  std::ifstream f(FChemin, std::ios::binary);
  if (f) {
    std::stringstream texte;
    texte << f.rdbuf();
    try {
      FDocument = TNoeudXml::ChargerDocument(texte.str());
      if (FDocument.ElementRacine()) return;
    } catch (const Exception&) {
    }
    std::error_code ec;
    std::filesystem::rename(FChemin, FChemin + ".corrompu", ec);
  }
  FDocument = TNoeudXml::NouveauDocument();
  FDocument.AjouterEnfant(FDocument.CreerElement(ARacine));
}

void TStockageParametresXmlFichier::EcrireFichier() {
  std::filesystem::path chemin(FChemin);
  if (chemin.has_parent_path()) std::filesystem::create_directories(chemin.parent_path());
  EcrireFichierAtomique(FChemin, FDocument.Xml());
}

void EcrireFichierAtomique(const std::string& AChemin, const std::string& ATexte) {
  std::string temporaire = AChemin + ".tmp";
  int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, static_cast<uint32_t>(errno), "open");
  size_t ecrit = 0;
  while (ecrit < ATexte.size()) {
    ssize_t n = ::write(fd, ATexte.data() + ecrit, ATexte.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      ::unlink(temporaire.c_str());
      throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, static_cast<uint32_t>(code), "write");
    }
    ecrit += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int code = errno;
    ::unlink(temporaire.c_str());
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, static_cast<uint32_t>(code), "fsync");
  }
  if (::rename(temporaire.c_str(), AChemin.c_str()) != 0) {
    int code = errno;
    ::unlink(temporaire.c_str());
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, static_cast<uint32_t>(code), "rename");
  }
}
