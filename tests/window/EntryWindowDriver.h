#pragma once
// Drives the real label entry window as a clerk does: keys into the box that holds the focus,
// Enter, clicks on buttons; dialogs answer from a script.

#include "SampleRecords.h"
#include "ScriptedDialogs.h"
#include "ScriptedImportPreview.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"
#include "window/ProductMasterSession.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace shelflabels {

struct EntryWindowDriver {
    ScriptedDialogs dialogs;
    LabelEntryForm form{&dialogs};
    // Every window its own product master, so that what one test saves or prints never fills
    // the labels of another, nor reaches the user's own.
    QTemporaryDir productHome;
    ScriptedImportPreview *preview = nullptr;  // owned by the window

    EntryWindowDriver()
    {
        auto scripted = std::make_unique<ScriptedImportPreview>();
        preview = scripted.get();
        form.setImportPreview(std::move(scripted));
        ProductSettings own = form.products().settings();
        own.connection.engine = MasterEngine::SQLite;
        own.connection.sqlitePath = productHome.filePath(QStringLiteral("products.sqlite"));
        form.products().useSettings(own);
        form.load();
        form.show();
    }

    QLineEdit *focusedBox() const
    {
        const std::optional<EntryBox> focus = form.logicalFocus();
        return focus ? form.box(*focus) : nullptr;
    }
    QString text(EntryBox box) const { return form.boxText(box); }
    QString counter() const { return form.findChild<QLabel *>(QStringLiteral("Label6"))->text(); }
    QPushButton *button(const char *name) const
    {
        return form.findChild<QPushButton *>(QString::fromUtf8(name));
    }
    bool recallEnabled() const { return button("前候補")->isEnabled(); }

    // Half-width text as keys; anything else as an input method commits it.
    void type(const QString &text)
    {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(focusedBox(), text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(focusedBox(), &commit);
    }
    void enter() { QTest::keyClick(focusedBox(), Qt::Key_Return); }
    void typeAndEnter(const QString &text)
    {
        type(text);
        enter();
    }
    // Enter until the focus is in the given box, typing nothing.
    void enterUntil(EntryBox box)
    {
        for (int i = 0; i < 6 && form.logicalFocus() != box; ++i)
            enter();
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The six texts of one label typed with Enter after each, the price last.
    void typeLabel(const LabelRecord &r)
    {
        for (const QString &t : {r.jan, r.maker, r.productName, r.spec, r.lot, r.price})
            typeAndEnter(t);
    }
    // Puts records in as a file would, then shows label n as a click on "<<" and ">" does.
    void showLabel(int n)
    {
        form.sheet().current = qint16(n);
        form.rerunJanBoxFocus();
    }
};

}  // namespace shelflabels
