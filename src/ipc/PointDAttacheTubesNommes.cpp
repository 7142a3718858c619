/*
 * Supplies channels over named pipes in three ways and ties each one to a completion port. The
 * client opens the pipe by name and the end-of-pipe variant adopts a handle it was given; both
 * yield a single channel at once. The server works in two steps: OuvrirCanal starts an accept on
 * the listener made by Initialiser, and TerminerOuvertureCanal takes the channel from the buffer
 * once that accept completes. Methods returning a number use 0 for no error.
 */
#include "ipc/PointDAttacheTubesNommes.h"

#include "platform/ipc/TubeNomme.h"
#include "platform/rtl/Format.h"

namespace {
std::string DescriptionCanal(const std::string& ARole, const std::string& ANomTube, THandle ACanal) {
  std::string nom;
  // Backslashes are doubled because the name goes inside a JSON string: a\b is written a\\b.
  for (char c : ANomTube) {
    nom += c;
    if (c == '\\') nom += '\\';
  }
  return Format("{\"type\":\"namedpipe\",\"role\":\"%0:s\",\"name\":\"%1:s\",\"id\":\"CN_%2:d\"}",
                {ARole, nom, static_cast<int64_t>(ACanal)});
}
}  // namespace

TPointDAttacheClientTubeNomme::TPointDAttacheClientTubeNomme(std::string ANomTube, uint32_t AAcces, uint32_t AModeTube)
    : FNomTube(std::move(ANomTube)), FAcces(AAcces), FModeTube(AModeTube) {}

uint32_t TPointDAttacheClientTubeNomme::Initialiser(TPortCompletion&) {
  // Allows one new opening after each initialisation.
  FCanalOuvert = false;
  return 0;
}

uint32_t TPointDAttacheClientTubeNomme::OuvrirCanal(TPortCompletion& APort, TOverlapped*, uint8_t*, THandle& ACanal) {
  // Returning 0 with ACanal untouched means there is no further channel, not a failure, so callers
  // must look at ACanal as well.
  if (FCanalOuvert) return 0;
  // Set before the attempt, so a failed opening is not tried again until Initialiser runs.
  FCanalOuvert = true;
  if (uint32_t e = OuvrirTubeClient(FNomTube, ACanal)) return e;
  if (uint32_t e = AssocierPortCompletion(ACanal, APort)) return e;
  return DefinirModeTube(ACanal, FModeTube);
}

bool TPointDAttacheClientTubeNomme::DecrireCanal(THandle ACanal, std::string& ADescription) {
  ADescription = DescriptionCanal("client", FNomTube, ACanal);
  return true;
}

uint32_t TPointDAttacheClientTubeNomme::FermerCanal(THandle ACanal) {
  if (ACanal == INVALID_HANDLE_VALUE) return 0;
  return FermerHandleTube(ACanal);
}

TPointDAttacheServeurTubeNomme::TPointDAttacheServeurTubeNomme(std::string ANomTube, uint32_t AModeTube,
                                                               bool ASignalerActivite)
    : TPointDAttacheClientTubeNomme(std::move(ANomTube), GENERIC_READ | GENERIC_WRITE, AModeTube),
      FSignalerActivite(ASignalerActivite) {}

uint32_t TPointDAttacheServeurTubeNomme::Initialiser(TPortCompletion& APort) {
  // The listener must exist before it can be tied to the port, where the completions of its
  // accepts arrive.
  if (uint32_t e = CreerEcouteurTube(FNomTube, FEcouteur)) return e;
  return AssocierPortCompletion(FEcouteur, APort);
}

uint32_t TPointDAttacheServeurTubeNomme::Finaliser() {
  if (FEcouteur == INVALID_HANDLE_VALUE) return 0;
  uint32_t e = FermerHandleTube(FEcouteur);
  // Forgetting the handle makes a second call return 0 instead of closing it twice.
  FEcouteur = INVALID_HANDLE_VALUE;
  return e;
}

uint32_t TPointDAttacheServeurTubeNomme::OuvrirCanal(TPortCompletion&, TOverlapped* AOverlapped, uint8_t* ATampon,
                                                     THandle&) {
  // Only starts the accept, so the channel parameter is left alone. The buffer and the overlapped
  // structure must stay valid until the operation completes.
  return AccepterTube(FEcouteur, ATampon, TailleTamponOuvertureCanal, AOverlapped);
}

uint32_t TPointDAttacheServeurTubeNomme::TerminerOuvertureCanal(TPortCompletion& APort, const uint8_t* ATampon,
                                                                uint32_t ANbOctets, THandle& ACanal) {
  // Any other byte count yields no channel and no error, and ACanal keeps its value.
  if (ANbOctets != 8) return 0;
  ACanal = HandleAccepte(ATampon);
  if (uint32_t e = AssocierPortCompletion(ACanal, APort)) return e;
  return DefinirModeTube(ACanal, FModeTube);
}

void TPointDAttacheServeurTubeNomme::ArreterOuvertures() {
  // Cancels pending operations but leaves the listener open; closing it is left to Finaliser.
  if (FEcouteur != INVALID_HANDLE_VALUE) AnnulerEntreesSorties(FEcouteur);
}

bool TPointDAttacheServeurTubeNomme::DecrireCanal(THandle ACanal, std::string& ADescription) {
  ADescription = DescriptionCanal("server", FNomTube, ACanal);
  return true;
}

TPointDAttacheExtremiteTube::TPointDAttacheExtremiteTube(THandle AExtremite, std::string ANom, bool ASignalerActivite)
    : TPointDAttacheClientTubeNomme(std::move(ANom), GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
      FExtremite(AExtremite),
      FSignalerActivite(ASignalerActivite) {}

TPointDAttacheExtremiteTube::~TPointDAttacheExtremiteTube() {
  // Closes the end only if FermerCanal has not already done so.
  if (FExtremite != INVALID_HANDLE_VALUE) FermerHandleTube(FExtremite);
}

uint32_t TPointDAttacheExtremiteTube::OuvrirCanal(TPortCompletion& APort, TOverlapped*, uint8_t*, THandle& ACanal) {
  if (FCanalOuvert || FExtremite == INVALID_HANDLE_VALUE) return 0;
  FCanalOuvert = true;
  // From here the channel and FExtremite are the same handle.
  ACanal = FExtremite;
  if (uint32_t e = AssocierPortCompletion(ACanal, APort)) return e;
  return DefinirModeTube(ACanal, FModeTube);
}

uint32_t TPointDAttacheExtremiteTube::FermerCanal(THandle ACanal) {
  // Ownership is dropped before the close, so the destructor does not close the handle again.
  if (ACanal == FExtremite) FExtremite = INVALID_HANDLE_VALUE;
  return TPointDAttacheClientTubeNomme::FermerCanal(ACanal);
}
