#pragma once
// Entity replacement in texts: XML escaping, the general entity decoder and the writing of
// characters a code page lacks as references.

#include <string>
#include <string_view>

#include "core/Encodage.h"
#include "core/EntiteSgml.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FragmentSgml_RS_EntiteNonTerminee_S, "Une entité n'est pas terminée dans la chaîne \"%0:s\".");
RESOURCESTRING(FragmentSgml_RS_DifferenceNonTrouvee, "Erreur de conversion UTF-16 vers UCS-4.");

// & first, then < and >, and the double quote when asked; the apostrophe never.
std::string EchapperEntitesXml(std::string_view ATexte, bool AAvecGuillemets = false);
// Only &quot; (when asked), &gt;, &lt; and last &amp;.
std::string DecoderEntitesXmlSimples(std::string_view ATexte, bool AAvecGuillemets = false);
// Every reference of the table, named or numeric; with AGarderAscii, references to characters below
// 128 stay as written.
std::string RemplacerEntites(std::string_view ATexte, const TEntitesSgml& ATable, bool AGarderAscii = false);
// The text with every character the encoding lacks written as its reference.
std::string EncoderEntitesNonRepresentables(std::string_view ATexte, const TEncodage& AEncodage,
                                            const TEntitesSgml& ATable);

// Replaces every occurrence of ARecherche (not empty) by ARemplacement.
std::string RemplacerTout(std::string_view ATexte, std::string_view ARecherche, std::string_view ARemplacement);
