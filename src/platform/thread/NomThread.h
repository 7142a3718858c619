#pragma once
// Thread names. The system keeps at most 15 bytes of a thread's name (what debuggers and ps show);
// the full name is kept beside it and is what NomThread answers.

#include <string>

// Names the calling thread: the full text is kept, the system gets its first 15 bytes cut on a
// character boundary. The main thread's system name is left alone: it is the process's name.
void DefinirNomThread(const std::string& ANom);
// The calling thread's full name, as given to DefinirNomThread (empty when never named).
std::string NomThread();
// The name as the system holds it for the calling thread.
std::string NomThreadSysteme();
// The longest prefix of ANom, at most AOctets bytes long, that does not cut a UTF-8 character.
std::string CouperSurCaractere(const std::string& ANom, size_t AOctets);
