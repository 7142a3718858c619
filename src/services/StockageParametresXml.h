#pragma once
// The settings file the update client keeps its parameters in: an XML document read once, whose
// root element the client changes, written back whole (temporary file, fsync, rename).

#include <string>

#include "core/ObjetInterfacable.h"
#include "platform/xml/DocumentXml.h"

// Writes a whole file: a temporary file of its own (owner only), fsync, rename. Raises the system error.
void EcrireFichierAtomique(const std::string& AChemin, const std::string& ATexte);

class IStockageParametresXml : public virtual IInterface {
 public:
  VR_INTERFACE(IStockageParametresXml, "{6E0B7D2A-91C4-4F3E-8A57-3D2C1B0E9F46}");
  virtual TNoeudXml GetNodeRoot() = 0;
  virtual void EcrireFichier() = 0;
};

class TStockageParametresXmlFichier : public TObjetInterfacable, public virtual IStockageParametresXml {
 public:
  // A missing or unreadable file starts a new document (root element ARacine); the unreadable
  // one is kept aside as "<file>.corrompu".
  TStockageParametresXmlFichier(std::string AChemin, const std::string& ARacine = "CONFIG");
  TNoeudXml GetNodeRoot() override { return FDocument.ElementRacine(); }
  void EcrireFichier() override;
  const std::string& Chemin() const { return FChemin; }

 private:
  std::string FChemin;
  TNoeudXml FDocument;
};
