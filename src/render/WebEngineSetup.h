#pragma once

class QObject;
class QWebEnginePage;

namespace pagora {

// Settings the embedded browser needs before the application object exists: Chromium
// refuses to run as root with its sandbox (switched off then, and only then), a small
// /dev/shm hangs tall pages, and the software scene graph draws the same pixels
// without the GPU's texture size limit.
void PrepareWebEngine();

// A page whose scripts' console messages are dropped: a catalog's or a help page's
// script logging is no concern of the people running the program.
QWebEnginePage* NewQuietPage(QObject* parent);

}  // namespace pagora
