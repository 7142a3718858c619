/*
 * Keeps a process-wide table from GUID to caster, through which interfaced objects answer queries,
 * and implements their atomic reference count.
 */
#include "platform/rtl/Interface.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {
struct TRegistreInterfaces {
  std::shared_mutex Verrou;
  std::unordered_map<TGUID, TCasterInterface> Casters;
};
TRegistreInterfaces& Registre() {
  // Built at the first call, because interfaces file themselves during static initialisation,
  // whose order between source files is not fixed.
  static TRegistreInterfaces r;
  return r;
}
}  // namespace

void RecenserInterface(const TGUID& AIID, TCasterInterface ACaster) {
  auto& r = Registre();
  std::unique_lock l(r.Verrou);
  r.Casters.emplace(AIID, ACaster);
}

TCasterInterface CasterInterface(const TGUID& AIID) {
  auto& r = Registre();
  std::shared_lock l(r.Verrou);
  auto it = r.Casters.find(AIID);
  return it == r.Casters.end() ? nullptr : it->second;
}

HRESULT TInterfacedObject::QueryInterface(const TGUID& AIID, IInterface*& AObjet) {
  AObjet = nullptr;
  if (auto caster = CasterInterface(AIID)) {
    if (IInterface* p = caster(this)) {
      p->_AddRef();
      AObjet = p;
      return S_OK;
    }
  }
  // Reached for an unfiled GUID as well as for an interface the object lacks; AObjet is then null.
  return E_NOINTERFACE;
}

int32_t TInterfacedObject::_AddRef() {
  return std::atomic_ref<int32_t>(FRefCount).fetch_add(1) + 1;
}

int32_t TInterfacedObject::_Release() {
  int32_t r = std::atomic_ref<int32_t>(FRefCount).fetch_sub(1) - 1;
  // The result comes from r, as FRefCount is gone once the object is deleted.
  if (r == 0) delete this;
  return r;
}

int32_t TInterfacedObject::RefCount() const {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(FRefCount)).load();
}
