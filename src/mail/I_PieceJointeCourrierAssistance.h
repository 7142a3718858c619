#pragma once
// Attachments that other parts of the program offer to an assistance request (the form shows each
// as a check box; the mail attaches those that are active and joined).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

// A predefined attachment offered to the request by another part of the program.
class IPieceJointeCourrierAssistance : public virtual IInterface {
 public:
  VR_INTERFACE(IPieceJointeCourrierAssistance, "{2AF403BE-2F89-454F-AB1D-51F029C3070D}");
  virtual bool EstJointe() = 0;
  virtual void SetJointe(bool A) = 0;
  virtual bool EstActive() = 0;
  virtual bool EstVisible() = 0;
  virtual std::string LibelleJoint() = 0;
  virtual std::string NomFichierJoint() = 0;
  // Appends the content; false when nothing was written.
  virtual bool EcrireDansFlux(std::string& AFlux) = 0;
};
using TypePiecesJointesCourrierAssistance = std::vector<IPtr<IPieceJointeCourrierAssistance>>;

class TPopupMenu;
class TWinControl;
class TVrCheckBox;

// The attachment that grants the assistance service a temporary access to the database in service.
class IPieceJointeInfosAccesBaseClient : public virtual IInterface {
 public:
  VR_INTERFACE(IPieceJointeInfosAccesBaseClient, "{6C0E2F4B-8B19-4D57-A3C6-1E9F5D2A7B40}");
  // Who asks and why, as the form's fields hold them.
  virtual void SetNomDemandeur(const std::string& ANom) = 0;
  virtual void SetDescription(const std::string& ATexte) = 0;
  // How long the access lasts (whole days).
  virtual void SetNbJours(int ANbJours) = 0;
  // The access as the user himself.
  virtual void SetAccesMoiMeme(bool A) = 0;
  // The access as other persons.
  virtual void SetAccesAutresPersonnes(bool A) = 0;
  // True when the access is also given as other persons (the form then asks for the attestation).
  virtual bool AAccesAutresPersonnes() = 0;
};

// The same attachment seen as a chooser of the other users the access is given as.
class ISelecteurUtilisateur : public virtual IInterface {
 public:
  VR_INTERFACE(ISelecteurUtilisateur, "{0F3A9C71-52D4-4E8B-9B26-74C1D8E3A5F2}");
  // The chooser fills the pop-up with the kinds of users, shows the chosen persons in the flow
  // panel and follows the box of the access as the user himself.
  virtual void InitialiserSelecteur(TPopupMenu& APopup, TWinControl& APanneauPersonnes, TVrCheckBox& AMoiMeme) = 0;
};

// The attachment that collects files the user adds himself.
class IPieceJointeFichiersLibres : public virtual IInterface {
 public:
  VR_INTERFACE(IPieceJointeFichiersLibres, "{9D47B3E5-1A6C-4F02-8E5B-C3D2F10A6E97}");
  // Adds a file (a full path); false when it is refused (not a readable file, already joined, too many).
  virtual bool AjouterFichier(const std::string& AChemin) = 0;
  virtual void SupprimerFichier(size_t AIndex) = 0;
  [[nodiscard]] virtual std::vector<std::string> Fichiers() = 0;
  // The names shown (without folder), in the order of Fichiers.
  [[nodiscard]] virtual std::vector<std::string> NomsFichiers() = 0;
  // The filter of the file dialog ("Description|masque|...").
  [[nodiscard]] virtual std::string Filtre() = 0;
  [[nodiscard]] virtual size_t NbFichiersMaximal() = 0;
  [[nodiscard]] virtual uint64_t TailleMaximale() = 0;
  // The files' total size as they are on disk now.
  [[nodiscard]] virtual uint64_t TailleTotale() = 0;
  // The content of the file at AIndex, read up to the size limit; false when it is unreadable or
  // larger than the limit allows.
  [[nodiscard]] virtual bool LireFichier(size_t AIndex, std::string& AContenu) = 0;
};
