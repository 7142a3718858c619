#pragma once
// The hosting responsible of this edition: after the connection entries comes the invoice number.

#include "core/ClientHttp.h"
#include "core/I_InformationApplication.h"
#include "net/ImplResponsableHebergement.h"

class TResponsableHebergementTm : public TResponsableHebergement {
 public:
  TResponsableHebergementTm(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat, IPtr<IAttente> AAttente,
                            TypeLoginOffusque AAdresseEmail, TypeMotDePasseOffusque AMotDePasse,
                            TSessionClientsHttp& ASessionHttp, const IPtr<IInformationApplication>& AInformationApplication);

 protected:
  TypeEtatLanceurSolvard DemanderGenerationMotDePasse() override { return elsNumeroFacture; }
};
