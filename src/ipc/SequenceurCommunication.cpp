/*
 * Turns overlapped completions into subscriber events, and send or close requests into overlapped
 * operations. A start method allocates a parameter object, files it in the base class's table and
 * stores the start code in CodeErreur; the loop later calls its Terminer, which leads back to the
 * matching Terminer method here. An opening that succeeds starts the next opening and the
 * channel's first read, and a finished read starts the following one. FCanaux lists the open
 * channels and decides what may still be read, written or closed.
 */
#include "ipc/SequenceurCommunication.h"

#include <algorithm>
#include <cstring>

#include "platform/ipc/TubeNomme.h"
#include "platform/rtl/Format.h"

// Canal stays invalid until the attach point supplies a handle. Tampon is passed to OuvrirCanal as
// a raw pointer, so it lives in the operation and is freed with it.
class TParamOuvertureCanal : public TParamCommunication {
 public:
  explicit TParamOuvertureCanal(TSequenceurCommunication& ASequenceur)
      : Sequenceur(ASequenceur), Tampon(TailleTamponOuvertureCanal) {}
  void Terminer(uint32_t ACodeErreur, uint32_t ANbOctets) override { Sequenceur.TerminerOuverture(*this, ACodeErreur, ANbOctets); }
  TSequenceurCommunication& Sequenceur;
  TOctets Tampon;
};

class TParamReadFile : public TParamCommunication {
 public:
  TParamReadFile(TSequenceurCommunication& ASequenceur, THandle ACanal, TOctets APrecedentes, uint32_t ATaille)
      : Sequenceur(ASequenceur), DonneesPrecedentes(std::move(APrecedentes)), Tampon(ATaille) {
    Canal = ACanal;
  }
  void Terminer(uint32_t ACodeErreur, uint32_t ANbOctets) override { Sequenceur.TerminerLecture(*this, ACodeErreur, ANbOctets); }
  TSequenceurCommunication& Sequenceur;
  // Bytes already received for a message that is not yet complete; the new bytes are appended to
  // them.
  TOctets DonneesPrecedentes;
  TOctets Tampon;
};

// Owns the bytes being sent, because the system reads them after DemanderEnvoiDonnees has returned
// and the caller's buffer may be gone.
class TParamWriteFile : public TParamCommunication {
 public:
  TParamWriteFile(TSequenceurCommunication& ASequenceur, THandle ACanal, TOctets ADonnees, int32_t AIdEchange)
      : Sequenceur(ASequenceur), Donnees(std::move(ADonnees)), IdEchange(AIdEchange) {
    Canal = ACanal;
  }
  // A write still filed makes an unforced FermerCanal give up, so data already accepted is not cut
  // off.
  bool EmpecheFermetureCanal() override { return true; }
  void Terminer(uint32_t ACodeErreur, uint32_t) override { Sequenceur.TerminerEcriture(*this, ACodeErreur); }
  TSequenceurCommunication& Sequenceur;
  TOctets Donnees;
  int32_t IdEchange;
};

TSequenceurCommunication::TSequenceurCommunication(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                   IPtr<IAbonneCommunication> AAbonne, bool AEncapsuler)
    : FAbonne(std::move(AAbonne)), FPointDAttache(std::move(APointDAttache)) {
  // Framing is needed just where the transport does not keep message boundaries; on a message-mode
  // attach point AEncapsuler has no effect.
  FModeFlux = AEncapsuler && !FPointDAttache->EstModeMessage();
  // A second sequencer on the same attach point throws before it sets anything. Its destructor
  // then does not run, so the first one's lock stays in place.
  if (FPointDAttache->EstVerrouille()) throw Exception(LoadResString(SequenceurCommunication_RS_PlusieursThreads));
  FPointDAttache->SetVerrouille(true);
  FVerrouPris = true;
}

TSequenceurCommunication::~TSequenceurCommunication() {
  if (FVerrouPris) FPointDAttache->SetVerrouille(false);
  // Operations still filed (a loop left by an exception) belong to nobody else.
  for (auto& [ptr, op] : ParamOperations()) delete op;
}

bool TSequenceurCommunication::EstOuvert(THandle ACanal) const {
  return std::find(FCanaux.begin(), FCanaux.end(), ACanal) != FCanaux.end();
}

TypeGraviteErreurCommunication TSequenceurCommunication::Gravite(uint32_t ACode) {
  return FPointDAttache->EstErreurFatale(ACode) ? gecFatale : gecPonctuelle;
}

// An empty message reports nothing but can still close the channel. FermerCanal reports its own
// errors with AFermer false, which keeps the two methods from calling each other endlessly.
void TSequenceurCommunication::SignalerErreur(THandle ACanal, const std::string& AMessage,
                                              TypeGraviteErreurCommunication AGravite, bool AFermer) {
  if (!AMessage.empty()) FAbonne->TraiterErreur(ACanal, AMessage, AGravite);
  if (AFermer && ACanal != INVALID_HANDLE_VALUE) FermerCanal(ACanal, true);
}

void TSequenceurCommunication::Initialiser() {
  uint32_t err = FPointDAttache->Initialiser(PortCompletion());
  // On failure no opening is filed, so Boucler finds its table empty and returns at once, and the
  // subscriber is not told of an activation.
  if (err != 0) {
    SignalerErreur(INVALID_HANDLE_VALUE,
                   MessageErreurSystemeRes(SequenceurCommunication_RS_CommunicationImpossible, err, ""), gecPonctuelle,
                   false);
    return;
  }
  // Two openings are started so that one can stay filed while the other is being served;
  // TerminerOuverture then replaces the one it used.
  DemarrerOuverture();
  DemarrerOuverture();
  FAbonne->TraiterActivation();
}

void TSequenceurCommunication::DemarrerOuverture() {
  auto* op = new TParamOuvertureCanal(*this);
  AjouterParamOperation(op);
  THandle h = INVALID_HANDLE_VALUE;
  // A start that fails is not handled here: a code other than ERROR_IO_PENDING makes the loop
  // complete the operation, and TerminerOuverture reports it.
  op->CodeErreur = FPointDAttache->OuvrirCanal(PortCompletion(), op->PtrOverlapped, op->Tampon.data(), h);
  // The handle is listed even while the connection is pending, so DemanderArret can close it too.
  if (h != INVALID_HANDLE_VALUE) {
    op->Canal = h;
    FCanaux.push_back(h);
  }
}

void TSequenceurCommunication::TerminerOuverture(TParamOuvertureCanal& AParam, uint32_t AErreur, uint32_t ANbOctets) {
  THandle h = AParam.Canal;
  if (AErreur == 0) {
    // The attach point may supply or replace the handle at this stage. It is added just when it
    // differs from the one DemarrerOuverture listed, which avoids a duplicate entry.
    AErreur = FPointDAttache->TerminerOuvertureCanal(PortCompletion(), AParam.Tampon.data(), ANbOctets, h);
    if (h != INVALID_HANDLE_VALUE && h != AParam.Canal) FCanaux.push_back(h);
  }
  if (AErreur != 0) {
    SignalerErreur(h, MessageErreurSystemeRes(SequenceurCommunication_RS_ErreurConnexion, AErreur, ""), gecPonctuelle,
                   true);
    return;
  }
  if (h == INVALID_HANDLE_VALUE) return;
  // The replacement is started before the subscriber runs, so a new peer need not wait for this
  // channel's handling.
  DemarrerOuverture();
  std::string nom;
  if (FPointDAttache->DecrireCanal(h, nom)) {
    FAbonne->TraiterOuvertureCanal(h, nom);
    DemarrerLecture(h, {}, TailleLectureCanal);
  } else {
    // A channel that cannot be described is dropped without a closing event, since the subscriber
    // was never told that it had opened.
    FCanaux.erase(std::remove(FCanaux.begin(), FCanaux.end(), h), FCanaux.end());
    FPointDAttache->FermerCanal(h);
  }
}

void TSequenceurCommunication::DemarrerLecture(THandle ACanal, TOctets APrecedentes, uint32_t ATaille) {
  auto* op = new TParamReadFile(*this, ACanal, std::move(APrecedentes), ATaille);
  AjouterParamOperation(op);
  // Tampon must stay in place until the completion arrives, which the heap-allocated operation
  // ensures. An immediate error goes through the loop like a late one.
  op->CodeErreur = LireTube(ACanal, op->Tampon.data(), ATaille, op->PtrOverlapped);
}

void TSequenceurCommunication::TerminerLecture(TParamReadFile& AParam, uint32_t AErreur, uint32_t ANbOctets) {
  THandle h = AParam.Canal;
  // An empty read or a broken pipe means that the peer has left. This is a normal end, so the
  // channel closes without an error message.
  if ((AErreur == 0 && ANbOctets == 0) || AErreur == ERROR_PIPE_NOT_CONNECTED || AErreur == ERROR_BROKEN_PIPE) {
    FermerCanal(h, true);
    return;
  }
  if (AErreur == 0 || AErreur == ERROR_MORE_DATA) {
    uint32_t taille = static_cast<uint32_t>(AParam.Tampon.size());
    // A count above the buffer size would make the insert below read past the end of Tampon.
    if (ANbOctets > taille) {
      SignalerErreur(h, LoadResString(SequenceurCommunication_RS_NombreOctetsIncorrect), gecFatale, true);
      return;
    }
    TOctets donnees = std::move(AParam.DonneesPrecedentes);
    // ERROR_MORE_DATA means the buffer is full and the pipe message goes on. A first message of
    // 40000 bytes read by 16384 takes three reads, of 16384, 16384 and 7232 bytes, and is
    // delivered after the third.
    uint32_t n = AErreur == ERROR_MORE_DATA ? taille : ANbOctets;
    donnees.insert(donnees.end(), AParam.Tampon.begin(), AParam.Tampon.begin() + n);
    if (AErreur == ERROR_MORE_DATA) {
      DemarrerLecture(h, std::move(donnees), taille);
      return;
    }
    if (FModeFlux) {
      // One read can hold several messages, or part of one. The loop delivers the complete ones,
      // leaves the remainder in donnees, and gets in prochaine the size for the next read.
      TOctets message;
      bool incorrect = false;
      uint32_t prochaine = TailleLectureCanal;
      while (Desencapsuler(donnees, prochaine, message, incorrect)) FAbonne->TraiterReceptionDonnees(h, message);
      if (incorrect) {
        SignalerErreur(h, LoadResString(SequenceurCommunication_RS_EnteteIncorrect), gecIncompatibilite, true);
        return;
      }
      // The subscriber may have closed the channel while handling a message, in which case no new
      // read may be started.
      if (EstOuvert(h)) DemarrerLecture(h, std::move(donnees), prochaine);
    } else {
      FAbonne->TraiterReceptionDonnees(h, donnees);
      if (EstOuvert(h)) DemarrerLecture(h, std::move(donnees), taille);
    }
    return;
  }
  SignalerErreur(h, MessageErreurSystemeRes(SequenceurCommunication_RS_ErreurLecture, AErreur, "ReadFile"),
                 Gravite(AErreur), true);
}

// Refusals and failures reach the subscriber as errors, not as exceptions. A nonzero AIdEchange
// asks for TraiterEnvoiDonnees once the write succeeds; zero asks for no notice.
void TSequenceurCommunication::DemanderEnvoiDonnees(THandle ACanal, const TOctets& ADonnees, int32_t AIdEchange) {
  if (!EstOuvert(ACanal)) {
    SignalerErreur(ACanal, LoadResString(SequenceurCommunication_RS_CanalFerme), gecPonctuelle, false);
    return;
  }
  auto* op = new TParamWriteFile(*this, ACanal, FModeFlux ? Encapsuler(ADonnees) : ADonnees, AIdEchange);
  AjouterParamOperation(op);
  op->CodeErreur =
      EcrireTube(ACanal, op->Donnees.data(), static_cast<uint32_t>(op->Donnees.size()), op->PtrOverlapped);
}

void TSequenceurCommunication::TerminerEcriture(TParamWriteFile& AParam, uint32_t AErreur) {
  if (AErreur != 0) {
    // A write error closes the channel by force, except ERROR_INVALID_HANDLE, which is just
    // reported.
    SignalerErreur(AParam.Canal, MessageErreurSystemeRes(SequenceurCommunication_RS_ErreurEcriture, AErreur, "WriteFile"),
                   Gravite(AErreur), AErreur != ERROR_INVALID_HANDLE);
    return;
  }
  if (AParam.IdEchange != 0) FAbonne->TraiterEnvoiDonnees(AParam.Canal, AParam.IdEchange);
}

void TSequenceurCommunication::DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                                                      TypeGraviteErreurCommunication AGravite) {
  if (!AMessage.empty()) FAbonne->TraiterErreur(ACanal, AMessage, AGravite);
  FermerCanal(ACanal, true);
}

void TSequenceurCommunication::DemanderArret(bool AForcer) {
  // FermerCanal erases from FCanaux, so the loop walks a copy, latest channel first. Without
  // AForcer, channels with a write still filed stay open.
  std::vector<THandle> canaux = FCanaux;
  for (auto it = canaux.rbegin(); it != canaux.rend(); ++it) FermerCanal(*it, AForcer);
  // Openings that wait for a peer (a server's accepts) would keep the loop alive: give them up.
  bool enAttente = false;
  for (auto& [ptr, op] : ParamOperations())
    if (auto* o = dynamic_cast<TParamOuvertureCanal*>(op); o && o->CodeErreur == ERROR_IO_PENDING) {
      // The mark is set before ArreterOuvertures, so the completion that follows frees the
      // operation without entering TerminerOuverture.
      o->Annulee = true;
      enAttente = true;
    }
  if (enAttente) FPointDAttache->ArreterOuvertures();
}

void TSequenceurCommunication::FermerCanal(THandle ACanal, bool AForcer) {
  // Collected before any callback runs. An operation whose Terminer led here has already left the
  // table, so it is not in this list.
  std::vector<TParamCommunication*> operations;
  for (auto& [ptr, op] : ParamOperations()) {
    auto* c = dynamic_cast<TParamCommunication*>(op);
    if (c && c->Canal == ACanal) operations.push_back(c);
  }
  if (!AForcer)
    for (auto* c : operations)
      if (c->EmpecheFermetureCanal()) return;
  auto it = std::find(FCanaux.begin(), FCanaux.end(), ACanal);
  if (it == FCanaux.end()) {
    SignalerErreur(ACanal, LoadResString(SequenceurCommunication_RS_CanalFerme), gecPonctuelle, false);
    return;
  }
  // The channel leaves the list before the subscriber is told, so a send or close made from that
  // callback finds it closed instead of closing it twice.
  FCanaux.erase(it);
  FAbonne->TraiterFermetureCanal(ACanal);
  if (uint32_t e = AnnulerEntreesSorties(ACanal))
    SignalerErreur(ACanal, MessageErreurSystemeRes(ExceptionSysteme_RS_ErreurInterne_DSS, e, "CancelIo"), gecPonctuelle,
                   false);
  // The operations are marked, not deleted: the system may still use their overlapped records and
  // buffers until their completions arrive. Completer then frees them without calling Terminer.
  for (auto* c : operations) c->Annulee = true;
  if (uint32_t e = FPointDAttache->FermerCanal(ACanal))
    SignalerErreur(ACanal, MessageErreurSystemeRes(SequenceurCommunication_RS_ErreurDeconnexion, e, ""), gecPonctuelle,
                   false);
}

// Closes the channels, then ends the attach point, then tells the subscriber. Cancelled operations
// may still be filed afterwards; Boucler drains them, or the destructor deletes them.
void TSequenceurCommunication::Finaliser() {
  try {
    DemanderArret(true);
  } catch (...) {
    // A subscriber callback may throw during the stop. The attach point is still finalised and the
    // deactivation still announced before the exception goes on.
    uint32_t err = FPointDAttache->Finaliser();
    if (err)
      SignalerErreur(INVALID_HANDLE_VALUE, MessageErreurSystemeRes(SequenceurCommunication_RS_FinIncorrecte, err, ""),
                     gecPonctuelle, false);
    FAbonne->TraiterDesactivation();
    throw;
  }
  uint32_t err = FPointDAttache->Finaliser();
  if (err)
    SignalerErreur(INVALID_HANDLE_VALUE, MessageErreurSystemeRes(SequenceurCommunication_RS_FinIncorrecte, err, ""),
                   gecPonctuelle, false);
  FAbonne->TraiterDesactivation();
}

void TSequenceurCommunication::TraiterFinOperationInconnue(TOverlapped*, uint32_t, uint32_t) {
  FAbonne->TraiterTrace(LoadResString(SequenceurCommunication_RS_FinOperationInattendue));
}

// Writes the marker, then the length times the multiplier, both as 8 little-endian bytes, then the
// payload. Three bytes of data give 19 bytes, with 0x8E4157F9 in the length field, stored as F9 57
// 41 8E and four zeros.
TOctets TSequenceurCommunication::Encapsuler(const TOctets& ADonnees) {
  TOctets r(16 + ADonnees.size());
  // Both factors fit in 32 bits, so the 64-bit product cannot overflow.
  uint64_t longueur = uint64_t(uint32_t(static_cast<int32_t>(ADonnees.size()))) * MultiplicateurFlux;
  for (int i = 0; i < 8; ++i) {
    r[i] = static_cast<uint8_t>(MarqueurFlux >> (8 * i));
    r[8 + i] = static_cast<uint8_t>(longueur >> (8 * i));
  }
  if (!ADonnees.empty()) std::memcpy(r.data() + 16, ADonnees.data(), ADonnees.size());
  return r;
}

// True means one message was moved out of ADonnees. False with AIncorrect set means a bad header,
// and false without it means that more bytes are needed.
bool TSequenceurCommunication::Desencapsuler(TOctets& ADonnees, uint32_t& ATaille, TOctets& AMessage, bool& AIncorrect) {
  AMessage.clear();
  AIncorrect = false;
  if (ADonnees.size() <= 16) return false;
  uint64_t marqueur = 0, champ = 0;
  for (int i = 0; i < 8; ++i) {
    marqueur |= uint64_t(ADonnees[i]) << (8 * i);
    champ |= uint64_t(ADonnees[8 + i]) << (8 * i);
  }
  if (marqueur != MarqueurFlux) {
    AIncorrect = true;
    return false;
  }
  // The length must be an exact multiple of the multiplier. A field of 0x8E4157FA divides to 3,
  // but 3 times the multiplier is 0x8E4157F9, so the header is refused.
  uint64_t q = champ / MultiplicateurFlux;
  // Beyond the message cap the length is refused like a malformed one: nothing is buffered for it.
  if (q > 0x7FFFFFFFu || q * MultiplicateurFlux != champ || q > TailleMaxMessageTube()) {
    AIncorrect = true;
    return false;
  }
  int64_t manque = static_cast<int64_t>(q) - static_cast<int64_t>(ADonnees.size() - 16);
  if (manque > 0) {
    // Rounds the missing bytes up to whole read units. For a 40000-byte message with 16384 bytes
    // received, 16368 are payload and 23632 are missing, so the next read asks for 32768.
    ATaille = static_cast<uint32_t>((uint64_t(manque) + TailleLectureCanal - 1) / TailleLectureCanal * TailleLectureCanal);
    return false;
  }
  AMessage.assign(ADonnees.begin() + 16, ADonnees.begin() + 16 + static_cast<ptrdiff_t>(q));
  // What follows the message stays at the front for the next call.
  ADonnees.erase(ADonnees.begin(), ADonnees.begin() + 16 + static_cast<ptrdiff_t>(q));
  ATaille = TailleLectureCanal;
  return true;
}
