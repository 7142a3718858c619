#pragma once
// The signal by which a test program's timer says that a test has run past its limit
// (tests/SurveillanceBlocage.cpp).

#include <csignal>

inline int SignalSurveillanceBlocage() { return SIGRTMIN + 6; }
