#include "print/PrintQueue.h"

#include <QByteArray>
#include <cups/cups.h>
#include <memory>

namespace {

struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

QString serverName()
{
    const QString server = QString::fromLocal8Bit(cupsServer());
    return server.startsWith(QLatin1Char('/')) ? server
                                               : QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

QString silenceMessage()
{
    return QStringLiteral("印刷システム（%1）が応答しません。印刷できませんでした。")
        .arg(serverName());
}

// A connection whose every wait ends after the time limit; none when nothing listens.
Connection connectToServer()
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kPrintSystemTimeoutMs, nullptr);
    if (http)
        // Returning 0 gives up the request instead of waiting on.
        httpSetTimeout(
            http, kPrintSystemTimeoutMs / 1000.0, [](http_t *, void *) { return 0; }, nullptr);
    return Connection(http);
}

// Whether a response is no answer at all (the wait ran out, the connection broke) rather than
// an answer that says no.
bool noAnswer(const ipp_t *response)
{
    return !response || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
           || cupsLastError() == IPP_STATUS_ERROR_INTERNAL;
}

}  // namespace

std::optional<QString> printSystemSilence()
{
    const Connection http = connectToServer();
    if (!http)
        return std::nullopt;
    const Ipp response(cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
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
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[1024];
    // "Office-Laser/draft" is an instance (saved options) of the queue before the slash.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.section(QLatin1Char('/'), 0, 0).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const attributes[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  attributes);
    const Ipp response(cupsDoRequest(http.get(), request, "/"));
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return QStringLiteral("プリンター「%1」が見つかりません。印刷できませんでした。")
            .arg(queue);
    if (noAnswer(response.get()))
        return silenceMessage();
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QStringLiteral(
                   "プリンター「%1」の状態を確かめられません（%2）。印刷できませんでした。")
            .arg(queue, QString::fromUtf8(cupsLastErrorString()));
    ipp_attribute_t *state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        return QStringLiteral("プリンター「%1」は停止しています。印刷できませんでした。")
            .arg(queue);
    ipp_attribute_t *accepting =
        ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !ippGetBoolean(accepting, 0))
        return QStringLiteral("プリンター「%1」は印刷を受け付けていません。印刷できませんでした。")
            .arg(queue);
    return std::nullopt;
}

std::optional<QString> submissionProblem(const QString &queue)
{
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return std::nullopt;
    return QStringLiteral("プリンター「%1」が印刷を受け付けませんでした（%2）。")
        .arg(queue, QString::fromUtf8(cupsLastErrorString()));
}

QString defaultQueue()
{
    // The user's own default (LPDEST, PRINTER, lpoptions) before the print system's.
    const Connection http = connectToServer();
    if (!http)
        return QString();
    const char *name = cupsGetDefault2(http.get());
    return name ? QString::fromUtf8(name) : QString();
}
