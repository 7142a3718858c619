#pragma once
// Spell checking while the user types, over the plain text of a multi-line editor: the text is
// checked half a second after the last change, paragraph by paragraph, and only the paragraphs that
// changed since the last check are checked again, so that one keystroke costs the same in a long
// text as in a short one. The editor underlines the ranges of Erreurs(); its timer calls
// TraiterEcheance(). Positions are UTF-16 units of the text, a line break counting as one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/I_SpellTremalin.h"

RESOURCESTRING(VerificationEnDirect_RS_TexteTronque,
               "Le texte corrigé est plus long que le maximum autorisé, il va être tronqué");

RESOURCESTRING(VerificationEnDirect_RS_ParDefaut, "(par défaut)");

inline constexpr int64_t DelaiVerificationOrthographeMs = 500;
class TVerificationEnDirect {
 public:
  TVerificationEnDirect() { SetTexte({}); }

  // The editor's own checking (on by default); off, nothing is scheduled.
  void SetSpellCheckingTremalin(bool AValeur);
  bool GetSpellCheckingTremalin() const { return FActif; }

  // Replaces the whole text ("\r\n" and "\n" both end a line) and schedules a check.
  void SetTexte(std::string_view ATexte);
  // The text, lines joined by "\n".
  [[nodiscard]] std::string Texte() const;
  [[nodiscard]] size_t NombreLignes() const { return FParagraphes.size(); }
  [[nodiscard]] const std::string& Ligne(size_t AIndice) const { return FParagraphes.at(AIndice).Texte; }

  // An edit inside line ALigne, at byte AColonne: ANombre bytes replaced by AInsere, which may hold
  // line breaks. Only the lines touched are checked again. Schedules a check.
  void Remplacer(size_t ALigne, size_t AColonne, size_t ANombre, std::string_view AInsere);
  // The same edit given in UTF-16 positions of the whole text.
  void RemplacerPositions(size_t ADebut, size_t ALongueur, std::string_view AInsere);

  // Restarts the delay: the check runs DelaiVerificationOrthographeMs after the last call. Does
  // nothing without an installed, active checker or with the editor's checking off.
  void Planifier();
  [[nodiscard]] bool EstPlanifie() const { return FEcheance >= 0; }
  // Runs the planned check once its delay has passed on the program's clock; true when it ran.
  bool TraiterEcheance();
  // After a change of language or of the user's dictionary: every line is checked again.
  void ToutReverifier();
  // Checks the lines that changed now; false when no check ran (no checker, or it refused the text),
  // the earlier ranges then staying.
  bool VerifierOrthographe();

  // The errors of the last check, in text order, at positions of the whole text.
  [[nodiscard]] const TSpellingErrors& Erreurs();
  // Lines handed to the checker by the last check (for the measures of the editor).
  [[nodiscard]] size_t LignesVerifieesDerniereFois() const { return FLignesVerifiees; }

 private:
  struct TParagraphe {
    std::string Texte;
    TSpellingErrors Erreurs;  // positions within the line
    size_t LongueurU16 = 0;
    bool AVerifier = true;
  };
  // Line and byte column of a UTF-16 position of the whole text.
  void Localiser(size_t APosition, size_t& ALigne, size_t& AColonne) const;

  std::vector<TParagraphe> FParagraphes;
  TSpellingErrors FErreurs;
  bool FErreursAJour = false;
  bool FActif = true;
  int64_t FEcheance = -1;
  size_t FLignesVerifiees = 0;
};

// The languages of the spelling menu, after a scan of the dictionaries: every language whose folder is
// known, the user's own marked "(par défaut)", the checker's current one ticked.
struct TLangueMenu {
  std::string Libelle;
  std::string Langue;
  bool Cochee = false;
};
[[nodiscard]] std::vector<TLangueMenu> LanguesDuMenu();
// A language picked in that menu: true and a check scheduled when it could be loaded; otherwise the
// user is told why (HTML message) and the previous language stays.
bool ChoisirLangue(TVerificationEnDirect& ATexte, const TLangueMenu& ALangue);

// The word under the caret, for the context menu: [Debut, Fin) in UTF-16 units, without the
// punctuation around it; Debut -1 when there is none (a single letter is no word).
struct TMotSousCurseur {
  std::string Mot;
  int64_t Debut = -1;
  int64_t Fin = -1;
  [[nodiscard]] bool Trouve() const { return Debut >= 0; }
};
TMotSousCurseur MotSousLeCurseur(std::string_view ATexte, size_t ACurseur);

// What the context menu offers for that word.
struct TPropositionsCorrection {
  bool AjouterAuDictionnaire = false;
  bool EffacerMotDuplique = false;
  std::vector<std::string> Suggestions;
};
TPropositionsCorrection PropositionsPour(const TSpellingErrors& AErreurs, const TMotSousCurseur& AMot,
                                         ITremalinSpellChecker& ACorrecteur);

// The corrections, applied to the text of the live checking; each schedules a check. They do
// nothing for a word not found.
// The word replaced by the proposal; answers the caret after it.
size_t AppliquerSuggestion(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot, const std::string& ASuggestion);
// The repeated word removed, the blanks around it kept.
void EffacerMotDuplique(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot);
void AjouterAuDictionnaire(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot);
void IgnorerPartout(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot);

// The correction dialog's walk: the first error at or after the caret, else the first one.
[[nodiscard]] bool ErreurSuivante(const TSpellingErrors& AErreurs, size_t ACurseur, TSpellingErrorRec& AErreur);
// A selection replaced by a new text; blanks that ended the selection stay after it.
[[nodiscard]] std::string RemplacerSelection(std::string_view ATexte, size_t ADebut, size_t ALongueur,
                                             std::string_view ANouveau);

// A corrected text handed back against an advisory limit (UTF-16 units; 0: none). Over the limit the
// user is asked, also in a silent check; yes gives the text cut to the limit, anything else nothing
// (the caller keeps the text and the dialog).
[[nodiscard]] std::optional<std::string> TexteCorrigeDansLimite(const std::string& ATexte, size_t ALimite);
