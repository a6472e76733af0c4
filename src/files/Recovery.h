#pragma once
// The recovery file: the sheet and the pattern as a label data file, followed by one line that
// names the file the sheet belongs to and where it printed. The window keeps it current while the
// program runs, so a crash or a power cut loses at most the last seconds; a normal end removes it,
// and the next start offers what a run that never ended normally left behind.

#include "files/LabelFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLockFile;

namespace shelflabels {

inline const QString kRecoveryQuestion =
    QStringLiteral("前回保存されていないデータがあります。復元しますか？");

// What the recovery file keeps besides the records and the pattern.
struct RecoveryFiles {
    QString title;     // the file the caption showed; empty when it showed none
    QString savePath;  // the file an overwrite save would write, or empty
    // Where the sheet printed, which a label file does not hold but the print-position texts
    // of its pattern go with.
    double originX = 0;
    double originY = 0;
};

// Never refused: a character code page 932 lacks, which a save would refuse, is kept as "〓"
// rather than losing the whole sheet.
QByteArray encodeRecoveryFile(const LabelSheet &sheet, const LayoutPattern &pattern,
                              const RecoveryFiles &files);

struct RecoveryContents {
    bool whole = false;  // every line was read; otherwise nothing of it may be taken
    LabelFileContents sheet;
    RecoveryFiles files;
};
RecoveryContents parseRecoveryFile(const QByteArray &bytes, const LayoutPattern &startPattern);

// The recovery files of one user: one per running program, in the user's state folder. Each
// run holds a lock beside its file, so the file of a run that is still going is never offered.
class RecoveryStore {
public:
    // The user's state folder for the program (QStandardPaths::AppLocalDataLocation).
    static QString defaultFolder();

    explicit RecoveryStore(QString folder = defaultFolder());
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    QString folder() const { return m_folder; }
    // Takes this run's place in the folder; empty on success, otherwise why not (the program
    // then runs without recovery).
    std::optional<QString> open();
    // This run's file.
    QString path() const { return m_path; }
    // Replaces this run's file atomically; empty on success, otherwise the message.
    std::optional<QString> write(const QByteArray &bytes);
    // Nothing left to recover: this run's file goes.
    void discard();
    // Files of runs that ended without removing theirs (killed, crashed, the power gone).
    QStringList leftBehind() const;
    // A file that was offered: removed, with the lock its run left.
    static void remove(const QString &leftPath);
    // A damaged one is renamed so it is not offered again but stays for a person to look at.
    // The new name, or empty when it could not be moved (it is removed then).
    static QString setAside(const QString &leftPath);

private:
    void sweepLocksOfGoneRuns() const;

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace shelflabels
