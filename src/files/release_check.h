#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net.h"

namespace kv {

// Ticks counted while RELEASE INFO is open in the main menu; CHECK FOR UPDATES sets it to 0 and it
// stops at 10.
extern int32_t ReleaseCheckFrame;
// The latest release named by the last reply; emptied when a request starts.
extern std::string LatestRelease;

// Where the check goes: build settings, changed only by tests.
extern std::string ContentServerHost;
extern std::string DownloadHost;
extern uint16_t ContentServerPort;
extern plat::TcpExchangeLimits ReleaseCheckLimits;

// The program's version, as the build sets it.
void GetProgramVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build);
// The value after the n-th occurrence (from 0) of tag in text, up to the next "<"; empty when the
// tag does not occur that often or no "<" follows.
std::string GetTagValue(std::string_view tag, std::string_view text, int32_t n);

// The request as sent, with its terminating NUL.
std::string ReleaseCheckRequest();
// Sends the request to the content server and reads the reply; false on any network error, with
// reply holding what was read.
bool FetchReleaseInfo(std::string& reply);

// What a reply gives the mission-info store.
struct TReleaseInfo {
    bool ServiceNotice = false;   // the service is down: only its notice is shown
    bool UpdateAvailable = false; // enables UPDATE
    std::string LatestRelease;
    std::vector<std::string> Paragraphs; // each at most 255 characters
};
TReleaseInfo ReadReleaseReply(std::string_view reply);

// Advances the release check while RELEASE INFO is open in the main menu.
void UpdateReleaseCheck();

// The value percent-encoded for a URL query: all but letters, digits and "-._~".
std::string PercentEncode(std::string_view value);
// The download page of LatestRelease.
std::string DownloadPageURL();
// Opens url in the user's browser; false when none can be started.
bool OpenURL(const std::string& url);
// Opens the download page of the latest release in the browser.
void OpenDownloadPage();

} // namespace kv
