/*
 * Reads and writes whole texts over three sources: a file, a memory buffer and an embedded
 * resource. Each one obtains its bytes in its own way, then relies on the same pair of functions
 * to decode or encode them, so marks and empty texts are treated alike everywhere. File failures
 * leave through Echec, which raises EInOutError with the system's code and the file's name.
 */
#include "core/FluxTexte.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/ExceptionSysteme.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Ressources.h"

size_t DecoderContenuTexte(std::span<const uint8_t> AOctets, const TEncodage& ADefaut, std::string& ATexte,
                           TEncodage* AEffectif) {
  // Returns before detection, so AEffectif keeps whatever the caller put there.
  if (AOctets.empty()) {
    ATexte.clear();
    return 0;
  }
  size_t marque = 0;
  TEncodage e = DetecterEncodage(AOctets, ADefaut, marque);
  ATexte = e.GetString(AOctets.subspan(marque));
  if (AEffectif) *AEffectif = e;
  // The count includes the mark: a 3-byte UTF-8 mark followed by 5 bytes of text returns 8.
  return AOctets.size();
}

std::vector<uint8_t> EncoderContenuTexte(std::string_view ATexte, const TEncodage& AEncodage) {
  if (ATexte.empty()) return {};
  std::vector<uint8_t> r = AEncodage.Preambule();
  auto corps = AEncodage.GetBytes(ATexte);
  r.insert(r.end(), corps.begin(), corps.end());
  return r;
}

TFichierTexte::TFichierTexte(const std::string& ANomFichier, TypeOuverture AOuverture) : FNom(ANomFichier) {
  int drapeaux = O_CLOEXEC;
  switch (AOuverture) {
    case TypeOuverture::foLecture: drapeaux |= O_RDONLY; break;
    // Existing content is lost as soon as the file is opened, before anything is written. O_RDWR
    // lets the same object read back what it wrote.
    case TypeOuverture::foCreation: drapeaux |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TypeOuverture::foLectureEcriture: drapeaux |= O_RDWR; break;
  }
  // The mode matters only when O_CREAT makes a new file, and the process's umask still reduces it.
  FDescripteur = ::open(FNom.c_str(), drapeaux, 0644);
  if (FDescripteur < 0) Echec("open");
}

TFichierTexte::~TFichierTexte() {
  if (FDescripteur >= 0) ::close(FDescripteur);
}

void TFichierTexte::Echec(const char* AFonction) const {
  // Read first, because loading and formatting the message could change errno.
  uint32_t code = DerniereErreurSysteme();
  throw EInOutError(Format(LoadResString(FluxTexte_RS_ErreurFichier_DSSS),
                           {code, TexteErreurSysteme(code), std::string(AFonction), FNom}));
}

size_t TFichierTexte::LireContenu(const TEncodage& ADefaut, std::string& ATexte) {
  TEncodage e = ADefaut;
  return LireContenu(ADefaut, ATexte, e);
}

size_t TFichierTexte::LireContenu(const TEncodage& ADefaut, std::string& ATexte, TEncodage& AEffectif) {
  struct stat s {};
  if (::fstat(FDescripteur, &s) != 0) Echec("fstat");
  std::vector<uint8_t> octets(static_cast<size_t>(s.st_size));
  size_t lus = 0;
  while (lus < octets.size()) {
    // pread takes its own offset and does not move the file position, so each call reads from the
    // start whatever was read or written before. A short read just advances lus and loops.
    ssize_t n = ::pread(FDescripteur, octets.data() + lus, octets.size() - lus, static_cast<off_t>(lus));
    if (n < 0) {
      // A signal interrupted the call before it transferred anything; the same read is tried
      // again.
      if (errno == EINTR) continue;
      Echec("read");
    }
    // The file became shorter after fstat; the resize below drops the unread tail, which would
    // otherwise be decoded as zero bytes.
    if (n == 0) break;
    lus += static_cast<size_t>(n);
  }
  octets.resize(lus);
  return DecoderContenuTexte(octets, ADefaut, ATexte, &AEffectif);
}

size_t TFichierTexte::EcrireContenu(std::string_view ATexte, const TEncodage& AEncodage) {
  // Encoded before the truncation, so an exception raised by the encoding leaves the old content
  // in place.
  auto octets = EncoderContenuTexte(ATexte, AEncodage);
  if (::ftruncate(FDescripteur, 0) != 0) Echec("ftruncate");
  // ftruncate does not move the position. Without this, a second write would begin where the first
  // ended and leave a gap of zero bytes before it.
  if (::lseek(FDescripteur, 0, SEEK_SET) < 0) Echec("lseek");
  size_t ecrits = 0;
  while (ecrits < octets.size()) {
    ssize_t n = ::write(FDescripteur, octets.data() + ecrits, octets.size() - ecrits);
    if (n < 0) {
      if (errno == EINTR) continue;
      Echec("write");
    }
    // write may accept fewer bytes than asked; the loop resumes after those already taken.
    ecrits += static_cast<size_t>(n);
  }
  return ecrits;
}

size_t TFluxMemoireTexte::LireContenu(const TEncodage& ADefaut, std::string& ATexte) const {
  return DecoderContenuTexte(FOctets, ADefaut, ATexte, nullptr);
}
size_t TFluxMemoireTexte::LireContenu(const TEncodage& ADefaut, std::string& ATexte, TEncodage& AEffectif) const {
  return DecoderContenuTexte(FOctets, ADefaut, ATexte, &AEffectif);
}
size_t TFluxMemoireTexte::EcrireContenu(std::string_view ATexte, const TEncodage& AEncodage) {
  FOctets = EncoderContenuTexte(ATexte, AEncodage);
  return FOctets.size();
}

TRessourceTexte::TRessourceTexte(std::string_view ANom, std::string_view AType) {
  auto r = TrouverRessource(ANom, AType);
  if (!r) throw EResNotFound(FormatRes(FluxTexte_RS_RessourceIntrouvable_SS, {ANom, AType}));
  // FOctets is a span, so the bytes are not copied and must outlive this object.
  FOctets = r->Octets;
}
size_t TRessourceTexte::LireContenu(const TEncodage& ADefaut, std::string& ATexte) const {
  return DecoderContenuTexte(FOctets, ADefaut, ATexte, nullptr);
}
size_t TRessourceTexte::LireContenu(const TEncodage& ADefaut, std::string& ATexte, TEncodage& AEffectif) const {
  return DecoderContenuTexte(FOctets, ADefaut, ATexte, &AEffectif);
}
