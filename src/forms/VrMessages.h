#pragma once
// Message boxes: a borderless skinned dialog topped by a title panel in the kind's colour, with
// the caller's content and the button row. Informations wait their turn: while a message box is on
// screen, a waiting message goes into the pending-message queue, shown first in first out as soon
// as no message box is visible any more.

#include <deque>
#include <vector>

#include "core/ServiceTremalin.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrPanelTitre.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrMessages_RS_Erreur, "Erreur");
RESOURCESTRING(VrMessages_RS_Information, "Information");
RESOURCESTRING(VrMessages_RS_Confirmation, "Confirmation");

class IGestionEmpilable {
 public:
  virtual ~IGestionEmpilable() = default;
  virtual void SetEnAttente(bool AValeur) = 0;
};

class TVrCustomMessage : public TVrCustomBoiteDeDialogue, public IGestionEmpilable {
 public:
  TVrCustomMessage(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ATitre, TControl* AContenu);
  ~TVrCustomMessage() override;
  void SetEnAttente(bool AValeur) override { FEnAttente = AValeur; }
  bool EnAttente() const { return FEnAttente; }
  TVrPanelTitre* Titre() const { return FTitre; }
  void SetTitre(const std::string& ATexte) override;
  // Shows the message. With AAttendre, returns once it was closed; without, a waiting message may
  // only be queued: the call returns at once (answering 0) and the message frees itself when closed.
  TModalResult AfficherMessage(bool AAttendre);
  TModalResult Afficher() override { return AfficherMessage(true); }
  TEvenementControle OnBoutonAideClick;
  // With the help of the windows registered, the title shows the help button for the identifier.
  void SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide = nullptr) override;

 protected:
  virtual void Personnaliser() { FEnAttente = false; }
  // Applies a kind: title colour, icon (from the theme's images), waiting flag.
  void AppliquerGenre(TColor ACouleur, const char* AImage, bool AEnAttente);
  void CreerTitre() override;
  int HauteurZoneTitre() const override;
  // The frame in the kind's colour follows the box's size.
  void DoPostResize() override;
  void FocaliserBoutonParDefaut();
  // The taskbar entry asks for attention until the message goes.
  void NotifierBarreTaches(bool AConfirmation);

 private:
  friend class TPileMessagesEnAttente;
  bool FNotifieBarreTaches = false;
  TVrPanelTitre* FTitre = nullptr;
  bool FEnAttente = false;
  bool FLibererApresAffichage = false;
};

class TVrInformation : public TVrCustomMessage {
 public:
  TVrInformation(TComponent* AOwner, TControl* AContenu, TVrBDBoutons ABoutons = BoutonsBD({VrBFermer}));

 protected:
  void Personnaliser() override;
};

class TVrConfirmation : public TVrCustomMessage {
 public:
  TVrConfirmation(TComponent* AOwner, TVrBDBoutons ABoutons, TControl* AContenu);

 protected:
  void Personnaliser() override;
};

// A failure: red title, "Erreur", a single "Fermer" button; it waits its turn like an information.
class TVrErreur : public TVrCustomMessage {
 public:
  TVrErreur(TComponent* AOwner, TControl* AContenu);

 protected:
  void Personnaliser() override;
};

class TVrMrFiche : public TVrCustomMessage {
 public:
  TVrMrFiche(TComponent* AOwner, const std::string& ATitre, TControl* AContenu);

 protected:
  void Personnaliser() override;
};

// The title of the application, for the messages' titles.
std::string TitreApplication();

// The queue of messages waiting their turn, and the messages whose modal loop runs.
class TPileMessagesEnAttente : public TServiceTremalinNonReentrant {
 public:
  TPileMessagesEnAttente();
  ~TPileMessagesEnAttente() override;
  static TPileMessagesEnAttente& Instance();
  // Frees the instance (at the end of the program and of each test).
  static void Liberer();

  void Empiler(TVrCustomMessage* AMessage) { FFile.push_back(AMessage); }
  TVrCustomMessage* Depiler();
  void AfficherMaintenant(TVrCustomMessage* AMessage);
  void AfficherEnAttente();
  TVrCustomMessage* DernierAffiche() const;
  size_t NombreEnAttente() const { return FFile.size(); }

 protected:
  bool ExecuterPassage() override;

 private:
  friend class TVrCustomMessage;
  void Oublier(TVrCustomMessage* AMessage);
  std::deque<TVrCustomMessage*> FFile;
  std::vector<TVrCustomMessage*> FAffiches;
};
