#pragma once
// Class references and the interfaces of the class meta-information.
//
// A class reference (TClasse) is a pointer to the class's one TInfoClasse: its name, its parent's
// reference and its virtual constructor. A class that takes part in meta-information declares
// itself in its body with VR_CLASSE(Nom, Parent) (VR_CLASSE_RACINE(Nom) at the top of a family):
//
//   class TErreur : public TErreur_ {
//     VR_CLASSE(TErreur, TErreur_);
//     ...
//   };
//
// which gives Nom::Classe() (the static reference) and ClasseDe() (the object's actual class).

#include <string>
#include <type_traits>

#include "core/InterfaceExtensible.h"
#include "core/ObjetInterfacable.h"

struct TInfoClasse;
using TClasse = const TInfoClasse*;

struct TInfoClasse {
  const char* Nom;
  TClasse Parent;
  // The virtual constructor: a new object of exactly this class, its count at 0 (not referenced).
  // AAutoLiberation is passed to interfaced objects that take it. Null for abstract classes.
  IInterface* (*Construire)(bool AAutoLiberation);

  bool HeriteDe(TClasse AAutre) const {
    for (TClasse c = this; c; c = c->Parent)
      if (c == AAutre) return true;
    return false;
  }
};

// The virtual constructor VR_CLASSE files for a class: its constructor taking the AutoLiberation
// flag, else its default constructor; abstract classes have none.
template <class T>
IInterface* ConstruireClasse(bool AAutoLiberation) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_base_of_v<TObjetInterfacable, T> && std::is_constructible_v<T, bool>) {
    return static_cast<IInterface*>(Creer<T>(AAutoLiberation));
  } else if constexpr (std::is_base_of_v<TObjetInterfacable, T> && std::is_default_constructible_v<T>) {
    return static_cast<IInterface*>(Creer<T>());  // the class chooses its own lifetime
  } else if constexpr (std::is_base_of_v<IInterface, T> && std::is_default_constructible_v<T>) {
    return static_cast<IInterface*>(new T());
  } else {
    return nullptr;
  }
}

#define VR_DETAIL_CLASSE(Nom, ParentRef, Avant, Apres)                             \
 public:                                                                           \
  static TClasse Classe() {                                                        \
    static const TInfoClasse info{#Nom, ParentRef, &ConstruireClasse<Nom>};        \
    return &info;                                                                  \
  }                                                                                \
  Avant TClasse ClasseDe() const Apres { return Nom::Classe(); }                   \
                                                                                   \
 private:                                                                          \
  static_assert(true)

#define VR_CLASSE_RACINE(Nom) VR_DETAIL_CLASSE(Nom, nullptr, virtual, )
#define VR_CLASSE(Nom, Parent) VR_DETAIL_CLASSE(Nom, Parent::Classe(), , override)

class IMetaInfoClasse;

class IMetaInfo : public virtual IInterfaceExtensible {
 public:
  VR_INTERFACE(IMetaInfo, "{BD0B6898-ECD0-4D46-A6B3-E849B318AFCF}");
  virtual std::string GetNom() = 0;
};

class IMetaInfoClasse : public virtual IMetaInfo {
 public:
  VR_INTERFACE(IMetaInfoClasse, "{1032C9E9-1AF3-4EB9-BB34-476839E930CA}");
  virtual TClasse GetClasse() = 0;
  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasseParente() = 0;
};

class IAvecMetaInfoClasse : public virtual IInterface {
 public:
  VR_INTERFACE(IAvecMetaInfoClasse, "{754F21B9-99BF-4CA4-99E3-26A933E11CAA}");
  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasse() = 0;
};
