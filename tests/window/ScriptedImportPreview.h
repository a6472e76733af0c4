#pragma once
// The import's preview answered from a script. An empty queue imports: most tests look past
// the preview, and one that would cancel says so.

#include "window/ImportPreview.h"

namespace shelflabels {

class ScriptedImportPreview : public ImportPreviewDialog {
public:
    QList<ImportPreviewAnswer> answers;
    QList<ImportPreview> shown;

    ImportPreviewAnswer confirm(const ImportPreview &preview) override
    {
        shown.append(preview);
        if (answers.isEmpty())
            return {ImportPreviewAnswer::Kind::Import, QString()};
        return answers.takeFirst();
    }
};

}  // namespace shelflabels
