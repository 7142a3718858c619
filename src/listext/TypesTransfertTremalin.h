#pragma once
// The types of the transfer panel: its requests and the events its owner answers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "list/I_FicheCPColonne.h"
#include "list/TypesListeTremalin.h"

class TComponent;

// What a move asks: the selection or everything, towards the origin or the destination.
enum TypeRequete : uint8_t { SelecVersOrig, SelecVersDest, ToutVersOrig, ToutVersDest };

using TNotifyTransfert = std::function<void(TComponent* Sender)>;
// A destination row is to change place with another (the elements of both rows).
using TTriEvent = std::function<void(TComponent* Sender, uint32_t NouvelElementInf, uint32_t NouvelElementSup)>;
// May a destination row (data row, 1-based) be dropped at another.
using TTriAcceptEvent = std::function<bool(TComponent* Sender, int32_t AOldPos, int32_t ANewPos)>;
using TRequetePassage = std::function<bool(TComponent* Sender, uint32_t AElement, TypeRequete ATypeRequete)>;
// Whether to proceed when only Accordes of Demandes candidates may move.
using TRequeteTransfert = std::function<bool(TComponent* Sender, uint32_t Demandes, uint32_t Accordes)>;
// The text shown while dragging a row (ARow: data row).
using TChaineTransfertEvent = std::function<std::string(TComponent* Sender, int32_t ACol, int32_t ARow)>;
// The elements that have just moved to one side, ascending.
using TPassageEvent = std::function<void(TComponent* Sender, const std::vector<uint32_t>& AListeElements)>;
using TRequeteAutoriser = std::function<bool(TComponent* Sender)>;
