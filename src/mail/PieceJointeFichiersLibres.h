#pragma once
// Files the user adds himself to an assistance request: the form shows their names on one line,
// the user removes some, and the request attaches each under its own name. Their count and their
// total size are limited.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "mail/I_PieceJointeCourrierAssistance.h"

class TPieceJointeFichiersLibres : public TObjetInterfacable, public IPieceJointeCourrierAssistance, public IPieceJointeFichiersLibres {
 public:
  static constexpr size_t KNbFichiersMaximal = 20;
  static constexpr uint64_t KTailleMaximale = 10ull * 1048576;  // 10 Mo

  explicit TPieceJointeFichiersLibres(uint64_t ATailleMaximale = KTailleMaximale, size_t ANbFichiersMaximal = KNbFichiersMaximal)
      : TObjetInterfacable(true), FTailleMaximale(ATailleMaximale), FNbFichiersMaximal(ANbFichiersMaximal) {}

  // Joined while it holds a file; never a check box of the form.
  bool EstJointe() override { return !FFichiers.empty(); }
  void SetJointe(bool) override {}
  bool EstActive() override { return true; }
  bool EstVisible() override { return false; }
  std::string LibelleJoint() override { return {}; }
  std::string NomFichierJoint() override { return {}; }
  // The files travel one by one under their own names (Fichiers), never as one stream.
  bool EcrireDansFlux(std::string&) override { return false; }

  bool AjouterFichier(const std::string& AChemin) override;
  void SupprimerFichier(size_t AIndex) override;
  std::vector<std::string> Fichiers() override { return FFichiers; }
  std::vector<std::string> NomsFichiers() override;
  std::string Filtre() override;
  size_t NbFichiersMaximal() override { return FNbFichiersMaximal; }
  uint64_t TailleMaximale() override { return FTailleMaximale; }
  // The files travel as they are, uncompressed: their raw total is what the limit is checked on.
  uint64_t TailleTotale() override;
  bool LireFichier(size_t AIndex, std::string& AContenu) override;

  // The name a file is attached under: its name without folder.
  [[nodiscard]] static std::string NomSansDossier(const std::string& AChemin);

 private:
  uint64_t FTailleMaximale;
  size_t FNbFichiersMaximal;
  std::vector<std::string> FFichiers;
};
