/*
 * Builds small panel parts: nudgeCross makes its four buttons through makeButton, so they share
 * its focus rules, and returns a layout without a parent, which the caller must install.
 */
#include "window/PanelParts.h"

#include <QFont>
#include <QGridLayout>
#include <QPushButton>

namespace shelflabels {

QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    // In a dialog, Enter could otherwise press this button.
    b->setAutoDefault(false);
    // A click takes the focus from the box before the command runs, whatever the style says.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QGridLayout *nudgeCross(QWidget *frame, const QFont &small, const char *up, const char *left,
                        const char *right, const char *down)
{
    auto *cross = new QGridLayout;
    cross->setSpacing(0);
    const auto nudge = [&](const char *name, const char *caption, int row, int column) {
        QPushButton *b = makeButton(name, QString::fromUtf8(caption), frame);
        b->setFixedSize(26, 17);
        b->setFont(small);
        cross->addWidget(b, row, column);
    };
    // Corners and centre stay empty; with no spacing, three 26 by 17 cells each way need 78 by 51
    // pixels.
    nudge(up, "上", 0, 1);
    nudge(left, "左", 1, 0);
    nudge(right, "右", 1, 2);
    nudge(down, "下", 2, 1);
    return cross;
}

}  // namespace shelflabels
