#pragma once
// Records the messages the program shows (and whether as markup) instead of showing them; answers
// the questions with Reponses in turn, then OK.
#include <string>
#include <vector>

#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "platform/ui/Formes.h"
#include "platform/ui/StdCtrls.h"

class TMessagesEnregistres : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TMessagesEnregistres() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const std::string& ATexte, const std::string&, uint8_t AGenre, uint16_t, void* AExtra, bool, bool,
                          bool, bool AHtml) override {
    Textes.push_back(ATexte);
    Genres.push_back(AGenre);
    Html.push_back(AHtml);
    // The edits of a message's own content (an address to copy, for instance).
    std::string edits;
    if (auto* contenu = dynamic_cast<TWinControl*>(static_cast<TControl*>(AExtra)))
      for (int i = 0; i < contenu->ControlCount(); ++i)
        if (auto* e = dynamic_cast<TEdit*>(contenu->Controls(i))) edits += e->Text();
    TextesEdits.push_back(edits);
    if (Reponses.empty()) return mrOk;
    const int32_t r = Reponses.front();
    Reponses.erase(Reponses.begin());
    return r;
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string&, uint32_t, uint8_t AGenre, uint16_t, bool, bool,
                                   bool) override {
    Textes.push_back(ATexte);
    Genres.push_back(AGenre);
    Html.push_back(false);
    TextesEdits.emplace_back();
    return mrOk;
  }
  bool AvecSkin() override { return false; }
  std::vector<std::string> Textes;
  std::vector<bool> Html;
  std::vector<uint8_t> Genres;  // the kind of each message (GenreMessageErreur for a failure)
  std::vector<std::string> TextesEdits;
  std::vector<int32_t> Reponses;
};

// Puts AMessages in place of the program's message boxes while it lives, then takes it away.
class TGardeMessagesEnregistres {
 public:
  explicit TGardeMessagesEnregistres(const IPtr<TMessagesEnregistres>& AMessages) {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IPileGestionMessageSimple::IID,
        IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(AMessages)))));
  }
  ~TGardeMessagesEnregistres() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID);
  }
  TGardeMessagesEnregistres(const TGardeMessagesEnregistres&) = delete;
  TGardeMessagesEnregistres& operator=(const TGardeMessagesEnregistres&) = delete;
};
