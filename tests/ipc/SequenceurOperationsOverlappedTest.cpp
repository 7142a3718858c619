/*
 * Runs the completion loop on the test's own thread without real input or output. Operations get
 * their start result through CodeErreur, completion packets are posted by hand, and the callbacks
 * record what they receive in GJournal. Boucler returns once no operation is left, so a test must
 * provide an end for the pending ones before or during the loop.
 */
#include "ipc/SequenceurOperationsOverlapped.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace {

// Shared by the callbacks and emptied in SetUp; the order of its entries is the order of the
// calls.
std::vector<std::string> GJournal;

class TOperation : public TParamOperationOverlapped {
 public:
  explicit TOperation(std::string ANom) : Nom(std::move(ANom)) {}
  void Terminer(uint32_t ACode, uint32_t ANb) override {
    GJournal.push_back(Nom + ":" + std::to_string(ACode) + ":" + std::to_string(ANb));
  }
  std::string Nom;
};

class TCommande : public TParamOperationOverlapped {
 public:
  void Terminer(uint32_t ACode, uint32_t) override {
    GJournal.push_back("cmd:" + std::to_string(ACode));
    // Runs after the entry is recorded, so packets posted from here show up later in the journal.
    if (Apres) Apres();
  }
  std::function<void()> Apres;
};

class TSequenceurTest : public TSequenceurOperationsOverlapped {
 protected:
  void TraiterFinOperationInconnue(TOverlapped*, uint32_t ACode, uint32_t) override {
    GJournal.push_back("inconnue:" + std::to_string(ACode));
  }
};

class SequenceurOperationsOverlappedTest : public ::testing::Test {
 protected:
  void SetUp() override { GJournal.clear(); }
  TSequenceurTest FSeq;
};

}  // namespace

TEST_F(SequenceurOperationsOverlappedTest, SansOperationLaBoucleRendLaMainAussitot) {
  FSeq.Boucler();
  EXPECT_TRUE(GJournal.empty());
}

TEST_F(SequenceurOperationsOverlappedTest, UneOperationEchoueeAuDemarrageEstTermineeAvecSonErreur) {
  auto* op = new TOperation("a");
  // An error other than ERROR_IO_PENDING means no packet will come, so the loop itself ends the
  // operation with this code and 0 bytes.
  op->CodeErreur = 2;
  FSeq.AjouterParamOperation(op);
  FSeq.Boucler();
  EXPECT_EQ(GJournal, (std::vector<std::string>{"a:2:0"}));
}

TEST_F(SequenceurOperationsOverlappedTest, PaquetsOperationAnnuleeCommandeEtInconnu) {
  auto* annulee = new TOperation("annulee");
  annulee->CodeErreur = ERROR_IO_PENDING;
  // A cancelled operation still needs its packet to leave the loop, but its Terminer is not
  // called: no entry bears its name.
  annulee->Annulee = true;
  auto* normale = new TOperation("b");
  normale->CodeErreur = ERROR_IO_PENDING;
  FSeq.AjouterParamOperation(annulee);
  FSeq.AjouterParamOperation(normale);
  auto* cmd = new TCommande();
  FSeq.ParamCommandes = cmd;
  TOverlapped inconnu;
  bool fait = false;
  // Posts the other packets from inside the loop, so they are handled after the command and in
  // this order. The flag keeps a second command from posting them again.
  cmd->Apres = [&] {
    if (fait) return;
    fait = true;
    FSeq.SignalerPtrOverlapped(&inconnu);
    FSeq.SignalerParamOperation(annulee);
    FSeq.PortCompletion().Poster(normale->PtrOverlapped, 0, 12);
  };
  FSeq.SignalerCommandes();
  FSeq.Boucler();
  EXPECT_EQ(GJournal, (std::vector<std::string>{"cmd:0", "inconnue:0", "b:0:12"}));
  // The command is not counted as an operation: the loop ended while it was still set, and it is
  // destroyed separately.
  FSeq.DetruireParamCommandes();
}

TEST_F(SequenceurOperationsOverlappedTest, AvecUnDelaiLaCommandeRecoitLeTempsEcoule) {
  auto* op = new TOperation("x");
  op->CodeErreur = ERROR_IO_PENDING;
  FSeq.AjouterParamOperation(op);
  auto* cmd = new TCommande();
  int n = 0;
  cmd->Apres = [&] {
    // Nothing else arrives, so the command is called with 258 each time the delay runs out. The
    // second call posts the end of the operation, without which the loop would go on.
    if (++n == 2) FSeq.PortCompletion().Poster(op->PtrOverlapped, 0, 0);
  };
  FSeq.ParamCommandes = cmd;
  FSeq.SetDelai(5);
  FSeq.Boucler();
  EXPECT_EQ(GJournal, (std::vector<std::string>{"cmd:258", "cmd:258", "x:0:0"}));
  FSeq.DetruireParamCommandes();
}
