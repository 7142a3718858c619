#pragma once
// A list copied as its user copies it, Ctrl+Shift+C with the keyboard on the list, and the clipboard
// read back field by field with Python's csv module.

#include <string>
#include <vector>

#include "list/ScriptPythonTest.h"
#include "list/VrSkinListe.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ws/SystemeFenetres.h"

inline std::vector<std::vector<std::string>> CopieCtrlMajC(TEcranVirtuel& AEcran, TVrSkinListe& AListe,
                                                            const std::string& APrefixe) {
  AListe.Liste().SetFocus();
  AEcran.Pilote.JusquAuRepos();
  AEcran.Pilote.Touche('C', ssCtrl | ssShift);
  AEcran.Pilote.JusquAuRepos();
  return LireAvecPython(TSystemeFenetres::Courant()->LirePressePapiers(), APrefixe);
}
