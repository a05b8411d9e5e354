#include "bench/MailSink.h"

#include "bench/LoopbackServer.h"

#include <cctype>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pelmar::bench {

namespace {

// The answer to a command line; empty for QUIT, which ends the session.
std::string_view answerTo(std::string_view line, bool& data)
{
    const auto is = [&](std::string_view verb) {
        if (line.size() < verb.size())
            return false;
        for (size_t i = 0; i < verb.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(line[i])) != verb[i])
                return false;
        }
        return true;
    };
    if (is("EHLO"))
        return "250-sink\r\n250 8BITMIME\r\n";
    if (is("DATA")) {
        data = true;
        return "354 go on\r\n";
    }
    if (is("QUIT"))
        return {};
    return "250 OK\r\n";
}

}  // namespace

MailSink::MailSink(std::chrono::microseconds answerDelay)
    : answerDelay_(answerDelay), server_([this](int connection) { serve(connection); })
{}

void MailSink::serve(int connection)
{
    sendText(connection, "220 sink\r\n");
    std::string pending;
    bool data = false;
    char buffer[65536];
    for (ssize_t got; (got = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
        pending.append(buffer, static_cast<size_t>(got));
        std::string answers;
        size_t start = 0;
        for (size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string_view line(pending.data() + start, end - start);
            if (data) {
                if (line == ".") {
                    data = false;
                    ++accepted_;
                    answers += "250 queued\r\n";
                }
                continue;
            }
            const std::string_view answer = answerTo(line, data);
            if (answer.empty()) {
                sendText(connection, answers + "221 bye\r\n");
                ::close(connection);
                return;
            }
            answers += answer;
        }
        pending.erase(0, start);
        if (!answers.empty() && answerDelay_.count() > 0)
            std::this_thread::sleep_for(answerDelay_);
        sendText(connection, answers);
    }
    ::close(connection);
}

}  // namespace pelmar::bench
