/*
 * Sends a failed assertion to the handling chosen for the kind of thread it failed on, and
 * remembers those the developer silenced. Installing swaps the process's handler for
 * IntercepteurAssert and keeps the former one in GPrecedent, which Standard calls and restoring
 * puts back. In dialog mode the failure goes through the ignored set, then the debugger's output,
 * then the dialog, whose answer may break, go on, add to the set or fall back on Standard.
 * Installing and restoring both empty the set.
 */
#include "diagnostics/Debug_IntercepteurAssert.h"

#include <mutex>
#include <set>
#include <string>

#include "core/OptionsLibrairies.h"
#include "diagnostics/Debug_BreakPoint.h"
#include "diagnostics/Debug_PointDArret.h"
#include "platform/rtl/Assertion.h"
#include "platform/thread/ThreadPrincipal.h"

namespace {
// Assertions may fail on several threads at once: the set is kept under a lock. An assertion is
// known by its file and line: its code address is not reliable here (an assertion in tail position
// is reached by a jump, and then the address is its caller's).
std::mutex GVerrou;
std::set<std::pair<std::string, int>> GIgnorees;
// Null while no handler is saved. InstallerIntercepteurAssert relies on it to act once, and
// Standard then falls back on the library's own handler.
TGestionnaireAssertion GPrecedent = nullptr;

void ViderIgnorees() {
  std::lock_guard<std::mutex> l(GVerrou);
  GIgnorees.clear();
}

// The cast keeps accented text out: the byte 0xC3 of a UTF-8 letter is 195 unsigned, but -61 where
// char is signed, which would pass for a control character.
bool EstBlancOuControle(char C) { return static_cast<unsigned char>(C) <= ' '; }

std::string Rogner(const std::string& A) {
  size_t d = 0, f = A.size();
  while (d < f && EstBlancOuControle(A[d])) ++d;
  while (f > d && EstBlancOuControle(A[f - 1])) --f;
  return A.substr(d, f - d);
}

// "src/core/a.cpp" gives "a.cpp"; a path without a slash comes back whole.
std::string SansDossier(const std::string& AChemin) {
  const size_t p = AChemin.find_last_of('/');
  return p == std::string::npos ? AChemin : AChemin.substr(p + 1);
}

void Standard(const char* AExpression, const char* AMessage, const char* AFichier, int ALigne, const void* AAdresse) {
  TGestionnaireAssertion g = GPrecedent ? GPrecedent : &GestionnaireAssertionStandard;
  g(AExpression, AMessage, AFichier, ALigne, AAdresse);
}
}  // namespace

void InstallerIntercepteurAssert() {
  ViderIgnorees();
  // A second install would save the interceptor as its own predecessor, and Standard would then
  // call it without end.
  if (GPrecedent) return;
  GPrecedent = DefinirGestionnaireAssertion(&IntercepteurAssert);
}

void RestaurerIntercepteurAssert() {
  ViderIgnorees();
  // A handler set on top since then stays in place, and GPrecedent is kept, so the interceptor can
  // still reach its saved handler if it is called.
  if (GestionnaireAssertion() != &IntercepteurAssert) return;
  DefinirGestionnaireAssertion(GPrecedent == &GestionnaireAssertionStandard ? nullptr : GPrecedent);
  GPrecedent = nullptr;
}

bool AssertionIgnoree(const char* AFichier, int ALigne) {
  std::lock_guard<std::mutex> l(GVerrou);
  return GIgnorees.count({AFichier ? AFichier : "", ALigne}) != 0;
}

void IntercepteurAssert(const char* AExpression, const char* AMessage, const char* AFichier, int ALigne,
                        const void* AAdresse) {
  const auto& options = OptionsLibrairiesGlobales().assertions;
  const TypeOptionAssert mode = EstThreadPrincipal() ? options.OptionAssertThreadPrincipal : options.OptionAssertAutreThread;
  TOutilsDebogueur& debogueur = OutilsDebogueur();
  switch (mode) {
    case cAssertAsmInt3:
      if (debogueur.Attache()) debogueur.Arreter();
      return;
    case cAssertDialogue:
      break;
    case cAssertStd:
    default:
      Standard(AExpression, AMessage, AFichier, ALigne, AAdresse);
      return;
  }
  // The ignored set counts in dialog mode alone: a silenced assertion still gets the two other
  // handlings.
  if (AssertionIgnoree(AFichier, ALigne)) return;
  // Without a message of its own, an assertion is described by its expression.
  const std::string message = AMessage ? AMessage : (AExpression ? AExpression : "");
  const std::string fichier = AFichier ? AFichier : "";
  const std::string ligne = std::to_string(ALigne);
  if (debogueur.Attache()) debogueur.Envoyer("Assertion non valide " + fichier + "(" + ligne + ") :" + message);
  const std::string lieu = SansDossier(fichier) + " (ligne " + ligne + ")";
  std::string titre, texte;
  if (Rogner(message).empty()) {
    titre = "Assertion non valide : " + lieu;
    texte = lieu + "\n\n(Aucun message)";
  } else {
    texte = lieu + "\n\n" + message;
    titre = message == "Echec de l'assertion" ? message : "Assertion non valide : " + message;
  }
  const std::string confirmation =
      "Etes vous certains de vouloir désactiver cette assertion ?\n\n" + fichier + "\nLigne : " + ligne;
  switch (DemanderPointDArret(titre, texte, confirmation)) {
    case KPointDArretToujoursIgnorer: {
      // The lock is taken after the dialog has closed, never while it waits for an answer. The key
      // uses the same empty text for a null file as AssertionIgnoree, so the lookup finds it.
      std::lock_guard<std::mutex> l(GVerrou);
      GIgnorees.insert({fichier, ALigne});
      return;
    }
    case KPointDArretArreter:
      if (debogueur.Attache()) debogueur.Arreter();
      return;
    case KPointDArretSansReponse:
      // Nobody could be asked: the standard handling stops the run.
      Standard(AExpression, AMessage, AFichier, ALigne, AAdresse);
      return;
    default:
      return;
  }
}
