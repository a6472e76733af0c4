#pragma once
// The start-up window: the sheet picture, the web address of the manual, "作成" to open the
// label entry window, "終了" and the help menu. It knows nothing of the label entry window; the
// program hands it the action that opens that window.

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;

namespace shelflabels {

class Dialogs;
class HelpWindow;

// Window places and sizes are designed in 1/1440 inch; at 96 pixels to the inch that is
// 15 units to a pixel, rounded half to even.
int twipsToPixels(int twips);
QPoint twipsToPixels(const QPoint &twips);
QSize twipsToPixels(const QSize &twips);

// The font the start-up and help windows are designed in.
QFont launcherFont();

// The web address the start-up window shows: the configured one when the build set one, else
// the file address of the first existing manual among the candidate paths, else of the first
// candidate (so the button still names where the manual belongs).
QString chooseManualAddress(const QString &configured, const QStringList &candidatePaths);
// Where the manual may be, most specific first: beside the installed program (relative to
// executableDir, so a package built for another prefix finds its own), the install prefix the
// build was configured for, and the source tree when the program runs from its build tree.
QStringList manualCandidatePaths(const QString &executableDir);
// chooseManualAddress with the build's setting and the candidates of the running program.
QString defaultManualAddress();

// The caption of the address button for the shipped manual, whose file address is its tool tip.
inline const QString kManualCaption = QStringLiteral("使い方マニュアルを開く");
// What the address button shows: the short caption for a file address (the shipped manual),
// the address itself otherwise.
QString addressButtonCaption(const QString &address);

// The start-up window's pictures, unpacked from the program's resources. Unpacking the sheet
// picture is the largest part of making the window; it needs no window, so the program does it
// on a thread of its own while the entry window is built.
struct LauncherPictures {
    QImage sheet;   // the sheet picture for a screen of one device pixel to the pixel, or none
    QImage icon;    // the program's icon
    QImage create;  // the icon of 作成
    // For a screen of that many device pixels to the pixel; any thread may read them.
    static LauncherPictures read(qreal devicePixelRatio);
};

class LauncherForm : public QMainWindow {
public:
    // openEntryWindow shows the label entry window (loading it only when it is not open). The
    // pictures are read here when none are given.
    LauncherForm(Dialogs &dialogs, std::function<void()> openEntryWindow, QWidget *parent = nullptr,
                 const std::optional<LauncherPictures> &given = {});
    ~LauncherForm() override;

    // The address Command5 opens and shows as its tool tip.
    QString webAddress() const { return m_address; }
    void setWebAddress(const QString &address);

    // Shows the one help window, making it first when there is none yet.
    void showHelp();
    // The help window, once "使い方" has made it.
    HelpWindow *helpWindow() const { return m_help.get(); }

private:
    void placeAddressButton();
    // Click of Command5: the desktop opens the address, or a message shows it.
    void openAddress();

    Dialogs &m_dialogs;
    std::function<void()> m_openEntryWindow;
    QString m_address;
    QPushButton *m_addressButton = nullptr;
    std::unique_ptr<HelpWindow> m_help;
};

}  // namespace shelflabels
