#include "window/HelpWindow.h"

#include "window/LauncherForm.h"

#include <QKeyEvent>
#include <QLabel>

namespace shelflabels {

HelpWindow::HelpWindow(const QString &buttonCaption, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("help01"));
    // Not a window the program runs for: closing the last main window ends it, help or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("使い方"));
    setFont(launcherFont());

    const struct {
        const char *name;
        const char *text;
        int x, y, width, height;
    } labels[] = {
        {"Label1", "使い方やバージョンアップについては", 720, 840, 3615, 375},
        {"Label2", "画面の上のＵＲＬをクリックしてください", 720, 1200, 3255, 375},
    };
    QSize needed = twipsToPixels(QSize(4680, 2175));
    // The button names the manual when it opens the one shipped with the program, and shows
    // the web address otherwise: the sentence names what the clerk sees.
    const QString second =
        buttonCaption == kManualCaption
            ? QStringLiteral("画面の上の「%1」をクリックしてください").arg(kManualCaption)
            : QString::fromUtf8(labels[1].text);
    for (const auto &l : labels) {
        auto *label = new QLabel(&l == &labels[1] ? second : QString::fromUtf8(l.text), this);
        label->setObjectName(QString::fromLatin1(l.name));
        QRect place(twipsToPixels(QPoint(l.x, l.y)), twipsToPixels(QSize(l.width, l.height)));
        // The designed width fits the text in the designed font only; a larger desktop font
        // would cut the sentence off, so the label grows to its text and the window with it.
        place.setWidth(qMax(place.width(), label->sizeHint().width()));
        place.setHeight(qMax(place.height(), label->sizeHint().height()));
        label->setGeometry(place);
        needed = needed.expandedTo(QSize(place.right() + 1 + place.left(), place.bottom() + 1));
    }
    setFixedSize(needed);
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace shelflabels
