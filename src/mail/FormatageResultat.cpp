/*
 * Builds one text from a result and its direct children, on a single line or as a block, and shows
 * the block form in a simple message that differs for errors.
 */
#include "mail/FormatageResultat.h"

#include "core/I_MessageSimple.h"

std::string FormaterTexteResultat(IResultat& AResultat, bool AUneLigne) {
  std::string texte = AResultat.GetMessage();
  const auto enfants = AResultat.GetSousResultats();
  if (enfants.empty()) return texte;
  const std::string ouverture = AUneLigne ? " (" : "\r\n\r\n";
  const std::string apresTitre = AUneLigne ? " " : "\r\n";
  const std::string fermeture = AUneLigne ? ")" : "";
  texte += ouverture + LoadResString(FormatageResultat_RS_Detail) + apresTitre;
  bool premier = true;
  for (const auto& e : enfants) {
    if (AUneLigne) texte += premier ? "" : " - ";
    else texte += "\r\n";
    premier = false;
    // A null child adds no text but still takes its separator: "A" followed by a null child gives
    // "A - " on one line.
    texte += e ? e->GetMessage() : std::string();
  }
  return texte + fermeture;
}

int32_t AfficherResultat(IResultat& AResultat, const std::string& ATitre, bool ASauterAnnulation) {
  if (ASauterAnnulation && AResultat.EstAnnulation()) return 1;
  const std::string texte = FormaterTexteResultat(AResultat, false);
  return AfficherMessageSimple(true, texte, ATitre, AResultat.EstErreur() ? 3 : 0, 8, nullptr, false, true, false, false);
}
