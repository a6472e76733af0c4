#pragma once
// The program's command line: the windows, a label data file to open in them, or the PDF
// export that prints the sheet without any window, for automation and machines with no display.

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

struct CommandLine {
    enum class Action { Windows, Help, PrintPdf, ImportProducts, Invalid };
    Action action = Action::Windows;
    QString labelFile;    // Windows: the file to open, PrintPdf: the file to print; may be empty
    QString pdfPath;      // PrintPdf
    int dpi = 600;        // PrintPdf
    QString problem;      // Invalid: what is wrong, in Japanese
    QString productList;  // ImportProducts
    QString sheetsDir;    // ImportProducts: where the sheets go; empty for none
};

// Exit statuses of the export.
inline constexpr int kExitPrinted = 0;
inline constexpr int kExitPdfNotWritten = 1;
inline constexpr int kExitBadInput = 2;  // a file that is no label data file, or a bad command line

// Below about 82 dpi a module of an EAN-13 is narrower than one device pixel: its bars leave the
// pixel grid and the symbol no longer scans, so the export refuses such a page rather than
// write unreadable barcodes and report success.
inline constexpr int kMinimumDpi = 100;
inline constexpr int kMaximumDpi = 4800;

// The arguments after the program's name, with Qt's own options already taken out.
CommandLine parseCommandLine(const QStringList &args);
QString commandLineHelp();

// The export, inside an application that exists: the Load of the entry window (data.txt or the
// start-up defaults), the label file if one is given, then the page the print command prints,
// into a PDF. Problems and every label printed without its barcode go to err, one line each.
int runPrintPdf(const CommandLine &command, QTextStream &err);

// For main(), before any application object exists: runs --print-pdf and --help and returns the
// exit status; returns nothing when the windows should start. The export makes its own
// application on Qt's offscreen platform unless QT_QPA_PLATFORM names one.
std::optional<int> runHeadlessCommand(int argc, char **argv);
