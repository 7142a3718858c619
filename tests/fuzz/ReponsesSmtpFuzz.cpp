// The SMTP client reading a server's replies: any bytes, cut anywhere, against a conversation with
// authentication and two mails.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/ClientSmtp.h"
#include "platform/rtl/Exception.h"

namespace {

class TCallBack : public TObjetInterfacable, public ICallBackClientSmtp {
 public:
  TCallBack() : TObjetInterfacable(true) {}
  // Gives two mails at the first request and none afterwards, so the client can run out of work.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    if (FDonnes) return;
    FDonnes = true;
    for (const char* id : {"1", "2"}) {
      TypeCourrierSmtp c;
      c.Identifiant = id;
      c.Expediteur = TypeNomEtAdresseEMail::Create("", "moi@exemple.fr");
      // The second recipient has non-ASCII characters both before and after the "@", unlike the
      // first.
      c.Destinataires[gdeDirect] = {TypeNomEtAdresseEMail::Create("", "a@exemple.fr"), TypeNomEtAdresseEMail::Create("", "é@bücher.de")};
      // A first line holding a single dot would end the DATA phase in SMTP if it were sent as it
      // stands.
      c.Donnees = ".\r\nx\r\n";
      ACourriers.push_back(c);
    }
  }
  void TraiterTrace(const std::string&) override {}
  void TraiterErreur(const std::string&) override {}
  void TraiterEchecCourrierEnvoye(const std::string&, const TypeCourrierSmtp&) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {}

 private:
  bool FDonnes = false;
};

// Drops what the client sends: the server's side is the input alone and never reacts to a command.
class TTransport : public ITransportSmtp {
 public:
  void Ecrire(const std::string&) override {}
  void Fermer() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TypeConfigSmtp c;
  c.Initialiser();
  c.NomServeur = "smtp.exemple.fr";
  c.PortTcpServeur = 25;
  c.Confirmes = true;
  c.SansChiffrement = true;
  // Bit 0 of the first byte turns authentication on; that byte remains part of the replies.
  c.AvecAuthentification = ASize > 0 && (AData[0] & 1);
  c.Identifiant.Affecter("moi");
  c.MotDePasse.Affecter("secret");
  TTransport transport;
  TClientSmtp client(c, CreerInterface<ICallBackClientSmtp, TCallBack>(), "poste");
  client.SetTransport(&transport);
  client.SurOuverture();
  // The first byte also chooses where the input is cut into receptions.
  size_t pas = ASize > 0 ? 1 + AData[0] % 37 : 1;
  std::string tout(reinterpret_cast<const char*>(AData), ASize);
  // A first byte '2' is 50: even, so no authentication, and 50 % 37 = 13 gives pieces of 14 bytes.
  // substr shortens the last piece, and the loop stops early once the client has finished.
  for (size_t i = 0; i < tout.size() && !client.EstTermine(); i += pas) client.SurReception(tout.substr(i, pas));
  // The closing is signalled even to a client that has already finished.
  client.SurFermeture();
  return 0;
}
