/*
 * Builds and reads the two binary frame formats of a channel, version 17 with several records and
 * version 3 with a single payload. Writing goes from the message to a clear layout, then through
 * optional compression and encryption, and finally gets a clear header; reading undoes this in
 * reverse order. The clear options select both cipher and compression, so they travel outside the
 * protected part. Readers check sizes before touching bytes and throw on a mismatch, so a caller
 * gets a whole result or none.
 */
#include "ipc/TramesCanal.h"

#include <zlib.h>

#include <atomic>
#include <cstring>

#include "ipc/I_Interlocuteur.h"

namespace {

// 64 MiB, that is 67108864 bytes. Atomic, so it can be changed while other threads are
// decompressing.
std::atomic<uint32_t> GTailleMaxDecompressee{64u * 1024u * 1024u};

[[noreturn]] void FormatIncorrect() { throw Exception(LoadResString(TramesCanal_RS_FormatIncorrect)); }

void EcrireGuid(TOctets& AOctets, const TGUID& AGuid) {
  auto o = AGuid.OctetsMemoire();
  AOctets.insert(AOctets.end(), o.begin(), o.end());
}

}  // namespace

void DefinirTailleMaxDecompressee(uint32_t ATaille) { GTailleMaxDecompressee = ATaille; }
uint32_t TailleMaxDecompressee() { return GTailleMaxDecompressee; }

// Lowest byte first, whatever the machine: 0x01020304 is written as 04 03 02 01.
void EcrireEntier32(TOctets& AOctets, uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) AOctets.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
}

// Reads four bytes without any check, so the caller must have verified that they exist.
uint32_t LireEntier32(const uint8_t* AOctets) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(AOctets[i]) << (8 * i);
  return v;
}

TOctets Compresser(const TOctets& ADonnees) {
  // compressBound gives the worst-case size; compress2 then replaces taille with the real one, to
  // which the buffer is cut.
  uLongf taille = compressBound(static_cast<uLong>(ADonnees.size()));
  TOctets r(taille);
  if (compress2(r.data(), &taille, ADonnees.data(), static_cast<uLong>(ADonnees.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    FormatIncorrect();
  r.resize(taille);
  return r;
}

TOctets Decompresser(const TOctets& ADonnees) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) FormatIncorrect();
  // Releases the zlib state on every way out, including the exceptions thrown in the loop.
  struct TFin {
    z_stream& Z;
    ~TFin() { inflateEnd(&Z); }
  } fin{z};
  z.next_in = const_cast<Bytef*>(ADonnees.data());
  z.avail_in = static_cast<uInt>(ADonnees.size());
  TOctets r;
  // Read once, so a change of the limit during the loop doesn't affect this call.
  const size_t plafond = TailleMaxDecompressee();
  uint8_t tampon[65536];
  for (;;) {
    z.next_out = tampon;
    z.avail_out = sizeof tampon;
    int e = inflate(&z, Z_NO_FLUSH);
    size_t n = sizeof tampon - z.avail_out;
    // Checked before the append, so the result never grows past the limit; a result of exactly
    // that size is accepted.
    if (r.size() + n > plafond) FormatIncorrect();
    r.insert(r.end(), tampon, tampon + n);
    if (e == Z_STREAM_END) break;
    // Input that runs out before the end-of-stream mark ends here instead of looping forever.
    if (e != Z_OK || (n == 0 && z.avail_in == 0)) FormatIncorrect();
  }
  // Bytes left after the end of the compressed stream make the whole payload invalid.
  if (z.avail_in != 0) FormatIncorrect();
  return r;
}

TOctets ProtegerCharge(const TOctets& ADonnees, uint32_t AOptions, const TypeChiffreursCanal& AChiffreurs) {
  // Compression has to precede encryption, because encrypted bytes hardly compress;
  // DeprotegerCharge decrypts first for the same reason.
  TOctets clair = (AOptions & OptCompresse) ? Compresser(ADonnees) : ADonnees;
  IChiffreur* c = (AOptions & OptChiffrementInitial) ? AChiffreurs.Initial : AChiffreurs.Negocie;
  if (!c) throw Exception(LoadResString(TramesCanal_RS_CleNonDefinie));
  TOctets r;
  c->Chiffrer(r, clair);
  return r;
}

TOctets DeprotegerCharge(const uint8_t* ADonnees, size_t ATaille, uint32_t AOptions,
                         const TypeChiffreursCanal& AChiffreurs) {
  IChiffreur* c = (AOptions & OptChiffrementInitial) ? AChiffreurs.Initial : AChiffreurs.Negocie;
  if (!c) {
    // A notification without a cipher gives an empty payload, which both frame readers then refuse
    // as too short, so the error is one of format and not of a missing key.
    if (AOptions & OptNotification) return {};
    throw Exception(LoadResString(TramesCanal_RS_CleNonDefinie));
  }
  TOctets clair;
  c->DechiffrerTampon(clair, ADonnees, static_cast<int32_t>(ATaille));
  return (AOptions & OptCompresse) ? Decompresser(clair) : clair;
}

// The options are written twice: in clear, so the reader can pick the cipher, and inside the
// protected part, so LireTrame17 can detect that the two differ. The inner header takes 44 bytes:
// options at 0, source at 4, destination at 20, exchange number at 36 and data size at 40.
TOctets ConstruireEnregistrement17(const TypeMessageCanal& AMessage, const TypeChiffreursCanal& AChiffreurs) {
  TOctets interne;
  interne.reserve(TailleEnteteEnregistrement17 + AMessage.Donnees.size());
  EcrireEntier32(interne, AMessage.Options);
  EcrireGuid(interne, AMessage.Source);
  EcrireGuid(interne, AMessage.Destination);
  EcrireEntier32(interne, static_cast<uint32_t>(AMessage.IdEchange));
  EcrireEntier32(interne, static_cast<uint32_t>(AMessage.Donnees.size()));
  interne.insert(interne.end(), AMessage.Donnees.begin(), AMessage.Donnees.end());
  TOctets protege = ProtegerCharge(interne, AMessage.Options, AChiffreurs);
  TOctets r;
  r.reserve(4 + protege.size());
  EcrireEntier32(r, AMessage.Options);
  r.insert(r.end(), protege.begin(), protege.end());
  return r;
}

TOctets ConstruireTrame17(const std::vector<TOctets>& AEnregistrements) {
  TOctets r;
  EcrireEntier32(r, VersionTrame17);
  EcrireEntier32(r, static_cast<uint32_t>(AEnregistrements.size()));
  for (auto& e : AEnregistrements) {
    EcrireEntier32(r, static_cast<uint32_t>(e.size()));
    r.insert(r.end(), e.begin(), e.end());
  }
  return r;
}

std::vector<TypeMessageCanal> LireTrame17(const TOctets& ATrame, const TypeChiffreursCanal& AChiffreurs) {
  if (ATrame.size() < 8 || LireEntier32(ATrame.data()) != VersionTrame17) FormatIncorrect();
  auto n = static_cast<int32_t>(LireEntier32(ATrame.data() + 4));
  // Each record needs at least its 4-byte length, which bounds the count before the loop: a
  // 20-byte frame can announce at most (20 - 8) / 4 = 3.
  if (n < 0 || static_cast<size_t>(n) > (ATrame.size() - 8) / 4) FormatIncorrect();
  // The lengths first: they must use the frame up exactly.
  std::vector<std::pair<size_t, size_t>> enregistrements;
  size_t pos = 8;
  for (int32_t i = 0; i < n; ++i) {
    if (ATrame.size() - pos < 4) FormatIncorrect();
    auto r = static_cast<int32_t>(LireEntier32(ATrame.data() + pos));
    pos += 4;
    // Compared with what remains instead of adding to pos, which can't overflow. Lengths above
    // 0x7FFFFFFF have become negative and are refused too.
    if (r < 0 || static_cast<size_t>(r) > ATrame.size() - pos) FormatIncorrect();
    enregistrements.emplace_back(pos, static_cast<size_t>(r));
    pos += static_cast<size_t>(r);
  }
  if (pos != ATrame.size()) FormatIncorrect();
  std::vector<TypeMessageCanal> messages;
  for (auto [debut, r] : enregistrements) {
    // The clear options take 4 bytes, so at least one protected byte must follow.
    if (r <= 4) FormatIncorrect();
    uint32_t options = LireEntier32(ATrame.data() + debut);
    TOctets interne = DeprotegerCharge(ATrame.data() + debut + 4, r - 4, options, AChiffreurs);
    if (interne.size() < TailleEnteteEnregistrement17 || LireEntier32(interne.data()) != options) FormatIncorrect();
    uint32_t p = LireEntier32(interne.data() + 40);
    // The declared data size must match exactly; the subtraction can't wrap because the header
    // size was checked above.
    if (p != interne.size() - TailleEnteteEnregistrement17) FormatIncorrect();
    TypeMessageCanal m;
    m.Options = options;
    m.Source = TGUID::DepuisOctetsMemoire(interne.data() + 4);
    m.Destination = TGUID::DepuisOctetsMemoire(interne.data() + 20);
    m.IdEchange = static_cast<int32_t>(LireEntier32(interne.data() + 36));
    m.Donnees.assign(interne.begin() + TailleEnteteEnregistrement17, interne.end());
    messages.push_back(std::move(m));
  }
  return messages;
}

// The cipher follows AOptions, while LireTrame3 uses the initial one, so AOptions should include
// OptChiffrementInitial for both sides to agree.
TOctets ConstruireTrame3(uint32_t AOptions, int32_t AIdEchange, uint8_t AGenre, const TOctets& ACharge,
                         const TypeChiffreursCanal& AChiffreurs) {
  TOctets clair;
  if (AGenre == 0) {
    EcrireGuid(clair, ValeurRequete3);
    clair.insert(clair.end(), ACharge.begin(), ACharge.end());
  } else {
    // Reorders a charge of one byte, a 4-byte field and the rest: 07 | 01 00 00 00 | AA becomes 01
    // 00 00 00 | 07 | 00 00 00 | AA. LireTrame3 restores the first order.
    if (ACharge.size() < 5) FormatIncorrect();
    clair.insert(clair.end(), ACharge.begin() + 1, ACharge.begin() + 5);
    clair.push_back(ACharge[0]);
    clair.insert(clair.end(), 3, 0);
    clair.insert(clair.end(), ACharge.begin() + 5, ACharge.end());
  }
  TOctets protege = ProtegerCharge(clair, AOptions, AChiffreurs);
  TOctets r;
  r.reserve(TailleEnteteTrame3 + protege.size());
  // The clear header is 36 bytes: version at 0, options at 4, exchange number at 8, protected size
  // at 12, kind at 16, three zero bytes, then a GUID at 20.
  EcrireEntier32(r, VersionTrame3);
  EcrireEntier32(r, AOptions);
  EcrireEntier32(r, static_cast<uint32_t>(AIdEchange));
  EcrireEntier32(r, static_cast<uint32_t>(protege.size()));
  r.push_back(AGenre);
  r.insert(r.end(), 3, 0);
  EcrireGuid(r, ValeurTrame3);
  r.insert(r.end(), protege.begin(), protege.end());
  return r;
}

TypeTrame3 LireTrame3(const TOctets& ATrame, const TypeChiffreursCanal& AChiffreurs) {
  if (ATrame.size() < TailleEnteteTrame3 || LireEntier32(ATrame.data()) != VersionTrame3) FormatIncorrect();
  uint32_t l = LireEntier32(ATrame.data() + 12);
  // The payload must fill the frame exactly; the minimum size tested above keeps this subtraction
  // from wrapping.
  if (ATrame.size() - TailleEnteteTrame3 != l) FormatIncorrect();
  TypeTrame3 t;
  uint32_t options = LireEntier32(ATrame.data() + 4);
  t.IdEchange = static_cast<int32_t>(LireEntier32(ATrame.data() + 8));
  t.Genre = ATrame[16];
  // Version-3 payloads are always read with the initial cipher.
  TOctets clair = DeprotegerCharge(ATrame.data() + TailleEnteteTrame3, l, options | OptChiffrementInitial, AChiffreurs);
  if (t.Genre == 1) {
    // The kind byte decides the direction, so the matching option is added even if the sender left
    // it out.
    t.Options = options | OptReponse;
    if (clair.size() < 5) FormatIncorrect();
    if (clair.size() < 8) FormatIncorrect();
    t.Charge.push_back(clair[4]);
    t.Charge.insert(t.Charge.end(), clair.begin(), clair.begin() + 4);
    t.Charge.insert(t.Charge.end(), clair.begin() + 8, clair.end());
  } else if (t.Genre == 0) {
    t.Options = options | OptRequete;
    if (clair.size() < 16) FormatIncorrect();
    t.Charge.assign(clair.begin() + 16, clair.end());
  } else {
    FormatIncorrect();
  }
  return t;
}
