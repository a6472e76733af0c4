#pragma once
// The program's command line: the windows, a label data file to open in them, or the PDF
// export that prints the sheet without any window, for automation and machines with no display.

#include "catalog/PrintJob.h"
#include "pattern/PricePattern.h"
#include "print/LabelRange.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace shelflabels {

struct CommandLine {
    enum class Action {
        Windows,
        Help,
        Version,
        PrintPdf,
        Print,
        TestPage,
        ImportProducts,
        ChangeTaxRate,
        PrintJob,
        ListWaiting,
        Invalid
    };
    Action action = Action::Windows;
    QString labelFile;       // Windows: the file to open, PrintPdf/Print: the first; may be empty
    QStringList labelFiles;  // PrintPdf, Print: one page each, in order; none for one empty sheet
    QString pdfPath;         // PrintPdf, TestPage; "-" is standard output
    int dpi = 600;           // PrintPdf, TestPage
    LabelSelection labels = allLabels();  // PrintPdf, Print: --labels
    bool strict = false;  // PrintPdf, Print: any problem the preflight finds writes nothing
    QString printer;      // Print: the queue; empty for the default one
    // PrintPdf, Print, TestPage: --offset moves the print position (mm), --scale corrects the
    // page's scale (1.0 is none), on top of the position the print would have without them.
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // PrintPdf, Print: --pattern 特売 prints the products in their sale period with the sale
    // pattern.
    PrintPatternChoice printPattern = PrintPatternChoice::Regular;
    QString problem;      // Invalid: what is wrong, in Japanese
    QString productList;  // ImportProducts
    QString sheetsDir;    // ImportProducts: where the sheets go; empty for none
    // ImportProducts: the workbook's sheet; empty for the first with a header
    QString productSheet;
    int taxRateFrom = 0;  // ChangeTaxRate: --change-tax-rate FROM:TO
    int taxRateTo = 0;
    QString taxDepartment;     // ChangeTaxRate: --dept; empty for every department
    JobSelection selection;    // PrintJob: the products; its JAN list is read from janListFile
    QString janListFile;       // PrintJob: --jans
    int startCell = 1;         // PrintJob: --start
    bool markPrinted = false;  // PrintJob: record what was printed once the PDF is in place
};

// Exit statuses of the export.
inline constexpr int kExitPrinted = 0;
inline constexpr int kExitPdfNotWritten = 1;  // --print: nothing printed
inline constexpr int kExitBadInput = 2;  // a file that is no label data file, or a bad command line
inline constexpr int kExitProblemsFound = 3;  // --strict: the preflight found problems
inline constexpr int kExitNothingChosen = 4;  // a job from the master chose no label

// Below about 82 dpi a module of an EAN-13 is narrower than one device pixel: its bars leave the
// pixel grid and the symbol no longer scans, so the export refuses such a page rather than
// write unreadable barcodes and report success.
inline constexpr int kMinimumDpi = 100;
inline constexpr int kMaximumDpi = 4800;

// How far --offset may move the print position either way, in millimetres.
inline constexpr double kMaxOffsetMm = 20.0;

// The name that sends the export's PDF to standard output.
inline const QString kStandardOutput = QStringLiteral("-");

// The arguments after the program's name, with Qt's own options already taken out.
CommandLine parseCommandLine(const QStringList &args);
// A command line refused, with its reason in Japanese.
CommandLine invalidCommandLine(const QString &problem);
// "--name value" or "--name=value" at args[i]; advances i past what it took. Nothing when the
// argument is another option or the value is missing.
std::optional<QString> optionValue(const QStringList &args, qsizetype &i, const QString &name);
QString commandLineHelp();
// "shelflabels 1.1.0": what --version prints.
QString versionText();
// What follows the reason a command line is wrong, instead of the whole usage.
inline const QString kSeeHelp = QStringLiteral("詳しくは shelflabels --help");

// The arguments after the program's name, decoded as the system decodes file names, without
// the options Qt's application object takes for itself (-platform NAME, -style NAME ...).
QStringList programArguments(int argc, char **argv);
QStringList withoutQtOptions(const QStringList &args);

// A text from outside (a JAN from a file, a file name) as it may go to a terminal: control
// characters shown as \xHH instead of being sent raw.
QString withVisibleControls(const QString &text);

// The export, inside an application that exists: the Load of the entry window (data.txt or the
// start-up defaults), the label file if one is given, then the page the print command prints,
// into a PDF, which replaces the output file only once it is whole ("-": standard output).
// Several label files print one page each, in order; a file that is no label data file is named
// and nothing is written. Before the page is drawn the preflight checks the labels that print
// (--labels) at the export's resolution; its problems and anything else that went wrong go to
// err, one line each, and with --strict nothing is written when it found any.
int runPrintPdf(const CommandLine &command, QTextStream &err);
// --print: the pages --print-pdf would write, printed on a print queue through the print system
// (the queue's own calibration applied where it has one, the labels outside its printable area
// among the problems); exit statuses as the export's, 1 when the queue cannot print or refused.
int runPrint(const CommandLine &command, QTextStream &err);
// --test-page: the calibration page at the origin the Load gives, as a PDF.
int runTestPage(const CommandLine &command, QTextStream &err);

// For the job from the master, the export's own steps: where the PDF goes (empty, the line
// written, when the output is refused), whether an existing file there may be replaced, and
// one line on standard error.
std::optional<QString> exportOutputPath(const QString &given, QTextStream &err);
bool exportMayReplace(const QString &path);
void exportErrorLine(QTextStream &err, const QString &text);

// For main(), before any application object exists: runs --print-pdf and --help, and reports a
// wrong command line with the usage, and returns the exit status; returns nothing when the
// windows should start. Only the export makes an application, a QGuiApplication on Qt's
// offscreen platform unless QT_QPA_PLATFORM names one: no display and no print system.
std::optional<int> runHeadlessCommand(const CommandLine &command, int argc, char **argv);

}  // namespace shelflabels
