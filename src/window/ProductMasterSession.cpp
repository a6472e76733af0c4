#include "window/ProductMasterSession.h"

#include "catalog/ProductSheets.h"
#include "view/Dialogs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

const QString kMasterTitle = QStringLiteral("商品マスタ");

qint64 steadyNow()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

}  // namespace

ProductMasterSession::ProductMasterSession(Dialogs &dialogs)
    : m_dialogs(dialogs), m_settings(loadProductSettings())
{
}

ProductMasterSession::~ProductMasterSession() = default;

void ProductMasterSession::setStatusReport(StatusReport report)
{
    m_status = std::move(report);
    if (m_status)
        m_status(unreachable() ? kMasterUnreachable : QString());
}

void ProductMasterSession::useSettings(const ProductSettings &settings)
{
    m_settings = settings;
    m_master.reset();
    m_declined = false;
    reached();
}

qint64 ProductMasterSession::now() const { return m_clock ? m_clock() : steadyNow(); }

void ProductMasterSession::failed(const QString &reason, Use)
{
    m_master.reset();
    m_lastReason = reason;
    ++m_failures;
    // A lock or a server that restarts is usually gone within seconds; a master that stays
    // out of reach is asked less and less often, so typing does not pay for it at every JAN.
    const qint64 pause = std::min(kLongestRetryMs, kFirstRetryMs << std::min(m_failures - 1, 4));
    m_retryAt = now() + pause;
    if (m_status)
        m_status(kMasterUnreachable);
}

void ProductMasterSession::reached()
{
    const bool wasUnreachable = unreachable();
    m_failures = 0;
    m_lastReason.clear();
    if (wasUnreachable && m_status)
        m_status(QString());
}

ProductMaster *ProductMasterSession::reach(Use use)
{
    if (!m_settings.enabled)
        return nullptr;
    const int wait = use == Use::Lookup
                         ? std::min(kLookupWaitMs, m_settings.connection.busyTimeoutMs)
                         : m_settings.connection.busyTimeoutMs;
    if (m_master && m_master->isOpen()) {
        if (m_wait != wait && m_master->setBusyTimeout(wait))
            m_wait = wait;
        return m_master.get();
    }
    // A lookup does not knock again before the pause is over, nor ask for a password the clerk
    // declined: a command the clerk chose does both.
    if (use == Use::Lookup && ((unreachable() && now() < m_retryAt) || m_declined))
        return nullptr;
    m_master = std::make_unique<ProductMaster>();
    MasterConnection connection = m_settings.connection;
    connection.password = m_password;
    connection.busyTimeoutMs = wait;
    MasterOpenResult opened = m_master->open(connection);
    // A server that wants a password gets two tries, then waits for a command to ask again.
    for (int attempt = 0; opened.status == MasterOpenStatus::PasswordNeeded && attempt < 2;
         ++attempt) {
        const std::optional<QString> password =
            m_askPassword ? m_askPassword(opened.message) : std::nullopt;
        if (!password) {
            m_declined = true;
            break;
        }
        m_declined = false;
        m_password = *password;
        connection.password = m_password;
        opened = m_master->open(connection);
    }
    if (!opened.usable()) {
        failed(opened.message, use);
        return nullptr;
    }
    m_wait = wait;
    reached();
    // A file moved aside and made anew is news once, whatever use opened it.
    if (!opened.message.isEmpty())
        m_dialogs.showMessage(opened.message, kMasterTitle, MessageIcon::Information);
    return m_master.get();
}

ProductMaster *ProductMasterSession::master()
{
    ProductMaster *m = reach(Use::Command);
    if (!m && m_settings.enabled)
        m_dialogs.showMessage(
            QStringLiteral("商品マスタに接続できません。\n%1").arg(m_lastReason).trimmed(),
            kMasterTitle, MessageIcon::Exclamation);
    return m;
}

std::optional<Product> ProductMasterSession::lookup(const QString &jan)
{
    if (!m_settings.enabled || !isValidJan(jan))
        return std::nullopt;
    // Typing creates no master: one that nothing has written yet knows no product.
    if (!m_master && m_settings.connection.engine == MasterEngine::SQLite
        && !QFileInfo::exists(m_settings.connection.sqlitePath.isEmpty()
                                  ? defaultMasterPath()
                                  : m_settings.connection.sqlitePath))
        return std::nullopt;
    ProductMaster *m = reach(Use::Lookup);
    if (!m)
        return std::nullopt;
    std::optional<Product> found = m->find(jan);
    // A server that went away or a lock held past the short wait: said in the status bar, and
    // the connection made anew at a later lookup.
    if (!found && !m->lastError().isEmpty())
        failed(m->lastError(), Use::Lookup);
    else
        reached();
    return found;
}

void ProductMasterSession::recordLabels(const LabelSheet &sheet, const TypedForJan &typed)
{
    if (!m_settings.enabled)
        return;
    if (productsOnSheet(sheet).isEmpty())
        return;
    const auto notWritten = [this](const QString &reason) {
        m_dialogs.showMessage(QStringLiteral("ラベルの内容を商品マスタに書き込めませんでした。\n%1")
                                  .arg(reason)
                                  .trimmed(),
                              kMasterTitle, MessageIcon::Exclamation);
    };
    ProductMaster *m = reach(Use::Command);
    if (!m)
        return notWritten(m_lastReason);
    QList<Product> stored;
    QList<Product> changes;
    QSet<QString> seen;
    for (int n = 1; n <= kLabelCount; ++n) {
        const LabelRecord &r = record(sheet, n);
        if (!isValidJan(r.jan))
            continue;
        LabelSheet one;
        record(one, 1) = r;
        const Product label = productsOnSheet(one).first();
        if (seen.contains(label.jan))
            continue;
        const std::optional<Product> known = m->find(label.jan);
        if (!known && !m->lastError().isEmpty()) {
            const QString reason = m->lastError();
            failed(reason, Use::Command);
            return notWritten(reason);
        }
        seen.insert(label.jan);
        if (!known) {
            stored.append(label);
            continue;
        }
        const LabelRecord master = labelFromProduct(*known, m_settings.rounding);
        LabelRecord shown = r;
        shown.jan = master.jan;
        if (shown == master)
            stored.append(label);  // as the master has it: only its time of use changes
        else if (typed && typed(n))
            changes.append(label);
        // Otherwise the texts came with the label (a file, a fill for another JAN): the
        // master's row of this JAN is not theirs to change.
    }
    if (!changes.isEmpty()) {
        QStringList names;
        for (const Product &p : changes)
            names.append(QStringLiteral("%1 %2").arg(p.jan, p.productName));
        if (m_dialogs.askChoice(QStringLiteral("商品マスタの %1 件を更新します: %2")
                                    .arg(changes.size())
                                    .arg(names.join(QStringLiteral("、"))),
                                kMasterTitle, QStringLiteral("更新する"),
                                QStringLiteral("更新しない")))
            stored += changes;
    }
    if (stored.isEmpty())
        return;
    if (!m->storeLabelTexts(stored, m_settings.rounding, QDateTime::currentMSecsSinceEpoch())) {
        const QString reason = m->lastError();
        failed(reason, Use::Command);
        notWritten(reason);
    }
}
