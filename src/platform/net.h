#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Bounds of one request/reply exchange over TCP.
struct TcpExchangeLimits {
    int stepTimeoutMs = 20000;    // connecting, the write, and the first read each
    int quietMs = 1000;           // after a read: no data for this long ends the reply
    int totalMs = 30000;          // the whole exchange; reaching it ends the reply
    std::size_t maxReply = 65536; // reaching it ends the reply
    std::size_t readChunk = 4097; // bytes asked of one read
};

// Connects to host:port, writes the request in one piece, then reads the reply until the peer
// closes it, no data comes for quietMs, or a cap is reached (all of which end it normally). False
// on a failed name look-up or connect, a socket error, or a step that stalls for stepTimeoutMs;
// the reply then holds what was read. The socket is closed in every case.
bool TcpExchange(const std::string& host, uint16_t port, const void* request, std::size_t size,
                 std::string& reply, const TcpExchangeLimits& limits);

// Starts the user's browser on url with xdg-open found on PATH, passing the url as one argument
// and no shell. False when it cannot be started.
bool OpenInBrowser(const std::string& url);

} // namespace plat
