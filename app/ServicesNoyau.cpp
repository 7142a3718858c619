#include "ServicesNoyau.h"

#include "core/GestionIcu.h"
#include "core/HooksTraduction.h"
#include "core/OptionsWrapper.h"
#include "ipc/GestionAttenteMaxInterlocuteur.h"
#include "ipc/ImplGestionGlobaleEvenements.h"

void InstallerTraductions() {
  // Every text goes through the translation dictionary, built from the language module at the
  // first load on the main thread; a broken installation stops the program at initialisation.
  InstallerHooksTraduction();
}

void RecenserServicesNoyau() {
  // The application object creates the global events (and fires the closing notification through
  // them) with this factory.
  RecenserGestionGlobaleEvenements();
}

void InstallerServicesNoyau() {
  InstallerTraductions();
  // The program's sorted string lists and sets of strings follow the user's collation.
  InstallerComparateurListeChaines();
  InstallerComparateurEnsembleChaines();
  // The application's initialisation reads the registered options files.
  TOptionsWrapper::InstallerLectureAuDemarrage();
  RecenserServicesNoyau();
}

IPtr<IInterface> CreerPatienceAppelsDistants() {
  IPtr<IGestionAttenteMaxInterlocuteur> patience(Creer<TPatienceInterlocuteur>(true));
  return IPtr<IInterface>(static_cast<IInterface*>(patience.get()));
}
