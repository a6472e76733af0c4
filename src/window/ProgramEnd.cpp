#include "window/ProgramEnd.h"

#include "files/Recovery.h"
#include "textio/TextFile.h"
#include "window/LabelEntryForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSessionManager>

namespace shelflabels {

ProgramEndGuard::ProgramEndGuard(LabelEntryForm &entry) : m_entry(entry)
{
    qApp->installEventFilter(this);
#ifndef QT_NO_SESSIONMANAGER
    // The desktop asks before it logs out or shuts down; without a chance to ask, the recovery
    // file is brought up to date so that the next start can offer the sheet.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager &manager) {
            if (!manager.allowsInteraction()) {
                m_entry.document().writeRecoveryNow();
                return;
            }
            const bool mayEnd = m_entry.mayEndProgram();
            manager.release();
            if (!mayEnd)
                manager.cancel();
        },
        Qt::DirectConnection);
#endif
}

ProgramEndGuard::~ProgramEndGuard() { qApp->removeEventFilter(this); }

bool keepsProgramRunning(const QWidget *window)
{
    return window->isWindow() && !window->parentWidget() && window->isVisible()
           && window->testAttribute(Qt::WA_QuitOnClose) && !qobject_cast<const QDialog *>(window)
           && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

bool ProgramEndGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return false;
    auto *closing = static_cast<QWidget *>(watched);
    if (!keepsProgramRunning(closing))
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool othersStay = std::any_of(windows.begin(), windows.end(), [&](const QWidget *w) {
        return w != closing && keepsProgramRunning(w);
    });
    // The entry window alone closing, the start-up window still open: the records survive
    // there and nothing is asked.
    if (othersStay || m_entry.mayEndProgram())
        return false;
    event->ignore();
    return true;
}

void offerRecovery(LabelEntryForm &entry, const RecoveryStore &store)
{
    const QStringList left = store.leftBehind();
    if (left.isEmpty())
        return;
    // The newest only: two sheets cannot both come back into one window, and an older one is
    // offered at the next start.
    const QString path = left.last();
    entry.openFromLauncher();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(kMaxTextFileBytes + 1);
    file.close();
    const RecoveryContents contents = parseRecoveryFile(bytes, entry.pattern());
    if (!contents.whole || bytes.size() > kMaxTextFileBytes) {
        const QString aside = RecoveryStore::setAside(path);
        QString text =
            QStringLiteral("前回保存されていないデータは壊れていて、復元できませんでした。");
        if (!aside.isEmpty())
            text +=
                QStringLiteral("\n「%1」に残してあります。").arg(QDir::toNativeSeparators(aside));
        entry.dialogs().showMessage(text, kErrorTitle, MessageIcon::Exclamation);
        return;
    }
    const bool restore =
        entry.dialogs().askYesNo(kRecoveryQuestion, QString(), MessageIcon::Question, false);
    if (restore)
        entry.restoreRecovery(contents);
    RecoveryStore::remove(path);
    // The restored sheet is this run's to keep from now on.
    if (restore)
        entry.document().writeRecoveryNow();
}

void typeIntoEntryWindow(LabelEntryForm &entry, const QString &text)
{
    for (const QChar c : text) {
        const std::optional<EntryBox> focus = entry.logicalFocus();
        if (!focus)
            return;
        QLineEdit *target = entry.box(*focus);
        const bool enter = c == QLatin1Char('\n');
        const int key = enter ? int(Qt::Key_Return) : 0;
        const QString keyText = enter ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace shelflabels
