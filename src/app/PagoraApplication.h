#pragma once

#include <QApplication>
#include <functional>

#include "render/WebEngineSetup.h"

namespace pagora {

// The application title: the caption of the messages that are not a command's own.
// (Not Qt's display name, which X11 would append to every window title.)
inline constexpr const char* kApplicationTitle = "Pagora 2008";

// The application object. Commands catch their own errors (MainWindow::Run); this is
// the last line for an error that escapes an event handler anyway: it is shown and
// the program goes on.
class PagoraApplication final : public QApplication {
  Q_OBJECT
 public:
  PagoraApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  std::function<void(const QString&)> errorHandler;
};

}  // namespace pagora
