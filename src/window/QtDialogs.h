#pragma once
// The Dialogs of the running program: Qt's message boxes and its font, colour and file
// dialogs, and the desktop's "open" action for web addresses.

#include "view/Dialogs.h"

#include <QString>
#include <optional>

class QWidget;

namespace shelflabels {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    bool askYesNo(const QString &text, const QString &title, MessageIcon icon,
                  bool noIsDefault) override;
    SaveAnswer askToSave(const QString &text) override;
    bool askChoice(const QString &text, const QString &title, const QString &yes,
                   const QString &no) override;
    void showMessage(const QString &text, const QString &title, MessageIcon icon) override;
    std::optional<FontChoice> chooseFont(const FontChoice &initial) override;
    std::optional<Colour> chooseColour() override { return chooseColour(std::nullopt); }
    std::optional<Colour> chooseColour(std::optional<Colour> initial) override;
    std::optional<QString> openFileName(const QStringList &filters) override;
    std::optional<QString> saveFileName(const QStringList &filters,
                                        const QString &startFolder) override;
    bool openUrl(const QString &address) override;
    std::optional<PrintedLengths> askPrintedLengths(const QString &printer, double horizontal,
                                                    double vertical) override;

private:
    QWidget *m_parent;
    // One shared dialog component keeps its settings from one use to the next.
    std::optional<Colour> m_lastColour;
};

}  // namespace shelflabels
