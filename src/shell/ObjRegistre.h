#pragma once
// String values of the registry read and written without exceptions: each operation leaves an error
// flag and a message. Also the window-placement helpers, which keep nothing in this system.
#include <string>
#include <vector>

class TForm;

namespace objregistre {

class TRegistre {
 public:
  // Under the machine root.
  std::string LireClef(const std::string& ACle, const std::string& ANom);
  // Under the user's root.
  std::string LireUserClef(const std::string& ACle, const std::string& ANom);
  void EcrireUserClef(const std::string& ACle, const std::string& ANom, const std::string& ATexte);
  bool Erreur() const { return FErreur; }
  const std::string& MessageErreur() const { return FMessage; }

  // Key paths, value names and texts longer than this are refused.
  static constexpr size_t TailleMax = 16383;

 private:
  std::string Lire(bool AMachine, const std::string& ACle, const std::string& ANom);
  void Echec(std::string AMessage);
  bool FErreur = false;
  std::string FMessage;
};

}  // namespace objregistre

// Window placement is left to the window system: both return at once.
void SauverPositionFenetre(TForm* AForm, const std::vector<std::string>& ASousCles, int ADernier, const std::string& ASuffixe);
void RestaurerPositionFenetre(TForm* AForm, const std::vector<std::string>& ASousCles, int ADernier,
                              const std::string& ASuffixe, int AMode);
