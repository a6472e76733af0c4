#pragma once
// The import's preview as a Qt dialog: the sheet to read, the first rows under their product
// columns, 取り込む and キャンセル.

#include "window/ImportPreview.h"

class QWidget;

namespace shelflabels {

class QtImportPreview : public ImportPreviewDialog {
public:
    explicit QtImportPreview(QWidget *parent) : m_parent(parent) {}
    ImportPreviewAnswer confirm(const ImportPreview &preview) override;

private:
    QWidget *m_parent;
};

}  // namespace shelflabels
