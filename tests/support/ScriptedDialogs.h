#pragma once
// Dialogs that answer from a script and record what was asked, for tests.

#include "view/Dialogs.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace shelflabels {

struct AskedMessage {
    QString kind;  // "yesno", "save" or "message"
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    bool noIsDefault = false;
};

class ScriptedDialogs : public Dialogs {
public:
    // Answers are taken front first; an empty queue answers No / cancels.
    QList<bool> yesNoAnswers;
    QList<SaveAnswer> saveQuestionAnswers;  // an empty queue cancels
    QList<std::optional<FontChoice>> fontAnswers;
    QList<std::optional<Colour>> colourAnswers;
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> saveAnswers;
    QList<std::optional<PrintedLengths>> lengthAnswers;
    QStringList lengthPrinters;  // the printer each 印刷の補正 asked for

    QList<AskedMessage> asked;
    QList<FontChoice> fontInitials;
    QStringList openedUrls;
    bool urlsOpen = true;  // whether the desktop has something that opens an address
    int colourDialogs = 0;
    QList<std::optional<Colour>> colourInitials;  // what each colour dialog opened on
    QList<QStringList> fileFilters;
    QStringList saveStartFolders;  // what each save dialog was asked to open in

    bool askYesNo(const QString &text, const QString &title, MessageIcon icon,
                  bool noIsDefault) override;
    SaveAnswer askToSave(const QString &text) override;
    void showMessage(const QString &text, const QString &title, MessageIcon icon) override;
    std::optional<FontChoice> chooseFont(const FontChoice &initial) override;
    std::optional<Colour> chooseColour() override;
    std::optional<Colour> chooseColour(std::optional<Colour> initial) override;
    std::optional<QString> openFileName(const QStringList &filters) override;
    std::optional<QString> saveFileName(const QStringList &filters,
                                        const QString &startFolder) override;
    std::optional<PrintedLengths> askPrintedLengths(const QString &printer, double, double) override
    {
        lengthPrinters.append(printer);
        return lengthAnswers.isEmpty() ? std::nullopt : lengthAnswers.takeFirst();
    }
    bool openUrl(const QString &address) override
    {
        openedUrls.append(address);
        return urlsOpen;
    }
};

}  // namespace shelflabels
