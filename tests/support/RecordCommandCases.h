#pragma once
// The record commands' cases, one table for the tests of the commands themselves and of the
// window's buttons: the sheet before (as sample numbers), the answer to the command's question,
// and the sheet, the current label, the question and whether the label is shown afterwards.

#include "SampleRecords.h"
#include "ScriptedDialogs.h"
#include "sheet/RecordCommands.h"

#include <QList>
#include <optional>

namespace shelflabels {

struct RecordCommandCase {
    const char *name;
    const char *button;  // the window's button for the command
    void (*command)(LabelSheet &, EntryView &);
    QList<int> before;  // the sample each label holds, 0: empty
    int current;
    std::optional<bool> answer;  // to the question the command asks
    QList<int> after;
    int currentAfter;
    std::optional<AskedMessage> asked;  // the one question or message
    // The command ends in the JAN box, the label shown with its frame and counter; false: it
    // showed nothing and left the focus where it was.
    bool shows;
    bool wiring;  // the window's one row for the button
};

inline QList<RecordCommandCase> recordCommandCases()
{
    const QList<int> full = numbers(1, 30);
    const auto with = [](QList<int> labels, int label, int sample) {
        labels[label - 1] = sample;
        return labels;
    };
    const QList<int> empty(30, 0);
    const QList<int> upTo29 = with(full, 30, 0);
    const AskedMessage deleteQuestion{QStringLiteral("yesno"), QStringLiteral("削除しますか?。"),
                                      QStringLiteral("削除"), MessageIcon::Critical, true};
    const AskedMessage insertRefused{QStringLiteral("message"),
                                     QStringLiteral("最後尾にデータがあります。挿入できません。"),
                                     QStringLiteral("エラー"), MessageIcon::Critical, false};
    const AskedMessage clearQuestion{QStringLiteral("yesno"),
                                     QStringLiteral("データを全部クリアしますか？"), QString(),
                                     MessageIcon::None, false};
    const std::nullopt_t none = std::nullopt;
    return {
        {"<< from 17", "cmdfirst", goToFirstLabel, full, 17, none, full, 1, none, true, true},
        {"< from 5", "cmdprevious", goToPreviousLabel, full, 5, none, full, 4, none, true, true},
        {"< at 1 stays", "cmdprevious", goToPreviousLabel, full, 1, none, full, 1, none, true,
         false},
        {"> from 5", "Cmdnext", goToNextLabel, full, 5, none, full, 6, none, true, true},
        {"> at 30 stays", "Cmdnext", goToNextLabel, full, 30, none, full, 30, none, true, false},
        {">> from 5", "Cmdlast", goToLastLabel, full, 5, none, full, 30, none, true, true},
        {"clear label 8", "クリア", clearCurrentLabel, full, 8, none, with(full, 8, 0), 8, none,
         true, true},
        // The copy moves on to the next label, so pressing again copies on.
        {"copy label 3 into 4", "コピー", copyPreviousLabel, with(with(empty, 3, 3), 4, 4), 4, none,
         with(with(empty, 3, 3), 4, 3), 5, none, true, true},
        {"copy at label 30 stays there", "コピー", copyPreviousLabel, with(empty, 29, 29), 30, none,
         with(with(empty, 29, 29), 30, 29), 30, none, true, false},
        {"copy at label 1 copies nothing", "コピー", copyPreviousLabel, with(empty, 1, 1), 1, none,
         with(empty, 1, 1), 1, none, true, false},
        {"copy label 1 to all from label 7", "全コピー", copyFirstLabelToAll, full, 7, none,
         QList<int>(30, 1), 7, none, true, true},
        {"delete label 3", "削除", deleteLabel, full, 3, true,
         QList{1, 2} + numbers(4, 30) + QList{0}, 3, deleteQuestion, true, true},
        {"delete label 30", "削除", deleteLabel, full, 30, true, upTo29, 30, deleteQuestion, true,
         false},
        {"delete answered No", "削除", deleteLabel, full, 3, false, full, 3, deleteQuestion, true,
         false},
        {"insert at label 3", "挿入", insertLabel, upTo29, 3, none, QList{1, 2, 0} + numbers(3, 29),
         3, none, true, true},
        {"insert at label 30", "挿入", insertLabel, upTo29, 30, none, upTo29, 30, none, true,
         false},
        {"insert refused while label 30 is in use", "挿入", insertLabel, full, 3, none, full, 3,
         insertRefused, true, false},
        {"clear sheet", "全クリア", clearSheet, full, 12, true, empty, 12, clearQuestion, true,
         true},
        {"clear sheet answered No", "全クリア", clearSheet, full, 12, false, full, 12,
         clearQuestion, false, false},
    };
}

}  // namespace shelflabels
