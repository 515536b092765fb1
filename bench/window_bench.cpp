// The window's share of opening a page: a page of pictures opened in the main window
// (page load, grid fill, the thumbnails of the rows on screen, drawn) set against
// loading the same page into the grid model alone with every thumbnail decoded, in
// the same run. Then scrolling through the whole page, screen by screen.
//
//   pagora_window_bench FOLDER    FOLDER/images holds the pictures; the page of them
//                                 is written to FOLDER/page.pgt when it is missing
//   pagora_window_bench --open PAGE   only opens PAGE (a very large one) in a new
//                                 window, as the user does; prints the seconds until it
//                                 is drawn and the peak memory of the process
//
// Runs under QT_QPA_PLATFORM=offscreen. Prints one line per measurement.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/PagoraApplication.h"
#include "app/ThumbnailCache.h"
#include "base/Clock.h"
#include "editor/PageFlows.h"
#include "document/ProductItem.h"
#include "editor/ProductGrid.h"
#include "platform/Context.h"
#include "platform/FixedAnswerUi.h"
#include "platform/LinuxShell.h"

namespace {

using namespace pagora;

struct ModelOnly {
  FixedAnswerUi ui{Answer::No, &std::cerr};
  SystemClock clock;
  RandomIdSource ids;
  std::string appDir;
  LinuxShell shell;
  Context context{ui, clock, ids, appDir, shell};
  CatalogPage page;
  ProductGrid grid{page, context};
  explicit ModelOnly(std::string dir) : appDir(std::move(dir)) {}
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Draws the grid now and waits for the thumbnails it asked for, then draws them.
void DrawSettled(GridView& view) {
  view.viewport()->repaint();
  view.Thumbnails().WaitForPending();
  QCoreApplication::processEvents();
  view.viewport()->repaint();
}

}  // namespace

int OpenOnly(const std::string& page) {
  const std::string appDir = std::filesystem::absolute(page).parent_path().string() + "/app/";
  std::filesystem::create_directories(appDir);
  MainWindow w(MainWindowOptions{.appDir = appDir, .browserPane = false});
  w.resize(1280, 800);
  w.show();
  QCoreApplication::processEvents();
  const double seconds = Seconds([&] {
    w.Run([&] { OpenSessionPage(w.Session(), std::filesystem::absolute(page).string()); });
    QCoreApplication::processEvents();
    DrawSettled(w.Grid());
  });
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("items %d\nseconds %.3f\nmemory %.0f MB\n", w.Session().grid.ItemCount(), seconds,
              double(usage.ru_maxrss) / 1024);
  return 0;
}

int main(int argc, char** argv) {
  PrepareWebEngine();
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: pagora_window_bench FOLDER | --open PAGE\n");
    return 2;
  }
  if (argc == 3 && std::string(argv[1]) == "--open") return OpenOnly(argv[2]);
  const std::string folder = std::filesystem::absolute(argv[1]).string() + "/";
  const std::string page = folder + "page.pgt";
  const std::string appDir = folder + "app/";
  std::filesystem::create_directories(appDir);
  if (!std::filesystem::exists(page)) {
    ModelOnly s(appDir);
    s.grid.SetThumbnailsEnabled(false);
    CreateNewPage(s.page, s.grid, s.context);
    s.grid.ImportPaths({folder + "images/"}, nullptr);
    s.page.SaveText(page);
  }

  double model = 1e9;
  int items = 0;
  for (int run = 0; run < 3; ++run) {
    auto s = std::make_unique<ModelOnly>(appDir);  // thumbnails enabled, as a script has them
    model = std::min(model, Seconds([&] { OpenPage(s->page, s->grid, s->context, page); }));
    items = s->grid.ItemCount();
  }

  double window = 1e9;
  std::unique_ptr<MainWindow> shown;
  for (int run = 0; run < 3; ++run) {
    shown.reset();
    shown = std::make_unique<MainWindow>(MainWindowOptions{.appDir = appDir, .browserPane = false});
    shown->resize(1280, 800);
    shown->show();
    QCoreApplication::processEvents();
    MainWindow& w = *shown;
    window = std::min(window, Seconds([&] {
                        w.Run([&] { OpenSessionPage(w.Session(), page); });
                        QCoreApplication::processEvents();
                        DrawSettled(w.Grid());
                      }));
  }
  std::printf(
      "open a page of %d items with pictures: window %.3fs, model alone %.3fs, ratio %.2f (target "
      "<= 2)\n",
      items, window, model, window / model);

  // Scrolling: one screen at a time from the top to the end, first drawing only (the
  // thumbnails come later), then waiting for each screen's thumbnails.
  GridView& view = shown->Grid();
  QScrollBar* bar = view.verticalScrollBar();
  const int step = std::max(1, bar->pageStep());
  int screens = 0;
  double drawing = 0, worst = 0;
  bar->setValue(0);
  for (int value = 0; value <= bar->maximum(); value += step, ++screens) {
    bar->setValue(value);
    const double took = Seconds([&] { view.viewport()->repaint(); });
    drawing += took;
    worst = std::max(worst, took);
    QCoreApplication::processEvents();
  }
  view.Thumbnails().WaitForPending();
  QCoreApplication::processEvents();
  double settled = 0;
  bar->setValue(0);
  view.Thumbnails().Clear();
  for (int value = 0; value <= bar->maximum(); value += step) {
    bar->setValue(value);
    settled += Seconds([&] { DrawSettled(view); });
  }
  // Undo and redo of a bulk fill (every item's price), set against loading the whole
  // grid from the page again, which is what an undo did before.
  {
    MainWindow& w = *shown;
    ProductGrid& grid = w.Session().grid;
    auto fill = [&](const std::string& price) {
      w.Run([&] {
        for (int k = 1; k <= grid.ItemCount(); ++k) {
          const auto [column, row] = ProductGrid::CellOfField(ItemField::Price, k);
          grid.SetCellText(column, row, price);
          grid.WriteCellToPage(column, row);
        }
      }, QStringLiteral("单价"));
    };
    fill("12.50");
    fill("16.88");
    std::vector<double> steps;
    for (int run = 0; run < 5; ++run) {
      for (const bool forwards : {false, true}) {
        steps.push_back(Seconds([&] {
          w.UndoStep(forwards);
          QCoreApplication::processEvents();
          w.Grid().viewport()->repaint();
        }));
      }
    }
    std::sort(steps.begin(), steps.end());
    const double step = steps[steps.size() / 2];
    double reload = 1e9;
    for (int run = 0; run < 3; ++run) {
      reload = std::min(reload, Seconds([&] {
                          grid.ShowPageAgain();
                          w.Grid().viewport()->repaint();
                        }));
    }
    std::printf(
        "undo or redo of a price fill on %d items: %.1f ms a step (target <= 50 ms), a whole grid "
        "reload %.1f ms, ratio %.2f\n",
        grid.ItemCount(), 1000 * step, 1000 * reload, step / reload);
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "scroll %d screens: drawing %.2f ms a screen (worst %.2f ms); with its thumbnails %.1f ms a "
      "screen\n",
      screens, 1000 * drawing / screens, 1000 * worst, 1000 * settled / screens);
  std::printf("thumbnails held %.1f MB (%zu pictures); peak memory of the process %.0f MB\n",
              double(view.Thumbnails().BytesHeld()) / (1 << 20), view.Thumbnails().Count(),
              double(usage.ru_maxrss) / 1024);
  return 0;
}
