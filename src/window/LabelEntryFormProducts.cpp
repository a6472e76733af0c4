// The product master's part of the entry window: the fill from the JAN box, 商品検索, the
// product list import with its sheets, and the master's settings.

#include "catalog/ProductSheets.h"
#include "files/LabelFile.h"
#include "products/ProductList.h"
#include "render/PreviewCommands.h"
#include "render/SheetRenderer.h"
#include "sheet/FieldEntry.h"
#include "view/Dialogs.h"
#include "window/ColumnMappingDialog.h"
#include "window/LabelEntryForm.h"
#include "window/ProductMasterSession.h"
#include "window/ProductSearchDialog.h"
#include "window/ProductSettingsDialog.h"
#include "window/ProductSheetsDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>

namespace {

const QString kFilledNotice = QStringLiteral("商品マスタから入力しました");
const QString kMasterTitle = QStringLiteral("商品マスタ");
const QString kMasterOff = QStringLiteral("商品マスタを使わない設定になっています。ファィルメニュー"
                                          "の「商品マスタの設定」で変えられます。");
// A summary names this many skipped lines; the rest are counted.
constexpr int kProblemsShown = 20;

constexpr EntryBox kFilledBoxes[] = {EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                                     EntryBox::Lot, EntryBox::Price};

QStringList productListFilters()
{
    return {QStringLiteral("商品リスト (*.csv *.txt *.tsv)"),
            QStringLiteral("すべてのファイル (*)")};
}

}  // namespace

QWidget *LabelEntryForm::buildProductRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 0);
    auto *search = new QPushButton(QStringLiteral("商品検索"), row);
    search->setObjectName(QStringLiteral("商品検索"));
    search->setAutoDefault(false);
    search->setFocusPolicy(Qt::StrongFocus);
    h->addWidget(search);
    m_productNotice = new QLabel(row);
    m_productNotice->setObjectName(QStringLiteral("商品マスタ案内"));
    h->addWidget(m_productNotice, 1);
    m_products->setPasswordQuestion([this](const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString password =
            QInputDialog::getText(this, kMasterTitle, prompt, QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return password;
    });
    return row;
}

void LabelEntryForm::installProductCommands()
{
    QAction *exit = findChild<QAction *>(QStringLiteral("MNUEXIT"));
    auto *file = qobject_cast<QMenu *>(exit->parent());
    const struct {
        const char *name;
        const char *caption;
        QKeySequence key;
        void (LabelEntryForm::*command)();
    } items[] = {
        {"M_商品検索", "商品検索(&K)...", QKeySequence(Qt::CTRL | Qt::Key_F),
         &LabelEntryForm::searchProducts},
        {"商品リストの取り込み", "商品リストの取り込み(&I)...", QKeySequence(),
         &LabelEntryForm::importProductList},
        {"商品マスタの設定", "商品マスタの設定(&M)...", QKeySequence(),
         &LabelEntryForm::editProductSettings},
    };
    file->insertSeparator(exit);
    for (const auto &item : items) {
        auto *action = new QAction(QString::fromUtf8(item.caption), file);
        action->setObjectName(QString::fromUtf8(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
        file->insertAction(exit, action);
        onMenu(action->objectName(), [this, command = item.command] { (this->*command)(); });
    }
    file->insertSeparator(exit);
    onClick(QStringLiteral("商品検索"), [this] { searchProducts(); });
}

void LabelEntryForm::fillFromMaster()
{
    LabelRecord &r = currentRecord(m_sheet);
    // Only an empty label is filled: what the clerk typed is never replaced.
    for (const EntryBox box : kFilledBoxes) {
        if (!recordField(r, box).isEmpty())
            return;
    }
    const std::optional<Product> product = m_products->lookup(r.jan);
    if (!product)
        return;
    const LabelRecord filled = labelFromProduct(*product, m_products->settings().rounding);
    for (const EntryBox box : kFilledBoxes) {
        recordField(r, box) = recordField(filled, box);
        setBoxText(box, recordField(r, box));
    }
    // The focus is on its way to the next box: the sheet is redrawn here, not through Text1.
    drawSheet(previewSurface(), m_sheet, m_pattern, m_geometry, previewOptions(m_zoom));
    highlightCurrentLabel(previewSurface(), previewGeometry(), m_sheet.current);
    m_productNotice->setText(kFilledNotice);
    m_filledLabel = m_sheet.current;
}

void LabelEntryForm::searchProducts()
{
    ProductMaster *master = m_products->master();
    if (!master) {
        if (!m_products->settings().enabled)
            m_dialogs->showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        endInJanBox();
        return;
    }
    const TaxRounding rounding = m_products->settings().rounding;
    ProductSearchDialog dialog(*master, rounding, this);
    if (dialog.exec() == QDialog::Accepted && dialog.chosen()) {
        // As Enter in the price box: the label is complete and the next one is shown.
        currentRecord(m_sheet) = labelFromProduct(*dialog.chosen(), rounding);
        if (m_sheet.current < kLabelCount)
            ++m_sheet.current;
        loadEntryBoxes();
    }
    endInJanBox();
}

void LabelEntryForm::importProductList()
{
    const auto end = [this] { endInJanBox(); };
    if (!m_products->settings().enabled) {
        m_dialogs->showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        return end();
    }
    const std::optional<QString> path = m_dialogs->openFileName(productListFilters());
    if (!path)
        return end();
    const ProductListFile list = readProductListFile(*path);
    if (!list.readable) {
        m_dialogs->showMessage(list.problem, kErrorTitle, MessageIcon::Critical);
        return end();
    }
    const QString key = headerKey(list.header());
    std::optional<ColumnMapping> mapping =
        list.recognised ? list.recognised : rememberedMapping(key);
    if (!mapping) {
        ColumnMappingDialog ask(list.header(), ColumnMapping{}, this);
        if (ask.exec() != QDialog::Accepted || !ask.mapping().usable())
            return end();
        mapping = ask.mapping();
        rememberMapping(key, *mapping);
    }
    const ProductListCheck check = checkProductList(list, *mapping);
    ProductMaster *master = m_products->master();
    if (!master)
        return end();

    QProgressDialog progress(QStringLiteral("商品リストを取り込んでいます..."),
                             QStringLiteral("キャンセル"), 0, int(check.products.size()), this);
    progress.setObjectName(QStringLiteral("取り込み中"));
    progress.setWindowTitle(QStringLiteral("商品リストの取り込み"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const ImportOutcome outcome = master->importProducts(check.products, [&](qsizetype done) {
        progress.setValue(int(done));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    if (outcome.cancelled) {
        m_dialogs->showMessage(QStringLiteral("取り込みをやめました。商品マスタは元のままです。"),
                               kMasterTitle, MessageIcon::Information);
        return end();
    }
    if (!outcome.committed) {
        m_dialogs->showMessage(
            QStringLiteral("商品リストを取り込めませんでした。商品マスタは元のままです。\n%1")
                .arg(outcome.problem),
            kErrorTitle, MessageIcon::Critical);
        return end();
    }
    QString summary = QStringLiteral("追加 %1 件、置き換え %2 件、スキップ %3 件")
                          .arg(outcome.added)
                          .arg(outcome.replaced)
                          .arg(check.skipped);
    if (!check.problems.isEmpty()) {
        summary += QStringLiteral("\n\n") + check.problems.mid(0, kProblemsShown).join(u'\n');
        if (check.problems.size() > kProblemsShown)
            summary += QStringLiteral("\nほか %1 行").arg(check.problems.size() - kProblemsShown);
    }
    m_dialogs->showMessage(summary, QStringLiteral("商品リストの取り込み"),
                           check.problems.isEmpty() ? MessageIcon::Information
                                                    : MessageIcon::Exclamation);
    const QList<Product> products = uniqueByJan(check.products);
    if (!products.isEmpty())
        makeSheetsFromList(products, outcome.addedJans);
    end();
}

void LabelEntryForm::makeSheetsFromList(const QList<Product> &products, const QStringList &added)
{
    ProductSheetsDialog dialog(products, added, m_sheet.current, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<Product> chosen = dialog.checked();
    if (chosen.isEmpty())
        return;
    const int from = m_sheet.current;
    const qsizetype here = kLabelCount - from + 1;
    bool typed = false;
    for (int n = from; n <= kLabelCount && n - from < chosen.size(); ++n)
        typed = typed || record(m_sheet, n) != LabelRecord();
    if (typed
        && !m_dialogs->askYesNo(QStringLiteral("ラベル %1 から先の入力済みの内容を、商品で置き換え"
                                               "ます。よろしいですか?")
                                    .arg(from),
                                QStringLiteral("シートを作る"), MessageIcon::Question, true))
        return;
    const TaxRounding rounding = m_products->settings().rounding;
    if (chosen.size() > here) {
        // The further sheets are named after the first: NAME.csv is this sheet, NAME-2.csv on.
        const std::optional<QString> name = m_dialogs->saveFileName(
            labelFileFilters(),
            m_savePath.isEmpty() ? QString() : QFileInfo(m_savePath).absolutePath());
        if (!name)
            return;
        const SheetFilesOutcome files =
            writeSheetFiles(*name, 2, chosen.mid(here), m_pattern, rounding);
        if (!files.problem.isEmpty()) {
            m_dialogs->showMessage(files.problem, kErrorTitle, MessageIcon::Critical);
            return;
        }
        m_dialogs->showMessage(QStringLiteral("このシートに入らない商品を、次のラベルファイルに"
                                              "書き出しました。\n%1")
                                   .arg(files.written.join(u'\n')),
                               QStringLiteral("シートを作る"), MessageIcon::Information);
    }
    fillSheetFrom(m_sheet, from, chosen, rounding);
}

void LabelEntryForm::editProductSettings()
{
    ProductSettingsDialog dialog(m_products->settings(), this);
    if (dialog.exec() == QDialog::Accepted && !(dialog.settings() == m_products->settings())) {
        const ProductSettings chosen = dialog.settings();
        if (const std::optional<QString> problem = saveProductSettings(chosen))
            m_dialogs->showMessage(*problem, kErrorTitle, MessageIcon::Critical);
        m_products->useSettings(chosen);
    }
    endInJanBox();
}
