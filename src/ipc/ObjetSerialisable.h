#pragma once
// Objects that write their own data through a formatter and are created again, on the reading
// side, from the name of their class through the instantiators filed in its meta-information.
//
// Each serialisable class declares itself in its body:
//
//   class TMonObjet : public TObjetSerialisable {
//     VR_SERIALISABLE(TMonObjet, TObjetSerialisable);
//    public:
//     explicit TMonObjet(bool AAutoLiberation = true) : TObjetSerialisable(AAutoLiberation) {}
//     void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
//     void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
//   };
//
// and a class that may be read must be declared before the first read:
// VR_DECLARER_SERIALISABLE(TMonObjet) in its source file (DeclarerMetaInfoClasse at start-up).

#include "core/ListeMetaInfo.h"
#include "ipc/FSTout.h"
#include "ipc/Instanciateur.h"

// The meta-information of a class, its instantiators declared by ADeclarer when it has none yet.
IPtr<IMetaInfoClasse> DeclarerMetaInfoClasseDe(TClasse AClasse, void (*ADeclarer)(IMetaInfoClasse*));
// Attaches an instantiator to a meta-information under the GUID of the interface I.
template <class I>
void AjouterInstanciateur(IMetaInfoClasse* AMetaInfo, IPtr<IAvecConteneur> AInstanciateur) {
  AMetaInfo->AjouterInterfaceDeleguee(IIDDe<I>(), AInstanciateur);
}

#define VR_SERIALISABLE(Nom, Parent)                                                    \
  VR_CLASSE(Nom, Parent);                                                               \
                                                                                        \
 public:                                                                                \
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {                               \
    return DeclarerMetaInfoClasseDe(Nom::Classe(), &Nom::DeclarerInstanciateurs);       \
  }                                                                                     \
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return Nom::DeclarerMetaInfoClasse(); } \
                                                                                        \
 private:                                                                               \
  static_assert(true)

#define VR_DECLARER_SERIALISABLE(Nom)                                                         \
  namespace {                                                                                 \
  [[maybe_unused]] const bool VR_PP_CAT(GDeclare_, Nom) =                                     \
      (TSingletonMetaInfo::DeclarerAuDemarrage([] { Nom::DeclarerMetaInfoClasse(); }), true); \
  }                                                                                           \
  static_assert(true)

class IInstanciateurObjetSerialisable : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurObjetSerialisable, "{A664AAF8-770B-407F-A93F-BDA33DEF5137}");
  virtual IInterface* InstancierObjetSerialisable(bool AAutoLiberation) = 0;
};

class TInstanciateurObjetSerialisable : public TCustomInstanciateur, public virtual IInstanciateurObjetSerialisable {
 public:
  using TCustomInstanciateur::TCustomInstanciateur;
  IInterface* Instancier() override { return InstancierObjetSerialisable(false); }
  IInterface* InstancierObjetSerialisable(bool AAutoLiberation) override {
    return FClasse && FClasse->Construire ? FClasse->Construire(AAutoLiberation) : nullptr;
  }
};

class TObjetSerialisable : public TObjetInterfacable, public virtual IFSTout, public virtual IAvecMetaInfoClasse {
  VR_CLASSE_RACINE(TObjetSerialisable);

 public:
  explicit TObjetSerialisable(bool AAutoLiberation) : TObjetInterfacable(AAutoLiberation) {}

  void Serialiser(IFormatter*, TypeClasseFormatSerialisation) override {}
  void Deserialiser(IFormatter*, TypeClasseFormatSerialisation) override {}

  static void DeclarerInstanciateurs(IMetaInfoClasse* AMetaInfo);
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    return DeclarerMetaInfoClasseDe(Classe(), &TObjetSerialisable::DeclarerInstanciateurs);
  }
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return DeclarerMetaInfoClasse(); }
};

#include "ipc/InfoType.h"  // VR_PP_CAT
