#pragma once
// Writing lines of comma-separated items: quoted texts, decimal integers, #TRUE#/#FALSE#,
// commas with no spaces, CR LF after every line.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace shelflabels {

struct ItemWriter {
    QString text;  // the lines written so far, each ending in CR LF
    // Fields that hold characters code page 932 lacks, each as "name: character"; nothing may
    // be written to disk while this is not empty.
    QStringList unencodable;
    bool lineStarted = false;
};

// A quoted text. A double quote would end the item early for every reader of the format and a
// line break would end the line, so they are stored as "”" and a space; the look-alikes of
// mapToCp932LookAlikes are mapped. fieldName names the field in the unencodable list.
void writeTextItem(ItemWriter &writer, const QString &value, const QString &fieldName);
void writeNumberItem(ItemWriter &writer, qint64 value);
void writeTruthItem(ItemWriter &writer, bool value);
void endItemLine(ItemWriter &writer);

// The text as writeTextItem stores it, without the quotes.
QString storableText(const QString &value);

// One Japanese message listing the fields that cannot be saved, or empty when there are none.
QString unencodableMessage(const ItemWriter &writer);

}  // namespace shelflabels
