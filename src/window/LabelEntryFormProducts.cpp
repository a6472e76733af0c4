// The product master's part of the entry window: its row and menu items wired to EntryProducts,
// and the drop of a product list.

#include "window/EntryProducts.h"
#include "window/LabelEntryForm.h"
#include "window/ProductMasterSession.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>

namespace shelflabels {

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
    m_products->session().setStatusReport(
        [masterState](const QString &text) { masterState->setText(text); });
    // The master's answers for the preview's prices came: drawn once, when the step ends.
    m_products->session().setAnswersReport([this] { m_flow->showPreviewAtStepEnd(); });
    m_products->session().setPasswordQuestion(
        [this](const QString &prompt) { return m_products->dialogs().askPassword(prompt); });
    EntryProductsHooks hooks;
    hooks.busy = [this] { return m_flow->running(); };
    hooks.filled = [this] { m_flow->showMasterFill(); };
    hooks.labelChanged = [this] { loadEntryBoxes(); };
    m_products->setHooks(std::move(hooks));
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
        std::function<void()> command;
    } items[] = {
        {"M_商品検索", "商品検索(&K)...", QKeySequence(Qt::CTRL | Qt::Key_F),
         [this] { m_products->search(); }},
        {"商品リストの取り込み", "商品リストの取り込み(&I)...", QKeySequence(),
         [this] { m_products->importList(); }},
        {"税率の変更", "税率の変更(&T)...", QKeySequence(),
         [this] { m_products->changeTaxRate(); }},
        {"商品マスタの設定", "商品マスタの設定(&M)...", QKeySequence(),
         [this] { m_products->editSettings(); }},
    };
    file->insertSeparator(exit);
    for (const auto &item : items) {
        auto *action = new QAction(QString::fromUtf8(item.caption), file);
        action->setObjectName(QString::fromUtf8(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
        file->insertAction(exit, action);
        onMenu(action->objectName(), item.command);
    }
    file->insertSeparator(exit);
    onClick(QStringLiteral("商品検索"), [this] { m_products->search(); });
}

void LabelEntryForm::setProductDialogs(std::unique_ptr<ProductDialogs> dialogs)
{
    m_products->setDialogs(std::move(dialogs));
}

void LabelEntryForm::setImportPreview(std::unique_ptr<ImportPreviewDialog> preview)
{
    m_products->setImportPreview(std::move(preview));
}

ProductMasterSession &LabelEntryForm::products() { return m_products->session(); }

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
        this, [this, path] { m_products->importListFrom(path); }, Qt::QueuedConnection);
}

}  // namespace shelflabels
