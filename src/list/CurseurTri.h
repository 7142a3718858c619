#pragma once
// A sort key of a list, shown as a cursor on the title of its column: which column the key is on
// and in which direction. A list sorts on at most two keys; the panel owns both cursors. Moving a
// cursor to a column the list cannot sort on (hidden, or the other key's) picks the nearest column
// the list and its owner accept, to the left first.

#include <cstdint>
#include <string>

#include "platform/canvas/Canvas.h"

class TCurseurTri;

// What a sort cursor needs of its list panel.
class IHoteCurseursTri {
 public:
  virtual ~IHoteCurseursTri() = default;
  [[nodiscard]] virtual int NombreTris() = 0;
  // Number of declared columns, shown or not.
  [[nodiscard]] virtual int NombreColonnes() = 0;
  // 1-based position of a column among the shown ones (0 hidden, -1 unknown), and back (-1 outside).
  [[nodiscard]] virtual int PositionColonneAffichee(int ANumero) = 0;
  [[nodiscard]] virtual int NumeroColonneAffichee(int APosition) = 0;
  // The same among all columns in display order, hidden ones included.
  [[nodiscard]] virtual int PositionColonneOrdonnee(int ANumero) = 0;
  [[nodiscard]] virtual int NumeroColonneOrdonnee(int APosition) = 0;
  [[nodiscard]] virtual bool EstColonneFixeDroite(int ANumero) = 0;
  [[nodiscard]] virtual std::string NomColonne(int ANumero) = 0;
  [[nodiscard]] virtual int NumeroColonne(const std::string& ANom) = 0;
  // The cursor of the other key (null while it does not exist).
  [[nodiscard]] virtual TCurseurTri* AutreCurseur(const TCurseurTri& ACurseur) = 0;
  // The owner lets the list sort on that column (True when it does not say).
  [[nodiscard]] virtual bool AutoriserTri(const std::string& ANomColonne) = 0;
  // Records the key's new column and direction and sorts again.
  virtual void AppliquerTri(TCurseurTri& ACurseur, int AColonne, int ASens) = 0;
};

class TCurseurTri {
 public:
  TCurseurTri() = default;
  void Init(int AIdxTri, IHoteCurseursTri* AListe);

  [[nodiscard]] int NumeroTri() const { return FNumeroTri; }
  [[nodiscard]] int NumeroColonne() const { return FNumeroColonne; }
  [[nodiscard]] int8_t SensTri() const { return FSensTri; }
  // Moves the cursor to ACol or, when the list cannot sort on it (hidden, or the other key's), to the
  // nearest shown column in display order that it can, to the left first.
  void SetNumeroColonne(int ACol);
  [[nodiscard]] std::string GetNomColonne() const;
  void SetNomColonne(const std::string& ANom);
  // Stored by the panel when it applies a sort.
  void Enregistrer(int AColonne, int8_t ASens) {
    FNumeroColonne = AColonne;
    FSensTri = ASens;
  }

  bool FInversionPopup = false;
  bool FDragging = false;
  TRect FArrowRect{};
  TRect FTextRect{};

 private:
  [[nodiscard]] bool Acceptable(int ACol) const;
  IHoteCurseursTri* FVrSkinListe = nullptr;
  int FNumeroTri = 0;
  int FNumeroColonne = 0;
  int8_t FSensTri = 1;
};
