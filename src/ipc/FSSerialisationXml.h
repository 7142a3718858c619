#pragma once
// Objects stored into an XML element and created again from it: the element carries the class's
// meta-information name in its attribute "metainfo", the object writes the rest.

#include "core/ListeMetaInfo.h"
#include "platform/xml/DocumentXml.h"

RESOURCESTRING(FSSerialisationXml_RS_MetaInfoInconnue, "Meta info inconnue ");

class IFSSerialisableXml : public virtual IAvecMetaInfoClasse {
 public:
  VR_INTERFACE(IFSSerialisableXml, "{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}");
  virtual void SerialiserDansXml(TNoeudXml& AElement) = 0;
  virtual void DeserialiserDepuisXml(const TNoeudXml& AElement) = 0;
};

class TFSSerialisationXml {
 public:
  static void SerialiserDansXml(TNoeudXml& AElement, IFSSerialisableXml* AObjet);
  // Empty for an element without "metainfo".
  static IPtr<IFSSerialisableXml> DeserialiserDepuisXml(const TNoeudXml& AElement);
};
