// A network printer for the tests' private print system: it listens on a loopback port as
// printers that speak AppSocket do, takes every job sent to it whole and keeps it as a file.
//
//   appsocket_listener FOLDER
//
// writes the port it listens on to FOLDER/port (once it listens), then job-1.prn, job-2.prn ...
// one per connection, each renamed into place only when the sender has closed, so that a file
// seen under that name is a whole job. Ends on SIGTERM or SIGINT.

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void stop(int) { g_stop = 1; }

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Writes text to path through a temporary beside it, so that a reader never sees half of it.
bool writeFileWhole(const std::string &path, const std::string &text)
{
    const std::string part = path + ".part";
    std::FILE *file = std::fopen(part.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed && std::rename(part.c_str(), path.c_str()) == 0;
}

// One job: everything until the sender closes its side, into a file of its own.
bool receiveJob(int connection, const std::string &folder, int number)
{
    const std::string path = folder + "/job-" + std::to_string(number) + ".prn";
    const std::string part = path + ".part";
    const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR && !g_stop)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buffer, std::size_t(n))) {
            ok = false;
            break;
        }
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    return ok && std::rename(part.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    struct sigaction action = {};
    action.sa_handler = stop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    if (server < 0) {
        std::perror("socket");
        return 1;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // a free port, told through FOLDER/port
    socklen_t length = sizeof address;
    if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(server, 8) != 0
        || ::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        std::perror("listen");
        return 1;
    }
    if (!writeFileWhole(folder + "/port", std::to_string(ntohs(address.sin_port)) + "\n")) {
        std::perror("port file");
        return 1;
    }
    int jobs = 0;
    while (!g_stop) {
        const int connection = ::accept(server, nullptr, nullptr);
        if (connection < 0) {
            if (errno == EINTR)
                continue;
            std::perror("accept");
            return 1;
        }
        if (!receiveJob(connection, folder, ++jobs))
            std::fprintf(stderr, "job %d could not be kept whole\n", jobs);
        ::close(connection);
    }
    ::close(server);
    return 0;
}
