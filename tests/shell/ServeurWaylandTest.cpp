// The tests' Weston is said ready only once it takes a connection: a stand-in compositor binds its
// socket, then listens a second later, as a compositor descheduled between the two does on a loaded
// machine; a client connecting as soon as the compositor is said ready is not refused.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "DossierTest.h"
#include "VerificationsTest.h"
#include "weston/ServeurWayland.h"

using namespace testsolvard;

TEST(ServeurWayland, AClientConnectingAsSoonAsTheCompositorIsReadyIsTaken) {
  const TDossierTemporaireTest dossier("weston-lent");
  const std::string remplacant = dossier.Fichier("weston");
  std::ofstream(remplacant) << "#!/usr/bin/env python3\n"
                               "import os, socket, sys, time\n"
                               "nom = next(a.split('=', 1)[1] for a in sys.argv[1:] if a.startswith('--socket='))\n"
                               "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
                               "s.bind(os.path.join(os.environ['XDG_RUNTIME_DIR'], nom))\n"
                               "time.sleep(1)\n"
                               "s.listen(8)\n"
                               "s.settimeout(120)\n"
                               "while True:\n"
                               "    c, _ = s.accept()\n"
                               "    c.close()\n";
  ASSERT_EQ(chmod(remplacant.c_str(), 0700), 0);
  const char* chemin = std::getenv("PATH");
  const TGardeEnvironnement path("PATH", (dossier.Chemin() + ":" + (chemin ? chemin : "/usr/bin:/bin")).c_str());
  // A size no other test asks for: this compositor is the stand-in for the rest of the process.
  const TServeurWayland w(1, 321, 123);
  ASSERT_FALSE(w.Prise().empty()) << "the stand-in compositor did not start";

  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  ASSERT_LT(w.Prise().size(), sizeof adresse.sun_path);
  std::memcpy(adresse.sun_path, w.Prise().c_str(), w.Prise().size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0) << std::strerror(errno);
  close(fd);
}
