/*
 * Answers dialogs from queues that a test fills beforehand. Each request is noted before its
 * answer is taken, so a question is on record even when nothing was queued for it. Yes/no
 * questions, save questions and messages share one list, which keeps their order across kinds;
 * fonts, colours and file names have lists of their own.
 */
#include "ScriptedDialogs.h"

using namespace shelflabels;

namespace shelflabels {

namespace {
// Takes the queue by reference, so an answer is used once: with true and false queued, the first
// call gets true, the second false, a third the fallback.
template <typename T> T takeFirstOr(QList<T> &queue, T fallback)
{
    return queue.isEmpty() ? fallback : queue.takeFirst();
}
}  // namespace

bool ScriptedDialogs::askYesNo(const QString &text, const QString &title, MessageIcon icon,
                               bool noIsDefault)
{
    asked.append({QStringLiteral("yesno"), text, title, icon, noIsDefault});
    return takeFirstOr(yesNoAnswers, false);
}

SaveAnswer ScriptedDialogs::askToSave(const QString &text)
{
    asked.append({QStringLiteral("save"), text, QString(), MessageIcon::None, false});
    return takeFirstOr(saveQuestionAnswers, SaveAnswer::Cancel);
}

void ScriptedDialogs::showMessage(const QString &text, const QString &title, MessageIcon icon)
{
    asked.append({QStringLiteral("message"), text, title, icon, false});
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(const FontChoice &initial)
{
    fontInitials.append(initial);
    return takeFirstOr(fontAnswers, std::optional<FontChoice>{});
}

// Counts as a colour dialog opened on no colour: the other overload records the std::nullopt.
std::optional<Colour> ScriptedDialogs::chooseColour() { return chooseColour(std::nullopt); }

std::optional<Colour> ScriptedDialogs::chooseColour(std::optional<Colour> initial)
{
    ++colourDialogs;
    colourInitials.append(initial);
    return takeFirstOr(colourAnswers, std::optional<Colour>{});
}

std::optional<QString> ScriptedDialogs::openFileName(const QStringList &filters)
{
    fileFilters.append(filters);
    return takeFirstOr(openAnswers, std::optional<QString>{});
}

std::optional<QString> ScriptedDialogs::saveFileName(const QStringList &filters,
                                                     const QString &startFolder)
{
    fileFilters.append(filters);
    saveStartFolders.append(startFolder);
    return takeFirstOr(saveAnswers, std::optional<QString>{});
}

}  // namespace shelflabels
