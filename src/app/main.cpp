// pagora: the catalog editor's main window.
#include <QScreen>
#include <cstdio>
#include <string_view>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/PagoraApplication.h"
#include "base/AppDir.h"

int main(int argc, char** argv) {
  using namespace pagora;
  // Asked by packaging tools and people alike, before any window or browser engine.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("pagora %s\n", PAGORA_VERSION);
    return 0;
  }
  PrepareWebEngine();
  PagoraApplication app(argc, argv);

  MainWindowOptions options;
  options.appDir = ResolveAppDir(ProgramFolder());
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  MainWindow window(options);
  app.errorHandler = [&window](const QString& message) { window.ShowUnexpectedError(message); };
  // Without a window manager "maximised" means nothing, so the window is also sized
  // to the screen's working area.
  if (QScreen* screen = app.primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  window.StartWith(std::move(arguments));
  return app.exec();
}
