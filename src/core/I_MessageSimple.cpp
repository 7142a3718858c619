/*
 * Passes messages and questions to the handler on top of a stack. The shortcut functions at the
 * end fill in kind, buttons and options and call AfficherMessageSimple, which checks the thread,
 * fetches the registered stack and forwards the call to it. When nobody can be asked, a fixed
 * answer is returned instead.
 */
#include "core/I_MessageSimple.h"

#include "core/SingletonDictionnaireExtensions.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysConst.h"
#include "platform/thread/ThreadPrincipal.h"

TPileGestionMessageSimple::TPileGestionMessageSimple(const IPtr<IGestionMessageSimple>& AGestion)
    : TObjetInterfacable(true) {
  // A null handler given here leaves the stack empty, so showing a message raises; one given to
  // Empiler is stored and answers silently.
  if (AGestion) FPile.push_back(AGestion);
}

const IPtr<IGestionMessageSimple>& TPileGestionMessageSimple::Sommet() const {
  if (FPile.empty()) throw EListError(LoadResString(SysConst_RS_SUnbalancedOperation));
  return FPile.back();
}

int32_t TPileGestionMessageSimple::AfficherMessage(bool AAfficher, const std::string& ATexte,
                                                   const std::string& ATitre, uint8_t AGenre, uint16_t ABoutons,
                                                   void* AExtra, bool AOption1, bool AOption2, bool AOption3,
                                                   bool AOption4) {
  // A copy: the handler may push or pop while its message is shown.
  IPtr<IGestionMessageSimple> gestion = Sommet();
  // The top is null after Empiler(nullptr): until the matching Depiler, messages are not shown and
  // get the answer 6.
  if (!gestion) return ResultatMessageSimpleSansGestionnaire;
  return gestion->AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AExtra, AOption1, AOption2, AOption3,
                                  AOption4);
}

int32_t TPileGestionMessageSimple::AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre,
                                                            uint32_t ADelai, uint8_t AGenre, uint16_t ABoutons,
                                                            bool AOption1, bool AOption2, bool AOption3) {
  IPtr<IGestionMessageSimple> gestion = Sommet();
  if (!gestion) return 0;
  return gestion->AfficherMessageAvecDelai(ATexte, ATitre, ADelai, AGenre, ABoutons, AOption1, AOption2, AOption3);
}

void TPileGestionMessageSimple::Empiler(const IPtr<IGestionMessageSimple>& AGestion) { FPile.push_back(AGestion); }

void TPileGestionMessageSimple::Depiler() {
  // Called only for its exception: pop_back on an empty vector is undefined behaviour.
  Sommet();
  // Held until the function returns, so a handler destroyed here goes after the vector has shrunk
  // and may use the stack from its destructor.
  IPtr<IGestionMessageSimple> gestion = std::move(FPile.back());
  FPile.pop_back();
}

IPtr<IPileGestionMessageSimple> GetGestionMessageSimple() {
  IPtr<IPileGestionMessageSimple> pile;
  if (!EstThreadPrincipal()) return pile;
  TSingletonDictionnaireExtensions::TryGet<IPileGestionMessageSimple>(pile);
  return pile;
}

int32_t AfficherMessageSimple(bool AAfficher, const std::string& ATexte, const std::string& ATitre, uint8_t AGenre,
                              uint16_t ABoutons, void* AExtra, bool AOption1, bool AOption2, bool AOption3,
                              bool AOption4) {
  // Tested before fetching the stack, because GetGestionMessageSimple returns an empty pointer
  // both off the main thread and when no stack is registered. Without this line, a question from a
  // worker thread would get 6 (yes) instead of 7 (no).
  if (!EstThreadPrincipal()) return ResultatMessageSimpleNegatif;
  IPtr<IPileGestionMessageSimple> pile = GetGestionMessageSimple();
  if (!pile) return ResultatMessageSimpleSansGestionnaire;
  return pile->AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AExtra, AOption1, AOption2, AOption3,
                               AOption4);
}

int32_t DemanderConfirmationSimple(const std::string& ATexte, const std::string& ATitre, bool AOption4) {
  // Callers must compare the result with 6 or 7, not test it as a boolean: both are non-zero.
  return AfficherMessageSimple(true, ATexte, ATitre, 1, 3, nullptr, false, true, false, AOption4);
}

int32_t AfficherInformationSimple(const std::string& ATexte, const std::string& ATitre, bool AOption4) {
  return AfficherMessageSimple(true, ATexte, ATitre, 0, 8, nullptr, false, true, false, AOption4);
}

int32_t AfficherMessageOk(const std::string& ATexte, bool AOption4) {
  return AfficherMessageSimple(true, ATexte, "", 3, 8, nullptr, false, true, false, AOption4);
}

int32_t AfficherErreurSimple(const std::string& ATexte, const std::string& ATitre, bool AOption4) {
  return AfficherMessageSimple(true, ATexte, ATitre, GenreMessageErreur, 8, nullptr, false, true, false, AOption4);
}

void AfficherMessageOkAvecTitre(const std::string& ATexte, const std::string& ATitre, bool AOption4) {
  AfficherMessageSimple(true, ATexte, ATitre, 3, 8, nullptr, false, true, false, AOption4);
}
