/*
 * Builds the text of an item file in memory, one item after another. Each write function goes
 * through startItem, which places the comma, and endItemLine closes the line. Characters that
 * cannot be stored do not stop the writing; they collect in the writer until unencodableMessage
 * turns them into one message.
 */
#include "textio/ItemWriter.h"

#include "textio/ShiftJis.h"

namespace shelflabels {

namespace {

void startItem(ItemWriter &writer)
{
    if (writer.lineStarted)
        writer.text += u',';
    writer.lineStarted = true;
}

}  // namespace

QString storableText(const QString &value)
{
    QString text = mapToCp932LookAlikes(value);
    // The pair goes first so that it becomes one space: "a\r\nb" gives "a b", not two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'"', u'\u201D');
    return text;
}

void writeTextItem(ItemWriter &writer, const QString &value, const QString &fieldName)
{
    const QString text = storableText(value);
    // Checked after the replacements, so a line break or quote in value is not reported.
    if (const std::optional<QString> bad = firstUnencodableCharacter(text))
        writer.unencodable.append(QStringLiteral("%1：「%2」").arg(fieldName, *bad));
    startItem(writer);
    writer.text += u'"';
    writer.text += text;
    writer.text += u'"';
}

void writeNumberItem(ItemWriter &writer, qint64 value)
{
    startItem(writer);
    writer.text += QString::number(value);
}

void writeTruthItem(ItemWriter &writer, bool value)
{
    startItem(writer);
    writer.text += value ? QLatin1String("#TRUE#") : QLatin1String("#FALSE#");
}

void endItemLine(ItemWriter &writer)
{
    writer.text += QLatin1String("\r\n");
    writer.lineStarted = false;
}

QString unencodableMessage(const ItemWriter &writer)
{
    if (writer.unencodable.isEmpty())
        return {};
    return QStringLiteral("Shift-JIS で保存できない文字があるため、保存しませんでした。\n%1\n"
                          "この文字を別の文字に置き換えてから保存してください。")
        .arg(writer.unencodable.join(u'\n'));
}

}  // namespace shelflabels
