#include "cli/Modules.h"

#include <dlfcn.h>

#include "base/AppDir.h"
#include "base/UserError.h"
#include "cli/AnnotateModule.h"
#include "cli/CliCommands.h"
#include "render/RenderModule.h"

#ifndef PAGORA_MODULES_FROM_BIN
#error "PAGORA_MODULES_FROM_BIN must name the modules' folder relative to the program's"
#endif

namespace pagora {

void* LoadCliModule(const std::string& fileName, const std::string& what) {
  std::string errors;
  for (const std::string& folder : {ProgramFolder(), ProgramFolder() + PAGORA_MODULES_FROM_BIN "/"}) {
    if (void* module = dlopen((folder + fileName).c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    errors += std::string(errors.empty() ? "" : "；") + dlerror();
  }
  throw UserError("无法加载" + what + "（" + fileName + "）：" + errors);
}

LazyRendererFactory::LazyRendererFactory(int& argc, char** argv, int desktopWidth, int desktopHeight)
    : argc_(argc), argv_(argv), width_(desktopWidth), height_(desktopHeight) {}

LazyRendererFactory::~LazyRendererFactory() {
  loaded_.reset();  // the renderers go before their application object
  if (stop_) stop_();
}

std::unique_ptr<HtmlRenderer> LazyRendererFactory::Create() {
  if (!loaded_) {
    void* module = LoadCliModule(kRenderModuleName, "网页渲染组件");
    const auto start = reinterpret_cast<PagoraStartRendererFunction>(dlsym(module, kStartRendererSymbol));
    stop_ = reinterpret_cast<PagoraStopRendererFunction>(dlsym(module, kStopRendererSymbol));
    if (!start || !stop_) throw UserError("网页渲染组件不完整：" + std::string(kRenderModuleName));
    loaded_.reset(start(&argc_, argv_, width_, height_));
    if (!loaded_) throw UserError("无法启动网页渲染组件。");
  }
  return loaded_->Create();
}

int RunAnnotateModule(const std::vector<std::string>& args, Context& context) {
  void* module = LoadCliModule(kAnnotateModuleName, "图片写字组件");
  const auto run = reinterpret_cast<PagoraAnnotateFunction>(dlsym(module, kAnnotateSymbol));
  if (!run) throw UserError("图片写字组件不完整：" + std::string(kAnnotateModuleName));
  std::string usageError;
  const int status = run(&args, &context, &usageError);
  if (!usageError.empty()) throw UsageError(usageError);
  return status;
}

}  // namespace pagora
