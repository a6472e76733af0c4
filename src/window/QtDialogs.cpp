#include "window/QtDialogs.h"

#include "window/ProgramSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace shelflabels {

namespace {
QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOrApplication(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// The first suffix pattern of a name filter ("... (*.csv)" gives "csv"); none for "*".
QString suffixOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

const QString kFontSample = QStringLiteral("棚札 ラベル 123");

// Labels are Japanese: the dialog lists only the families that can write it, and the choice of
// writing system, which would bring the others back, is not offered.
void keepToJapaneseFamilies(QFontDialog &dialog)
{
    const QString japanese = QFontDatabase::writingSystemName(QFontDatabase::Japanese);
    for (QComboBox *systems : dialog.findChildren<QComboBox *>()) {
        const int index = systems->findText(japanese);
        if (index < 0)
            continue;
        systems->setCurrentIndex(index);
        // The dialog filters its lists on this signal only, not on the current index.
        emit systems->activated(index);
        systems->hide();
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->buddy() == systems)
                label->hide();
    }
    // Set after the writing system, which puts a sample of its own. The sample takes only the
    // height the effects beside it left, and they are hidden: without a height of its own it
    // would show nothing.
    if (auto *sample = dialog.findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"))) {
        sample->setText(kFontSample);
        sample->setMinimumHeight(std::max(80, 4 * dialog.fontMetrics().height()));
    }
}
}  // namespace

bool QtDialogs::askYesNo(const QString &text, const QString &title, MessageIcon icon,
                         bool noIsDefault)
{
    QMessageBox box(toQtIcon(icon), titleOrApplication(title), text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(noIsDefault ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::askChoice(const QString &text, const QString &title, const QString &yes,
                          const QString &no)
{
    QMessageBox box(QMessageBox::Question, titleOrApplication(title), text, QMessageBox::NoButton,
                    m_parent);
    QPushButton *first = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *second = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.setEscapeButton(second);
    box.exec();
    return box.clickedButton() == first;
}

SaveAnswer QtDialogs::askToSave(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, titleOrApplication(QString()), text,
                    QMessageBox::NoButton, m_parent);
    QPushButton *save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton *dontSave =
        box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == dontSave)
        return SaveAnswer::DontSave;
    return SaveAnswer::Cancel;
}

void QtDialogs::showMessage(const QString &text, const QString &title, MessageIcon icon)
{
    QMessageBox box(toQtIcon(icon), titleOrApplication(title), text, QMessageBox::Ok, m_parent);
    // A message may name a file or an address the user wants to copy.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

std::optional<FontChoice> QtDialogs::chooseFont(const FontChoice &initial)
{
    // The caller names the face installed here (a Windows face's stand-in), so the dialog can
    // select it.
    QFont font(initial.name);
    if (initial.size > 0)
        font.setPointSizeF(initial.size);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    QFontDialog dialog(font, m_parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The choice is face, size and style only: the dialog's effects (underline, strikeout)
    // would be ignored, so they are not offered. They are the group made of check boxes.
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
        if (!group->findChildren<QCheckBox *>().isEmpty())
            group->hide();
    keepToJapaneseFamilies(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    return FontChoice{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

std::optional<Colour> QtDialogs::chooseColour(std::optional<Colour> initial)
{
    if (!initial)
        initial = m_lastColour;
    // Qt's dialog keeps its custom colours for the session, as one shared dialog would.
    const QColor chosen =
        QColorDialog::getColor(initial ? toQColor(*initial) : QColor(Qt::black), m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    m_lastColour = fromQColor(chosen);
    return m_lastColour;
}

std::optional<QString> QtDialogs::openFileName(const QStringList &filters)
{
    QFileDialog dialog(m_parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(filters);
    dialog.setDirectory(fileDialogStartFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    rememberFileFolder(path);
    return path;
}

std::optional<QString> QtDialogs::saveFileName(const QStringList &filters,
                                               const QString &startFolder)
{
    QFileDialog dialog(m_parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The save command asks its own question about an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(filters);
    dialog.setDirectory(startFolder.isEmpty() ? fileDialogStartFolder() : startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = dialog.selectedFiles().first();
    const QString suffix = suffixOfFilter(dialog.selectedNameFilter());
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    rememberFileFolder(path);
    return path;
}

bool QtDialogs::openUrl(const QString &address)
{
    // False only when the desktop has nothing to hand the address to; what a started browser
    // does with it is beyond the program.
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

std::optional<PrintedLengths> QtDialogs::askPrintedLengths(const QString &printer,
                                                           double horizontal, double vertical)
{
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("印刷の補正"));
    dialog.setWindowTitle(QStringLiteral("印刷の補正"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(QStringLiteral("プリンター「%1」で印刷したテスト印刷の定規の長さを、"
                                            "0.1 mm まで測って入力してください。")
                                 .arg(printer),
                             &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    // A correction of at most a percent either way: what a ruler can measure beyond it is a
    // misreading, not a printer.
    const auto box = [&](const QString &name, double printed) {
        auto *spin = new QDoubleSpinBox(&dialog);
        spin->setObjectName(name);
        spin->setDecimals(1);
        spin->setSingleStep(0.1);
        spin->setRange(printed * 0.98, printed * 1.02);
        spin->setValue(printed);
        spin->setSuffix(QStringLiteral(" mm"));
        return spin;
    };
    QDoubleSpinBox *across = box(QStringLiteral("横"), horizontal);
    QDoubleSpinBox *down = box(QStringLiteral("縦"), vertical);
    form->addRow(QStringLiteral("横 (%1 mm の定規)").arg(horizontal), across);
    form->addRow(QStringLiteral("縦 (%1 mm の定規)").arg(vertical), down);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintedLengths{across->value(), down->value()};
}

}  // namespace shelflabels
