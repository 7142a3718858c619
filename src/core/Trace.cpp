/*
 * Builds one trace line from a message, with optional number, time and indentation, then sends it
 * to the stream and to the event handler. The other tracing methods that produce output go through
 * the same function, so they share its numbering and its switch.
 */
#include "core/Trace.h"

#include <chrono>
#include <cmath>

#include "core/DateHeure.h"
#include "core/FragmentSgml.h"

std::string TCustomTraceur::TracerChaine(const std::string& AChaine) {
  // A refused or empty message does not use up a line number.
  if (!Actif || AChaine.empty()) return {};
  ++FLigneCourante;
  std::string ligne;
  if (AvecNumerosDeLigne) ligne += Format("[ %5d ] ", {FLigneCourante});
  if (AvecDateEtHeure) {
    double maintenant;
    if (Maintenant) maintenant = Maintenant();
    else {
      auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
      std::tm local{};
      localtime_r(&t, &local);
      maintenant = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                   EncodeTime(local.tm_hour, local.tm_min, local.tm_sec);
    }
    TParametresRegionaux p = ParametresRegionaux();
    p.DateSeparator = '/';
    p.TimeSeparator = ':';
    ligne += FormatDateTime("dd/mm/yy hh:nn:ss", maintenant, p) + " | ";
  }
  if (FIndentation != 0) {
    // The margin is repeated after each CR LF inside the message, so its further lines align; the
    // number and time appear once.
    std::string marge(static_cast<size_t>(FIndentation) * static_cast<size_t>(FTailleIndent), ' ');
    ligne += marge + RemplacerTout(AChaine, "\r\n", "\r\n" + marge) + "\r\n";
  } else {
    ligne += AChaine + "\r\n";
  }
  if (FStream) {
    // The UTF-8 byte order mark is written only at the very start of the stream.
    if (FStream->tellp() == std::streampos(0)) *FStream << "\xEF\xBB\xBF";
    *FStream << ligne;
    // Flushed line by line, so that earlier lines are not left in the stream's buffer if the
    // program stops abruptly.
    FStream->flush();
  }
  if (OnTraceChangeEvent) OnTraceChangeEvent(this, ligne);
  return ligne;
}

std::string TCustomTraceur::TracerChaine(const std::string& AChaine, std::initializer_list<TVarRec> AArgs) {
  // The arguments are formatted before Actif is tested, even when tracing is off.
  return TracerChaine(Format(AChaine, AArgs));
}
std::string TCustomTraceur::TracerDebutParagraphe(int32_t, const std::string& ANomParagraphe) { return TracerChaine(ANomParagraphe); }
std::string TCustomTraceur::TracerFinParagraphe(int32_t) { return {}; }
std::string TCustomTraceur::TracerAttribut(const std::string& ANomAttribut, const std::string& AValeur) {
  return TracerChaine(ANomAttribut + " = " + AValeur);
}

void TracerInitialisationModule(const std::string&) {}
void ConserverLien(const void*) {}
