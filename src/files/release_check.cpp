/*
 * Asks the content server about the current release and turns the tagged reply into paragraphs for
 * the mission info list. UpdateReleaseCheck counts its calls in ReleaseCheckFrame and does the
 * whole exchange within one of them, through FetchReleaseInfo and ReadReleaseReply. The release
 * found stays in LatestRelease, from which the download page address is built later. A failed
 * exchange shows a fixed message instead.
 */
#include "files/release_check.h"

#include <initializer_list>

#include "gui/gui_objects.h"
#include "screens/mission_info.h"

namespace kv {

int32_t ReleaseCheckFrame = 0;
std::string LatestRelease;
std::string ContentServerHost = KORVANTH_CONTENT_HOST;
std::string DownloadHost = KORVANTH_DOWNLOAD_HOST;
uint16_t ContentServerPort = KORVANTH_CONTENT_PORT;
plat::TcpExchangeLimits ReleaseCheckLimits;

namespace {

constexpr std::string_view kUnavailable =
    "Content server is not currently available, please try again later. If problem persists check "
    "your Internet connection settings.";

// Counts bytes, so the result fits a ShortString without a further cut.
std::string Cut255(std::string s) {
    if (s.size() > 255) s.resize(255);
    return s;
}

// Only the named heading rows stay marked new.
void KeepNewMarksOn(std::initializer_list<std::string_view> headings) {
    // A row must equal a heading in full to keep its mark; a longer row that merely begins with
    // one loses it.
    for (int32_t row = 0; row < 501; ++row) {
        bool heading = false;
        for (std::string_view h : headings)
            if (MissionInfo.Rows[row].View() == h) heading = true;
        if (!heading) MissionInfo.RowNew[row] = 0;
    }
}

} // namespace

void GetProgramVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build) {
    major = KORVANTH_VERSION_MAJOR;
    minor = KORVANTH_VERSION_MINOR;
    release = KORVANTH_VERSION_PATCH;
    build = KORVANTH_VERSION_TWEAK;
}

std::string GetTagValue(std::string_view tag, std::string_view text, int32_t n) {
    if (tag.empty() || n < 0) return "";
    int32_t seen = 0;
    // The search resumes one byte after the last match, and seen counts the matches passed. For
    // "<fix>" in "<fix>a<fix>b<" with n = 1, the first match is skipped and the second gives "b".
    for (std::size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag, at + 1)) {
        if (seen++ != n) continue;
        const std::size_t from = at + tag.size();
        const std::size_t to = text.find('<', from);
        if (to == std::string_view::npos) return "";
        return std::string(text.substr(from, to - from));
    }
    return "";
}

std::string ReleaseCheckRequest() {
    uint16_t major, minor, release, build;
    GetProgramVersion(major, minor, release, build);
    const std::string version = std::to_string(major) + "." + std::to_string(minor) + "." +
                                std::to_string(release) + "." + std::to_string(build);
    std::string request = "GET /webtools/ProjectKorvanth/checkrelease.php?internalrelease=" + version +
                          " HTTP/1.0\r\nHOST: " + ContentServerHost + "\r\n\r\n";
    // The NUL counts in the string's size, so FetchReleaseInfo sends it too.
    request.push_back('\0');
    return request;
}

bool FetchReleaseInfo(std::string& reply) {
    // Cleared before the exchange, so a failed check leaves no release name from an earlier one.
    LatestRelease.clear();
    reply.clear();
    const std::string request = ReleaseCheckRequest();
    return plat::TcpExchange(ContentServerHost, ContentServerPort, request.data(), request.size(), reply,
                             ReleaseCheckLimits);
}

TReleaseInfo ReadReleaseReply(std::string_view reply) {
    TReleaseInfo info;
    // A service notice takes precedence over the rest of the reply: the other tags are not read.
    const std::string service = GetTagValue("<serviceinfo>", reply, 0);
    if (!service.empty()) {
        info.ServiceNotice = true;
        info.Paragraphs.push_back(
            Cut255("GENERAL INFO:<br>Service is not available at the moment.<br>SERVICE NOTIFICATION:<br>" +
                   service));
        return info;
    }
    std::vector<std::string> fixes;
    // The n-th fix is put together from the n-th occurrence of three separate tags, for at most
    // 101 fixes.
    for (int32_t i = 0; i <= 100; ++i) {
        std::string line = GetTagValue("<fixrelease>", reply, i) + " - " + GetTagValue("<fix>", reply, i) +
                           " - " + GetTagValue("<criticality>", reply, i);
        // Three empty values leave just the separators, which ends the list. A fix with one value
        // missing is still listed, such as "1.2 -  - high".
        if (line == " -  - ") break;
        fixes.push_back(Cut255(std::move(line)));
    }
    const std::string updateInfo = GetTagValue("<updateinfo>", reply, 0);
    // Compared in full, so any other wording leaves the update button as it was.
    info.UpdateAvailable = updateInfo == "New version available.";
    std::string currentName = GetTagValue("<currentreleasename>", reply, 0);
    if (currentName.empty()) currentName = "which is not officially released";
    const std::string a =
        "You are running version " + currentName + " (" + GetTagValue("<currentrelease>", reply, 0) + ")";
    const std::string latest = GetTagValue("<latestrelease>", reply, 0);
    // Stays empty when the reply names no latest release, but still takes its place among the
    // paragraphs.
    std::string b;
    if (!latest.empty())
        b = "Latest version is " + GetTagValue("<latestreleasename>", reply, 0) + " (" + latest + ")<br>" +
            updateInfo + "<br>LATEST RELEASE INFO:<br>" + GetTagValue("<releasenote>", reply, 0);
    info.LatestRelease = latest;
    info.Paragraphs = {"GENERAL RELEASE INFO:<br>", Cut255(a), Cut255(b), "<br>FIXES AND IMPROVEMENTS:<br>"};
    info.Paragraphs.insert(info.Paragraphs.end(), fixes.begin(), fixes.end());
    return info;
}

void UpdateReleaseCheck() {
    // From 0, five calls bring the counter to 5 and the sixth does the exchange. The increment at
    // the end then moves it to 6, so the check runs once until the counter is reset.
    if (ReleaseCheckFrame == 5) {
        std::string reply;
        if (!FetchReleaseInfo(reply)) {
            AddMissionInfo({std::string(kUnavailable)}, false, true);
        } else {
            const TReleaseInfo info = ReadReleaseReply(reply);
            // Called just when a reply came; the failure branch adds its message without clearing
            // first.
            ClearMissionInfo();
            if (info.ServiceNotice) {
                AddMissionInfo(info.Paragraphs, false, true);
                KeepNewMarksOn({"GENERAL INFO:", "SERVICE NOTIFICATION:"});
            } else {
                if (info.UpdateAvailable) SetGUIDisabled("UPDATEGAME", false);
                LatestRelease = info.LatestRelease;
                AddMissionInfo(info.Paragraphs, false, false);
                KeepNewMarksOn({"GENERAL RELEASE INFO:", "FIXES AND IMPROVEMENTS:", "LATEST RELEASE INFO:"});
            }
        }
    }
    if (ReleaseCheckFrame < 10) ++ReleaseCheckFrame;
}

std::string PercentEncode(std::string_view value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : value) {
        // Taken as unsigned, so that bytes from 0x80 up also give table indexes from 0 to 15
        // below. A blank, 0x20, becomes "%20".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string DownloadPageURL() {
    // An empty LatestRelease gives an address that ends in "release=".
    return "http://" + DownloadHost + "/directdownload.php?release=" + PercentEncode(LatestRelease);
}

bool OpenURL(const std::string& url) {
    return plat::OpenInBrowser(url);
}

void OpenDownloadPage() {
    OpenURL(DownloadPageURL());
}

} // namespace kv
