// Capture of a generated page into JPEG pictures with the web renderer:
//
//   pagora_capture_bench PAGE.htm OUT.jpg [single|paged]
//
// prints the picture height, the best wall time of three captures (renderer start
// included, as a user's export has it) and the peak memory of a capture at its largest
// of the three turns: this process and the browser processes it started. A single picture of a page taller than the JPEG limit
// cannot be written; such pages are captured paged. Runs under QT_QPA_PLATFORM=offscreen.
#include <sys/resource.h>

#include <unistd.h>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/ImageCodecs.h"
#include "output/PictureExport.h"
#include "platform/FixedAnswerUi.h"
#include "render/WebEngineRenderer.h"
#include "render/WebEngineSetup.h"

namespace {

// Peak resident memory (VmHWM) of the processes started by this one, children and
// their children (the browser's zygote starts the renderers), in kB.
long DescendantsPeakKb() {
  std::map<long, long> parentOf, peakOf;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line;
    long pid = -1, ppid = -1, hwm = 0;
    while (std::getline(status, line)) {
      if (line.rfind("Pid:", 0) == 0) pid = std::stol(line.substr(4));
      if (line.rfind("PPid:", 0) == 0) ppid = std::stol(line.substr(5));
      if (line.rfind("VmHWM:", 0) == 0) hwm = std::stol(line.substr(6));
    }
    if (pid > 0) {
      parentOf[pid] = ppid;
      peakOf[pid] = hwm;
    }
  }
  long total = 0;
  for (const auto& [pid, peak] : peakOf) {
    for (long up = parentOf[pid]; up > 1; up = parentOf.count(up) ? parentOf[up] : 0) {
      if (up == getpid()) {
        total += peak;
        break;
      }
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pagora;
  PrepareWebEngine();
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: pagora_capture_bench PAGE.htm OUT.jpg [single|paged]\n");
    return 2;
  }
  const std::string page = std::filesystem::absolute(argv[1]).string();
  const std::string out = std::filesystem::absolute(argv[2]).string();
  const bool paged = argc > 3 && std::string(argv[3]) == "paged";
  WebEngineRendererFactory factory(1280, 1024);
  FixedAnswerUi ui(Answer::No, nullptr);  // one tall picture, never split
  double best = 1e9;
  long childrenKb = 0;
  long selfKb = 0;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    {
      Thtm2jpg2 renderer(factory, ui);
      if (paged) {
        renderer.SnapshotPaged(page, out, true, 0);
      } else {
        renderer.SnapshotSingle(page, out);
      }
      // Memory of each capture, read while its browser processes are still there, and
      // the largest of the three turns (a later turn finds the engine warmed up).
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      const long children = DescendantsPeakKb();
      if (usage.ru_maxrss + children > selfKb + childrenKb) {
        selfKb = usage.ru_maxrss;
        childrenKb = children;
      }
      std::fprintf(stderr, "turn %d: %.0f MB\n", run + 1, double(usage.ru_maxrss + children) / 1024);
    }
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const auto size = ReadPictureSize(paged ? out + "1.jpg" : out);
  std::printf(
      "height %d\nseconds %.3f\nmemory %.0f MB (this process %.0f MB, browser processes %.0f MB)\n",
      size ? size->height : 0, best, double(selfKb + childrenKb) / 1024, double(selfKb) / 1024,
      double(childrenKb) / 1024);
  return 0;
}
