#pragma once
// What the program sets up before its first window: fonts for the Windows faces the files
// name, Qt's Japanese translation, the application's name.

class QGuiApplication;

namespace shelflabels {

void setUpApplication(QGuiApplication &app);

}  // namespace shelflabels
