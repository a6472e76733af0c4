#include "textio/TextFile.h"

#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TextFileContent readShiftJisFile(const QString &path)
{
    TextFileContent content;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        if (QFileInfo::exists(path)) {
            content.status = TextFileStatus::Unreadable;
            content.errorText = QStringLiteral("ファイルではありません。");
        }
        return content;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        content.status = TextFileStatus::Unreadable;
        content.errorText = file.errorString();
        return content;
    }
    // Read one byte past the limit instead of trusting the size, which a file that grows or a
    // special file does not tell truthfully.
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes) {
        content.status = TextFileStatus::TooLarge;
        return content;
    }
    if (file.error() != QFileDevice::NoError) {
        content.status = TextFileStatus::Unreadable;
        content.errorText = file.errorString();
        return content;
    }
    content.status = TextFileStatus::Read;
    content.text = decodeShiftJis(bytes);
    return content;
}

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto failure = [&](const QString &reason) {
        return QStringLiteral("「%1」に書き込めませんでした。\n%2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}
