#include "render/WebEngineSetup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEnginePage>
#include <cstdlib>
#include <string>

namespace pagora {
namespace {

void AppendChromiumFlag(const char* flag) {
  const char* current = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string flags = current ? current : "";
  if (flags.find(flag) != std::string::npos) return;
  if (!flags.empty()) flags += ' ';
  flags += flag;
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

class QuietPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}
};

}  // namespace

QWebEnginePage* NewQuietPage(QObject* parent) {
  return new QuietPage(parent);
}

void PrepareWebEngine() {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  AppendChromiumFlag("--disable-dev-shm-usage");
  // The engine's smaller caches of tiles and decoded pictures: a capture of a page
  // 60,000 pixels tall then needs about 100 MB less, with the same pixels, and the
  // preview of a catalog has no use for more.
  AppendChromiumFlag("--enable-low-end-device-mode");
  setenv("QT_QUICK_BACKEND", "software", 0);
  // Its start-up report is for developers, not for the people running the program
  // (QT_LOGGING_RULES still turns it back on).
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace pagora
