#pragma once
// The main thread: the thread that started the process (the one that ran static initialisation).

#include <thread>

std::thread::id IdThreadPrincipal();
bool EstThreadPrincipal();
