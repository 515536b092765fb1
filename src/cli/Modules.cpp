/*
 * Loads the parts of the command line program that need Qt from shared modules at run time,
 * through dlsym. LazyRendererFactory looks up the renderer module's start and stop functions on
 * the first Create, keeps the factory that start returns and hands every later Create to it; its
 * destructor drops that factory and then calls stop. RunAnnotateModule looks up the annotate entry
 * on each call.
 */
#include "cli/Modules.h"

#include <dlfcn.h>

#include "base/UserError.h"
#include "cli/AnnotateModule.h"
#include "cli/CliCommands.h"
#include "platform/Modules.h"
#include "render/RenderModule.h"

namespace pagora {

LazyRendererFactory::LazyRendererFactory(int& argc, char** argv, int desktopWidth, int desktopHeight)
    : argc_(argc), argv_(argv), width_(desktopWidth), height_(desktopHeight) {}

LazyRendererFactory::~LazyRendererFactory() {
  loaded_.reset();  // the renderers go before their application object
  // stop_ stays null until Create has looked it up, so a factory that never drew a picture calls
  // nothing here.
  if (stop_) stop_();
}

std::unique_ptr<HtmlRenderer> LazyRendererFactory::Create() {
  if (!loaded_) {
    void* module = LoadProgramModule(kRenderModuleName, "网页渲染组件");
    const auto start = reinterpret_cast<PagoraStartRendererFunction>(dlsym(module, kStartRendererSymbol));
    stop_ = reinterpret_cast<PagoraStopRendererFunction>(dlsym(module, kStopRendererSymbol));
    if (!start || !stop_) throw UserError("网页渲染组件不完整：" + std::string(kRenderModuleName));
    loaded_.reset(start(&argc_, argv_, width_, height_));
    if (!loaded_) throw UserError("无法启动网页渲染组件。");
  }
  return loaded_->Create();
}

int RunAnnotateModule(const std::vector<std::string>& args, Context& context) {
  void* module = LoadProgramModule(kAnnotateModuleName, "图片写字组件");
  const auto run = reinterpret_cast<PagoraAnnotateFunction>(dlsym(module, kAnnotateSymbol));
  if (!run) throw UserError("图片写字组件不完整：" + std::string(kAnnotateModuleName));
  std::string usageError;
  const int status = run(&args, &context, &usageError);
  // A bad-argument message from the module comes back in this string and is rethrown as
  // UsageError, which main answers with the usage text and its usage exit code.
  if (!usageError.empty()) throw UsageError(usageError);
  return status;
}

}  // namespace pagora
