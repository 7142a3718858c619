/*
 * Describes a list's columns for a modal chooser and carries the answer back to the list.
 * OuvrirPersonnalisation drives the exchange: it notifies the owner, has DescriptifsColonnes build
 * the descriptions, shows the form and, once that is accepted, passes the name and visibility
 * pairs to AppliquerEtatColonnes. Columns cross by name and are looked up again as 1-based numbers
 * on the way back.
 */
#include "list/PersonnalisationListe.h"

#include <algorithm>

#include "list/VrSkinListe.h"

namespace {

bool Contient(const std::vector<std::string>& ANoms, const std::string& ANom) {
  return std::find(ANoms.begin(), ANoms.end(), ANom) != ANoms.end();
}

}  // namespace

// Goes down the title rows from the top and stops at the first one where GroupeDeColonne answers
// False; a group with an empty title adds nothing. Groups "Ventes" then "France" give "Ventes >
// France > ".
std::string TitreColonneComplet(TVrCustomSkinListe& AListe, const std::string& ANom) {
  std::string r;
  const TColonnesListe& colonnes = AListe.Liste().Colonnes();
  for (int32_t ligne = 0; ligne < AListe.FixedRows(); ++ligne) {
    TGroupeColonne g;
    if (!colonnes.GroupeDeColonne(ANom, g, ligne)) break;
    if (!g.Titre.empty()) r += g.Titre + " > ";
  }
  return r;
}

void DescriptifsColonnes(TVrCustomSkinListe& AListe, std::vector<TypeDescriptifColonne>& ADescriptifs,
                         const std::vector<std::string>& AToujoursVisibles, const std::vector<std::string>& ACachees,
                         const std::vector<std::string>& AAvecImgPaletteCouleur,
                         const std::vector<std::string>& ACumulables, bool& AAvecTitresCourts, int32_t& ANombre) {
  const TColonnesListe& colonnes = AListe.Liste().Colonnes();
  ADescriptifs.clear();
  AAvecTitresCourts = false;
  ANombre = colonnes.NombreVisibles();
  for (int32_t n = 1; n <= colonnes.NombreColonnes(); ++n) {
    TAbstractInfoColonne* c = colonnes.GetInfoColonne(n);
    if (!c) continue;
    TypeDescriptifColonne d;
    d.Nom = c->Nom;
    d.LibelleCourt = c->TitreCourt;
    d.LibelleLong = TitreColonneComplet(AListe, c->Nom) + c->TitreLong;
    d.Hint = c->HintCelluleTitre();
    d.Visible = colonnes.EstColonneVisible(n);
    // n is 1-based and FixedCols is a count: with one fixed column, column 1 passes the first test
    // (0 < 1) and column 2 does not (1 < 1).
    d.Fixe = n - 1 < AListe.FixedCols() || Contient(AToujoursVisibles, c->Nom);
    d.ToujoursVisible = d.Fixe || c->ToujoursVisible;
    d.Rang = colonnes.RangColonneOrdonnee(n) - 1;
    d.FixedRight = AListe.EstColonneFixeDroite(n);
    d.Cachee = Contient(ACachees, c->Nom);
    d.AvecImgPaletteCouleur = Contient(AAvecImgPaletteCouleur, c->Nom);
    d.Cumulable = Contient(ACumulables, c->Nom);
    d.Image = c->Image();
    d.InfoSarpFont = TypeInfoChar::Empty();
    d.Couleur = clNone;
    if (!d.LibelleCourt.empty()) AAvecTitresCourts = true;
    ADescriptifs.push_back(std::move(d));
  }
  TUtilitaireDescriptifColonne::Trier(ADescriptifs);
}

// Builds one complete order, with each column's visibility at the same index in the second vector.
// Unknown names and repeats are dropped, so the first mention wins. With columns ordered 1, 2, 3
// and an answer naming 3 then 1, the order becomes 3, 1, 2.
void AppliquerEtatColonnes(TVrCustomSkinListe& AListe, const std::vector<std::pair<std::string, bool>>& AEtat) {
  const TColonnesListe& colonnes = AListe.Liste().Colonnes();
  std::vector<int32_t> numeros;
  std::vector<bool> visibles;
  for (const auto& [nom, visible] : AEtat) {
    const int32_t n = colonnes.NumeroColonne(nom);
    if (n < 1 || std::find(numeros.begin(), numeros.end(), n) != numeros.end()) continue;
    numeros.push_back(n);
    visibles.push_back(visible);
  }
  // The columns the result does not name keep their place after the named ones.
  for (int32_t rang = 1; rang <= colonnes.NombreColonnes(); ++rang) {
    const int32_t n = colonnes.NumeroColonneOrdonnee(rang);
    if (n < 1 || std::find(numeros.begin(), numeros.end(), n) != numeros.end()) continue;
    numeros.push_back(n);
    visibles.push_back(colonnes.EstColonneVisible(n));
  }
  // Called once both vectors are full, since the loop above still reads the current order and
  // visibility.
  AListe.Liste().DefinirOrdreColonnes(numeros, visibles);
  AListe.AppliquerColonnesVisibles();
  AListe.RafraichirCurseursTri();
  AListe.CalculerDisposition();
  AListe.Invalidate();
}

void DoActionPersoColonne(TVrCustomSkinListe& AListe) {
  // An owner that answers True has dealt with the request, so the list's widths are not reset
  // here.
  if (AListe.OnActionPersoColonne && AListe.OnActionPersoColonne(&AListe, pcParDefaut)) return;
  AListe.Liste().RetablirLargeursParDefaut();
}

bool OuvrirPersonnalisation(TVrCustomSkinListe& AListe, const std::vector<std::string>& AToujoursVisibles,
                            const std::vector<std::string>& ACachees,
                            const std::vector<std::string>& AAvecImgPaletteCouleur,
                            const std::vector<std::string>& ACumulables, int32_t& AValeur, int32_t ANombreCumulsMax,
                            bool ACumulsIndependantsOrdre, bool AAvecParDefaut) {
  AListe.Liste().RemettreZoom(true);
  // Sent before the descriptions are built, so column changes the owner makes here reach the
  // chooser. It also goes out when no form opens or the user cancels; pcApresModale does not
  // follow then.
  if (AListe.OnActionPersoColonne) (void)AListe.OnActionPersoColonne(&AListe, pcAvantModale);
  IPtr<IInstanciateurFicheChoixColonne> instanciateur = InstanciateurFicheChoixColonne();
  if (!instanciateur) return false;
  IPtr<IFicheCPChoixColonne> fiche = instanciateur->CreerFiche(AListe.FormeParente());
  if (!fiche) return false;
  std::vector<TypeDescriptifColonne> descriptifs;
  bool titresCourts = false;
  int32_t nombre = 0;
  DescriptifsColonnes(AListe, descriptifs, AToujoursVisibles, ACachees, AAvecImgPaletteCouleur, ACumulables,
                      titresCourts, nombre);
  fiche->Initialiser(descriptifs, AListe.FixedCols() + 1, LoadResString(PersonnalisationListe_RS_ConfigurationDesColonnes),
                     true, AValeur, ANombreCumulsMax, titresCourts);
  // The list is captured by reference and must outlive the form's use of this action, which works
  // on the list directly, apart from the result applied below.
  if (AAvecParDefaut) fiche->DefinirActionLargeursParDefaut([&AListe] { DoActionPersoColonne(AListe); });
  fiche->DefinirCumulsIndependantsOrdre(ACumulsIndependantsOrdre);
  if (fiche->ShowModal() != mrOk) return false;
  std::vector<std::pair<std::string, bool>> etat;
  (void)fiche->GetEtatColonnes(etat);
  AppliquerEtatColonnes(AListe, etat);
  AValeur = fiche->GetNombreCumuls();
  if (AListe.OnActionPersoColonne) (void)AListe.OnActionPersoColonne(&AListe, pcApresModale);
  return true;
}
