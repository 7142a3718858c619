/*
 * Holds an assistance request with its attachments and turns it into the JSON body. Both public
 * ways of adding build a TPieceJointeAssistance and pass through Ajouter, which refuses duplicate
 * names and keeps the running size. The body refers to attachments by identifier and does not
 * contain their content, so identifiers must be set before JSONValue is called on the request.
 */
#include "mail/MailAssistance.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/rtl/Format.h"

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecChemin(const std::string& ACheminFichier) {
  std::unique_ptr<TPieceJointeAssistance> p(new TPieceJointeAssistance());
  p->FCheminFichier = ACheminFichier;
  // Accepts both kinds of slash and the drive colon: "C:\a\b.txt" and "C:b.txt" both give "b.txt".
  // A path ending in a separator gives an empty name.
  const size_t barre = ACheminFichier.find_last_of("/\\:");
  p->FNomFichier = barre == std::string::npos ? ACheminFichier : ACheminFichier.substr(barre + 1);
  return p;
}

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecFlux(const std::string& ANom, std::string AContenu) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<TPieceJointeAssistance> p(new TPieceJointeAssistance());
  p->FNomFichier = ANom;
  p->FContenu = std::move(AContenu);
  // The flag, not the content, tells the two kinds apart, so an empty content in memory is still
  // valid.
  p->FEnMemoire = true;
  return p;
}

int64_t TPieceJointeAssistance::Taille() const {
  if (FEnMemoire) return static_cast<int64_t>(FContenu.size());
  std::error_code e;
  const auto t = std::filesystem::file_size(FCheminFichier, e);
  if (e) throw EPieceJointeAssistance(Format(LoadResString(MailAssistance_RS_FichierIllisible_S), {FCheminFichier}));
  return static_cast<int64_t>(t);
}

std::istream& TPieceJointeAssistance::FluxFichier() {
  if (!FFlux) {
    if (FEnMemoire) {
      FFlux = std::make_unique<std::istringstream>(FContenu);
    } else {
      auto f = std::make_unique<std::ifstream>(FCheminFichier, std::ios::binary);
      // Thrown before FFlux is set, so a later call tries to open the file again.
      if (!f->is_open()) throw EPieceJointeAssistance(Format(LoadResString(MailAssistance_RS_FichierIllisible_S), {FCheminFichier}));
      FFlux = std::move(f);
    }
  }
  // Must come before the seek: a stream read to its end may carry the fail bit, and seekg would
  // then do nothing.
  FFlux->clear();
  FFlux->seekg(0);
  return *FFlux;
}

std::optional<TJSONValeur> TPieceJointeAssistance::JSONValue() const {
  if (FIdentifiant.empty()) return std::nullopt;
  TJSONValeur o = TJSONUtilitaire::CreerObjet(-1, "", -1);
  TJSONUtilitaire::SetString(&o, "Nom", FNomFichier);
  TJSONUtilitaire::SetString(&o, "Identifiant", FIdentifiant);
  return o;
}

void TMailAssistance::Ajouter(std::unique_ptr<TPieceJointeAssistance> APiece) {
  // The comparison is exact, so "A.txt" and "a.txt" can both be added.
  for (const auto& [nom, p] : FListePJ)
    if (nom == APiece->NomFichier())
      throw EPieceJointeAssistance(Format(LoadResString(MailAssistance_RS_PieceJointeEnDouble_S), {nom}));
  // Measured before the list changes: if the file cannot be read, the exception leaves the list
  // and the total as they were.
  const int64_t taille = APiece->Taille();
  // The list keeps its own copy of the name, so a later SetNomFichier does not change the key used
  // here and in ListePJ.
  std::string nom = APiece->NomFichier();
  FListePJ.emplace_back(std::move(nom), std::move(APiece));
  FTailleTotale += taille;
}

void TMailAssistance::AjouterFichier(const std::string& ACheminFichier) {
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecChemin(ACheminFichier));
}

void TMailAssistance::AjouterFlux(const std::string& ANom, std::string AContenu) {
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecFlux(ANom, std::move(AContenu)));
}

// The pointers stay owned by this request and must not be deleted or kept after it.
std::vector<std::pair<std::string, TPieceJointeAssistance*>> TMailAssistance::ListePJ() const {
  std::vector<std::pair<std::string, TPieceJointeAssistance*>> r;
  for (const auto& [nom, p] : FListePJ) r.emplace_back(nom, p.get());
  return r;
}

TJSONValeur TMailAssistance::JSONValue() const {
  TJSONValeur o = TJSONUtilitaire::CreerObjet(-1, "", -1);
  TJSONUtilitaire::SetString(&o, "AdresseExpediteur", Expediteur);
  TJSONUtilitaire::SetString(&o, "AdresseDestinataire", Destinataire);
  TJSONUtilitaire::SetString(&o, "ClientId", ClientId);
  TJSONUtilitaire::SetString(&o, "NomProduit", Produit);
  TJSONUtilitaire::SetString(&o, "Sujet", Sujet);
  TJSONUtilitaire::SetString(&o, "Corps", Description);
  TJSONValeur tableau = TJSONValeur::array();
  for (const auto& [nom, p] : FListePJ)
    if (auto v = p->JSONValue()) tableau.push_back(std::move(*v));
  // With no identified attachment the member is left out, rather than sent as an empty array.
  if (!tableau.empty()) TJSONUtilitaire::AjouterTableau(&o, "PiecesJointes", std::move(tableau));
  return o;
}
