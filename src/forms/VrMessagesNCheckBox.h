#pragma once
// The body of text messages: a bold heading, a main text, a second heading and text (an HTML body
// whose user texts are escaped), optional check boxes, radio-like check boxes and extra buttons,
// and a check box at the bottom. The dialogs that carry it: general, confirmation, error and
// information.

#include <array>
#include <memory>
#include <utility>

#include "forms/VrHTMLViewer.h"
#include "forms/VrMessages.h"

// An extra button of a message body, told apart from its check boxes; it starts at the panel's
// edge and grows to the right.
class TButtonChoix : public TVrButton {
 public:
  explicit TButtonChoix(TComponent* AOwner) : TVrButton(AOwner) { SetGroupeAlignement(taLeftJustify); }
  // Keeps its natural width in the row the element panel gives it: its right margin takes the rest.
  void GarderLargeurNaturelle(int ALargeurRangee);

 protected:
  void WndProc(TMessage& AMessage) override;
};

class TFrameNCheckBox : public TVrSkinFrame {
 public:
  explicit TFrameNCheckBox(TComponent* AOwner);
  static constexpr int KLargeurConception = 418;
  static constexpr int KHauteurMax = 450;
  // Above and below the body.
  static constexpr int KMargeViewer = 3;

  // The body: scrolls when taller than the room left, its links open, its text selects and copies.
  TVrHTMLViewer* HTMLViewer;
  TVrSkinPanel* FPanelCheckBox;
  TVrCheckBox* FCheckBoxBas;
  std::vector<std::pair<std::string, TControl*>> Elements;
  std::array<std::string, 5> Textes;
  bool TextePrincipalHtml = false;
  // The HTML of the body, and the frame laid out from top to bottom.
  std::string CorpsHtml() const;
  // What the body last received.
  const std::string& HtmlAffiche() const { return FHtmlAffiche; }
  void Reconstruire();
  TControl* Element(const std::string& ANom) const;

 private:
  void DisposerElements(int ALargeur);
  std::string FHtmlAffiche;
};

// What callers fill a message body through.
class INCheckBoxable {
 public:
  virtual ~INCheckBoxable() = default;
  virtual std::string GetTextePrincipal() = 0;
  virtual std::string GetTexteSecondaire() = 0;
  virtual std::string GetLibelleCheckBoxBas() = 0;
  virtual std::string GetTitrePrincipal() = 0;
  virtual std::string GetTitreSecondaire() = 0;
  virtual void SetTextePrincipal(const std::string& A) = 0;
  virtual void SetTexteSecondaire(const std::string& A) = 0;
  virtual void SetTitrePrincipal(const std::string& A) = 0;
  virtual void SetTitreSecondaire(const std::string& A) = 0;
  virtual void SetLibelleCheckBoxBas(const std::string& A) = 0;
  virtual bool GetTextePrincipalHtml() = 0;
  virtual void SetTextePrincipalHtml(bool A) = 0;
  virtual bool GetCheckBoxBasCochee() = 0;
  virtual void SetCheckBoxBasCochee(bool A) = 0;
  virtual bool GetCheckBoxBasActive() = 0;
  virtual void SetCheckBoxBasActive(bool A) = 0;
  virtual bool GetCheckBoxChecked(const std::string& ANom) = 0;
  virtual bool GetCheckBoxEnabled(const std::string& ANom) = 0;
  virtual TEvenementControle GetCheckBoxOnClick(const std::string& ANom) = 0;
  virtual void SetCheckBoxChecked(const std::string& ANom, bool A) = 0;
  virtual void SetCheckBoxEnabled(const std::string& ANom, bool A) = 0;
  virtual void SetCheckBoxOnClick(const std::string& ANom, TEvenementControle AOnClick) = 0;
  virtual int NombreElementsVisibles() = 0;
  virtual std::string GetNomIemeCheckBoxVisible(int ARang) = 0;
  virtual void AjouterUneCheckBox(const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition, bool ACoche,
                                  TEvenementControle AOnClick) = 0;
  virtual void AjouterUnRadioButton(const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition,
                                    bool ACoche, TEvenementControle AOnClick) = 0;
  virtual void AjouterUnBouton(const std::string& ATitre, const std::string& ANom, int APosition, TEvenementControle AOnClick) = 0;
};

class TVrCustomNCheckBox : public INCheckBoxable {
 public:
  TVrCustomNCheckBox(TVrCustomBoiteDeDialogue* AParent, TFrameNCheckBox* AFrame) : FParent(AParent), FFrame(AFrame) {}
  std::string GetTextePrincipal() override { return FFrame->Textes[1]; }
  std::string GetTexteSecondaire() override { return FFrame->Textes[3]; }
  std::string GetLibelleCheckBoxBas() override { return FFrame->Textes[4]; }
  std::string GetTitrePrincipal() override { return FFrame->Textes[0]; }
  std::string GetTitreSecondaire() override { return FFrame->Textes[2]; }
  bool GetTextePrincipalHtml() override { return FFrame->TextePrincipalHtml; }
  void SetTextePrincipal(const std::string& A) override { SetTexte(1, A); }
  void SetTexteSecondaire(const std::string& A) override { SetTexte(3, A); }
  void SetTitrePrincipal(const std::string& A) override { SetTexte(0, A); }
  void SetTitreSecondaire(const std::string& A) override { SetTexte(2, A); }
  void SetLibelleCheckBoxBas(const std::string& A) override { SetTexte(4, A); }
  void SetTextePrincipalHtml(bool A) override;
  bool GetCheckBoxBasCochee() override;
  void SetCheckBoxBasCochee(bool A) override;
  bool GetCheckBoxBasActive() override;
  void SetCheckBoxBasActive(bool A) override;
  bool GetCheckBoxChecked(const std::string& ANom) override;
  bool GetCheckBoxEnabled(const std::string& ANom) override;
  TEvenementControle GetCheckBoxOnClick(const std::string& ANom) override;
  void SetCheckBoxChecked(const std::string& ANom, bool A) override;
  void SetCheckBoxEnabled(const std::string& ANom, bool A) override;
  void SetCheckBoxOnClick(const std::string& ANom, TEvenementControle AOnClick) override;
  int NombreElementsVisibles() override;
  std::string GetNomIemeCheckBoxVisible(int ARang) override;
  void AjouterUneCheckBox(const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition, bool ACoche,
                          TEvenementControle AOnClick) override;
  void AjouterUnRadioButton(const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition, bool ACoche,
                            TEvenementControle AOnClick) override;
  void AjouterUnBouton(const std::string& ATitre, const std::string& ANom, int APosition, TEvenementControle AOnClick) override;

 private:
  void AjouterCase(TVrCheckBox* ACase, const std::string& ATexte, int ANiveau, const std::string& ANom, int APosition,
                   bool ACoche, TEvenementControle AOnClick);
  void SetTexte(size_t AIndex, const std::string& ATexte);
  void Inserer(const std::string& ANom, TControl* AControle, int APosition);
  void Ajuster();
  TVrCustomBoiteDeDialogue* FParent;
  TFrameNCheckBox* FFrame;
};

// The dialogs with the body above (each has a variant that closes by itself after a delay, in
// VrMessagesAvecDelai).
template <class TBase>
class TVrDialogueNCheckBox : public TBase {
 public:
  template <class... A>
  explicit TVrDialogueNCheckBox(A&&... AArgs) : TBase(std::forward<A>(AArgs)...), FNCheck(this, Cadre()) {
    this->AjusterTaille(true);
  }
  ~TVrDialogueNCheckBox() override { delete Cadre(); }
  INCheckBoxable& NCheck() { return FNCheck; }
  TFrameNCheckBox* Cadre() const { return static_cast<TFrameNCheckBox*>(this->Contenu()); }

 private:
  TVrCustomNCheckBox FNCheck;
};

TFrameNCheckBox* NouveauCadreNCheckBox();

class TVrSkinBoiteDeDialogueNCheckBox : public TVrDialogueNCheckBox<TVrBoiteDeDialogueGenerale> {
 public:
  TVrSkinBoiteDeDialogueNCheckBox(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ATitre)
      : TVrDialogueNCheckBox(AOwner, ABoutons, ATitre, NouveauCadreNCheckBox()) {}
};
class TVrConfirmationNCheckBox : public TVrDialogueNCheckBox<TVrConfirmation> {
 public:
  TVrConfirmationNCheckBox(TComponent* AOwner, TVrBDBoutons ABoutons) : TVrDialogueNCheckBox(AOwner, ABoutons, NouveauCadreNCheckBox()) {}
};
class TVrErreurNCheckBox : public TVrDialogueNCheckBox<TVrErreur> {
 public:
  explicit TVrErreurNCheckBox(TComponent* AOwner) : TVrDialogueNCheckBox(AOwner, NouveauCadreNCheckBox()) {}
};
class TVrInformationNCheckBox : public TVrDialogueNCheckBox<TVrInformation> {
 public:
  TVrInformationNCheckBox(TComponent* AOwner, TVrBDBoutons ABoutons)
      : TVrDialogueNCheckBox(AOwner, NouveauCadreNCheckBox(), ABoutons) {}
};
