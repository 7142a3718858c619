#include "net/GestionException.h"

#include <cstring>

#include "core/FragmentSgml.h"
#include "net/ExceptionAvecTitre.h"
#include "net/ExceptionSoapWinhttp.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {

std::string Bloc(const std::string& ATitre, const std::string& ATexte) {
  return Format("<b>%0:s</b><div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">%1:s</div>",
                {EchapperEntitesXml(ATitre), EchapperEntitesXml(ATexte)});
}

std::string MessageOuClasse(const std::exception& E) {
  std::string m = E.what();
  return m.empty() ? std::string(NomClasseException(E)) : m;
}

}  // namespace

std::string FormaterMessageException(const std::exception& E) {
  const char* classe = NomClasseException(E);
  std::string r;
  if (std::strcmp(classe, "EExceptionSoapWinhttp") == 0) {
    const auto& s = dynamic_cast<const EExceptionSoapWinhttp&>(E);
    r = Bloc(LoadResString(GestionException_RS_TitreConnexionImpossible),
             FormatRes(GestionException_RS_ExceptionSOAP_D, {s.CodeHttp()}) + "\r\n" + s.what());
  } else if (std::strcmp(classe, "EExceptionWinhttp") == 0) {
    r = Bloc(LoadResString(GestionException_RS_TitreConnexionImpossible), E.what()) +
        Bloc(LoadResString(GestionException_RS_CorrectionPossible), LoadResString(GestionException_RS_VerifierInternet));
  } else if (std::strcmp(classe, "TExceptionAvecTitre") == 0) {
    const auto& t = dynamic_cast<const TExceptionAvecTitre&>(E);
    r = Bloc(t.FTitre, MessageOuClasse(E));
  } else {
    r = EchapperEntitesXml(MessageOuClasse(E));
  }
  r = RemplacerTout(r, "\r\n", "<br/>");
  r = RemplacerTout(r, "\r", "<br/>");
  r = RemplacerTout(r, "\n", "<br/>");
  return r;
}
