/*
 * Checks the help note added to an error message when the Windows domain controller is read-only.
 * The controller look-up and the archive behind the link are process-wide settings, so the test
 * installs its own and clears both at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ExceptionWinhttp.h"
#include "core/MessageProtectionPolicy.h"

TEST(MessageProtectionPolicy, NoteOnlyForAReadOnlyController) {
  EXPECT_EQ(NoteControleurDomaineLectureSeule(), "");  // no domain look-up: no note
  // Three reasons for having no note: no controller found, a writable controller, and a look-up
  // that throws, whose exception must not reach the caller.
  struct {
    bool Trouve;
    bool Modifiable;
    bool Leve;
  } sansNote[] = {{false, false, false}, {true, true, false}, {true, false, true}};
  for (const auto& c : sansNote) {
    // Captured by copy, since the stored function outlives this turn of the loop.
    DefinirRechercheControleurDomaine([c](TypeControleurDomaine& AControleur) {
      if (c.Leve) throw std::runtime_error("injoignable");
      AControleur.Nom = "DC01";
      AControleur.Modifiable = c.Modifiable;
      return c.Trouve;
    });
    EXPECT_EQ(NoteControleurDomaineLectureSeule(), "");
  }

  DefinirRechercheControleurDomaine([](TypeControleurDomaine& AControleur) {
    AControleur.Nom = "DC01.interne.fr";
    AControleur.Modifiable = false;
    return true;
  });
  const std::string note =
      "\r\nCe poste est connecté au contrôleur de domaine Windows DC01.interne.fr qui est en lecture seule.\r\n"
      "Nous vous invitons à exécuter le fichier REG \"ProtectionPolicy\" en lien ci-dessous et retenter l'opération :\r\n"
      "<a href=\"https://www.tremalin.fr/assistance/ProtectionPolicy.zip\">ProtectionPolicy.zip</a>";
  EXPECT_EQ(NoteControleurDomaineLectureSeule(), note);
  // Only the key-access failure carries it.
  std::string m = EExceptionWinhttp(12186, "API_SEND_REQUEST").Message();
  // The note closes the message, so the last note.size() characters must be exactly the note.
  EXPECT_EQ(m.substr(m.size() - note.size()), note);
  EXPECT_EQ(EExceptionWinhttp(12185, "").Message().find("DC01"), std::string::npos);

  TypeArchiveProtectionPolicy autre{"https://exemple.org/pp.zip?a=1&b=2", "pp.zip"};
  DefinirArchiveProtectionPolicy(autre);
  std::string n = NoteControleurDomaineLectureSeule();
  // What follows the last line break is the link alone. The ampersand of the address has to come
  // out as an HTML entity inside the attribute.
  EXPECT_EQ(n.substr(n.rfind("\r\n") + 2), "<a href=\"https://exemple.org/pp.zip?a=1&amp;b=2\">pp.zip</a>");
  DefinirArchiveProtectionPolicy({});
  DefinirRechercheControleurDomaine(nullptr);
}
