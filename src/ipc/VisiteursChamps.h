#pragma once
// The two sides of a class's fields on a formatter. A class names its fields once, in their order,
// in a VisiterChamps(AVisiteur) template; its Serialiser hands it a TEcrivainChamps, which writes
// each value, and its Deserialiser a TLecteurChamps, which fills each field. Lecture tells a
// visiting function which side it runs for, for what only a reader does (a layout computed again).

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/CustomFormateur.h"
#include "ipc/Serialisation.h"

struct TEcrivainChamps {
  static constexpr bool Lecture = false;
  IFormatter* F;
  TypeClasseFormatSerialisation Format = nullptr;
  void Chaine(const std::string& A) const { F->EcrireChaine(A); }
  void Entier(int32_t A) const { F->EcrireEntier(A); }
  void Cardinal(uint32_t A) const { F->EcrireEntier(static_cast<int32_t>(A)); }
  void Entier64(int64_t A) const { F->EcrireInt64(A); }
  void Octet(uint8_t A) const { F->EcrireUInt8(A); }
  void Booleen(bool A) const { F->EcrireBooleen(A); }
  void Guid(const TGUID& A) const { F->EcrireGuid(A); }
  void TableauEntiers(const std::vector<int32_t>& A) const { F->EcrireTableauEntiers(A); }
  // An object held in place (never nil), written by the visitor's format.
  template <class TObjet>
  void Objet(TObjet* A) const {
    Format->SerialiserInterface(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(A)), F, Format);
  }
  // A list that writes and reads itself (Ecrire, Lire) in the visitor's format.
  template <class TListe>
  void Descriptions(TListe& A) const {
    A.Ecrire(F, Format);
  }
  // A vector: its count, then each element as AElement names its fields.
  template <class T, class TElement>
  void Liste(std::vector<T>& A, const TElement& AElement) const {
    F->EcrireEntier(static_cast<int32_t>(A.size()));
    for (auto& e : A) AElement(e);
  }
};

struct TLecteurChamps {
  static constexpr bool Lecture = true;
  IFormatter* F;
  TypeClasseFormatSerialisation Format = nullptr;
  void Chaine(std::string& A) const { A = F->LireChaine(); }
  void Entier(int32_t& A) const { A = F->LireEntier(); }
  void Cardinal(uint32_t& A) const { A = static_cast<uint32_t>(F->LireEntier()); }
  void Entier64(int64_t& A) const { A = F->LireInt64(); }
  void Octet(uint8_t& A) const { A = F->LireUInt8(); }
  void Booleen(bool& A) const { A = F->LireBooleen(); }
  void Guid(TGUID& A) const { A = F->LireGuid(); }
  void TableauEntiers(std::vector<int32_t>& A) const { A = F->LireTableauEntiers(); }
  template <class TObjet>
  void Objet(TObjet* A) const {
    Format->DeserialiserInterface(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(A)), F, Format);
  }
  template <class TListe>
  void Descriptions(TListe& A) const {
    A.Lire(F, Format);
  }
  // The count is bounded by what is left of the stream: each element takes at least a byte.
  template <class T, class TElement>
  void Liste(std::vector<T>& A, const TElement& AElement) const {
    const int32_t n = F->LireEntier();
    A.assign(static_cast<size_t>(TCustomFormateur::CompteLu(n, F->GetFlux(), 1)), {});
    for (auto& e : A) AElement(e);
  }
};
