#pragma once
// How an in-memory table copies and empties the records of its articles. A record type with
// managed fields (texts, TypeListe<T> lists) is copied field by field, sharing texts and list
// storage with the source until one of them is written; a record without them may be copied as
// raw bytes. The empty value is the record whose fields are all zero, empty or false.

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
class TArticle {
 public:
  static void CopierEnregistrement(const T& ASource, T& ADestination) { ADestination = ASource; }
  static void CopierEnregistrementBrut(const T& ASource, T& ADestination) {
    static_assert(std::is_trivially_copyable_v<T>, "raw copies are for records without managed fields");
    std::memcpy(static_cast<void*>(&ADestination), static_cast<const void*>(&ASource), sizeof(T));
  }
  static void EnregistrementVide(T& ADestination) { ADestination = T{}; }
};

// What a table is told of its article type's record.
struct TypeDescriptionEnregistrement {
  size_t Taille;
  bool AvecChampsGeres;
  void (*Copier)(const void* ASource, void* ADestination);
  void (*Vider)(void* ADestination);
};

template <class T>
TypeDescriptionEnregistrement DecrireEnregistrement() {
  TypeDescriptionEnregistrement d{};
  d.Taille = sizeof(T);
  d.AvecChampsGeres = !std::is_trivially_copyable_v<T>;
  if constexpr (std::is_trivially_copyable_v<T>)
    d.Copier = [](const void* s, void* t) { TArticle<T>::CopierEnregistrementBrut(*static_cast<const T*>(s), *static_cast<T*>(t)); };
  else
    d.Copier = [](const void* s, void* t) { TArticle<T>::CopierEnregistrement(*static_cast<const T*>(s), *static_cast<T*>(t)); };
  d.Vider = [](void* t) { TArticle<T>::EnregistrementVide(*static_cast<T*>(t)); };
  return d;
}
