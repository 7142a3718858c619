#pragma once

#include <cstdint>

// Horizontal alignment of a text in its box (edits, DessinerTexteDansRect).
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
