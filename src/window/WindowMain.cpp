// The windows' part of the program, loaded by the executable when it opens them (see
// startup/WindowEntry.h): the launcher, the entry window and the recovery of an unsaved sheet.

#include "files/Recovery.h"
#include "pattern/PatternFile.h"
#include "startup/Startup.h"
#include "startup/WindowEntry.h"
#include "window/LabelEntryForm.h"
#include "window/LauncherForm.h"
#include "window/PreviewPicture.h"
#include "window/ProgramEnd.h"
#include "window/QtDialogs.h"
#include "window/WindowFonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <unistd.h>

namespace shelflabels {

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt ends a start with no display in an abort and advice to reinstall, which helps nobody: a
// program with windows needs a graphical session, and without one it can run under a virtual
// display. Said in a sentence, with the exit status of any other wrong start.
void noDisplayMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_qtHandler)
            g_qtHandler(type, context, message);
        return;
    }
    const QByteArray text =
        QStringLiteral("画面を開けないため、起動できません。shelflabels のウィンドウには"
                       "グラフィカルな画面のセッションが必要です。\n"
                       "画面のない環境 (SSH での接続、コンテナー) では xvfb-run -a shelflabels "
                       "のように仮想の画面で起動するか、--print-pdf で PDF に書き出してください。")
            .toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
    std::_Exit(2);
}

// For the benchmark of the first paint: ends the program once the entry window's preview has
// been painted, when SHELFLABELS_BENCH_QUIT_AFTER_PAINT is set, and reports that paint, once
// the preview's paint event has been handled, as one byte written to the descriptor
// SHELFLABELS_BENCH_PAINT_FD names, so that the benchmark can time the start to the paint
// without the end of the program.
class QuitAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        if (m_reported)
            return false;
        m_reported = true;
        // Handled here, before the report, as Qt would have handled it after the filter.
        watched->event(event);
        bool ok = false;
        const int fd = qEnvironmentVariableIntValue("SHELFLABELS_BENCH_PAINT_FD", &ok);
        if (ok && fd >= 0) {
            const char byte = 'p';
            [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
            ::close(fd);
        }
        return true;
    }

private:
    bool m_reported = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int shelflabelsRunWindows(int argc, char **argv,
                                                                            const char *labelFile)
{
    // What the first paint needs without a display is read on threads of its own: fontconfig
    // while the application connects to the display, the start-up window's pictures while the
    // entry window is built.
    FontConfigurationStart fontConfiguration;
    g_qtHandler = qInstallMessageHandler(noDisplayMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtHandler);
    setUpApplication(app);
    std::future<LauncherPictures> pictures =
        std::async(std::launch::async, &LauncherPictures::read, qGuiApp->devicePixelRatio());
    removeConfigLeftovers();
    fontConfiguration.wait();

    QtDialogs launcherDialogs;
    // Without a parent: closing the start-up window must leave the entry window open.
    LabelEntryForm entry;
    QuitAfterFirstPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("SHELFLABELS_BENCH_QUIT_AFTER_PAINT"))
        entry.picture().installEventFilter(&quitAfterPaint);
    LauncherForm launcher(
        launcherDialogs, [&entry] { entry.openFromLauncher(); }, nullptr, pictures.get());
    launcherDialogs.setParent(&launcher);
    const ProgramEndGuard guard(entry);
    RecoveryStore recovery;
    if (const std::optional<QString> problem = recovery.open())
        QTextStream(stderr) << QStringLiteral("復元用のデータを保存できません：") << *problem
                            << Qt::endl;
    entry.document().keepRecoveryIn(&recovery);
    launcher.show();
    offerRecovery(entry, recovery);
    if (labelFile) {
        entry.openFromLauncher();
        entry.openFile(QFileInfo(QString::fromUtf8(labelFile)).absoluteFilePath());
    }
    if (const QString typing = qEnvironmentVariable("SHELFLABELS_TEST_TYPING"); !typing.isEmpty()) {
        entry.openFromLauncher();
        typeIntoEntryWindow(entry, typing);
    }
    const int status = app.exec();
    // A normal end removes the recovery file once it holds nothing the clerk still wants; an
    // end the clerk was not asked about (the session ended without a chance to) keeps it.
    if (entry.document().recoveryNoLongerNeeded())
        recovery.discard();
    else
        entry.document().writeRecoveryNow();
    entry.document().keepRecoveryIn(nullptr);
    return status;
}

}  // namespace shelflabels
