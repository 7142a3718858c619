#pragma once
// Texts of the class library's own errors, shared by the units that raise them.

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(SysConst_RS_SInvalidDateTime, "'%s' ne correspond pas à une date et une heure correctes");
RESOURCESTRING(SysConst_RS_SInvalidInteger, "'%s' n'est pas une valeur entière correcte");
RESOURCESTRING(SysConst_RS_SUnbalancedOperation, "Opération en file d'attente ou pile déséquilibrée");
RESOURCESTRING(SysConst_RS_SIntfCastError, "Interface non supportée");
