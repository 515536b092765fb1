#pragma once

#include <string>

#include "base/Clock.h"
#include "platform/HtmlRenderer.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

namespace pagora {

class TChmCompiler;

// The size of the pictures a web output carries (the program's option, chosen per run):
// as the user's files are, or scaled for a browser or for a mail.
enum class PictureSizing { Original, Web, Mail };

// What a core operation needs of the outside world.
struct Context {
  Ui& ui;
  const Clock& clock;
  IdSource& ids;
  std::string appDir;  // with a trailing "/"
  Shell& shell;
  // The web renderer of the picture and PDF exports; null where there is none.
  HtmlRendererFactory* renderers = nullptr;
  // The web outputs carry the inquiry form ("带询价单功能", the program's option).
  bool inquiryForm = false;
  PictureSizing pictureSizing = PictureSizing::Original;
  // The CHM compiler; null for the program's own writer of the format.
  TChmCompiler* chmCompiler = nullptr;
};

// The compiler an operation uses: the context's, or the program's own writer.
TChmCompiler& ChmCompilerOf(const Context& context);

}  // namespace pagora
