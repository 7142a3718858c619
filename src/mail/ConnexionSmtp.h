#pragma once
// The TCP side of an SMTP conversation: name resolution with a deadline (IPv4 first, then IPv6),
// then one connection opened, read and written by a communication sequencer over its completion
// port (the socket attach point of PointDAttacheSockets.h); the engine is fed with what arrives
// and its time-out watch is called whenever the connection has been idle for the period.

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mail/ClientSmtp.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ConnexionSmtp_RS_NomNonResolu_SS, "Impossible de trouver le serveur \"%0:s\" : %1:s");
RESOURCESTRING(ConnexionSmtp_RS_EchecConnexion_SS, "Impossible de se connecter au serveur \"%0:s\" : %1:s");

struct TAdresseServeurSmtp {
  sockaddr_storage Adresse{};
  socklen_t Longueur = 0;
  std::string EnTexte() const;
};

// Resolves a host and port within ADelaiMs; raises EEMail when the name does not resolve (with the
// resolver's message, which names the server and asks to check it) or not in time. The first IPv4
// address comes first, the one a connection takes.
std::vector<TAdresseServeurSmtp> ResoudreAdresse(const std::string& AHote, uint16_t APort, int64_t ADelaiMs);

class TSequenceurCommunication;

class TConnexionTcpSmtp : public ITransportSmtp {
 public:
  explicit TConnexionTcpSmtp(TAdresseServeurSmtp AAdresse, int APeriodeMs = 100) : FAdresse(AAdresse), FPeriodeMs(APeriodeMs) {}
  ~TConnexionTcpSmtp() override;

  // Runs the whole conversation of the client on the calling thread.
  void Executer(TClientSmtp& AClient);
  // {"type":"tcp","role":"client","localaddress":...,"remoteaddress":...,"id":"CN_<n>"}, once connected.
  const std::string& Description() const { return FDescription; }

  void Ecrire(const std::string& AOctets) override;
  void Fermer() override;

 private:
  friend class TAbonneConnexionSmtp;
  friend class TParamVeilleSmtp;
  // Closes the channel once the engine has ended or asked for it and every write has gone out.
  void Conclure();

  TAdresseServeurSmtp FAdresse;
  int FPeriodeMs;
  TClientSmtp* FClient = nullptr;
  TSequenceurCommunication* FSequenceur = nullptr;
  intptr_t FCanal = -1;
  bool FOuvert = false;
  int FEcrituresEnCours = 0;
  bool FFermetureDemandee = false;
  std::string FDescription;
};
