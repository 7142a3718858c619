/*
 * Leads the user through an update on top of the low-level client: find or resolve a version,
 * confirm, download if needed, install, and show what went wrong. ChercherMiseAJour and
 * ProposerVersion share the steps from DisponibleEtArretPossible to FinVerification. Around those
 * steps EAbort ends the work silently, while other exceptions go to AfficherErreur. Once the
 * service has asked the program to stop, Confirmer answers no and Informer shows nothing.
 */
#include "services/ImplClientSvcMaj.h"

#include "core/FragmentSgml.h"
#include "core/I_MessageSimple.h"
#include "inputs/I_Saisies.h"
#include "ipc/Resultat.h"
#include "platform/rtl/Format.h"
#include "platform/ws/SystemeFenetres.h"
#include "services/FrameAfficHtml.h"


// A data entry in progress refuses at once, without a question. Only an interactive request then
// shows the timed message, and only the cancel result refuses: letting the delay run out with
// another result, or having no message stack, lets the stop go on.
bool TClientBasNiveauSvcMajGraphique::PeutArreter(bool AInteractif, std::string& ARaison) {
  ARaison.clear();
  // A data entry in progress (an in-place input of the program) is never interrupted by a stop.
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    ARaison = LoadResString(ImplClientBasNiveauSvcMajGraphique_RS_EnSaisie);
    return false;
  }
  if (AInteractif) {
    IPtr<IPileGestionMessageSimple> pile = GetGestionMessageSimple();
    if (pile && pile->AfficherMessageAvecDelai(LoadResString(ImplClientBasNiveauSvcMajGraphique_RS_ArretPourMaj), "",
                                               DelaiConfirmationArret, 1, BoutonsConfirmationArret, false, true,
                                               false) == ResultatAnnulationArret) {
      ARaison = LoadResString(ImplClientBasNiveauSvcMajGraphique_RS_AnnulationUtilisateur);
      return false;
    }
  }
  return TClientBasNiveauSvcMaj::PeutArreter(AInteractif, ARaison);
}

TNoeudXml TClientSvcMaj::GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) {
  std::string texte = FClient->GetJournal(ACategories, AIndiceJournal);
  // An empty journal text is not a document that can be parsed, so an empty document is returned
  // instead.
  return texte.empty() ? TNoeudXml::NouveauDocument() : TNoeudXml::ChargerDocument(texte);
}

TNoeudXml TClientSvcMaj::GetExtraction(const std::vector<std::string>&) {
  throw Exception(LoadResString(ImplClientSvcMaj_RS_ExtractionNonImplementee));
}

// With osmDerniereVersion the newest version is searched for; otherwise the version already known
// is the one proposed.
bool TClientSvcMaj::VerifierMiseAJour() {
  if (FClient->GetParametres().Options.Contient(osmDerniereVersion)) return ChercherMiseAJour(false);
  return ProposerVersion(FClient->GetVersionConnue());
}

bool TClientSvcMajGraphique::Confirmer(const std::string& ATexte) {
  // No dialogue opens while the program is stopping. The answer counts as a refusal, so no further
  // step is started.
  if (FClient->GetArretPourMajDemande()) return false;
  return DemanderConfirmationSimple(ATexte, "") == 6;
}

void TClientSvcMajGraphique::Informer(const std::string& ATexte) {
  if (!FClient->GetArretPourMajDemande()) AfficherMessageOk(ATexte);
}

// Goes from the most precise description to the least: a reply of the wrong MIME type shows the
// page received, then comes the message of a result, then that of an Exception, and last what().
void TClientSvcMajGraphique::AfficherErreur(const std::exception& AErreur) {
  if (auto* r = dynamic_cast<const EResultat*>(&AErreur)) {
    IPtr<IErreurTypeMimeNonValide> mime;
    if (r->Resultat() && Supports<IErreurTypeMimeNonValide>(r->Resultat().get(), mime)) {
      // Without a window system (a service run, a test) the page goes, escaped, into a plain message.
      if (!TSystemeFenetres::Courant()) {
        Informer(LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche) + "\n" +
                 LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur) + "\n" +
                 LoadResString(FrameAfficHtml_RS_Erreur) + " " + r->Resultat()->GetMessage() + "\n" +
                 EchapperEntitesXml(mime->GetContenuReponse(), true));
      } else if (!FClient->GetArretPourMajDemande()) {
        TFrameAfficHtml::AfficherErreurHtml(LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche),
                                            LoadResString(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur),
                                            r->Resultat()->GetMessage(), mime->GetContenuReponse());
      }
      return;
    }
    if (r->Resultat()) {
      Informer(r->Resultat()->GetMessage());
      return;
    }
  }
  if (auto* e = dynamic_cast<const Exception*>(&AErreur)) {
    Informer(e->Message());
    return;
  }
  Informer(AErreur.what());
}

// Returns whether the version is already downloaded, and throws the reason if the program may not
// stop now, so that the callers display it like any other error.
bool TClientSvcMajGraphique::DisponibleEtArretPossible(const TypeVersion& AVersion) {
  bool disponible = FClient->VersionDisponible(AVersion);
  std::string raison;
  if (!FClient->ArretPossible(raison)) throw Exception(raison);
  return disponible;
}

bool TClientSvcMajGraphique::ConfirmerInstallation(bool ADisponible) {
  return Confirmer(LoadResString(ADisponible ? ImplClientSvcMajGraphique_RS_ConfirmationMiseAJour
                                             : ImplClientSvcMajGraphique_RS_ConfirmationTelechargement));
}

// Returns true when a stop for update was requested. Otherwise it switches the scheduled-update
// notification on, which also reprograms the notifier.
bool TClientSvcMajGraphique::FinVerification() {
  bool arret = FClient->GetArretPourMajDemande();
  if (!arret) FClient->SetNotificationMajProgrammee(true);
  return arret;
}

void TClientSvcMajGraphique::EtapesInstallation(const TypeVersion& AVersion, bool ADisponible) {
  if (!ADisponible) FClient->TelechargerVersion(AVersion);
  // Other processes of the same executable would be stopped too, hence a second question. A
  // refusal here comes after the download, so the version stays available for later.
  if (FClient->NombreAutresClientsDeMemeExecutable() != 0 &&
      !Confirmer(Format(LoadResString(ImplClientSvcMajGraphique_RS_ConfirmationArretAutresProcessus_S),
                        {FClient->GetInformationApplication()->GetTitre()})))
    return;
  FClient->InstallerVersion(AVersion);
}

// At start the search is not forced and its failure stays silent; on request it is forced and the
// failure is shown. Either way a failed search returns false before FinVerification, leaving the
// notification as it was.
bool TClientSvcMajGraphique::ChercherMiseAJour(bool AAuDemarrage) {
  TypeVersion application = FClient->GetInformationApplication()->GetVersion();
  TypeVersion derniere;
  try {
    FClient->ChercherDerniereVersion(derniere, !AAuDemarrage);
    FClient->SetVersionConnue(derniere);
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    if (!AAuDemarrage) AfficherErreur(e);
    return false;
  }
  // With MajDemarrage off, the start still searches, records the version and switches the
  // notification on; only the proposal is skipped.
  if (!(AAuDemarrage && !FClient->GetParametres().MajDemarrage)) {
    if (!(derniere > application)) {
      if (!AAuDemarrage) Informer(LoadResString(ImplClientSvcMajGraphique_RS_PasDeMiseAJour));
    } else {
      try {
        bool disponible = DisponibleEtArretPossible(derniere);
        if (ConfirmerInstallation(disponible)) EtapesInstallation(derniere, disponible);
      } catch (const EAbort&) {
      } catch (const std::exception& e) {
        AfficherErreur(e);
      }
    }
  }
  return FinVerification();
}

// A special version is taken as it stands, without a search. Otherwise the request and the latest
// version are reduced to three levels: if they match, the full latest version is proposed, if not,
// the reduced request is. The outcome becomes the known version.
TypeVersion TClientSvcMajGraphique::ResoudreVersionAProposer(const TypeVersion& AVersion) {
  TypeVersion resultat;
  if (EstVersionSpeciale(AVersion)) {
    resultat = AVersion;
  } else {
    TypeVersion court(AVersion, 3, true);
    TypeVersion derniere;
    FClient->ChercherDerniereVersion(derniere, true);
    resultat = TypeVersion(derniere, 3, true) == court ? derniere : court;
  }
  FClient->SetVersionConnue(resultat);
  return resultat;
}

bool TClientSvcMajGraphique::ProposerVersion(const TypeVersion& AVersion) {
  TypeVersion proposee = ResoudreVersionAProposer(AVersion);
  TypeVersion application = FClient->GetInformationApplication()->GetVersion();
  // The proposal must be strictly newer, and a special version is not offered to an ordinary
  // program, nor the reverse. The notification is switched off, as nothing remains to be
  // scheduled.
  if (!(proposee > application) || EstVersionSpeciale(application) != EstVersionSpeciale(AVersion)) {
    FClient->SetNotificationMajProgrammee(false);
    Informer(LoadResString(ImplClientSvcMajGraphique_RS_PasDeMiseAJour));
    return false;
  }
  bool disponible = false;
  try {
    disponible = DisponibleEtArretPossible(proposee);
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    AfficherErreur(e);
    return false;
  }
  // A refusal leaves before FinVerification, so the notification setting is unchanged; in
  // ChercherMiseAJour a refusal still reaches it.
  if (!ConfirmerInstallation(disponible)) return false;
  try {
    EtapesInstallation(proposee, disponible);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    // A failed installation is shown but does not end the method: FinVerification still switches
    // the notification on, unless a stop was requested.
    AfficherErreur(e);
  }
  return FinVerification();
}
