/*
 * Reads the pattern and prices into the document for a Load and collects damage messages in
 * m_notice, to be taken once later. read must come first; settle follows once the window shows the
 * result.
 */
#include "window/EntryLoad.h"

#include "document/SheetDocument.h"
#include "pattern/PatternFile.h"
#include "window/EntryPrices.h"

namespace shelflabels {

EntryLoad::EntryLoad(SheetDocument &document, EntryPrices &prices)
    : m_document(document), m_prices(prices)
{
}

void EntryLoad::read()
{
    m_document.sheet().current = 1;
    const PatternLoadResult result =
        loadPatternAsAtStart(m_document.pattern(), m_document.origin());
    // Empty unless data.txt was damaged.
    m_notice = result.message;
    // With both damaged, one notice carries both messages, the pattern's first.
    if (const QString prices = m_prices.load(); !prices.isEmpty())
        m_notice = m_notice.isEmpty() ? prices : m_notice + QStringLiteral("\n\n") + prices;
    m_document.sheet().title = kUntitled;
    m_document.restartRecall();
}

void EntryLoad::settle()
{
    m_document.markOpened();
    m_document.startHistory();
}

QString EntryLoad::takeNotice()
{
    QString notice;
    notice.swap(m_notice);
    return notice;
}

}  // namespace shelflabels
