#pragma once
// What the program remembers between starts beside the pattern: the folder of the last label
// file and the places of its windows, in one settings file of the user's configuration folder.

#include <QString>

class QWidget;

namespace shelflabels {

// The settings file, in the same folder as the pattern's data.txt.
QString programSettingsFile();

// Where the open and save dialogs start: the folder of the last label file opened or saved
// while it exists, else the user's documents folder, else the home folder; never the working
// directory the program happened to be started in.
QString fileDialogStartFolder();
// Notes the folder of a label file just opened or saved.
void rememberFileFolder(const QString &filePath);

// The size and place of a window, kept under its object name. Restoring returns false when
// nothing was kept (the window keeps the size it has).
void saveWindowPlacement(const QWidget &window);
bool restoreWindowPlacement(QWidget &window);

}  // namespace shelflabels
