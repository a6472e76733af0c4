// Any bytes as a JAN list file of a print job: every JAN taken is a valid one, once, and every
// other line that is not blank is named.

#include "FuzzCheck.h"
#include "catalog/PrintJob.h"

#include <QSet>
#include <cstddef>
#include <cstdint>

using namespace shelflabels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const JanList list = readJanListBytes(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    QSet<QString> seen;
    for (const QString &jan : list.jans) {
        fuzzCheck(isValidJan(jan), "only valid JANs are taken");
        fuzzCheck(jan == normaliseJan(jan), "JANs are taken in ASCII digits");
        fuzzCheck(!seen.contains(jan), "each JAN once");
        seen.insert(jan);
    }
    for (const QString &problem : list.problems)
        fuzzCheck(problem.contains(QStringLiteral(" 行目: ")), "a problem names its line");
    fuzzCheck(list.ok() == list.problems.isEmpty(), "ok means no problems");
    return 0;
}
