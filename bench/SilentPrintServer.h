#pragma once
// A print server that takes connections and never answers: a listening socket on a loopback port
// that is never read. The kernel completes every connection on its own, so a client that waits
// for a reply waits for as long as it is willing to.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shelflabels {

class SilentPrintServer {
public:
    SilentPrintServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_socket, 128) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentPrintServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentPrintServer(const SilentPrintServer &) = delete;
    SilentPrintServer &operator=(const SilentPrintServer &) = delete;

    bool listening() const { return m_port != 0; }
    // The value of CUPS_SERVER that names it.
    QByteArray address() const { return "127.0.0.1:" + QByteArray::number(m_port); }

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace shelflabels
