// The entry point of the annotate module (see AnnotateModule.h).

#include "cli/AnnotateModule.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "base/UserError.h"
#include "cli/CliCommands.h"
#include "cli/CliSupport.h"

extern "C" __attribute__((visibility("default"))) int PagoraAnnotate(
    const std::vector<std::string>* args, pagora::Context* context, std::string* usageError) {
  using namespace pagora;
  // Texts are drawn with the system's fonts, which need a (windowless) application.
  static int argc = 1;
  static char name[] = "pagora-cli";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> fonts;
  if (!QCoreApplication::instance()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fonts = std::make_unique<QGuiApplication>(argc, argv);
  }
  try {
    return cli::AnnotateCommand(*args, *context);
  } catch (const UsageError& error) {
    *usageError = error.what();
    return kExitUsage;
  } catch (const std::exception& error) {
    context->ui.ShowMessage("错误", error.what(), MessageIcon::Error, MessageButtons::Ok);
    return kExitFailed;
  }
}
