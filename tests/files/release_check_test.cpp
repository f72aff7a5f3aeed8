/*
 * Runs the release check against a small server on the loopback interface, then tests the parts
 * around it: reading tagged values, turning a reply into paragraphs, counting ticks and opening
 * the download page. The code under test is steered through globals in kv, so a test sets the host
 * and port first, runs the exchange, and reads the results from the return value and from
 * kv::LatestRelease. The server plays its part on its own thread, and its findings are read after
 * that thread has been joined. The fixture saves and restores the globals it changes; the download
 * test does so by hand.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "files/release_check.h"
#include "gui/gui_objects.h"
#include "screens/mission_info.h"
#include "support/paths.h"
#include "support/starvation.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the local server does once it has read the request.
enum class Serve { CloseAfterReply, KeepOpen, Trickle, Flood };

// One connection on 127.0.0.1 and a free port, served on a thread; every wait is bounded.
class LocalServer {
  public:
    // The socket is already listening when the constructor returns, so a client may connect at
    // once, even before the thread reaches accept.
    LocalServer(Serve how, std::string reply) : how_(how), reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        // The zeroed address asked bind for port 0, which lets the kernel choose a free one;
        // getsockname reads the choice back.
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started in the constructor's body, when the members declared after thread_ are
        // initialised too, since Run writes request_ and longestGapMs_.
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalServer() {
        // Joined before the listener is closed, as Run may still be polling it. Destroying a
        // thread that is still joinable would end the whole program.
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    uint16_t Port() const { return port_; }
    // Read after the exchange: the server thread has ended by then.
    std::string Request() {
        // The join makes the thread's writes visible without a lock. After it joinable() is false,
        // so later calls and the destructor skip it.
        if (thread_.joinable()) thread_.join();
        return request_;
    }
    // The longest time between two sends of a trickle, likewise.
    double LongestTrickleGapMs() {
        if (thread_.joinable()) thread_.join();
        return longestGapMs_;
    }

  private:
    // True also when the peer has hung up, so the recv that follows returns 0 or an error instead
    // of blocking. A timeout gives false.
    static bool Readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    }
    void Run() {
        if (!Readable(listener_, 5000)) return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        // A send into a full buffer gives up after 200 ms, so a client that stops reading can't
        // hold the thread, and with it the join, for good.
        timeval tv{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        char buf[512];
        // The request ends with a NUL after the blank line, and the explicit length 5 keeps it in
        // the search string. Searching all that has been gathered finds the end even when it is
        // split between two reads. If it doesn't come within 2 s of silence, the reply goes out
        // all the same.
        while (request_.find(std::string("\r\n\r\n\0", 5)) == std::string::npos && Readable(fd, 2000)) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, size_t(n));
        }
        ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        // Twice the fixture's total limit of 2500 ms, so it is the client's own rule that should
        // end the exchange.
        const auto end = Clock::now() + std::chrono::seconds(5);
        if (how_ == Serve::Trickle) {
            // One byte about every 20 ms, well inside the 300 ms quiet time, so the client sees
            // neither a pause nor an end. A failed send, as after the client closes, stops the
            // loop.
            for (auto last = Clock::now(); Clock::now() < end && ::send(fd, "x", 1, MSG_NOSIGNAL) == 1;) {
                const auto now = Clock::now();
                longestGapMs_ =
                    std::max(longestGapMs_, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } else if (how_ == Serve::Flood) {
            // Sixteen of these blocks make 65536 bytes, the size at which the flood case expects
            // the reply to be cut.
            const std::string block(4096, 'y');
            while (Clock::now() < end && ::send(fd, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
            }
        } else if (how_ == Serve::KeepOpen) {
            // Until the client hangs up.
            while (Clock::now() < end && (!Readable(fd, 100) || ::recv(fd, buf, sizeof buf, 0) > 0)) {
            }
        }
        ::close(fd);
    }

    Serve how_;
    std::string reply_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    // Written by the server thread alone; readers must join it first, as Request does.
    std::string request_;
    double longestGapMs_ = 0;
};

// A port that nothing listens on.
uint16_t ClosedPort() {
    // Bound but not set to listen, then closed: its number was free a moment ago, so a connection
    // to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class ReleaseCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        kv::ContentServerHost = "127.0.0.1";
        // Short bounds keep the stalls quick; the rules are the same.
        kv::ReleaseCheckLimits.stepTimeoutMs = 1500;
        // A server that leaves the connection open after replying is taken as finished after this
        // pause; one that has sent nothing runs into the step timeout and fails instead.
        kv::ReleaseCheckLimits.quietMs = 300;
        kv::ReleaseCheckLimits.totalMs = 2500;
        // A marker: a request empties it, so a test can tell whether one was made.
        kv::LatestRelease = "stale";
    }
    void TearDown() override {
        kv::ContentServerHost = saved_.host;
        kv::ContentServerPort = saved_.port;
        kv::ReleaseCheckLimits = saved_.limits;
        kv::LatestRelease.clear();
        kv::ReleaseCheckFrame = 0;
    }
    // Filled by the member initialisers when the fixture is constructed, which is before SetUp
    // changes the globals.
    struct Saved {
        std::string host = kv::ContentServerHost;
        uint16_t port = kv::ContentServerPort;
        plat::TcpExchangeLimits limits = kv::ReleaseCheckLimits;
    } saved_;
};

// The fetch returns the reply raw, so the expected texts include these header lines.
const std::string kHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

TEST_F(ReleaseCheck, TheRequestNamesTheVersionAndTheHost) {
    LocalServer server(Serve::CloseAfterReply, kHeader + "<updateinfo>none<");
    kv::ContentServerPort = server.Port();
    std::string reply;
    ASSERT_TRUE(kv::FetchReleaseInfo(reply));
    EXPECT_EQ(reply, kHeader + "<updateinfo>none<");
    // The reply has no latestrelease tag, so an empty value here shows that the fetch itself
    // cleared the marker.
    EXPECT_EQ(kv::LatestRelease, "");
    const std::string version =
        std::to_string(KORVANTH_VERSION_MAJOR) + "." + std::to_string(KORVANTH_VERSION_MINOR) + "." +
        std::to_string(KORVANTH_VERSION_PATCH) + "." + std::to_string(KORVANTH_VERSION_TWEAK);
    // The NUL is added as a string of its own, because a plain literal would be cut off at it.
    EXPECT_EQ(server.Request(), "GET /webtools/ProjectKorvanth/checkrelease.php?internalrelease=" + version +
                                    " HTTP/1.0\r\nHOST: 127.0.0.1\r\n\r\n" + std::string(1, '\0'));
}

// The exchange against servers that behave and misbehave: how it ends, and what it keeps.
TEST_F(ReleaseCheck, ExchangesEndByTheRulesAndTheCaps) {
    const std::string body = kHeader + "<latestrelease>2.0<";
    struct Case {
        const char* what;
        Serve how;
        std::string reply;
        bool ok;
        // Equal bounds pin the size exactly. The trickle has a range, since the number of bytes
        // that arrive depends on timing.
        size_t minSize, maxSize;
        int maxMs;
    } cases[] = {
        {"closed after the reply", Serve::CloseAfterReply, body, true, body.size(), body.size(), 1000},
        {"left open: complete after the quiet time", Serve::KeepOpen, body, true, body.size(), body.size(),
         1200},
        {"silent: a stall is an error", Serve::KeepOpen, "", false, 0, 0, 2300},
        {"a trickle that never ends: cut at the total time", Serve::Trickle, body, true, body.size() + 10,
         100000, 3200},
        {"a flood: cut at 64 KiB", Serve::Flood, body, true, 65536, 65536, 2000},
    };
    for (const Case& c : cases) {
        LocalServer server(c.how, c.reply);
        kv::ContentServerPort = server.Port();
        std::string reply;
        const kvtest::StarvationClock starved;
        const auto start = Clock::now();
        EXPECT_EQ(kv::FetchReleaseInfo(reply), c.ok) << c.what;
        // Taken before LongestTrickleGapMs, which may wait for the server thread; that wait must
        // not count as the client's time.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A trickle the machine held back longer than the quiet time has ended by the rules.
        if (c.how != Serve::Trickle || server.LongestTrickleGapMs() < kv::ReleaseCheckLimits.quietMs) {
            EXPECT_GE(reply.size(), c.minSize) << c.what;
        }
        EXPECT_LE(reply.size(), c.maxSize) << c.what;
        EXPECT_LE(ms - starved.WaitedMs(), c.maxMs) << c.what;
        // Where the whole reply arrived, it must stand unchanged at the front, whatever the
        // trickle or flood added behind it.
        if (!c.reply.empty() && reply.size() >= c.reply.size()) {
            EXPECT_EQ(reply.substr(0, c.reply.size()), c.reply) << c.what;
        }
    }

    kv::ContentServerPort = ClosedPort();
    // Old text in the caller's string must not survive a failed fetch.
    std::string reply = "old";
    EXPECT_FALSE(kv::FetchReleaseInfo(reply)) << "refused";
    EXPECT_EQ(reply, "");
    kv::ContentServerHost = "no-such-host.invalid";
    EXPECT_FALSE(kv::FetchReleaseInfo(reply)) << "unknown host";
}

TEST(ReleaseReply, TagValuesRunToTheNextBracket) {
    const std::string text = "<a>one<b>x<a>two<a>three";
    struct Case {
        const char* tag;
        // Counts occurrences from 0: for "<a>" and 1 the second "<a>" is found and the value runs
        // to the next bracket, giving "two". A negative count or an empty tag gives an empty
        // value.
        int n;
        const char* want;
    } cases[] = {
        {"<a>", 0, "one"}, {"<a>", 1, "two"}, {"<a>", 2, ""}, // no "<" after the last
        {"<a>", 3, ""},    {"<b>", 0, "x"},   {"<A>", 0, ""}, // case-sensitive
        {"<a>", -1, ""},   {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::GetTagValue(c.tag, text, c.n), c.want) << c.tag << " " << c.n;
    EXPECT_EQ(kv::GetTagValue("<x>", "<x><x>", 0), ""); // an empty value, then the next tag
    EXPECT_EQ(kv::GetTagValue("<x>", "<x><x>a<", 1), "a");
}

TEST(ReleaseReply, GivesTheParagraphsOfEachKindOfReply) {
    // There are no closing tags; the bracket that opens the next tag ends a value. The lone "<" at
    // the end closes the last one, so more tags can be appended directly.
    const std::string release = "<currentrelease>1.0.0.0<currentreleasename>First<latestrelease>1.1.0.0<"
                                "latestreleasename>Second<releasenote>Faster.<";
    // The repeated tags are matched by position: the second of each kind together give "1.1 - Fog
    // - low".
    const std::string fixes = "<fixrelease>1.1<fix>Radar<criticality>high<fixrelease>1.1<fix>Fog<criticality>"
                              "low<fixrelease>1.0.5<fix>Saves<criticality>medium<";
    struct Case {
        const char* what;
        std::string reply;
        bool notice, update;
        std::string latest;
        std::vector<std::string> paragraphs;
    } cases[] = {
        {"service notice wins over everything",
         "<serviceinfo>Down for repairs<updateinfo>New version available.<" + release + fixes,
         true,
         false,
         "",
         {"GENERAL INFO:<br>Service is not available at the moment.<br>SERVICE NOTIFICATION:<br>Down for "
          "repairs"}},
        {"new version with three fixes",
         release + "<updateinfo>New version available.<" + fixes,
         false,
         true,
         "1.1.0.0",
         {"GENERAL RELEASE INFO:<br>", "You are running version First (1.0.0.0)",
          "Latest version is Second (1.1.0.0)<br>New version available.<br>LATEST RELEASE INFO:<br>Faster.",
          "<br>FIXES AND IMPROVEMENTS:<br>", "1.1 - Radar - high", "1.1 - Fog - low",
          "1.0.5 - Saves - medium"}},
        {"no full stop: no update",
         release + "<updateinfo>New version available<",
         false,
         false,
         "1.1.0.0",
         {"GENERAL RELEASE INFO:<br>", "You are running version First (1.0.0.0)",
          "Latest version is Second (1.1.0.0)<br>New version available<br>LATEST RELEASE INFO:<br>Faster.",
          "<br>FIXES AND IMPROVEMENTS:<br>"}},
        {"no tags at all",
         "HTTP/1.0 404 Not Found\r\n\r\nnothing here",
         false,
         false,
         "",
         {"GENERAL RELEASE INFO:<br>", "You are running version which is not officially released ()", "",
          "<br>FIXES AND IMPROVEMENTS:<br>"}},
    };
    for (const Case& c : cases) {
        const kv::TReleaseInfo info = kv::ReadReleaseReply(c.reply);
        EXPECT_EQ(info.ServiceNotice, c.notice) << c.what;
        EXPECT_EQ(info.UpdateAvailable, c.update) << c.what;
        EXPECT_EQ(info.LatestRelease, c.latest) << c.what;
        EXPECT_EQ(info.Paragraphs, c.paragraphs) << c.what;
    }

    // Long texts are cut at 255 characters.
    const kv::TReleaseInfo longNote =
        kv::ReadReleaseReply("<latestrelease>9<releasenote>" + std::string(300, 'n') + "<");
    // The note follows "Latest version is" in this paragraph, so 255 is the length of the whole
    // paragraph and not of the note alone.
    EXPECT_EQ(longNote.Paragraphs[2].size(), 255u);
}

// The check goes out on the sixth tick only; a refused connection leaves UPDATE disabled.
TEST_F(ReleaseCheck, RunsOnTheSixthTickAndCountsToTen) {
    kv::ContentServerPort = ClosedPort();
    kv::GUIObjects.clear();
    kv::CreateGUIObject(kv::KindButton, "UPDATEGAME", 270, 340, "UPDATE", "", "", "", false, 100, 90);
    kv::SetGUIDisabled("UPDATEGAME", true);
    kv::ReleaseCheckFrame = 0;
    // Five ticks bring the counter from 0 to 5 without a request; the next one sends it.
    for (int tick = 0; tick < 5; ++tick)
        kv::UpdateReleaseCheck();
    EXPECT_EQ(kv::LatestRelease, "stale"); // no request yet
    kv::UpdateReleaseCheck();
    EXPECT_EQ(kv::LatestRelease, "");
    for (int tick = 0; tick < 10; ++tick)
        kv::UpdateReleaseCheck();
    // Sixteen ticks have run by now, yet the counter has stopped at 10, so the check is not
    // repeated.
    EXPECT_EQ(kv::ReleaseCheckFrame, 10);
    EXPECT_TRUE(kv::GUIObjects[kv::FindFirstGUIObject("UPDATEGAME")].Disabled);

    // A new version enables it.
    LocalServer server(Serve::CloseAfterReply, "<latestrelease>2<updateinfo>New version available.<");
    kv::ContentServerPort = server.Port();
    // Puts the counter just before the sixth tick, so a single update sends the request.
    kv::ReleaseCheckFrame = 5;
    kv::UpdateReleaseCheck();
    EXPECT_EQ(kv::LatestRelease, "2");
    EXPECT_FALSE(kv::GUIObjects[kv::FindFirstGUIObject("UPDATEGAME")].Disabled);
    kv::GUIObjects.clear();
}

// The page's address is encoded and reaches the browser as one argument, through no shell.
TEST(DownloadPage, OpensTheEncodedAddressAsOneArgument) {
    const std::string dir = kvtest::MakeTempDir("download_page");
    const std::string out = dir + "/args.txt";
    {
        std::ofstream script(dir + "/xdg-open");
        // Records the argument count and the first argument. An address split at its spaces would
        // give a count other than 1. The shell is named by its full path and printf is built into
        // it, so the script works with the reduced PATH.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << "'\n";
    }
    fs::permissions(dir + "/xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    const std::string savedHost = kv::DownloadHost;

    kv::DownloadHost = "downloads.example";
    // Quotes, backquotes, "$(" and ";" mean something to a shell; in the address they become
    // escapes such as %22 and %60, while digits and the dot stay as they are.
    kv::LatestRelease = "\"&;$( `x` 1.2";
    EXPECT_EQ(kv::DownloadPageURL(),
              "http://downloads.example/directdownload.php?release=%22%26%3B%24%28%20%60x%60%201.2");
    ::setenv("PATH", dir.c_str(), 1);
    EXPECT_TRUE(kv::OpenURL(kv::DownloadPageURL()));
    std::string text;
    // The script runs as a separate process, so its output is polled for, up to 500 times 10 ms.
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    EXPECT_EQ(text, "1\n" + kv::DownloadPageURL() + "\n");

    // No browser to start.
    fs::remove(dir + "/xdg-open");
    // PATH still holds just the temporary folder, now without the script, so there is nothing to
    // start.
    EXPECT_FALSE(kv::OpenURL("http://downloads.example/"));

    ::setenv("PATH", savedPath.c_str(), 1);
    kv::DownloadHost = savedHost;
    kv::LatestRelease.clear();
}

} // namespace
