#pragma once
// All the drawn controls, for the units that use several families.

#include "graphics/VrDrawButtons.h"
#include "graphics/VrDrawCheckMarks.h"
#include "graphics/VrDrawControl.h"
#include "graphics/VrDrawEdits.h"
#include "graphics/VrDrawGroupButtons.h"
#include "graphics/VrDrawZoneRects.h"
