/*
 * Loads the settings tree once in the constructor, then hands out its root for callers to change
 * in memory. Those changes reach the disk only through EcrireFichier, which creates missing parent
 * folders and replaces the whole file. A failed write raises.
 */
#include "services/StockageParametresXml.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ExceptionSysteme.h"
#include "platform/rtl/EcritureAtomique.h"

TStockageParametresXmlFichier::TStockageParametresXmlFichier(std::string AChemin, const std::string& ARacine)
    : TObjetInterfacable(true), FChemin(std::move(AChemin)) {
  std::ifstream f(FChemin, std::ios::binary);
  if (f) {
    std::stringstream texte;
    texte << f.rdbuf();
    try {
      FDocument = TNoeudXml::ChargerDocument(texte.str());
      // A document that parses but has no root falls through to the rename, as one that raised
      // does.
      if (FDocument.ElementRacine()) return;
    } catch (const Exception&) {
    }
    std::error_code ec;
    // With ec a failed rename does not raise, and construction still ends with a new document.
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
  // A temporary file of its own for each write: two copies saving the same file never meet in it.
  if (const TEchecEcritureAtomique e = EcrireFichierAtomique(AChemin, ATexte, 0600))
    throw CreerExceptionSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, static_cast<uint32_t>(e.Code), e.Fonction);
}
