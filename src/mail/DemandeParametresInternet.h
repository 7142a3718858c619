#pragma once
// Before a mail or a request goes out over the Internet: obtain the sending trio of the current
// mail settings (after letting the user complete them when needed), and check that the Internet
// can be reached. The windows (settings editor, problem box) are the toolkit's; this unit holds
// the decisions and the texts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mail/StockageParametresInternet.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DemandeParametresInternet_RS_EchecActualisation, "L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué.");
RESOURCESTRING(DemandeParametresInternet_RS_Verification, "Vérification de la connexion Internet");
RESOURCESTRING(DemandeParametresInternet_RS_VerificationServeurMessagerie, "Vérification de la connexion au serveur de messagerie");
RESOURCESTRING(DemandeParametresInternet_RS_AccesReussi_S, "%s parvient à accéder à internet.");
RESOURCESTRING(DemandeParametresInternet_RS_Probleme_SS,
               "<div style=\"font-weight: bold;\">%0:s ne parvient pas à accéder à internet.</div><br>\r\n"
               "<ul style=\"list-style-type: dash; text-align: justify;\">\r\n"
               "<li style=\"margin-bottom: 10px;\">Testez la configuration HTTP depuis le menu <a href=\"ConfHtml\">\"Configuration &gt; "
               "Configuration HTTP...\"</a><br>(Configuration serveur proxy souvent nécessaire dans les établissements).</li>\r\n"
               "<li style=\"margin-bottom: 10px;\">Vérifiez que toutes les mises à jour Windows sont appliquées, y compris les mises à "
               "jour facultatives comme la mise à jour des certificats racines.</li>\r\n"
               "<li style=\"margin-bottom: 10px;\">Vérifiez que votre anti-virus ne bloque pas le processus %1:s.</li>\r\n"
               "<li style=\"margin-bottom: 10px;\">Vérifiez que le pare-feu de votre ordinateur autorise le processus %1:s à utiliser "
               "les ports http (80) et https (443).</li>\r\n"
               "<li style=\"margin-bottom: 10px;\">Le cas échéant, vérifiez que le pare-feu de votre réseau ne filtre pas ce qui "
               "transite par les ports http (80) et https (443).</li>\r\n</ul>");

// Hands the settings to the editor (nil: the storage's own; none at all: not edited), with the
// storage's shared-account information; writes them back when validated.
bool EditerParametres(IStockageParametresInternet& AStockage, const IPtr<IEditeurParametresEMails>& AEditeur, bool AForcer,
                      intptr_t AArgument);

// The trio for a batch sending (AEditeur nil: the storage's own editor); raises EAbort with the reason when the settings stay unusable.
// AInformer shows a message to the user (the failed token refresh). An OAuth token refresh is
// awaited under a wait window (the storage's wait keeps the main loop running meanwhile).
TypeParametresEmail DemanderParametresEmail(IStockageParametresInternet& AStockage, const IPtr<IEditeurParametresEMails>& AEditeur,
                                            const std::function<void(const std::string&)>& AInformer = nullptr);

// The problem text shown when it is not, for the application and its program file.
std::string TexteProblemeInternet(const std::string& ANomApplication, const std::string& AFichierProgramme);
