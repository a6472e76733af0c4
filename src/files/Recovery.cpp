#include "files/Recovery.h"

#include "pattern/PatternFile.h"
#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"
#include "textio/Leftovers.h"
#include "textio/ShiftJis.h"
#include "textio/TextFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

namespace shelflabels {

namespace {

const QString kPrefix = QStringLiteral("recovery-");
const QString kSuffix = QStringLiteral(".csv");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kLineEnd = QStringLiteral("\r\n");

QString lockPathOf(const QString &recoveryPath)
{
    return recoveryPath.left(recoveryPath.size() - kSuffix.size()) + kLockSuffix;
}

// File names are bytes to the system; percent-encoded they survive any code page and a quote.
QString encodeFileName(const QString &path)
{
    return QString::fromLatin1(QFile::encodeName(path).toPercentEncoding());
}

QString decodeFileName(const QString &item)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(item.toLatin1()));
}

QString keepEncodable(const QString &text)
{
    if (!firstUnencodableCharacter(text))
        return text;
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        kept += firstUnencodableCharacter(character) ? QStringLiteral("〓") : character;
        i += length - 1;
    }
    return kept;
}

}  // namespace

QByteArray encodeRecoveryFile(const LabelSheet &sheet, const LayoutPattern &pattern,
                              const RecoveryFiles &files)
{
    LabelSheet kept = sheet;
    for (LabelRecord &rec : kept.records)
        for (QString *field :
             {&rec.jan, &rec.maker, &rec.productName, &rec.spec, &rec.lot, &rec.price})
            *field = keepEncodable(*field);
    LayoutPattern keptPattern = pattern;
    for (ElementStyle &style : keptPattern.styles)
        style.fontName = keepEncodable(style.fontName);
    keptPattern.adjustX = keepEncodable(pattern.adjustX);
    keptPattern.adjustY = keepEncodable(pattern.adjustY);
    EncodedLabelFile encoded = encodeLabelFile(kept, keptPattern);
    ItemWriter writer;
    writeTextItem(writer, encodeFileName(files.title), QString());
    writeTextItem(writer, encodeFileName(files.savePath), QString());
    // Written in full so that reading gives back the same double.
    writeTextItem(writer, QString::number(files.originX, 'g', 17), QString());
    writeTextItem(writer, QString::number(files.originY, 'g', 17), QString());
    endItemLine(writer);
    return encoded.bytes + writer.text.toLatin1();
}

RecoveryContents parseRecoveryFile(const QByteArray &bytes, const LayoutPattern &startPattern)
{
    RecoveryContents contents;
    const QString text = decodeShiftJis(bytes);
    // The label file, then the line naming the files: the last line of the text.
    if (!text.endsWith(kLineEnd))
        return contents;
    const qsizetype lastLine = text.lastIndexOf(kLineEnd, text.size() - kLineEnd.size() - 1);
    if (lastLine < 0)
        return contents;
    contents.sheet = parseLabelFile(text.left(lastLine + kLineEnd.size()), startPattern);
    ItemCursor cursor = itemCursorOver(text.mid(lastLine + kLineEnd.size()));
    constexpr int kItems = 4;
    const QList<Item> items = readItemLine(cursor, kItems);
    if (contents.sheet.status != LabelFileStatus::Complete || items.size() != kItems
        || cursor.ranShort || cursor.misaligned || readItem(cursor))
        return contents;
    bool xRead = false;
    bool yRead = false;
    contents.files = {decodeFileName(items.at(0).raw), decodeFileName(items.at(1).raw),
                      items.at(2).raw.toDouble(&xRead), items.at(3).raw.toDouble(&yRead)};
    contents.whole = xRead && yRead;
    return contents;
}

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

RecoveryStore::RecoveryStore(QString folder) : m_folder(std::move(folder)) {}

RecoveryStore::~RecoveryStore() = default;

std::optional<QString> RecoveryStore::open()
{
    if (m_lock)
        return std::nullopt;
    if (m_folder.isEmpty())
        return QStringLiteral("復元用のフォルダーがわかりません。");
    if (!QDir().mkpath(m_folder)) {
        const QFileInfo info(m_folder);
        return QStringLiteral("「%1」を作れませんでした。%2")
            .arg(
                QDir::toNativeSeparators(m_folder),
                info.exists() && !info.isDir()
                    ? QStringLiteral("同じ名前のファイルがあります。")
                    : QStringLiteral("フォルダーを作る許可がないか、ディスクに空きがありません。"));
    }
    // The process number alone could be one a crashed run had before a restart of the machine.
    m_path = QDir(m_folder).filePath(kPrefix
                                     + QStringLiteral("%1-%2")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QDateTime::currentMSecsSinceEpoch())
                                     + kSuffix);
    auto lock = std::make_unique<QLockFile>(lockPathOf(m_path));
    errno = 0;
    if (!lock->tryLock(0)) {
        const int systemError = errno;
        QString reason;
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            reason = QStringLiteral("別の shelflabels が使っています。");
            break;
        case QLockFile::PermissionError:
            reason = QStringLiteral("フォルダーに書き込む許可がありません。");
            break;
        case QLockFile::NoError:
        case QLockFile::UnknownError:
            reason = systemError != 0 ? qt_error_string(systemError)
                                      : QStringLiteral("理由はわかりません。");
            break;
        }
        return QStringLiteral("「%1」を使えませんでした。%2")
            .arg(QDir::toNativeSeparators(lockPathOf(m_path)), reason);
    }
    m_lock = std::move(lock);
    sweepLocksOfGoneRuns();
    // A run killed while it replaced its recovery file left the temporary of that save.
    removeLeftovers(m_folder, [](const QString &name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot > 0 && name.startsWith(kPrefix) && isSaveLeftoverOf(name, name.left(dot))
               && name.left(dot).endsWith(kSuffix);
    });
    return std::nullopt;
}

void RecoveryStore::sweepLocksOfGoneRuns() const
{
    // A run killed with nothing to keep leaves only its lock; one more at every such end would
    // pile up. A lock whose run still goes cannot be taken and stays; one beside a file stays
    // with the file until that is offered.
    const QDir folder(m_folder);
    for (const QFileInfo &file :
         folder.entryInfoList({kPrefix + QLatin1Char('*') + kLockSuffix}, QDir::Files)) {
        const QString path = file.absoluteFilePath();
        if (QFile::exists(folder.filePath(file.completeBaseName() + kSuffix)))
            continue;
        QLockFile gone(path);
        gone.setStaleLockTime(0);
        if (gone.tryLock(0))
            gone.unlock();
    }
}

std::optional<QString> RecoveryStore::write(const QByteArray &bytes)
{
    if (!m_lock)
        if (std::optional<QString> problem = open())
            return problem;
    return writeFileAtomically(m_path, bytes);
}

void RecoveryStore::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QStringList RecoveryStore::leftBehind() const
{
    QStringList left;
    const QDir folder(m_folder);
    const QFileInfoList files =
        folder.entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        if (path == QFileInfo(m_path).absoluteFilePath())
            continue;
        // A run that still goes holds its lock; a killed one's lock names a process that is
        // gone, which QLockFile takes for stale.
        QLockFile lock(lockPathOf(path));
        // Only a process that is gone makes a lock stale, never its age: a run may go on for days.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        left.prepend(path);  // oldest first
    }
    return left;
}

void RecoveryStore::remove(const QString &leftPath)
{
    QFile::remove(leftPath);
    QFile::remove(lockPathOf(leftPath));
}

QString RecoveryStore::setAside(const QString &leftPath)
{
    QString aside = leftPath.left(leftPath.size() - kSuffix.size())
                    + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss"))
                    + QStringLiteral(".damaged");
    QFile::remove(lockPathOf(leftPath));
    if (QFile::rename(leftPath, aside))
        return aside;
    QFile::remove(leftPath);
    return QString();
}

}  // namespace shelflabels
