/*
 * Holds the journal's message templates and the single class that stands for every kind of event.
 * A row of Familles describes a kind: its attributes with their types, its template and the
 * arguments for it. An event is made by Nouveau and filled with Definir, or rebuilt whole by Lire;
 * it can then be written as attributes or turned into a sentence. Each event refers back to its
 * row for its whole life, while its values are its own and are kept as text.
 */
#pragma once
// The events of the update service's journal: one class per kind (54), all of one pattern: their
// attributes in a fixed order, written and read as XML attributes, and their message. Classes are
// described by a table; an event read from a journal finds its class by its "metainfo" name.

#include <map>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"
#include "services/ErreursSvcMaj.h"
#include "services/I_AdminJournalEvenement.h"

// Placeholders with an index pick their argument by position, so the sentence can show the product
// (1) before the version (0). The argument order in Familles must match these indexes.
RESOURCESTRING(EvenementsSvcMaj_RS_NouvelleVersion_SS, "%1:s – La nouvelle version %0:s est disponible.");
RESOURCESTRING(EvenementsSvcMaj_RS_ServeurOccupeMaj, "%s : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire.");
// Takes product, drive, then free megabytes. The event declares placelibre before lecteur, so the
// order here comes from its argument list and not from its attributes.
RESOURCESTRING(EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante_SSD, "%s : Téléchargement annulé - La place disponible sur le lecteur %s est insuffisante (%d Mo restant)");
RESOURCESTRING(EvenementsSvcMaj_RS_FichierNonSigne, "%s : Le fichier reçu n'est pas correctement signé.");
RESOURCESTRING(EvenementsSvcMaj_RS_FinInstallation, "%0:s – Mise à jour réussie dans : %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DemInstallation, "%0:s – Demande d'installation via le produit %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DemInstallationReEntrante, "%0:s – Annulation demande d'installation via le produit %1:s (installation déjà en cours).");
RESOURCESTRING(EvenementsSvcMaj_RS_StopServiceNT, "Arrêt du service Windows : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_RelanProcessus, "Relancement du processus %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_EffacTele, "Le fichier d'installation suivant a été supprimé : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_InstChang, "%s – Installation annulée : lors de la demande d'installation le produit n'était pas dans la version actuelle.");
RESOURCESTRING(EvenementsSvcMaj_RS_PathProcessus, "%s – Impossible de faire un open process.");
RESOURCESTRING(EvenementsSvcMaj_RS_KillProcessus, "%s – Arrêt du processus suite à un échec de fermeture.");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecKillProcessus, "%s – L'arrêt du processus a échoué : %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_DebutInstallation, "%s – Installation de la mise à jour dans : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DemandeArretApp, "%s – Demande d'arrêt de l'application.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurImpFromInstallShield, "Erreur lors de l'installation : Erreur %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurPreFromeInstallShield, "Erreur du programme d'installation : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurInstCreatProc, "Erreur lors de la création du processus de l'installation : %d.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTeleIna, "Erreur inattendue lors du téléchargement de %s. Message d'erreur : %s");
// Has no placeholder, so the row passes no argument although the event records its timeOut.
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTimeOut, "L'installation a échoué : délai dépassé.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnregistrementProduit, "%s – Mise à jour automatique : premier référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnregNouvInstProduit, "%s – Mise à jour automatique : nouveau référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_EnregMajProd, "%s – Mise à jour automatique : mise à jour du référencement.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnexion, "%s – Impossible de communiquer avec la mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurNamePipeMess, "Erreur de communication : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurNamePipe, "%0:s - processus : %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_MeilleureVersion, "%s – Vérification de la version disponible : version %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_TraceInfo, "Le produit %s a interrogé le serveur de téléchargement. La réponse est : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_DossierInaccessible_SS, "Le produit %0:s ne peut pas être mis à jour car le service de mise à jour ne parvient pas à écrire dans le dossier %1:s.");
RESOURCESTRING(EvenementsSvcMaj_RS_RefusArret, "%s - Refus d'installation pour raisons produits : %s dans le chemin %s");
RESOURCESTRING(EvenementsSvcMaj_RS_VersionExacte, "%s – La version %s a été trouvée.");
RESOURCESTRING(EvenementsSvcMaj_RS_FinTelechargement, "%s – Téléchargement de la mise à jour réussi.");
RESOURCESTRING(EvenementsSvcMaj_RS_DebutTelechargement, "%0:s – Démarrage du téléchargement de la mise à jour (%1:s).");
RESOURCESTRING(EvenementsSvcMaj_RS_Nettoyage, "Suppression de l'installation : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_PerteConnexionInternet, "Pas de connexion internet.");
RESOURCESTRING(EvenementsSvcMaj_RS_FermetureSMAJ, "Fermeture du service de mise à jour.");
RESOURCESTRING(EvenementsSvcMaj_RS_ConnexionInternet, "Connexion internet établie.");
RESOURCESTRING(EvenementsSvcMaj_RS_DegradationProtocole, "Échec de la communication en HTTPS, repli vers HTTP.");
RESOURCESTRING(EvenementsSvcMaj_RS_EvenementDemarrage, "Démarrage de Mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangProx, "Modification des paramètres de proxy http.");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTelechargement, "%s – Echec du téléchargement de la mise à jour : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_TypeMimeInvalid, "%s – Type MIME Invalide : %s  - Contenu de la réponse : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurHttp, "Erreur Téléchargement. Erreur http %s.");
// Takes the error as text, unlike the older connectivity template shared with the errors, which
// takes an integer code.
RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnectiviteV2, "Connexion internet impossible. Erreur http \"%s\"");
RESOURCESTRING(EvenementsSvcMaj_RS_SOAPServeur, "%s – Erreur SOAP : %s.");
RESOURCESTRING(EvenementsSvcMaj_RS_RangeAbsent, "Téléchargement par range impossible, le header Content-Range est absent");
// The second placeholder receives one of the two outcome texts, success or delay.
RESOURCESTRING(EvenementsSvcMaj_RS_RelanServiceNT, "Relancement du service Windows %s : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_OperationServiceReussie, "Opération effectuée avec succès");
// Serves both a refusal with no known reason and an exception, whose message then goes between the
// parentheses.
RESOURCESTRING(EvenementsSvcMaj_RS_OperationServiceImpossible_S, "Echec du relancement du service Windows %s (%s)");
// Used inside the failure sentences for a restart and for a stop, hence the lower case.
RESOURCESTRING(EvenementsSvcMaj_RS_RaisonInconnue, "raison inconnue");
RESOURCESTRING(EvenementsSvcMaj_RS_DemarrageRefuse_SD, "Relancement du service Windows %s impossible (raison %d)");
// Also shared: it completes the restart sentence and the stop sentence when the operation is slow.
RESOURCESTRING(EvenementsSvcMaj_RS_OperationServiceRetarde, "L'opération tarde à être effectuée.");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecServiceNT, "Echec de l'arrêt du service Windows %s : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangementOptionDes, "%s – Désactivation de la mise à jour automatique.");
RESOURCESTRING(EvenementsSvcMaj_RS_ChangementOptionActivation, "%s – Activation de la mise à jour automatique.");
// The hour is a number and is not padded, while the minutes arrive as two-digit text: 125 minutes
// gives "2:05".
RESOURCESTRING(EvenementsSvcMaj_RS_ChangementOptionFixe, "%s – Activation de la mise à jour silencieuse à %d:%s.");
RESOURCESTRING(EvenementsSvcMaj_RS_ReussiteTelechargement_SS, "Téléchargement réussi de %s vers %s");
// Chosen when an HTTP code was recorded; the next template is the same sentence without it.
RESOURCESTRING(EvenementsSvcMaj_RS_EchecTelechargement_SSS, "Echec téléchargement de %s. Message d'erreur : %s (code %s)");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecTelechargement_SS, "Echec téléchargement de %s. Message d'erreur : %s");
RESOURCESTRING(EvenementsSvcMaj_RS_ExceptionTelechargement_S, "Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : %s");
// The step number is argument 0, ahead of the file and the error, whatever the letters at the end
// of the name suggest.
RESOURCESTRING(EvenementsSvcMaj_RS_EchecUtilisationCache_SSD, "Echec étape %0:d utilisation du cache téléchargement de %1:s (%2:s)");
RESOURCESTRING(EvenementsSvcMaj_RS_ReussiteUtilisationCache_S, "Réussite utilisation du cache téléchargement de %0:s");
RESOURCESTRING(EvenementsSvcMaj_RS_EchecInstallationMajeure_SS, "Echec installation %0:s (%1:s)");
RESOURCESTRING(EvenementsSvcMaj_RS_DebutInstallationMajeure_S, "Demande d'installation de la nouvelle version majeure %0:s");
RESOURCESTRING(EvenementsSvcMaj_RS_SuccesInstallationMajeure_SS, "Succès installation de %0:s (%1:s)");
// Raised by Lire, within an EConvertError, with the refused status in the placeholder.
RESOURCESTRING(EvenementsSvcMaj_RS_StatutIncorrect_S, "'%s' n'est pas un statut correct");

// The type decides three things: the default value, the check made on reading, and whether a
// template receives an integer or a string. tasEntier and tasCardinal are treated alike in all
// three. A new type needs a case in Lire, or its text is accepted unchecked.
enum TypeAttributEvenementSvcMaj { tasTexte, tasEntier, tasCardinal, tasBooleen, tasStatutRelance, tasStatutEchec };

struct TDescriptionEvenementSvcMaj {
  // This exact spelling is what GetMessageJournal compares with, even when the journal gave the
  // name in another case.
  const char* Classe;
  // The order here is the order in which the attributes are written. The names are case-sensitive,
  // as they are the keys of FValeurs.
  std::vector<std::pair<const char*, TypeAttributEvenementSvcMaj>> Attributs;
  const TResourceString* Message;  // nil: a message with a choice
  // Attribute names in the order of the template's placeholders. Each must match a name in
  // Attributs exactly, since an unknown name is passed as empty text, even where the template
  // expects a number.
  std::vector<const char*> Arguments;
};

// One class covers all kinds, so adding an event normally means adding a row and a template; code
// is needed only when the sentence depends on the values.
class TEvenementSvcMaj : public TObjetInterfacable, public virtual IEvenementJournal {
 public:
  // Nil for a class the family does not have (the name compares without case).
  static IPtr<TEvenementSvcMaj> Nouveau(const std::string& AClasse);
  // The event an EVENT element holds; nil when its "metainfo" names no class of the family. A
  // malformed number, Boolean or status raises EConvertError.
  static IPtr<TEvenementSvcMaj> Lire(const TNoeudXml& AElement);
  static const std::vector<TDescriptionEvenementSvcMaj>& Familles();

  // Keeps a reference to ADescription, which must outlive the event. Nouveau passes a row of the
  // static table; a temporary description would leave the reference dangling.
  explicit TEvenementSvcMaj(const TDescriptionEvenementSvcMaj& ADescription);
  const std::string& Classe() const { return FClasse; }
  // Values as their XML text ("True", "-5", "SRSW_Succes").
  void Definir(const std::string& AAttribut, const std::string& AValeur) { FValeurs[AAttribut] = AValeur; }
  // Empty text for a name that has no value. Definir accepts any name and any text, so callers
  // must give values in the form Lire would store, for instance "True" and not "1".
  std::string Valeur(const std::string& AAttribut) const;

  std::string GetMetaInfo() override;
  void EcrireAttributs(TNoeudXml AElement) override;
  // Empty when a status or an event nature is not one of the known ones.
  std::string GetMessageJournal() override;

 private:
  int32_t Entier(const std::string& AAttribut) const;
  // Being a reference, it cannot be pointed at another row, so an event keeps its kind for life.
  const TDescriptionEvenementSvcMaj& FDescription;
  std::string FClasse;
  // Sorted by name, so it must not be used to decide the order of the XML attributes.
  std::map<std::string, std::string> FValeurs;
};
