/*
 * Decides from the program's arguments whether to run without a window, and if so does the work
 * and yields an exit code. The entry step scans the raw arguments first, then sets the platform,
 * builds the QApplication and parses the arguments into a CommandLine, whose action picks the help
 * text, an error, the PDF export or the product import. The export loads the pattern, then the
 * label file, and touches the output path only once both are in. Messages for the user go to
 * standard error, and the help goes to standard output.
 */
#include "app/CommandLine.h"

#include "app/ProductCommandLine.h"
#include "app/Startup.h"
#include "files/LabelFile.h"
#include "pattern/PatternFile.h"
#include "print/PrintCommands.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// The early scan and the parser both compare with this name, so a changed spelling reaches the two
// together.
const QString kPrintPdf = QStringLiteral("--print-pdf");
const QString kDpi = QStringLiteral("--dpi");

bool isHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

CommandLine invalid(const QString &problem)
{
    CommandLine c;
    c.action = CommandLine::Action::Invalid;
    c.problem = problem;
    return c;
}

// "--name value" or "--name=value"; advances i past what it took.
std::optional<QString> optionValue(const QStringList &args, qsizetype &i, const QString &name)
{
    // Three outcomes: "--dpi=300" gives "300" and leaves i alone; "--dpi" "300" gives "300" with i
    // on the value, so the caller's loop steps past it; "--dpi" as the last argument gives
    // nothing. "--dpi=" gives an empty string, not nothing, so callers must check for that
    // themselves.
    const QString &arg = args.at(i);
    if (arg.startsWith(name + QLatin1Char('=')))
        return arg.mid(name.size() + 1);
    if (arg != name || i + 1 >= args.size())
        return std::nullopt;
    return args.at(++i);
}

// "--print-pdf sheet.csv" with the output name forgotten would otherwise replace the label file
// with a PDF of an empty sheet. An empty file (as mktemp leaves it) or an earlier PDF may go.
bool mayReplace(const QString &path)
{
    QFile file(path);
    // A path that is no regular file, such as one that does not exist yet, also passes here; if it
    // cannot be written, the printing step has to report it.
    if (!QFileInfo(path).isFile() || file.size() == 0)
        return true;
    // A file that cannot be opened counts as not replaceable.
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

QString barcodeProblem(const MissingBarcode &missing, const QString &jan)
{
    QString reason;
    switch (missing.reason) {
    case NoBarcodeReason::WrongCheckDigit:
        reason = QStringLiteral("チェックデジットが正しくないため");
        break;
    case NoBarcodeReason::NotDigits:
        reason = QStringLiteral("数字以外の文字があるため");
        break;
    case NoBarcodeReason::TooNarrow:
    case NoBarcodeReason::DrawingFailed:
        reason = QStringLiteral("バーコードを描けなかったため");
        break;
    }
    // The JAN comes from the user's data, so it goes in together with the reason in one call: a
    // JAN that itself holds "%3" is then printed as it is. Two chained calls would put the reason
    // inside it.
    return QStringLiteral("ラベル%1: JAN「%2」は%3、バーコードなしで印刷しました")
        .arg(missing.label)
        .arg(jan, reason);
}

// Qt's own warnings (a missing runtime folder and the like) would be taken for the export's
// lines by whatever reads them; only the export speaks on standard error.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

}  // namespace

// Help wins wherever it stands, even beside arguments that are wrong. Product commands are tried
// next, because the loop below would reject their options as unknown. Without any option the
// action stays as CommandLine sets it, and a repeated option keeps its last value.
CommandLine parseCommandLine(const QStringList &args)
{
    if (std::any_of(args.cbegin(), args.cend(), isHelp)) {
        CommandLine help;
        help.action = CommandLine::Action::Help;
        return help;
    }
    if (std::optional<CommandLine> products = parseProductCommandLine(args))
        return *products;
    CommandLine c;
    bool dpiGiven = false;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == kPrintPdf || arg.startsWith(kPrintPdf + QLatin1Char('='))) {
            const std::optional<QString> path = optionValue(args, i, kPrintPdf);
            if (!path || path->isEmpty())
                return invalid(
                    QStringLiteral("--print-pdf の後に出力する PDF ファイルの名前がありません"));
            c.action = CommandLine::Action::PrintPdf;
            c.pdfPath = *path;
        } else if (arg == kDpi || arg.startsWith(kDpi + QLatin1Char('='))) {
            const std::optional<QString> value = optionValue(args, i, kDpi);
            bool ok = false;
            // With the value missing, toInt is not called and ok stays false, so a missing number,
            // "abc" and an empty value all end in the same message.
            const int dpi = value ? value->toInt(&ok) : 0;
            if (!ok || dpi < kMinimumDpi || dpi > kMaximumDpi)
                return invalid(QStringLiteral("--dpi には %1 から %2 までの整数を指定してください")
                                   .arg(kMinimumDpi)
                                   .arg(kMaximumDpi));
            c.dpi = dpi;
            // Remembered apart from c.dpi, which cannot tell a given resolution from the default.
            dpiGiven = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // A lone "-" is not an option and counts as a file name.
            return invalid(QStringLiteral("不明なオプションです: %1").arg(arg));
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() > 1)
        return invalid(QStringLiteral("ラベルファイルは一つだけ指定してください"));
    // Checked after the loop so that the order is free: "--dpi 300 --print-pdf a.pdf" is accepted.
    if (dpiGiven && c.action != CommandLine::Action::PrintPdf)
        return invalid(QStringLiteral("--dpi は --print-pdf と一緒に使います"));
    if (!positional.isEmpty())
        c.labelFile = positional.first();
    return c;
}

QString commandLineHelp()
{
    // The two numbers are filled into this literal only, before the product help is appended, so a
    // percent sign in that text is left alone.
    return QStringLiteral(
               "使い方:\n"
               "  shelflabels                   ウィンドウを開きます\n"
               "  shelflabels ラベルファイル     ラベルデータファイルを開いてウィンドウを開きます\n"
               "  shelflabels --print-pdf 出力.pdf [--dpi N] [ラベルファイル]\n"
               "                                ウィンドウを出さずに、印刷と同じページを PDF "
               "に書き出します\n"
               "  shelflabels --help            この説明を表示します\n"
               "\n"
               "--print-pdf は起動時と同じ data.txt の書式でシートを作り、ラベルファイルがあれば\n"
               "開いてから、印刷コマンドと同じ 1 ページを書き出します。ページの座標は用紙の角から\n"
               "始まります (余白なし)。画面がなくても動きます。出力先に PDF "
               "でも空でもないファイルが\n"
               "あるときは、上書きせずに終了します。\n"
               "  --dpi N   解像度 (%1〜%2、既定 "
               "600)。バーコードはこの解像度の画素に合わせて描きます。\n"
               "\n"
               "バーコードなしで印刷したラベル (チェックデジットの誤り、数字以外の文字) は、\n"
               "標準エラーに 1 件 1 行で書きます。\n"
               "終了コード: 0 書き出した / 1 PDF を書き込めない / 2 "
               "ラベルファイルでない、読めない、\n"
               "または指定の誤り (何も書き出しません)\n\n")
               .arg(kMinimumDpi)
               .arg(kMaximumDpi)
           + productCommandLineHelp();
}

// Problems that still leave something to print are reported and the export goes on; the others
// return before the printer is made, so an existing output file stays as it was.
int runPrintPdf(const CommandLine &command, QTextStream &err)
{
    // As the entry window's Load leaves them before anything is drawn.
    LabelSheet sheet;
    LayoutPattern pattern;
    SheetGeometry geometry;
    const PatternLoadResult loaded = loadPatternAsAtStart(pattern, geometry);
    if (loaded.status == PatternLoadStatus::Damaged)
        err << loaded.message << Qt::endl;

    if (!command.labelFile.isEmpty()) {
        // Must follow the loading of the start-up pattern, since the label file is read with that
        // pattern passed in.
        const LabelFileStatus status = loadLabelFile(command.labelFile, sheet, pattern);
        if (status == LabelFileStatus::NotLabelFile) {
            err << QStringLiteral("%1: %2").arg(command.labelFile, kNotLabelFileMessage)
                << Qt::endl;
            return kExitBadInput;
        }
        if (status == LabelFileStatus::Damaged)
            err << QStringLiteral("%1: %2").arg(command.labelFile, kPartlyReadMessage) << Qt::endl;
    }

    const QString pdfPath = QFileInfo(command.pdfPath).absoluteFilePath();
    if (!mayReplace(pdfPath)) {
        err << QStringLiteral("「%1」は PDF ファイルではないため、上書きしません。").arg(pdfPath)
            << Qt::endl;
        return kExitPdfNotWritten;
    }
    const std::unique_ptr<QPrinter> printer = makeSessionPrinter();
    // Set outright, so that a PDF is written whatever suffix the file name has.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    printer->setResolution(command.dpi);
    const PrintOutcome outcome = printPage(*printer, sheet, pattern, geometry);
    if (outcome.result != PrintResult::Printed) {
        err << outcome.error << Qt::endl;
        return kExitPdfNotWritten;
    }
    // Labels without a barcode or only partly drawn get a line each but do not change the exit
    // code: the page was written.
    for (const MissingBarcode &missing : outcome.report.withoutBarcode)
        err << barcodeProblem(missing, record(sheet, missing.label).jan) << Qt::endl;
    for (const int n : outcome.report.failed)
        err << QStringLiteral("ラベル%1: 描画に失敗したため、途中までしか印刷できませんでした")
                   .arg(n)
            << Qt::endl;
    return kExitPrinted;
}

// Returns the exit code of the command it ran, or nothing when the windows are to open. In the
// usual window case it returns before any QApplication is built, leaving the platform and message
// handler untouched.
std::optional<int> runHeadlessCommand(int argc, char **argv)
{
    bool headless = false;
    // The raw arguments are read here because the platform must be settled before QApplication is
    // constructed.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (isHelp(arg) || arg == kPrintPdf || arg.startsWith(kPrintPdf + QLatin1Char('='))
            || isProductCommandArgument(arg))
            headless = true;
    }
    if (!headless)
        return std::nullopt;

    // No window is ever shown, so no display is needed, nor wanted where one is configured but
    // unreachable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QApplication so that warnings from its construction are dropped too.
    qInstallMessageHandler(quietQtMessages);
    // QApplication keeps a reference to this count, so it must outlive app.
    int count = argc;
    QApplication app(count, argv);
    setUpApplication(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Taken from QApplication rather than argv: Qt has removed its own options, such as -platform,
    // which the parser would call unknown. The first entry is the program's name.
    const CommandLine command = parseCommandLine(QApplication::arguments().mid(1));
    switch (command.action) {
    case CommandLine::Action::Help:
        out << commandLineHelp();
        return kExitPrinted;
    case CommandLine::Action::Invalid:
        err << command.problem << Qt::endl
            << QStringLiteral("shelflabels --help で使い方を表示します") << Qt::endl;
        return kExitBadInput;
    case CommandLine::Action::PrintPdf:
        return runPrintPdf(command, err);
    case CommandLine::Action::ImportProducts:
        return runImportProducts(command, out, err);
    case CommandLine::Action::Windows:
        break;
    }
    return std::nullopt;
}
