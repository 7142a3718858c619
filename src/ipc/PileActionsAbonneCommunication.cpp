#include "ipc/PileActionsAbonneCommunication.h"
