#include "window/LauncherForm.h"

#include "surface/SheetGeometry.h"
#include "view/Dialogs.h"
#include "window/HelpWindow.h"
#include "window/WindowFonts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

// The build passes these in; a build without them still runs, finding no installed manual.
#ifndef SHELFLABELS_MANUAL_URL
#define SHELFLABELS_MANUAL_URL ""
#endif
#ifndef SHELFLABELS_MANUAL_RELATIVE
#define SHELFLABELS_MANUAL_RELATIVE ""
#endif
#ifndef SHELFLABELS_MANUAL_INSTALLED
#define SHELFLABELS_MANUAL_INSTALLED ""
#endif
#ifndef SHELFLABELS_MANUAL_SOURCE
#define SHELFLABELS_MANUAL_SOURCE ""
#endif
#ifndef SHELFLABELS_BUILD_TREE
#define SHELFLABELS_BUILD_TREE ""
#endif

// The pictures live in a static library, whose resource table the linker would drop unless
// something names it.
static void initLauncherResources() { Q_INIT_RESOURCE(resources); }

namespace shelflabels {

int twipsToPixels(int twips) { return roundHalfEven(twips / 15.0); }

QPoint twipsToPixels(const QPoint &twips)
{
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

QSize twipsToPixels(const QSize &twips)
{
    return {twipsToPixels(twips.width()), twipsToPixels(twips.height())};
}

QFont launcherFont()
{
    // Mapped to IPA P Gothic at start like the other Windows faces.
    return windowFont(QStringLiteral("MS UI Gothic"), 9);
}

QString chooseManualAddress(const QString &configured, const QStringList &candidatePaths)
{
    if (!configured.isEmpty())
        return configured;
    for (const QString &path : candidatePaths)
        if (QFileInfo(path).isFile())
            return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    return candidatePaths.isEmpty() ? QString()
                                    : QUrl::fromLocalFile(candidatePaths.first()).toString();
}

QStringList manualCandidatePaths(const QString &executableDir)
{
    QStringList paths;
    const QString relative = QString::fromUtf8(SHELFLABELS_MANUAL_RELATIVE);
    if (!relative.isEmpty())
        paths << QDir::cleanPath(QDir(executableDir).filePath(relative));
    const QString installed = QString::fromUtf8(SHELFLABELS_MANUAL_INSTALLED);
    const QString source = QString::fromUtf8(SHELFLABELS_MANUAL_SOURCE);
    const QString buildTree = QString::fromUtf8(SHELFLABELS_BUILD_TREE);
    // Started from its build tree the program shows the manual of its own sources, not an older
    // one some earlier install left behind.
    const bool inBuildTree =
        !buildTree.isEmpty()
        && QDir::cleanPath(executableDir).startsWith(QDir::cleanPath(buildTree) + QLatin1Char('/'));
    if (inBuildTree && !source.isEmpty())
        paths << source;
    if (!installed.isEmpty())
        paths << installed;
    if (!inBuildTree && !source.isEmpty())
        paths << source;
    paths.removeDuplicates();
    return paths;
}

QString defaultManualAddress()
{
    return chooseManualAddress(QString::fromUtf8(SHELFLABELS_MANUAL_URL),
                               manualCandidatePaths(QCoreApplication::applicationDirPath()));
}

namespace {

const QString kSheetPicture = QStringLiteral(":/images/sheet.png");

// The picture for a screen of that many device pixels to the pixel. An icon holding both
// files gives each screen the sharp one, but reads and unpacks both as it is made, most of the
// start-up window's work; a plain screen gets the one file drawn for it, the one the icon gives.
QPixmap sheetPicture(const QImage &plain, const QSize &size, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1.0 && plain.size() == size)
        return QPixmap::fromImage(plain);
    return QIcon(kSheetPicture).pixmap(size, devicePixelRatio);
}

}  // namespace

LauncherPictures LauncherPictures::read(qreal devicePixelRatio)
{
    initLauncherResources();
    LauncherPictures pictures;
    if (devicePixelRatio == 1.0)
        pictures.sheet = QImage(kSheetPicture, "PNG");
    pictures.icon = QImage(QStringLiteral(":/images/icon-256.png"));
    pictures.create = QImage(QStringLiteral(":/images/create.png"));
    return pictures;
}

LauncherForm::LauncherForm(Dialogs &dialogs, std::function<void()> openEntryWindow, QWidget *parent,
                           const std::optional<LauncherPictures> &given)
    : QMainWindow(parent), m_dialogs(dialogs), m_openEntryWindow(std::move(openEntryWindow))
{
    initLauncherResources();
    const LauncherPictures pictures =
        given ? *given : LauncherPictures::read(qGuiApp->devicePixelRatio());
    setObjectName(QStringLiteral("LauncherForm"));
    setWindowTitle(QStringLiteral("ソルビナ(A4-30面版） Ver 1.1"));
    // The start-up window is where the program's resources first load, so it gives every
    // window of the program (entry window, help, message boxes) the icon the desktop shows.
    const QIcon icon(QPixmap::fromImage(pictures.icon));
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(icon);
    setWindowIcon(icon);
    setFont(launcherFont());

    auto *help = menuBar()->addAction(QStringLiteral("使い方"));
    help->setObjectName(QStringLiteral("HELP1"));
    connect(help, &QAction::triggered, this, &LauncherForm::showHelp);

    auto *client = new QWidget(this);
    client->setFixedSize(twipsToPixels(QSize(10170, 7665)));
    setCentralWidget(client);
    // The window is a fixed design: a picture and three buttons at their places.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto *picture = new QLabel(client);
    picture->setObjectName(QStringLiteral("Picture1"));
    const QSize pictureSize = twipsToPixels(QSize(9615, 6375));
    picture->setGeometry(QRect(twipsToPixels(QPoint(240, 480)), pictureSize));
    picture->setPixmap(sheetPicture(pictures.sheet, pictureSize, qGuiApp->devicePixelRatio()));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);

    m_addressButton = new QPushButton(client);
    m_addressButton->setObjectName(QStringLiteral("Command5"));
    connect(m_addressButton, &QPushButton::clicked, this, &LauncherForm::openAddress);

    auto *create = new QPushButton(QStringLiteral("作成"), client);
    create->setObjectName(QStringLiteral("Command1"));
    create->setGeometry(QRect(twipsToPixels(QPoint(1200, 7080)), twipsToPixels(QSize(1935, 375))));
    create->setIcon(QIcon(QPixmap::fromImage(pictures.create)));
    create->setIconSize(QSize(18, 18));
    connect(create, &QPushButton::clicked, this, [this] {
        if (m_openEntryWindow)
            m_openEntryWindow();
    });

    auto *quit = new QPushButton(QStringLiteral("終了"), client);
    quit->setObjectName(QStringLiteral("Command4"));
    quit->setGeometry(QRect(twipsToPixels(QPoint(3480, 7080)), twipsToPixels(QSize(1455, 375))));
    // Closes this window only: the program goes on while another of its windows is open.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    setWebAddress(defaultManualAddress());

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft() + twipsToPixels(QPoint(1725, 1185)));
}

LauncherForm::~LauncherForm() = default;

QString addressButtonCaption(const QString &address)
{
    // The shipped manual's file address says nothing to a clerk and runs past the button; a
    // web address is what the user may want to read and type elsewhere.
    if (QUrl(address).isLocalFile())
        return kManualCaption;
    // A button caption takes "&" for a mnemonic; an address with a query keeps its own.
    QString caption = address;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

void LauncherForm::setWebAddress(const QString &address)
{
    m_address = address;
    m_addressButton->setText(addressButtonCaption(address));
    m_addressButton->setToolTip(address);
    placeAddressButton();
}

void LauncherForm::openAddress()
{
    if (m_dialogs.openUrl(m_address))
        return;
    // Without a browser nothing at all would happen; the address lets the clerk open it
    // elsewhere.
    m_dialogs.showMessage(QStringLiteral("このアドレスを開けるプログラムが見つかりません。\n"
                                         "ブラウザーで次のアドレスを開いてください。\n\n%1")
                              .arg(m_address),
                          QString(), MessageIcon::Exclamation);
}

void LauncherForm::placeAddressButton()
{
    // A file address of the manual is longer than the designed button; the button grows about
    // its centre so the whole address stays readable, but never past the picture's edges.
    QRect place(twipsToPixels(QPoint(3720, 120)), twipsToPixels(QSize(3015, 255)));
    const QRect limits(twipsToPixels(QPoint(240, 0)), twipsToPixels(QSize(9615, 480)));
    const int textWidth = m_addressButton->fontMetrics().horizontalAdvance(
        m_addressButton->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    const int wanted = qMin(textWidth + 16, limits.width());
    if (wanted > place.width()) {
        const int centre = place.center().x();
        place.setWidth(wanted);
        place.moveLeft(qBound(limits.left(), centre - wanted / 2, limits.right() + 1 - wanted));
    }
    // Tall enough for the text in the font it has, but not into the picture.
    place.setHeight(qBound(place.height(), m_addressButton->fontMetrics().height() + 6,
                           limits.bottom() - place.top() - 1));
    m_addressButton->setGeometry(place);
}

void LauncherForm::showHelp()
{
    // A window of its own, not a child: closing the start-up window leaves it open.
    if (!m_help)
        m_help = std::make_unique<HelpWindow>(m_addressButton->text());
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

}  // namespace shelflabels
