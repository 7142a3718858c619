/*
 * Declares the panel's French texts as named resource strings, and the function that picks a level
 * hint by number so that callers need not name the ten strings themselves.
 */
#pragma once
// The texts the list panel shows on its buttons, menus and captions.

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TextesListe_RS_HintCollerListe, "Importer la liste (format CSV)");
RESOURCESTRING(TextesListe_RS_HintRechercher, "Rechercher dans les lignes affichées (Ctrl + F)");
RESOURCESTRING(TextesListe_RS_HintFlecheHaut, "Intervertir cet élément avec le précédent");
RESOURCESTRING(TextesListe_RS_HintFlecheBas, "Intervertir cet élément avec le suivant");
RESOURCESTRING(TextesListe_RS_HintBoutonClef, "Personnaliser les colonnes de la liste");
RESOURCESTRING(TextesListe_RS_HintBoutonFamillesDown, "Présenter en liste simple");
RESOURCESTRING(TextesListe_RS_HintBoutonFamillesUp, "Ordonner par rubrique de famille");
// The names count from 0 and the texts from 1. HintCumulNiveau relies on this order; another level
// also needs its entry in that table, a larger array and a wider assertion.
RESOURCESTRING(TextesListe_RS_HintCumulNiveau0, "Réduire / Déployer le 1er niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau1, "Réduire / Déployer le 2ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau2, "Réduire / Déployer le 3ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau3, "Réduire / Déployer le 4ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau4, "Réduire / Déployer le 5ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau5, "Réduire / Déployer le 6ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau6, "Réduire / Déployer le 7ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau7, "Réduire / Déployer le 8ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau8, "Réduire / Déployer le 9ème niveau");
RESOURCESTRING(TextesListe_RS_HintCumulNiveau9, "Réduire / Déployer le 10ème niveau");
RESOURCESTRING(TextesListe_RS_HintBoutonDeploiement, "Tout réduire / Tout déployer");
// The text holds HTML list tags, so it needs a display that interprets them; the adjacent literals
// join into one string.
RESOURCESTRING(TextesListe_RS_HintZoom,
               "Zoom : maintenir la touche Ctrl enfoncée puis<ul><li>Molette souris</li><li>ou Touches du clavier "
               "+/-</li><li>0 pour revenir à 100%</li></ul>");
// Despite the CSV in the names, both copy texts announce values separated by tabs.
RESOURCESTRING(TextesListe_RS_ExportCSV, "Copier dans le presse-papiers (texte séparé par des tabulations)");
RESOURCESTRING(TextesListe_RS_ExportSelCSV, "Copier la sélection dans le presse-papiers (texte séparé par des tabulations)");
// The three sort texts each hold one %d for an integer, 1 giving "Tri 1 croissant"; a reworded
// text must keep it.
RESOURCESTRING(TextesListe_RS_TriCroissant, "Tri %d croissant");
RESOURCESTRING(TextesListe_RS_TriDecroissant, "Tri %d décroissant");
RESOURCESTRING(TextesListe_RS_Tri, "Tri %d");

// The hint of the level button n (1-based), "Réduire / Déployer le 1er niveau" for the first.
const TResourceString& HintCumulNiveau(int ANiveau);
