/*
 * Shows what an import is about to read in a modal dialog and turns the clerk's reaction into one
 * ImportPreviewAnswer. The dialog is built afresh for each call from the preview it is given, and
 * reads no file itself. Both the import button and a change of sheet close it as accepted, so the
 * kind in the answer, not the dialog's result, tells the two apart.
 */
#include "window/QtImportPreview.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shelflabels {

ImportPreviewAnswer QtImportPreview::confirm(const ImportPreview &preview)
{
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("取り込みの確認"));
    dialog.setWindowTitle(QStringLiteral("商品リストの取り込み"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("「%1」を次のように読みます。よければ「取り込む」を押してください。")
            .arg(QFileInfo(preview.path).fileName()),
        &dialog));

    // Filled in by the handlers below through references; they run only while exec() does, so
    // answer and preview outlive their use.
    ImportPreviewAnswer answer;
    // Without sheet names there is nothing to choose, and the box is left out.
    if (!preview.sheetNames.isEmpty()) {
        auto *sheetBox = new QGroupBox(QStringLiteral("シート"), &dialog);
        sheetBox->setObjectName(QStringLiteral("シート"));
        auto *sheetLayout = new QVBoxLayout(sheetBox);
        auto *sheets = new QComboBox(sheetBox);
        sheets->setObjectName(QStringLiteral("シートの選択"));
        sheets->setAccessibleName(QStringLiteral("シート"));
        sheets->addItems(preview.sheetNames);
        // indexOf gives -1 for a sheet not in the list, which would leave the box with no
        // selection; max makes that 0, the first sheet.
        sheets->setCurrentIndex(
            int(std::max<qsizetype>(0, preview.sheetNames.indexOf(preview.sheet))));
        sheetLayout->addWidget(sheets);
        layout->addWidget(sheetBox);
        // Connected only after the list is filled and the current sheet selected: both change the
        // index, and would otherwise count as the clerk choosing another sheet.
        QObject::connect(sheets, &QComboBox::currentIndexChanged, &dialog, [&](int index) {
            answer.kind = ImportPreviewAnswer::Kind::OtherSheet;
            answer.sheet = preview.sheetNames.value(index);
            dialog.done(QDialog::Accepted);
        });
    }

    auto *rowsBox =
        new QGroupBox(QStringLiteral("読み込む内容 (先頭 %1 行まで)").arg(kPreviewRows), &dialog);
    rowsBox->setObjectName(QStringLiteral("読み込む内容"));
    auto *rowsLayout = new QVBoxLayout(rowsBox);
    auto *table =
        new QTableWidget(int(preview.rows.size()), int(preview.columnTitles.size()), rowsBox);
    table->setObjectName(QStringLiteral("先頭の行"));
    table->setAccessibleName(QStringLiteral("読み込む内容"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalHeaderLabels(preview.columnTitles);
    table->setVerticalHeaderLabels(preview.rowNames);
    // A row shorter than the titles leaves its remaining cells empty.
    for (int r = 0; r < preview.rows.size(); ++r)
        for (int c = 0; c < preview.rows.at(r).size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(preview.rows.at(r).at(c)));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rowsLayout->addWidget(table);
    layout->addWidget(rowsBox, 1);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *import =
        buttons->addButton(QStringLiteral("取り込む"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("取り込む"));
    import->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        answer.kind = ImportPreviewAnswer::Kind::Import;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(720, 480);
    // Cancel, Escape and closing the window all end here, and any answer is dropped for a default
    // one.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return answer;
}

}  // namespace shelflabels
