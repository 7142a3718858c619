#include "core/MessageProtectionPolicy.h"

std::string NoteControleurDomaineLectureSeule() { return {}; }
