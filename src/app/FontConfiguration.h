#pragma once
// The system's font configuration read ahead, on a thread of its own. fontconfig reads all of
// it (some forty XML files on a Debian desktop) the first time any font is asked for: on a
// one-page export that was a third of the time after the program's own start. Started before
// the application object is built, it is read while that is built and the label files are
// read; waitForFontConfiguration() is called before the first font is used, so that it is never
// read twice.

// Starts the reading; does nothing when it was started before.
void startReadingFontConfiguration();
// Returns once the reading started by startReadingFontConfiguration() is done; at once when
// none was started.
void waitForFontConfiguration();
