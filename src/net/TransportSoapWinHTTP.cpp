#include "net/TransportSoapWinHTTP.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "core/Encodage.h"
#include "core/ExceptionWinhttp.h"
#include "net/AttenteAvecInterruption.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/Texte.h"

namespace {

}  // namespace

std::string DecoderCorpsErreur(const std::vector<uint8_t>& ACorps, const std::string& ATypeContenu) {
  std::string jeu = "utf-8";
  std::string t = MinusculesAscii(ATypeContenu);
  size_t p = t.find("charset=");
  if (p != std::string::npos) {
    jeu = ATypeContenu.substr(p + 8);
    jeu = jeu.substr(0, jeu.find_first_of("; \t"));
    jeu.erase(std::remove(jeu.begin(), jeu.end(), '"'), jeu.end());
  }
  const std::string brut(ACorps.begin(), ACorps.end());
  if (MinusculesAscii(jeu) != "utf-8" && MinusculesAscii(jeu) != "utf8") {
    try {
      return TEncodage(jeu, {}).GetString(ACorps);
    } catch (const std::exception&) {
      // An unknown charset: read as UTF-8 below.
    }
  }
  if (EstUtf8Valide(brut)) return brut;
  return DepuisUtf16(VersUtf16(brut));  // invalid sequences become U+FFFD
}

TTransportSoapWinHTTP::TTransportSoapWinHTTP(const std::string& AUrl, TSessionClientsHttp& ASession,
                                             IPtr<IAttente> AAttente, std::string AEntetesSupplementaires,
                                             IPtr<ICertificat> ACertificat, bool ASansCookies,
                                             IPtr<IPatcheurAppelSoap> APatcheur, TypeTimeOutsSoap ATimeOuts)
    : TObjetInterfacable(true),
      FSession(ASession),
      FAttente(std::move(AAttente)),
      FUrl(TypeUrlDecomposee::Create(AUrl)),
      FEntetesSupplementaires(std::move(AEntetesSupplementaires)),
      FCertificat(std::move(ACertificat)),
      FSansCookies(ASansCookies),
      FPatcheur(std::move(APatcheur)),
      FTimeOuts(ATimeOuts) {}

void TTransportSoapWinHTTP::PreparerAppel(const std::string& AActionSoap) {
  FActionSoap = FPatcheur ? FPatcheur->PatcherSoapAction(AActionSoap) : AActionSoap;
}

std::vector<uint8_t> TTransportSoapWinHTTP::PosterTexte(const std::string& ARequete) {
  return Poster(std::vector<uint8_t>(ARequete.begin(), ARequete.end()));
}

std::string TTransportSoapWinHTTP::TypeContenu() const {
  if (FOptions & wnoSOAP12) return "application/soap+xml; charset=utf-8;action=\"" + FActionSoap + "\"";
  return "text/xml; charset=utf-8";
}

std::string TTransportSoapWinHTTP::EnteteSoapAction() const {
  if (FActionSoap.empty()) return "SOAPAction:";
  if (FActionSoap == "\"\"") return "SOAPAction: \"\"";
  return "SOAPAction: \"" + FActionSoap + "\"";
}

bool TTransportSoapWinHTTP::EstFauteSoap(const std::string& ATypeContenu, const std::vector<uint8_t>& ACorps) const {
  if (MinusculesAscii(ATypeContenu).find("xml") == std::string::npos) return false;
  return ContientFauteSoap(std::string_view(reinterpret_cast<const char*>(ACorps.data()), ACorps.size()),
                           (FOptions & wnoSOAP12) != 0);
}

std::vector<uint8_t> TTransportSoapWinHTTP::Poster(const std::vector<uint8_t>& ARequete) {
  const std::vector<uint8_t> requete = FPatcheur ? FPatcheur->PatcherRequete(ARequete) : ARequete;
  std::string entetes = "Content-Type: " + TypeContenu();
  if (!(FOptions & wnoSOAP12)) entetes += "\r\n" + EnteteSoapAction();
  entetes += "\r\n" + FEntetesSupplementaires;

  TClientHttp client(FSession, FUrl.NomServeur, FUrl.PortTcp);
  TRequeteHttp http(client, FAttente, "POST", FUrl.ParamUrl + FUrl.ExtraInfo, FUrl.Https, false, "HTTP/1.1");
  http.AffecterTimeOuts(FTimeOuts[0], FTimeOuts[1], FTimeOuts[2], FTimeOuts[3]);
  if (FSansCookies) http.DesactiverCookies();
  if (FCertificat) http.AjouterCertificatClient(FCertificat);
  {
    // An interruption asked while the request is waited for drops it at once.
    TGardeActionInterruption garde(FAttente, [&http] { http.Interrompre(); });
    http.Executer(requete, entetes, true);
  }

  const std::string statut = http.StatutReponse();
  std::vector<uint8_t> reponse = http.Reponse();
  if (statut != "200") {
    const std::string typeContenu = http.TypeMimeReponse();
    if (!EstFauteSoap(typeContenu, reponse)) {
      int32_t code = 0;
      try {
        code = static_cast<int32_t>(std::stol(statut));
      } catch (const std::exception&) {
        code = 0;
      }
      throw EExceptionSoapWinhttp(DecoderCorpsErreur(reponse, typeContenu), code);
    }
  }
  if (!reponse.empty() && FPatcheur) reponse = FPatcheur->PatcherReponse(reponse);
  return reponse;
}
