#pragma once
// What the element panels and the price panels of the entry window are built of alike: their
// buttons, the cross of four nudges, and which nudge moves which way.

#include "pattern/PatternCommands.h"

#include <QString>
#include <array>
#include <utility>

class QFont;
class QGridLayout;
class QPushButton;
class QWidget;

namespace shelflabels {

// A button named as the window's description names it, that takes the focus when clicked.
QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent);

// The four nudges 上 / 左 / 右 / 下 in a cross, small, as every panel has them.
QGridLayout *nudgeCross(QWidget *frame, const QFont &small, const char *up, const char *left,
                        const char *right, const char *down);

// The nudge buttons' names with the direction each moves its element.
inline std::array<std::pair<const char *, NudgeDirection>, 4>
nudgeButtons(const char *up, const char *left, const char *right, const char *down)
{
    return {{{up, NudgeDirection::Up},
             {left, NudgeDirection::Left},
             {right, NudgeDirection::Right},
             {down, NudgeDirection::Down}}};
}

}  // namespace shelflabels
