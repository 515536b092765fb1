#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Context.h"
#include "platform/HtmlRenderer.h"

namespace pagora {

// The parts of pagora-cli that need Qt live in modules of their own, loaded by the
// commands that use them: the others start without Qt's libraries.

// Renderers from the renderer module, loaded the first time one is asked for.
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

// The annotate command, run by the picture module (texts are drawn with Qt).
int RunAnnotateModule(const std::vector<std::string>& args, Context& context);

}  // namespace pagora
