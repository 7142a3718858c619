#pragma once
// The column display utility: what a list column shows in its title and how wide it starts,
// answered by name of column. Whoever builds the columns supplies an implementation (through the
// map of interfaces handed to the columns, or directly).

#include <cstdint>
#include <string>

#include "list/I_UtilitaireAffichageColonne.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Interface.h"

