#pragma once
// The dialog box base: a skinned form around one content control with a row of standard buttons
// under it. The pressed button becomes the modal result; Escape picks the cancel-like button.

#include <array>
#include <functional>
#include <string>

#include "forms/VrControlesSkin.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"

enum TVrBDBouton : uint8_t {
  VrBAucun, VrBYes, VrBYesToAll, VrBNo, VrBNoToAll, VrBCancel, VrBOK, VrBRetry, VrBVoirDonnees, VrBExtraireDonnees,
  VrBFermer, VrBCreer, VrBInterrompre, VrBExporter, VrBRappErr, VrBSuppression, VrBInfo
};
inline constexpr int KNombreBoutonsBD = 17;
using TVrBDBoutons = uint32_t;
constexpr TVrBDBoutons BoutonsBD(std::initializer_list<TVrBDBouton> A) {
  TVrBDBoutons e = 0;
  for (auto b : A) e |= 1u << b;
  return e;
}
constexpr bool Contient(TVrBDBoutons E, TVrBDBouton B) { return (E >> B) & 1u; }

// The modal result of a button kind.
TModalResult ResultatDeBouton(TVrBDBouton ABouton);

class TVrCustomBoiteDeDialogue : public TVrSkinForm {
 public:
  TVrCustomBoiteDeDialogue(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ACaption, TControl* AContenu);

  TControl* Contenu() const { return FContenu; }
  TVrBDBoutons Boutons() const { return FBoutons; }
  void SetBoutons(TVrBDBoutons ABoutons);
  void SetBoutonPerso(TVrBDBouton ABouton, TEvenementControle AGestionnaire);
  TVrButton* Bouton(TVrBDBouton ABouton) const { return FBoutonsCrees[ABouton]; }
  TVrSkinPanel* PanelBoutons() const { return FPanelBoutons; }
  TVrBDBouton BoutonClique() const { return FBoutonClique; }
  bool BoutonParDefaut(TVrBDBouton ABouton);
  void AjusterTaille(bool AForcer);
  void SetTailleContenu(int ALargeur, int AHauteur);
  // Escape closes with a cancel-like button; without one, with "Fermer" only when it is shown.
  void Echapper();

  TModalResult ShowModal() override;
  virtual TModalResult Afficher() { return ShowModal(); }
  virtual void SetTitre(const std::string& ATexte) { SetCaption(ATexte); }
  // At 96 pixels per inch, as the frame it gives a message (LargeurBordure).
  int LargeurBordureDialogue = 3;
  bool TailleAuto = true;
  // The content's margins at 96 pixels per inch (right and bottom as the left one).
  static constexpr int KMargeContenu = 5;
  static constexpr int KMargeHautContenu = 10;

 protected:
  // Called once the base is built (descendants create their title there).
  virtual void CreerTitre() {}
  virtual int HauteurZoneTitre() const { return 0; }
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void Initialiser(const std::string& ACaption);

 private:
  void BoutonClic(TControl* ASender);
  void PlacerBoutons();
  void AjusterLargeurMinimale();
  TControl* FContenu;
  TVrBDBoutons FBoutons = 0;
  TVrSkinPanel* FPanelBoutons = nullptr;
  std::array<TVrButton*, KNombreBoutonsBD> FBoutonsCrees{};
  std::array<TEvenementControle, KNombreBoutonsBD> FGestionnaires{};
  std::array<std::string, KNombreBoutonsBD> FLibelles{};
  TVrBDBouton FBoutonClique = VrBAucun;
  int FLargeurContenu = 0;
  int FHauteurContenu = 0;
  TVrBDBoutons FBoutonsInitiaux;
};

// The general dialog the update screens, error reports and diagnostics use as it stands.
class TVrBoiteDeDialogueGenerale : public TVrCustomBoiteDeDialogue {
 public:
  TVrBoiteDeDialogueGenerale(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ACaption, TControl* AContenu)
      : TVrCustomBoiteDeDialogue(AOwner, ABoutons, ACaption, AContenu) {
    Initialiser(ACaption);
  }
};

// The nearest dialog among a control's parents; null when none.
TVrCustomBoiteDeDialogue* BoiteDeDialogueParente(TControl* AControle);
