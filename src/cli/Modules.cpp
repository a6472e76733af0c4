/*
 * Finds parts of the program at run time, opens them with dlopen and calls the one function wanted
 * from each. The public functions share one lookup, which starts from the folder of the running
 * executable and gives back either an entry or a reason. Each turns that reason into its own
 * Japanese message, so a module that cannot be loaded fails only the work that needs it.
 */
#include "cli/Modules.h"

#include "cli/WorkbookEntry.h"
#include "print/PrintEntry.h"
#include "print/QueuePrinter.h"
#include "products/Spreadsheet.h"
#include "startup/WindowEntry.h"

#include <QByteArray>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace shelflabels {

namespace {

using WindowsEntry = decltype(&shelflabelsRunWindows);
using PrintEntry = decltype(&shelflabelsMakeQueuePrinter);
using WorkbookEntry = decltype(&shelflabelsOpenWorkbook);

// The folder of the running program, from the kernel: argv[0] may be a bare name found on the
// PATH.
std::string programFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero and returns the length, so the string is cut to n;
    // /usr/bin/shelflabels then gives /usr/bin.
    path.resize(std::size_t(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The entry of that name in the module of that file name, which stays loaded; null with the
// problem told.
void *moduleEntry(const std::string &module, const char *name, std::string &problem)
{
    const std::string folder = programFolder();
    // Beside the program as it is built, or in the module folder of the installed tree.
    std::string beside = folder;
    beside.append("/").append(module);
    std::string installed = folder;
    installed.append("/").append(SHELFLABELS_MODULE_FOLDER_RELATIVE).append("/").append(module);
    // The first readable candidate decides. If it cannot be loaded or lacks the entry, its error
    // is returned and the other place is not tried.
    for (const std::string &candidate : {beside, installed}) {
        if (folder.empty() || ::access(candidate.c_str(), R_OK) != 0)
            continue;
        // RTLD_NOW resolves the module's functions at once, so an undefined one shows here as an
        // error and not in the middle of later work.
        void *loaded = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        void *entry = loaded ? ::dlsym(loaded, name) : nullptr;
        if (entry)
            return entry;
        problem = ::dlerror();
        return nullptr;
    }
    problem = module + ": not beside the program nor in " + folder + "/"
              + SHELFLABELS_MODULE_FOLDER_RELATIVE;
    return nullptr;
}

}  // namespace

int runWindows(int argc, char **argv, const CommandLine &command)
{
    std::string problem;
    if (const auto entry = reinterpret_cast<WindowsEntry>(
            moduleEntry("shelflabels-window.so", "shelflabelsRunWindows", problem))) {
        // Named so that its bytes live until the entry returns; a pointer into a temporary would
        // dangle.
        const QByteArray labelFile = command.labelFile.toUtf8();
        return entry(argc, argv, command.labelFile.isEmpty() ? nullptr : labelFile.constData());
    }
    const QByteArray message =
        QStringLiteral("画面の部品を読み込めないため、起動できません。").toUtf8();
    std::fprintf(stderr, "%s\n%s\n", message.constData(), problem.c_str());
    return 1;
}

std::unique_ptr<QueuePrinter> loadQueuePrinter(QString &problem)
{
    std::string reason;
    const auto entry = reinterpret_cast<PrintEntry>(
        moduleEntry("shelflabels-print.so", "shelflabelsMakeQueuePrinter", reason));
    if (!entry) {
        problem = QStringLiteral("印刷の部品を読み込めないため、印刷できません。%1")
                      .arg(QString::fromLocal8Bit(reason.c_str()));
        return nullptr;
    }
    return std::unique_ptr<QueuePrinter>(entry());
}

std::unique_ptr<Workbook> openWorkbookInModule(bool zip, const QString &path, QString &problem)
{
    // Looked up once; the module stays loaded.
    static std::string reason;
    // A failed lookup is remembered as well, and reason is static so that later calls can still
    // report it. It must come before entry, whose initialiser writes to it.
    static const auto entry = reinterpret_cast<WorkbookEntry>(
        moduleEntry("shelflabels-workbooks.so", "shelflabelsOpenWorkbook", reason));
    if (!entry) {
        problem = QStringLiteral("表計算ファイルを読む部品を読み込めないため、読み込めません。%1")
                      .arg(QString::fromLocal8Bit(reason.c_str()));
        return nullptr;
    }
    return std::unique_ptr<Workbook>(entry(zip, path, problem));
}

}  // namespace shelflabels
