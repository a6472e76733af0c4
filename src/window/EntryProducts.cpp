/*
 * Connects the sheet being typed with the product master: it fills labels from products, imports
 * product lists, lays products out over sheets, and changes the master's settings and tax rates.
 * The session gives access to the master, the document holds the label records, and the view holds
 * the boxes that show the current one. A fill by JAN comes in two halves: fillCurrent asks, and
 * fillArrived writes the answer later if the label is still as it was. The menu commands run in
 * one go, check the setting and the master before they ask anything, and finish in the JAN box.
 */
#include "window/EntryProducts.h"

#include "catalog/ProductImport.h"
#include "catalog/ProductSheets.h"
#include "catalog/TaxRateChange.h"
#include "document/SheetDocument.h"
#include "files/LabelFile.h"
#include "products/Product.h"
#include "products/ProductList.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "products/ProductSource.h"
#include "sheet/FieldEntry.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"
#include "view/ProductDialogs.h"
#include "window/ProductMasterSession.h"
#include "window/QtImportPreview.h"
#include "window/QtProductDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace shelflabels {

namespace {

const QString kMasterTitle = QStringLiteral("商品マスタ");
const QString kMasterOff = QStringLiteral("商品マスタを使わない設定になっています。ファィルメニュー"
                                          "の「商品マスタの設定」で変えられます。");
// A summary names this many skipped lines; the rest are counted.
constexpr int kProblemsShown = 20;

// These boxes must all be empty before a fill, and they are the ones it writes. The JAN is left
// out because it is the question asked, and it is compared separately.
constexpr EntryBox kFilledBoxes[] = {EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                                     EntryBox::Lot, EntryBox::Price};

QStringList productListFilters()
{
    return {QStringLiteral("商品リスト (*.csv *.txt *.tsv *.xlsx *.xlsm *.ods *.xls)"),
            QStringLiteral("すべてのファイル (*)")};
}

}  // namespace

EntryProducts::EntryProducts(SheetDocument &document, EntryView &view, Dialogs &dialogs,
                             QWidget *dialogParent)
    : m_document(document), m_view(view), m_dialogs(dialogs), m_dialogParent(dialogParent),
      m_session(std::make_unique<ProductMasterSession>(dialogs))
{
}

EntryProducts::~EntryProducts() = default;

// The Qt dialogs are made only on first use, so dialogs handed to setDialogs before that are used
// in their place.
ProductDialogs &EntryProducts::dialogs()
{
    if (!m_productDialogs)
        m_productDialogs = std::make_unique<QtProductDialogs>(m_dialogParent);
    return *m_productDialogs;
}

void EntryProducts::setDialogs(std::unique_ptr<ProductDialogs> dialogs)
{
    m_productDialogs = std::move(dialogs);
}

void EntryProducts::setImportPreview(std::unique_ptr<ImportPreviewDialog> preview)
{
    m_importPreview = std::move(preview);
}

void EntryProducts::noteTyped(int label) { m_typed.noteTyped(record(m_document.sheet(), label)); }

bool EntryProducts::typedForItsJan(int n) const
{
    return m_typed.typedForItsJan(record(m_document.sheet(), n));
}

// The callback looks labels up in the document's sheet, not in the sheet passed in, so a label
// number has to mean the same label in both.
void EntryProducts::recordLabels(const LabelSheet &sheet)
{
    m_session->recordLabels(sheet, [this](int n) { return typedForItsJan(n); });
}

void EntryProducts::fillCurrent()
{
    const LabelRecord &r = currentRecord(m_document.sheet());
    // Only an empty label is filled: what the clerk typed is never replaced.
    for (const EntryBox box : kFilledBoxes) {
        if (!recordField(r, box).isEmpty())
            return;
    }
    // Asked of the master's own thread: the focus moves on at once, and the texts follow when
    // the answer comes. The JAN's step stays open for them, so that one undo takes back both.
    const quint64 key = ++m_lastFillKey;
    // Label and JAN are captured by value: the sheet may have changed when the answer comes, and
    // fillArrived compares these copies with what it finds then.
    const qint16 label = m_document.sheet().current;
    const QString jan = r.jan;
    // The step is joined only when lookupLater returns true. fillArrived joins again with the same
    // key, which ties the texts to this question and not to a later one.
    if (m_session->lookupLater(jan, [this, key, label, jan](const Product &product) {
            fillArrived(key, label, jan, product);
        }))
        m_document.joinStep(key);
}

void EntryProducts::fillArrived(quint64 key, qint16 label, const QString &jan,
                                const Product &product)
{
    // Never into another label, nor over anything typed since the question: the label must be
    // the one shown, with its JAN, and each box to fill empty and untouched. Nor into the middle
    // of a command whose question runs the event loop.
    LabelSheet &sheet = m_document.sheet();
    // An answer that comes at a bad moment is dropped, not kept for later. If label 3 was asked
    // about and the clerk is now on label 4, nothing is written.
    if ((m_hooks.busy && m_hooks.busy()) || sheet.current != label)
        return;
    LabelRecord &r = currentRecord(sheet);
    // Record and box are both compared, so the answer is dropped as soon as either no longer holds
    // the JAN that was asked about.
    if (r.jan != jan || m_view.boxText(EntryBox::Jan) != jan)
        return;
    // All boxes are tested before the first is written, so a label is filled whole or not at all.
    // An empty box still stops the fill if the clerk has edited it.
    for (const EntryBox box : kFilledBoxes) {
        if (!recordField(r, box).isEmpty() || !m_view.boxText(box).isEmpty()
            || m_view.boxEditedByUser(box))
            return;
    }
    const LabelRecord filled = labelFromProduct(product, m_session->settings().rounding);
    // Only these boxes are copied, so the JAN stays as typed. Record and view get the same text
    // together and agree when the filled hook runs.
    for (const EntryBox box : kFilledBoxes) {
        recordField(r, box) = recordField(filled, box);
        m_view.setBoxText(box, recordField(r, box));
    }
    m_filledLabel = label;
    // One step with the JAN's while that is still the last, drawn once, as any change is.
    m_document.joinStep(key);
    if (m_hooks.filled)
        m_hooks.filled();
}

void EntryProducts::search()
{
    // There may be no master although the setting is on; the message about the setting is then
    // left out, since it would be untrue.
    ProductMaster *master = m_session->master();
    if (!master) {
        if (!m_session->settings().enabled)
            m_dialogs.showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        m_view.endInJanBox();
        return;
    }
    // Read once, so that the search dialog and the label made from its choice use the same
    // rounding.
    const TaxRounding rounding = m_session->settings().rounding;
    if (const std::optional<Product> chosen = dialogs().searchProduct(*master, rounding)) {
        // As Enter in the price box: the label is complete and the next one is shown.
        LabelSheet &sheet = m_document.sheet();
        // Unlike a fill by JAN, this replaces the whole record, including anything already typed
        // in it.
        currentRecord(sheet) = labelFromProduct(*chosen, rounding);
        // On the last label there is no next one, so it stays current.
        if (sheet.current < kLabelCount)
            ++sheet.current;
        if (m_hooks.labelChanged)
            m_hooks.labelChanged();
    }
    m_view.endInJanBox();
}

void EntryProducts::importList()
{
    // importListFrom makes the same two checks itself and does not rely on having been reached
    // from here.
    if (!m_session->settings().enabled) {
        m_dialogs.showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        return m_view.endInJanBox();
    }
    // Before a file is chosen: a master out of reach would take it and do nothing.
    if (!m_session->master())
        return m_view.endInJanBox();
    const std::optional<QString> path = m_dialogs.openFileName(productListFilters());
    if (!path)
        return m_view.endInJanBox();
    importListFrom(*path);
}

void EntryProducts::importListFrom(const QString &path)
{
    // Each way out of this function goes through end, and a new return has to do the same.
    const auto end = [this] { m_view.endInJanBox(); };
    if (!m_session->settings().enabled) {
        m_dialogs.showMessage(kMasterOff, kMasterTitle, MessageIcon::Information);
        return end();
    }
    if (!m_session->master())
        return end();
    if (!m_importPreview)
        m_importPreview = std::make_unique<QtImportPreview>(m_dialogParent);
    QString sheet;
    // Declared outside the loop because the import after it uses the list and mapping of the last
    // round, the one the clerk confirmed.
    OpenedList opened;
    std::optional<ColumnMapping> mapping;
    // The preview may ask for another sheet of the workbook: read, map and show that one.
    for (;;) {
        opened = openProductList(path, sheet);
        const ProductSource &source = opened.head;
        const ProductListFile &list = source.list;
        if (!list.readable) {
            m_dialogs.showMessage(list.problem, kErrorTitle, MessageIcon::Critical);
            return end();
        }
        const QString key = headerKey(list.header());
        // A mapping recognised from the list itself wins over a remembered one. The clerk is asked
        // only when there is neither, and the answer is remembered under this header's key for the
        // next such list.
        mapping = list.recognised ? list.recognised : rememberedMapping(key);
        if (!mapping) {
            mapping = dialogs().mapColumns(list.header(), ColumnMapping{});
            // Leaving here, before rememberMapping, keeps an unusable mapping from being
            // remembered for this header.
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
    // Fetched anew, because the check at the top only showed that there was a master before the
    // dialogs ran.
    ProductMaster *master = m_session->master();
    if (!master)
        return end();

    // Progress from the first row on, in thousandths of the list read.
    QProgressDialog progress(QStringLiteral("商品リストを取り込んでいます..."),
                             QStringLiteral("キャンセル"), 0, 1000, m_dialogParent);
    progress.setObjectName(QStringLiteral("取り込み中"));
    progress.setWindowTitle(QStringLiteral("商品リストの取り込み"));
    progress.setWindowModality(Qt::WindowModal);
    // A quick import shows no progress dialog: it appears only if the work is expected to take
    // longer than 300 ms.
    progress.setMinimumDuration(300);
    ImportListOptions options;
    options.keepProducts = true;
    options.progress = [&](qint64 done, qint64 total) {
        // With 500 of 2000 done the bar stands at 250. A total of 0 gives 0 instead of a division
        // by zero, and the cap holds the value at 1000 if done exceeds total.
        progress.setValue(total > 0 ? int(std::min<qint64>(done * 1000 / total, 1000)) : 0);
        // The import keeps this thread until it returns, so events are handled here to let a press
        // of the cancel button through. Returning false reports that press to the import.
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    const ImportReport report = shelflabels::importProductList(master, opened, *mapping, options);
    // The session is told before the outcome is examined, so this also happens after a cancelled
    // or failed import.
    m_session->masterWritten();
    const ImportOutcome &outcome = report.outcome;
    // Takes the progress dialog away before a result message opens.
    progress.reset();
    if (outcome.cancelled) {
        m_dialogs.showMessage(QStringLiteral("取り込みをやめました。商品マスタは元のままです。"),
                              kMasterTitle, MessageIcon::Information);
        return end();
    }
    if (!outcome.committed) {
        m_dialogs.showMessage(
            QStringLiteral("商品リストを取り込めませんでした。商品マスタは元のままです。\n%1")
                .arg(outcome.problem),
            kErrorTitle, MessageIcon::Critical);
        return end();
    }
    m_dialogs.showMessage(
        report.summaryWithProblems(kProblemsShown), QStringLiteral("商品リストの取り込み"),
        report.problems.isEmpty() ? MessageIcon::Information : MessageIcon::Exclamation);
    if (!report.products.isEmpty())
        makeSheetsFromList(report.products, outcome.addedJans);
    end();
}

void EntryProducts::makeSheetsFromList(const QList<Product> &products, const QStringList &added)
{
    LabelSheet &sheet = m_document.sheet();
    const std::optional<QList<Product>> checked =
        dialogs().chooseSheetProducts(products, added, sheet.current);
    // Closing the dialog and choosing no products come to the same: the sheet stays as it is.
    if (!checked || checked->isEmpty())
        return;
    const QList<Product> &chosen = *checked;
    const int from = sheet.current;
    // Counts the current label too: 1 when the last label is current, kLabelCount when the first
    // is.
    const qsizetype here = kLabelCount - from + 1;
    bool typed = false;
    // Looks only at labels the products will reach: three products from label 5 on check labels 5,
    // 6 and 7. Any difference from a blank record counts, even a JAN alone.
    for (int n = from; n <= kLabelCount && n - from < chosen.size(); ++n)
        typed = typed || record(sheet, n) != LabelRecord();
    if (typed
        && !m_dialogs.askYesNo(QStringLiteral("ラベル %1 から先の入力済みの内容を、商品で置き換え"
                                              "ます。よろしいですか?")
                                   .arg(from),
                               QStringLiteral("シートを作る"), MessageIcon::Question, true))
        return;
    const TaxRounding rounding = m_session->settings().rounding;
    // The further files come before the sheet is filled, so giving no file name or a problem in
    // writing leaves this sheet unchanged.
    if (chosen.size() > here) {
        // The further sheets are named after the first: NAME.csv is this sheet, NAME-2.csv on.
        const QString &savePath = m_document.savePath();
        const std::optional<QString> name = m_dialogs.saveFileName(
            labelFileFilters(),
            savePath.isEmpty() ? QString() : QFileInfo(savePath).absolutePath());
        if (!name)
            return;
        // With room for 8 labels here and 20 products chosen, mid(8) passes on the last 12, and
        // their files are numbered from 2.
        const SheetFilesOutcome files =
            writeSheetFiles(*name, 2, chosen.mid(here), m_document.pattern(), rounding);
        if (!files.problem.isEmpty()) {
            m_dialogs.showMessage(files.problem, kErrorTitle, MessageIcon::Critical);
            return;
        }
        m_dialogs.showMessage(QStringLiteral("このシートに入らない商品を、次のラベルファイルに"
                                             "書き出しました。\n%1")
                                  .arg(files.written.join(u'\n')),
                              QStringLiteral("シートを作る"), MessageIcon::Information);
    }
    fillSheetFrom(sheet, from, chosen, rounding);
}

void EntryProducts::editSettings()
{
    const std::optional<ProductSettings> edited = dialogs().editSettings(m_session->settings());
    // Settings confirmed without a change are neither saved nor applied again.
    if (edited && !(*edited == m_session->settings())) {
        const ProductSettings &chosen = *edited;
        if (const std::optional<QString> problem = saveProductSettings(chosen))
            m_dialogs.showMessage(*problem, kErrorTitle, MessageIcon::Critical);
        // Applied even when saving failed: the clerk has seen the problem, and the session still
        // works with the chosen settings.
        m_session->useSettings(chosen);
    }
    m_view.endInJanBox();
}

void EntryProducts::changeTaxRate()
{
    const QString title = QStringLiteral("税率の変更");
    if (!m_session->settings().enabled) {
        m_dialogs.showMessage(QStringLiteral("商品マスタを使わない設定になっています。"), title,
                              MessageIcon::Information);
        return m_view.endInJanBox();
    }
    ProductMaster *master = m_session->master();
    if (!master)
        return m_view.endInJanBox();
    const std::optional<TaxRateChangeRequest> asked = dialogs().askTaxRateChange();
    if (!asked)
        return m_view.endInJanBox();
    const std::optional<qint64> changed = master->changeTaxRate(
        asked->from, asked->to, asked->department, m_session->settings().rounding);
    // As after an import, the session is told whether or not the change succeeded.
    m_session->masterWritten();
    // Only an empty result is a failure. A count of 0 is a success and gets the summary.
    if (!changed)
        m_dialogs.showMessage(
            QStringLiteral("税率を変更できませんでした。\n%1").arg(master->lastError()), title,
            MessageIcon::Critical);
    else
        m_dialogs.showMessage(
            taxRateChangeSummary(asked->from, asked->to, asked->department, *changed), title,
            MessageIcon::Information);
    m_view.endInJanBox();
}

}  // namespace shelflabels
