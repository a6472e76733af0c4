/*
 * Supplies the file filters and the fallbacks a Dialogs subclass inherits, which forward to its
 * pure virtual functions.
 */
#include "view/Dialogs.h"

namespace shelflabels {

QStringList labelFileFilters()
{
    return {QStringLiteral("テキスト ファイル (*.csv)"),
            QStringLiteral("テキスト ファイル (*.txt)"), QStringLiteral("すべてのファイル (*)")};
}

std::optional<Colour> Dialogs::chooseColour(std::optional<Colour>) { return chooseColour(); }

bool Dialogs::askChoice(const QString &text, const QString &title, const QString &, const QString &)
{
    // Yes stands for the first caption; false keeps it the default.
    return askYesNo(text, title, MessageIcon::Question, false);
}

}  // namespace shelflabels
