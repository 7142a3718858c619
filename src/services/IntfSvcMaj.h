/*
 * Describes the update protocol as lists that macros turn into types: each _METHODES list gives
 * the methods of one interface with their parameter modes, and VR_INTERFACE_INVOCABLE joins the
 * list to its GUID. A client process presents itself with a TypeInfoMajSvcMaj record and is then
 * designated by its process identifier in the calls that concern it. Versions travel in two forms,
 * as bytes (TypeVersionV1) in the ordinary calls and as a list of numbers (TypeVersionSvcMaj) in
 * the major-update calls.
 */
#pragma once
// What crosses the pipe between the program and the maker's local update service: the records and
// the four invocable interfaces (two published by the service, two by the client). Their GUIDs,
// method order, parameter order, modes and types are the protocol: never reorder them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Version.h"
#include "ipc/InfoType.h"
#include "ipc/SerialisationAuto.h"

// The byte form of a version (TypeVersion::EnOctets).
using TypeVersionV1 = std::vector<uint8_t>;

// The position of an option gives its value, and sets of these values cross the pipe inside
// TypeInfoMajSvcMaj and ChangerOptionsMaj. Inserting an option before another would change what
// the other side reads.
VR_ENUMERATION(TypeOptionSvcMaj, uint8_t, osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion);
using TypeOptionsSvcMaj = TEnsemble<TypeOptionSvcMaj>;
// TNotificateurMajProgrammee uses these values as indexes into its two-element FNotifie, so a
// third nature would require a larger array there.
VR_ENUMERATION(TypeNatureDelaiAvantMaj, uint8_t, ndmDelaiLong, ndmDelaiCourt);

// A version as a record of numbers, as the major-update calls carry it.
VR_ENREGISTREMENT(TypeVersionSvcMaj, (std::vector<uint32_t>, Numeros));
// Copies the bare numbers: a version made of 12, 3 and 1 travels as {12, 3, 1}.
// DepuisVersionSvcMaj does the reverse on reception.
inline TypeVersionSvcMaj VersVersionSvcMaj(const TypeVersion& AVersion) { return TypeVersionSvcMaj{AVersion.Numeros}; }
inline TypeVersion DepuisVersionSvcMaj(const TypeVersionSvcMaj& AVersion) { return TypeVersion(AVersion.Numeros); }

// The description of a client process.
VR_ENREGISTREMENT(TypeInfoMajSvcMaj, (uint32_t, IdProcessus), (std::string, NomProduit), (std::string, NomComposant),
                  (std::string, PaysDistrib), (std::string, NomCommercial), (std::string, NomExecutable),
                  (std::string, LigneDeCommande), (std::string, CheminDemarrage), (std::string, NomServiceNT),
                  (TypeVersionV1, Version), (TypeOptionsSvcMaj, OptionsMaj), (int32_t, HeureMaj));

// The pipe of the service.
inline constexpr const char* NomTubeServiceMiseAJour = "\\\\.\\pipe\\Tremalin\\ServiceMiseAJour\\v1.0";
inline constexpr uint32_t VersionCanalServiceMiseAJour = 3;

// Methods about one client take its process identifier first. ValiderParametresWinhttp,
// ServiceTelechargementAccessible, DroitDEcrireDans and GetJournal have none, as they concern the
// service as a whole. ChercherDerniereVersionEx has the same parameters as ChercherDerniereVersion
// but returns nothing; standing last, it leaves the positions of the other methods unchanged.
#define IServiceSvcMaj_METHODES(M)                                                                             \
  M(void, ChangerOptionsMaj, (in, uint32_t, AIdProcessus), (const, TypeOptionsSvcMaj, AOptionsMaj),             \
    (in, int32_t, AHeureMaj))                                                                                   \
  M(int32_t, ChercherDerniereVersion, (in, uint32_t, AIdProcessus), (in, bool, AForcerInterrogation),           \
    (out, TypeVersionV1, AVersion))                                                                             \
  M(bool, VersionDisponible, (in, uint32_t, AIdProcessus), (const, TypeVersionV1, AVersion))                    \
  M(void, TelechargerVersion, (in, uint32_t, AIdProcessus), (const, TypeVersionV1, AVersion))                   \
  M(int32_t, NombreAutresClientsDeMemeExecutable, (in, uint32_t, AIdProcessus))                                 \
  M(void, InstallerVersion, (in, uint32_t, AIdProcessus), (const, TypeVersionV1, AVersion))                     \
  M(void, ValiderParametresWinhttp)                                                                             \
  M(bool, ServiceTelechargementAccessible)                                                                      \
  M(bool, DroitDEcrireDans, (const, std::string, ACheminUnc))                                                   \
  M(std::string, GetJournal, (const, std::vector<std::string>, ACategories), (in, int32_t, AIndiceJournal))     \
  M(bool, InstallerVersionAEchoue, (in, uint32_t, AIdProcessus), (const, TypeVersionV1, AVersion),              \
    (in, int32_t, AIntervalle))                                                                                 \
  M(void, ChercherDerniereVersionEx, (in, uint32_t, AIdProcessus), (in, bool, AForcerInterrogation),            \
    (out, TypeVersionV1, AVersion))
// ServiceImporteSvcMaj looks the remote service up by this interface's identifier, then compares
// the method count, the names in order and the parameter counts. If a method is added on one side
// only, the comparison fails and the imported proxy stays in place.
VR_INTERFACE_INVOCABLE(IServiceSvcMaj, IInterface, "{44F0177D-9EA7-4DDC-902B-84F9A4D52C33}", IServiceSvcMaj_METHODES);

// Unlike the calls of IServiceSvcMaj, these carry the version as a TypeVersionSvcMaj record and
// answer with a string.
#define IServiceSvcMajMajeure_METHODES(M)                                                                      \
  M(std::string, LaVersionEstInstallee, (const, std::vector<std::string>, AIDsProduit),                         \
    (const, std::string, AMeilleurIDProduit), (const, std::string, AIDComposante),                              \
    (const, std::string, AIDPaysDistribution), (const, TypeVersionSvcMaj, AVersion))                            \
  M(std::string, InstallerVersionMajeure, (in, uint32_t, AIdProcessus), (const, std::string, AMeilleurIDProduit), \
    (const, std::string, ANomCommercial), (const, TypeVersionSvcMaj, AVersion))
VR_INTERFACE_INVOCABLE(IServiceSvcMajMajeure, IInterface, "{D179921C-2953-4D32-8E20-D160B605DCD0}",
                       IServiceSvcMajMajeure_METHODES);

// These methods have neither a result nor an out parameter, so the sender learns nothing from the
// client in return. Both progress counts are signed 32-bit values and cannot exceed 2147483647.
#define INotifClientSvcMaj_METHODES(M)                                        \
  M(void, PretAServir)                                                        \
  M(void, NouvelleVersionDisponible, (const, TypeVersionV1, AVersion))        \
  M(void, ProgressionTelechargement, (in, int32_t, ATelecharge), (in, int32_t, ATailleTotale))
VR_INTERFACE_INVOCABLE(INotifClientSvcMaj, IInterface, "{92180DCB-98DC-4A13-8AEB-40A137DC2289}",
                       INotifClientSvcMaj_METHODES);

// Here the service questions the client. Asking and stopping are separate calls:
// ArretPossiblePourMaj can answer no and give a reason, while ArretPourMaj has no refusal among
// its results and only reports through ARelancer.
#define IServiceClientSvcMaj_METHODES(M)                                 \
  M(TypeInfoMajSvcMaj, GetInfoMaj)                                        \
  M(bool, ArretPossiblePourMaj, (out, std::string, ARaisonRefus))         \
  M(void, ArretPourMaj, (out, bool, ARelancer))
VR_INTERFACE_INVOCABLE(IServiceClientSvcMaj, IInterface, "{3EC83DB8-3C0A-48DB-9B3C-A7CC4DCE44B1}",
                       IServiceClientSvcMaj_METHODES);
