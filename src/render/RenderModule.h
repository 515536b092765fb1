#pragma once

// The web renderer as a module of its own (libpagora_render.so), so that a program
// loads the browser engine only when it draws a picture. Its two entry points:
//
//   PagoraStartRenderer: prepares the engine, starts the (windowless) application
//     object it needs and returns renderers for a desktop of the given size, owned by
//     the caller; null when it cannot start.
//   PagoraStopRenderer: ends that application object, after the renderers are gone.

namespace pagora {
class HtmlRendererFactory;
}

extern "C" {
using PagoraStartRendererFunction = pagora::HtmlRendererFactory* (*)(int* argc, char** argv,
                                                                      int desktopWidth,
                                                                      int desktopHeight);
using PagoraStopRendererFunction = void (*)();
}

namespace pagora {
inline constexpr const char* kRenderModuleName = "libpagora_render.so";
inline constexpr const char* kStartRendererSymbol = "PagoraStartRenderer";
inline constexpr const char* kStopRendererSymbol = "PagoraStopRenderer";
}  // namespace pagora
