/*
 * Sends mails over SMTP on a separate thread while the calling thread waits and handles the
 * reports. Transmettre creates the thread, gives it the first mails, starts it and waits. The
 * client talks to a proxy that queues each report as a function; the wait condition takes the
 * queue and runs those functions against the real callback, so the result and the progress are
 * touched on the calling thread only. The mail and report queues and the interruption flag are
 * shared under the thread's lock, and a second mutex covers the pointer through which an
 * interruption reaches the running thread.
 */
#include "mail/MethodeSmtp.h"

#include <deque>

#include "core/AttenteBloquante.h"
#include "ipc/Erreur.h"
#include "mail/ConnexionSmtp.h"
#include "mail/EnvoiCourriersHtml.h"
#include "platform/rtl/Format.h"
#include "platform/thread/Thread.h"

std::string TResultatEnvoiCourriersHtml::GetMessage() {
  int32_t total = NbEnvoyes + NbEchecs;
  std::string r = FormatRes(MethodeSmtp_RS_EnvoiEMails_D, {total});
  if (AvecCopies) {
    // Half of all mails are counted as copies: 5 sent and 1 failed give a total of 6 and 3 copies.
    // A total of 1 gives 0, and no copy text.
    int32_t moitie = total / 2;
    if (moitie == 1)
      r += " " + FormatRes(MethodeSmtp_RS_DontCopie_D, {moitie});
    else if (moitie > 1)
      r += " " + FormatRes(MethodeSmtp_RS_DontCopies_D, {moitie});
  }
  if (NbEchecs > 0)
    r += "\r\n\r\n" + FormatRes(MethodeSmtp_RS_Echecs_DD, {NbEchecs, total});
  else if (NbEnvoyes == total)
    r += "\r\n\r\n" + LoadResString(MethodeSmtp_RS_Succes);
  if (NbEchecs != 0 && total > 0) {
    if (AdressesEnEchec.size() == 1) {
      r += "\r\n" + FormatRes(MethodeSmtp_RS_UnDestinataire_S, {*AdressesEnEchec.begin()});
    } else {
      r += "\r\n" + LoadResString(MethodeSmtp_RS_Destinataires);
      for (const auto& a : AdressesEnEchec) r += "\r\n\t" + a;
    }
  }
  return r;
}

namespace {

// Runs on the calling thread: the result, the progress and the follow-up belong to it.
class TCallBackClientSmtpEnvoiCourriersHtml : public TObjetInterfacable, public ICallBackClientSmtp {
 public:
  TCallBackClientSmtpEnvoiCourriersHtml(TypeCourriersSmtp ACourriers, IPtr<TResultatEnvoiCourriersHtml> AResultat,
                                        IPtr<IProgression> AProgression, IPtr<ISuiviEnvoiEMail> ASuivi)
      : TObjetInterfacable(true), FCourriers(std::move(ACourriers)), FResultat(std::move(AResultat)),
        FProgression(std::move(AProgression)), FSuivi(std::move(ASuivi)) {}

  // Hands over the whole list once; a second request gets an empty list, which means there is
  // nothing more to send.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    ACourriers = std::move(FCourriers);
    FCourriers.clear();
  }
  void TraiterTrace(const std::string& ATrace) override {
    if (FSuivi) FSuivi->AjouterTrace(ATrace);
  }
  void TraiterErreur(const std::string& AMessage) override {
    TraiterTrace(AMessage);
    FResultat->AjouterSousResultat(TErreur::CreerAvecMessage(AMessage));
  }
  void TraiterEchecCourrierEnvoye(const std::string& AMessage, const TypeCourrierSmtp& ACourrier) override {
    std::string message = AMessage;
    // An empty message still counts as a failure and still records the addresses, but adds no
    // trace and no sub-result.
    if (!message.empty()) {
      message += ACourrier.ComplErreur;
      TraiterTrace(message);
    }
    ++FResultat->NbEchecs;
    if (!message.empty()) FResultat->AjouterSousResultat(TErreur::CreerAvecMessage(message));
    // Recipients are grouped by kind; the addresses of all groups are recorded, since the failure
    // concerns the whole mail.
    for (const auto& genre : ACourrier.Destinataires)
      for (const auto& d : genre) FResultat->AdressesEnEchec.insert(d.Adresse);
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {
    ++FResultat->NbEnvoyes;
    if (FProgression) FProgression->Avancer(1);
  }

 private:
  TypeCourriersSmtp FCourriers;
  // The same object that Envoyer hands to its caller, filled as the reports arrive.
  IPtr<TResultatEnvoiCourriersHtml> FResultat;
  IPtr<IProgression> FProgression;
  IPtr<ISuiviEnvoiEMail> FSuivi;
};

using TParam = std::function<void(ICallBackClientSmtp&)>;

// A thread without a message loop may handle what the SMTP thread reports at every test.
class TAttenteSansBoucle : public TAttenteBloquante {
 protected:
  // With ATraitementPermis false, EstTerminee would return its last known answer without relaying
  // anything.
  void PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis) override {
    APeutAttendre = true;
    ATraitementPermis = true;
  }
};

}  // namespace

// The SMTP client's thread. What it reports is queued and handled by the calling thread, which the
// first item put in an empty queue wakes.
class TMethodeSmtpAsync::TThreadClientSmtp : public TThread {
 public:
  TThreadClientSmtp(const TypeConfigSmtp& AConfig, TExecuteurConversation AExecuteur, IPtr<IReveilThread> AReveil)
      : FExecuteur(std::move(AExecuteur)), FReveil(std::move(AReveil)) {
    // The proxy keeps a reference to this thread object, which is still being constructed, so its
    // constructor must not use it. The client is ready before Start.
    FClient = std::make_unique<TClientSmtp>(AConfig, CreerInterface<ICallBackClientSmtp, TProxy>(*this), NomDnsCompletAscii());
  }
  // Stops here, while the queues and the client still exist: the base destructor runs after these
  // members are destroyed.
  ~TThreadClientSmtp() override { Arreter(); }

  // Runs on the calling thread. The callback is asked outside the lock, and the lock is taken only
  // to store the copies.
  void Approvisionner(ICallBackClientSmtp& ACallBack) {
    TypeCourriersSmtp c;
    ACallBack.DemanderApprovisionement(c);
    if (c.empty()) return;
    ModifierSousVerrou([&] {
      for (auto& m : c) FEnAttente.push_back(m.Copier());
    });
  }

  // Calling thread: what the SMTP thread queued, in order.
  std::deque<TParam> Recuperer() {
    std::deque<TParam> params;
    // The swap keeps the lock short. The functions run after it is released, which matters because
    // one of them, Approvisionner, takes the lock again.
    ModifierSousVerrou([&] { params.swap(FParams); });
    return params;
  }
  bool InterruptionDemandee() {
    bool r = false;
    ModifierSousVerrou([&] { r = FInterruptionDemandee; });
    return r;
  }

  // Only the first request reaches the client; the messages of later ones are dropped. The client
  // is called with the lock released.
  void DemanderInterruption(const std::string& AMessage) {
    bool premier = false;
    ModifierSousVerrou([&] {
      premier = !FInterruptionDemandee;
      FInterruptionDemandee = true;
    });
    if (premier) FClient->DemanderInterruption(AMessage);
  }

 protected:
  void Execute() override { FExecuteur(*FClient); }
  // Wakes the waiting thread even if no report was queued, so that it can notice the end.
  void ReveillerFinThread() override { FReveil->Reveiller(); }

 private:
  class TProxy : public TObjetInterfacable, public ICallBackClientSmtp {
   public:
    explicit TProxy(TThreadClientSmtp& AThread) : TObjetInterfacable(true), FThread(AThread) {}
    void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
      // Takes the mails already waiting without blocking for the calling thread; an empty answer
      // is possible.
      FThread.ModifierSousVerrou([&] { ACourriers.swap(FThread.FEnAttente); });
      // Taking a lot asks the calling thread to prepare the next one. After an empty answer no
      // request is queued, so the supply stops by itself.
      if (!ACourriers.empty()) {
        TThreadClientSmtp* t = &FThread;
        FThread.Empiler([t](ICallBackClientSmtp& C) { t->Approvisionner(C); });
      }
    }
    void TraiterTrace(const std::string& ATrace) override {
      // The text is copied into the function because it runs later, on the other thread, when the
      // reference may no longer be valid.
      FThread.Empiler([t = std::string(ATrace)](ICallBackClientSmtp& C) { C.TraiterTrace(t); });
    }
    void TraiterErreur(const std::string& AMessage) override {
      FThread.Empiler([t = std::string(AMessage)](ICallBackClientSmtp& C) { C.TraiterErreur(t); });
    }
    void TraiterEchecCourrierEnvoye(const std::string& AMessage, const TypeCourrierSmtp& ACourrier) override {
      // Copier gives the queued function its own mail, independent of the one the client is
      // handling.
      FThread.Empiler([t = std::string(AMessage), c = ACourrier.Copier()](ICallBackClientSmtp& C) { C.TraiterEchecCourrierEnvoye(t, c); });
    }
    void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
      FThread.Empiler([c = ACourrier.Copier()](ICallBackClientSmtp& C) { C.TraiterSuccesCourrierEnvoye(c); });
    }

   private:
    TThreadClientSmtp& FThread;
  };

  // The waiting thread is woken by the first item of an empty queue; it takes the whole queue.
  void Empiler(TParam AParam) {
    bool vide = false;
    ModifierSousVerrou([&] {
      vide = FParams.empty();
      FParams.push_back(std::move(AParam));
    });
    // Three reports queued between two tests cause one wake. This works because Recuperer empties
    // the queue; taking one item at a time would leave the others without a wake.
    if (vide) FReveil->Reveiller();
  }

  TExecuteurConversation FExecuteur;
  IPtr<IReveilThread> FReveil;
  std::unique_ptr<TClientSmtp> FClient;
  // Mails supplied by the calling thread and not yet taken by the client; guarded by the lock,
  // like the two members below.
  TypeCourriersSmtp FEnAttente;
  std::deque<TParam> FParams;
  bool FInterruptionDemandee = false;
};

// The calling thread's wait: relays, at each idle test, what the SMTP thread queued; when the
// application ends during the sending, asks the thread for an interruption once.
class TMethodeSmtpAsync::TConditionAttenteThreadClientSmtp : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionAttenteThreadClientSmtp(TThreadClientSmtp& AThread, IPtr<ICallBackClientSmtp> ACallBack)
      : TObjetInterfacable(true), FThread(AThread), FCallBack(std::move(ACallBack)) {}

  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override {
    // No report may be handled now, so the queue is left for a later test.
    if (!ATraitementPermis) return FTerminee;
    if (!FTerminee) {
      // Read first: what was queued before the end is still handled in this call.
      FTerminee = FThread.Finished();
      for (auto& p : FThread.Recuperer()) p(*FCallBack);
      // The interruption is not requested again if one was already made, here or through the
      // method object, nor once the thread has finished.
      if (AArretApplication && !FTerminee && !FThread.InterruptionDemandee())
        FThread.DemanderInterruption(LoadResString(MethodeSmtp_RS_ArretApplication));
    }
    return FTerminee;
  }

 private:
  TThreadClientSmtp& FThread;
  IPtr<ICallBackClientSmtp> FCallBack;
  // Once true it stays true, and the queue is no longer read.
  bool FTerminee = false;
};

// The name is resolved here, on the thread that calls this function, not when the conversation
// runs. Only the first address found is used, and the returned function holds its own copy of it.
TExecuteurConversation ExecuteurTcp(const TypeConfigSmtp& AConfig) {
  std::vector<TAdresseServeurSmtp> adresses = ResoudreAdresse(AConfig.NomServeur, AConfig.PortTcpServeur, AConfig.TimeOut);
  TAdresseServeurSmtp adresse = adresses.front();
  return [adresse](TClientSmtp& AClient) {
    TConnexionTcpSmtp connexion(adresse);
    connexion.Executer(AClient);
  };
}

// The wait object has two roles: Attendre blocks on it, and the SMTP thread receives it as the
// object to wake. Without one given, a wait for threads that have no message loop is created.
TMethodeSmtpAsync::TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, TExecuteurConversation AExecuteur, IPtr<IAttente> AAttente)
    : TObjetInterfacable(true), FParametres(AParametres), FExecuteur(std::move(AExecuteur)),
      FAttente(AAttente ? std::move(AAttente) : CreerInterface<IAttente, TAttenteSansBoucle>()) {}

TMethodeSmtpAsync::~TMethodeSmtpAsync() = default;

void TMethodeSmtpAsync::Envoyer(IPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>& ACallback,
                                bool) {
  IPtr<TResultatEnvoiCourriersHtml> resultat = Creer<TResultatEnvoiCourriersHtml>();
  // Given to the caller before the sending starts, so the result and what it has gathered remain
  // available if Transmettre throws.
  AResultat = resultat;
  resultat->AvecCopies = FParametres.ExpediteurUtilise().ConserverUneCopie;
  Transmettre(CreerInterface<ICallBackClientSmtp, TCallBackClientSmtpEnvoiCourriersHtml>(ACourriers, resultat, FProgression, FSuivi));
  // Reached when Transmettre returns normally; an exception from it skips this call.
  if (ACallback) ACallback->SurFinEnvoi(AResultat, "");
}

void TMethodeSmtpAsync::Transmettre(const IPtr<ICallBackClientSmtp>& ACallBack) {
  TExecuteurConversation executeur = FExecuteur ? FExecuteur : ExecuteurTcp(FParametres.ConfigSmtp);
  auto thread = std::make_unique<TThreadClientSmtp>(FParametres.ConfigSmtp, executeur, FAttente);
  // Must come before Start: if the client asked first, it would find an empty list, queue no
  // further request and see nothing to send.
  thread->Approvisionner(*ACallBack);
  {
    std::lock_guard<std::mutex> v(FVerrouThread);
    FThread = thread.get();
  }
  // Declared after the thread, so it is destroyed first: FThread is null again before the thread
  // object goes, including when an exception leaves this method.
  struct TOubli {
    TMethodeSmtpAsync& M;
    ~TOubli() {
      std::lock_guard<std::mutex> v(M.FVerrouThread);
      M.FThread = nullptr;
    }
  } oubli{*this};
  thread->Start();
  FAttente->Attendre(CreerInterface<IConditionFinDAttente, TConditionAttenteThreadClientSmtp>(*thread, ACallBack), 0);
  // The condition may end the wait as soon as Finished is true; this waits for the thread itself
  // to stop before it is destroyed.
  thread->AttendreArret();
}

void TMethodeSmtpAsync::DemanderInterruption(const std::string& AMessage) {
  // Held during the whole call: TOubli needs the same mutex, so the thread object cannot be
  // destroyed meanwhile. With no sending in progress the request is dropped, not kept for the next
  // one.
  std::lock_guard<std::mutex> v(FVerrouThread);
  if (FThread) FThread->DemanderInterruption(AMessage);
}

void TMethodeSmtpAsync::ArretApplication() { DemanderInterruption(LoadResString(MethodeSmtp_RS_ArretApplication)); }

// Each call builds a new method object, but all of them receive the same executor and wait object
// from this builder.
IPtr<IMethodeEnvoiEMail> TConstructeurMethodeSmtpAsync::Construire(const TypeParametresSmtp& AParametres) {
  return CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(AParametres, FExecuteur, FAttente);
}
