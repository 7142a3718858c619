/*
 * Builds the mails of one sending and hands them over as a batch. The constructor fixes a time
 * stamp and an identifier suffix, NouveauCourrier adds a rank to them for each mail, and
 * EnvoyerTout confirms, converts and passes the batch to the sending method. That method is then
 * kept, so one object serves for one sending.
 */
#include "mail/EnvoiCourriersHtml.h"

#include <unistd.h>

#include <ctime>

#include "core/Chaine.h"
#include "ipc/Erreur.h"
#include "platform/rtl/Format.h"
#include "net/UtilitairesIpHlpApi.h"
#include "platform/thread/Horloge.h"

std::string NomDnsCompletAscii() { return ConvertirEnAscii(NomDnsComplet()); }

TEnvoiCourriersHtml::TEnvoiCourriersHtml(const std::string& ANomApplication, const std::string& ANomMailer,
                                         bool AInhiberCopieCourrier)
    : FInhiberCopieCourrier(AInhiberCopieCourrier) {
  // The clock counts from 1601 and localtime_r from 1970, hence the shift. 15 December 2026 at
  // 10:00:00.007 local time gives "20261215100000007"; the fixed widths keep the parts aligned.
  int64_t ms = HorlogeCourante().HeureSystemeMs() - Ms1601A1970;
  time_t t = static_cast<time_t>(ms / 1000);
  tm l{};
  localtime_r(&t, &l);
  FPartieVariable = Format("%0:.4d%1:.2d%2:.2d%3:.2d%4:.2d%5:.2d%6:.3d",
                           {l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec, static_cast<int>(ms % 1000)});
  FNomMailer = ANomMailer.empty() ? ANomApplication : ANomMailer;
  std::string application = ANomApplication;
  for (char& c : application)
    if (c == ' ') c = '_';
  FSuffixeMessageId = "." + application + "@" + NomDnsCompletAscii();
}

// The rank is the count before the addition: after the stamp above, the first mail ends in 0 and
// the second in 1. The batch owns the mail, and the reference returned must not be used after
// EnvoyerTout, which empties the list.
TCourrierHtml& TEnvoiCourriersHtml::NouveauCourrier() {
  std::string p = FPartieVariable + std::to_string(FCourriers.size());
  auto c = std::make_unique<TCourrierHtml>("NouvelleSection" + p);
  c->FNomMailer = FNomMailer;
  c->FIdentifiant = p + FSuffixeMessageId;
  FCourriers.push_back(std::move(c));
  return *FCourriers.back();
}

IPtr<IResultat> TEnvoiCourriersHtml::EnvoyerTout(const TypeParametresEmail& AParametres, bool AAccepterVide,
                                                 const IPtr<ISuiviEnvoiEMail>& ASuivi, bool AOption,
                                                 const IPtr<ICallbackEMail>& ACallback) {
  // A method already set means that a sending was started on this object.
  if (FMethodeEnvoiEMail) throw EInvalidOperation(LoadResString(EnvoiCourriersHtml_RS_Reentrance));
  try {
    if (AParametres.MethodeIndisponible()) return TErreur::CreerAvecMessage(LoadResString(TypesEMail_RS_ParametresIncomplets));
  } catch (const std::exception& E) {
    return TErreur::CreerAvecMessage(E.what());
  }
  FMethodeEnvoiEMail = AParametres.MethodeEnvoiEMail;
  IPtr<IConvertisseurEMail> convertisseur = AParametres.ConvertisseurEMail;
  IPtr<IProtectionEnvoi> protection = AParametres.ProtectionEnvoi;
  if (FCourriers.empty() && !AAccepterVide) return TErreur::CreerAvecMessage(LoadResString(EnvoiCourriersHtml_RS_AucunCourrier));
  if (protection) {
    protection->SetCourriers(&FCourriers);
    bool confirme = false;
    try {
      confirme = protection->Confirmer();
    } catch (...) {
      // The protection holds a bare pointer to the list during the confirmation, so it is
      // withdrawn on the exception path as well as on the normal one.
      protection->SetCourriers(nullptr);
      throw;
    }
    protection->SetCourriers(nullptr);
    if (!confirme) return TErreur::CreerAvecMessage(LoadResString(EnvoiCourriersHtml_RS_EnvoiAnnule));
  }
  TypeNomEtAdresseEMail expediteur = FMethodeEnvoiEMail->GetExpediteur();
  TypeCourriersSmtp courriers;
  convertisseur->Convertir(courriers, FCourriers, expediteur, FInhiberCopieCourrier);
  FCourriers.clear();
  // The maximum is the last index, not the count: three converted mails give 2.
  if (FProgression) FProgression->SetValeurMax(static_cast<int32_t>(courriers.size()) - 1);
  FMethodeEnvoiEMail->SetProgression(FProgression);
  FMethodeEnvoiEMail->SetSuiviEnvoi(ASuivi);
  IPtr<IResultat> resultat;
  FMethodeEnvoiEMail->Envoyer(resultat, courriers, ACallback, AOption);
  return resultat;
}
