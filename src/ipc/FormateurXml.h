#pragma once
// The XML formatter: values as text between element tags, on one line after the declaration;
// read back through the XML document model, elements and text nodes in document order.

#include <vector>

#include "ipc/CustomFormateurTexte.h"
#include "platform/xml/DocumentXml.h"

RESOURCESTRING(FormateurXml_RS_ErreurBalancementXml, "Des balises XML ouvrantes et fermantes ne concordent pas.");
RESOURCESTRING(FormateurXml_RS_XmlMalForme, "XML mal formé");
RESOURCESTRING(FormateurXml_RS_TypeNoeudInattendu, "Type de noeud inattendu");

class TFormateurXml : public TCustomFormateurTexte {
 public:
  explicit TFormateurXml(TStream* AFlux = nullptr, bool APossedeFlux = false);

  void EcrireChaine(const std::string& AValeur) override;
  std::string LireChaine() override { return LireTexte(); }
  std::string LireTexte() override;
  void DebutEcritureElement(const std::string& ANom) override;
  void DebutLectureElement(const std::string& ANom) override;
  void FinEcritureElement() override;
  void FinLectureElement() override {}

 private:
  void Charger();
  std::vector<std::string> FPile;
  int32_t FPosition = 0;
  bool FCharge = false;
  std::vector<TNoeudXml> FNoeuds;
};

// The dump of an object or interface in the trace format, as XML.
std::string XmlTraceInterface(IInterface* AInterface);
std::string XmlTraceObjet(IInterface* AObjet);
