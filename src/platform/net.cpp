/*
 * Runs one bounded request and reply over TCP, and opens a page by starting another program.
 * TcpExchange gets a non-blocking socket from Connect, leaves its closing to Socket, and waits in
 * WaitFor before each send and read. The total deadline is taken before connecting, so time spent
 * on the earlier steps shortens the reading.
 */
#include "platform/net.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor, so each return in TcpExchange closes it; a copy would close it twice. A
// negative value, from a failed Connect, is left alone.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// 1 when the wanted event (or an error/hang-up) came, 0 on time-out, -1 on a poll error.
int WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        // poll would wait forever on a negative time, so that becomes 0.
        const int r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r < 0 ? -1 : (r == 0 ? 0 : 1);
    }
}

int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

// A non-blocking connect bounded by timeoutMs, tried on each address of the look-up.
int Connect(const std::string& host, uint16_t port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    int result = -1;
    for (addrinfo* a = found; a && result < 0; a = a->ai_next) {
        // SOCK_CLOEXEC keeps the socket out of programs started meanwhile, such as the one from
        // OpenInBrowser.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS && WaitFor(fd, POLLOUT, timeoutMs) == 1) {
            // Being writable only says the attempt is over; SO_ERROR says whether it succeeded.
            int err = 0;
            socklen_t len = sizeof err;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
        if (ok)
            result = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    return result;
}

} // namespace

bool TcpExchange(const std::string& host, uint16_t port, const void* request, std::size_t size,
                 std::string& reply, const TcpExchangeLimits& limits) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limits.totalMs);
    Socket s(Connect(host, port, limits.stepTimeoutMs));
    if (s.fd() < 0) return false;

    const char* p = static_cast<const char*>(request);
    std::size_t left = size;
    while (left > 0) {
        if (WaitFor(s.fd(), POLLOUT, limits.stepTimeoutMs) != 1) return false;
        // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE, which by default ends
        // the process. send may also take only part of the data, so the loop goes on with the
        // rest.
        const ssize_t n = ::send(s.fd(), p, left, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }

    std::string buffer(limits.readChunk, '\0');
    int wait = limits.stepTimeoutMs; // the first read may wait the full step time
    bool first = true;
    // The reply is appended to, not cleared: what the caller left in it counts towards maxReply.
    while (reply.size() < limits.maxReply) {
        const int budget = MsLeft(end);
        if (budget == 0) return true;
        const int ready = WaitFor(s.fd(), POLLIN, wait < budget ? wait : budget);
        if (ready < 0) return false;
        if (ready == 0) {
            // Silence before anything came is a stall; later it ends the reply. The total cap
            // ends it either way.
            if (MsLeft(end) == 0) return true;
            return !first;
        }
        // Keeps the reply within maxReply: with 65,536 and reads of 4,097, 15 full reads give
        // 61,455 and the next asks for 4,081.
        const std::size_t want = std::min(limits.readChunk, limits.maxReply - reply.size());
        const ssize_t n = ::recv(s.fd(), buffer.data(), want, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        // Zero bytes means the peer has finished sending.
        if (n == 0) return true;
        reply.append(buffer.data(), std::size_t(n));
        first = false;
        wait = limits.quietMs;
    }
    return true;
}

bool OpenInBrowser(const std::string& url) {
    std::string program = "xdg-open";
    // argv takes writable char pointers, hence the copies.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not looked at.
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the page over and returns; reap it when it does, without waiting long on one
    // that stays with the browser.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs; 200 rounds of 10 ms make about two seconds
        // at most.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        ::usleep(10000);
    }
    // True says only that the program was started; its exit status is not used.
    return true;
}

} // namespace plat
