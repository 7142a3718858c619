#pragma once
// The HTML mails of one sending: each gets a boundary and a message identifier unique to the batch;
// after an optional confirmation the batch is converted into SMTP mails and handed to a method.

#include <memory>
#include <string>

#include "mail/CourrierHtml.h"
#include "mail/I_EMail.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(EnvoiCourriersHtml_RS_Reentrance, "Erreur interne (réentrance)");
RESOURCESTRING(EnvoiCourriersHtml_RS_AucunCourrier, "Il n'y a aucun courrier électronique à envoyer.");
RESOURCESTRING(EnvoiCourriersHtml_RS_EnvoiAnnule,
               "L'envoi de courriers électroniques à des adresses hors Tremalin a été annulé.");

// The machine's full DNS name in US-ASCII, as mail headers and the SMTP greeting want it.
std::string NomDnsCompletAscii();

class TEnvoiCourriersHtml {
 public:
  TEnvoiCourriersHtml(const std::string& ANomApplication, const std::string& ANomMailer, bool AInhiberCopieCourrier);

  TCourrierHtml& NouveauCourrier();
  int GetNbCourriers() const { return static_cast<int>(FCourriers.size()); }
  [[nodiscard]] IPtr<IResultat> EnvoyerTout(const TypeParametresEmail& AParametres, bool AAccepterVide,
                                            const IPtr<ISuiviEnvoiEMail>& ASuivi, bool AOption,
                                            const IPtr<ICallbackEMail>& ACallback);

  const std::string& PartieVariable() const { return FPartieVariable; }
  const std::string& SuffixeMessageId() const { return FSuffixeMessageId; }
  const IPtr<IMethodeEnvoiEMail>& MethodeEnvoiEMail() const { return FMethodeEnvoiEMail; }

  IPtr<IProgression> FProgression;
  std::string FIdentifiantEnvoi;

 private:
  TListeCourriersHtml FCourriers;
  std::string FPartieVariable;
  std::string FNomMailer;
  std::string FSuffixeMessageId;
  IPtr<IMethodeEnvoiEMail> FMethodeEnvoiEMail;
  bool FInhiberCopieCourrier;
};
