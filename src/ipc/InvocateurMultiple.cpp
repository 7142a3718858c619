/*
 * Runs queued deliveries in order until none is left, freeing each even if it throws.
 */
#include "ipc/InvocateurMultiple.h"

#include <memory>

TPileInvocationsMultiples::~TPileInvocationsMultiples() { Traiter(); }

void TPileInvocationsMultiples::Traiter() {
  TObjetEmpilable* o;
  while (TryDepiler(o)) {
    std::unique_ptr<TObjetEmpilable> liberer(o);
    static_cast<TInvocationMultiple*>(o)->Traiter();
  }
}
