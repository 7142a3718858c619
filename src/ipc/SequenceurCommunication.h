#pragma once
// Drives the byte channels of one attach point over the completion-port loop: opens channels,
// keeps one read pending on each, writes what it is asked to, cuts the stream into messages
// (stream mode: a 16-byte header), closes channels, and reports every event to one subscriber.
// It runs on exactly one thread (TThreadCommunication).

#include <cstdint>
#include <string>
#include <vector>

#include "core/ExceptionSysteme.h"
#include "ipc/I_AbonneCommunication.h"
#include "ipc/I_PointDAttacheCanauxCommunication.h"
#include "ipc/SequenceurOperationsOverlapped.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(SequenceurCommunication_RS_PlusieursThreads,
               "Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
RESOURCESTRING(SequenceurCommunication_RS_CommunicationImpossible, "Communication impossible (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_ErreurConnexion, "Erreur de connexion (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_NombreOctetsIncorrect, "Le nombre d'octets reçus n'est pas correct.");
RESOURCESTRING(SequenceurCommunication_RS_EnteteIncorrect, "En-tête de message incorrect.");
RESOURCESTRING(SequenceurCommunication_RS_ErreurLecture, "Erreur de lecture (ReadFile, 0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_ErreurEcriture, "Erreur d'écriture (WriteFile, 0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_CanalFerme, "Impossible d'accéder à un canal de communication fermé.");
RESOURCESTRING(SequenceurCommunication_RS_ErreurDeconnexion, "Erreur de déconnexion (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_FinIncorrecte,
               "La communication ne s'est pas terminée correctement (0x%0:.8x) : %1:s");
RESOURCESTRING(SequenceurCommunication_RS_FinOperationInattendue,
               "{\"Event\":\"Com_Erreur\",\"Message\":\"Signalement inattendu de fin d'opération overlapped\"}");

inline constexpr uint32_t TailleLectureCanal = 16384;
// Stream mode: the marker and length multiplier of the 16-byte header, shared by both ends.
inline constexpr uint64_t MarqueurFlux = 0x31564D4F43525653ULL;  // "SVRCOMV1"
inline constexpr uint32_t MultiplicateurFlux = 0x2F6B1D53u;

class TSequenceurCommunication;

class TParamCommunication : public TParamOperationOverlapped {
 public:
  virtual bool EmpecheFermetureCanal() { return false; }
  THandle Canal = INVALID_HANDLE_VALUE;
};

class TSequenceurCommunication : public TSequenceurOperationsOverlapped {
 public:
  TSequenceurCommunication(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, IPtr<IAbonneCommunication> AAbonne,
                           bool AEncapsuler);
  ~TSequenceurCommunication() override;

  void Initialiser();
  void Finaliser();
  void DemanderEnvoiDonnees(THandle ACanal, const TOctets& ADonnees, int32_t AIdEchange);
  void DemanderFermetureCanal(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite);
  void DemanderArret(bool AForcer);

  bool ModeFlux() const { return FModeFlux; }
  const std::vector<THandle>& Canaux() const { return FCanaux; }

  // Stream-mode framing.
  static TOctets Encapsuler(const TOctets& ADonnees);
  // Takes one message from the front of AData; ATaille receives the size of the next read.
  static bool Desencapsuler(TOctets& ADonnees, uint32_t& ATaille, TOctets& AMessage, bool& AIncorrect);

 protected:
  void TraiterFinOperationInconnue(TOverlapped* APtrOverlapped, uint32_t ACodeErreur, uint32_t ANbOctets) override;

 private:
  friend class TParamOuvertureCanal;
  friend class TParamReadFile;
  friend class TParamWriteFile;

  void SignalerErreur(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite, bool AFermer);
  void DemarrerOuverture();
  void TerminerOuverture(class TParamOuvertureCanal& AParam, uint32_t AErreur, uint32_t ANbOctets);
  void DemarrerLecture(THandle ACanal, TOctets APrecedentes, uint32_t ATaille);
  void TerminerLecture(class TParamReadFile& AParam, uint32_t AErreur, uint32_t ANbOctets);
  void TerminerEcriture(class TParamWriteFile& AParam, uint32_t AErreur);
  void FermerCanal(THandle ACanal, bool AForcer);
  bool EstOuvert(THandle ACanal) const;
  TypeGraviteErreurCommunication Gravite(uint32_t ACode);

  IPtr<IAbonneCommunication> FAbonne;
  IPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  bool FModeFlux;
  bool FVerrouPris = false;
  std::vector<THandle> FCanaux;
};
