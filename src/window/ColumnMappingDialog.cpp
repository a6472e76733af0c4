/*
 * Builds a form with one combo box per product field, each offering the columns of the list's
 * first line, and turns the choices back into a ColumnMapping. The constructor fills the widgets
 * from the start mapping; mapping() reads them afresh at each call, both for the caller and to
 * decide whether OK is enabled.
 */
#include "window/ColumnMappingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelflabels {

ColumnMappingDialog::ColumnMappingDialog(const QStringList &firstLine, const ColumnMapping &start,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("列の対応"));
    setWindowTitle(QStringLiteral("商品リストの列"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("商品リストの見出しから列が分かりませんでした。\n"
                       "それぞれの項目が何列目にあるかを選んでください。次からは同じ見出しの"
                       "リストにこの対応を使います。"),
        this));
    auto *frame = new QGroupBox(QStringLiteral("列"), this);
    frame->setObjectName(QStringLiteral("列"));
    auto *form = new QFormLayout(frame);
    const QStringList captions = productColumnCaptions();
    for (int c = 0; c < kProductColumnCount; ++c) {
        auto *combo = new QComboBox(frame);
        combo->setObjectName(captions.at(c));
        combo->addItem(QStringLiteral("(なし)"), -1);
        // The caption counts from 1 but the item's data from 0: the third column reads "3 列目" and
        // carries 2. Cell text is cut to 20 characters.
        for (int i = 0; i < firstLine.size(); ++i)
            combo->addItem(QStringLiteral("%1 列目: %2").arg(i + 1).arg(firstLine.at(i).left(20)),
                           i);
        // Column 2 is found at index 3, behind (なし). A column past the end of this list gives -1,
        // which max turns into index 0, so the field starts unassigned.
        combo->setCurrentIndex(std::max(0, combo->findData(start.columns[std::size_t(c)])));
        form->addRow(captions.at(c), combo);
        m_choices[std::size_t(c)] = combo;
    }
    layout->addWidget(frame);
    m_header = new QCheckBox(QStringLiteral("1 行目は見出し(&H)"), this);
    m_header->setObjectName(QStringLiteral("見出し行"));
    m_header->setChecked(start.firstLineIsHeader);
    layout->addWidget(m_header);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取り込む"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    const auto needJan = [this, ok] { ok->setEnabled(mapping().usable()); };
    connect(m_choices[std::size_t(ProductColumn::Jan)], &QComboBox::currentIndexChanged, this,
            needJan);
    // Run once by hand, since the combo got its starting index before the connection existed. It
    // calls mapping(), so the combos and m_header must already be created.
    needJan();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ColumnMapping ColumnMappingDialog::mapping() const
{
    ColumnMapping m;
    for (int c = 0; c < kProductColumnCount; ++c)
        m.columns[std::size_t(c)] = m_choices[std::size_t(c)]->currentData().toInt();
    m.firstLineIsHeader = m_header->isChecked();
    return m;
}

}  // namespace shelflabels
