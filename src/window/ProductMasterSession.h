#pragma once
// The window's way to the product master: opened on first use with the saved settings, tried
// again after a failure (at the next use, after a short pause), its state said in the status
// bar while it cannot reach its data, the server password asked for when libpq has none and
// kept in memory only. The JAN box's lookups run on a thread of their own, so that typing never
// waits for the master; the commands the clerk chose wait for it, with their own dialogs.

#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "sheet/LabelSheet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QTimer;

namespace shelflabels {

class Dialogs;
class LookupThread;

// What the status bar says while the master cannot reach its data.
inline const QString kMasterUnreachable =
    QStringLiteral("商品マスタに接続できません（再試行します）");
// What it says while a lookup of the JAN box has waited longer than typing may be held up.
inline const QString kMasterSlow = QStringLiteral("商品マスタの応答が遅れています");

class ProductMasterSession {
public:
    // Asks for the server's password; empty when the user declines.
    using PasswordQuestion = std::function<std::optional<QString>(const QString &prompt)>;
    // Shows the master's state in the status bar; an empty text clears it.
    using StatusReport = std::function<void(const QString &text)>;
    // Milliseconds of a steady clock; tests pass their own.
    using Clock = std::function<qint64()>;

    // The longest a lookup while the clerk types waits for another program's lock; the JAN
    // box's answer slower than this is said in the status bar.
    static constexpr int kLookupWaitMs = 100;
    // The pause after a failure before a lookup tries again: doubled after each failure.
    static constexpr qint64 kFirstRetryMs = 2000;
    static constexpr qint64 kLongestRetryMs = 30000;

    explicit ProductMasterSession(Dialogs &dialogs);
    ~ProductMasterSession();

    void setPasswordQuestion(PasswordQuestion ask) { m_askPassword = std::move(ask); }
    void setStatusReport(StatusReport report);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    const ProductSettings &settings() const { return m_settings; }
    // New settings close the master; the next use opens it with them.
    void useSettings(const ProductSettings &settings);

    // For a command the clerk chose: the open master, opened or tried again now. Null while
    // the master is switched off, and when it cannot be reached, which has then been said in a
    // message with the reason.
    ProductMaster *master();
    // The master as it is, neither opened nor tried: null when it is not open.
    ProductMaster *openMaster() const { return m_master.get(); }
    // Whether the last use could not reach the master's data.
    bool unreachable() const { return m_failures > 0; }

    // What the JAN box fills from: empty when the master is off, unusable or does not know it.
    // Never waits long for a lock; a failure is said in the status bar, not in a message, and
    // the master is tried again at a lookup after the pause.
    std::optional<Product> lookup(const QString &jan);
    // The JAN box's lookup, asked of a thread of the session's own with a connection of its own,
    // so that neither a lock nor a server that does not answer, nor the reconnect after a
    // failure, holds up typing. found runs on this thread, from the event loop, once the answer
    // comes, and only with a product the master knows. Each lookup waits for the one before it;
    // those asked while a failure's pause runs are let go. A failure is said in the status bar
    // as for lookup(), an answer slower than kLookupWaitMs as kMasterSlow until it comes; a
    // password is asked for here, on this thread. False when nothing was asked (the master off,
    // an invalid JAN, no master file yet, the pause after a failure, a password declined).
    bool lookupLater(const QString &jan, std::function<void(const Product &)> found);
    // Lookups asked and not answered yet.
    int lookupsPending() const { return int(m_queue.size()); }
    // Waits until the thread has answered every lookup asked, and hands the answers out now, as
    // the event loop would: for tests, which wait for nothing else.
    void waitForLookups();

    // What the master said of each JAN the preview's prices were asked for, kept so that a
    // redraw draws from it and never waits: the product, or none for a JAN it does not know.
    // Null for a JAN not answered yet. Kept over a change of the master by a command, new
    // settings or a reconnect, but no longer fresh: drawn from until the new answer comes.
    const std::optional<Product> *answer(const QString &jan) const;
    // Whether the answer was given since the master last may have changed.
    bool answerIsFresh(const QString &jan) const;
    // Asks the lookup thread for each JAN without a fresh answer that is not being asked
    // already; answered() (setAnswersReport) runs once, from the event loop, when the last of
    // them is answered. now: for a command the clerk chose, tried even within a failure's pause.
    void askAnswers(const QStringList &jans, bool now = false);
    // Waits at most timeoutMs for fresh answers to all of jans (asked with askAnswers); true
    // when they came. For the print, which draws what the master says or what the clerk chose.
    bool waitForAnswers(const QStringList &jans, int timeoutMs);
    // Runs once each time answers came (or were made stale), from the event loop: the window
    // redraws its preview then.
    void setAnswersReport(std::function<void()> answered) { m_answersReport = std::move(answered); }
    // A command wrote the master: the answers are asked again, after it, not in the middle.
    void masterWritten() { answersMayBeStale(); }
    // Why the master was last not reached; empty when it was.
    const QString &lastFailure() const { return m_lastReason; }

    // Whether the clerk typed or changed label n's texts for the JAN it has now.
    using TypedForJan = std::function<bool(int label)>;
    // Saving or printing the sheet: a label with a valid JAN the master does not know adds it;
    // a known product is changed only where the clerk typed that label's texts for that JAN,
    // and then only after the question which products change ("商品マスタの 2 件を更新します:
    // …", 更新する / 更新しない). A label filled for another product whose JAN was changed
    // never writes its texts over the new JAN's row. A failure is reported (the labels
    // themselves were saved or printed all the same).
    void recordLabels(const LabelSheet &sheet, const TypedForJan &typed = {});

private:
    // Lookup: the synchronous lookup(); Thread: the lookup thread's connection failed.
    enum class Use { Command, Lookup, Thread };
    ProductMaster *reach(Use use);
    void failed(const QString &reason, Use use);
    void reached();
    qint64 now() const;
    void showState();
    // Whether a lookup may knock at the master now.
    bool mayLookUp() const;
    // Started at the first question, so a session that never asks costs no thread.
    void startLookupThread();
    void sendNextLookup();
    void takeLookupAnswers();
    void lookupIsSlow();
    // The master may have changed: every answer is drawn from until it is asked again.
    void answersMayBeStale();
    void reportAnswers();
    bool deliverAnswersReport();

    struct AskedLookup {
        quint64 id = 0;
        QString jan;
        std::function<void(const Product &)> found;
        int passwordsAsked = 0;
        bool forPrices = false;  // asked by askAnswers(): kept as the JAN's answer
        bool now = false;        // tried even within a failure's pause
        quint64 answersEpoch = 0;
    };
    struct KnownAnswer {
        std::optional<Product> product;
        quint64 epoch = 0;       // of m_answersEpoch when it was asked
        bool forPrices = false;  // the preview drew from it: asked again when stale
    };

    Dialogs &m_dialogs;
    ProductSettings m_settings;
    std::unique_ptr<ProductMaster> m_master;
    int m_failures = 0;  // in a row, since the master was last reached
    // The lookup thread failed: the window's connection is made anew at the next command, not
    // under one that may hold it through a dialog's event loop.
    bool m_masterSuspect = false;
    QString m_lastReason;     // why it was not reached, for the next command's message
    int m_wait = -1;          // what the open master's statements wait for a lock, ms
    qint64 m_retryAt = 0;     // a lookup tries again from then on
    bool m_declined = false;  // the clerk declined the password: only a command asks again
    QString m_password;       // this session's, never written anywhere
    PasswordQuestion m_askPassword;
    StatusReport m_status;
    Clock m_clock;

    // The JAN box's lookups: the first one is with the thread while m_lookupSent.
    std::deque<AskedLookup> m_queue;
    bool m_lookupSent = false;
    bool m_slow = false;           // the one with the thread has taken longer than kLookupWaitMs
    bool m_takingAnswers = false;  // a password question within may run the event loop
    quint64 m_lastLookupId = 0;
    quint64 m_generation = 0;             // of the settings: an answer for older ones is let go
    std::unique_ptr<QObject> m_receiver;  // the answers' way back to this thread
    QTimer *m_slowTimer = nullptr;        // the receiver's
    std::unique_ptr<LookupThread> m_thread;

    QHash<QString, KnownAnswer> m_answers;
    quint64 m_answersEpoch = 0;  // counts the times the master may have changed
    bool m_newAnswers = false;   // since the report last ran
    bool m_reportPosted = false;
    std::function<void()> m_answersReport;
};

}  // namespace shelflabels
