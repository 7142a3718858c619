/*
 * Turns a scroll code into a new first item and the matching thumb position. CalculerDefilement
 * first sums the fixed items and the scrollable ones before the current first item, and the
 * branches work from these sums. Moves to either end go through VersDebut and VersFin. Visible
 * covers the whole view, while place leaves out the fixed items.
 */
#include "list/DefilementListe.h"

#include <algorithm>

// What item ARang adds to a sum of pixels: its size and a grid line, nothing when it is hidden.
int TElementsDefiles::Ajouter(int ARang, int ALigne) {
  int s = TailleElement(ARang);
  return s != 0 ? s + ALigne : 0;
}

void TElementsDefiles::VersDebut(int& APos, const TEtatDefilement& AEtat) {
  APos = 0;
  PositionnerSur(AEtat.Fixes);
}

// The last items, as many as fit in APlace; nothing moves when every scrollable item fits.
void TElementsDefiles::VersFin(int& APos, int APlace, const TEtatDefilement& AEtat) {
  APos = AEtat.Maximum - AEtat.Page + AEtat.Ligne;
  int reste = APlace;
  for (int i = AEtat.Nombre - 1; i >= AEtat.Fixes; --i) {
    // With 20-pixel items, a line of 1 and 50 pixels of room, the sums from the end are 21, 42 and
    // 63: the last two items stay.
    reste -= Ajouter(i, AEtat.Ligne);
    if (reste < 0) {
      PositionnerSur(i + 1);
      return;
    }
  }
}

void TElementsDefiles::CalculerDefilement(TScrollCode ACode, int& APos, const TEtatDefilement& AEtat) {
  const int F = AEtat.Fixes, D = AEtat.Premier, N = AEtat.Nombre, V = AEtat.Visible, L = AEtat.Ligne;
  int fixe = 0, avant = 0;
  for (int i = 0; i < F; ++i) fixe += Ajouter(i, L);
  for (int i = F; i < D; ++i) avant += Ajouter(i, L);
  const int place = V - fixe;

  switch (ACode) {
    case TScrollCode::scLineUp: {
      if (D <= F) return VersDebut(APos, AEtat);
      int j = D - 1;
      while (j >= F && TailleElement(j) == 0) --j;
      if (j < F) return VersDebut(APos, AEtat);
      // Skipped items add nothing to avant, so taking off item j and its line gives the start of
      // j.
      APos = avant - TailleElement(j) - L;
      PositionnerSur(j);
      return;
    }
    case TScrollCode::scLineDown: {
      if (D >= N) return;
      int k = D;
      if (TailleElement(k) == 0) {
        ++k;
        while (k < N && TailleElement(k) == 0) ++k;
      }
      int somme = fixe;
      for (int i = k; i < N; ++i) {
        somme += Ajouter(i, L);
        // The list advances by one item only while the items from k on overflow the view.
        if (somme > V) {
          APos = avant + TailleElement(k) + L;
          PositionnerSur(k + 1);
          return;
        }
      }
      return VersFin(APos, place, AEtat);
    }
    case TScrollCode::scPageUp: {
      if (avant <= place) return VersDebut(APos, AEtat);
      int somme = 0;
      for (int i = D - 1; i >= F; --i) {
        somme += Ajouter(i, L);
        if (somme > place) {
          // The item that overflowed is taken off again. With 21 pixels per item and line, no
          // fixed item, D = 5 and place = 50: avant is 105, somme stops at 63, and 105 - 42 = 63
          // is the start of item 3.
          APos = avant - (somme - TailleElement(i) - L);
          if (APos > 0)
            PositionnerSur(i + 1);
          else
            VersDebut(APos, AEtat);
          return;
        }
      }
      return;
    }
    case TScrollCode::scPageDown: {
      int somme = 0, i = D;
      for (; i < N; ++i) {
        somme += Ajouter(i, L);
        if (somme > place) break;
      }
      if (i >= N) return VersFin(APos, place, AEtat);
      if (avant + somme < TailleTotale() - V) {
        APos = avant + somme;
        PositionnerSur(std::max(F + 1, i));
      } else {
        VersFin(APos, place, AEtat);
      }
      return;
    }
    case TScrollCode::scPosition:
    case TScrollCode::scTrack: {
      int somme = 0, debut = 0, i = F;
      for (; i < N; ++i) {
        debut = somme;
        somme += Ajouter(i, L);
        if (somme > APos) break;
      }
      if (i >= N) return;
      if (APos >= AEtat.Maximum - AEtat.Page + 1) return VersFin(APos, place, AEtat);
      if (i == F) return VersDebut(APos, AEtat);
      int suite = 0;
      for (int j = i; j < N; ++j) {
        suite += Ajouter(j, L);
        // When everything from item i on fits, snapping to i would leave a blank after the last
        // item, so the end position is used instead.
        if (suite > place) {
          APos = debut;
          PositionnerSur(i);
          return;
        }
      }
      return VersFin(APos, place, AEtat);
    }
    case TScrollCode::scTop:
      return VersDebut(APos, AEtat);
    case TScrollCode::scBottom:
      return VersFin(APos, place, AEtat);
    case TScrollCode::scEndScroll:
      return;
  }
}
