#pragma once
// The SOAP client side that the hosting ports are built on: a transport (IWebNode) posts one
// envelope and hands back the answer; an invoker (TInvocateurSoap) builds the envelope of one
// operation of a port, sets the transport's action and SOAP version, and reads the answer or raises
// the fault. Port interfaces are filed with their namespace, action pattern and implementation,
// so that a factory can hand out any filed port over any transport.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "net/EnveloppeSoap.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/ResourceString.h"
#include "platform/rtl/SysConst.h"

// Options a transport is given before each call: one flag, the SOAP 1.2 request form.
using TypeOptionsNoeudWeb = uint8_t;
inline constexpr TypeOptionsNoeudWeb wnoSOAP12 = 1;

// The transport of the SOAP client.
class IWebNode : public virtual IInterface {
 public:
  VR_INTERFACE(IWebNode, "{7E0D6A41-5C2B-4F0E-8B7A-2F3D9C1E6A54}");
  // Posts the text (UTF-8) and returns the answer's bytes.
  virtual std::vector<uint8_t> PosterTexte(const std::string& ARequete) = 0;
  // Prepares the call of one operation: its SOAP action.
  virtual void PreparerAppel(const std::string& AActionSoap) = 0;
  // Posts bytes and returns the answer's bytes.
  virtual std::vector<uint8_t> PosterOctets(const std::vector<uint8_t>& ARequete) = 0;
  virtual std::string GetFrontiereMime() = 0;
  virtual void SetFrontiereMime(const std::string& AFrontiere) = 0;
  virtual TypeOptionsNoeudWeb GetOptions() = 0;
  virtual void SetOptions(TypeOptionsNoeudWeb AOptions) = 0;
};

class TInvocateurSoap;
using TFabriquePortSoap = std::function<IPtr<IInterface>(TInvocateurSoap& AInvocateur)>;

// How a port interface is called.
struct TDescriptionPortSoap {
  std::string EspaceNoms;      // target namespace of the operations' elements
  std::string ActionParDefaut;  // with "%operationName%" for the operation's name
  bool Soap12 = true;
  TFabriquePortSoap Fabrique;   // the port's implementation over an invoker
};

// Files a port interface (at start-up); a second filing replaces the first.
void RecenserPortSoap(const TGUID& AIID, TDescriptionPortSoap ADescription);
const TDescriptionPortSoap* DescriptionPortSoap(const TGUID& AIID);

// The remote invoker: owns its transport; the port implementation it hands out keeps it alive.
class TInvocateurSoap : public TObjetInterfacable {
 public:
  TInvocateurSoap(IPtr<IWebNode> ATransport, const TDescriptionPortSoap& ADescription);
  // One call: the envelope of AOperation with its parameters in order; the "return" element of the
  // answer. Faults raise (ERemotableException, REAvecTitre); transport failures pass unchanged.
  TReponseSoap Invoquer(const std::string& AOperation, const std::vector<TParametreSoap>& AParametres);
  const IPtr<IWebNode>& Transport() const { return FTransport; }

 private:
  IPtr<IWebNode> FTransport;
  TDescriptionPortSoap FDescription;
};

// The port interface I over an invoker on that transport; EIntfCastError "Interface non supportée"
// when I is not a filed port.
template <class I>
IPtr<I> CreerPortSoap(const IPtr<IWebNode>& ATransport) {
  const TDescriptionPortSoap* d = DescriptionPortSoap(I::IID);
  IPtr<I> port;
  if (d) {
    TInvocateurSoap* invocateur = Creer<TInvocateurSoap>(ATransport, *d);
    IPtr<IInterface> garde(static_cast<IInterface*>(invocateur));
    Supports<I>(d->Fabrique(*invocateur).get(), port);
  }
  if (!port) throw EIntfCastError(LoadResString(SysConst_RS_SIntfCastError));
  return port;
}
