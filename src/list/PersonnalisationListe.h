#pragma once
// The list's column command: describes the panel's columns for the column chooser, opens the
// chooser that the program's factory makes (I_FicheCPColonne.h) and applies the columns it gives
// back. Without a registered factory nothing opens.

#include <cstdint>
#include <string>
#include <vector>

#include "list/I_FicheCPColonne.h"
#include "list/Type_DescriptifColonne.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(PersonnalisationListe_RS_ConfigurationDesColonnes, "Personnalisation de la liste");

class TVrCustomSkinListe;

// The moments the owner of a list hears about (OnActionPersoColonne).
enum TypeActionPersoColonne : uint8_t { pcAvantModale, pcApresModale, pcParDefaut };

// One description per column (sorted as the chooser expects), whether some column has a short
// title, and the number of shown columns. AToujoursVisibles, ACachees, AAvecImgPaletteCouleur and
// ACumulables name the columns that get those flags.
void DescriptifsColonnes(TVrCustomSkinListe& AListe, std::vector<TypeDescriptifColonne>& ADescriptifs,
                         const std::vector<std::string>& AToujoursVisibles, const std::vector<std::string>& ACachees,
                         const std::vector<std::string>& AAvecImgPaletteCouleur,
                         const std::vector<std::string>& ACumulables, bool& AAvecTitresCourts, int32_t& ANombre);

// The titles of the column groups above a column, each followed by " > ".
[[nodiscard]] std::string TitreColonneComplet(TVrCustomSkinListe& AListe, const std::string& ANom);

// Opens the chooser on the list's columns; on "Valider" applies the shown columns and their order,
// gives back the number of levels in AValeur and answers True. ANombreCumulsMax and
// ACumulsIndependantsOrdre go to the chooser unchanged; AAvecParDefaut offers the default widths.
bool OuvrirPersonnalisation(TVrCustomSkinListe& AListe, const std::vector<std::string>& AToujoursVisibles,
                            const std::vector<std::string>& ACachees,
                            const std::vector<std::string>& AAvecImgPaletteCouleur,
                            const std::vector<std::string>& ACumulables, int32_t& AValeur, int32_t ANombreCumulsMax,
                            bool ACumulsIndependantsOrdre, bool AAvecParDefaut);

// Applies a chooser's result: the columns in that order, each shown or hidden; columns it does not
// name keep their visibility and follow.
void AppliquerEtatColonnes(TVrCustomSkinListe& AListe, const std::vector<std::pair<std::string, bool>>& AEtat);

// The default widths: the owner's pcParDefaut answer first, else every column's computed width.
void DoActionPersoColonne(TVrCustomSkinListe& AListe);
