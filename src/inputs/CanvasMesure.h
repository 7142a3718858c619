#pragma once
// A canvas for measuring texts before a control has a form to draw in.
#include "platform/canvas/Canvas.h"

// Set to AFont; valid until the next call.
TCanvas& CanvasMesure(const TFont& AFont);
