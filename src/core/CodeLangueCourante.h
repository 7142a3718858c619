#pragma once
// The IETF tag of the current interface language: each translation of the string table holds its
// own language's tag.

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(CodeLangueCourante_RS_SP_CodeLangueIetf, "fr-FR");
