// The price elements' part of the entry window: the four panels, the 枠に合わせて縮小 boxes, the
// choice of pattern a print uses and the choice of the pattern the panels edit (the pattern or
// the sale pattern), wired to the commands and to EntryPrices.

#include "pattern/PriceCommands.h"
#include "window/EntryPrices.h"
#include "window/EntrySteps.h"
#include "window/LabelEntryForm.h"
#include "window/PanelParts.h"
#include "window/PriceElementPanels.h"
#include "window/WindowFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelflabels {

namespace {

// Builds the price panels, the fit boxes and the two pattern choices, connects them, and shows the
// edited pattern's state in them. Both build methods must run before installPriceCommands and
// refreshPriceStateTexts, which use the widget pointers those set. A change by the clerk goes from
// a widget through m_steps to a command on the document's edited prices; refreshPriceStateTexts
// carries the values the other way, from the document to the widgets. Tables drive both
// directions, so the panels and boxes are tied to their elements by table row or element value.
QString utf8(const char *text) { return QString::fromUtf8(text); }

}  // namespace

// The returned panel has no parent, so the caller must put it in a layout or otherwise take
// ownership; everything inside belongs to the panel. Nothing is connected here, and the widgets
// show no pattern's values until refreshPriceStateTexts runs.
QWidget *LabelEntryForm::buildPriceColumn()
{
    auto *panel = new QWidget;
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    QFont small = font();
    small.setPointSizeF(8.25);

    auto *choice = new QGroupBox(QStringLiteral("印刷パターン"), panel);
    choice->setObjectName(QStringLiteral("印刷パターン枠"));
    auto *choiceRow = new QHBoxLayout(choice);
    choiceRow->setContentsMargins(4, 0, 4, 1);
    m_printPattern = new QComboBox(choice);
    m_printPattern->setObjectName(QStringLiteral("印刷パターン"));
    m_printPattern->setAccessibleName(QStringLiteral("印刷パターン"));
    // The enum value is stored as item data, so installPriceCommands can read a choice and find
    // its row by value, whatever the order or text of the rows.
    for (const PrintPatternChoice c : {PrintPatternChoice::Regular, PrintPatternChoice::Sale})
        m_printPattern->addItem(printPatternChoiceName(c), int(c));
    choiceRow->addWidget(m_printPattern);
    choiceRow->addStretch(1);
    v->addWidget(choice);

    for (const PriceElementPanelRow &row : kPriceElementPanels) {
        auto *frame = new QGroupBox(utf8(row.caption), panel);
        frame->setObjectName(utf8(row.caption));
        auto *h = new QHBoxLayout(frame);
        h->setContentsMargins(4, 0, 4, 1);
        h->setSpacing(3);
        QPushButton *c = makeButton(row.colourButton, QStringLiteral("色"), frame);
        c->setFixedWidth(30);
        h->addWidget(c);
        h->addLayout(nudgeCross(frame, small, row.up, row.left, row.right, row.down));
        auto *toggles = new QVBoxLayout;
        toggles->setSpacing(1);
        // The row's place in the table, taken from its address: the third row gives 2. This works
        // only because the loop binds row by reference; a copy would have an unrelated address.
        // refreshPriceStateTexts uses the same index, so m_priceShowToggles needs a place for each
        // table row.
        const std::size_t index = std::size_t(&row - kPriceElementPanels);
        // The text is a starting value; refreshPriceStateTexts replaces it with the one for the
        // element's style.
        m_priceShowToggles[index] = makeButton(row.showToggle, kHiddenText, frame);
        m_priceShowToggles[index]->setFixedHeight(22);
        toggles->addWidget(m_priceShowToggles[index]);
        // The extra controls are made inside these two branches, and installPriceCommands connects
        // them without a check, so kPriceElementPanels must hold both a TaxMark and a Sale row.
        if (row.element == PriceElement::TaxMark) {
            m_taxMark = new QComboBox(frame);
            m_taxMark->setObjectName(QStringLiteral("税率マーク"));
            m_taxMark->setAccessibleName(QStringLiteral("軽減税率の印"));
            // The form travels as item data, so the visible mark can be reworded without touching
            // the command that reads it.
            m_taxMark->addItem(QStringLiteral("※"), int(TaxMarkForm::Asterisk));
            m_taxMark->addItem(QStringLiteral("8%"), int(TaxMarkForm::Rate));
            m_taxMark->setFixedHeight(22);
            m_taxLegend = new QCheckBox(QStringLiteral("説明"), frame);
            m_taxLegend->setObjectName(QStringLiteral("税率説明"));
            m_taxLegend->setAccessibleName(QStringLiteral("軽減税率の説明を入れる"));
            auto *mark = new QHBoxLayout;
            mark->setSpacing(2);
            mark->addWidget(m_taxMark);
            mark->addWidget(m_taxLegend);
            toggles->addLayout(mark);
        } else if (row.element == PriceElement::Sale) {
            m_saleBadge = new QCheckBox(QStringLiteral("文字"), frame);
            m_saleBadge->setObjectName(QStringLiteral("特売表示文字"));
            m_saleBadge->setAccessibleName(QStringLiteral("「特売」の文字を入れる"));
            m_saleBadge->setFixedHeight(22);
            toggles->addWidget(m_saleBadge);
        }
        h->addLayout(toggles, 1);
        QPushButton *f = makeButton(row.fontButton, QStringLiteral("フォント.サイズ切替"), frame);
        f->setFont(windowFont(QStringLiteral("ＭＳ Ｐゴシック"), 8.25));
        h->addWidget(f);
        v->addWidget(frame);
    }

    auto *fit = new QGroupBox(kFitCaption, panel);
    fit->setObjectName(kFitCaption);
    auto *grid = new QGridLayout(fit);
    grid->setContentsMargins(4, 0, 4, 1);
    grid->setSpacing(1);
    for (const FitBoxRow &row : kFitBoxes) {
        // Again the row's place in the table, used to fill the grid three to a line: index 4 lands
        // in grid row 1, column 1.
        const int index = int(&row - kFitBoxes);
        auto *box = new QCheckBox(utf8(row.caption), fit);
        box->setObjectName(utf8(row.name));
        box->setAccessibleName(utf8(row.caption) + kFitCaption);
        grid->addWidget(box, index / 3, index % 3);
        // Stored by element and not by table position, so reordering kFitBoxes moves the boxes on
        // screen without mixing them up. An element without a row gets no box here, which is why
        // later loops go over kFitBoxes and not over the array.
        m_fitBoxes[std::size_t(row.element)] = box;
    }
    v->addWidget(fit);
    v->addStretch(1);
    // Maximum keeps the column from being stretched taller than its size hint when the window has
    // height to spare.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return panel;
}

// Sets m_editedPattern and m_saveSalePattern. The frame's object name has 枠 added so that it
// differs from that of the combo box inside it.
QWidget *LabelEntryForm::buildEditedPatternChoice(QWidget *parent)
{
    // Beside the commands, above both pages of panels: the clerk sees which pattern every panel
    // changes, and saves the sale pattern where it is chosen.
    auto *frame = new QGroupBox(kEditedPatternCaption, parent);
    frame->setObjectName(kEditedPatternCaption + QStringLiteral("枠"));
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 0, 4, 2);
    h->setSpacing(3);
    m_editedPattern = new QComboBox(frame);
    m_editedPattern->setObjectName(kEditedPatternCaption);
    m_editedPattern->setAccessibleName(kEditedPatternCaption);
    // The data tells whether the row is the sale pattern. The order counts too:
    // refreshPriceStateTexts selects by index, 0 for the regular pattern and 1 for the sale
    // pattern.
    m_editedPattern->addItem(printPatternChoiceName(PrintPatternChoice::Regular), false);
    m_editedPattern->addItem(printPatternChoiceName(PrintPatternChoice::Sale), true);
    h->addWidget(m_editedPattern);
    // installPriceCommands looks this button up by the same name, so the two strings must change
    // together.
    m_saveSalePattern = makeButton("特売パターン保存", kSaveSalePatternCaption, frame);
    // Disabled until refreshPriceStateTexts finds the sale pattern open.
    m_saveSalePattern->setEnabled(false);
    h->addWidget(m_saveSalePattern);
    return frame;
}

// The commands call prices() each time they run instead of keeping a reference, because opening or
// closing the sale pattern changes which PricePattern is the edited one. A reference taken here
// would stay with the pattern that was edited at binding time.
void LabelEntryForm::installPriceCommands()
{
    // The price elements of the pattern being edited: the sale pattern's while it is open.
    const auto prices = [this]() -> PricePattern & { return m_document->editedPrices(); };
    for (const PriceElementPanelRow &row : kPriceElementPanels) {
        const PriceElement e = row.element;
        const auto step = [&row](const char16_t *what) {
            return utf8(row.caption) + QString::fromUtf16(what);
        };
        // Unlike the element panels in connectCommands, these rows are bound without null checks,
        // so each row must name its colour, font and show buttons.
        onClick(
            utf8(row.colourButton),
            [this, prices, e] { choosePriceElementColour(prices(), *this, e); }, ClickKind::Command,
            step(u"の色"));
        onClick(
            utf8(row.fontButton), [this, prices, e] { choosePriceElementFont(prices(), *this, e); },
            ClickKind::Command, step(u"のフォント"));
        onClick(
            utf8(row.showToggle),
            [this, prices, e] { togglePriceElementShown(prices(), *this, e); }, ClickKind::Command,
            step(u"の表示"));
        // The direction is copied into the lambda under a new name, since it comes from a
        // structured binding.
        for (const auto &[button, direction] : nudgeButtons(row.up, row.left, row.right, row.down))
            onClick(
                utf8(button),
                [this, prices, e, d = direction] { nudgePriceElement(prices(), *this, e, d); },
                ClickKind::Command, step(u"の位置"));
    }
    // The boxes show the pattern; a change of one is a command and a step as a button's click
    // is, so that the box being typed in stores its text first and undo takes the change back.
    connect(m_taxMark, &QComboBox::activated, this, [this, prices] {
        // Read before the step starts, so a refresh of the boxes during it cannot alter what was
        // picked. activated comes from the clerk's choice alone, so setCurrentIndex in
        // refreshPriceStateTexts does not start this command.
        const auto form = TaxMarkForm(m_taxMark->currentData().toInt());
        m_steps->runAsClick(m_taxMark, QStringLiteral("税率表示の印"),
                            [this, prices, form] { setTaxMarkForm(prices(), *this, form); });
    });
    // clicked and not toggled: setChecked emits toggled as well, and a refresh would then run the
    // command and make a step of its own.
    connect(m_taxLegend, &QCheckBox::clicked, this, [this, prices](bool on) {
        m_steps->runAsClick(m_taxLegend, QStringLiteral("税率表示の説明"),
                            [this, prices, on] { setTaxLegend(prices(), *this, on); });
    });
    connect(m_saleBadge, &QCheckBox::clicked, this, [this, prices](bool on) {
        m_steps->runAsClick(m_saleBadge, QStringLiteral("特売の文字"),
                            [this, prices, on] { setSaleBadge(prices(), *this, on); });
    });
    for (const FitBoxRow &row : kFitBoxes) {
        const LabelElement e = row.element;
        // The pointer is captured by value, so the box must already be in the array when this
        // runs.
        QCheckBox *box = m_fitBoxes[std::size_t(e)];
        const QString step = utf8(row.caption) + QStringLiteral("の") + kFitCaption;
        connect(box, &QCheckBox::clicked, this, [this, prices, box, step, e](bool on) {
            m_steps->runAsClick(box, step,
                                [this, prices, e, on] { setFitToLabel(prices(), *this, e, on); });
        });
    }
    // This chooses the pattern to print and edits none, so it goes straight to m_prices without a
    // step, and the preview is then drawn again.
    connect(m_printPattern, &QComboBox::activated, this, [this] {
        m_prices->setPrintPatternChoice(PrintPatternChoice(m_printPattern->currentData().toInt()));
        showPreview();
    });
    // The way back: when the choice is set from the side of m_prices, the combo box follows.
    // setCurrentIndex does not emit activated, so the two cannot call each other in a loop.
    m_prices->setChoiceShown([this](PrintPatternChoice choice) {
        m_printPattern->setCurrentIndex(m_printPattern->findData(int(choice)));
    });
    // activated also comes when the row already shown is picked again, so openSale can be called
    // with the sale pattern open and closeSale with it closed.
    connect(m_editedPattern, &QComboBox::activated, this, [this] {
        if (m_editedPattern->currentData().toBool())
            m_steps->runAsClick(m_editedPattern, QStringLiteral("特売パターンを開く"),
                                [this] { m_prices->openSale(); });
        else
            m_steps->runAsClick(m_editedPattern, QStringLiteral("通常パターンに戻る"),
                                [this] { m_prices->closeSale(); });
        // A refused opening leaves the choice where it was.
        refreshPriceStateTexts();
    });
    // Given a step name of its own, as the object name would otherwise be used.
    onClick(
        QStringLiteral("特売パターン保存"), [this] { m_prices->saveSale(); }, ClickKind::Command,
        QStringLiteral("特売パターンの保存"));
}

// Reads the edited pattern afresh at each call, so after a switch between the regular and the sale
// pattern one call brings all these controls into line.
void LabelEntryForm::refreshPriceStateTexts()
{
    const PricePattern &prices = m_document->editedPrices();
    for (std::size_t i = 0; i < std::size(kPriceElementPanels); ++i)
        m_priceShowToggles[i]->setText(prices.style(kPriceElementPanels[i].element).shown);
    // The row is found by value: with TaxMarkForm::Rate the second item matches, giving index 1. A
    // form without an item would give -1 and leave the box blank.
    m_taxMark->setCurrentIndex(m_taxMark->findData(int(prices.taxMark)));
    m_taxLegend->setChecked(prices.taxLegend);
    m_saleBadge->setChecked(prices.saleBadge);
    for (const FitBoxRow &row : kFitBoxes)
        m_fitBoxes[std::size_t(row.element)]->setChecked(prices.fits(row.element));
    // One flag sets the whole state: open gives row 1, the sale save button enabled and the two
    // pattern buttons below disabled; closed gives row 0 and the reverse.
    const bool sale = m_document->saleEditing().open;
    m_editedPattern->setCurrentIndex(sale ? 1 : 0);
    m_saveSalePattern->setEnabled(sale);
    // What these save or restore is the pattern, which the panels do not show meanwhile.
    for (const QString &name : {QStringLiteral("pt保存"), QStringLiteral("デフォルト")})
        if (auto *b = findChild<QPushButton *>(name))
            b->setEnabled(!sale);
}

}  // namespace shelflabels
