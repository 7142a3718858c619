#pragma once
// The sending method of this program: a batch of SMTP mails goes out through the SMTP client on a
// worker thread, while the calling thread waits and relays, on itself, every trace, error and
// per-mail outcome. The result counts the mails sent and failed and names the failed recipients.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "ipc/Resultat.h"
#include "mail/ClientSmtp.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/I_EMail.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(MethodeSmtp_RS_EnvoiEMails_D, "Envoi d'e-mails : %d");
RESOURCESTRING(MethodeSmtp_RS_DontCopie_D, "(dont %d copie pour conservation)");
RESOURCESTRING(MethodeSmtp_RS_DontCopies_D, "(dont %d copies pour conservation)");
RESOURCESTRING(MethodeSmtp_RS_Echecs_DD, "Des e-mails n'ont pas pu être envoyés : %d/%d");
RESOURCESTRING(MethodeSmtp_RS_Succes, "L'envoi s'est bien déroulé.");
RESOURCESTRING(MethodeSmtp_RS_UnDestinataire_S, "Le destinataire concerné est %s.");
RESOURCESTRING(MethodeSmtp_RS_Destinataires, "Les destinataires concernés sont :");
RESOURCESTRING(MethodeSmtp_RS_ArretApplication, "Arrêt de l'application en cours...");

class IResultatEnvoiCourriersHtml : public virtual IInterface {
 public:
  VR_INTERFACE(IResultatEnvoiCourriersHtml, "{B3E2C8D4-5A61-4F0E-9D27-6C1B8E4A7F95}");
  virtual int32_t GetNbEnvoyes() = 0;
  virtual int32_t GetNbEchecs() = 0;
  virtual std::vector<std::string> GetAdressesEnEchec() = 0;
};

class TResultatEnvoiCourriersHtml : public TResultat, public virtual IResultatEnvoiCourriersHtml {
 public:
  TResultatEnvoiCourriersHtml() : TResultat(true) {}
  std::string GetMessage() override;
  // Failed mails, and a conversation that failed (a child error) even when it had no mail to send.
  bool EstErreur() override { return NbEchecs != 0 || NombreSousResultats() > 0; }
  int32_t GetNbEnvoyes() override { return NbEnvoyes; }
  int32_t GetNbEchecs() override { return NbEchecs; }
  std::vector<std::string> GetAdressesEnEchec() override { return {AdressesEnEchec.begin(), AdressesEnEchec.end()}; }

  int32_t NbEnvoyes = 0;
  int32_t NbEchecs = 0;
  std::set<std::string> AdressesEnEchec;
  bool AvecCopies = false;
};

// How the method reaches the server: by default a TCP connection to the settings' server; tests
// may run the engine over something else.
using TExecuteurConversation = std::function<void(TClientSmtp&)>;
TExecuteurConversation ExecuteurTcp(const TypeConfigSmtp& AConfig);

class TMethodeSmtpAsync : public TObjetInterfacable, public IMethodeEnvoiEMail {
 public:
  // AAttente: how the calling thread waits (the main thread's keeps the windows alive); a plain
  // blocking wait when none is given.
  explicit TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, TExecuteurConversation AExecuteur = nullptr,
                             IPtr<IAttente> AAttente = nullptr);
  ~TMethodeSmtpAsync() override;

  void Envoyer(IPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>& ACallback,
               bool AOption) override;
  TypeNomEtAdresseEMail GetExpediteur() override { return {}; }
  bool EstDisponible() override { return true; }
  void DemanderInterruption(const std::string& AMessage) override;
  void SetProgression(const IPtr<IProgression>& AProgression) override { FProgression = AProgression; }
  void SetSuiviEnvoi(const IPtr<ISuiviEnvoiEMail>& ASuivi) override { FSuivi = ASuivi; }

  // The calling thread's wait: asks for the interruption when the application ends.
  void ArretApplication();

 private:
  class TThreadClientSmtp;
  class TConditionAttenteThreadClientSmtp;
  void Transmettre(const IPtr<ICallBackClientSmtp>& ACallBack);

  TypeParametresSmtp FParametres;
  TExecuteurConversation FExecuteur;
  IPtr<IAttente> FAttente;
  IPtr<IProgression> FProgression;
  IPtr<ISuiviEnvoiEMail> FSuivi;
  std::mutex FVerrouThread;
  TThreadClientSmtp* FThread = nullptr;
};

class TConstructeurMethodeSmtpAsync : public TConstructeurMethodeEnvoiEMail {
 public:
  explicit TConstructeurMethodeSmtpAsync(IPtr<IAttente> AAttente = nullptr, TExecuteurConversation AExecuteur = nullptr)
      : FAttente(std::move(AAttente)), FExecuteur(std::move(AExecuteur)) {}
  bool Accepte(const TypeParametresSmtp&) override { return true; }
  IPtr<IMethodeEnvoiEMail> Construire(const TypeParametresSmtp& AParametres) override;

 private:
  IPtr<IAttente> FAttente;
  TExecuteurConversation FExecuteur;
};
