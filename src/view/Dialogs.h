#pragma once
// Every dialog the commands show: questions, messages, font, colour, file and the system's
// "open" action on a web address (the printer dialog is printing's own). A cancelled dialog is
// an empty optional.

#include "surface/Colour.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace shelflabels {

// The title of every error message the program shows.
inline const QString kErrorTitle = QStringLiteral("エラー");

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

// The answers to the question before changes that are in no file would be lost.
enum class SaveAnswer { Save, DontSave, Cancel };

struct FontChoice {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
};

// The lengths the clerk measured on paper of the test page's two rulers, in millimetres.
struct PrintedLengths {
    double horizontal = 0;
    double vertical = 0;
};

// The file-type filters of the open and save dialogs, in the program's own wording.
QStringList labelFileFilters();

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with Yes and No; true only when the answer is Yes. An empty title shows
    // the application's title.
    virtual bool askYesNo(const QString &text, const QString &title, MessageIcon icon,
                          bool noIsDefault) = 0;
    // A question with two buttons of their own captions ("更新する", "更新しない"); true only for
    // the first, whose button is the default. Dialogs that cannot name buttons ask Yes or No.
    virtual bool askChoice(const QString &text, const QString &title, const QString &yes,
                           const QString &no);
    // A question with the buttons 保存, 保存しない and キャンセル; closing the box cancels.
    virtual SaveAnswer askToSave(const QString &text) = 0;
    // A message box with one OK button.
    virtual void showMessage(const QString &text, const QString &title, MessageIcon icon) = 0;
    // Screen and printer fonts, no effects; opens with the given style.
    virtual std::optional<FontChoice> chooseFont(const FontChoice &initial) = 0;
    // Opens with the colour the previous colour dialog left.
    virtual std::optional<Colour> chooseColour() = 0;
    // Opens on the given colour, as Qt's dialog would start white otherwise; without one, as
    // above. Dialogs that cannot start on a colour fall back to the form above.
    virtual std::optional<Colour> chooseColour(std::optional<Colour> initial);
    virtual std::optional<QString> openFileName(const QStringList &filters) = 0;
    // Opens in startFolder when one is given, else where the previous file dialog was left
    // (the documents folder at first).
    virtual std::optional<QString> saveFileName(const QStringList &filters,
                                                const QString &startFolder) = 0;
    // The desktop's "open" action on an address; false when nothing there can open it.
    virtual bool openUrl(const QString &address) = 0;
    // 印刷の補正: asks how long the test page's rulers of horizontal and vertical mm came out on
    // the named printer's paper, to a tenth of a millimetre ("横 149.2 mm, 縦 251.0 mm").
    virtual std::optional<PrintedLengths> askPrintedLengths(const QString &printer,
                                                            double horizontal, double vertical) = 0;
};

}  // namespace shelflabels
