/*
 * Stores an object in an XML element under the registered name of its class, and on reading looks
 * that name up to create an instance, which then fills itself from the same element.
 */
#include "ipc/FSSerialisationXml.h"

#include "ipc/Instanciateur.h"
#include "platform/rtl/SysConst.h"

namespace {
const bool GRecense = (TSingletonMetaInfo::DeclarerAuDemarrage([] {
                          TSingletonMetaInfo::GetMetaInfo(IIDDe<IFSSerialisableXml>(), "IFSSerialisableXml");
                        }),
                        true);
}

void TFSSerialisationXml::SerialiserDansXml(TNoeudXml& AElement, IFSSerialisableXml* AObjet) {
  (void)GRecense;
  if (!AObjet) return;
  {
    // The lock covers only the use of the meta-information and is released before the object
    // writes itself.
    TVerrouMetaInfo verrou;
    IPtr<IMetaInfoClasse> m = AObjet->GetMetaInfoClasse();
    // A class without meta-information gets an empty name, which DeserialiserDepuisXml reads back
    // as a null result.
    AElement.SetAttribut("metainfo", m ? m->GetNom() : std::string());
  }
  AObjet->SerialiserDansXml(AElement);
}

IPtr<IFSSerialisableXml> TFSSerialisationXml::DeserialiserDepuisXml(const TNoeudXml& AElement) {
  std::string nom = AElement.AAttribut("metainfo") ? AElement.Attribut("metainfo") : std::string();
  if (nom.empty()) return nullptr;
  IPtr<IInterface> objet;
  {
    TVerrouMetaInfo verrou;
    IPtr<IMetaInfo> m = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    IPtr<IInstanciateur> inst;
    // An unknown name and a class that cannot be instantiated end in the same exception, which
    // carries the name.
    if (!m || !Supports<IInstanciateur>(m, inst))
      throw Exception(LoadResString(FSSerialisationXml_RS_MetaInfoInconnue) + nom);
    objet = inst->InstancierInterface();
  }
  IPtr<IFSSerialisableXml> r;
  if (!Supports<IFSSerialisableXml>(objet, r)) throw EIntfCastError(LoadResString(SysConst_RS_SIntfCastError));
  r->DeserialiserDepuisXml(AElement);
  return r;
}
