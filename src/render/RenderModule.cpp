// The entry points of the renderer module (see RenderModule.h).

#include "render/RenderModule.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "render/WebEngineRenderer.h"
#include "render/WebEngineSetup.h"

namespace {
// Kept at namespace scope so the application made at start lives until PagoraStopRenderer resets
// it.
std::unique_ptr<QApplication> application;
}

extern "C" __attribute__((visibility("default"))) pagora::HtmlRendererFactory* PagoraStartRenderer(
    int* argc, char** argv, int desktopWidth, int desktopHeight) {
  // A Qt application already running is reused; only without one is the offscreen platform set (an
  // existing QT_QPA_PLATFORM is kept) and a new application made.
  if (!QCoreApplication::instance()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pagora::PrepareWebEngine();
    application = std::make_unique<QApplication>(*argc, argv);
  }
  return new pagora::WebEngineRendererFactory(desktopWidth, desktopHeight);
}

extern "C" __attribute__((visibility("default"))) void PagoraStopRenderer() { application.reset(); }
