/*
 * Holds a text as paragraphs, each with its own spelling errors and a flag asking for a check.
 * Edits rebuild the paragraphs they touch and set a deadline; TraiterEcheance, called once it has
 * passed, checks the flagged paragraphs. Errors are kept relative to their paragraph and turned
 * into whole-text positions on demand. Positions count UTF-16 units, with one for each line break,
 * except in Remplacer, which takes bytes. The free functions serve the language menu and the
 * corrections offered for the word at the caret.
 */
#include "inputs/VerificationEnDirect.h"

#include "core/I_MessageSimple.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/spell/CorrecteurSysteme.h"
#include "platform/thread/Horloge.h"

namespace {

bool CorrecteurActif(IPtr<ITremalinSpellChecker>& ACorrecteur) {
  return TSpellTremalin::TryGet(ACorrecteur) && ACorrecteur->GetActive();
}

// Byte offset of a UTF-16 position within a line.
size_t OctetDePosition(std::string_view ATexte, size_t APosition) {
  size_t octet = 0, u16 = 0;
  while (octet < ATexte.size() && u16 < APosition) {
    char32_t c = LireCodePoint(ATexte, octet);
    // A character beyond the basic plane takes two units, so a position between its two halves
    // lands after the whole character.
    u16 += c > 0xFFFF ? 2 : 1;
  }
  return octet;
}

}  // namespace

// Switching off cancels the pending check but keeps the errors already found.
void TVerificationEnDirect::SetSpellCheckingTremalin(bool AValeur) {
  FActif = AValeur;
  if (FActif) Planifier();
  else FEcheance = -1;
}

// There is one paragraph more than there are line feeds: an empty text gives one empty paragraph,
// and "a\n" gives "a" and an empty one. Carriage returns before a line feed are dropped, so
// Texte() joins with line feeds alone.
void TVerificationEnDirect::SetTexte(std::string_view ATexte) {
  FParagraphes.clear();
  size_t debut = 0;
  while (true) {
    size_t fin = ATexte.find('\n', debut);
    std::string_view ligne = ATexte.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
    if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    TParagraphe p;
    p.Texte = ligne;
    p.LongueurU16 = LongueurUtf16(p.Texte);
    FParagraphes.push_back(std::move(p));
    if (fin == std::string_view::npos) break;
    debut = fin + 1;
  }
  FErreurs.clear();
  FErreursAJour = true;
  Planifier();
}

std::string TVerificationEnDirect::Texte() const {
  std::string r;
  for (size_t i = 0; i < FParagraphes.size(); ++i) {
    if (i) r += '\n';
    r += FParagraphes[i].Texte;
  }
  return r;
}

// AColonne and ANombre are bytes, and a line break counts as one. In the lines "ab" and "cd",
// removing 2 bytes from column 1 of the first takes "b" and the break, leaving "acd".
void TVerificationEnDirect::Remplacer(size_t ALigne, size_t AColonne, size_t ANombre, std::string_view AInsere) {
  VR_ASSERT(ALigne < FParagraphes.size());
  TParagraphe& p = FParagraphes[ALigne];
  VR_ASSERT(AColonne <= p.Texte.size());
  // An edit that runs past the end of its line takes the following lines with it.
  std::string suite = p.Texte.substr(AColonne);
  size_t derniere = ALigne;
  while (ANombre > suite.size() && derniere + 1 < FParagraphes.size()) {
    ++derniere;
    suite += '\n';
    suite += FParagraphes[derniere].Texte;
  }
  // A count running past the end of the text stops there.
  ANombre = std::min(ANombre, suite.size());
  std::string nouveau = p.Texte.substr(0, AColonne) + std::string(AInsere) + suite.substr(ANombre);
  std::vector<TParagraphe> lignes;
  size_t debut = 0;
  while (true) {
    size_t fin = nouveau.find('\n', debut);
    TParagraphe q;
    q.Texte = nouveau.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    if (!q.Texte.empty() && q.Texte.back() == '\r') q.Texte.pop_back();
    q.LongueurU16 = LongueurUtf16(q.Texte);
    lignes.push_back(std::move(q));
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  // Within one line the underlines of the words left alone follow the text until the next check;
  // those of the words touched go at once.
  if (derniere == ALigne && lignes.size() == 1) {
    // Errors are placed in UTF-16 units, so the byte lengths of the edit are converted before they
    // are compared.
    uint32_t debutU16 = static_cast<uint32_t>(LongueurUtf16(std::string_view(p.Texte).substr(0, AColonne)));
    uint32_t retire = static_cast<uint32_t>(LongueurUtf16(std::string_view(suite).substr(0, ANombre)));
    uint32_t ajoute = static_cast<uint32_t>(LongueurUtf16(AInsere));
    for (TSpellingErrorRec e : p.Erreurs) {
      // The comparison is strict on both sides: an error that merely touches the edit is dropped,
      // since typing right after a word changes that word.
      if (e.Start + e.Length < debutU16) {
        lignes[0].Erreurs.push_back(std::move(e));
      } else if (e.Start > debutU16 + retire) {
        // Replacing 2 units by 5 at position 3 moves an error from 10 to 13.
        e.Start = e.Start + ajoute - retire;
        lignes[0].Erreurs.push_back(std::move(e));
      }
    }
  }
  // The reference p is invalid from here on, so its text and errors have to be used before this
  // point.
  FParagraphes.erase(FParagraphes.begin() + static_cast<std::ptrdiff_t>(ALigne),
                     FParagraphes.begin() + static_cast<std::ptrdiff_t>(derniere) + 1);
  FParagraphes.insert(FParagraphes.begin() + static_cast<std::ptrdiff_t>(ALigne),
                      std::make_move_iterator(lignes.begin()), std::make_move_iterator(lignes.end()));
  FErreursAJour = false;
  Planifier();
}

void TVerificationEnDirect::Localiser(size_t APosition, size_t& ALigne, size_t& AColonne) const {
  size_t debut = 0;
  for (size_t i = 0; i < FParagraphes.size(); ++i) {
    size_t fin = debut + FParagraphes[i].LongueurU16;
    if (APosition <= fin || i + 1 == FParagraphes.size()) {
      ALigne = i;
      AColonne = OctetDePosition(FParagraphes[i].Texte, APosition - std::min(APosition, debut));
      return;
    }
    debut = fin + 1;
  }
}

void TVerificationEnDirect::RemplacerPositions(size_t ADebut, size_t ALongueur, std::string_view AInsere) {
  size_t ligne = 0, colonne = 0, ligneFin = 0, colonneFin = 0;
  Localiser(ADebut, ligne, colonne);
  Localiser(ADebut + ALongueur, ligneFin, colonneFin);
  size_t nombre = 0;
  if (ligneFin == ligne) {
    nombre = colonneFin - std::min(colonneFin, colonne);
  } else {
    // The rest of the first line, the whole lines between, and one byte per break. In "ab\ncd", 3
    // units from position 1 give 1 + 1 + 1 = 3 bytes: "b", the break and "c".
    nombre = FParagraphes[ligne].Texte.size() - colonne;
    for (size_t i = ligne + 1; i < ligneFin; ++i) nombre += 1 + FParagraphes[i].Texte.size();
    nombre += 1 + colonneFin;
  }
  Remplacer(ligne, colonne, nombre, AInsere);
}

// Each call pushes the deadline back, so continuous typing delays the check until a pause. Without
// an active checker the deadline stays as it was.
void TVerificationEnDirect::Planifier() {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!FActif || !CorrecteurActif(correcteur)) return;
  FEcheance = HorlogeCourante().TickCountMs() + DelaiVerificationOrthographeMs;
}

bool TVerificationEnDirect::TraiterEcheance() {
  if (FEcheance < 0 || HorlogeCourante().TickCountMs() < FEcheance) return false;
  // Cleared before the check, so a failed one is not retried until something plans it again.
  FEcheance = -1;
  return VerifierOrthographe();
}

// For changes that alter the verdict on unchanged text, such as another language or a new
// dictionary word. The old errors stay until the check replaces them.
void TVerificationEnDirect::ToutReverifier() {
  for (TParagraphe& p : FParagraphes) p.AVerifier = true;
  Planifier();
}

bool TVerificationEnDirect::VerifierOrthographe() {
  FLignesVerifiees = 0;
  IPtr<ITremalinSpellChecker> correcteur;
  if (!TSpellTremalin::TryGet(correcteur)) return false;
  TSpellingErrors erreurs;
  for (TParagraphe& p : FParagraphes) {
    if (!p.AVerifier) continue;
    // On failure this paragraph and the flagged ones after it keep their flag, so the next check
    // takes them up again.
    if (!correcteur->CheckText(p.Texte, erreurs)) return false;
    p.Erreurs = std::move(erreurs);
    // A moved-from list has unspecified content; clearing it makes it fit for the next paragraph.
    erreurs.clear();
    p.AVerifier = false;
    ++FLignesVerifiees;
  }
  FErreursAJour = false;
  return true;
}

// Rebuilds the list only when it is out of date. After a first line of 5 units, an error at 2 in
// the second line is reported at 8. The reference denotes the member list, which later edits and
// checks can change.
const TSpellingErrors& TVerificationEnDirect::Erreurs() {
  if (FErreursAJour) return FErreurs;
  FErreurs.clear();
  size_t decalage = 0;
  for (const TParagraphe& p : FParagraphes) {
    for (TSpellingErrorRec e : p.Erreurs) {
      e.Start += static_cast<uint32_t>(decalage);
      FErreurs.push_back(std::move(e));
    }
    decalage += p.LongueurU16 + 1;
  }
  FErreursAJour = true;
  return FErreurs;
}

std::vector<TLangueMenu> LanguesDuMenu() {
  std::vector<TLangueMenu> r;
  IPtr<ITremalinSpellChecker> correcteur;
  if (!CorrecteurActif(correcteur)) return r;
  // Comes before the list and the current language are read, so that both reflect the rescan.
  correcteur->Refresh(srkRescan);
  TFileDicObjs* dics = nullptr;
  if (!correcteur->GetCustomDics(dics) || !dics) return r;
  std::string courante = correcteur->GetLanguage();
  for (const auto& d : *dics) {
    if (!d->IsALang() || !d->RepertoireDicoIdentifie) continue;
    std::string libelle = d->UIName;
    if (d->Default) libelle += " " + LoadResString(VerificationEnDirect_RS_ParDefaut);
    r.push_back({libelle, d->DictLangName, d->DictLangName == courante});
  }
  return r;
}

bool ChoisirLangue(TVerificationEnDirect& ATexte, const TLangueMenu& ALangue) {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!TSpellTremalin::TryGet(correcteur)) return false;
  (void)correcteur->SetLanguage(ALangue.Langue);
  // The language actually in force decides, not the result of SetLanguage. If it is not the one
  // asked for, the user is told, by display name when there is one, and the text is not checked
  // again.
  if (correcteur->GetLanguage() != ALangue.Langue) {
    std::string nom = ALangue.Langue;
    TFileDicObjs* dics = nullptr;
    if (correcteur->GetCustomDics(dics) && dics)
      for (const auto& d : *dics)
        if (d->DictLangName == ALangue.Langue && !d->UIName.empty()) nom = d->UIName;
    (void)AfficherInformationSimple(TGenHTML::SpellCheckerNotSupported(nom, {}), {}, true);
    return false;
  }
  ATexte.ToutReverifier();
  return true;
}

// Relies on the words coming in order of position. In "le chat", caret 2 gives "le" and caret 3
// gives "chat". A word of a single unit gives no result.
TMotSousCurseur MotSousLeCurseur(std::string_view ATexte, size_t ACurseur) {
  TMotSousCurseur r;
  for (const TMotTexte& m : DecouperMots(ATexte)) {
    if (m.Debut > ACurseur) break;
    // The caret inside a word or just after it designates that word.
    if (ACurseur <= m.Debut + m.Longueur) {
      if (m.Longueur < 2) return r;
      r.Mot = std::string(ATexte.substr(m.DebutOctet, m.LongueurOctet));
      r.Debut = static_cast<int64_t>(m.Debut);
      r.Fin = static_cast<int64_t>(m.Debut + m.Longueur);
      return r;
    }
  }
  return r;
}

TPropositionsCorrection PropositionsPour(const TSpellingErrors& AErreurs, const TMotSousCurseur& AMot,
                                         ITremalinSpellChecker& ACorrecteur) {
  TPropositionsCorrection r;
  if (!AMot.Trouve()) return r;
  for (const TSpellingErrorRec& e : AErreurs) {
    // The error must cover exactly the word; one that overlaps it or starts elsewhere is passed
    // over. Suggestions are requested even when no error matches.
    if (e.Start != AMot.Debut || e.Length != AMot.Fin - AMot.Debut || e.CorrectiveAction == CORRECTIVE_ACTION_NONE)
      continue;
    if (e.CorrectiveAction == CORRECTIVE_ACTION_DELETE) r.EffacerMotDuplique = true;
    else r.AjouterAuDictionnaire = true;
  }
  (void)ACorrecteur.GetSuggestions(AMot.Mot, r.Suggestions);
  return r;
}

// Answers the caret position just after the replacement: "chats" put in place of a word at 4 gives
// 9. Without a word nothing changes and the answer is 0.
size_t AppliquerSuggestion(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot, const std::string& ASuggestion) {
  if (!AMot.Trouve()) return 0;
  ATexte.RemplacerPositions(static_cast<size_t>(AMot.Debut), static_cast<size_t>(AMot.Fin - AMot.Debut), ASuggestion);
  return static_cast<size_t>(AMot.Debut) + LongueurUtf16(ASuggestion);
}

void EffacerMotDuplique(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot) {
  if (!AMot.Trouve()) return;
  ATexte.RemplacerPositions(static_cast<size_t>(AMot.Debut), static_cast<size_t>(AMot.Fin - AMot.Debut), {});
}

void AjouterAuDictionnaire(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot) {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!AMot.Trouve() || !TSpellTremalin::TryGet(correcteur)) return;
  correcteur->AddWord(AMot.Mot);
  // The word may occur in paragraphs that were not edited, so the whole text is flagged again.
  ATexte.ToutReverifier();
}

void IgnorerPartout(TVerificationEnDirect& ATexte, const TMotSousCurseur& AMot) {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!AMot.Trouve() || !TSpellTremalin::TryGet(correcteur)) return;
  correcteur->IgnoreAll({AMot.Mot});
  ATexte.ToutReverifier();
}

// Expects the errors in order of position and wraps around: with errors at 3 and 10, caret 5 gives
// 10 and caret 11 gives 3. AErreur is left untouched when there is none.
bool ErreurSuivante(const TSpellingErrors& AErreurs, size_t ACurseur, TSpellingErrorRec& AErreur) {
  if (AErreurs.empty()) return false;
  if (ACurseur != 0)
    for (const TSpellingErrorRec& e : AErreurs)
      if (e.Start >= ACurseur) {
        AErreur = e;
        return true;
      }
  AErreur = AErreurs.front();
  return true;
}

// Keeps the blanks that end the selection: replacing "mot " by "x" gives "x ". A selection made of
// blanks alone is kept whole, with the new text before it.
std::string RemplacerSelection(std::string_view ATexte, size_t ADebut, size_t ALongueur, std::string_view ANouveau) {
  std::string selection = CopieUtf16(ATexte, ADebut, ALongueur);
  size_t finMot = selection.find_last_not_of(" \t\r\n");
  std::string blancs = finMot == std::string::npos ? selection : selection.substr(finMot + 1);
  return CopieUtf16(ATexte, 0, ADebut) + std::string(ANouveau) + blancs + CopieUtf16(ATexte, ADebut + ALongueur);
}

// A limit of 0 means no limit. Beyond it the user is asked first, and an answer other than 6 gives
// no text, which callers must tell apart from an empty one.
std::optional<std::string> TexteCorrigeDansLimite(const std::string& ATexte, size_t ALimite) {
  if (ALimite == 0 || LongueurUtf16(ATexte) <= ALimite) return ATexte;
  if (DemanderConfirmationSimple(LoadResString(VerificationEnDirect_RS_TexteTronque), {}) != 6) return std::nullopt;
  return CopieUtf16(ATexte, 0, ALimite);
}
