#include "cli/CommandLine.h"

#include "cli/ExportPrices.h"
#include "cli/JobCommandLine.h"
#include "cli/Modules.h"
#include "cli/ProductCommandLine.h"
#include "files/LabelFile.h"
#include "pattern/PatternFile.h"
#include "print/Preflight.h"
#include "print/PrintSettings.h"
#include "print/PrintableArea.h"
#include "print/QueuePrinter.h"
#include "print/TestPage.h"
#include "render/PdfFile.h"
#include "startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace shelflabels {

CommandLine invalidCommandLine(const QString &problem)
{
    CommandLine c;
    c.action = CommandLine::Action::Invalid;
    c.problem = problem;
    return c;
}

std::optional<QString> optionValue(const QStringList &args, qsizetype &i, const QString &name)
{
    const QString &arg = args.at(i);
    if (arg.startsWith(name + QLatin1Char('=')))
        return arg.mid(name.size() + 1);
    if (arg != name || i + 1 >= args.size())
        return std::nullopt;
    return args.at(++i);
}

namespace {

const QString kPrintPdf = QStringLiteral("--print-pdf");
const QString kTestPage = QStringLiteral("--test-page");
const QString kDpi = QStringLiteral("--dpi");
const QString kLabels = QStringLiteral("--labels");
const QString kStrict = QStringLiteral("--strict");
const QString kPattern = QStringLiteral("--pattern");
const QString kPrint = QStringLiteral("--print");
const QString kPrinter = QStringLiteral("--printer");
const QString kOffset = QStringLiteral("--offset");
const QString kScale = QStringLiteral("--scale");

// "X,Y": two decimal numbers, each within [low, high].
std::optional<std::pair<double, double>> numberPair(const QString &text, double low, double high)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool okX = false, okY = false;
    const double x = parts.at(0).trimmed().toDouble(&okX);
    const double y = parts.at(1).trimmed().toDouble(&okY);
    if (!okX || !okY || !(x >= low && x <= high) || !(y >= low && y <= high))
        return std::nullopt;
    return std::pair{x, y};
}

bool isOption(const QString &arg, const QString &name)
{
    return arg == name || arg.startsWith(name + QLatin1Char('='));
}

bool isHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

bool isVersion(const QString &arg) { return arg == QLatin1String("--version"); }

CommandLine invalid(const QString &problem) { return invalidCommandLine(problem); }

// "--print-pdf sheet.csv" with the output name forgotten would otherwise replace the label file
// with a PDF of an empty sheet. An empty file (as mktemp leaves it) or an earlier PDF may go.
bool mayReplace(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() == 0)
        return true;
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// One line on standard error: a message that has line breaks of its own is joined into one.
void errorLine(QTextStream &err, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    err << withVisibleControls(line) << Qt::endl;
}

// Qt's options that take a value as the next argument (or after "="); the others are single
// switches. Both are also accepted with two dashes, as Qt accepts them.
const char *const kQtValueOptions[] = {
    "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",   "-qwindowgeometry",
    "-qwindowtitle", "-qwindowicon",        "-display",       "-geometry", "-title",
    "-style",        "-stylesheet",         "-session",       "-name",     "-qmljsdebugger",
    "-qwindowscreen"};
const char *const kQtSwitches[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// Writes all of bytes to standard output; false with errno set when it could not.
bool writeStandardOutput(const QByteArray &bytes)
{
    // A reader that went away is a failure to report, not a reason to die without a word.
    std::signal(SIGPIPE, SIG_IGN);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Qt's own warnings (a missing runtime folder and the like) would be taken for the export's
// lines by whatever reads them; only the export speaks on standard error.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

}  // namespace

QString withVisibleControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QStringList programArguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QFile::decodeName(argv[i]));
    return withoutQtOptions(args);
}

QStringList withoutQtOptions(const QStringList &args)
{
    QStringList kept;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args.at(i);
        if (arg.startsWith(QLatin1String("--")))
            arg.remove(0, 1);
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        const auto is = [&name](const char *option) { return name == QLatin1String(option); };
        if (std::any_of(std::begin(kQtSwitches), std::end(kQtSwitches), is))
            continue;
        if (std::any_of(std::begin(kQtValueOptions), std::end(kQtValueOptions), is)) {
            if (!arg.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        kept.append(args.at(i));
    }
    return kept;
}

CommandLine parseCommandLine(const QStringList &args)
{
    if (std::any_of(args.cbegin(), args.cend(), isHelp)) {
        CommandLine help;
        help.action = CommandLine::Action::Help;
        return help;
    }
    if (std::any_of(args.cbegin(), args.cend(), isVersion)) {
        CommandLine version;
        version.action = CommandLine::Action::Version;
        return version;
    }
    // The product commands first: --change-tax-rate takes a --dept of its own.
    if (std::optional<CommandLine> products = parseProductCommandLine(args))
        return *products;
    if (std::optional<CommandLine> job = parseJobCommandLine(args))
        return *job;
    CommandLine c;
    bool dpiGiven = false;
    bool labelsGiven = false;
    bool patternGiven = false;
    bool printerGiven = false;
    bool calibrationGiven = false;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (isOption(arg, kPrintPdf) || isOption(arg, kTestPage)) {
            const bool testPage = isOption(arg, kTestPage);
            const QString name = testPage ? kTestPage : kPrintPdf;
            const std::optional<QString> path = optionValue(args, i, name);
            if (!path || path->isEmpty())
                return invalid(
                    QStringLiteral("%1 の後に出力する PDF ファイルの名前がありません").arg(name));
            if (c.action != CommandLine::Action::Windows)
                return invalid(QStringLiteral("--print-pdf と --test-page と --print は一度に一つ"
                                              "だけ指定してください"));
            c.action = testPage ? CommandLine::Action::TestPage : CommandLine::Action::PrintPdf;
            c.pdfPath = *path;
        } else if (arg == kPrint) {
            if (c.action != CommandLine::Action::Windows)
                return invalid(QStringLiteral("--print-pdf と --test-page と --print は一度に一つ"
                                              "だけ指定してください"));
            c.action = CommandLine::Action::Print;
        } else if (isOption(arg, kPrinter)) {
            const std::optional<QString> queue = optionValue(args, i, kPrinter);
            if (!queue || queue->isEmpty())
                return invalid(QStringLiteral("--printer の後にプリンター (印刷キュー) の名前が"
                                              "ありません"));
            c.printer = *queue;
            printerGiven = true;
        } else if (isOption(arg, kOffset)) {
            const std::optional<QString> value = optionValue(args, i, kOffset);
            const auto offset = numberPair(value.value_or(QString()), -kMaxOffsetMm, kMaxOffsetMm);
            if (!offset)
                return invalid(QStringLiteral("--offset には X,Y を -%1 から %1 までの mm で"
                                              "指定してください (例: 0.3,-0.2)")
                                   .arg(kMaxOffsetMm));
            c.offsetX = offset->first;
            c.offsetY = offset->second;
            calibrationGiven = true;
        } else if (isOption(arg, kScale)) {
            const std::optional<QString> value = optionValue(args, i, kScale);
            const auto scale =
                numberPair(value.value_or(QString()), kMinPrintScale * 100, kMaxPrintScale * 100);
            if (!scale)
                return invalid(QStringLiteral("--scale には SX,SY を %1 から %2 までの % で"
                                              "指定してください (例: 99.5,99.5)")
                                   .arg(kMinPrintScale * 100, 0, 'f', 1)
                                   .arg(kMaxPrintScale * 100, 0, 'f', 1));
            c.scaleX = scale->first / 100;
            c.scaleY = scale->second / 100;
            calibrationGiven = true;
        } else if (isOption(arg, kLabels)) {
            const std::optional<QString> range = optionValue(args, i, kLabels);
            const LabelRangeResult read = parseLabelRange(range.value_or(QString()));
            if (!read.ok())
                return invalid(QStringLiteral("--labels: %1").arg(read.problem));
            c.labels = read.labels;
            labelsGiven = true;
        } else if (isOption(arg, kPattern)) {
            const std::optional<PrintPatternChoice> choice =
                printPatternChoiceFromName(optionValue(args, i, kPattern).value_or(QString()));
            if (!choice)
                return invalid(QStringLiteral("--pattern には 通常 か 特売 を指定してください"));
            c.printPattern = *choice;
            patternGiven = true;
        } else if (arg == kStrict) {
            c.strict = true;
        } else if (arg == kDpi || arg.startsWith(kDpi + QLatin1Char('='))) {
            const std::optional<QString> value = optionValue(args, i, kDpi);
            bool ok = false;
            const int dpi = value ? value->toInt(&ok) : 0;
            if (!ok || dpi < kMinimumDpi || dpi > kMaximumDpi)
                return invalid(QStringLiteral("--dpi には %1 から %2 までの整数を指定してください")
                                   .arg(kMinimumDpi)
                                   .arg(kMaximumDpi));
            c.dpi = dpi;
            dpiGiven = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg != kStandardOutput) {
            return invalid(QStringLiteral("不明なオプションです: %1").arg(arg));
        } else {
            positional.append(arg);
        }
    }
    const bool printing = c.action == CommandLine::Action::Print;
    const bool exporting = c.action == CommandLine::Action::PrintPdf || printing;
    if (positional.size() > 1 && !exporting)
        return invalid(QStringLiteral("ラベルファイルは一つだけ指定してください"));
    if (!positional.isEmpty() && c.action == CommandLine::Action::TestPage)
        return invalid(QStringLiteral("--test-page にはラベルファイルを指定できません"));
    if (dpiGiven && (printing || (!exporting && c.action != CommandLine::Action::TestPage)))
        return invalid(QStringLiteral("--dpi は --print-pdf か --test-page と一緒に使います"));
    if ((labelsGiven || c.strict) && !exporting)
        return invalid(
            QStringLiteral("--labels と --strict は --print-pdf か --print と一緒に使います"));
    if (printerGiven && !printing)
        return invalid(QStringLiteral("--printer は --print と一緒に使います"));
    if (calibrationGiven && !exporting && c.action != CommandLine::Action::TestPage)
        return invalid(QStringLiteral("--offset と --scale は --print-pdf、--print か --test-page "
                                      "と一緒に使います"));
    if (patternGiven && !exporting && !printing)
        return invalid(QStringLiteral("--pattern は --print-pdf か --print と一緒に使います"));
    if (!positional.isEmpty())
        c.labelFile = positional.first();
    if (exporting)
        c.labelFiles = positional;
    return c;
}

QString versionText() { return QStringLiteral("shelflabels " SHELFLABELS_VERSION); }

QString commandLineHelp()
{
    return QStringLiteral(
               "使い方:\n"
               "  shelflabels                   ウィンドウを開きます\n"
               "  shelflabels ラベルファイル     ラベルデータファイルを開いてウィンドウを開きます\n"
               "  shelflabels --print-pdf 出力.pdf [--dpi N] [--labels 範囲] [--strict] "
               "[--pattern 特売] [ラベルファイル ...]\n"
               "                                ウィンドウを出さずに、印刷と同じページを PDF "
               "に書き出します\n"
               "  shelflabels --print [--printer キュー名] [--labels 範囲] [--strict] "
               "[ラベルファイル ...]\n"
               "                                ウィンドウを出さずに、印刷キューで印刷します "
               "(既定: 既定のプリンター)\n"
               "  shelflabels --test-page 出力.pdf [--dpi N]\n"
               "                                印字位置を合わせるテスト印刷のページを PDF "
               "に書き出します\n"
               "  shelflabels --help            この説明を表示します\n"
               "  shelflabels --version         版を表示します\n"
               "\n"
               "--print-pdf は起動時と同じ data.txt の書式でシートを作り、ラベルファイルがあれば\n"
               "開いてから、印刷コマンドと同じ 1 ページを書き出します。ページの座標は用紙の角から\n"
               "始まります (余白なし)。画面がなくても動きます。出力先に PDF "
               "でも空でもないファイルが\n"
               "あるときは、上書きせずに終了します。PDF は出力先と同じフォルダーに書いてから\n"
               "置き換えるので、書き込めなかったときも元のファイルはそのまま残ります。\n"
               "出力.pdf に - を指定すると標準出力に書き出します。それ以外の通常のファイルでない\n"
               "出力先 (FIFO、デバイス、フォルダー) には書き出しません。\n"
               "  --dpi N   解像度 (%1〜%2、既定 "
               "600)。バーコードはこの解像度の画素に合わせて描きます。\n"
               "\n"
               "ラベルファイルを複数指定すると、1 ファイル 1 ページで順に書き出します。\n"
               "  --labels 7-12,15   その番号のラベルだけを、それぞれの位置に印刷します\n"
               "  --pattern 特売     特売期間中の商品を特売パターンで印刷します (既定は 通常)\n"
               "印刷前の確認 (バーコードなし、品名なし、ラベルからのはみ出し、余白へのかかり、\n"
               "印刷できない文字、細すぎるバーコード、読み取れないバーコード、文字どうしの重なり、"
               "\n"
               "隣のラベルからのはみ出し、縮小しても収まらない文字) の結果は、\n"
               "標準エラーに 1 件 1 行で書きます。\n"
               "  --strict   確認で問題が見つかったときは何も書き出さず、終了コード 3 "
               "で終わります\n"
               "  --offset X,Y    印字位置を X mm 右、Y mm 下へずらします (例: 0.3,-0.2)\n"
               "  --scale SX,SY   横と縦の倍率を % で補正します (99.0〜101.0、例: 99.5,99.5)。\n"
               "                  ラベル 1 の左上の角を中心に拡大縮小します\n"
               "--print はプリンターにその印字位置と補正が記憶されていればそれで印刷し、\n"
               "プリンターの印刷できる範囲からはみ出すラベルも確認で知らせます。\n"
               "印刷できなかったときは終了コード 1 で終わります。\n"
               "終了コード: 0 書き出した / 1 PDF を書き込めない / 2 "
               "ラベルファイルでない、読めない、\n"
               "出力先が通常のファイルでない、または指定の誤り (何も書き出しません) / 3 --strict "
               "で問題あり\n\n")
               .arg(kMinimumDpi)
               .arg(kMaximumDpi)
           + productCommandLineHelp() + jobCommandLineHelp();
}

namespace {

// Where the PDF goes, decided before anything is read or drawn and without opening it: a FIFO
// or a device would block or take a PDF it cannot hold. Empty with the line written when the
// output is refused.
std::optional<QString> outputPath(const QString &given, QTextStream &err)
{
    if (given == kStandardOutput)
        return given;
    const QString path = QFileInfo(given).absoluteFilePath();
    const QFileInfo output(path);
    if (output.exists() && !output.isFile()) {
        errorLine(err, QStringLiteral("「%1」は通常のファイルではないため、書き出しません。"
                                      "標準出力には - を指定してください。")
                           .arg(path));
        return std::nullopt;
    }
    return path;
}

// The finished PDF into its place; the exit status.
int writePdf(const QString &path, const QByteArray &bytes, QTextStream &err)
{
    if (bytes.isEmpty()) {
        errorLine(err, QStringLiteral("PDF を作れませんでした。"));
        return kExitPdfNotWritten;
    }
    if (path == kStandardOutput) {
        if (!writeStandardOutput(bytes)) {
            errorLine(err, QStringLiteral("標準出力に PDF を書き込めませんでした。%1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
            return kExitPdfNotWritten;
        }
    } else if (const std::optional<QString> error = replaceWithPdf(path, bytes)) {
        errorLine(err, *error);
        return kExitPdfNotWritten;
    }
    return kExitPrinted;
}

// The PDF is in its place (or out on standard output) and every message written: the export
// ends here instead of taking the fonts, the platform and some fifty libraries down one by one,
// which took about as long as writing an empty PDF. Builds that look for leaks end normally.
int endExport(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
#if !defined(__SANITIZE_ADDRESS__)
    std::_Exit(status);
#endif
    return status;
}

bool mayWriteTo(const QString &path) { return path == kStandardOutput || mayReplace(path); }

void reportNotReplaced(const QString &path, QTextStream &err)
{
    errorLine(err, QStringLiteral("「%1」は PDF ファイルではないため、上書きしません。").arg(path));
}

bool mayWrite(const QString &path, QTextStream &err)
{
    if (mayWriteTo(path))
        return true;
    reportNotReplaced(path, err);
    return false;
}

}  // namespace

namespace {

// Every page's preflight, run on a thread of its own while the calling thread draws the PDF:
// the checks cost about what the drawing costs, and a PDF the checks forbid is simply not
// written. One thread, not one per core: Qt takes one lock for each font a text is shaped with,
// and more threads only queued at it (a hundred pages took longer on 15 cores than on 2).
// The checks start once Qt has read the system's fonts, as the first page is drawn: started
// before that, both threads waited for fontconfig at that lock; started only once the first
// page was drawn, a one-page export waited for its checks at the end (a one-sheet export takes
// 0.95-0.97 of that time, in four sets of 31 and 41 pairs). Pages wait for their check in a
// short queue, so that a job of thousands of pages holds only a few sheets at a time.
class BackgroundPreflight {
public:
    BackgroundPreflight(const LabelSelection &labels, const PreflightOptions &options)
        : m_labels(labels), m_options(options)
    {
    }
    ~BackgroundPreflight() { reports(); }
    BackgroundPreflight(const BackgroundPreflight &) = delete;
    BackgroundPreflight &operator=(const BackgroundPreflight &) = delete;

    // A page to check, in page order; waits while the queue is full and the checks run.
    void add(const PdfSheet &page)
    {
        std::unique_lock lock(m_mutex);
        if (m_started)
            m_room.wait(lock, [this] { return m_queue.size() < kQueued; });
        m_queue.push_back(page);
        m_queued.notify_one();
    }

    // Starts the checks, once; later calls do nothing.
    void start()
    {
        if (m_started)
            return;
        m_thread = std::thread([this] { check(); });
        std::lock_guard lock(m_mutex);
        m_started = true;
    }

    // Each page's report, in page order, once all are done; starts the checks if nothing has.
    QList<PreflightReport> reports()
    {
        start();
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_queued.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        return m_reports;
    }

private:
    static constexpr std::size_t kQueued = 4;

    void check()
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_queued.wait(lock, [this] { return !m_queue.empty() || m_done; });
            if (m_queue.empty())
                return;
            const PdfSheet page = std::move(m_queue.front());
            m_queue.pop_front();
            m_room.notify_one();
            lock.unlock();
            PreflightOptions options = m_options;
            options.extras = page.extras ? &*page.extras : nullptr;
            options.memo = &m_memo;
            PreflightReport report =
                preflightSheet(page.sheet, page.pattern, page.geometry, m_labels, options);
            // Only this thread appends, and reports() reads them once it has joined.
            m_reports.append(std::move(report));
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_room;
    std::deque<PdfSheet> m_queue;
    QList<PreflightReport> m_reports;
    LabelSelection m_labels;
    PreflightOptions m_options;
    PreflightMemo m_memo;  // of the checking thread alone
    bool m_started = false;
    bool m_done = false;
    std::thread m_thread;
};

// Where the export's pages go as they are drawn: the temporary that replaces the output file,
// or, for standard output, an unnamed temporary file copied out once the PDF may be written.
class ExportOutput {
public:
    explicit ExportOutput(const QString &path) : m_path(path)
    {
        if (path != kStandardOutput)
            m_replacement.emplace(path);
    }

    // The device the pages go to; the error text when there is none.
    std::optional<QString> open()
    {
        if (m_replacement)
            return m_replacement->create();
        m_spool.setFileTemplate(QDir::temp().filePath(QStringLiteral("shelflabels-XXXXXX.pdf")));
        if (!m_spool.open())
            return QStringLiteral("一時ファイルを作れませんでした。%1").arg(m_spool.errorString());
        // Nameless from here on: an export killed meanwhile leaves nothing in the folder.
        m_spool.setAutoRemove(false);
        ::unlink(QFile::encodeName(m_spool.fileName()).constData());
        return std::nullopt;
    }
    QIODevice *device()
    {
        return m_replacement ? m_replacement->device() : static_cast<QIODevice *>(&m_spool);
    }

    // Puts the finished PDF in its place; the exit status.
    int commit(QTextStream &err)
    {
        if (m_replacement) {
            if (const std::optional<QString> error = m_replacement->commit()) {
                errorLine(err, *error);
                return kExitPdfNotWritten;
            }
            return kExitPrinted;
        }
        if (!m_spool.flush() || !writeExactA4(m_spool) || !isCompletePdf(m_spool)
            || !m_spool.seek(0)) {
            errorLine(err, QStringLiteral("PDF を作れませんでした。"));
            return kExitPdfNotWritten;
        }
        for (;;) {
            const QByteArray chunk = m_spool.read(qint64(256) * 1024);
            if (chunk.isEmpty())
                break;
            if (!writeStandardOutput(chunk)) {
                errorLine(err, QStringLiteral("標準出力に PDF を書き込めませんでした。%1")
                                   .arg(QString::fromLocal8Bit(std::strerror(errno))));
                return kExitPdfNotWritten;
            }
        }
        if (m_spool.error() != QFileDevice::NoError) {
            errorLine(err, QStringLiteral("PDF を作れませんでした。"));
            return kExitPdfNotWritten;
        }
        return kExitPrinted;
    }

private:
    QString m_path;
    std::optional<PdfReplacement> m_replacement;
    QTemporaryFile m_spool;
};

}  // namespace

namespace {

// The position and scale the command line asks for, on top of a printer's calibration: the
// offsets add, the scales multiply, within the bounds a calibration keeps.
Calibration commandCalibration(const CommandLine &command, Calibration calibration)
{
    calibration.offsetX += qint32(std::nearbyint(command.offsetX * 100));
    calibration.offsetY += qint32(std::nearbyint(command.offsetY * 100));
    calibration.scaleX =
        std::clamp(calibration.scaleX * command.scaleX, kMinPrintScale, kMaxPrintScale);
    calibration.scaleY =
        std::clamp(calibration.scaleY * command.scaleY, kMinPrintScale, kMaxPrintScale);
    return calibration;
}

// Every page builds its stream, its compression buffers and the checks' pictures anew, each
// as large as the last page's: glibc gave that memory back to the system after a page (the
// checking thread's heap too) and faulted it in again for the next, 46 page faults a page. It
// is kept in the process instead; the peak stays what it was (1,000 sheets: 2,200 faults in
// all against 48,000, the same peak).
void keepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);  // as large as a thread's heap: never trimmed
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
#endif
}

}  // namespace

int runPrintPdf(const CommandLine &command, QTextStream &err)
{
    const std::optional<QString> pdfPath = outputPath(command.pdfPath, err);
    if (!pdfPath)
        return kExitBadInput;
    keepFreedMemory();

    // As the entry window's Load leaves them before anything is drawn.
    PdfSheet start;
    const PatternLoadResult loaded = loadPatternAsAtStart(start.pattern, start.geometry);
    if (loaded.status == PatternLoadStatus::Damaged)
        errorLine(err, loaded.message);
    DrawOptions paper = printerOptions(widerModulesSetting());
    paper.calibration = commandCalibration(command, Calibration{});
    ExportPrices prices(command.printPattern, err);

    // The files are read one at a time, each drawn into the temporary as soon as it is read: a
    // job of thousands of sheets holds only a few of them. One that is no label data file ends
    // the export with nothing written, as the temporary never takes the output's place.
    const QStringList files = command.labelFiles.isEmpty() && !command.labelFile.isEmpty()
                                  ? QStringList{command.labelFile}
                                  : command.labelFiles;
    const qsizetype pageCount = std::max<qsizetype>(1, files.size());
    BackgroundPreflight preflight(command.labels,
                                  PreflightOptions{command.dpi, true, paper.widerModules});
    const bool writable = mayWriteTo(*pdfPath);
    ExportOutput output(*pdfPath);
    // An output that cannot be opened is reported once the files are read and checked, as a
    // file that is no label data file is the more basic fault.
    const std::optional<QString> openError = writable ? output.open() : std::nullopt;
    std::optional<PdfPageStream> stream;
    if (writable && !openError)
        stream.emplace(output.device(), command.dpi);
    bool drawn = true;
    QList<SheetDrawReport> drawReports;
    // The fonts' configuration is read here, as the first text would read it, so that the
    // checks can start beside the drawing of the first page.
    (void)QFontDatabase::families();
    preflight.start();
    for (qsizetype k = 0; k < pageCount; ++k) {
        PdfSheet page = start;
        if (k < files.size()) {
            const QString &file = files.at(k);
            QString problem;
            // Nothing is saved back: the bytes of the texts' other forms are not looked for.
            const LabelFileStatus status =
                loadLabelFile(file, page.sheet, page.pattern, &problem, ReadBytes::Dropped);
            if (status == LabelFileStatus::NotLabelFile) {
                // The reason names the file itself when it is one of its own (not found, a
                // folder).
                errorLine(err, problem == kNotLabelFileMessage
                                   ? QStringLiteral("%1: %2").arg(file, problem)
                                   : problem);
                return kExitBadInput;
            }
            if (status == LabelFileStatus::Damaged)
                errorLine(err, QStringLiteral("%1: %2").arg(file, kPartlyReadMessage));
        }
        // What the print command's preflight would show, label by label.
        page.sheet = withOnlyLabels(page.sheet, command.labels);
        page.extras = prices.extrasFor(page.sheet, page.pattern);
        preflight.add(page);
        if (stream && drawn) {
            SheetDrawReport report;
            drawn = drawSheetPage(*stream, page, report, paper);
            drawReports.append(report);
        }
    }
    if (stream)
        drawn = stream->finish() && drawn;

    // The file's name in front once there is more than one page.
    const QList<PreflightReport> reports = preflight.reports();
    bool problems = false;
    for (qsizetype k = 0; k < reports.size(); ++k) {
        const PreflightReport &report = reports.at(k);
        // What changes the print label by label; narrow modules of symbols that read back, one
        // line for the sheet, and no reason for --strict to refuse it.
        const QList<PreflightProblem> changing = problemsThatChangePrint(report);
        problems = problems || !changing.isEmpty();
        QStringList lines = PreflightReport{changing, report.decoded}.lines();
        if (const QString lighter = lighterFindingsLine(report); !lighter.isEmpty())
            lines.append(lighter);
        for (const QString &line : lines)
            errorLine(err, pageCount > 1 ? QStringLiteral("%1: %2").arg(files.at(k), line) : line);
    }
    if (problems && command.strict) {
        errorLine(err, QStringLiteral("--strict のため、PDF は書き出しませんでした。"));
        return kExitProblemsFound;
    }

    if (!writable) {
        reportNotReplaced(*pdfPath, err);
        return kExitPdfNotWritten;
    }
    if (openError) {
        errorLine(err, *openError);
        return kExitPdfNotWritten;
    }
    if (!drawn) {
        errorLine(err, QStringLiteral("PDF を作れませんでした。"));
        return kExitPdfNotWritten;
    }
    if (const int status = output.commit(err); status != kExitPrinted)
        return status;
    for (qsizetype k = 0; k < drawReports.size(); ++k)
        for (const int n : drawReports.at(k).failed)
            errorLine(err,
                      (pageCount > 1 ? files.at(k) + QStringLiteral(": ") : QString())
                          + QStringLiteral(
                                "ラベル%1: 描画に失敗したため、途中までしか印刷できませんでした")
                                .arg(n));
    return kExitPrinted;
}

int runPrint(const CommandLine &command, QTextStream &err)
{
    PdfSheet start;
    const PatternLoadResult loaded = loadPatternAsAtStart(start.pattern, start.geometry);
    if (loaded.status == PatternLoadStatus::Damaged)
        errorLine(err, loaded.message);
    // Every file is read before the print system is asked anything: one that is no label data
    // file ends the print with nothing sent.
    const QStringList files = command.labelFiles.isEmpty() && !command.labelFile.isEmpty()
                                  ? QStringList{command.labelFile}
                                  : command.labelFiles;
    QList<PdfSheet> pages;
    for (const QString &file : files) {
        PdfSheet page = start;
        QString problem;
        const LabelFileStatus status = loadLabelFile(file, page.sheet, page.pattern, &problem);
        if (status == LabelFileStatus::NotLabelFile) {
            errorLine(err, problem == kNotLabelFileMessage
                               ? QStringLiteral("%1: %2").arg(file, problem)
                               : problem);
            return kExitBadInput;
        }
        if (status == LabelFileStatus::Damaged)
            errorLine(err, QStringLiteral("%1: %2").arg(file, kPartlyReadMessage));
        pages.append(page);
    }
    if (pages.isEmpty())
        pages.append(start);
    ExportPrices prices(command.printPattern, err);
    for (PdfSheet &page : pages) {
        page.sheet = withOnlyLabels(page.sheet, command.labels);
        page.extras = prices.extrasFor(page.sheet, page.pattern);
    }

    QString problem;
    const std::unique_ptr<QueuePrinter> printer = loadQueuePrinter(problem);
    if (!printer) {
        errorLine(err, problem);
        return kExitPdfNotWritten;
    }
    if (const std::optional<QString> closed = printer->open(command.printer)) {
        errorLine(err, *closed);
        return kExitPdfNotWritten;
    }
    // The queue's own calibration where it has one, as the window prints on it.
    DrawOptions paper = printerOptions(widerModulesSetting());
    paper.calibration =
        commandCalibration(command, printerCalibrationFor(printer->queue(), start.geometry));
    bool problems = false;
    for (qsizetype k = 0; k < pages.size(); ++k) {
        const PdfSheet &page = pages.at(k);
        PreflightOptions checked{printer->resolution(), true, paper.widerModules};
        checked.extras = page.extras ? &*page.extras : nullptr;
        PreflightReport report =
            preflightSheet(page.sheet, page.pattern, page.geometry, command.labels, checked);
        checkPrintableArea(report, page.sheet, placedGeometry(page.geometry, paper),
                           paper.calibration, command.labels, printer->printableArea());
        problems = problems || !report.clean();
        for (const QString &line : report.lines())
            errorLine(err,
                      pages.size() > 1 ? QStringLiteral("%1: %2").arg(files.at(k), line) : line);
    }
    if (problems && command.strict) {
        errorLine(err, QStringLiteral("--strict のため、印刷しませんでした。"));
        return kExitProblemsFound;
    }
    QList<SheetDrawReport> drawn;
    const std::optional<QString> failed =
        printer->print(int(pages.size()), [&](DrawingSurface &surface, int k) {
            const PdfSheet &page = pages.at(k);
            DrawOptions options = paper;
            options.extras = page.extras ? &*page.extras : nullptr;
            drawn.append(drawSheet(surface, page.sheet, page.pattern, page.geometry, options));
        });
    if (failed) {
        errorLine(err, *failed);
        return kExitPdfNotWritten;
    }
    for (qsizetype k = 0; k < drawn.size(); ++k)
        for (const int n : drawn.at(k).failed)
            errorLine(err,
                      (pages.size() > 1 ? files.at(k) + QStringLiteral(": ") : QString())
                          + QStringLiteral(
                                "ラベル%1: 描画に失敗したため、途中までしか印刷できませんでした")
                                .arg(n));
    return kExitPrinted;
}

int runTestPage(const CommandLine &command, QTextStream &err)
{
    const std::optional<QString> pdfPath = outputPath(command.pdfPath, err);
    if (!pdfPath)
        return kExitBadInput;
    LayoutPattern pattern;
    SheetGeometry geometry;
    const PatternLoadResult loaded = loadPatternAsAtStart(pattern, geometry);
    if (loaded.status == PatternLoadStatus::Damaged)
        errorLine(err, loaded.message);
    if (!mayWrite(*pdfPath, err))
        return kExitPdfNotWritten;
    const Calibration calibration = commandCalibration(command, Calibration{});
    const QByteArray bytes = drawPdfPages(1, command.dpi, [&](DrawingSurface &surface, int) {
        drawTestPage(surface, geometry, command.dpi, calibration);
    });
    return writePdf(*pdfPath, bytes, err);
}

std::optional<int> runHeadlessCommand(const CommandLine &command, int argc, char **argv)
{
    switch (command.action) {
    case CommandLine::Action::Help:
        QTextStream(stdout) << commandLineHelp();
        return kExitPrinted;
    case CommandLine::Action::Version:
        QTextStream(stdout) << versionText() << Qt::endl;
        return kExitPrinted;
    case CommandLine::Action::Invalid:
        // Without any application object: a wrong command line on a machine with no display
        // gets its reason, not an abort in the platform's start-up; the reason alone, since a
        // page of usage after it buries the one line that matters.
        QTextStream(stderr) << withVisibleControls(command.problem) << Qt::endl
                            << kSeeHelp << Qt::endl;
        return kExitBadInput;
    case CommandLine::Action::PrintPdf:
    case CommandLine::Action::Print:
    case CommandLine::Action::TestPage:
    case CommandLine::Action::ImportProducts:
    case CommandLine::Action::ChangeTaxRate:
    case CommandLine::Action::PrintJob:
    case CommandLine::Action::ListWaiting:
        break;
    case CommandLine::Action::Windows:
        return std::nullopt;
    }

    // No window is ever shown, so no display is needed, nor wanted where one is configured but
    // unreachable; a PDF needs no print system either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    int count = argc;
    QGuiApplication app(count, argv);
    setUpApplication(app);
    QTextStream err(stderr);
    if (command.action == CommandLine::Action::ImportProducts) {
        QTextStream out(stdout);
        return runImportProducts(command, out, err);
    }
    if (command.action == CommandLine::Action::ChangeTaxRate) {
        QTextStream out(stdout);
        return runChangeTaxRate(command, out, err);
    }
    if (command.action == CommandLine::Action::ListWaiting) {
        QTextStream out(stdout);
        return runListWaiting(command, out, err);
    }
    const int status = command.action == CommandLine::Action::TestPage ? runTestPage(command, err)
                       : command.action == CommandLine::Action::Print  ? runPrint(command, err)
                       : command.action == CommandLine::Action::PrintJob
                           ? runPrintJob(command, err)
                           : runPrintPdf(command, err);
    err.flush();
    return endExport(status);
}

std::optional<QString> exportOutputPath(const QString &given, QTextStream &err)
{
    return outputPath(given, err);
}

bool exportMayReplace(const QString &path) { return mayWriteTo(path); }

void exportErrorLine(QTextStream &err, const QString &text) { errorLine(err, text); }

}  // namespace shelflabels
