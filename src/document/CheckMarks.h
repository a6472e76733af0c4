#pragma once
// The labels the print check named, while its question is open and after a cancel there: marked
// on the preview until the labels, the pattern or the print position change from what was checked.

#include "pattern/LayoutPattern.h"
#include "sheet/LabelSheet.h"

#include <QList>
#include <array>
#include <optional>

namespace shelflabels {

class SheetDocument;

class CheckMarks {
public:
    // The check found these labels of the document as it is now.
    void set(const QList<int> &labels, const SheetDocument &document);
    void clear() { m_checked.reset(); }
    // The labels to mark on the document as it is now; none, and forgotten, once it has changed
    // from what was checked.
    QList<int> labelsToMark(const SheetDocument &document);

private:
    struct Checked {
        QList<int> labels;
        std::array<LabelRecord, kLabelCount> records;
        LayoutPattern pattern;
        double originX = 0, originY = 0;
    };
    std::optional<Checked> m_checked;
};

}  // namespace shelflabels
