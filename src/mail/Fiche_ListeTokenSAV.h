#pragma once
// The temporary accesses granted to the assistance service: the user reviews them, marks some for
// revocation and validates; the caller's manager fills the list and revokes what was marked. An
// access marked for revocation is hidden but stays in the table until the manager applies it, so
// cancelling discards every mark.
#include <cstdint>
#include <string>

#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrPopupMenu.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Actions.h"
#include "xi/XiTableAffListe.h"

RESOURCESTRING(Fiche_ListeTokenSAV_RS_Caption, "Accès temporaires en cours donnés au services d'assistance d'Tremalin");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Valider, "&Valider");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Annuler, "&Annuler");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_SupprimerSelection, "Supprimer la sélection");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Genre, "Genre");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Nom, "Nom");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Prenom, "Prénom");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Validite, "Validité");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_LectureImpossible_S, "Les accès temporaires n'ont pas pu être lus :\r\n%0:s");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_RevocationImpossible_S, "Les accès temporaires n'ont pas pu être révoqués :\r\n%0:s");

namespace tokensav {
enum TypeStatut : uint8_t { intact, modifie, supprime };
VR_ENREGISTREMENT(TypeTokenSAV, (uint8_t, Statut), (bool, Visible), (int32_t, ChampTri), (uint32_t, Numero),
                  (std::string, GenreRessource), (std::string, Nom), (std::string, Prenom), (double, DateFinValidite),
                  (int32_t, NbUtilisations));
}  // namespace tokensav
using tokensav::TypeTokenSAV;

// The granted accesses; shown are those not marked for revocation, in the order of the sort column
// (0 kind, 1 name, 2 first name, 3 end of validity) and direction.
class TTableAffTokenSAV : public xi::TXiTableAffListe<TypeTokenSAV> {
 public:
  TTableAffTokenSAV();
  // Adds an access as loaded (intact, shown) and answers its article number, also kept in Numero.
  uint32_t AjouterAcces(TypeTokenSAV AAcces);
  bool EstAffichable(const TypeTokenSAV& E) override { return E.Visible && E.Statut != tokensav::supprime; }
  int32_t Comparer(const TypeTokenSAV& A, const TypeTokenSAV& B) override;

  int ColonneTri = 3;
  int NbModifies = 0;
  int NbSupprimes = 0;
};

// The manager of the accesses, supplied by the caller. Failures raise; the list shows them.
class IGestionnaireListeTokenSAV : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionnaireListeTokenSAV, "{AA3AF4F6-681B-423D-9E85-857E78E80193}");
  // Fills the table with the granted accesses.
  virtual void RemplirTable(TTableAffTokenSAV& ATable) = 0;
  // Revokes the accesses of the table marked for revocation.
  virtual void AppliquerTable(TTableAffTokenSAV& ATable) = 0;
  // Whether there are accesses to show.
  virtual bool AAccesAAfficher() = 0;
};

class TFicheListeTokenSAV;

class TInfoColonneToken : public TInfoColonne {
 public:
  TInfoColonneToken(int AColonne, TTableAffTokenSAV& ATable, TFicheListeTokenSAV& AFiche)
      : FColonne(AColonne), FTable(ATable), FFiche(AFiche) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& ACell) override;
  int Colonne() const { return FColonne; }
  TFicheListeTokenSAV& Fiche() const { return FFiche; }

 private:
  int FColonne;
  TTableAffTokenSAV& FTable;
  TFicheListeTokenSAV& FFiche;
};

class TFicheListeTokenSAV : public TVrSkinForm {
 public:
  static constexpr const char* NomsColonnes[4] = {"colGenre", "colNom", "colPrenom", "colValidite"};
  static constexpr const char* NomPlacement = "FicheListeTokenSAV";

  explicit TFicheListeTokenSAV(TComponent* AOwner);
  ~TFicheListeTokenSAV() override;

  // Set before showing.
  void SetGestionnaire(const IPtr<IGestionnaireListeTokenSAV>& AGestionnaire) { FGestionnaire = AGestionnaire; }
  TTableAffTokenSAV& Table() { return *FTable; }

  // Sorts the table again, shows the rows of the display order and enables "Valider" once one
  // access is modified or marked.
  void Rafraichir();
  // Marks the selected accesses for revocation and hides them.
  void SupprimerSelection();

  TVrSkinListe* ListeTokenSAV;
  TVrSkinPanel* PanelBouton;
  TVrButton* BtnValider;
  TVrButton* BtnAnnuler;
  TActionList* ActionSupprimer;
  TAction* ActionSupprimerSelection;
  TVrPopupMenu* MenuListe;

 private:
  void Charger();
  void TrierSurColonne(const std::string& ANom);

  IPtr<IGestionnaireListeTokenSAV> FGestionnaire;
  std::unique_ptr<TTableAffTokenSAV> FTable;
};

// The caller's path: the list shown modally with its manager; on "Valider" the manager revokes the
// marked accesses (a failure is shown). Answers whether the accesses were revoked.
bool AfficherListeTokenSAV(TComponent* AOwner, const IPtr<IGestionnaireListeTokenSAV>& AGestionnaire);
