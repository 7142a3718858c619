#pragma once
// The level of the application chain that binds the application object to the window layer: it
// installs the idle and message handlers, registers the wait service that keeps windows alive
// while the program waits, wires the start-up hooks that need a window layer (the screen's
// resolution, the theme's system colours, the options-file question), creates the main form and
// runs the message loop under the main-loop condition, then stops the application services and
// frees the forms.

#include <functional>
#include <string>

#include "core/ApplicationTremalin.h"
#include "platform/ui/Application.h"
#include "shell/AttenteApplicationVcl.h"
#include "shell/I_EspionF11.h"

class TApplicationTremalinVcl : public TApplicationTremalin {
 public:
  using TApplicationTremalin::TApplicationTremalin;

  // The handler of every message taken from the queue (OnMessage of the application).
  virtual void TraiterMessage(TMsg& AMsg, bool& AHandled);
  // The OnIdle handler: the idle services; Done stays true only when all of them are done.
  void SurInactivite(bool& ADone);
  // Makes the F11 control spy's factory (installed by the diagnostics); empty: F11 does nothing.
  static std::function<IPtr<IInstanciateurFicheEspionStructureF11>()>& FabriqueEspionF11();
  // The release of F11 while the option EspionStructureTremalin is on: the spy's factory, made on
  // first use and kept for the run, opens the spy; true when a spy was shown (the key is handled).
  bool TraiterToucheEspionF11(const TMsg& AMsg);
  // Sets the short date format from the regional order of day, month and year.
  virtual void AppliquerFormatsRegionaux();

  // Creates a form of the application (the first one becomes the main form) with the default look:
  // the one way the program makes its windows, which the pictures of them are taken from too.
  template <class T, class... A>
  static T* CreerFiche(A&&... AArgs) {
    T* f = Application().CreateForm<T>(std::forward<A>(AArgs)...);
    AppliquerLookParDefaut(f);
    return f;
  }

 protected:
  void Initialiser() override;
  void Executer() override;
  void Finaliser() override;
  void TraiterErreurInitialisation(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurExecution(const std::string& AClasse, const std::string& AMessage) override;
  void TraiterErreurFinalisation(const std::string&, const std::string&) override {}

  virtual void CreerFichePrincipale() {}
  virtual void ApresBouclePrincipale() {}
  // Called once when the loop takes the quit message.
  virtual void SurMessageQuitter() {}
  // The window-system backend when none is installed yet (the program's real windows).
  virtual void InstallerSystemeFenetres();

 private:
  static void AppliquerLookParDefaut(TForm* AForm);
  IPtr<TAttenteApplicationVcl> FAttente;
  std::unique_ptr<TSystemeFenetres> FSysteme;
  IPtr<IInstanciateurFicheEspionStructureF11> FEspionF11;
};
