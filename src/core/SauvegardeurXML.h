#pragma once
// Writes a property tree under an XML node, one element per value named after its type
// ("Integer", "String", "Proprietes", ...) with the attributes "nom" and "val", and reads it back.

#include <string>

#include "core/SauvegardeurProprietes.h"
#include "platform/xml/DocumentXml.h"

RESOURCESTRING(SauvegardeurXML_RS_TagInconnu_S, "Tag de type inconnu : %s");
RESOURCESTRING(SauvegardeurXML_RS_EntierIncorrect_S, "'%0:s' n'est pas une valeur entière correcte");
RESOURCESTRING(SauvegardeurXML_RS_ReelIncorrect_S, "'%0:s' n'est pas une valeur en virgule flottante correcte");
RESOURCESTRING(SauvegardeurXML_RS_BooleenIncorrect_S, "'%0:s' n'est pas une valeur booléenne correcte");

VR_DECLARE_EXCEPTION(EExceptionSauvegardeurXML, EExceptionSauvegardeur);

class TSauvegardeur {
 public:
  virtual ~TSauvegardeur() = default;
  virtual int Lire(TProprietes& AProprietes) = 0;
  virtual void Ecrire(const TProprietes& AProprietes) = 0;
  virtual void Rewind() = 0;
};

class TSauvegardeurXML : public TSauvegardeur {
 public:
  explicit TSauvegardeurXML(TNoeudXml ANoeud) : FNoeud(std::move(ANoeud)) {}
  int Lire(TProprietes& AProprietes) override;
  void Ecrire(const TProprietes& AProprietes) override;
  void Rewind() override {}
  static int LireXML(const TNoeudXml& ANoeud, TProprietes& AProprietes);
  static void EcrireXML(const TNoeudXml& ANoeud, const TProprietes& AProprietes);

 private:
  TNoeudXml FNoeud;
};

// The run-time library's general floating format (15 significant digits) with "." as separator.
std::string ReelEnTexteXml(double AValeur);
double TexteXmlEnReel(const std::string& ATexte);
// "0" is False; "-1" and other numbers, "True" and "False" (any case) as they say.
bool TexteEnBooleen(const std::string& ATexte);
