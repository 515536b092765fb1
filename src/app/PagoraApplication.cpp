#include "app/PagoraApplication.h"

#include <unistd.h>

#include <QProxyStyle>
#include <cstdlib>
#include <exception>
#include <string>

namespace pagora {
namespace {

// Hints show after the mouse rests for two seconds.
class HintStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 2000;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

void AppendChromiumFlag(const char* flag) {
  std::string flags =
      std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
  if (flags.find(flag) != std::string::npos) return;
  if (!flags.empty()) flags += ' ';
  flags += flag;
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

}  // namespace

void PrepareEnvironment() {
  // Only as root: an ordinary user keeps Chromium's sandbox.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  AppendChromiumFlag("--disable-dev-shm-usage");
  setenv("QT_QUICK_BACKEND", "software", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

PagoraApplication::PagoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("pagora"));
  setDesktopFileName(QStringLiteral("pagora"));
  setStyle(new HintStyle);
}

bool PagoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (errorHandler) errorHandler(QString::fromUtf8(error.what()));
  } catch (...) {
    if (errorHandler) errorHandler(QStringLiteral("未知错误。"));
  }
  return false;
}

}  // namespace pagora
