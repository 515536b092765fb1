/*
 * Loads the renderer module on the first Create, trying the program's own folder and then the
 * folder PAGORA_RENDER_MODULE_FROM_BIN names relative to it; the first one dlopen accepts is used.
 * Its start function builds the factory kept in loaded_, which serves every Create, and its stop
 * function runs in the destructor after that factory is gone.
 */
#include "cli/RendererModule.h"

#include <dlfcn.h>

#include <string>

#include "base/AppDir.h"
#include "base/UserError.h"
#include "render/RenderModule.h"

#ifndef PAGORA_RENDER_MODULE_FROM_BIN
#error "PAGORA_RENDER_MODULE_FROM_BIN must name the module's folder relative to the program's"
#endif

namespace pagora {

LazyRendererFactory::LazyRendererFactory(int& argc, char** argv, int desktopWidth, int desktopHeight)
    : argc_(argc), argv_(argv), width_(desktopWidth), height_(desktopHeight) {}

LazyRendererFactory::~LazyRendererFactory() {
  loaded_.reset();  // the renderers go before their application object
  if (stop_) stop_();
}

std::unique_ptr<HtmlRenderer> LazyRendererFactory::Create() {
  if (!loaded_) {
    std::string errors;
    void* module = nullptr;
    for (const std::string& folder :
         {ProgramFolder(), ProgramFolder() + PAGORA_RENDER_MODULE_FROM_BIN "/"}) {
      module = dlopen((folder + kRenderModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module) break;
      // Each failed attempt's dlerror text is kept, joined by a full-width semicolon, so the error
      // names why both places failed.
      errors += std::string(errors.empty() ? "" : "；") + dlerror();
    }
    if (!module) throw UserError("无法加载网页渲染组件（" + std::string(kRenderModuleName) + "）：" + errors);
    const auto start = reinterpret_cast<PagoraStartRendererFunction>(dlsym(module, kStartRendererSymbol));
    stop_ = reinterpret_cast<PagoraStopRendererFunction>(dlsym(module, kStopRendererSymbol));
    if (!start || !stop_) throw UserError("网页渲染组件不完整：" + std::string(kRenderModuleName));
    loaded_.reset(start(&argc_, argv_, width_, height_));
    if (!loaded_) throw UserError("无法启动网页渲染组件。");
  }
  return loaded_->Create();
}

}  // namespace pagora
