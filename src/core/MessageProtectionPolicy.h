#pragma once
// The note appended to failures that may come from the user's protected keys when the computer's
// domain controller is read-only. This system runs outside any Windows domain: there is no domain
// controller to ask, so the note is always empty (the design's answer when the look-up fails).

#include <string>

std::string NoteControleurDomaineLectureSeule();
