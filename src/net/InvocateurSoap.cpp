/*
 * Keeps one process-wide table of SOAP port descriptions, keyed by interface GUID and guarded by a
 * mutex, and runs single calls by filling in the action, posting the envelope and parsing the
 * bytes that come back.
 */
#include "net/InvocateurSoap.h"

#include <map>
#include <mutex>

namespace {

std::mutex GVerrouPorts;
// A function-local static, so a filing made during another file's static initialisation finds the
// map already built.
std::map<TGUID, TDescriptionPortSoap>& Ports() {
  static std::map<TGUID, TDescriptionPortSoap> ports;
  return ports;
}

std::string RemplacerNomOperation(std::string AModele, const std::string& AOperation) {
  static const std::string marque = "%operationName%";
  size_t p = AModele.find(marque);
  if (p != std::string::npos) AModele.replace(p, marque.size(), AOperation);
  return AModele;
}

}  // namespace

void RecenserPortSoap(const TGUID& AIID, TDescriptionPortSoap ADescription) {
  std::lock_guard<std::mutex> v(GVerrouPorts);
  Ports()[AIID] = std::move(ADescription);
}

// The pointer outlives the lock: map nodes don't move when others are added and nothing here
// erases them, but refiling the same GUID changes what it points to.
const TDescriptionPortSoap* DescriptionPortSoap(const TGUID& AIID) {
  std::lock_guard<std::mutex> v(GVerrouPorts);
  auto it = Ports().find(AIID);
  return it == Ports().end() ? nullptr : &it->second;
}

TInvocateurSoap::TInvocateurSoap(IPtr<IWebNode> ATransport, const TDescriptionPortSoap& ADescription)
    : TObjetInterfacable(true), FTransport(std::move(ATransport)), FDescription(ADescription) {}

TReponseSoap TInvocateurSoap::Invoquer(const std::string& AOperation, const std::vector<TParametreSoap>& AParametres) {
  FTransport->SetOptions(FDescription.Soap12 ? wnoSOAP12 : 0);
  FTransport->PreparerAppel(RemplacerNomOperation(FDescription.ActionParDefaut, AOperation));
  std::vector<uint8_t> reponse = FTransport->PosterTexte(ConstruireEnveloppeSoap12(FDescription.EspaceNoms, AOperation, AParametres));
  return LireReponseSoap12(std::string_view(reinterpret_cast<const char*>(reponse.data()), reponse.size()));
}
