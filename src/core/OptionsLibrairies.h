#pragma once
// The process-wide record of library options, read by many subsystems and changed at run time
// through the diagnostics' options list. OptionsLibrairiesGlobales() starts as a copy of the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "core/OptionsDynamiques.h"

enum TypeOptionAssert : uint8_t { cAssertStd, cAssertAsmInt3, cAssertDialogue };
enum TypeOptionDecalage : uint8_t { cDecalageAucun, cDecalageAleatoire, cDecalageFixe };

struct TypeOptionsLibrairies {
  bool debug = false;
  struct {
    bool actif = false;
    uint32_t tracerblocs = 0;
  } trace;
  struct {
    bool debugxi = false;
    TypeOptionDecalage decalagenumeros = cDecalageAucun;
    bool verifximodifie = false;
    bool verifindexes = false;
    bool IgnoreCheckCurrent = true;
    bool autoriseZeroDansMasqueRecherche = true;
    int32_t SeuilSuppressionMultiple = 20;
    bool autoriseErreurGenreDansMasqueRecherche = false;
  } xi;
  struct {
    TypeOptionAssert OptionAssertThreadPrincipal = cAssertStd;
    TypeOptionAssert OptionAssertAutreThread = cAssertStd;
  } assertions;
  struct {
    bool affichageTrace = false;
    bool verificationpostlecture = false;
    bool boitechecktransactionclient = false;
    bool NouvelleBaseCommeExemple = false;
    bool VerifierDechiffrementALaLecture = false;
  } netbase;
  struct {
    bool coutVerificateurs = false;
  } database;
  struct {
    bool tracer = false;
    bool tracerpileappel = false;
    int32_t profondeurpileappels = -1;
  } resultatbase;
  struct {
    bool ActiverKeepAlive = true;
  } serveurhttp;
  struct {
    uint32_t TaillePaquetsFlux = 64;
    uint32_t TraceChargementBase = 0;
    uint32_t TraceFormatEchangeServeur = 0;
    uint32_t TraceFormatEchangeClient = 0;
  } reseau;
  struct {
    int32_t DelaiAttenteMax = 300000;
    // The key of the channels' initial encryption, shared with the update service (hexadecimal).
    std::string CleChiffrementInitiale = "5A17C38E429B06F17D23E84CB5901F6AD43871AF0CE2955B2986FD134EB760CA";
  } Interlocuteur;
  struct {
    bool CalculEmpreinteFluxComplet = false;
    bool OptimisationCacheActivee = true;
    bool TraceCalculFluxMinimal = false;
  } GestionTransfertFlux;
  struct {
    uint32_t DelaiEditabiliteDoubleClicMultilignes = 160;
    bool CheckCtrlOngletsEtAffichagesActivate = false;
  } GuiTremalin;
  struct {
    bool ValiderRequetes = false;
    bool ValiderReponses = false;
  } ServiceWeb;
  bool ComparaisonsParIcu = true;
  bool TolererInenxistenceJetonLogin = false;
  bool AffichagesToujoursVisibles = false;
  bool EspionStructureTremalin = false;
  int32_t TempsRalentissementArretServiceWindows = 0;
  struct {
    bool themeactif = true;
    bool chargementdepuisfichier = false;
    std::string fichier = "themes/THEME_VR.vsf";
    bool ModeSombre = false;
  } GestionThemesVCL;
  struct {
    bool Afficher = true;
  } SuggestionSaisieFormatRNVP;
  bool AutoriserParseurListeAutomatique = true;
  bool ForcerParseurListeAutomatique = false;
  struct {
    bool ActiverTraces = false;
  } GestionDeconnexions;
  bool DemarrerSurPlusPetitEcran = false;
  int32_t LimiteBlocsRangeurOnglets = 3000;
};

// The process-wide instance, a copy of the defaults at start-up.
TypeOptionsLibrairies& OptionsLibrairiesGlobales();
// Every field of AOptions, in declaration order, with its description.
std::vector<TDescriptionChampOption> DecrireOptionsLibrairies(TypeOptionsLibrairies& AOptions);
