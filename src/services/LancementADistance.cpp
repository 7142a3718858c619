/*
 * Works out how the process was started, from its command line and the place of the executable,
 * and keeps the answer in a single object created at the first request.
 */
#include "services/LancementADistance.h"

#include "core/LigneDeCommande.h"
#include "core/VrPath.h"
#include "services/VrPartition.h"

namespace {
TLancementADistance* GLancement = nullptr;
}

TLancementADistance::TLancementADistance() {
  FEstLanceSurDisqueDistant = TLigneDeCommande::ParametrePresent("DebugSimulerDistant") ||
                              TVrPartition::EstDisqueDistant(TPath::CheminStandard());
  FEstInitialementLanceSurDisqueDistant = TLigneDeCommande::ParametrePresent("CopieLocale");
  TLigneDeCommande::ValeurParam("ExeOriginal", FExeOriginalDistant);
}

// With ExeOriginal naming X, the parameters "CopieLocale ExeOriginal X -a" give "X -a ", trailing
// blank included.
std::string TLancementADistance::LigneDeCommandeOriginale() const {
  std::string r = FExeOriginalDistant + " ";
  int n = TLigneDeCommande::ParamCount();
  for (int i = 1; i <= n; ++i) {
    if (TLigneDeCommande::IemeParametreEst(i, "CopieLocale")) continue;
    if (TLigneDeCommande::IemeParametreEst(i, "ExeOriginal") || TLigneDeCommande::IemeParametreEst(i, "Contexte")) {
      // Steps over the parameter's value; the loop's own increment then passes to the next
      // parameter.
      ++i;
      continue;
    }
    r += TLigneDeCommande::ParamStr(i) + " ";
  }
  return r;
}

TLancementADistance& TSingletonLancementADistance::GetLancementADistance() {
  if (!GLancement) {
    GLancement = new TLancementADistance();
    TClasseFinalisable::Recenser<TSingletonLancementADistance>(cfFinalisationPrecoce);
  }
  return *GLancement;
}

void TSingletonLancementADistance::Finaliser() {
  delete GLancement;
  // Resetting the pointer lets a later request build a new object instead of using the deleted
  // one.
  GLancement = nullptr;
}
