/*
 * Finds the window module next to the running program or in its installed folder, loads it with
 * dlopen and hands control to its one entry function. The first readable candidate decides: if it
 * fails to load or lacks the entry, the loader's reason goes to standard error and the exit status
 * is 1.
 */
#include "cli/WindowModule.h"

#include "startup/WindowEntry.h"

#include <QByteArray>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

using Entry = decltype(&shelflabelsRunWindows);

// The folder of the running program, from the kernel: argv[0] may be a bare name found on the
// PATH.
std::string programFolder()
{
    std::string path(4096, '\0');
    // readlink writes no terminating zero and returns the length, so the buffer is cut to n before
    // the last slash is sought.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return {};
    path.resize(std::size_t(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int runWindows(int argc, char **argv, const CommandLine &command)
{
    const std::string folder = programFolder();
    std::string problem;
    for (const std::string &candidate :
         {folder + "/shelflabels-window.so", folder + "/" + SHELFLABELS_WINDOW_MODULE_RELATIVE}) {
        if (folder.empty() || ::access(candidate.c_str(), R_OK) != 0)
            continue;
        void *module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            module ? reinterpret_cast<Entry>(::dlsym(module, "shelflabelsRunWindows")) : nullptr;
        if (entry) {
            // The named array keeps the UTF-8 bytes alive for as long as the entry function runs;
            // with no label file it gets a null pointer.
            const QByteArray labelFile = command.labelFile.toUtf8();
            return entry(argc, argv, command.labelFile.isEmpty() ? nullptr : labelFile.constData());
        }
        // Stopping here keeps the loader's reason, which covers a failed dlopen as well as a
        // missing symbol, for the message below.
        problem = ::dlerror();
        break;
    }
    if (problem.empty())
        problem = "shelflabels-window.so: not beside the program nor in " + folder + "/"
                  + SHELFLABELS_WINDOW_MODULE_RELATIVE;
    const QByteArray message =
        QStringLiteral("画面の部品を読み込めないため、起動できません。").toUtf8();
    std::fprintf(stderr, "%s\n%s\n", message.constData(), problem.c_str());
    return 1;
}
