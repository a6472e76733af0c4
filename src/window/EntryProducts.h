#pragma once
// The entry window's product master: the session and the product dialogs kept for it, the fill
// of an empty label from the JAN box, 商品検索, the product list import with its sheets, the
// master's settings, 税率の変更, and which label texts the clerk typed (what a save or print may
// change in the master). The window keeps the widgets, wires them to it and shows what it reports.

#include "catalog/TypedLabels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace shelflabels {

class Dialogs;
class EntryView;
class ImportPreviewDialog;
class ProductDialogs;
class ProductMasterSession;
class SheetDocument;
struct LabelSheet;
struct Product;

// What the window does for the product master's flows.
struct EntryProductsHooks {
    // Whether a command is running, whose question runs the event loop: no fill lands then.
    std::function<bool()> busy;
    // The master's texts went into the label shown, its boxes too; the step is to end.
    std::function<void()> filled;
    // The label shown changed behind the boxes: they are to show it.
    std::function<void()> labelChanged;
};

class EntryProducts {
public:
    // dialogParent: the parent of the Qt dialogs made when none were set.
    EntryProducts(SheetDocument &document, EntryView &view, Dialogs &dialogs,
                  QWidget *dialogParent);
    ~EntryProducts();
    EntryProducts(const EntryProducts &) = delete;
    EntryProducts &operator=(const EntryProducts &) = delete;

    void setHooks(EntryProductsHooks hooks) { m_hooks = std::move(hooks); }

    ProductMasterSession &session() { return *m_session; }
    // The Qt ones unless tests gave scripted ones.
    ProductDialogs &dialogs();
    void setDialogs(std::unique_ptr<ProductDialogs> dialogs);
    void setImportPreview(std::unique_ptr<ImportPreviewDialog> preview);

    // A box of label n other than the JAN's got a text the clerk typed.
    void noteTyped(int label);
    // The sheet saved or printed: what the master learns of it.
    void recordLabels(const LabelSheet &sheet);

    // The clerk typed a JAN into the current label: an empty label is filled from the master
    // when its answer comes, in the JAN's step.
    void fillCurrent();
    // The label the last fill went into; 0 once forgotten.
    qint16 filledLabel() const { return m_filledLabel; }
    void forgetFill() { m_filledLabel = 0; }

    // 商品検索: the chosen product completes the label, the next one is shown.
    void search();
    // 商品リストの取り込み: from the file chosen, or from this one (a drop).
    void importList();
    void importListFrom(const QString &path);
    // 商品マスタの設定.
    void editSettings();
    // 税率の変更: the rates asked for, the change made by the master, its count told as the
    // command line tells it.
    void changeTaxRate();

private:
    // The master's answer to the JAN box, applied only where it still belongs.
    void fillArrived(quint64 key, qint16 label, const QString &jan, const Product &product);
    void makeSheetsFromList(const QList<Product> &products, const QStringList &added);
    bool typedForItsJan(int n) const;

    SheetDocument &m_document;
    EntryView &m_view;
    Dialogs &m_dialogs;
    QWidget *m_dialogParent;
    EntryProductsHooks m_hooks;
    std::unique_ptr<ProductMasterSession> m_session;
    std::unique_ptr<ProductDialogs> m_productDialogs;
    std::unique_ptr<ImportPreviewDialog> m_importPreview;
    // Label texts the clerk typed.
    TypedLabels m_typed;
    quint64 m_lastFillKey = 0;  // each fill's step key
    qint16 m_filledLabel = 0;   // the label the last fill went into
};

}  // namespace shelflabels
