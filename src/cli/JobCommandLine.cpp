/*
 * Turns the arguments of a job over the product master into a CommandLine and carries it out,
 * either as one PDF or as a tab-separated list of waiting products. Parsing only checks and
 * stores; the JAN list is not read and the master not opened until a run function gets the result.
 * Both run functions open the master through one helper, which pairs it with the tax rounding of
 * the settings, so that choosing, pricing and recording agree. A print job draws first, then
 * reports the check, then puts the PDF in place, and records the products last, so an earlier
 * failure leaves them waiting.
 */
#include "cli/JobCommandLine.h"

#include "catalog/JobOutput.h"
#include "cli/ExportPrices.h"
#include "cli/ProductCommandLine.h"
#include "pattern/PatternFile.h"
#include "print/PrintSettings.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace shelflabels {

namespace {

const QString kFromMaster = QStringLiteral("--from-master");
const QString kListWaiting = QStringLiteral("--list-waiting");
const QString kWaiting = QStringLiteral("--waiting");
const QString kAll = QStringLiteral("--all");
const QString kDept = QStringLiteral("--dept");
const QString kShelf = QStringLiteral("--shelf");
const QString kJans = QStringLiteral("--jans");
const QString kStart = QStringLiteral("--start");
const QString kMarkPrinted = QStringLiteral("--mark-printed");
const QString kPrintPdf = QStringLiteral("--print-pdf");
const QString kStrict = QStringLiteral("--strict");
const QString kDpi = QStringLiteral("--dpi");
const QString kPattern = QStringLiteral("--pattern");

// Matches the two spellings `--start 5` and `--start=5`. The equals sign is part of the test, so a
// longer word that merely begins with the name, such as `--starting`, does not match.
bool isOption(const QString &arg, const QString &name)
{
    return arg == name || arg.startsWith(name + QLatin1Char('='));
}

// The options only a job takes; any of them makes the command line a job's.
bool isJobArgument(const QString &arg)
{
    // `--print-pdf`, `--strict`, `--dpi` and `--pattern` are left out because they do not by
    // themselves make a job: with them alone the parser returns empty instead of refusing the
    // command line.
    for (const QString &name :
         {kFromMaster, kListWaiting, kWaiting, kAll, kDept, kShelf, kJans, kStart, kMarkPrinted})
        if (isOption(arg, name))
            return true;
    return false;
}

// A text of the master on one tab-separated line: tabs and line breaks would split it.
QString field(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return out;
}

struct OpenedMaster {
    std::unique_ptr<ProductMaster> master;
    TaxRounding rounding = TaxRounding::Down;
};

// The master as the settings name it; empty, with the reason written, when it cannot be used.
std::optional<OpenedMaster> openMaster(QTextStream &err)
{
    const ProductSettings settings = loadProductSettings();
    if (!settings.enabled) {
        exportErrorLine(err,
                        QStringLiteral("商品マスタを使わない設定のため、商品マスタを読めません。"));
        return std::nullopt;
    }
    OpenedMaster opened{std::make_unique<ProductMaster>(), settings.rounding};
    const MasterOpenResult result = opened.master->open(settings.connection);
    if (!result.message.isEmpty())
        exportErrorLine(err, result.message);
    if (!result.usable())
        return std::nullopt;
    return opened;
}

}  // namespace

std::optional<CommandLine> parseJobCommandLine(const QStringList &args)
{
    if (std::none_of(args.cbegin(), args.cend(), isJobArgument))
        return std::nullopt;
    CommandLine c;
    bool fromMaster = false;
    bool listWaiting = false;
    bool waiting = false;
    bool all = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Options without a value are compared whole. `--all=x` therefore counts as a job argument
        // above, but matches no branch here and is refused by the last one.
        if (arg == kFromMaster) {
            fromMaster = true;
        } else if (arg == kListWaiting) {
            listWaiting = true;
        } else if (arg == kWaiting) {
            waiting = true;
        } else if (arg == kAll) {
            all = true;
        } else if (arg == kMarkPrinted) {
            c.markPrinted = true;
        } else if (arg == kStrict) {
            c.strict = true;
        } else if (isOption(arg, kPrintPdf)) {
            const std::optional<QString> path = optionValue(args, i, kPrintPdf);
            if (!path || path->isEmpty())
                return invalidCommandLine(
                    QStringLiteral("--print-pdf の後に出力する PDF ファイルの名前がありません"));
            c.pdfPath = *path;
        } else if (isOption(arg, kDpi)) {
            const std::optional<QString> value = optionValue(args, i, kDpi);
            bool ok = false;
            // A missing value leaves ok false just as `abc` does, so both get the same message as
            // a number outside the limits.
            const int dpi = value ? value->toInt(&ok) : 0;
            if (!ok || dpi < kMinimumDpi || dpi > kMaximumDpi)
                return invalidCommandLine(
                    QStringLiteral("--dpi には %1 から %2 までの整数を指定してください")
                        .arg(kMinimumDpi)
                        .arg(kMaximumDpi));
            c.dpi = dpi;
        } else if (isOption(arg, kPattern)) {
            const std::optional<PrintPatternChoice> choice =
                printPatternChoiceFromName(optionValue(args, i, kPattern).value_or(QString()));
            if (!choice)
                return invalidCommandLine(
                    QStringLiteral("--pattern には 通常 か 特売 を指定してください"));
            c.printPattern = *choice;
        } else if (isOption(arg, kDept)) {
            const QStringList codes =
                readDepartments(optionValue(args, i, kDept).value_or(QString()));
            if (codes.isEmpty())
                return invalidCommandLine(QStringLiteral("--dept の後に部門コードがありません"));
            // Repeated --dept options add up, and a code given twice is kept once: `--dept 10
            // --dept 20 --dept 10` selects 10 and 20. The other options with a value keep the last
            // one given.
            c.selection.departments.append(codes);
            c.selection.departments.removeDuplicates();
        } else if (isOption(arg, kShelf)) {
            const std::optional<QString> value = optionValue(args, i, kShelf);
            const auto range = readShelfRange(value.value_or(QString()));
            // One side may be left open; a range with both sides empty holds no limit at all and
            // is refused.
            if (!range || (range->first.isEmpty() && range->second.isEmpty()))
                return invalidCommandLine(
                    QStringLiteral("--shelf には棚番の範囲を 始め-終わり の形で指定"
                                   "してください (例 A-1〜B-20): %1")
                        .arg(value.value_or(QString())));
            c.selection.shelves = range;
        } else if (isOption(arg, kJans)) {
            const std::optional<QString> file = optionValue(args, i, kJans);
            if (!file || file->isEmpty())
                return invalidCommandLine(
                    QStringLiteral("--jans の後に JAN リストのファイル名がありません"));
            c.janListFile = *file;
        } else if (isOption(arg, kStart)) {
            const std::optional<QString> value = optionValue(args, i, kStart);
            bool ok = false;
            const int cell = value ? value->toInt(&ok) : 0;
            if (!ok || cell < 1 || cell > kLabelCount)
                return invalidCommandLine(
                    QStringLiteral("--start には 1 から 30 までの整数を指定して"
                                   "ください"));
            c.startCell = cell;
        } else {
            return invalidCommandLine(
                QStringLiteral("--from-master と一緒には使えない指定です: %1").arg(arg));
        }
    }
    if (listWaiting) {
        // Compares the collected values with their defaults instead of remembering which options
        // occurred: `--start 5` fails the test, while `--start 1` equals the default and passes. A
        // new job option needs a term here if it must not go with the list.
        const bool alone = !fromMaster && !waiting && !all && !c.markPrinted && !c.strict
                           && c.pdfPath.isEmpty() && c.selection == JobSelection{}
                           && c.printPattern == PrintPatternChoice::Regular
                           && c.janListFile.isEmpty() && c.startCell == 1;
        if (!alone)
            return invalidCommandLine(
                QStringLiteral("--list-waiting はほかの指定と一緒には使えません"));
        c.action = CommandLine::Action::ListWaiting;
        return c;
    }
    if (!fromMaster)
        return invalidCommandLine(
            QStringLiteral("--waiting, --all, --dept, --shelf, --jans, --start, "
                           "--mark-printed は --from-master と一緒に使います"));
    if (c.pdfPath.isEmpty())
        return invalidCommandLine(
            QStringLiteral("--from-master は --print-pdf 出力.pdf と一緒に使います"));
    if (waiting && all)
        return invalidCommandLine(
            QStringLiteral("--waiting と --all は一度に一つだけ指定してください"));
    // Without either option the base is Waiting, so `--waiting` only spells out the default; its
    // flag serves the conflict test above and the one for --list-waiting.
    c.selection.base = all ? JobSelection::Base::All : JobSelection::Base::Waiting;
    c.action = CommandLine::Action::PrintJob;
    return c;
}

QString jobCommandLineHelp()
{
    return QStringLiteral(
        "  shelflabels --print-pdf 出力.pdf --from-master [--waiting | --all] [--dept "
        "部門[,部門…]]\n"
        "              [--shelf 始め-終わり] [--jans ファイル] [--start N] [--mark-printed] "
        "[--strict]\n"
        "              [--pattern 通常|特売]\n"
        "                                商品マスタの商品を棚番の順に、枚数ずつ 1 つの PDF "
        "に書き出します。\n"
        "                                既定は印刷待ちの商品 (--waiting)、--all "
        "ですべての商品。--dept、\n"
        "                                --shelf (例 A-1〜B-20)、--jans (1 行に 1 つの JAN) "
        "で絞り込みます。\n"
        "                                --start N は 1 ページ目のラベル N から並べます "
        "(既定 1)。\n"
        "                                --mark-printed は PDF "
        "を書き出してから印刷済みとして記録します。\n"
        "                                --pattern 特売 は特売期間中の商品を特売パターンで"
        "印刷します。\n"
        "                                ラベルの枚数とページ数を標準エラーに書きます。\n"
        "                                終了コード: 0 書き出した / 1 商品マスタを読めない、PDF "
        "を書き込めない /\n"
        "                                2 指定の誤り、JAN でない行 / 3 --strict で問題あり / 4 "
        "商品がない\n"
        "  shelflabels --list-waiting    印刷待ちの商品をタブ区切りで書き出します\n"
        "                                (JAN, 部門, 棚番, 枚数, 品名, 売価)\n");
}

// The output name and the JAN list are checked before the master is opened, so a mistake in them
// ends with the bad-input status without touching the master.
int runPrintJob(const CommandLine &command, QTextStream &err)
{
    const std::optional<QString> pdfPath = exportOutputPath(command.pdfPath, err);
    if (!pdfPath)
        return kExitBadInput;
    if (*pdfPath == kStandardOutput) {
        exportErrorLine(err, QStringLiteral("商品マスタからの PDF は標準出力には書き出せません。"
                                            "ファイル名を指定してください。"));
        return kExitBadInput;
    }

    JobSelection selection = command.selection;
    if (!command.janListFile.isEmpty()) {
        QFile file(command.janListFile);
        if (!file.open(QIODevice::ReadOnly)) {
            exportErrorLine(err, QStringLiteral("JAN リスト「%1」を読めません。%2")
                                     .arg(command.janListFile, file.errorString()));
            return kExitBadInput;
        }
        const JanList list = readJanListBytes(file.readAll());
        if (!list.ok()) {
            for (const QString &problem : list.problems)
                exportErrorLine(err, QStringLiteral("%1: %2").arg(command.janListFile, problem));
            return kExitBadInput;
        }
        selection.jans = list.jans;
    }

    std::optional<OpenedMaster> opened = openMaster(err);
    if (!opened)
        return kExitPdfNotWritten;
    const JobChoice choice = chooseProducts(*opened->master, selection, opened->rounding);
    if (!choice.ok) {
        exportErrorLine(err, choice.problem);
        return kExitPdfNotWritten;
    }
    PrintJob job(choice.products, opened->rounding);
    job.setStartCell(command.startCell);
    // Counts labels and not products: chosen products whose 枚数 is 0 give no label, so the job can
    // be empty although the choice is not. The lines on left-out products follow the message.
    if (job.labelCount() == 0) {
        exportErrorLine(err,
                        QStringLiteral("印刷する商品がありません。PDF は書き出しませんでした。"));
        for (const QString &line : leftOutLines(choice))
            exportErrorLine(err, line);
        return kExitNothingChosen;
    }

    LayoutPattern pattern;
    SheetGeometry geometry;
    // Fills both pattern and geometry. A damaged file is told but does not stop the job, which
    // goes on with what the two then hold.
    const PatternLoadResult loaded = loadPatternAsAtStart(pattern, geometry);
    if (loaded.status == PatternLoadStatus::Damaged)
        exportErrorLine(err, loaded.message);
    const DrawOptions paper = printerOptions(widerModulesSetting());
    // The price elements and the sale pattern as the export of a sheet reads them.
    ExportPrices prices(command.printPattern, err);
    // The date is taken once, so a job running past midnight judges its sale periods by one day.
    // The pattern must be loaded by now, because the sale pattern is looked up for it.
    const JobExtras extras(job, prices.prices(), prices.salePattern(pattern), opened->rounding,
                           QDate::currentDate());

    // Decided before drawing but reported only after the check, so the user also hears of problems
    // in the labels when the existing file may not be replaced.
    const bool writable = exportMayReplace(*pdfPath);
    // Constructed after the job, pattern, geometry and extras it is given, and so destroyed before
    // them. Keep that order, since a check running beside the drawing must not outlive what it
    // reads.
    BackgroundJobPreflight preflight(
        job, pattern, geometry, PreflightOptions{command.dpi, true, paper.widerModules}, extras);
    JobPdfFile pdf(*pdfPath);
    // The callback given to draw starts the check, so the two can overlap. When the file may not
    // be replaced nothing is drawn and drawError stays empty, which is why writable is tested
    // again before the commit.
    const std::optional<QString> drawError =
        writable ? pdf.draw(job, pattern, geometry, command.dpi, paper, extras,
                            [&](int) { preflight.start(); })
                 : std::nullopt;
    const PreflightReport &report = preflight.report();
    for (const QString &line : report.lines())
        exportErrorLine(err, line);
    // Without --strict the problems have only been written and the job goes on. With it the return
    // comes before commit(), so the drawn file is not put in place.
    if (!report.clean() && command.strict) {
        exportErrorLine(err, QStringLiteral("--strict のため、PDF は書き出しませんでした。"));
        return kExitProblemsFound;
    }
    if (!writable) {
        exportErrorLine(
            err,
            QStringLiteral("「%1」は PDF ファイルではないため、上書きしません。").arg(*pdfPath));
        return kExitPdfNotWritten;
    }
    if (const std::optional<QString> error = drawError ? drawError : pdf.commit()) {
        exportErrorLine(err, *error);
        return kExitPdfNotWritten;
    }
    for (const QString &line : pdf.failures())
        exportErrorLine(err, line);
    exportErrorLine(err, jobSummary(job));
    for (const QString &line : leftOutLines(choice))
        exportErrorLine(err, line);
    // Runs after the commit, so no product is marked for a PDF that was not put in place. The
    // reverse can happen: when recording fails the PDF exists already, yet the status is that of a
    // failed job.
    if (command.markPrinted) {
        const JobRecording recorded = recordJobPrinted(*opened->master, job, opened->rounding,
                                                       QDateTime::currentMSecsSinceEpoch());
        if (!recorded.ok) {
            exportErrorLine(err, recorded.problem);
            return kExitPdfNotWritten;
        }
        // A product altered in the master during the job stays waiting for another print; this is
        // told but still counts as success.
        if (recorded.changedMeanwhile > 0)
            exportErrorLine(err, QStringLiteral("%1 件の商品は印刷中に商品マスタで変わったため、"
                                                "印刷待ちのままです。")
                                     .arg(recorded.changedMeanwhile));
    }
    return kExitPrinted;
}

// Takes the default selection; the command is not used because the parser accepts no other
// selection with --list-waiting. Data go to out and messages to err, so the list can be piped.
int runListWaiting(const CommandLine &, QTextStream &out, QTextStream &err)
{
    std::optional<OpenedMaster> opened = openMaster(err);
    if (!opened)
        return kExitPdfNotWritten;
    const JobChoice choice = chooseProducts(*opened->master, JobSelection{}, opened->rounding);
    if (!choice.ok) {
        exportErrorLine(err, choice.problem);
        return kExitPdfNotWritten;
    }
    // What a job would print: a product of 枚数 0 is never printed by one.
    for (const Product &p : choice.products)
        if (p.copies > 0)
            out << field(p.jan) << '\t' << field(p.department) << '\t' << field(p.shelf) << '\t'
                << p.copies << '\t' << field(p.productName) << '\t'
                << field(priceForLabel(p, opened->rounding)) << '\n';
    out.flush();
    return kExitPrinted;
}

}  // namespace shelflabels
