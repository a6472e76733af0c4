/*
 * Builds the label entry window and passes its events on to the helpers that do the work. The
 * constructor makes the helpers around one SheetDocument, builds the widgets and then connects
 * them; openFromLauncher runs load and shows the window, and showEvent does what has to wait for a
 * visible one. Typing in a box goes to EntryTyping, while a typed print adjustment goes straight
 * into the pattern and then to EntryFlow as the end of a step. Sheet, pattern and origin live in
 * the document and are reached through the short accessors at the end; the zoom is the form's own.
 */
#include "window/LabelEntryForm.h"
#include "window/PanelParts.h"
#include "window/PriceElementPanels.h"

#include "document/SheetDocument.h"
#include "pattern/PatternCommands.h"
#include "print/LabelRange.h"
#include "print/PrintPositionCommands.h"
#include "print/PrinterDialog.h"
#include "render/PreviewCommands.h"
#include "textio/TextFile.h"
#include "window/EntryLoad.h"
#include "window/EntryPlacement.h"
#include "window/EntryPrices.h"
#include "window/EntryPrinting.h"
#include "window/EntryProducts.h"
#include "window/EntrySteps.h"
#include "window/PreviewPicture.h"
#include "window/PreviewScroll.h"
#include "window/ProductMasterSession.h"
#include "window/ProgramSettings.h"
#include "window/SheetFiles.h"
#include "window/WindowFonts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shelflabels {

namespace {

// Used in whole-number division: the first size of 12390 x 9465 units becomes 826 x 631 pixels.
constexpr int kTwipsPerPixel = 15;  // 1440 units per inch at 96 dpi
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");

// One entry box as buildEntryPanel makes it: name becomes the object name, caption the text beside
// it. japaneseInput decides only the input method hints, rightAligned only the alignment.
struct EntryBoxRow {
    EntryBox box;
    const char *name;
    const char *caption;
    bool rightAligned;
    bool japaneseInput;
};

// In tab order; the index of a row is the EntryBox value.
const EntryBoxRow kEntryBoxes[] = {
    {EntryBox::Jan, "Text1", "JANコード OR 空白", true, false},
    {EntryBox::Maker, "Text2", "メーカー等", false, true},
    {EntryBox::ProductName, "Text3", "品名等", false, true},
    {EntryBox::Spec, "Text4", "規格等", false, false},
    {EntryBox::Lot, "Text6", "ロット等", false, false},
    {EntryBox::Price, "Text5", "売価等", true, false},
};

// The tables keep their Japanese texts as UTF-8 char literals, so they have to be decoded as UTF-8
// before they serve as captions or object names.
QString u8(const char *text) { return QString::fromUtf8(text); }

QFont gothic(double points) { return windowFont(kGothic, points); }

}  // namespace

// The order of the steps matters. The document comes before the helpers that take a reference to
// it, and m_products before m_prices, which is given its session. m_printing has to exist before
// buildWindow, because buildPrintChoice asks it for the current choice. m_typing, m_flow and
// m_steps come after buildWindow, since they are given the boxes and other widgets made there.
LabelEntryForm::LabelEntryForm(Dialogs *dialogs, QWidget *parent) : QMainWindow(parent)
{
    // m_ownDialogs is filled only for the default dialogs. Dialogs handed in stay the caller's and
    // are kept as a plain pointer, so they have to live as long as the form uses them.
    if (!dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    m_document = new SheetDocument(this);
    m_products = std::make_unique<EntryProducts>(*m_document, *this, *m_dialogs, this);
    m_prices = std::make_unique<EntryPrices>(*m_document, *this, m_products->session(),
                                             [this](const QString &note) { showStatus(note); });
    m_printing = std::make_unique<EntryPrinting>(this);
    m_placement = std::make_unique<EntryPlacement>(*this);
    m_load = std::make_unique<EntryLoad>(*m_document, *m_prices);
    m_files = std::make_unique<SheetFiles>(*m_document, *this, [this](const LabelSheet &written) {
        m_products->recordLabels(written);
    });
    setObjectName(QStringLiteral("LabelEntryForm"));
    setWindowTitle(QStringLiteral("ミルタ入力画面"));
    buildWindow();
    buildMenu();
    m_typing = std::make_unique<EntryTyping>(m_boxes);
    // The widgets go in as pointers, but the zoom as a function: m_zoom changes after this point,
    // as when load sets it back, and a number passed here would stay at its first value.
    m_flow = new EntryFlow({.window = this,
                            .boxes = m_boxes,
                            .menuBar = menuBar(),
                            .picture = m_picture,
                            .scroll = m_scroll.get(),
                            .counter = m_counter,
                            .productNotice = m_productNotice,
                            .zoom = [this] { return m_zoom; }},
                           *m_document, *this, *m_products, *m_prices);
    m_steps = std::make_unique<EntrySteps>(*m_document, *m_flow, m_boxes, *m_typing, [this] {
        // Whatever the master put in is undone or redone as typing is: the notice no longer
        // speaks of the boxes shown.
        m_productNotice->clear();
        m_products->forgetFill();
    });
    buildSafetyNets();
    connectDocument();
    connectCommands();
    installProductCommands();
    installPriceCommands();
    // 12390 x 9465 units of 1/1440 inch.
    resize(12390 / kTwipsPerPixel, 9465 / kTwipsPerPixel);
}

// Defaulted here and not in the header, because the header only forward-declares most of the
// helpers and unique_ptr needs their complete types to delete them.
LabelEntryForm::~LabelEntryForm() = default;

// Lays out two columns: on the left the command row, the entry panel with the record commands, and
// the preview; on the right the pages of element panels. Besides arranging, it fills the widget
// members the helpers are given later, so it has to run once and before they are made.
void LabelEntryForm::buildWindow()
{
    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(6);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);

    // Top row: navigation with the counter under it, the record and output commands.
    auto *top = new QHBoxLayout;
    auto *nav = new QVBoxLayout;
    nav->setSpacing(2);
    auto *navButtons = new QHBoxLayout;
    navButtons->setSpacing(2);
    for (const auto &[name, caption] : {std::pair{"cmdfirst", "<<"}, std::pair{"cmdprevious", "<"},
                                        std::pair{"Cmdnext", ">"}, std::pair{"Cmdlast", ">>"}}) {
        QPushButton *b = makeButton(name, u8(caption), central);
        b->setFixedWidth(36);
        navButtons->addWidget(b);
    }
    nav->addLayout(navButtons);
    // A first text only; load sets it again each time it runs.
    m_counter = new QLabel(QStringLiteral("1/30"), central);
    m_counter->setObjectName(QStringLiteral("Label6"));
    m_counter->setFrameShape(QFrame::Box);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setFont(gothic(18));
    // A label paints no background of its own, so without the fill the Base colour set next would
    // not show and the counter would look like the window around it.
    m_counter->setAutoFillBackground(true);
    m_counter->setBackgroundRole(QPalette::Base);
    nav->addWidget(m_counter);
    top->addLayout(nav);
    auto *commands = new QGridLayout;
    commands->setSpacing(2);
    commands->addWidget(makeButton("クリア", u8("クリア"), central), 0, 0);
    commands->addWidget(makeButton("挿入", u8("挿入"), central), 0, 1);
    // Its column is as wide as the choice of labels below it; the button keeps its own width.
    commands->addWidget(makeButton("削除", u8("削除"), central), 0, 2, Qt::AlignLeft);
    commands->addWidget(makeButton("プレビュー", u8("プレビュー"), central), 1, 0);
    commands->addWidget(makeButton("印刷", u8("印刷"), central), 1, 1);
    commands->addWidget(buildPrintChoice(central), 1, 2);
    commands->addWidget(makeButton("まとめて印刷", u8("まとめて印刷"), central), 2, 1);
    top->addLayout(commands);
    top->addStretch(1);
    left->addLayout(top);

    // Controls keep their natural size; the room a larger window has goes to the preview.
    auto *middle = new QHBoxLayout;
    // These panels are made without a parent. They become children of central when left joins
    // columns below, and are owned by it from then on.
    middle->addWidget(buildEntryPanel());
    middle->addWidget(buildRecordCommands());
    middle->addStretch(1);
    left->addLayout(middle);
    // The only row of the left column with a stretch, so extra height goes to the preview and not
    // to the rows above it.
    left->addWidget(buildPreviewArea(), 1);
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(makeButton("Command1", u8("終了"), central));
    right->addLayout(closeRow);
    // The four price elements beyond the six are a page of their own behind the button beside
    // 終了: the window keeps its size and the eight panels stay where a clerk finds them.
    auto *panels = new QStackedWidget(central);
    panels->setObjectName(QStringLiteral("要素パネル"));
    panels->addWidget(buildElementPanels());
    panels->addWidget(buildPriceColumn());
    right->addWidget(panels);
    QPushButton *pages = makeButton("価格表示切替", kPricePageText, central);
    // Index 0 puts the button ahead of the stretch already in the row: it stands at the left end
    // and 終了 stays at the right.
    closeRow->insertWidget(0, pages);
    // The button names the page a click leads to, not the one shown. On page 0 a click turns to
    // page 1 and the button then reads kElementPageText; the next click reverses both.
    connect(pages, &QPushButton::clicked, this, [panels, pages] {
        const bool toPrices = panels->currentIndex() == 0;
        panels->setCurrentIndex(toPrices ? 1 : 0);
        pages->setText(toPrices ? kElementPageText : kPricePageText);
    });
    right->addStretch(1);
    columns->addLayout(right);

    setCentralWidget(central);

    // The six boxes first, in the order Enter walks through them.
    for (std::size_t i = 0; i + 1 < m_boxes.size(); ++i)
        setTabOrder(m_boxes[i], m_boxes[i + 1]);
}

// Makes caption and edit for each row of kEntryBoxes and stores the edit in m_boxes under its
// EntryBox value. Whatever walks or reads the boxes later depends on all of them having been set
// here.
QWidget *LabelEntryForm::buildEntryPanel()
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, toQColor(0x00FFC0C0));  // light blue
    frame->setPalette(palette);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);
    for (const EntryBoxRow &row : kEntryBoxes) {
        auto *caption = new QLabel(u8(row.caption), frame);
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(u8(row.name));
        // The typing limits are the program's own; a longer text from a file stays whole
        // instead of being cut at the line edit's default of 32767 characters.
        edit->setMaxLength(int(kMaxTextFileBytes));
        // Ties the caption to its edit, so that a mnemonic in the caption would lead to the box
        // and assistive tools can name it.
        caption->setBuddy(edit);
        if (row.rightAligned)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Direct half-width typing where codes and numbers go; the input method stays on for
        // the maker and product name. The JAN box takes digits alone.
        Qt::InputMethodHints hints = Qt::ImhNone;
        if (!row.japaneseInput)
            hints = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
        if (row.box == EntryBox::Jan)
            hints |= Qt::ImhDigitsOnly;
        edit->setInputMethodHints(hints);
        if (row.box == EntryBox::Price)
            edit->setFont(gothic(14.25));
        edit->setMinimumWidth(130);
        // row is a reference into the table, so the distance from its start is the row number; a
        // loop by value would break this. The object names do not follow the rows: Text6 stands in
        // row 4 and Text5 in row 5.
        const int index = int(&row - kEntryBoxes);
        grid->addWidget(caption, index, 0);
        grid->addWidget(edit, index, 1);
        m_boxes[std::size_t(row.box)] = edit;
        const EntryBox box = row.box;
        // textEdited comes only from the user's editing, not from setText, which is how
        // EntryTyping can tell the clerk's text from the program's. m_typing is still null at this
        // point and is looked up only when the signal arrives, after construction.
        connect(edit, &QLineEdit::textEdited, this, [this, box] { m_typing->edited(box); });
    }
    // The first free row, 6 after the rows 0 to 5 of the boxes, across both the caption and the
    // edit column.
    grid->addWidget(buildProductRow(frame), int(std::size(kEntryBoxes)), 0, 1, 2);
    return frame;
}

QWidget *LabelEntryForm::buildRecordCommands()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    m_recallButton = makeButton("前候補", u8("前候補 "), panel);
    // Off from the start, so that it cannot be pressed while there is nothing to bring back.
    m_recallButton->setEnabled(false);
    v->addWidget(m_recallButton);
    v->addWidget(makeButton("コピー", u8("前のデータをコピーする &C"), panel));
    v->addWidget(makeButton("全コピー", u8("１項目を全コピー"), panel));
    v->addWidget(makeButton("全クリア", u8("全画面クリア"), panel));
    v->addWidget(makeButton("デフォルト", u8("デフォルトパターンに戻す"), panel));
    m_borderButton = makeButton("縁取", kBorderOffText, panel);
    v->addWidget(m_borderButton);
    v->addWidget(buildPrintPosition());
    v->addWidget(buildEditedPatternChoice(panel));
    v->addStretch(1);
    return panel;
}

// The item data carries the LabelChoice. Both the starting index and the change handler go by that
// data and not by position, so items can be reordered without changing what they mean.
QWidget *LabelEntryForm::buildPrintChoice(QWidget *parent)
{
    // Which labels 印刷 prints: all by default, so the common print gains no step.
    auto *choice = new QWidget(parent);
    auto *row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_printChoice = new QComboBox(choice);
    m_printChoice->setObjectName(QStringLiteral("印刷するラベル"));
    m_printChoice->setAccessibleName(QStringLiteral("印刷するラベル"));
    m_printChoice->addItem(kAllLabelsText, int(LabelChoice::All));
    m_printChoice->addItem(kCurrentLabelText, int(LabelChoice::Current));
    m_printChoice->addItem(kRangeText, int(LabelChoice::Range));
    m_printRange = new QLineEdit(choice);
    m_printRange->setObjectName(QStringLiteral("印刷範囲"));
    m_printRange->setAccessibleName(QStringLiteral("印刷するラベルの範囲"));
    m_printRange->setPlaceholderText(QStringLiteral("例 7-12, 15"));
    m_printRange->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    m_printRange->setMaximumWidth(110);
    // The choice is the printing's: the box starts at it and passes the clerk's on.
    m_printChoice->setCurrentIndex(m_printChoice->findData(int(m_printing->labelChoice())));
    m_printRange->setEnabled(m_printing->labelChoice() == LabelChoice::Range);
    // Connected after the starting index is set, so that building the window neither writes the
    // choice back to m_printing nor moves the focus into the range box.
    connect(m_printChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_printing->setLabelChoice(LabelChoice(m_printChoice->itemData(index).toInt()));
        const bool range = m_printing->labelChoice() == LabelChoice::Range;
        // Enabled before the focus is asked for, since a disabled widget cannot take it.
        m_printRange->setEnabled(range);
        if (range)
            m_printRange->setFocus(Qt::OtherFocusReason);
    });
    row->addWidget(m_printChoice);
    row->addWidget(m_printRange);
    return choice;
}

// Two ways to move the print share this group: the stepped adjustment with its minus and plus
// buttons in rows 0 and 1, and the position in millimetres in row 2. Only the adjustment boxes are
// connected here.
QWidget *LabelEntryForm::buildPrintPosition()
{
    auto *frame = new QGroupBox(QStringLiteral("印字位置調整"));
    frame->setObjectName(QStringLiteral("印字位置調整"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    // Makes one line of the grid, caption, minus, box and plus in columns 0 to 3, and returns the
    // box. The buttons are left to be found by their object names.
    const auto row = [&](int r, const char *caption, const char *minus, const char *boxName,
                         const char *plus) {
        grid->addWidget(new QLabel(u8(caption), frame), r, 0);
        QPushButton *m = makeButton(minus, QStringLiteral("-"), frame);
        QPushButton *p = makeButton(plus, QStringLiteral("+"), frame);
        m->setFixedWidth(26);
        p->setFixedWidth(26);
        auto *edit = new QLineEdit(QStringLiteral("0"), frame);
        edit->setObjectName(u8(boxName));
        edit->setMaxLength(int(kMaxTextFileBytes));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(gothic(8.25));
        edit->setFixedWidth(48);
        grid->addWidget(m, r, 1);
        grid->addWidget(edit, r, 2);
        grid->addWidget(p, r, 3);
        return edit;
    };
    m_adjustX = row(0, "Ｘ座標", "xマイナス", "x座標調整", "xプラス");
    m_adjustY = row(1, "Ｙ座標", "yマイナス", "y座標調整", "yプラス");
    // Below the boxes the position itself, typed to a tenth of a millimetre; Enter applies it.
    auto *typed = new QHBoxLayout;
    typed->setSpacing(2);
    const auto position = [&](const QString &caption, const char *name) {
        auto *label = new QLabel(caption, frame);
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(u8(name));
        edit->setAccessibleName(u8(name));
        edit->setToolTip(QStringLiteral("ラベル 1 の左上の角の位置 (mm、0.1 mm まで)。"
                                        "Enter で動かします"));
        edit->setAlignment(Qt::AlignRight);
        edit->setFont(gothic(8.25));
        edit->setFixedWidth(40);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        label->setBuddy(edit);
        typed->addWidget(label);
        typed->addWidget(edit);
        return edit;
    };
    m_positionX = position(QStringLiteral("X"), "印字位置X");
    m_positionY = position(QStringLiteral("Y"), "印字位置Y");
    typed->addWidget(new QLabel(QStringLiteral("mm"), frame));
    typed->addStretch(1);
    // Row 2 under the two adjustment rows, spanning their four columns so that the narrow boxes do
    // not widen any of them.
    grid->addLayout(typed, 2, 0, 1, 4);
    m_origin = new QLabel(frame);
    m_origin->setObjectName(QStringLiteral("印字位置表示"));
    // A printer's name makes the caption long: it wraps rather than widen the window.
    m_origin->setWordWrap(true);
    grid->addWidget(m_origin, 3, 0, 1, 4);
    // What is saved and stepped is what the boxes show.
    connect(m_adjustX, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Written at each keystroke as typed, so a half-typed text such as "-" reaches the pattern
        // too and whatever reads it has to cope with that. A setText by the program does not come
        // here, so showing a pattern neither writes it back nor ends a step.
        pattern().adjustX = t;
        m_flow->endStep();
    });
    connect(m_adjustY, &QLineEdit::textEdited, this, [this](const QString &t) {
        pattern().adjustY = t;
        m_flow->endStep();
    });
    return frame;
}

// Makes one group per row of kElementPanels. A null name in a row means the element has no such
// button, and the arrays of buttons keep the same index as the table.
QWidget *LabelEntryForm::buildElementPanels()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    QFont small = font();
    small.setPointSizeF(8.25);
    for (const ElementPanelRow &row : kElementPanels) {
        auto *frame = new QGroupBox(u8(row.caption), panel);
        frame->setObjectName(u8(row.caption));
        auto *h = new QHBoxLayout(frame);
        h->setContentsMargins(4, 0, 4, 1);
        h->setSpacing(3);
        if (row.colourButton) {
            QPushButton *c = makeButton(row.colourButton, QStringLiteral("色"), frame);
            c->setFixedWidth(30);
            h->addWidget(c);
        } else {
            // Takes the room of the missing 色 button, 30 pixels wide like it, so the arrow crosses
            // of the panels stay in line.
            h->addSpacing(30);
        }
        h->addLayout(nudgeCross(frame, small, row.up, row.left, row.right, row.down));
        auto *toggles = new QVBoxLayout;
        toggles->setSpacing(1);
        // The text given here is only a first one: load calls refreshStateTexts, which sets the
        // buttons to what the pattern says.
        const auto toggle = [&](const char *name, const QString &text) {
            QPushButton *b = makeButton(name, text, frame);
            b->setFixedHeight(22);
            toggles->addWidget(b);
            return b;
        };
        // The distance from the start of the table, valid because row is a reference into it.
        // Entries of m_underlineToggles and m_fontButtons for rows without that button stay null,
        // so code that walks those arrays has to test for it.
        const std::size_t index = std::size_t(&row - kElementPanels);
        m_showToggles[index] = toggle(row.showToggle, kShownText);
        if (row.underlineToggle)
            m_underlineToggles[index] = toggle(row.underlineToggle, kNoUnderlineText);
        h->addLayout(toggles, 1);
        if (row.fontButton) {
            QPushButton *f =
                makeButton(row.fontButton, QStringLiteral("フォント.サイズ切替"), frame);
            f->setFont(gothic(8.25));
            h->addWidget(f);
            m_fontButtons[index] = f;
        }
        v->addWidget(frame);
    }
    return panel;
}

// Puts a horizontal scroll bar above and a vertical one beside a frame that shows a part of the
// picture. PreviewScroll is made last, as it takes the frame, the picture and both bars.
QWidget *LabelEntryForm::buildPreviewArea()
{
    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *topRow = new QHBoxLayout;
    topRow->setSpacing(4);
    auto *horizontal = new QScrollBar(Qt::Horizontal, area);
    horizontal->setObjectName(QStringLiteral("HScroll1"));
    topRow->addWidget(horizontal, 1);
    topRow->addWidget(
        makeButton("pt保存", u8("この印字位置やフォントパターンを保存しておく"), area));
    m_zoomButton = makeButton("倍率", kZoomTo100, area);
    topRow->addWidget(m_zoomButton);
    grid->addLayout(topRow, 0, 0, 1, 2);
    m_frame = new QFrame(area);
    m_frame->setObjectName(QStringLiteral("picFrame"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setMinimumSize(120, 120);
    // The frame is resized by its layout, which the form does not hear of by itself; eventFilter
    // catches it and brings the scroll ranges up to date.
    m_frame->installEventFilter(this);
    // A child of the frame but in no layout, so it can be larger than the frame, which clips it,
    // and can be moved beneath it.
    m_picture = new PreviewPicture(m_frame);
    m_picture->setObjectName(QStringLiteral("picDraw"));
    m_picture->move(0, 0);
    // Stands for a press anywhere on the picture; previewPressed works out which label, if any,
    // lies there.
    m_picture->setPressHandler([this](double x, double y) { previewPressed(x, y); });
    grid->addWidget(m_frame, 1, 0);
    auto *vertical = new QScrollBar(Qt::Vertical, area);
    vertical->setObjectName(QStringLiteral("VScroll1"));
    // Looking around the preview must not take the focus from the box being typed in.
    vertical->setFocusPolicy(Qt::NoFocus);
    horizontal->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(vertical, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    m_scroll = std::make_unique<PreviewScroll>(m_frame, m_picture, horizontal, vertical);
    return area;
}

// Builds the one menu from a table of object name, caption and key. Commands are connected by the
// object name, so a caption can change freely while a name has to change together with its
// connection. An empty key sequence, as for 印刷の補正, leaves the item without a shortcut.
void LabelEntryForm::buildMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファィル(&F)"));
    const struct {
        const char *name, *caption;
        QKeySequence key;
    } items[] = {
        {"KURIA", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"f_open", "ファィルを開く(&O)", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"U_SAVE", "ファィルの上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"N_SAVE", "名前を付けてファィルを保存(&A)", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"M_プレビュー", "プレピュー(&V)", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"P_印刷", "印刷(&P)", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"J_まとめて印刷", "まとめて印刷(&J)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"T_テスト印刷", "テスト印刷(&T)", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"C_印刷の補正", "印刷の補正(&R)…", QKeySequence()},
        {"MNUEXIT", "終了(&x)", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto &item : items) {
        QAction *action = file->addAction(u8(item.caption));
        action->setObjectName(u8(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

// A window already open is only brought forward, so what is being typed stays untouched. A hidden
// one goes through the whole Load again, even if it was open earlier, and is loaded before it is
// shown so that showEvent finds the sheet ready.
void LabelEntryForm::openFromLauncher()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    m_placement->placeOnce();
    load();
    show();
}

void LabelEntryForm::load()
{
    m_scroll->showPage(m_printing->printerIfMade());
    // Comes before the boxes, the title, the state texts and the preview geometry, because all of
    // these are taken from the document it reads into.
    m_load->read();
    // The controls come back as they were made: state texts, zoom and recall start afresh.
    m_zoom = 0.5;
    loadEntryBoxes();
    setCaption(windowCaption(sheet().title));
    m_counter->setText(QStringLiteral("1/30"));
    refreshStateTexts();
    // After the boxes have their texts, so the flow starts from what load has put there and not
    // from an earlier showing.
    m_flow->reset();
    m_scroll->forget();
    // Seen only if nothing is drawn before the picture is: the first show, and a file opened
    // with the window, draw the sheet over all of it.
    m_picture->drawWholeLater(
        [geometry = previewGeometry()](PainterSurface &surface) { drawGrid(surface, geometry); });
    m_load->settle();
}

void LabelEntryForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // How much wider the picture is than the frame: with a picture of 600 pixels in a frame of 500
    // it is 100, and zero or less means that the whole width already fits.
    m_placement->shown(m_picture->width() - m_frame->width());
    // The notice is taken only when settleOnShow says so. Its message is queued, because a message
    // box opened right here would hold up the show event and appear before the window is up.
    if (m_flow->settleOnShow()) {
        if (const QString notice = m_load->takeNotice(); !notice.isEmpty())
            QMetaObject::invokeMethod(
                this,
                [this, notice] {
                    m_dialogs->showMessage(notice, QString(), MessageIcon::Exclamation);
                },
                Qt::QueuedConnection);
    }
}

void LabelEntryForm::closeEvent(QCloseEvent *event)
{
    // The sheet outlives the window: closing it from the title bar must not leave the text
    // typed into the focused box out of the record.
    m_flow->leaveBoxes();
    // Saved while the window is still on screen: Qt hides it only after closeEvent has returned.
    saveWindowPlacement(*this);
    QMainWindow::closeEvent(event);
}

// Only watches: the base class's answer is returned, so the frame still gets its own resize.
// Hidden widgets receive their resize when they are shown, and by then buildPreviewArea has made
// m_scroll.
bool LabelEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::Resize)
        m_scroll->updateRanges();
    return QMainWindow::eventFilter(watched, event);
}

QString LabelEntryForm::boxText(EntryBox which) const { return box(which)->text(); }

// Goes through EntryTyping and not straight to the edit, so that a text put in by the program is
// not taken for the clerk's typing when boxEditedByUser is asked.
void LabelEntryForm::setBoxText(EntryBox which, const QString &text)
{
    m_typing->setText(which, text);
}

// Leaves the cursor at the end with the whole text selected, so the next key typed replaces it. In
// an empty box the length is 0 and nothing is selected.
void LabelEntryForm::selectBoxText(EntryBox which)
{
    QLineEdit *edit = box(which);
    edit->setSelection(0, int(edit->text().size()));
}

// The namespace has to be written out: inside the class the plain name finds this member first,
// which takes no arguments, and the call would not compile.
void LabelEntryForm::loadEntryBoxes() { shelflabels::loadEntryBoxes(*this, sheet()); }

// Worked out anew at each call from the document's origin and the current zoom, so there is no
// stored copy to keep in step when either changes.
SheetGeometry LabelEntryForm::previewGeometry() const
{
    return placedGeometry(m_document->origin(), previewOptions(m_zoom));
}

// These hand out the document's own objects, not copies. A write through the non-const ones
// changes the document at once but does not end a step; the caller sees to that, as the adjustment
// boxes do with endStep.
LabelSheet &LabelEntryForm::sheet() { return m_document->sheet(); }
const LabelSheet &LabelEntryForm::sheet() const { return m_document->sheet(); }
LayoutPattern &LabelEntryForm::pattern() { return m_document->pattern(); }
const LayoutPattern &LabelEntryForm::pattern() const { return m_document->pattern(); }
SheetGeometry &LabelEntryForm::geometry() { return m_document->origin(); }
QString &LabelEntryForm::savePath() { return m_document->savePath(); }

}  // namespace shelflabels
