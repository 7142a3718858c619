#pragma once
// The check of a new hosting password against the hosting's rules.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClasseNonInstanciable.h"
#include "core/Type_OptionsGenerationMotDePasse.h"
#include "net/Codage.h"

class TUtilitaireMotDePasse : public TClasseNonInstanciable {
 public:
  // True when the password is acceptable. OGMDP_AvecControleIdentifiantDifferent asks nothing of
  // the text itself: the caller passes the login and name as forbidden strings and tells through
  // AInterdireMDPIdentique / AMotDePasseIdentique whether the password may equal the current one.
  static bool VerifContrainte(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                              const std::string& AMotDePasse, const std::vector<std::string>& AChainesInterdites,
                              bool AInterdireMDPIdentique, bool AMotDePasseIdentique, TypesPwdChar& AErrTypesManquants,
                              bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines);
};
