#pragma once
// The busy cursor of work done in answer to a click: while a guard lives, the hourglass is shown over
// every window of the program; the cursor shown before comes back when it ends, on every way out
// (an exception included). Guards nest: the innermost one hands back the hourglass of the outer one.
// Without an application (a library used alone) a guard does nothing.

class TGardeCurseurOccupe {
 public:
  TGardeCurseurOccupe();
  ~TGardeCurseurOccupe();
  TGardeCurseurOccupe(const TGardeCurseurOccupe&) = delete;
  TGardeCurseurOccupe& operator=(const TGardeCurseurOccupe&) = delete;

 private:
  int FAvant;
  bool FActif = false;
};
