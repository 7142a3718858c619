#pragma once
// A settings store of the application (one settings file: an XML document whose root "ROOT" holds
// one section per owner). The store itself belongs to the application shell; lower layers reach
// it through this interface and the factory the shell installs.

#include <string>

#include "core/I_DossierSpecial.h"
#include "platform/rtl/Interface.h"
#include "platform/xml/DocumentXml.h"

class IPersistanceParametresApplicatif;

// Told when another process changed the file: by a save (which then wrote nothing,
// AEcritureEnCours true) or by a check.
class ITraitementModifExternePersistanceApplicatif : public virtual IInterface {
 public:
  VR_INTERFACE(ITraitementModifExternePersistanceApplicatif, "{0C6C7E43-5B3E-4F59-9E0D-8B9E5E0F6A21}");
  virtual void SurModificationExterne(const IPtr<IPersistanceParametresApplicatif>& APersistance,
                                      bool AEcritureEnCours) = 0;
};

class IPersistanceParametresApplicatif : public virtual IInterface {
 public:
  VR_INTERFACE(IPersistanceParametresApplicatif, "{82CD5F7D-0452-4735-A581-B3FB0563599B}");
  virtual TypeNiveauDossierSpecial GetNiveauDossierSpecial() = 0;
  // The current document (replaced by every read).
  virtual TNoeudXml GetDocument() { return {}; }
  // True when an unreadable copy of the file was kept aside.
  virtual bool GetCorrompu() { return false; }
  // Writes the document; false when another process changed the file since it was read (the
  // change handler is told).
  virtual bool EcrireFichier() { return false; }
  virtual void LireFichier() {}
  virtual TNoeudXml GetNodeRoot() { return {}; }
  // Finds or adds a section under ROOT (nothing is written).
  virtual TNoeudXml AjouterNoeud(const std::string& ANom, int32_t AVersion, bool ARecreer) { return {}; }
  // With a handler, a save finding the file changed by another process since this instance read
  // or wrote it writes nothing and tells the handler.
  virtual void SetTraitementModifExterne(const IPtr<ITraitementModifExternePersistanceApplicatif>& ATraitement) {}
  // True when the file changed since last read, written or checked (the handler is then told).
  virtual bool VerifierModifExterne() { return false; }
};

// Opens a settings file: a path (a folder ending in "/" or an empty path take the program's name
// with ".xcfg"), and the version text its root carries. Raises EInvalidOperation when the shell
// installed no factory.
using TFabriquePersistanceParametres = IPtr<IPersistanceParametresApplicatif> (*)(const std::string& AFichier,
                                                                                  const std::string& AVersion);
void DefinirFabriquePersistanceParametres(TFabriquePersistanceParametres AFabrique);
IPtr<IPersistanceParametresApplicatif> OuvrirPersistanceParametres(const std::string& AFichier,
                                                                   const std::string& AVersion);
