#pragma once
// The transport of the hosting service's SOAP calls: each envelope is posted through the program's
// HTTP client (its session's user agent and proxies, the caller's wait service, fixed time-outs, an
// optional client certificate), and an HTTP answer other than 200 without a SOAP fault becomes
// EExceptionSoapWinhttp with the status. The factory assembles a port interface over it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClientHttp.h"
#include "core/I_Attente.h"
#include "core/I_Certificat.h"
#include "core/ObjetInterfacable.h"
#include "core/UrlDecomposee.h"
#include "net/ExceptionSoapWinhttp.h"
#include "net/InvocateurSoap.h"

// An optional hook for callers that must rewrite a call.
class IPatcheurAppelSoap : public virtual IInterface {
 public:
  VR_INTERFACE(IPatcheurAppelSoap, "{A94A79A8-B923-4789-9D2F-F5A98C3A0CDE}");
  virtual std::vector<uint8_t> PatcherRequete(const std::vector<uint8_t>& ARequete) = 0;
  virtual std::vector<uint8_t> PatcherReponse(const std::vector<uint8_t>& AReponse) = 0;
  virtual std::string PatcherSoapAction(const std::string& AAction) = 0;
};

// Resolve, connect, send, receive (ms; 0: no limit).
using TypeTimeOutsSoap = std::array<int32_t, 4>;

class TTransportSoapWinHTTP : public TObjetInterfacable, public IWebNode {
 public:
  // Raises EExceptionWinhttp ("WinHttpCrackUrl") when the URL does not split.
  TTransportSoapWinHTTP(const std::string& AUrl, TSessionClientsHttp& ASession, IPtr<IAttente> AAttente,
                        std::string AEntetesSupplementaires, IPtr<ICertificat> ACertificat, bool ASansCookies,
                        IPtr<IPatcheurAppelSoap> APatcheur, TypeTimeOutsSoap ATimeOuts);

  std::vector<uint8_t> PosterTexte(const std::string& ARequete) override;
  void PreparerAppel(const std::string& AActionSoap) override;
  std::vector<uint8_t> PosterOctets(const std::vector<uint8_t>& ARequete) override { return Poster(ARequete); }
  std::string GetFrontiereMime() override { return FFrontiereMime; }
  void SetFrontiereMime(const std::string& AFrontiere) override { FFrontiereMime = AFrontiere; }
  TypeOptionsNoeudWeb GetOptions() override { return FOptions; }
  void SetOptions(TypeOptionsNoeudWeb AOptions) override { FOptions = AOptions; }

  std::vector<uint8_t> Poster(const std::vector<uint8_t>& ARequete);
  std::string TypeContenu() const;
  std::string EnteteSoapAction() const;
  // Whether the answer is a SOAP fault of the current version (content type with "xml" and a
  // soap:Fault element).
  bool EstFauteSoap(const std::string& ATypeContenu, const std::vector<uint8_t>& ACorps) const;

 private:
  TSessionClientsHttp& FSession;
  IPtr<IAttente> FAttente;
  std::string FActionSoap;
  std::string FFrontiereMime;
  TypeOptionsNoeudWeb FOptions = 0;
  TypeUrlDecomposee FUrl;
  std::string FEntetesSupplementaires;
  IPtr<ICertificat> FCertificat;
  bool FSansCookies;
  IPtr<IPatcheurAppelSoap> FPatcheur;
  TypeTimeOutsSoap FTimeOuts;
};

// The text of an error body, decoded with the charset its content type names (UTF-8 by default).
std::string DecoderCorpsErreur(const std::vector<uint8_t>& ACorps, const std::string& ATypeContenu);

class TFabriqueInvocateursSoapWinHttp {
 public:
  TFabriqueInvocateursSoapWinHttp() = delete;
  template <class I>
  static IPtr<I> CreerInvocateur(const std::string& AUrl, TSessionClientsHttp& ASession, const IPtr<IAttente>& AAttente,
                                 TypeTimeOutsSoap ATimeOuts, const std::string& AEntetesSupplementaires,
                                 uint32_t AOptionsConvertisseur, const IPtr<ICertificat>& ACertificat, bool ASansCookies,
                                 const IPtr<IPatcheurAppelSoap>& APatcheur) {
    IPtr<IWebNode> transport = CreerInterface<IWebNode, TTransportSoapWinHTTP>(
        AUrl, ASession, AAttente, AEntetesSupplementaires, ACertificat, ASansCookies, APatcheur, ATimeOuts);
    return CreerPortSoap<I>(transport);
  }
};
