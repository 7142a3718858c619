#pragma once
// Message boxes that close by themselves after a delay: the delay object closes its form as if the
// user had closed it (no button pressed: the answer is 0), and each dialog with a message body has
// a variant that carries one and answers IDelai.

#include <cstdint>
#include <memory>

#include "forms/VrMessagesNCheckBox.h"
#include "platform/ws/Timer.h"

class IDelai {
 public:
  virtual ~IDelai() = default;
  // The delay in milliseconds; 0 without one.
  virtual uint32_t GetDelai() const = 0;
  // Starts the delay now (0: none).
  virtual void SetDelai(uint32_t AMs) = 0;
  // What the delay does when it runs out.
  virtual void Expirer() = 0;
};

// The timer goes on firing until the form goes: a message still waiting in the queue closes at the
// first firing after it came up. Nothing shows the time left.
class TVrCustomDelai : public TComponent, public IDelai {
 public:
  explicit TVrCustomDelai(TForm* AForme) : TComponent(AForme), FForme(AForme) {}
  uint32_t GetDelai() const override { return FTimer ? FTimer->GetInterval() : 0; }
  void SetDelai(uint32_t AMs) override;
  void Expirer() override;

 private:
  TForm* FForme;
  std::unique_ptr<TTimer> FTimer;
};

// A dialog of the message body with its delay, owned by the dialog.
template <class TBase>
class TVrDialogueAvecDelai : public TBase, public IDelai {
 public:
  template <class... A>
  explicit TVrDialogueAvecDelai(A&&... AArgs) : TBase(std::forward<A>(AArgs)...), FDelai(new TVrCustomDelai(this)) {}
  uint32_t GetDelai() const override { return FDelai->GetDelai(); }
  void SetDelai(uint32_t AMs) override { FDelai->SetDelai(AMs); }
  void Expirer() override { FDelai->Expirer(); }

 private:
  TVrCustomDelai* FDelai;
};

class TVrSkinBoiteDeDialogueNCheckBoxAvecDelai : public TVrDialogueAvecDelai<TVrSkinBoiteDeDialogueNCheckBox> {
 public:
  TVrSkinBoiteDeDialogueNCheckBoxAvecDelai(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ATitre)
      : TVrDialogueAvecDelai(AOwner, ABoutons, ATitre) {}
};
class TVrConfirmationNCheckBoxAvecDelai : public TVrDialogueAvecDelai<TVrConfirmationNCheckBox> {
 public:
  TVrConfirmationNCheckBoxAvecDelai(TComponent* AOwner, TVrBDBoutons ABoutons) : TVrDialogueAvecDelai(AOwner, ABoutons) {}
};
class TVrErreurNCheckBoxAvecDelai : public TVrDialogueAvecDelai<TVrErreurNCheckBox> {
 public:
  explicit TVrErreurNCheckBoxAvecDelai(TComponent* AOwner) : TVrDialogueAvecDelai(AOwner) {}
};
class TVrInformationNCheckBoxAvecDelai : public TVrDialogueAvecDelai<TVrInformationNCheckBox> {
 public:
  TVrInformationNCheckBoxAvecDelai(TComponent* AOwner, TVrBDBoutons ABoutons) : TVrDialogueAvecDelai(AOwner, ABoutons) {}
};
