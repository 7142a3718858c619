/*
 * Shows the user an exception and lets them send a report about it. SurException lets
 * ClasserException choose between silence, a plain message and a box with a report button. For the
 * box, it stores the exception, its date and its address in members, which SurEnvoyerRapportClick
 * relies on while the box is still open. The stored exception is a bare pointer, so it is
 * meaningful only during that call.
 */
#include "mail/GestionRapportErreurAppGraphique.h"

#include <memory>

#include "core/I_MessageSimple.h"
#include "forms/VrMessagesNCheckBox.h"
#include "mail/AdresseModule.h"
#include "mail/SaisirMemo.h"
#include "platform/thread/HeureUnix.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/Application.h"

TGestionRapportErreurAppGraphique::TGestionRapportErreurAppGraphique(IPtr<IInformationApplication> AInformationApplication,
                                                                     IPtr<ISessionsClientsHttp> ASessions,
                                                                     std::vector<TClasseException> AClassesIgnorees,
                                                                     std::vector<TClasseException> AClassesMessageSimple)
    : TGestionRapportErreur(std::move(AInformationApplication), std::move(ASessions), std::move(AClassesIgnorees),
                            std::move(AClassesMessageSimple)) {
  InstallerGestionnaire();
}

void TGestionRapportErreurAppGraphique::SurException(TComponent*, const Exception& AException) {
  switch (ClasserException(AException)) {
    case 2:
      return;
    case 1:
      // An exception of this class with an empty message shows nothing at all.
      if (!AException.Message().empty())
        (void)AfficherInformationSimple(AException.Message(), LoadResString(GestionRapportErreur_RS_UneErreurEstSurvenue));
      return;
    default:
      break;
  }
  // An error raised while another box is open gets its own box; the first one's is put back after.
  struct TFin {
    TGestionRapportErreurAppGraphique* G;
    const Exception* Precedente;
    int64_t Date;
    std::string Adresse;
    // As a destructor, this runs on each way out of SurException, including an exception thrown
    // while the box is built or shown.
    ~TFin() {
      G->FExceptionCourante = Precedente;
      G->FDateErreur = Date;
      G->FAdresseErreur = Adresse;
    }
  } fin{this, FExceptionCourante, FDateErreur, FAdresseErreur};
  // These members may change only once fin has copied them; otherwise the outer box would get this
  // error's data back.
  FDateErreur = HeureUnixMs();
  FExceptionCourante = &AException;
  // Called inside the loop's handler: the exception being handled is this one.
  FAdresseErreur = AdresseExceptionCourante();
  std::unique_ptr<TVrInformationNCheckBox> boite(new TVrInformationNCheckBox(Application().MainForm(), BoutonsBD({VrBRappErr})));
  boite->SetBoutonPerso(VrBRappErr, [this](TControl* s) { SurEnvoyerRapportClick(s); });
  boite->NCheck().SetTitrePrincipal(LoadResString(GestionRapportErreur_RS_UneErreurEstSurvenue));
  boite->NCheck().SetTextePrincipal(AException.Message());
  boite->AjusterTaille(true);
  // The call is modal, so a click on the button is handled before AException goes out of reach and
  // before fin restores the members.
  boite->ShowModal();
}

void TGestionRapportErreurAppGraphique::SurEnvoyerRapportClick(TControl* ASender) {
  try {
    std::string commentaire;
    bool modifie = false;
    // When the memo answers false, only the comment is dropped; the report is still sent.
    if (!SaisirTexteMemo(LoadResString(GestionRapportErreur_RS_TitreMemo), LoadResString(GestionRapportErreur_RS_LibelleMemo), 0,
                         commentaire, modifie, true, LoadResString(GestionRapportErreur_RS_ExplicationMemo), true))
      commentaire.clear();
    TForm* fiche = nullptr;
    // The walk does not stop at the first form: with nested forms the outermost one is kept, and
    // with none the pointer stays null.
    for (TControl* c = ASender; c; c = c->Parent())
      if (auto* f = dynamic_cast<TForm*>(c)) fiche = f;
    if (FExceptionCourante) EnvoyerRapport(*FExceptionCourante, FDateErreur, commentaire, fiche);
  } catch (...) {
    // Nothing about the report reaches the user.
  }
}

void TGestionRapportErreurAppGraphique::EnvoyerRapport(const Exception& AException, int64_t ADateMs, const std::string& ACommentaire,
                                                       TForm* AFiche) {
  EnvoyerRapportErreur(AException.ClassName(), AException.Message(), 0, ADateMs, 1, ACommentaire, AFiche);
}
