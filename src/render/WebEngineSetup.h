#pragma once

namespace pagora {

// Settings the embedded browser needs before the application object exists: Chromium
// refuses to run as root with its sandbox (switched off then, and only then), a small
// /dev/shm hangs tall pages, and the software scene graph draws the same pixels
// without the GPU's texture size limit.
void PrepareWebEngine();

}  // namespace pagora
