#pragma once
// The set-up of the tests of what a cell may show under the pointer, over the clients screen: four
// clients under group rows, a "Fiche" column whose cell is an HTML document for Bernard, a drawn
// button for Durand and "-" for the others (Martin is a group row with a button), and the points
// of those elements.

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "forms/EnvironnementFormes.h"
#include "graphics/VrDrawControls.h"
#include "html/VrDrawHTML.h"
#include "list/HintsListe.h"
#include "list/EcranClientsTest.h"

// The hint the grid composes for the pointer 3 pixels inside a cell; AInfo, when given, keeps the
// rest of the answer.
inline std::string HintCelluleGrille(TTremalinListe& AGrille, int ACol, int ARow, THintInfo* AInfo = nullptr) {
  const TRect r = AGrille.CellRect(ACol, ARow);
  std::string texte;
  THintInfo local;
  THintInfo& info = AInfo ? *AInfo : local;
  info.HintControl = &AGrille;
  info.CursorPos = {r.Left + 3, r.Top + 3};
  info.HintStr = &texte;
  ComposerHintGrille(AGrille, info);
  info.HintStr = nullptr;
  return texte;
}

// A column whose cells the test describes; it draws an overlay at its cells' right edge when asked.
class TColonneDecrite : public TInfoColonne {
 public:
  std::function<void(uint32_t, TypeInfosCell&)> Decrire;
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    Decrire(ANumero, ACell);
    return true;
  }
  void DessinerCelluleOverlay(int32_t, int32_t, const TRect& ARect, TCanvas* ACanvas, bool, bool& ARefresh) override {
    ++Overlays;
    ARefresh = AvecOverlay;
    if (!AvecOverlay) return;
    ACanvas->Brush.Color = 0x0000C0;
    ACanvas->FillRect(::Rect(ARect.Right - 6, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2));
  }
  // When set, the column edits its cells in place with it.
  std::function<void()> Editer;
  bool EditableAvecProcedureEdition() override { return static_cast<bool>(Editer); }
  void AppliquerProcedureEdition(int32_t, int32_t, TypeToucheDeValidation& AToucheFinale, bool& AContinuer) override {
    if (Editer) Editer();
    AToucheFinale = tvAucune;
    AContinuer = false;
  }
  bool AvecOverlay = false;
  int Overlays = 0;
};

// Group rows with a button; AFlecheACalculer: a group without children asks whether it has any.
class TTableGroupesBoutons : public TTableClients {
 public:
  explicit TTableGroupesBoutons(bool AFlecheACalculer) : TTableClients(true), FFlecheACalculer(AFlecheACalculer) {}
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeClient& E) override {
    TTableClients::RemplirInfoCumulT(AInfo, ANumero, E);
    AInfo.BoutonsCumul = {xi::bcPlus};
    if (FFlecheACalculer) AInfo.GestionFlecheSansFils = xi::gfssACalculer;
  }

 private:
  bool FFlecheACalculer;
};

class ElementsCelluleTest : public FormesTest {
 protected:
  explicit ElementsCelluleTest(bool AFlecheACalculer) : Table(AFlecheACalculer) {}
  // The form's and the list's bounds (left, top, width, height), the document's text AHtml, the
  // clients ANoms (Martin a group row) and the "Fiche" column ALargeur wide. The caller settles the
  // screen.
  void Monter(std::array<int, 4> AForme, std::array<int, 4> AListe, const char* AHtml,
              std::initializer_list<const char*> ANoms, int ALargeur) {
    Principale->SetBounds(AForme[0], AForme[1], AForme[2], AForme[3]);
    Doc.SetHTMLString(AHtml);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(AListe[0], AListe[1], AListe[2], AListe[3]);
    for (const char* nom : ANoms) {
      TypeClient c = Client(nom, 10, "Lyon");
      c.FEstUnCumul = std::string(nom) == "Martin";
      (void)Table.Ajouter(c);
    }
    Table.Reinitialiser();
    Table.Rafraichir();
    MonterEcranClients(*L, Table);
    Bouton = L->Liste().Controles().CreerBoutonGlyphe("fiche", 0xF013, "Ouvrir la fiche", nullptr, 0, 20, dckInnerCells);
    auto c = std::make_unique<TColonneDecrite>();
    c->Create("Fiche", "Fiche", "Fiche", ALargeur, "", false, nullptr);
    c->Decrire = [this](uint32_t ANumero, TypeInfosCell& ACell) {
      const std::string& nom = Table.Lire(ANumero).Nom;
      if (nom == "Bernard")
        ACell.CreateHtmlCache(&Doc);
      else if (nom == "Durand")
        ACell.CreateDrawControl(Bouton, taCenter, taVerticalCenter);
      else
        ACell.CreateStd("-", taLeftJustify, "");
    };
    Fiche = c.get();
    (void)L->AjouterInfoColonne(c.release());
  }
  TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // A point of the drawn control, found over its cell.
  TPoint PointBouton() {
    const TRect r = L->Liste().CellRect(3, 2);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Bouton->ContientPoint({x, y})) return {x, y};
    ADD_FAILURE() << "the drawn control is not in its cell";
    return {-1, -1};
  }
  // ADecalage pixels into the group button of grid row ARow, at the row's middle.
  TPoint PointBoutonCumul(int ARow, int ADecalage) {
    xi::TypeInfoCumul cumul;
    EXPECT_TRUE(L->Liste().InfosCumulLigne(ARow, cumul));
    const TRect r = L->Liste().CellRect(0, ARow);
    return {L->Liste().Peintre()->PositionBoutonCumul(cumul, xi::bcPlus) + ADecalage, (r.Top + r.Bottom) / 2};
  }
  TTableGroupesBoutons Table;
  THtmlDocument Doc;
  TVrSkinListe* L = nullptr;
  TCellButton* Bouton = nullptr;
  TColonneDecrite* Fiche = nullptr;
};
