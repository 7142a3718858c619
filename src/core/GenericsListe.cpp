#include "core/GenericsListe.h"

#include <string>

// The instantiations the whole program uses most, compiled once here.
template class TypeListe<uint32_t>;
template class TypeListe<int32_t>;
template class TypeListe<std::string>;
