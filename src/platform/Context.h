#pragma once

#include <string>

#include "base/Clock.h"
#include "platform/HtmlRenderer.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

namespace pagora {

// What a core operation needs of the outside world.
struct Context {
  Ui& ui;
  const Clock& clock;
  IdSource& ids;
  std::string appDir;  // with a trailing "/"
  Shell& shell;
  // The web renderer of the picture and PDF exports; null where there is none.
  HtmlRendererFactory* renderers = nullptr;
};

}  // namespace pagora
