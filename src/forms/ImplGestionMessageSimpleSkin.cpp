/*
 * Turns a message request, given as a genre number, texts and button bits, into a dialog box,
 * shows it and returns its modal result. AfficherMessage has two paths: a caller's control is lent
 * to a box that lives only for the call, while plain texts go into a heap-allocated box that
 * Montrer shows and frees. AfficherMessageAvecDelai follows the second path with boxes that take a
 * delay. There the box must be fully set up before Montrer, which may have deleted it on return.
 */
#include "forms/ImplGestionMessageSimpleSkin.h"

#include <algorithm>
#include <memory>

#include "core/Texte.h"
#include "forms/VrMerePatience.h"
#include "forms/VrMessagesAvecDelai.h"
#include "forms/VrUtilitairesAffichage.h"
#include "forms/VrMessagesNCheckBox.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"

namespace {
// The message routines pass booleans where the toolkit reads a waiting byte: true asks "waiting".
template <class TDialogue>
void Remplir(TDialogue* ADialogue, uint8_t AGenre, const std::string& ATexte, const std::string& ATitre, bool AHtml) {
  INCheckBoxable& n = ADialogue->NCheck();
  // The remaining genres already received their title in the constructor.
  if (AGenre == 0 || AGenre == 1 || AGenre == 3 || AGenre == GenreMessageErreur) n.SetTitrePrincipal(ATitre);
  if (AHtml) n.SetTextePrincipalHtml(true);
  n.SetTextePrincipal(ATexte);
}

// Makes the box 30 wider than its widest line, the bold title included, and never narrower than
// 300: a widest line of 200 leaves 300, one of 420 gives 450. The height is kept.
void ElargirAuTexte(TVrCustomBoiteDeDialogue* ADialogue, const std::string& ATexte, const std::string& ATitre) {
  TFont police;
  InitialiserPoliceTitre(&police);
  int w = 300;
  // Any line break cuts a line: CR LF, LF or a lone CR.
  const std::string texte = NormaliserFinsDeLigne(ATexte, TypeStyleFinDeLigne::tlbsLF);
  size_t debut = 0;
  // The <= lets an empty text, or the empty line after a final break, pass once. "ab\ncd" is cut
  // at 0 to 2, then at 3 to 5, and debut = 6 ends the loop.
  while (debut <= texte.size()) {
    size_t fin = texte.find('\n', debut);
    if (fin == std::string::npos) fin = texte.size();
    w = std::max(w, TVrRetaillageObjet::LargeurTexteSelonPolice(police, texte.substr(debut, fin - debut)) + 30);
    debut = fin + 1;
  }
  police.Style = fsBold;
  w = std::max(w, TVrRetaillageObjet::LargeurTexteSelonPolice(police, ATitre) + 30);
  ADialogue->SetTailleContenu(w, ADialogue->Contenu()->Height());
}

int32_t Montrer(TVrCustomBoiteDeDialogue* ADialogue, bool AAttendre) {
  if (auto* m = dynamic_cast<TVrCustomMessage*>(ADialogue)) {
    const TModalResult r = m->AfficherMessage(AAttendre);
    // A message still queued has to outlive this call, so it is deleted only when the call waited
    // or the box is not waiting. Callers must not touch ADialogue afterwards.
    if (AAttendre || !m->EnAttente()) delete m;
    return r;
  }
  const TModalResult r = ADialogue->Afficher();
  delete ADialogue;
  return r;
}
}  // namespace

// Bits add up: 3 gives Yes and No. Bit 8 gives VrBFermer, except in the exact value 12, which
// gives Cancel and OK; 14 gives No, Cancel and VrBFermer.
TVrBDBoutons TGestionMessageSimpleSkin::BoutonsDeBits(uint16_t ABits) {
  TVrBDBoutons b = 0;
  if (ABits & 1) b |= BoutonsBD({VrBYes});
  if (ABits & 2) b |= BoutonsBD({VrBNo});
  if (ABits & 4) b |= BoutonsBD({VrBCancel});
  if (ABits & 8) b |= (ABits == 12) ? BoutonsBD({VrBOK}) : BoutonsBD({VrBFermer});
  if (ABits & 16) b |= BoutonsBD({VrBRetry});
  if (ABits & 64) b |= BoutonsBD({VrBYesToAll});
  if (ABits & 128) b |= BoutonsBD({VrBNoToAll});
  return b;
}

int32_t TGestionMessageSimpleSkin::AfficherMessage(bool AAfficher, const std::string& ATexte, const std::string& ATitre,
                                                   uint8_t AGenre, uint16_t ABoutons, void* AExtra, bool ALargeurSelonTexte,
                                                   bool AAttendre, bool AEnAttente, bool AOptions) {
  // The answer when nothing is to be shown: mrOk for genres 3, 4 and the error genre, mrYes for
  // the rest, genre 0 included.
  const int32_t defaut = (AGenre == 3 || AGenre == 4 || AGenre == GenreMessageErreur) ? mrOk : mrYes;
  if (!AAfficher) return defaut;
  const TVrBDBoutons boutons = BoutonsDeBits(ABoutons);
  TForm* proprietaire = FichePremierPlan();
  // AExtra must have been a TControl pointer when it became void*: the cast back adjusts no
  // address, so a pointer to another base class would be misread.
  if (auto* contenu = static_cast<TControl*>(AExtra)) {
    // The caller's control comes back where it was. A message that would only be queued could
    // outlive the control, so a message with content is always shown before the call returns.
    const TAlign align = contenu->Align();
    TWinControl* parent = contenu->Parent();
    std::unique_ptr<TVrCustomBoiteDeDialogue> d;
    switch (AGenre) {
      case 0: case 3: d = std::make_unique<TVrInformation>(proprietaire, contenu); break;
      case 1: d = std::make_unique<TVrConfirmation>(proprietaire, boutons, contenu); break;
      case 4: d = std::make_unique<TVrMrFiche>(proprietaire, ATitre, contenu); break;
      case GenreMessageErreur: d = std::make_unique<TVrErreur>(proprietaire, contenu); break;
      default: d = std::make_unique<TVrBoiteDeDialogueGenerale>(proprietaire, boutons, ATitre, contenu); break;
    }
    auto* m = dynamic_cast<TVrCustomMessage*>(d.get());
    const TModalResult r = m ? m->AfficherMessage(true) : d->Afficher();
    // The box is still alive here, as d is freed on return, so the control leaves it before it is
    // destroyed.
    contenu->SetParent(parent);
    contenu->SetAlign(align);
    return r;
  }
  // The width comes before the texts, so that the body lays its text out at that width.
  auto remplir = [&](auto* ADialogue) {
    if (AEnAttente)
      if (auto* e = dynamic_cast<IGestionEmpilable*>(ADialogue)) e->SetEnAttente(true);
    if (ALargeurSelonTexte) ElargirAuTexte(ADialogue, ATexte, ATitre);
    return ADialogue;
  };
  TVrCustomBoiteDeDialogue* d = nullptr;
  switch (AGenre) {
    case 0: case 3: {
      auto* i = new TVrInformationNCheckBox(proprietaire, 0);
      // The lambda remplir runs first, being the argument, and returns the box with its own type;
      // the template Remplir then sets the texts.
      Remplir(remplir(i), AGenre, ATexte, ATitre, AOptions);
      d = i;
      break;
    }
    case GenreMessageErreur: {
      auto* e = new TVrErreurNCheckBox(proprietaire);
      Remplir(remplir(e), AGenre, ATexte, ATitre, AOptions);
      d = e;
      break;
    }
    case 1: {
      auto* c = new TVrConfirmationNCheckBox(proprietaire, boutons);
      Remplir(remplir(c), AGenre, ATexte, ATitre, AOptions);
      d = c;
      break;
    }
    // Genre 4 lands here too: TVrMrFiche serves only requests that bring a control.
    default: {
      auto* g = new TVrSkinBoiteDeDialogueNCheckBox(proprietaire, boutons, ATitre);
      Remplir(remplir(g), AGenre, ATexte, ATitre, AOptions);
      d = g;
      break;
    }
  }
  // Setting the texts lays the box out again at its least width: the rule's width holds.
  if (ALargeurSelonTexte) ElargirAuTexte(d, ATexte, ATitre);
  return Montrer(d, AAttendre);
}

int32_t TGestionMessageSimpleSkin::AfficherMessageAvecDelai(const std::string& ATexte, const std::string& ATitre, uint32_t ADelai,
                                                            uint8_t AGenre, uint16_t ABoutons, bool AAttendre, bool AEnAttente,
                                                            bool AOptions) {
  const TVrBDBoutons boutons = BoutonsDeBits(ABoutons);
  TForm* proprietaire = FichePremierPlan();
  auto avecDelai = [&](auto* ADialogue) {
    if (AEnAttente) {
      if (auto* e = dynamic_cast<IGestionEmpilable*>(ADialogue)) e->SetEnAttente(true);
    }
    // A delay of 0 leaves the box's own setting untouched.
    if (ADelai > 0) ADialogue->SetDelai(ADelai);
    Remplir(ADialogue, AGenre, ATexte, ATitre, AOptions);
    return Montrer(ADialogue, AAttendre);
  };
  switch (AGenre) {
    case 0: case 3: return avecDelai(new TVrInformationNCheckBoxAvecDelai(proprietaire, 0));
    case 1: return avecDelai(new TVrConfirmationNCheckBoxAvecDelai(proprietaire, boutons));
    case GenreMessageErreur: return avecDelai(new TVrErreurNCheckBoxAvecDelai(proprietaire));
    default: return avecDelai(new TVrSkinBoiteDeDialogueNCheckBoxAvecDelai(proprietaire, boutons, ATitre));
  }
}
