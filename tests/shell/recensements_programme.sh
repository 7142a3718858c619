#!/usr/bin/env bash
# What the program's entry registers is in the shipped program: a unit that only a static
# initialiser of a static library reached would have been dropped by the linker, and the step it
# takes with it.
set -euo pipefail
programme=$1
command -v nm >/dev/null || { echo "SKIP: nm is missing"; exit 77; }
symboles=$(nm -C "$programme")
manquants=0
for attendu in "InstallerHooksTraduction()" "VerifierDictionnaireTraductions()" "RecenserGestionGlobaleEvenements()" \
  "TGestionGlobaleEvenements::TGestionGlobaleEvenements()" "TPatienceInterlocuteur::TPatienceInterlocuteur(bool)" \
  "InstallerComparateurEnsembleChaines()" "TOptionsWrapper::InstallerLectureAuDemarrage()" \
  "xi::TDbgXi::EvaluerChamps(xi::TCustomXi*)" "xi::TDbgXi::EvaluerArticles(xi::TCustomXi*, xi::TIndexXi*, int, int)"; do
  if ! grep -qF -- "$attendu" <<<"$symboles"; then echo "not in the program: $attendu"; manquants=1; fi
done
[ "$manquants" = 0 ] && echo "registrations of the entry: ok"
exit "$manquants"
