/*
 * Ends a wait on whichever comes first: a notification bringing the certificate or an error, or a
 * cause found when the wait polls the condition. Each ending is recorded by the same method, and
 * the state means something only once the ended flag is set, since its initial value is also that
 * of a passed deadline.
 */
#include "net/AttenteCreationCertificat.h"

#include "core/VrTickCount.h"

TAttenteCreationCertificat::TAttenteCreationCertificat(int64_t AEcheance, IPtr<IProgression> ASourceAnnulation)
    : TObjetInterfacable(false), FEcheance(AEcheance), FSourceAnnulation(std::move(ASourceAnnulation)) {}

void TAttenteCreationCertificat::Terminer(TypeEtatAttenteCreation AEtat, std::string ATitre, std::string AMessage) {
  FTermine = true;
  FEtat = AEtat;
  FTitre = std::move(ATitre);
  FMessage = std::move(AMessage);
}

void TAttenteCreationCertificat::SurReception(const std::vector<uint8_t>& ACertificat,
                                              const TypeMotDePasseOffusque& AMotDePasse) {
  if (FTermine) return;
  FCertificat = ACertificat;
  FMotDePasseCertificat = AMotDePasse;
  Terminer(eacRecu, {}, {});
}

void TAttenteCreationCertificat::SurErreur(const std::string& AMessage, const std::string& ATitre) {
  if (FTermine) return;
  Terminer(eacErreur, ATitre, AMessage);
}

bool TAttenteCreationCertificat::EstTerminee(bool AArretApplication, bool ATraitementPermis) {
  if (FTermine) return true;
  // Application end wins over cancellation, and cancellation over the deadline. At a tick equal to
  // FEcheance the wait still goes on.
  if (AArretApplication) {
    Terminer(eacArretApplication, {}, {});
  } else if (FSourceAnnulation && FSourceAnnulation->InterruptionDemandee()) {
    Terminer(eacInterruption, {}, LoadResString(AttenteCreationCertificat_RS_InterruptionAttente));
  } else if (TickCountMs() > FEcheance) {
    Terminer(eacDelaiDepasse, {}, LoadResString(AttenteCreationCertificat_RS_Timeout));
  }
  return FTermine;
}
