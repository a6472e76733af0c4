#pragma once
// The fonts the windows' own texts are designed in: Windows faces, drawn here with their
// installed stand-ins (pattern/FontFaces.h).

#include <QFont>
#include <QString>
#include <thread>

namespace shelflabels {

// The face at that size, asked for by its stand-ins: asked for by the Windows name, which no
// installed family has, Qt first runs fontconfig's search for a missing family for every size
// and style, the largest part of the windows' start-up. The same glyphs either way.
QFont windowFont(const QString &face, double points);

// Starts fontconfig on a thread of its own. Reading its configuration files and font caches is
// the largest single part of the first text a window measures, and needs nothing of Qt: it runs
// while the application connects to the display. Qt's font database then finds fontconfig
// ready. wait() before the first text is measured, or Qt starts fontconfig a second time
// beside it; the end of the object waits too.
class FontConfigurationStart {
public:
    FontConfigurationStart();
    ~FontConfigurationStart() { wait(); }
    FontConfigurationStart(const FontConfigurationStart &) = delete;
    FontConfigurationStart &operator=(const FontConfigurationStart &) = delete;
    void wait();

private:
    std::thread m_thread;
};

}  // namespace shelflabels
