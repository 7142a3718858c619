#pragma once
// The launcher: its content frames, its main window, the state manager that leads the user from the
// first entries to the opened console, and its application chain.

#include "shell/ApplicationLanceurSolvard.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/FrameLanceurSolvard.h"
#include "shell/FramesLanceur.h"
#include "shell/GestionEtatApplicationTm.h"
