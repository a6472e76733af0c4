#include "window/ProductMasterSession.h"

#include "catalog/ProductSheets.h"
#include "view/Dialogs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace shelflabels {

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

struct LookupRequest {
    quint64 id = 0;
    quint64 generation = 0;
    MasterConnection connection;
    QString jan;
};

struct LookupAnswer {
    quint64 id = 0;
    // How opening the thread's master went, when this lookup opened it.
    MasterOpenResult opened{MasterOpenStatus::Opened, {}, {}};
    QString failure;  // why the master's data could not be reached; empty when it was
    std::optional<Product> product;
};

}  // namespace

// The JAN box's lookups, one after the other, on a thread of their own with a master of their
// own: Qt SQL's connections belong to the thread that made them, and this one may sit in a
// lock's wait or libpq's connect timeout while the window goes on.
class LookupThread : public QThread {
public:
    // answered runs on this thread (the lookup thread) after each answer is ready.
    explicit LookupThread(std::function<void()> answered) : m_answered(std::move(answered)) {}
    ~LookupThread() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        // A lookup under way ends at its lock wait or connect timeout: the master is closed on
        // the thread that opened it.
        wait();
    }

    void ask(LookupRequest request)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(std::move(request));
        }
        m_changed.notify_all();
    }
    std::vector<LookupAnswer> takeAnswers()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_answers, {});
    }
    void waitForAnswer(quint64 id)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_answeredUpTo >= id; });
    }
    // False when the deadline came first.
    bool waitForAnswer(quint64 id, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_until(lock, deadline, [&] { return m_answeredUpTo >= id; });
    }

protected:
    void run() override
    {
        std::unique_ptr<ProductMaster> master;
        quint64 openedFor = 0;  // the settings' generation it was opened with
        QString openedWith;     // and the password
        for (;;) {
            LookupRequest request;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || !m_requests.empty(); });
                if (m_stop)
                    break;
                request = std::move(m_requests.front());
                m_requests.erase(m_requests.begin());
            }
            LookupAnswer answer;
            answer.id = request.id;
            if (!master || !master->isOpen() || openedFor != request.generation
                || openedWith != request.connection.password) {
                master = std::make_unique<ProductMaster>();
                answer.opened = master->open(request.connection);
                openedFor = request.generation;
                openedWith = request.connection.password;
                if (!answer.opened.usable()) {
                    master.reset();
                    answer.failure = answer.opened.message;
                }
            }
            if (master) {
                answer.product = master->find(request.jan);
                // A server gone away or a lock held past the short wait: made anew next time.
                if (!answer.product && !master->lastError().isEmpty()) {
                    answer.failure = master->lastError();
                    master.reset();
                }
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_answers.push_back(std::move(answer));
                m_answeredUpTo = request.id;
            }
            m_changed.notify_all();
            m_answered();
        }
        master.reset();
    }

private:
    std::function<void()> m_answered;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<LookupRequest> m_requests;
    std::vector<LookupAnswer> m_answers;
    quint64 m_answeredUpTo = 0;
    bool m_stop = false;
};

ProductMasterSession::ProductMasterSession(Dialogs &dialogs)
    : m_dialogs(dialogs), m_settings(loadProductSettings()), m_receiver(std::make_unique<QObject>())
{
    m_slowTimer = new QTimer(m_receiver.get());
    m_slowTimer->setSingleShot(true);
    m_slowTimer->setInterval(kLookupWaitMs);
    QObject::connect(m_slowTimer, &QTimer::timeout, m_receiver.get(), [this] { lookupIsSlow(); });
}

ProductMasterSession::~ProductMasterSession()
{
    // Before the receiver the thread's answers are posted to.
    m_thread.reset();
}

void ProductMasterSession::showState()
{
    if (m_status)
        m_status(unreachable() ? kMasterUnreachable : m_slow ? kMasterSlow : QString());
}

void ProductMasterSession::setStatusReport(StatusReport report)
{
    m_status = std::move(report);
    showState();
}

void ProductMasterSession::useSettings(const ProductSettings &settings)
{
    m_settings = settings;
    m_master.reset();
    m_masterSuspect = false;
    m_declined = false;
    // What was asked of the old settings is no answer for the new.
    ++m_generation;
    m_queue.clear();
    m_lookupSent = false;
    m_slowTimer->stop();
    const bool wasSlow = std::exchange(m_slow, false);
    reached();
    if (wasSlow)
        showState();
    // Another master's answers are none of this one's.
    ++m_answersEpoch;
    if (!m_answers.isEmpty()) {
        m_answers.clear();
        reportAnswers();
    }
}

qint64 ProductMasterSession::now() const { return m_clock ? m_clock() : steadyNow(); }

void ProductMasterSession::failed(const QString &reason, Use use)
{
    if (use == Use::Thread) {
        m_masterSuspect = true;
        // The command that asked now has had its try: the rest wait for the pause as others do.
        for (AskedLookup &asked : m_queue)
            asked.now = false;
    } else {
        m_master.reset();
    }
    m_lastReason = reason;
    ++m_failures;
    // A lock or a server that restarts is usually gone within seconds; a master that stays
    // out of reach is asked less and less often, so typing does not pay for it at every JAN.
    const qint64 pause = std::min(kLongestRetryMs, kFirstRetryMs << std::min(m_failures - 1, 4));
    m_retryAt = now() + pause;
    showState();
}

void ProductMasterSession::reached()
{
    const bool wasUnreachable = unreachable();
    m_failures = 0;
    m_lastReason.clear();
    if (wasUnreachable) {
        showState();
        // What it said before may have changed while it could not be reached.
        answersMayBeStale();
    }
}

ProductMaster *ProductMasterSession::reach(Use use)
{
    if (!m_settings.enabled)
        return nullptr;
    if (use == Use::Command && std::exchange(m_masterSuspect, false))
        m_master.reset();
    // A command may write the master (an import, a save, a rate change): what it said of a JAN
    // is asked again. Simpler and as sound as knowing which command writes what.
    if (use == Use::Command)
        answersMayBeStale();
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
    if (use == Use::Lookup && !mayLookUp())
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

bool ProductMasterSession::mayLookUp() const
{
    return !(unreachable() && now() < m_retryAt) && !m_declined;
}

bool ProductMasterSession::lookupLater(const QString &jan,
                                       std::function<void(const Product &)> found)
{
    if (!m_settings.enabled || !isValidJan(jan) || !mayLookUp())
        return false;
    // Typing creates no master, as for lookup().
    if (m_settings.connection.engine == MasterEngine::SQLite
        && !QFileInfo::exists(m_settings.connection.sqlitePath.isEmpty()
                                  ? defaultMasterPath()
                                  : m_settings.connection.sqlitePath))
        return false;
    startLookupThread();
    // Before the preview's questions not sent yet: the clerk waits for this one.
    auto before = m_queue.begin() + (m_lookupSent ? 1 : 0);
    while (before != m_queue.end() && !before->forPrices)
        ++before;
    AskedLookup asked;
    asked.id = ++m_lastLookupId;
    asked.jan = jan;
    asked.found = std::move(found);
    asked.answersEpoch = m_answersEpoch;
    m_queue.insert(before, std::move(asked));
    sendNextLookup();
    return true;
}

const std::optional<Product> *ProductMasterSession::answer(const QString &jan) const
{
    const auto known = m_answers.constFind(jan);
    return known == m_answers.constEnd() ? nullptr : &known->product;
}

bool ProductMasterSession::answerIsFresh(const QString &jan) const
{
    const auto known = m_answers.constFind(jan);
    return known != m_answers.constEnd() && known->epoch == m_answersEpoch;
}

void ProductMasterSession::askAnswers(const QStringList &jans, bool now)
{
    if (!m_settings.enabled || (!now && !mayLookUp()))
        return;
    // No master file yet: it knows no product, and the preview creates none.
    if (m_settings.connection.engine == MasterEngine::SQLite
        && !QFileInfo::exists(m_settings.connection.sqlitePath.isEmpty()
                                  ? defaultMasterPath()
                                  : m_settings.connection.sqlitePath)) {
        for (const QString &jan : jans)
            if (isValidJan(jan))
                m_answers.insert(jan, {std::nullopt, m_answersEpoch, true});
        return;
    }
    QHash<QString, AskedLookup *> asked;
    for (AskedLookup &a : m_queue)
        if (a.answersEpoch == m_answersEpoch)
            asked.insert(a.jan, &a);
    bool any = false;
    for (const QString &jan : jans) {
        if (!isValidJan(jan) || answerIsFresh(jan))
            continue;
        // The JAN box's question for it brings the preview's answer too.
        if (AskedLookup *already = asked.value(jan)) {
            already->forPrices = true;
            already->now = already->now || now;
            continue;
        }
        AskedLookup a;
        a.id = ++m_lastLookupId;
        a.jan = jan;
        a.forPrices = true;
        a.now = now;
        a.answersEpoch = m_answersEpoch;
        m_queue.push_back(std::move(a));
        asked.insert(jan, &m_queue.back());
        any = true;
    }
    if (!any)
        return;
    startLookupThread();
    sendNextLookup();
}

bool ProductMasterSession::waitForAnswers(const QStringList &jans, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_thread && !m_takingAnswers)
            takeLookupAnswers();
        QSet<QString> missing;
        for (const QString &jan : jans)
            if (isValidJan(jan) && !answerIsFresh(jan))
                missing.insert(jan);
        if (missing.isEmpty())
            return true;
        const bool asked = std::any_of(m_queue.begin(), m_queue.end(), [&](const AskedLookup &a) {
            return a.answersEpoch == m_answersEpoch && missing.contains(a.jan);
        });
        if (!asked || m_takingAnswers)
            return false;
        sendNextLookup();
        if (!m_lookupSent || !m_thread->waitForAnswer(m_queue.front().id, deadline))
            return false;
    }
}

void ProductMasterSession::answersMayBeStale()
{
    if (m_answers.isEmpty())
        return;
    ++m_answersEpoch;
    // The preview's are drawn from meanwhile and asked again by its redraw, which the window
    // makes when the running step ends: after the command's writes, not between them. A
    // changed answer redraws it once more. The JAN box's are not kept over a change.
    for (auto known = m_answers.begin(); known != m_answers.end();)
        known = known->forPrices ? std::next(known) : m_answers.erase(known);
    reportAnswers();
}

void ProductMasterSession::reportAnswers()
{
    m_newAnswers = true;
    if (std::exchange(m_reportPosted, true))
        return;
    QMetaObject::invokeMethod(
        m_receiver.get(), [this] { deliverAnswersReport(); }, Qt::QueuedConnection);
}

bool ProductMasterSession::deliverAnswersReport()
{
    m_reportPosted = false;
    // The preview is redrawn once for all of them, when the last one asked has come.
    if (!m_newAnswers || std::any_of(m_queue.begin(), m_queue.end(), [](const AskedLookup &a) {
            return a.forPrices;
        }))
        return false;
    m_newAnswers = false;
    if (m_answersReport)
        m_answersReport();
    return true;
}

void ProductMasterSession::startLookupThread()
{
    if (m_thread)
        return;
    QObject *receiver = m_receiver.get();
    m_thread = std::make_unique<LookupThread>([this, receiver] {
        QMetaObject::invokeMethod(
            receiver, [this] { takeLookupAnswers(); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void ProductMasterSession::sendNextLookup()
{
    while (!m_lookupSent && !m_queue.empty()) {
        // Asked before a failure whose pause still runs: nothing to knock at.
        if (!m_settings.enabled || (!m_queue.front().now && !mayLookUp())) {
            // The answers that came before it are drawn all the same.
            if (m_queue.front().forPrices && m_newAnswers)
                reportAnswers();
            m_queue.pop_front();
            continue;
        }
        LookupRequest request;
        request.id = m_queue.front().id;
        request.generation = m_generation;
        request.connection = m_settings.connection;
        request.connection.password = m_password;
        request.connection.busyTimeoutMs =
            std::min(kLookupWaitMs, m_settings.connection.busyTimeoutMs);
        request.jan = m_queue.front().jan;
        m_thread->ask(std::move(request));
        m_lookupSent = true;
        m_slowTimer->start();
    }
}

void ProductMasterSession::lookupIsSlow()
{
    if (!m_lookupSent || m_slow)
        return;
    m_slow = true;
    showState();
}

void ProductMasterSession::takeLookupAnswers()
{
    // A password question runs the event loop, which may bring the next answer's notice: the
    // answers are taken here, once, in order.
    if (m_takingAnswers)
        return;
    m_takingAnswers = true;
    for (std::vector<LookupAnswer> answers = m_thread->takeAnswers(); !answers.empty();
         answers = m_thread->takeAnswers()) {
        for (LookupAnswer &answer : answers) {
            if (!m_lookupSent || m_queue.empty() || m_queue.front().id != answer.id)
                continue;  // asked of settings since replaced
            m_lookupSent = false;
            m_slowTimer->stop();
            const bool wasSlow = std::exchange(m_slow, false);
            if (answer.opened.status == MasterOpenStatus::PasswordNeeded) {
                // As lookup() does: two tries, then a command asks again.
                const int asked = m_queue.front().passwordsAsked;
                std::optional<QString> password;
                if (asked < 2 && m_askPassword)
                    password = m_askPassword(answer.opened.message);
                // The question's own event loop may have seen the settings replaced.
                if (m_queue.empty() || m_queue.front().id != answer.id)
                    continue;
                if (password) {
                    m_queue.front().passwordsAsked = asked + 1;
                    m_password = *password;
                    m_declined = false;
                    m_queue.front().id = ++m_lastLookupId;
                    sendNextLookup();
                    continue;
                }
                if (asked < 2)
                    m_declined = true;
                else
                    failed(answer.opened.message, Use::Thread);
            } else if (!answer.failure.isEmpty()) {
                failed(answer.failure, Use::Thread);
            } else {
                reached();
                // A file moved aside and made anew is news once, whatever use opened it.
                if (!answer.opened.message.isEmpty())
                    m_dialogs.showMessage(answer.opened.message, kMasterTitle,
                                          MessageIcon::Information);
            }
            if (wasSlow)
                showState();
            if (m_queue.empty() || m_queue.front().id != answer.id)
                continue;  // the message's event loop saw the settings replaced
            // Whatever asked it, the answer is what the preview's prices draw from.
            if (answer.failure.isEmpty()
                && answer.opened.status != MasterOpenStatus::PasswordNeeded) {
                const AskedLookup &asked = m_queue.front();
                const auto kept = m_answers.constFind(asked.jan);
                const bool had = kept != m_answers.constEnd();
                if (!had || kept->epoch <= asked.answersEpoch) {
                    // The preview drew without it, or with what the master said before.
                    const bool redraw =
                        asked.forPrices && (!had || kept->product != answer.product);
                    const bool forPrices = asked.forPrices || (had && kept->forPrices);
                    m_answers.insert(asked.jan, {answer.product, asked.answersEpoch, forPrices});
                    if (redraw)
                        reportAnswers();
                }
            }
            const std::function<void(const Product &)> found = std::move(m_queue.front().found);
            m_queue.pop_front();
            sendNextLookup();
            if (answer.product && found)
                found(*answer.product);
        }
    }
    m_takingAnswers = false;
}

void ProductMasterSession::waitForLookups()
{
    if (m_takingAnswers)
        return;
    // The redraw the answers bring may ask again, for a JAN made stale meanwhile.
    do {
        while (!m_queue.empty()) {
            sendNextLookup();
            if (!m_lookupSent)
                break;
            m_thread->waitForAnswer(m_queue.front().id);
            takeLookupAnswers();
        }
    } while (m_reportPosted && deliverAnswersReport() && !m_queue.empty());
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
    masterWritten();
}

}  // namespace shelflabels
