/*
 * Routes calls on a generated interface to a concentrator and manages the end of the generated
 * object's life. ConstruireInterface finds the declaration by GUID and creates the implementation
 * with this object as receiver and container. On destruction, the implementation is switched to a
 * receiver that raises and is handed to TSingletonInjecteurCode. That class keeps a list guarded
 * by one mutex, emptied of expired entries when an implementation is built or parked, and entirely
 * by Finaliser.
 */
#include "ipc/ConcentrateurDInterface.h"

#include <mutex>

#include "core/VrTickCount.h"
#include "platform/rtl/Format.h"

namespace {

// The receiver of a released implementation: every call fails.
class TRecepteurLibere : public IRecepteurAppels {
 public:
  void Invoquer(int32_t, void*) override {
    throw Exception(LoadResString(ConcentrateurDInterface_RS_AccesVTableLiberee));
  }
};
// Shared by the parked implementations, which is possible because it holds no state.
TRecepteurLibere GRecepteurLibere;

constexpr int64_t DelaiParcage = 600000;

struct TParque {
  TInterfaceGeneree* Generee;
  int64_t TickcountMax;
};

std::mutex& VerrouInjecteur() {
  static std::mutex m;
  return m;
}
// Null until the first parking and again after Finaliser; the callers test for that.
std::vector<TParque>*& Parques() {
  static std::vector<TParque>* p = nullptr;
  return p;
}

// The caller must hold VerrouInjecteur: std::mutex is not recursive, so taking it here would
// deadlock.
void PurgerSousVerrou(int64_t AMaintenant) {
  auto* p = Parques();
  if (!p) return;
  // Walking backwards keeps the indexes still to visit valid after an erase.
  for (size_t i = p->size(); i-- > 0;) {
    // The limit itself is not yet expired: an entry parked at tick 1000 has limit 601000 and goes
    // from 601001 on.
    if ((*p)[i].TickcountMax < AMaintenant) {
      delete (*p)[i].Generee;
      p->erase(p->begin() + static_cast<ptrdiff_t>(i));
    }
  }
}

}  // namespace

void TSingletonInjecteurCode::Parquer(TInterfaceGeneree* AGeneree) {
  int64_t maintenant = TickCountMs();
  std::lock_guard l(VerrouInjecteur());
  PurgerSousVerrou(maintenant);
  if (!Parques()) {
    Parques() = new std::vector<TParque>();
    // Registered along with the creation of the list, so a program that parks nothing has nothing
    // to finalise.
    TClasseFinalisable::Recenser<TSingletonInjecteurCode>(cfFinalisationPrecoce);
  }
  Parques()->push_back({AGeneree, maintenant + DelaiParcage});
}

void TSingletonInjecteurCode::Purger() {
  int64_t maintenant = TickCountMs();
  std::lock_guard l(VerrouInjecteur());
  PurgerSousVerrou(maintenant);
}

// Counts expired entries too, as long as no purge has removed them.
size_t TSingletonInjecteurCode::NombreParques() {
  std::lock_guard l(VerrouInjecteur());
  return Parques() ? Parques()->size() : 0;
}

void TSingletonInjecteurCode::Finaliser() {
  std::lock_guard l(VerrouInjecteur());
  if (auto* p = Parques()) {
    for (auto& e : *p) delete e.Generee;
    delete p;
    Parques() = nullptr;
  }
}

TConcentrateurDInterface::~TConcentrateurDInterface() {
  if (FGeneree) {
    // The receiver is replaced first, because the generated object would otherwise keep calling
    // this concentrator during and after its destruction.
    FGeneree->SetRecepteur(&GRecepteurLibere);
    FGeneree->SetConteneur(nullptr, false);
    TSingletonInjecteurCode::Parquer(FGeneree);
  }
}

void TConcentrateurDInterface::ConstruireInterface(const IPtr<IInfoServiceInvocable>& AInfo) {
  FInfo = AInfo;
  FDescription = DescriptionInterface(AInfo->GetGuidService());
  if (!FDescription)
    throw Exception(FormatRes(ConcentrateurDInterface_RS_InterfaceNonDeclaree_S, {AInfo->GetGuidService().ToString()}));
  TSingletonInjecteurCode::Purger();
  FGeneree = FDescription->CreerImplementation(this, false);
  // Queries and counts made through the generated interface land on this concentrator (and so
  // on its owner).
  FGeneree->SetConteneur(IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this))), true);
}

IInterface* TConcentrateurDInterface::InterfaceGeneree() const {
  return FGeneree ? static_cast<IInterface*>(static_cast<TObjetInterfacable*>(FGeneree)) : nullptr;
}

IPtr<IInterface> TConcentrateurDInterface::GetInterfaceGeneree() { return IPtr<IInterface>(InterfaceGeneree()); }

bool TConcentrateurDInterface::ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) {
  if (TObjetInterfacable::ObtenirInterface(AIID, AObjet)) return true;
  if (FGeneree && FInfo && AIID == FInfo->GetGuidService()) {
    // The generated object's face for the service's interface.
    auto caster = CasterInterface(AIID);
    IInterface* face = caster ? caster(InterfaceGeneree()) : nullptr;
    if (!face) return false;
    // The caller receives a counted reference, as a query must give.
    face->_AddRef();
    AObjet = face;
    return true;
  }
  return false;
}

void TConcentrateurDInterface::InvoquerSurCible(IInterface* ACible, const TDescriptionInterface& ADescription,
                                                int32_t ARang, void* ATrame) {
  ADescription.Invoquer(ACible, ARang, ATrame);
}
