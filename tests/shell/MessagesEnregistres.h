#pragma once
// Records the messages the program shows (and whether as markup) instead of showing them.
#include <string>
#include <vector>

#include "core/I_MessageSimple.h"
#include "platform/ui/Formes.h"

class TMessagesEnregistres : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TMessagesEnregistres() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const std::string& ATexte, const std::string&, uint8_t, uint16_t, void*, bool, bool, bool,
                          bool AHtml) override {
    Textes.push_back(ATexte);
    Html.push_back(AHtml);
    return mrOk;
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string&, uint32_t, uint8_t, uint16_t, bool, bool,
                                   bool) override {
    Textes.push_back(ATexte);
    Html.push_back(false);
    return mrOk;
  }
  bool AvecSkin() override { return false; }
  std::vector<std::string> Textes;
  std::vector<bool> Html;
};
