#pragma once
// Class-level singletons released in a fixed order at shutdown.
// A singleton class has a static Finaliser() that frees its instance and clears its class variable;
// its lazy accessor files the class once with Recenser when it creates the instance.

#include "core/ClasseNonInstanciable.h"

enum TypeGenreClasseFinalisable { cfFinalisationPrecoce, cfFinalisationTardive, cfFinalisationThread };

class TClasseFinalisable : public TClasseNonInstanciable {
 public:
  // Stands for a class reference: the class's Finaliser.
  using TClasseRef = void (*)();

  static void Recenser(TClasseRef AClasse, TypeGenreClasseFinalisable AGenre);
  template <class T>
  static void Recenser(TypeGenreClasseFinalisable AGenre) {
    Recenser(&T::Finaliser, AGenre);
  }
  // Early: the early list, then the calling thread's list. Late: those, then the late list.
  // Thread: the calling thread's list only. Each list is released from its last entry back.
  static void FinaliserTout(TypeGenreClasseFinalisable AGenre);
  // Number of classes filed under a genre (the calling thread's, for the thread genre).
  static int Nombre(TypeGenreClasseFinalisable AGenre);
};
