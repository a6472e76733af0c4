#pragma once
// How the labels look, the same for all 30: one style per printable element, the
// print-position adjustment texts and the colour border.

#include <QString>
#include <QtGlobal>
#include <array>

namespace shelflabels {

enum class LabelElement { Jan, Barcode, Maker, ProductName, Spec, Lot, Price, Yen };
inline constexpr int kElementCount = 8;

inline const QString kShownText = QStringLiteral("表示しない");  // on the button while shown
inline const QString kHiddenText = QStringLiteral("表示する");
inline const QString kNoUnderlineText = QStringLiteral("アンダーライン有");  // while not underlined
inline const QString kUnderlineText = QStringLiteral("アンダーライン無");
inline const QString kBorderOffText =
    QStringLiteral("カラーで縁取りする");  // while the border is off
inline const QString kBorderOnText = QStringLiteral("縁取りしない");
inline const QString kMinchoFace = QStringLiteral("ＭＳ 明朝");

struct ElementStyle {
    QString fontName;
    qint16 fontSize = 0;
    bool bold = false;
    bool italic = false;
    qint32 color = 0;  // 0x00BBGGRR
    // State texts of the show and underline toggles: each names what the next click does.
    QString shown = kShownText;
    QString underline = kNoUnderlineText;
    qint16 offsetX = 0;  // whole mm at zoom 1, to the right
    qint16 offsetY = 0;  // whole mm at zoom 1, downwards

    bool operator==(const ElementStyle &) const = default;
};

struct LayoutPattern {
    std::array<ElementStyle, kElementCount> styles{};
    QString adjustX = QStringLiteral("0");  // texts of the boxes x座標調整 and y座標調整
    QString adjustY = QStringLiteral("0");
    QString borderOn = kBorderOffText;  // text of the button 縁取
    qint32 borderColor = 0;

    ElementStyle &style(LabelElement e) { return styles[std::size_t(e)]; }
    const ElementStyle &style(LabelElement e) const { return styles[std::size_t(e)]; }
    bool operator==(const LayoutPattern &) const = default;
};

bool isShown(const LayoutPattern &pattern, LabelElement element);
bool isUnderlined(const LayoutPattern &pattern, LabelElement element);
bool isBorderOn(const LayoutPattern &pattern);
// Whether the element has a font, a colour and an underline toggle of its own.
bool hasFont(LabelElement element);
bool hasUnderlineToggle(LabelElement element);

}  // namespace shelflabels
