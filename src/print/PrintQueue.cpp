#include "print/PrintQueue.h"

#include <QByteArray>
#include <cups/cups.h>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <type_traits>

namespace shelflabels {

namespace {

// The print system's client library, loaded when the print system is first asked rather than
// with the program: it brings some twenty libraries of its own (TLS, Kerberos, service
// discovery) whose loading and set-up were a large part of the entry window's start-up, for a
// window that may never print. Qt's printing loads the same library for its own questions; the
// process has it once, with the one last-error state the questions below read.
struct CupsClient {
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::httpClose) httpClose;
    decltype(&::httpAssembleURIf) httpAssembleURIf;
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsGetDefault2) cupsGetDefault2;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippGetBoolean) ippGetBoolean;
    decltype(&::ippDelete) ippDelete;
};

constexpr const char *kCupsLibrary = "libcups.so.2";

// The library's functions; null when it cannot be loaded, which counts as no print system.
const CupsClient *loadedClient()
{
    static const std::optional<CupsClient> client = []() -> std::optional<CupsClient> {
        void *library = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        CupsClient c{};
        bool complete = true;
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                ::dlsym(library, name));
            complete = complete && function;
        };
        resolve(c.httpConnect2, "httpConnect2");
        resolve(c.httpSetTimeout, "httpSetTimeout");
        resolve(c.httpClose, "httpClose");
        resolve(c.httpAssembleURIf, "httpAssembleURIf");
        resolve(c.cupsServer, "cupsServer");
        resolve(c.ippPort, "ippPort");
        resolve(c.cupsEncryption, "cupsEncryption");
        resolve(c.cupsDoRequest, "cupsDoRequest");
        resolve(c.cupsLastError, "cupsLastError");
        resolve(c.cupsLastErrorString, "cupsLastErrorString");
        resolve(c.cupsGetDefault2, "cupsGetDefault2");
        resolve(c.ippNewRequest, "ippNewRequest");
        resolve(c.ippAddString, "ippAddString");
        resolve(c.ippAddStrings, "ippAddStrings");
        resolve(c.ippFindAttribute, "ippFindAttribute");
        resolve(c.ippGetInteger, "ippGetInteger");
        resolve(c.ippGetBoolean, "ippGetBoolean");
        resolve(c.ippDelete, "ippDelete");
        if (!complete)
            return std::nullopt;
        return c;
    }();
    return client ? &*client : nullptr;
}

// Only once loadedClient() has given the library: every use below follows a connection made.
const CupsClient &cups() { return *loadedClient(); }

struct HttpClose {
    void operator()(http_t *http) const { cups().httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t *ipp) const { cups().ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

QString serverName()
{
    if (!loadedClient())
        return QString::fromLatin1(kCupsLibrary);
    const QString server = QString::fromLocal8Bit(cups().cupsServer());
    return server.startsWith(QLatin1Char('/'))
               ? server
               : QStringLiteral("%1:%2").arg(server).arg(cups().ippPort());
}

QString silenceMessage()
{
    return QStringLiteral("印刷システム（%1）が応答しません。印刷できませんでした。")
        .arg(serverName());
}

// A connection whose every wait ends after the time limit; none when nothing listens.
Connection connectToServer()
{
    if (!loadedClient())
        return Connection();
    http_t *http = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                       cups().cupsEncryption(), 1, kPrintSystemTimeoutMs, nullptr);
    if (http)
        // Returning 0 gives up the request instead of waiting on.
        cups().httpSetTimeout(
            http, kPrintSystemTimeoutMs / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
    return Connection(http);
}

// Whether a response is no answer at all (the wait ran out, the connection broke) rather than
// an answer that says no.
bool noAnswer(const ipp_t *response)
{
    return !response || cups().cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
           || cups().cupsLastError() == IPP_STATUS_ERROR_INTERNAL;
}

}  // namespace

std::optional<QString> printSystemSilence()
{
    const Connection http = connectToServer();
    if (!http)
        return std::nullopt;
    const Ipp response(
        cups().cupsDoRequest(http.get(), cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    if (noAnswer(response.get()))
        return silenceMessage();
    return std::nullopt;
}

std::optional<QString> queueProblem(const QString &queue)
{
    const Connection http = connectToServer();
    if (!http)
        return QStringLiteral(
                   "印刷システムに接続できません（%1）。プリンター「%2」で印刷できませんでした。")
            .arg(serverName(), queue);
    ipp_t *request = cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[1024];
    // "Office-Laser/draft" is an instance (saved options) of the queue before the slash.
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                            "/printers/%s",
                            queue.section(QLatin1Char('/'), 0, 0).toUtf8().constData());
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const attributes[] = {"printer-state", "printer-is-accepting-jobs"};
    cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                         nullptr, attributes);
    const Ipp response(cups().cupsDoRequest(http.get(), request, "/"));
    if (cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return QStringLiteral("プリンター「%1」が見つかりません。印刷できませんでした。")
            .arg(queue);
    if (noAnswer(response.get()))
        return silenceMessage();
    if (cups().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QStringLiteral(
                   "プリンター「%1」の状態を確かめられません（%2）。印刷できませんでした。")
            .arg(queue, QString::fromUtf8(cups().cupsLastErrorString()));
    ipp_attribute_t *state = cups().ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state && cups().ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        return QStringLiteral("プリンター「%1」は停止しています。印刷できませんでした。")
            .arg(queue);
    ipp_attribute_t *accepting =
        cups().ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !cups().ippGetBoolean(accepting, 0))
        return QStringLiteral("プリンター「%1」は印刷を受け付けていません。印刷できませんでした。")
            .arg(queue);
    return std::nullopt;
}

std::optional<QString> submissionProblem(const QString &queue)
{
    if (!loadedClient() || cups().cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return std::nullopt;
    return QStringLiteral("プリンター「%1」が印刷を受け付けませんでした（%2）。")
        .arg(queue, QString::fromUtf8(cups().cupsLastErrorString()));
}

QString defaultQueue()
{
    // The user's own default (LPDEST, PRINTER, lpoptions) before the print system's.
    const Connection http = connectToServer();
    if (!http)
        return QString();
    const char *name = cups().cupsGetDefault2(http.get());
    return name ? QString::fromUtf8(name) : QString();
}

}  // namespace shelflabels
