#pragma once
// Character entities of SGML/XML texts and the tables that name them.

#include <cstdint>
#include <map>
#include <string>

#include "core/GenericsCommun.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(EntiteSgml_RS_EntiteInconnue_S, "L'entité '%s' est inconnue");
RESOURCESTRING(EntiteSgml_RS_CaractereHorsUnicode_D,
               "Le caractère de code %0:d n'est pas un caractère Unicode valide (au-delà de U+10FFFF ou demi-code).");

class IEntiteSgml : public virtual IInterface {
 public:
  VR_INTERFACE(IEntiteSgml, "{E1265D89-4288-477E-87DF-36A585748A28}");
  virtual uint32_t Caractere() = 0;
  virtual std::string Texte() = 0;
  virtual std::string Reference() = 0;
  virtual std::string ReferenceNumerique() = 0;
};

class TEntiteSgml : public TObjetInterfacable, public virtual IEntiteSgml {
 public:
  // Raises EConvertError for a code point that Unicode does not have (above U+10FFFF, surrogates):
  // its text could not be written.
  TEntiteSgml(uint32_t ACaractere, const std::string& ANom);
  uint32_t Caractere() override { return FCaractere; }
  std::string Texte() override { return FTexte; }
  std::string Reference() override { return FReference; }
  std::string ReferenceNumerique() override { return FReferenceNumerique; }

 private:
  uint32_t FCaractere;
  std::string FTexte, FReference, FReferenceNumerique;
};

class TEntitesSgml {
 public:
  TEntitesSgml();
  virtual ~TEntitesSgml() = default;
  void AjouterEntite(uint32_t ACaractere, const std::string& ANom);
  // The table's entity, or a nameless one (numeric reference) not added to the table.
  IPtr<IEntiteSgml> ChercherEntiteParCaractere(uint32_t ACaractere) const;
  // "#65", "#x41", "#0x41", "#$41": numeric; otherwise the name, case-sensitive.
  bool TryChercherEntiteParNom(const std::string& ANom, IPtr<IEntiteSgml>& AEntite) const;
  IPtr<IEntiteSgml> ChercherEntiteParNom(const std::string& ANom) const;

 private:
  std::map<uint32_t, IPtr<IEntiteSgml>> FDictParCaractere;
  std::map<std::string, IPtr<IEntiteSgml>> FDictParNom;
};

class TEntitesXml : public TEntitesSgml {
 public:
  TEntitesXml();
  // The shared table of the XML entities (quot, amp, lt, gt, apos).
  static const TEntitesXml& Instance();
};
