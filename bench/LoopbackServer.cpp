/*
 * Runs a TCP server on the loopback address with a port the system chooses, and accepts
 * connections on a thread of its own. Each connection goes to the serve callback on a new thread.
 * The destructor shuts the listener so accept fails, then joins every thread.
 */
#include "bench/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmar::bench {

LoopbackServer::LoopbackServer(std::function<void(int)> serve) : serve_(std::move(serve))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address port is left at 0, so bind takes any free port and getsockname reads the chosen
    // one back.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set, so port() is valid from construction on.
    acceptor_ = std::thread([this] { acceptConnections(); });
}

LoopbackServer::~LoopbackServer()
{
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    // The acceptor is the only thread that adds to connections_, so it is joined before that
    // vector is walked.
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
}

void LoopbackServer::acceptConnections()
{
    for (;;) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        connections_.emplace_back([this, connection] { serve_(connection); });
    }
}

void sendText(int connection, std::string_view text)
{
    while (!text.empty()) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE; a zero or negative result ends
        // the write.
        const ssize_t sent = ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(sent));
    }
}

}  // namespace pelmar::bench
