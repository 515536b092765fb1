// grab_screen OUT.png [SECONDS]: waits until the X screen shows something other than
// one flat colour (at most SECONDS, default 60), then saves the whole screen to
// OUT.png. Exits 1 when the screen stayed blank. Used by the window smoke test.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <cstdio>

namespace {

// Distinct colours on a coarse raster: a blank or half-drawn screen has one or two.
int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
  return colours.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: grab_screen OUT.png [SECONDS]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  QScreen* screen = QGuiApplication::primaryScreen();
  QElapsedTimer clock;
  clock.start();
  QImage shot;
  int colours = 0;
  // Wait for a settled picture: rich in colours and the same twice in a row.
  while (clock.elapsed() < seconds * 1000) {
    QImage next = screen->grabWindow(0).toImage();
    const int count = ColourCount(next);
    const bool settled = count > 16 && next == shot;
    shot = std::move(next);
    colours = count;
    if (settled) break;
    QThread::msleep(1000);
  }
  shot.save(QString::fromLocal8Bit(argv[1]));
  std::printf("%dx%d, %d colours\n", shot.width(), shot.height(), colours);
  return colours > 16 ? 0 : 1;
}
