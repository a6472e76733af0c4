#pragma once
// The label entry window: where the 30 labels are typed, the pattern adjusted, the sheet
// previewed, printed, opened and saved. It builds the widgets and wires them to the commands and
// its SheetDocument; what it runs lives beside it: the entry flow (keys, focus, each step's end
// and the label shown), EntrySteps (commands as named steps, undo), EntryLoad, EntryPrinting,
// SheetFiles, EntryProducts, EntryPrices, EntryPlacement and PreviewScroll.

#include "document/SheetDocument.h"
#include "files/LabelFile.h"
#include "pattern/LayoutPattern.h"
#include "pattern/PricePattern.h"
#include "render/SheetRenderer.h"
#include "sheet/FieldEntry.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"
#include "view/EntryView.h"
#include "view/ProductDialogs.h"
#include "window/ElementPanels.h"
#include "window/EntryFlow.h"
#include "window/EntryTyping.h"
#include "window/ImportPreview.h"
#include "window/QtDialogs.h"

#include <QDate>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shelflabels {

class PreviewPicture;
class PrinterDialog;
class ProductMasterSession;
class SheetDocument;
struct RecoveryContents;
class EntryLoad;
class EntryPlacement;
class EntryPrices;
class EntryPrinting;
class EntryProducts;
class EntrySteps;
class PreviewScroll;
class SheetFiles;

class LabelEntryForm : public QMainWindow, public EntryView {
public:
    // Dialogs: the Qt ones when none are given; tests pass scripted ones.
    explicit LabelEntryForm(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~LabelEntryForm() override;

    // Shows the window; runs the Load when it is not open, brings it to the front otherwise.
    void openFromLauncher();
    // The Load: the sheet's part (EntryLoad: pattern, origin, first label, title), then what the
    // window shows of it: preview size, zoom, boxes, title, counter, state texts, numbered grid.
    void load();
    // Opens a label data file as the open command does once the file is chosen.
    void openFile(const QString &path);

    // The sheet the window edits, and its values.
    SheetDocument &document() { return *m_document; }
    // The price elements beyond the six, kept beside data.txt (LabelEntryFormPrices.cpp).
    PricePattern &pricePattern() { return m_document->prices(); }
    // The sale pattern as saved, the day sale periods are judged by, the pattern a print uses
    // for the products in their sale period and the extras the preview and the print draw with.
    EntryPrices &entryPrices() { return *m_prices; }
    LabelSheet &sheet();
    const LabelSheet &sheet() const;
    LayoutPattern &pattern();
    const LayoutPattern &pattern() const;
    // Where the sheet lies on paper (its zoom is not read) and the preview's zoom, the window's.
    SheetGeometry &geometry();
    double zoom() const { return m_zoom; }
    // The origin placed at the preview's zoom: where the preview shows each label.
    SheetGeometry previewGeometry() const;
    QString &savePath();
    // Tests answer the printer dialog with a scripted one.
    void setPrinterDialog(std::unique_ptr<PrinterDialog> dialog);
    // Tests answer the product dialogs and the import's preview with scripted ones.
    void setProductDialogs(std::unique_ptr<ProductDialogs> dialogs);
    void setImportPreview(std::unique_ptr<ImportPreviewDialog> preview);
    PreviewPicture &picture() { return *m_picture; }
    ProductMasterSession &products();
    QLineEdit *box(EntryBox box) const { return m_boxes[std::size_t(box)]; }
    std::optional<EntryBox> logicalFocus() const { return m_flow->focus(); }
    // The label changed behind the window: the JAN box takes the focus, or runs its focus
    // handling again when it holds it, as a command ends.
    void rerunJanBoxFocus() { m_flow->endInJanBox(); }

    // EntryView
    Dialogs &dialogs() override { return *m_dialogs; }
    void moveFocusToJanBox() override { moveFocusTo(EntryBox::Jan); }
    // Moves the logical focus into a box, running the losing box's handling, then the gaining
    // one's.
    void moveFocusTo(EntryBox box) { m_flow->moveTo(box); }
    void endInJanBox() override { m_flow->endInJanBox(); }
    QString boxText(EntryBox which) const override;
    void setBoxText(EntryBox which, const QString &text) override;
    bool boxEditedByUser(EntryBox box) const override { return m_typing->editedByUser(box); }
    void selectBoxText(EntryBox which) override;
    // Sets the six boxes from the current record (the Load).
    void loadEntryBoxes();
    // With the title's marker of a changed sheet.
    void setCaption(const QString &caption);
    void refreshStateTexts();
    // The document's and the sale pattern's notes go to the status bar.
    void showStatus(const QString &text);

    // What keeps the clerk's work (LabelEntryFormSafety.cpp).
    // Puts back what a recovery file held: records, pattern and the file, marked changed.
    void restoreRecovery(const RecoveryContents &contents);
    // The program is about to end: the focused box stores its text, and changes that are in no
    // file get the save question. True when the program may end.
    bool mayEndProgram();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A product list dropped on the window is imported.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildWindow();
    QWidget *buildEntryPanel();
    QWidget *buildRecordCommands();
    QWidget *buildPrintPosition();
    QWidget *buildPrintChoice(QWidget *parent);
    QWidget *buildElementPanels();
    QWidget *buildPreviewArea();
    void buildMenu();
    void buildSafetyNets();
    void connectCommands();
    // What the window shows of the document beside the label (LabelEntryFormShow.cpp): the
    // state texts, the title, 前候補; the label itself the entry flow shows.
    void connectDocument();
    // プレビュー: the sheet shown anew when the step ends, the focus into the JAN box.
    void showPreview();
    // The preview's zoom is the window's: the zoom button names the next, the sheet is redrawn.
    void setZoom(double zoom);
    // A press on the preview makes the label under it current; elsewhere it does nothing.
    void previewPressed(double x, double y);
    // The font buttons tell the face and size they would change.
    void refreshFontTips();
    using ClickKind = EntryFlow::ClickKind;
    // Connects a button of the window to a command run as a click runs it; what it changes is
    // one undo step named step (the button's name when empty).
    void onClick(const QString &name, std::function<void()> command,
                 ClickKind kind = ClickKind::Command, const QString &step = QString());
    // Connects a menu item to a command run as a menu runs it; the step is named after the item.
    void onMenu(const QString &name, std::function<void()> command,
                const QString &step = QString());
    // The price elements' part of the window (LabelEntryFormPrices.cpp).
    QWidget *buildPriceColumn();
    void installPriceCommands();
    void refreshPriceStateTexts();
    QWidget *buildEditedPatternChoice(QWidget *parent);
    // The product master's part of the window (LabelEntryFormProducts.cpp).
    QWidget *buildProductRow(QWidget *parent);
    void installProductCommands();

    std::unique_ptr<QtDialogs> m_ownDialogs;
    Dialogs *m_dialogs;
    SheetDocument *m_document = nullptr;
    double m_zoom = 0.5;
    // The session's printer and its dialog, and the print command's sequence.
    std::unique_ptr<EntryPrinting> m_printing;
    // The file commands and the save question, and what a save gives the master.
    std::unique_ptr<SheetFiles> m_files;
    // The product master's session and dialogs, the fill from it, and what the clerk typed.
    std::unique_ptr<EntryProducts> m_products;
    QLabel *m_productNotice = nullptr;  // where the texts of the label came from (the last fill)

    std::array<QLineEdit *, 6> m_boxes{};
    std::unique_ptr<EntryTyping> m_typing;
    // The boxes' keys and focus, each step's end and the label shown (window/EntryFlow.cpp).
    EntryFlow *m_flow = nullptr;
    // Each control's command as a named step, and 元に戻す / やり直し.
    std::unique_ptr<EntrySteps> m_steps;
    // The buttons whose texts show state, held from construction.
    std::array<QPushButton *, std::size(kElementPanels)> m_showToggles{};
    std::array<QPushButton *, std::size(kElementPanels)> m_underlineToggles{};  // null: none
    QPushButton *m_recallButton = nullptr;                                      // 前候補
    QPushButton *m_borderButton = nullptr;                                      // 縁取
    QPushButton *m_zoomButton = nullptr;                                        // 倍率
    std::array<QPushButton *, std::size(kElementPanels)> m_fontButtons{};       // null: none
    // Where the window goes on screen: as it was left, else its first size and place.
    std::unique_ptr<EntryPlacement> m_placement;
    // The sheet's part of the Load, and what it found damaged until the window is up.
    std::unique_ptr<EntryLoad> m_load;
    QLabel *m_counter = nullptr;
    QFrame *m_frame = nullptr;  // picFrame
    PreviewPicture *m_picture = nullptr;
    std::unique_ptr<PreviewScroll> m_scroll;  // the scroll bars beside the preview
    QLineEdit *m_adjustX = nullptr;
    QLineEdit *m_adjustY = nullptr;
    QLabel *m_origin = nullptr;
    QLineEdit *m_positionX = nullptr;  // 印字位置X / 印字位置Y: the position typed in mm
    QLineEdit *m_positionY = nullptr;
    QComboBox *m_printChoice = nullptr;  // shows which labels 印刷 prints (EntryPrinting's)
    QLineEdit *m_printRange = nullptr;   // the labels a range prints, as typed
    QComboBox *m_printPattern = nullptr;
    QComboBox *m_editedPattern = nullptr;  // 編集するパターン
    QPushButton *m_saveSalePattern = nullptr;
    // The sale pattern as its files hold it, the day sale periods are judged by, and the
    // extras the preview and the print draw with.
    std::unique_ptr<EntryPrices> m_prices;
    QComboBox *m_taxMark = nullptr;
    QCheckBox *m_taxLegend = nullptr;
    QCheckBox *m_saleBadge = nullptr;
    std::array<QPushButton *, kPriceElementCount> m_priceShowToggles{};
    std::array<QCheckBox *, kElementCount> m_fitBoxes{};  // null: no text
};

}  // namespace shelflabels
