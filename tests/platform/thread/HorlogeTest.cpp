/*
 * Checks timed waits on an event against a virtual clock and then the system clock. By default an
 * unsignalled wait moves the virtual clock to its own deadline; with a false third argument, it
 * blocks until another thread moves the clock or signals.
 */
#include "platform/thread/Horloge.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/thread/Evenement.h"

TEST(HorlogeVirtuelle, UnDelaiSansSignalAvanceLHorlogeJusquALEcheance) {
  THorlogeVirtuelle h(5000, 1000);
  THorlogeInstallee installee(h);
  TEvenement e;
  // Both times advance by 120000: 5000 becomes 125000 and 1000 becomes 121000.
  EXPECT_FALSE(e.Attendre(120000));
  EXPECT_EQ(HorlogeCourante().TickCountMs(), 125000);
  EXPECT_EQ(HorlogeCourante().HeureSystemeMs(), 121000);
  EXPECT_EQ(h.NombreDelaisEcoules(), 1);
}

TEST(HorlogeVirtuelle, UnSignalDonneAvantLAttenteEstRetenuPuisConsomme) {
  THorlogeVirtuelle h;
  THorlogeInstallee installee(h);
  TEvenement e;
  e.Signaler();
  EXPECT_TRUE(e.Attendre(10));
  EXPECT_FALSE(e.EstSignale());
  EXPECT_FALSE(e.Attendre(10));
}

TEST(HorlogeVirtuelle, EnModeManuelLAttenteFinitQuandUnAutreThreadAvanceLHorloge) {
  THorlogeVirtuelle h(0, 0, false);
  THorlogeInstallee installee(h);
  TEvenement e;
  std::thread avanceur([&] {
    // Needed before advancing: if the clock moved first, the deadline would be counted from the
    // later time and might not be reached.
    h.AttendreAttentesBloquees(1);
    h.Avancer(400);
    h.Avancer(600);
  });
  EXPECT_FALSE(e.Attendre(1000));
  avanceur.join();
  EXPECT_EQ(h.TickCountMs(), 1000);
}

TEST(HorlogeVirtuelle, EnModeManuelUnSignalDUnAutreThreadFinitLAttente) {
  THorlogeVirtuelle h(0, 0, false);
  THorlogeInstallee installee(h);
  TEvenement e;
  std::thread signaleur([&] {
    h.AttendreAttentesBloquees(1);
    e.Signaler();
  });
  EXPECT_TRUE(e.Attendre(1000));
  signaleur.join();
  // The signal ended the wait, so no virtual time passed.
  EXPECT_EQ(h.TickCountMs(), 0);
}

TEST(HorlogeSysteme, LAttenteSansLimiteFinitAuSignal) {
  TEvenement e;
  std::thread signaleur([&] { e.Signaler(); });
  EXPECT_TRUE(e.Attendre(-1));
  signaleur.join();
}
