#pragma once
// A server on a loopback port that takes every connection and never says a word, for the
// drills of a master whose host hangs.

#include "products/ProductSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shelflabels {

// A server on a loopback port that takes every connection and never says a word: the kernel
// completes the connection, nothing is ever read or written. close() resets what it holds and
// refuses the next ones, as a host that has gone away.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_fd, 16) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
            close();
            return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { close(); }
    int port() const { return m_port; }
    // The settings of a shop's PostgreSQL master whose host is this server.
    ProductSettings asMaster(ProductSettings settings) const
    {
        settings.connection.engine = MasterEngine::PostgreSQL;
        settings.connection.host = QStringLiteral("127.0.0.1");
        settings.connection.port = m_port;
        settings.connection.database = QStringLiteral("shop");
        settings.connection.user = QStringLiteral("clerk");
        return settings;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace shelflabels
