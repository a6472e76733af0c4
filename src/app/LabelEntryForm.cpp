#include "app/LabelEntryForm.h"

#include "app/ElementPanels.h"
#include "app/PreviewPicture.h"
#include "print/PrinterDialog.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The first window size of 12390 x 9465 units becomes 826 x 631 pixels.
constexpr int kTwipsPerPixel = 15;  // 1440 units per inch at 96 dpi
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");

struct EntryBoxRow {
    EntryBox box;
    const char *name;
    const char *caption;
    int typingLimit;  // 0: none
    bool rightAligned;
    bool japaneseInput;
};

// In tab order; the index of a row is the EntryBox value.
const EntryBoxRow kEntryBoxes[] = {
    {EntryBox::Text1, "Text1", "JANコード OR 空白", 0, true, false},
    {EntryBox::Text2, "Text2", "メーカー等", 6, false, true},
    {EntryBox::Text3, "Text3", "品名等", 13, false, true},
    {EntryBox::Text4, "Text4", "規格等", 0, false, false},
    {EntryBox::Text6, "Text6", "ロット等", 0, false, false},
    {EntryBox::Text5, "Text5", "売価等", 0, true, false},
};

QString u8(const char *text) { return QString::fromUtf8(text); }

// The name becomes the Qt object name and is separate from the caption, so a caption can change
// without the name under which the button is found.
QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(u8(name));
    b->setAutoDefault(false);
    // A click takes the focus from the box before the command runs, whatever the style says.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Sizes are set as fractions because the window uses 8.25 and 14.25 points, which are 11 and 19
// pixels at 96 dpi; setPointSize() takes whole points only.
QFont gothic(double points)
{
    QFont f(kGothic);
    f.setPointSizeF(points);
    return f;
}

// Line breaks pasted into a box become spaces; other control characters are dropped.
QString cleanedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char(' ');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else if (c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    return out;
}

// Characters as the user counts them: a character outside the BMP is one, not two.
qsizetype characterCount(const QString &text)
{
    return text.size()
           - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

}  // namespace

LabelEntryForm::LabelEntryForm(Dialogs *dialogs, QWidget *parent) : QMainWindow(parent)
{
    if (!dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    setObjectName(QStringLiteral("LabelEntryForm"));
    setWindowTitle(QStringLiteral("ミルタ入力画面"));
    buildWindow();
    buildMenu();
    connectCommands();
    // Qt's focus moving to another control of this window (a click, Tab past the boxes) takes
    // the focus from the box as the program sees it. Menus and other windows are not inside
    // it, and a box gaining Qt's focus is handled by the box's own event filter.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The menu bar takes Qt's focus while Alt alone or Alt+F opens it from the keyboard;
        // like a menu opened by the mouse, that is no move away from the box.
        if (!now || !isAncestorOf(now) || boxOf(now) || qobject_cast<QMenuBar *>(now))
            return;
        // Only a press moves the focus on the way to a click; focus handed back after a
        // dialog or by Tab must not make the next click skip leaving the box.
        const qint16 before = m_sheet.current;
        if (m_focus)
            moveLogicalFocus(std::nullopt);
        const bool pressed = QGuiApplication::mouseButtons() != Qt::NoButton;
        m_pressedControl = pressed ? now : nullptr;
        m_pressAdvancedLabel = pressed && m_sheet.current != before;
    });
    // 12390 x 9465 units of 1/1440 inch.
    resize(12390 / kTwipsPerPixel, 9465 / kTwipsPerPixel);
}

// Defaulted here, where ProductMasterSession is a complete type, which a unique_ptr to it needs in
// order to delete it.
LabelEntryForm::~LabelEntryForm() = default;

QPushButton *LabelEntryForm::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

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
    m_counter = new QLabel(QStringLiteral("1/30"), central);
    m_counter->setObjectName(QStringLiteral("Label6"));
    m_counter->setFrameShape(QFrame::Box);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setFont(gothic(18));
    m_counter->setAutoFillBackground(true);
    m_counter->setBackgroundRole(QPalette::Base);
    nav->addWidget(m_counter);
    top->addLayout(nav);
    auto *commands = new QGridLayout;
    commands->setSpacing(2);
    commands->addWidget(makeButton("クリア", u8("クリア"), central), 0, 0);
    commands->addWidget(makeButton("挿入", u8("挿入"), central), 0, 1);
    commands->addWidget(makeButton("削除", u8("削除"), central), 0, 2);
    commands->addWidget(makeButton("プレビュー", u8("プレビュー"), central), 1, 0);
    commands->addWidget(makeButton("印刷", u8("印刷"), central), 1, 1);
    top->addLayout(commands);
    top->addStretch(1);
    left->addLayout(top);

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildEntryPanel());
    middle->addWidget(buildRecordCommands(), 1);
    left->addLayout(middle);
    left->addWidget(buildPreviewArea(), 1);
    columns->addLayout(left, 11);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(makeButton("Command1", u8("終了"), central));
    right->addLayout(closeRow);
    right->addWidget(buildElementPanels(), 1);
    columns->addLayout(right, 10);

    setCentralWidget(central);

    // The six boxes first, in the order Enter walks through them.
    for (std::size_t i = 0; i + 1 < m_boxes.size(); ++i)
        setTabOrder(m_boxes[i], m_boxes[i + 1]);
}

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
        caption->setBuddy(edit);
        if (row.rightAligned)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Direct half-width typing where codes and numbers go; the input method stays on for
        // the maker and product name.
        edit->setInputMethodHints(row.japaneseInput ? Qt::ImhNone
                                                    : Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        if (row.box == EntryBox::Text5)
            edit->setFont(gothic(14.25));
        edit->setMinimumWidth(130);
        edit->installEventFilter(this);
        const int index = int(&row - kEntryBoxes);
        grid->addWidget(caption, index, 0);
        grid->addWidget(edit, index, 1);
        m_boxes[std::size_t(row.box)] = edit;
        const EntryBox box = row.box;
        connect(edit, &QLineEdit::textEdited, this, [this, box] { cleanUserEdit(box); });
    }
    return frame;
}

QWidget *LabelEntryForm::buildRecordCommands()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    QPushButton *recall = makeButton("前候補", u8("前候補 "), panel);
    recall->setEnabled(false);
    v->addWidget(recall);
    v->addWidget(makeButton("コピー", u8("前のデータをコピーする &C"), panel));
    v->addWidget(makeButton("全コピー", u8("１項目を全コピー"), panel));
    v->addWidget(makeButton("全クリア", u8("全画面クリア"), panel));
    v->addWidget(makeButton("デフォルト", u8("デフォルトパターンに戻す"), panel));
    v->addWidget(makeButton("縁取", kBorderOffText, panel));
    v->addWidget(buildPrintPosition());
    v->addStretch(1);
    return panel;
}

QWidget *LabelEntryForm::buildPrintPosition()
{
    auto *frame = new QGroupBox(QStringLiteral("印字位置調整"));
    frame->setObjectName(QStringLiteral("印字位置調整"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    const auto row = [&](int r, const char *caption, const char *minus, const char *boxName,
                         const char *plus) {
        grid->addWidget(new QLabel(u8(caption), frame), r, 0);
        QPushButton *m = makeButton(minus, QStringLiteral("-"), frame);
        QPushButton *p = makeButton(plus, QStringLiteral("+"), frame);
        m->setFixedWidth(26);
        p->setFixedWidth(26);
        auto *edit = new QLineEdit(QStringLiteral("0"), frame);
        edit->setObjectName(u8(boxName));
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
    // What is saved and stepped is what the boxes show.
    connect(m_adjustX, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_pattern.adjustX = t; });
    connect(m_adjustY, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_pattern.adjustY = t; });
    return frame;
}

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
            h->addSpacing(30);
        }
        auto *cross = new QGridLayout;
        cross->setSpacing(0);
        const auto nudge = [&](const char *name, const char *caption, int r, int c) {
            QPushButton *b = makeButton(name, u8(caption), frame);
            b->setFixedSize(26, 17);
            b->setFont(small);
            cross->addWidget(b, r, c);
        };
        nudge(row.up, "上", 0, 1);
        nudge(row.left, "左", 1, 0);
        nudge(row.right, "右", 1, 2);
        nudge(row.down, "下", 2, 1);
        h->addLayout(cross);
        auto *toggles = new QVBoxLayout;
        toggles->setSpacing(1);
        const auto toggle = [&](const char *name, const QString &text) {
            QPushButton *b = makeButton(name, text, frame);
            b->setFixedHeight(22);
            toggles->addWidget(b);
        };
        toggle(row.showToggle, kShownText);
        if (row.underlineToggle)
            toggle(row.underlineToggle, kNoUnderlineText);
        h->addLayout(toggles, 1);
        if (row.fontButton) {
            QPushButton *f =
                makeButton(row.fontButton, QStringLiteral("フォント.サイズ切替"), frame);
            f->setFont(gothic(8.25));
            h->addWidget(f);
        }
        v->addWidget(frame);
    }
    return panel;
}

QWidget *LabelEntryForm::buildPreviewArea()
{
    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *topRow = new QHBoxLayout;
    topRow->setSpacing(4);
    m_hScroll = new QScrollBar(Qt::Horizontal, area);
    m_hScroll->setObjectName(QStringLiteral("HScroll1"));
    topRow->addWidget(m_hScroll, 1);
    topRow->addWidget(
        makeButton("pt保存", u8("この印字位置やフォントパターンを保存しておく"), area));
    topRow->addWidget(makeButton("倍率", kZoomTo100, area));
    grid->addLayout(topRow, 0, 0, 1, 2);
    m_frame = new QFrame(area);
    m_frame->setObjectName(QStringLiteral("picFrame"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setMinimumSize(120, 120);
    m_frame->installEventFilter(this);
    m_picture = new PreviewPicture(m_frame);
    m_picture->setObjectName(QStringLiteral("picDraw"));
    m_picture->move(0, 0);
    grid->addWidget(m_frame, 1, 0);
    m_vScroll = new QScrollBar(Qt::Vertical, area);
    m_vScroll->setObjectName(QStringLiteral("VScroll1"));
    // Looking around the preview must not take the focus from the box being typed in.
    m_vScroll->setFocusPolicy(Qt::NoFocus);
    m_hScroll->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_vScroll, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    // Scrolling moves the picture inside its frame; the picture keeps its drawing.
    connect(m_vScroll, &QScrollBar::valueChanged, this,
            [this](int v) { m_picture->move(m_picture->x(), -v); });
    connect(m_hScroll, &QScrollBar::valueChanged, this,
            [this](int v) { m_picture->move(-v, m_picture->y()); });
    return area;
}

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
        {"MNUEXIT", "終了(&x)", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto &item : items) {
        QAction *action = file->addAction(u8(item.caption));
        action->setObjectName(u8(item.name));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

std::optional<EntryBox> LabelEntryForm::boxOf(const QWidget *widget) const
{
    const auto found = std::find(m_boxes.begin(), m_boxes.end(), widget);
    if (found == m_boxes.end())
        return std::nullopt;
    return EntryBox(found - m_boxes.begin());
}

void LabelEntryForm::runButtonCommand(QWidget *button, const std::function<void()> &command,
                                      ClickKind kind)
{
    // A click that moved Qt's focus onto the button has already taken it from the box; a
    // mnemonic or a click of an inactive window has not.
    bool advanced = false;
    if (m_pressedControl == button) {
        advanced = m_pressAdvancedLabel;
    } else if (m_focus) {
        const qint16 before = m_sheet.current;
        moveLogicalFocus(std::nullopt);
        advanced = m_sheet.current != before;
    }
    m_pressedControl = nullptr;
    m_pressAdvancedLabel = false;
    if (advanced && kind == ClickKind::RecordCommand)
        return;
    command();
    // A mnemonic clicks without taking the caret from the box; when the command moved the
    // focus nowhere, the box the caret is in still has it, or the next typing would be lost.
    if (!m_focus)
        m_focus = boxOf(focusWidget());
}

void LabelEntryForm::runMenuCommand(const std::function<void()> &command)
{
    const std::optional<EntryBox> before = m_focus;
    if (m_focus)
        moveLogicalFocus(std::nullopt);
    command();
    // A command that leaves the focus nowhere hands it back to the box it came from, as it
    // was: the box's focus handling would select its text, and the next key would replace it.
    if (!m_focus && before) {
        m_focus = before;
        box(*before)->setFocus(Qt::OtherFocusReason);
    }
}

void LabelEntryForm::openFromLauncher()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    load();
    show();
}

void LabelEntryForm::sizePreview()
{
    // The page of the default printer, or A4 where no printer is installed.
    QPageSize page(QPageSize::A4);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull() && info.defaultPageSize().isValid())
        page = info.defaultPageSize();
    const QSize pixels = page.sizePixels(96);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_picture->setPageSize(pixels, screen ? screen->devicePixelRatio() : 1.0);
    m_picture->move(0, 0);
    updateScrollRanges();
}

void LabelEntryForm::updateScrollRanges()
{
    // Every part of the page can be reached whatever the size of the screen and the window.
    const int maxV = std::max(0, m_picture->height() - m_frame->height());
    const int maxH = std::max(0, m_picture->width() - m_frame->width());
    // With a page 1123 pixels high in a frame of 600, the vertical bar runs from 0 to 523, pages
    // by 600 and steps by 60. A frame larger than the page gives the range 0 to 0.
    for (const auto &[bar, maximum, visible] : {std::tuple{m_vScroll, maxV, m_frame->height()},
                                                std::tuple{m_hScroll, maxH, m_frame->width()}}) {
        bar->setRange(0, maximum);
        bar->setPageStep(std::max(1, visible));
        bar->setSingleStep(std::max(1, visible / 10));
    }
    // Needed although the bars have handlers: sizePreview() has just moved the picture to the
    // origin, and a bar whose value stays the same sends no signal that would move it back.
    m_picture->move(-m_hScroll->value(), -m_vScroll->value());
}

void LabelEntryForm::load()
{
    sizePreview();
    m_sheet.current = 1;
    // The controls come back as they were made: state texts, zoom and recall start afresh.
    loadStartupPatternStep();
    loadEntryBoxes();
    m_sheet.title = kUntitled;
    setCaption(windowCaption(m_sheet.title));
    setCounterText(QStringLiteral("1/30"));
    refreshStateTexts();
    m_focus.reset();
    m_recall = RecallState{};
    m_focusSettled = false;
    setRecallEnabled(false);
    drawGridStep();
}

void LabelEntryForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_focusSettled) {
        m_focusSettled = true;
        moveLogicalFocus(EntryBox::Text1);
        if (!m_startupNotice.isEmpty()) {
            const QString notice = m_startupNotice;
            m_startupNotice.clear();
            QMetaObject::invokeMethod(
                this,
                [this, notice] {
                    m_dialogs->showMessage(notice, QString(), MessageIcon::Exclamation);
                },
                Qt::QueuedConnection);
        }
    }
}

void LabelEntryForm::closeEvent(QCloseEvent *event)
{
    // The sheet outlives the window: closing it from the title bar must not leave the text
    // typed into the focused box out of the record.
    if (m_focus)
        moveLogicalFocus(std::nullopt);
    QMainWindow::closeEvent(event);
}

void LabelEntryForm::moveLogicalFocus(std::optional<EntryBox> target)
{
    if (m_focus == target) {
        if (target)
            box(*target)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<EntryBox> losing = m_focus;
    m_focus = target;
    if (losing)
        boxLostFocus(*losing);
    // The losing box's handling may itself have moved the focus on (the price box does);
    // then that move has run the gaining box's handling already.
    if (m_focus != target)
        return;
    if (target) {
        box(*target)->setFocus(Qt::OtherFocusReason);
        boxGotFocus(*target);
    }
}

bool LabelEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::Resize) {
        updateScrollRanges();
        return false;
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const auto found = std::find(m_boxes.begin(), m_boxes.end(), edit);
    if (!edit || found == m_boxes.end())
        return QMainWindow::eventFilter(watched, event);
    const auto which = EntryBox(found - m_boxes.begin());
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A line edit claims Ctrl+V, Ctrl+A and friends for itself; the menu's shortcuts
        // must win in every box.
        auto *key = static_cast<QKeyEvent *>(event);
        for (QAction *action : menuBar()->findChildren<QAction *>())
            if (!action->shortcut().isEmpty() && action->shortcut()[0] == key->keyCombination()) {
                event->ignore();
                return true;
            }
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enterPressed(which);
            return true;
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            enterPressed(which);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
        // A click into a box of a window that is not active gives Qt's focus to the box without
        // a focus event, and none follows that tells it from a window switch: what is typed
        // there next must be stored from this box.
        if (!isActiveWindow() && m_focus != which) {
            m_pressedControl = nullptr;
            moveLogicalFocus(which);
        }
        return false;
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
            || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            m_pressedControl = nullptr;
            moveLogicalFocus(which);
        }
        return false;
    }
    default:
        return false;
    }
}

void LabelEntryForm::cleanUserEdit(EntryBox which)
{
    QLineEdit *edit = box(which);
    const qsizetype limit = kEntryBoxes[std::size_t(which)].typingLimit;
    const QString raw = edit->text();
    QString text = cleanedText(raw);
    // The caret stays behind what was typed: a pasted line break made one space moves it less.
    qsizetype cursor = cleanedText(raw.left(edit->cursorPosition())).size();
    const qsizetype before = characterCount(m_lastBoxText[std::size_t(which)]);
    const qsizetype length = characterCount(text);
    // The typing limit holds the user's own edits only; a longer text put in by the program
    // stays whole.
    if (limit > 0 && length > limit && length > before) {
        qsizetype excess = length - std::max(limit, before);
        qsizetype from = cursor;
        for (; excess > 0 && from > 0; --excess) {
            --from;
            // Never half of a character outside the BMP: it would be stored broken.
            if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
                --from;
        }
        text.remove(from, cursor - from);
        cursor = from;
    }
    if (text != raw) {
        edit->setText(text);
        edit->setCursorPosition(int(std::min(cursor, text.size())));
    }
    m_lastBoxText[std::size_t(which)] = text;
}

QString LabelEntryForm::boxText(EntryBox which) const { return box(which)->text(); }

void LabelEntryForm::setBoxText(EntryBox which, const QString &text)
{
    box(which)->setText(text);
    box(which)->setCursorPosition(0);
    m_lastBoxText[std::size_t(which)] = text;
}

void LabelEntryForm::selectBoxText(EntryBox which)
{
    QLineEdit *edit = box(which);
    edit->setSelection(0, int(edit->text().size()));
}

// The leading :: is needed: without it the name would find this member function, which takes no
// arguments and hides the free one.
void LabelEntryForm::loadEntryBoxes() { ::loadEntryBoxes(*this, m_sheet); }

void LabelEntryForm::setRecallEnabled(bool enabled)
{
    button(QStringLiteral("前候補"))->setEnabled(enabled);
}

void LabelEntryForm::setCounterText(const QString &text) { m_counter->setText(text); }

DrawingSurface &LabelEntryForm::previewSurface() { return m_picture->surface(); }

void LabelEntryForm::refreshStateTexts()
{
    for (const ElementPanelRow &row : kElementPanels) {
        const ElementStyle &style = m_pattern.style(row.element);
        button(u8(row.showToggle))->setText(style.shown);
        if (row.underlineToggle)
            button(u8(row.underlineToggle))->setText(style.underline);
    }
    button(QStringLiteral("縁取"))->setText(m_pattern.borderOn);
    button(QStringLiteral("倍率"))->setText(m_geometry.zoomToggle);
    if (m_adjustX->text() != m_pattern.adjustX)
        m_adjustX->setText(m_pattern.adjustX);
    if (m_adjustY->text() != m_pattern.adjustY)
        m_adjustY->setText(m_pattern.adjustY);
}
