#include "app/FontConfiguration.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace {

// Joined at the latest when the program ends normally: a thread still joinable then would end
// the program with an abort.
struct Reader {
    std::mutex mutex;
    std::thread thread;
    ~Reader()
    {
        if (thread.joinable())
            thread.join();
    }
};

Reader &reader()
{
    static Reader r;
    return r;
}

}  // namespace

void startReadingFontConfiguration()
{
    Reader &r = reader();
    const std::lock_guard lock(r.mutex);
    if (!r.thread.joinable())
        r.thread = std::thread([] { FcInit(); });
}

void waitForFontConfiguration()
{
    Reader &r = reader();
    const std::lock_guard lock(r.mutex);
    if (r.thread.joinable())
        r.thread.join();
}
