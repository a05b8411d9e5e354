#pragma once

#include <functional>
#include <string_view>
#include <thread>
#include <vector>

namespace pelmar::bench {

// A server on 127.0.0.1 with a port of its own: plain sockets, a thread a connection, each
// connection handed to serve (which owns and closes it). Stops accepting and waits for every
// connection's thread when destroyed.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(int connection)> serve);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }

private:
    void acceptConnections();

    std::function<void(int)> serve_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

// Writes the whole text to the connection, or what it takes before the peer goes away.
void sendText(int connection, std::string_view text);

}  // namespace pelmar::bench
