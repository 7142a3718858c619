#pragma once
// What a control tells the control spy of the diagnostics about itself: HTML texts, each under the
// debug category it belongs to (the spy shows the categories its debug bar ticks).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

enum TypeDebugGenerique : uint8_t { dgErreur, dgRecommande, dgInfosColonnes, dgInfosMenu, dgInfos, dgSurAccederHint };
using TypeDebugGeneriques = uint8_t;  // a set of 1 << TypeDebugGenerique

class TypeDicoDebug {
 public:
  // A second text under a category goes after the first, separated by "<br>".
  void AjouterInfo(TypeDebugGenerique AGenre, const std::string& ATexte) {
    auto [it, nouveau] = FInfos.emplace(AGenre, ATexte);
    if (!nouveau) it->second += "<br>" + ATexte;
  }
  const std::map<TypeDebugGenerique, std::string>& Infos() const { return FInfos; }
  [[nodiscard]] std::string Info(TypeDebugGenerique AGenre) const {
    auto it = FInfos.find(AGenre);
    return it == FInfos.end() ? std::string() : it->second;
  }

 private:
  std::map<TypeDebugGenerique, std::string> FInfos;
};

class IInfoDebug {
 public:
  virtual ~IInfoDebug() = default;
  // The control's texts of the categories asked (others may be left out).
  virtual TypeDicoDebug InfosDebug(TypeDebugGeneriques AGenres) = 0;
};

// A command offered to the diagnostic tools: a context-menu entry run by its caption, or that
// opens the source of its class.
struct TDbgCommand {
  std::string Caption;
  int Tag = 0;
  std::function<void()> Executer;
  // The class whose source a command without Executer opens (the spy's uses menu lists it).
  std::string ClassName = {};
};
using TDbgCommandList = std::vector<TDbgCommand>;
class ICommandesDebug {
 public:
  virtual ~ICommandesDebug() = default;
  virtual TDbgCommandList CommandesDebug() = 0;
};
