#pragma once
// An assistance request as the contact API receives it: sender, recipient, customer, product,
// subject, HTML body and attachments, and its JSON body. Sizes are 64-bit.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mail/JSONUtilitaire.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(MailAssistance_RS_PieceJointeEnDouble_S, "La pièce jointe « %0:s » est déjà dans la demande.");
RESOURCESTRING(MailAssistance_RS_FichierIllisible_S, "Impossible d'ouvrir le fichier « %0:s ».");
VR_DECLARE_EXCEPTION(EPieceJointeAssistance, Exception);

class TPieceJointeAssistance {
 public:
  // A file on disk, named after its last path part; opened when first read.
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecChemin(const std::string& ACheminFichier);
  // Content already in memory.
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecFlux(const std::string& ANom, std::string AContenu);

  const std::string& NomFichier() const { return FNomFichier; }
  void SetNomFichier(std::string A) { FNomFichier = std::move(A); }
  const std::string& Identifiant() const { return FIdentifiant; }
  void SetIdentifiant(std::string A) { FIdentifiant = std::move(A); }
  const std::string& CheminFichier() const { return FCheminFichier; }
  // The size of the content or of the file (EPieceJointeAssistance when it cannot be read).
  [[nodiscard]] int64_t Taille() const;
  // The stream, opened if needed, positioned at 0.
  std::istream& FluxFichier();
  void LibererFlux() { FFlux.reset(); }
  // {"Nom", "Identifiant"}; nothing without an identifier.
  [[nodiscard]] std::optional<TJSONValeur> JSONValue() const;

 private:
  TPieceJointeAssistance() = default;
  std::string FNomFichier, FIdentifiant, FCheminFichier;
  std::string FContenu;
  bool FEnMemoire = false;
  std::unique_ptr<std::istream> FFlux;
};

class TMailAssistance {
 public:
  std::string Sujet, Produit, ClientId, Expediteur, Destinataire, Description;

  // EPieceJointeAssistance when an attachment of that name is already there (nothing is added).
  void AjouterFichier(const std::string& ACheminFichier);
  void AjouterFlux(const std::string& ANom, std::string AContenu);
  [[nodiscard]] int64_t TailleTotale() const { return FTailleTotale; }
  // The attachments in the order they were added, under the names they were added with.
  std::vector<std::pair<std::string, TPieceJointeAssistance*>> ListePJ() const;
  [[nodiscard]] TJSONValeur JSONValue() const;

 private:
  void Ajouter(std::unique_ptr<TPieceJointeAssistance> APiece);
  std::vector<std::pair<std::string, std::unique_ptr<TPieceJointeAssistance>>> FListePJ;
  int64_t FTailleTotale = 0;
};
