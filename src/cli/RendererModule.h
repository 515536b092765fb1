#pragma once

#include <memory>

#include "platform/HtmlRenderer.h"

namespace pagora {

// Renderers from the renderer module, loaded the first time one is asked for: the
// commands that draw no picture never load the browser engine. The module is looked
// for beside the program, then where installing puts it.
class LazyRendererFactory final : public HtmlRendererFactory {
 public:
  LazyRendererFactory(int& argc, char** argv, int desktopWidth, int desktopHeight);
  ~LazyRendererFactory() override;

  // Throws UserError when the module cannot be loaded or started.
  std::unique_ptr<HtmlRenderer> Create() override;
  int DesktopWidth() const override { return width_; }
  int DesktopHeight() const override { return height_; }

 private:
  int& argc_;
  char** argv_;
  int width_;
  int height_;
  std::unique_ptr<HtmlRendererFactory> loaded_;
  void (*stop_)() = nullptr;
};

}  // namespace pagora
