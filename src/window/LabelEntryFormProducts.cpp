// The product master's part of the entry window: the fill from the JAN box, 商品検索, the
// product list import with its sheets, and the master's settings.

#include "catalog/ProductImport.h"
#include "catalog/ProductSheets.h"
#include "files/LabelFile.h"
#include "products/Product.h"
#include "products/ProductList.h"
#include "products/ProductSettings.h"
#include "products/ProductSource.h"
#include "render/PreviewCommands.h"
#include "render/SheetRenderer.h"
#include "sheet/FieldEntry.h"
#include "view/Dialogs.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"
#include "window/ProductMasterSession.h"
#include "window/QtImportPreview.h"
#include "window/QtProductDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

namespace shelflabels {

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
    return {QStringLiteral("商品リスト (*.csv *.txt *.tsv *.xlsx *.xlsm *.ods *.xls)"),
            QStringLiteral("すべてのファイル (*)")};
}

}  // namespace

QWidget *LabelEntryForm::buildProductRow(QWidget *parent)
{
    // The window takes a product list dropped on it, as the product row's part of the window.
    setAcceptDrops(true);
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
    // Beside the recovery's notes, which come and go: the master's state stays until it changes.
    auto *masterState = new QLabel(this);
    masterState->setObjectName(QStringLiteral("商品マスタ状態"));
    statusBar()->addPermanentWidget(masterState);
    m_products->setStatusReport([masterState](const QString &text) { masterState->setText(text); });
    // The master's answers for the preview's prices came: drawn once, when the step ends.
    m_products->setAnswersReport([this] { showPreviewAtStepEnd(); });
    m_products->setPasswordQuestion(
        [this](const QString &prompt) { return productDialogs().askPassword(prompt); });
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
        {"税率の変更", "税率の変更(&T)...", QKeySequence(), &LabelEntryForm::changeTaxRate},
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
    const LabelRecord &r = currentRecord(sheet());
    // Only an empty label is filled: what the clerk typed is never replaced.
    for (const EntryBox box : kFilledBoxes) {
        if (!recordField(r, box).isEmpty())
            return;
    }
    // Asked of the master's own thread: the focus moves on at once, and the texts follow when
    // the answer comes. The JAN's step stays open for them, so that one undo takes back both.
    const quint64 key = ++m_lastFillKey;
    const qint16 label = sheet().current;
    const QString jan = r.jan;
    if (m_products->lookupLater(jan, [this, key, label, jan](const Product &product) {
            fillArrived(key, label, jan, product);
        }))
        m_document->joinStep(key);
}

void LabelEntryForm::fillArrived(quint64 key, qint16 label, const QString &jan,
                                 const Product &product)
{
    // Never into another label, nor over anything typed since the question: the label must be
    // the one shown, with its JAN, and each box to fill empty and untouched. Nor into the middle
    // of a command whose question runs the event loop.
    if (m_focusControl->running() || sheet().current != label)
        return;
    LabelRecord &r = currentRecord(sheet());
    if (r.jan != jan || boxText(EntryBox::Jan) != jan)
        return;
    for (const EntryBox box : kFilledBoxes) {
        if (!recordField(r, box).isEmpty() || !boxText(box).isEmpty() || boxEditedByUser(box))
            return;
    }
    const LabelRecord filled = labelFromProduct(product, m_products->settings().rounding);
    for (const EntryBox box : kFilledBoxes) {
        recordField(r, box) = recordField(filled, box);
        setBoxText(box, recordField(r, box));
    }
    // The box the focus went on to shows the fill selected, as a box the focus enters does:
    // typing replaces it.
    if (const std::optional<EntryBox> focus = logicalFocus(); focus && *focus != EntryBox::Jan)
        selectBoxText(*focus);
    m_productNotice->setText(kFilledNotice);
    m_filledLabel = label;
    // One step with the JAN's while that is still the last, drawn once, as any change is.
    m_document->joinStep(key);
    stepEnded();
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
    if (const std::optional<Product> chosen = productDialogs().searchProduct(*master, rounding)) {
        // As Enter in the price box: the label is complete and the next one is shown.
        currentRecord(sheet()) = labelFromProduct(*chosen, rounding);
        if (sheet().current < kLabelCount)
            ++sheet().current;
        loadEntryBoxes();
    }
    endInJanBox();
}

ProductDialogs &LabelEntryForm::productDialogs()
{
    if (!m_productDialogs)
        m_productDialogs = std::make_unique<QtProductDialogs>(this);
    return *m_productDialogs;
}

void LabelEntryForm::setProductDialogs(std::unique_ptr<ProductDialogs> dialogs)
{
    m_productDialogs = std::move(dialogs);
}

void LabelEntryForm::setImportPreview(std::unique_ptr<ImportPreviewDialog> preview)
{
    m_importPreview = std::move(preview);
}

void LabelEntryForm::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void LabelEntryForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // The drop's own event ends first: the import's dialogs are modal.
    const QString path = urls.first().toLocalFile();
    QMetaObject::invokeMethod(
        this, [this, path] { importProductListFrom(path); }, Qt::QueuedConnection);
}

void LabelEntryForm::importProductList()
{
    if (!m_products->settings().enabled) {
        m_dialogs->showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        return endInJanBox();
    }
    // Before a file is chosen: a master out of reach would take it and do nothing.
    if (!m_products->master())
        return endInJanBox();
    const std::optional<QString> path = m_dialogs->openFileName(productListFilters());
    if (!path)
        return endInJanBox();
    importProductListFrom(*path);
}

void LabelEntryForm::importProductListFrom(const QString &path)
{
    const auto end = [this] { endInJanBox(); };
    if (!m_products->settings().enabled) {
        m_dialogs->showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        return end();
    }
    if (!m_products->master())
        return end();
    if (!m_importPreview)
        m_importPreview = std::make_unique<QtImportPreview>(this);
    QString sheet;
    OpenedList opened;
    std::optional<ColumnMapping> mapping;
    // The preview may ask for another sheet of the workbook: read, map and show that one.
    for (;;) {
        opened = openProductList(path, sheet);
        const ProductSource &source = opened.head;
        const ProductListFile &list = source.list;
        if (!list.readable) {
            m_dialogs->showMessage(list.problem, kErrorTitle, MessageIcon::Critical);
            return end();
        }
        const QString key = headerKey(list.header());
        mapping = list.recognised ? list.recognised : rememberedMapping(key);
        if (!mapping) {
            mapping = productDialogs().mapColumns(list.header(), ColumnMapping{});
            if (!mapping || !mapping->usable())
                return end();
            rememberMapping(key, *mapping);
        }
        const ImportPreviewAnswer answer =
            m_importPreview->confirm(makeImportPreview(path, source, *mapping));
        if (answer.kind == ImportPreviewAnswer::Kind::Cancel)
            return end();
        if (answer.kind == ImportPreviewAnswer::Kind::Import)
            break;
        sheet = answer.sheet;
    }
    ProductMaster *master = m_products->master();
    if (!master)
        return end();

    // Progress from the first row on, in thousandths of the list read.
    QProgressDialog progress(QStringLiteral("商品リストを取り込んでいます..."),
                             QStringLiteral("キャンセル"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("取り込み中"));
    progress.setWindowTitle(QStringLiteral("商品リストの取り込み"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    ImportListOptions options;
    options.keepProducts = true;
    options.progress = [&](qint64 done, qint64 total) {
        progress.setValue(total > 0 ? int(std::min<qint64>(done * 1000 / total, 1000)) : 0);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    const ImportReport report = shelflabels::importProductList(master, opened, *mapping, options);
    m_products->masterWritten();
    const ImportOutcome &outcome = report.outcome;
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
    m_dialogs->showMessage(
        report.summaryWithProblems(kProblemsShown), QStringLiteral("商品リストの取り込み"),
        report.problems.isEmpty() ? MessageIcon::Information : MessageIcon::Exclamation);
    if (!report.products.isEmpty())
        makeSheetsFromList(report.products, outcome.addedJans);
    end();
}

void LabelEntryForm::makeSheetsFromList(const QList<Product> &products, const QStringList &added)
{
    const std::optional<QList<Product>> checked =
        productDialogs().chooseSheetProducts(products, added, sheet().current);
    if (!checked || checked->isEmpty())
        return;
    const QList<Product> &chosen = *checked;
    const int from = sheet().current;
    const qsizetype here = kLabelCount - from + 1;
    bool typed = false;
    for (int n = from; n <= kLabelCount && n - from < chosen.size(); ++n)
        typed = typed || record(sheet(), n) != LabelRecord();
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
            savePath().isEmpty() ? QString() : QFileInfo(savePath()).absolutePath());
        if (!name)
            return;
        const SheetFilesOutcome files =
            writeSheetFiles(*name, 2, chosen.mid(here), pattern(), rounding);
        if (!files.problem.isEmpty()) {
            m_dialogs->showMessage(files.problem, kErrorTitle, MessageIcon::Critical);
            return;
        }
        m_dialogs->showMessage(QStringLiteral("このシートに入らない商品を、次のラベルファイルに"
                                              "書き出しました。\n%1")
                                   .arg(files.written.join(u'\n')),
                               QStringLiteral("シートを作る"), MessageIcon::Information);
    }
    fillSheetFrom(sheet(), from, chosen, rounding);
}

void LabelEntryForm::editProductSettings()
{
    const std::optional<ProductSettings> edited =
        productDialogs().editSettings(m_products->settings());
    if (edited && !(*edited == m_products->settings())) {
        const ProductSettings &chosen = *edited;
        if (const std::optional<QString> problem = saveProductSettings(chosen))
            m_dialogs->showMessage(*problem, kErrorTitle, MessageIcon::Critical);
        m_products->useSettings(chosen);
    }
    endInJanBox();
}

}  // namespace shelflabels
