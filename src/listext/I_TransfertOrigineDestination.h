#pragma once
// What the owner of a transfer panel drives it through (element numbers are the owner's).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "listext/TypesTransfertTremalin.h"

class TAbstractInfoColonne;
class TControl;

class ITransfertOrigineDestination : public virtual IInterface {
 public:
  VR_INTERFACE(ITransfertOrigineDestination, "{1FDD3AB9-0B33-4F9B-A143-23041FC1C1DA}");
  // The origin's elements (ascending) and the destination's (in their order).
  [[nodiscard]] virtual std::vector<uint32_t> GetElementsOrigine() = 0;
  [[nodiscard]] virtual std::vector<uint32_t> GetElementsDestination() = 0;
  // The selected rows (1-based) of the destination list.
  [[nodiscard]] virtual std::vector<uint32_t> GetSelectionDestination() = 0;
  // Positions 0-based; a negative one counts from the end; out of range raises EInvalidListOperation.
  virtual void DeplacerDestination(int32_t AAnciennePosition, int32_t ANouvellePosition) = 0;
  virtual void TrierDestination(const std::function<int(uint32_t, uint32_t)>& AComparer) = 0;
  // No check, no refresh.
  virtual void AjouterDestination(uint32_t AElement) = 0;
  virtual void AjouterOrigine(uint32_t AElement) = 0;
  // Empties both sides, their selections and their columns.
  virtual void Vider() = 0;
  // Button states, row counts, column widths.
  virtual void MettreAJour() = 0;
  // Adds an element to a side that does not hold it; True when added.
  virtual bool AjouterElement(uint32_t AElement, bool ADestination, bool ARafraichir) = 0;
  // Takes an element out of the side that holds it, the selection kept on the same elements.
  virtual void RetirerElement(uint32_t AElement) = 0;
  // Shows the destination's arrow buttons exactly when the event is assigned.
  virtual void SetOnMoveItem(TTriEvent AEvenement) = 0;
  virtual void DefinirLibellesTousAucun(const std::string& ATous, const std::string& AAucun) = 0;
  // Takes the column (owned from then on) into the destination list or the origin list.
  virtual void AjouterColonne(bool ADestination, TAbstractInfoColonne* AColonne) = 0;
  virtual void ViderColonnes() = 0;
  virtual void RegrouperTitresColonnes() = 0;
  virtual TControl* GetControle() = 0;
  virtual void SetOnListeChange(TNotifyTransfert AEvenement) = 0;
  virtual void SetSurRequetePassage(TRequetePassage AEvenement) = 0;
  virtual void SetSurRequeteTransfert(TRequeteTransfert AEvenement) = 0;
  virtual void SetOnAcceptMove(TTriAcceptEvent AEvenement) = 0;
  virtual void SetSurInfoDragDestination(TChaineTransfertEvent AEvenement) = 0;
  virtual void SetSurInfoDragOrigine(TChaineTransfertEvent AEvenement) = 0;
  virtual void SetSurPassageVersOrigine(TPassageEvent AEvenement) = 0;
  virtual void SetSurPassageVersDestination(TPassageEvent AEvenement) = 0;
  virtual void SetSurAutoriserBoutonHaut(TRequeteAutoriser AEvenement) = 0;
  virtual void SetSurAutoriserBoutonBas(TRequeteAutoriser AEvenement) = 0;
};
