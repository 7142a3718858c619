#pragma once
// The countries in which the maker distributes its products.

#include <cstdint>

enum TypePaysDistribution : uint8_t { FRANCE, ITALIE, BELGIQUE, SUISSE, PAYSBAS, ALLEMAGNE, ANGLETERRE, MAROC, CANADA, USA };
