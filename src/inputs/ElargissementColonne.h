#pragma once
// Shares spare width of a list among some of its columns: each declared column takes a share of it,
// up to its own maximum; the columns with the tightest maximum per share are served first.
#include <string>
#include <vector>

// What the table needs of a list.
class IListeColonnes {
 public:
  virtual ~IListeColonnes() = default;
  virtual bool ColonneVisible(const std::string& ANom) const = 0;
  virtual int LargeurColonne(const std::string& ANom) const = 0;
  virtual void SetLargeurColonne(const std::string& ANom, int ALargeur) = 0;
};

class TTableElargissementsColonnes {
 public:
  struct TypeElargissementColonne {
    std::string Nom;
    int Coeff = 0;
    int Maximum = 0;    // largest extra width at one widening; 0: no limit
    double Priorite = 0;  // Maximum / Coeff, +infinity without maximum
  };
  TTableElargissementsColonnes() { Clear(); }
  void Clear() { FEntrees.clear(); }
  // A share of 0 stores nothing.
  void DefinirElargissement(const std::string& ANom, int ACoeff, int AMaximum);
  // Adds ALargeur to the declared columns the list shows; answers the width given out.
  int Elargir(IListeColonnes& AListe, int ALargeur);
  const std::vector<TypeElargissementColonne>& Entrees() const { return FEntrees; }

 private:
  std::vector<TypeElargissementColonne> FEntrees;
};
