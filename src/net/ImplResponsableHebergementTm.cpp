/*
 * Completes the hosting responsible with the service his steps call.
 */
#include "net/ImplResponsableHebergementTm.h"

TResponsableHebergementTm::TResponsableHebergementTm(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat,
                                                     IPtr<IAttente> AAttente, TypeLoginOffusque AAdresseEmail,
                                                     TypeMotDePasseOffusque AMotDePasse, TSessionClientsHttp& ASessionHttp,
                                                     const IPtr<IInformationApplication>& AInformationApplication)
    : TResponsableHebergement(ANumeroHebergement, std::move(ACertificat), std::move(AAttente), std::move(AAdresseEmail),
                              std::move(AMotDePasse)) {
  // Runs after the base classes are built and before a step can be requested, since the steps
  // inherited from TResponsableHebergement go through Service().
  CreerService(ASessionHttp, AInformationApplication);
}
