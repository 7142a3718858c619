#pragma once
// The Internet connection check: the HTTP client configuration's access test under a wait window;
// when no https test address could be reached, a box explains what to check and offers the HTTP
// configuration dialog through a link of its text.

#include <cstdint>
#include <functional>

#include "core/I_Attente.h"
#include "forms/VrMessages.h"

class ISessionsClientsHttp;
class TVrCustomHTMLViewer;

// Bit of the check's options: a success is announced to the user.
inline constexpr uint8_t TaiAnnoncerSucces = 1;

// The information box of the check: a click on any link of its text closes it and asks for the
// configuration; the link itself is never followed.
class TVrInformationProblemeInternet : public TVrInformation {
 public:
  TVrInformationProblemeInternet(TComponent* AOwner, TVrCustomHTMLViewer* AVisionneuse);
  bool ConfigurationDemandee = false;
};

// True when the Internet can be reached. Raises nothing: a failure is shown, then answers false
// (true when the Internet had been found reachable before it). ANotification runs after a true
// answer.
[[nodiscard]] bool TesterAccesInternet(ISessionsClientsHttp& ASessions, const IPtr<IAttente>& ATest, uint8_t AOptions,
                                       const std::function<void()>& ANotification = nullptr);
