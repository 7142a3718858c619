/*
 * Builds the message boxes and decides when each comes up. A constructor lays out frame and title,
 * then the kind's Personnaliser sets colour, icon and waiting flag; AfficherMessage later reads
 * that flag to show the box at once or pass it through the queue. The queue is a single object
 * created on first use and registered as an idle service, so a message queued without waiting is
 * shown from ExecuterPassage. It holds plain pointers, so a message takes itself out of the queue
 * when destroyed.
 */
#include "forms/VrMessages.h"

#include <algorithm>

#include "core/I_InformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/NotificationsBarreTaches.h"
#include "forms/Theme.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Application.h"

namespace {
TPileMessagesEnAttente*& Pile() {
  static TPileMessagesEnAttente* p = nullptr;
  return p;
}
// Holds the reference that keeps the queue alive, while Pile() gives typed access to the same
// object; Instance and Liberer must change both together.
IPtr<IServiceTremalin>& GardePile() {
  static IPtr<IServiceTremalin> g;
  return g;
}
// Colours are laid out 0xBBGGRR: KCouleurErreur, 0x2B2BC0, is blue 2B, green 2B, red C0, hence the
// red title.
constexpr TColor KCouleurInformation = 0x65941B;
constexpr TColor KCouleurConfirmation = 0x5555E5;
constexpr TColor KCouleurFiche = 0x198FF3;
constexpr TColor KCouleurErreur = 0x2B2BC0;
}  // namespace

std::string TitreApplication() {
  IPtr<IInformationApplication> i;
  if (TSingletonDictionnaireExtensions::TryGet(i)) return i->GetTitre();
  return "Solvard";
}

TVrCustomMessage::TVrCustomMessage(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ATitre, TControl* AContenu)
    : TVrCustomBoiteDeDialogue(AOwner, ABoutons, ATitre, AContenu) {
  Initialiser(ATitre);
  OnShow = [this](TControl*) { FocaliserBoutonParDefaut(); };
  SetSansBordure(true);
  LargeurBordure = LargeurBordureDialogue;
  // The frame in the kind's colour goes round the whole box: the button row stands inside its
  // sides and its bottom, as the content does (the title, of the same colour, covers its top).
  if (TVrSkinPanel* rangee = PanelBoutons()) {
    const TMargins m = rangee->Margins();
    rangee->SetMargins({LargeurBordure, m.Top, LargeurBordure, LargeurBordure});
  }
  // The user moves a message by dragging any point of it.
  OnMouseDown = [this](TControl*, TBoutonSouris B, TShiftState, int, int) { DeplacerALaSouris(B); };
}

TVrCustomMessage::~TVrCustomMessage() {
  // Tests Pile() rather than calling Instance(), so destroying a message never creates a queue.
  if (Pile()) Pile()->Oublier(this);
  if (FNotifieBarreTaches)
    if (IPtr<ITaskbarNotifications> b = NotificationsBarreTaches()) b->Effacer();
}

void TVrCustomMessage::CreerTitre() {
  FTitre = new TVrPanelTitre(this);
  FTitre->SetParent(this);
  FTitre->SetAlign(TAlign::alTop);
  FTitre->SetHauteurTitre(ThemeCourant().Metrique("titre.hauteur"));
  FTitre->Font().SetSize(9);
  const TJeuxCouleurs jeu{0xEEDFE9, 0xF7C5DC, 0xA35588, 0x88326A, ""};
  FTitre->CouleurPanneau = jeu.CouleurFoncee;
  FTitre->BoutonAide = false;
  // The handler is looked up at click time, so OnBoutonAideClick may be assigned after the title
  // is built.
  FTitre->OnAideClick = [this](TControl*) {
    if (OnBoutonAideClick) OnBoutonAideClick(this);
  };
  FTitre->OnMouseDown = [this](TControl*, TBoutonSouris B, TShiftState, int, int) { DeplacerALaSouris(B); };
}

void TVrCustomMessage::NotifierBarreTaches(bool AConfirmation) {
  IPtr<ITaskbarNotifications> b = NotificationsBarreTaches();
  if (!b) return;
  FNotifieBarreTaches = true;
  if (AConfirmation) b->ConfirmationAffichee();
  else b->InformationAffichee();
}

void TVrCustomMessage::SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide) {
  TVrCustomBoiteDeDialogue::SetIdentifiantAide(AIdentifiant, ABoutonAide);
  if (FTitre) FTitre->SetIdentifiantAide(AIdentifiant);
}

void TVrCustomMessage::DoPostResize() {
  TVrCustomBoiteDeDialogue::DoPostResize();
  Invalidate();
}

int TVrCustomMessage::HauteurZoneTitre() const { return FTitre ? FTitre->Top() + FTitre->Height() : 0; }

void TVrCustomMessage::SetTitre(const std::string& ATexte) {
  SetCaption(ATexte);
  if (FTitre) FTitre->SetTitre(ATexte);
}

// Needs the title panel to exist already. A true AEnAttente sends the message through the queue;
// false lets it open over a box already on screen.
void TVrCustomMessage::AppliquerGenre(TColor ACouleur, const char* AImage, bool AEnAttente) {
  FTitre->CouleurPanneau = ACouleur;
  FTitre->SetIcone(ThemeCourant().Image(AImage));
  CouleurBordure = ACouleur;
  FEnAttente = AEnAttente;
}

// Only a lone "Fermer" is chosen as such: with Fermer and Yes together, Yes wins, and a set with
// neither case is left alone.
void TVrCustomMessage::FocaliserBoutonParDefaut() {
  if (Boutons() == BoutonsBD({VrBFermer})) (void)BoutonParDefaut(VrBFermer);
  else if (Contient(Boutons(), VrBYes)) (void)BoutonParDefaut(VrBYes);
}

TModalResult TVrCustomMessage::AfficherMessage(bool AAttendre) {
  TPileMessagesEnAttente& q = TPileMessagesEnAttente::Instance();
  if (!FEnAttente) {
    q.AfficherMaintenant(this);
  } else {
    q.Empiler(this);
    if (!AAttendre) {
      FLibererApresAffichage = true;
      return mrNone;
    }
    TApplication& a = Application();
    // Waits until no box is visible, keeping messages running meanwhile. The idle pass may show
    // this message from inside HandleMessage.
    while (TVrCustomMessage* m = q.DernierAffiche()) {
      if (a.Terminated()) break;
      // An answered box is still inside its own ShowModal, further down this call stack, and can't
      // finish before this loop does; hiding it makes DernierAffiche skip it and lets the wait
      // end.
      if (m->ModalResult() != mrNone) {
        m->SetVisible(false);
        continue;
      }
      a.HandleMessage();
    }
  }
  // Shows everything queued, oldest first, so messages queued earlier come before this one.
  if (q.NombreEnAttente()) q.AfficherEnAttente();
  return ResultatDeBouton(BoutonClique());
}

TVrInformation::TVrInformation(TComponent* AOwner, TControl* AContenu, TVrBDBoutons ABoutons)
    : TVrCustomMessage(AOwner, ABoutons | BoutonsBD({VrBFermer}), LoadResString(VrMessages_RS_Information) + " - " + TitreApplication(), AContenu) {
  // Named with its class because a virtual call in a constructor never reaches a more derived
  // override.
  TVrInformation::Personnaliser();
}
void TVrInformation::Personnaliser() {
  AppliquerGenre(KCouleurInformation, "message.information", true);
  NotifierBarreTaches(false);
}

TVrConfirmation::TVrConfirmation(TComponent* AOwner, TVrBDBoutons ABoutons, TControl* AContenu)
    : TVrCustomMessage(AOwner, ABoutons, LoadResString(VrMessages_RS_Confirmation) + " - " + TitreApplication(), AContenu) {
  TVrConfirmation::Personnaliser();
}
void TVrConfirmation::Personnaliser() {
  AppliquerGenre(KCouleurConfirmation, "message.confirmation", false);
  NotifierBarreTaches(true);
}

TVrErreur::TVrErreur(TComponent* AOwner, TControl* AContenu)
    : TVrCustomMessage(AOwner, BoutonsBD({VrBFermer}), LoadResString(VrMessages_RS_Erreur) + " - " + TitreApplication(), AContenu) {
  TVrErreur::Personnaliser();
}
void TVrErreur::Personnaliser() {
  AppliquerGenre(KCouleurErreur, "message.erreur", true);
  NotifierBarreTaches(false);
}

TVrMrFiche::TVrMrFiche(TComponent* AOwner, const std::string& ATitre, TControl* AContenu)
    : TVrCustomMessage(AOwner, BoutonsBD({VrBFermer}), ATitre, AContenu) {
  TVrMrFiche::Personnaliser();
}
void TVrMrFiche::Personnaliser() {
  AppliquerGenre(KCouleurFiche, "message.fiche", false);
  NotifierBarreTaches(false);
}

// ---- the pending-message queue ----

TPileMessagesEnAttente::TPileMessagesEnAttente() = default;
TPileMessagesEnAttente::~TPileMessagesEnAttente() = default;

TPileMessagesEnAttente& TPileMessagesEnAttente::Instance() {
  if (!Pile()) {
    Pile() = Creer<TPileMessagesEnAttente>();
    GardePile() = IPtr<IServiceTremalin>(Pile());
    try {
      TServicesApplication::Ajouter(GardePile(), dsiIdle, psiEnPremier, true);
    } catch (const Exception&) {
      // The application is stopping: queued messages are not shown any more.
    }
  }
  return *Pile();
}

void TPileMessagesEnAttente::Liberer() {
  if (!Pile()) return;
  TServicesApplication::Enlever(GardePile());
  // Cleared before the reference is released, so no code run by the release can reach the queue
  // through Pile().
  Pile() = nullptr;
  GardePile().reset();
}

TVrCustomMessage* TPileMessagesEnAttente::Depiler() {
  if (FFile.empty()) return nullptr;
  TVrCustomMessage* m = FFile.front();
  // Removed before it is shown: its modal loop can run the queue again, which would otherwise find
  // the same message.
  FFile.pop_front();
  return m;
}

void TPileMessagesEnAttente::AfficherMaintenant(TVrCustomMessage* AMessage) {
  FAffiches.push_back(AMessage);
  // Takes the message off the list even if ShowModal throws. Modal loops nest, so the last entry
  // is the one added here.
  struct TRetrait {
    std::vector<TVrCustomMessage*>& L;
    ~TRetrait() { L.pop_back(); }
  } retrait{FAffiches};
  (void)AMessage->ShowModal();
  // Nobody waits for a message queued without waiting: it goes once closed.
  if (AMessage->FLibererApresAffichage) Application().PostMessage(AMessage, CM_BASE + 33);  // CM_RELEASE
}

void TPileMessagesEnAttente::AfficherEnAttente() {
  while (TVrCustomMessage* m = Depiler()) AfficherMaintenant(m);
}

TVrCustomMessage* TPileMessagesEnAttente::DernierAffiche() const {
  // Newest first; hidden entries stay listed until their ShowModal returns.
  for (auto it = FAffiches.rbegin(); it != FAffiches.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

bool TPileMessagesEnAttente::ExecuterPassage() {
  // Shows nothing while a box is visible, since the idle pass also runs inside modal loops.
  if (!DernierAffiche()) AfficherEnAttente();
  return true;
}

void TPileMessagesEnAttente::Oublier(TVrCustomMessage* AMessage) {
  FFile.erase(std::remove(FFile.begin(), FFile.end(), AMessage), FFile.end());
}
