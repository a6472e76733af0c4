#pragma once
// The small help window "使い方": two lines that send the user to the address button of the
// start-up window, where the manual opens, by the caption that button shows. Escape closes it,
// and it keeps the program from ending no more than a message would.

#include <QWidget>

namespace shelflabels {

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(const QString &buttonCaption = QString(), QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace shelflabels
