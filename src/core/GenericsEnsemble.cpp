#include "core/GenericsEnsemble.h"

#include <string>

// The instantiations the whole program uses most, compiled once here.
template class TypeEnsemble<uint32_t>;
template class TypeEnsemble<int32_t>;
template class TypeEnsemble<std::string>;
