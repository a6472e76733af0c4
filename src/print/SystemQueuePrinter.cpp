/*
 * Prints on a queue without showing a window. open() questions the print system first and only
 * then creates a QPrinter, which the other methods share; before that they return empty values, or
 * a message from print(). Problems come back as text for the user, and an empty optional means
 * success.
 */
#include "print/SystemQueuePrinter.h"

#include "print/PrintCommands.h"
#include "print/PrintQueue.h"

#include <QPrinter>

namespace shelflabels {

namespace {

class SystemQueuePrinter : public QueuePrinter {
public:
    std::optional<QString> open(const QString &queue) override
    {
        // Asked before Qt asks anything: Qt waits for a silent print system without a limit.
        if (std::optional<QString> silent = printSystemSilence())
            return silent;
        // When no print system can be reached the silence check passes: an empty queue then ends
        // at the missing default below, and a named one at queueProblem()'s connection message.
        const QString name = queue.isEmpty() ? defaultQueue() : queue;
        if (name.isEmpty())
            return QStringLiteral("既定のプリンターがありません。--printer "
                                  "で印刷するプリンターを指定してください。");
        if (std::optional<QString> problem = queueProblem(name))
            return problem;
        // Made only after the queue has answered, since setting up a QPrinter may itself ask the
        // print system.
        m_printer = makeSessionPrinter();
        m_printer->setPrinterName(name);
        // Qt takes an unknown name for the default printer; paper would go elsewhere.
        if (m_printer->printerName() != name || m_printer->outputFormat() != QPrinter::NativeFormat)
            return QStringLiteral("プリンター「%1」が見つかりません。印刷できませんでした。")
                .arg(name);
        return std::nullopt;
    }
    QString queue() const override { return m_printer ? m_printer->printerName() : QString(); }
    PrintableArea printableArea() const override
    {
        // The qualified name is needed: inside the class, printableArea alone would find this
        // method and not the free function.
        return m_printer ? shelflabels::printableArea(*m_printer) : PrintableArea{};
    }
    int resolution() const override { return m_printer ? m_printer->resolution() : 0; }
    std::optional<QString>
    print(int pages, const std::function<void(DrawingSurface &surface, int page)> &draw) override
    {
        if (!m_printer)
            return QStringLiteral("プリンターが設定されていません。");
        return printPages(*m_printer, pages, draw);
    }

private:
    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace

// The class is local to this file, so callers get it only through the QueuePrinter interface, and
// own it.
std::unique_ptr<QueuePrinter> makeSystemQueuePrinter()
{
    return std::make_unique<SystemQueuePrinter>();
}

}  // namespace shelflabels
