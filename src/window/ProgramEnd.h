#pragma once
// Nothing ends the program while the sheet holds changes that are in no file without asking:
// the last window that keeps the program running is about to close (whichever it is, however it
// is closed), or the desktop session ends. Also the start-up offer of a recovery file.

#include <QObject>

class QWidget;

namespace shelflabels {

class LabelEntryForm;
class RecoveryStore;

class ProgramEndGuard : public QObject {
public:
    // Watches every window of the application from now on.
    explicit ProgramEndGuard(LabelEntryForm &entry);
    ~ProgramEndGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LabelEntryForm &m_entry;
};

// Whether the window is one the program runs on while it is open (a main window, the start-up
// window, the help window), unlike a dialog or a popup.
bool keepsProgramRunning(const QWidget *window);

// At start: the newest recovery file that a run left behind is offered with
// "前回保存されていないデータがあります。復元しますか？" in the entry window; はい brings it back,
// いいえ removes it. A damaged one is reported and set aside.
void offerRecovery(LabelEntryForm &entry, const RecoveryStore &store);

// Types text into the entry window as keys ("\n" is Enter), for the test that kills the running
// program: it has no other way in.
void typeIntoEntryWindow(LabelEntryForm &entry, const QString &text);

}  // namespace shelflabels
