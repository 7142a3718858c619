#include "mail/MethodeSmtp.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/AttenteBloquante.h"

namespace {

// The wait of an application that is ending.
class TAttenteArret : public TAttenteBloquante {
 protected:
  void PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis) override {
    APeutAttendre = true;
    ATraitementPermis = true;
  }
  bool ArretApplication() override { return true; }
};

class TTransportNul : public ITransportSmtp {
 public:
  void Ecrire(const std::string& AOctets) override { Dernier = AOctets; }
  void Fermer() override {}
  std::string Dernier;
};

TEST(MethodeSmtpAsyncTest, ApplicationEndInterruptsTheSendingOnce) {
  TypeParametresSmtp p;
  p.ConfigSmtp.Initialiser();
  p.ConfigSmtp.NomServeur = "smtp.exemple.fr";
  p.ConfigSmtp.PortTcpServeur = 25;
  p.ConfigSmtp.SansChiffrement = true;
  p.ConfigSmtp.Confirmes = true;
  // A server that greets, answers the client's greeting once the application's end has been asked
  // for, then stays silent until the client quits. (Answered before that, the client would go on to
  // its first mail, whose reply this server never gives: an interruption waits for the replies
  // owed, up to the reply time-out, before QUIT.)
  TExecuteurConversation serveur = [](TClientSmtp& AClient) {
    TTransportNul t;
    AClient.SetTransport(&t);
    AClient.SurOuverture();
    AClient.SurReception("220 smtp\r\n");
    // Bounded far beyond any loaded machine.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!AClient.InterruptionDemandee() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    AClient.SurReception("250 smtp\r\n");
    // The client must quit by itself.
    while (t.Dernier != "QUIT\r\n" && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      AClient.SurReception("");
    }
    AClient.SurReception("221 bye\r\n");
  };
  auto methode = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(p, serveur, CreerInterface<IAttente, TAttenteArret>());
  TypeCourriersSmtp courriers(2);
  for (auto& c : courriers) {
    c.Expediteur = TypeNomEtAdresseEMail::Create("", "moi@exemple.fr");
    c.Destinataires[gdeDirect] = {TypeNomEtAdresseEMail::Create("", "a@exemple.fr")};
    c.Donnees = "x\r\n";
  }
  IPtr<IResultat> r;
  methode->Envoyer(r, courriers, nullptr, false);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->EstErreur());
  ASSERT_EQ(r->NombreSousResultats(), 1);
  EXPECT_EQ(r->GetSousResultats()[0]->GetMessage(),
            "L'envoi de courriers électroniques a été interrompu (Arrêt de l'application en cours...)");
  IPtr<IResultatEnvoiCourriersHtml> detail;
  ASSERT_TRUE(Supports<IResultatEnvoiCourriersHtml>(r, detail));
  EXPECT_EQ(detail->GetNbEchecs(), 2);
  EXPECT_EQ(detail->GetNbEnvoyes(), 0);
}

}  // namespace
