/*
 * Holds the factory for the global events service in a process-wide atomic pointer, null until one
 * is installed.
 */
#include "core/I_GestionGlobaleEvenements.h"

#include <atomic>

namespace {
std::atomic<TFabriqueGestionGlobaleEvenements> GFabrique{nullptr};
}

void DefinirFabriqueGestionGlobaleEvenements(TFabriqueGestionGlobaleEvenements AFabrique) { GFabrique = AFabrique; }

TFabriqueGestionGlobaleEvenements FabriqueGestionGlobaleEvenements() { return GFabrique; }
