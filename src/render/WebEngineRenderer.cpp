#include "render/WebEngineRenderer.h"

#include "render/WebEngineSetup.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstring>
#include <functional>

namespace pagora {
namespace {

// The measuring viewport: a document's scroll height is never less than it.
constexpr int kMeasureHeight = 68;
constexpr int kLoadTimeoutMs = 120000;
constexpr int kScriptTimeoutMs = 30000;
constexpr int kFrameTimeoutMs = 15000;
const char* const kMarkerId = "__pagora_capture_marker";

void Pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    Pause(2);
  }
  return true;
}

}  // namespace

WebEngineRenderer::WebEngineRenderer(int tileRows)
    : view_(std::make_unique<QWebEngineView>()), tileRows_(tileRows) {
  view_->setPage(NewQuietPage(view_.get()));
  view_->setAttribute(Qt::WA_DontShowOnScreen);
  QWebEngineSettings* settings = view_->page()->settings();
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  // A page to be captured or printed may come from a stranger (a received package, a
  // description pasted from the web): its own scripts never run, and it reaches no
  // file outside the folder it lies in and nothing on the network. The program's own
  // measuring and drawing scripts run in a world of their own, which this leaves on.
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  view_->page()->setUrlRequestInterceptor(&guard_);
  view_->resize(800, kMeasureHeight);
  view_->show();
}

WebEngineRenderer::~WebEngineRenderer() = default;

QVariant WebEngineRenderer::Evaluate(const QString& script) {
  // The answer may come after a timeout, so it lands in storage that outlives us.
  struct Answer {
    QVariant value;
    bool done = false;
  };
  auto answer = std::make_shared<Answer>();
  view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                               [answer](const QVariant& value) {
    answer->value = value;
    answer->done = true;
  });
  if (!WaitFor([&] { return answer->done; }, kScriptTimeoutMs)) return {};
  return answer->value;
}

bool WebEngineRenderer::Resize(int width, int height) {
  view_->resize(width, height);
  return WaitFor(
      [&] {
        const QVariantList inner =
            Evaluate(QStringLiteral("[window.innerWidth, window.innerHeight]")).toList();
        return inner.size() == 2 && inner[0].toInt() == width && inner[1].toInt() == height;
      },
      kFrameTimeoutMs);
}

bool WebEngineRenderer::Load(const std::string& path, int viewportWidth) {
  width_ = viewportWidth;
  geometry_.reset();
  view_->resize(width_, kMeasureHeight);
  guard_.SetFolder(QString::fromStdString(path).section(QLatin1Char('/'), 0, -2));
  auto finished = std::make_shared<std::optional<bool>>();
  const QMetaObject::Connection connection = QObject::connect(
      view_.get(), &QWebEngineView::loadFinished, [finished](bool ok) { *finished = ok; });
  view_->load(QUrl::fromLocalFile(QString::fromStdString(path)));
  const bool arrived = WaitFor([&] { return finished->has_value(); }, kLoadTimeoutMs);
  QObject::disconnect(connection);
  if (!arrived || !**finished || !Resize(width_, kMeasureHeight)) return false;
  // A picture shows the finished page: fading in, items rising one after the other and
  // hover growth are switched off, and whatever runs already jumps to its end, so two
  // captures of the same page are the same picture.
  Evaluate(
      QStringLiteral("(function(){var s=document.createElement('style');"
                     "s.textContent='*,*::before,*::after{animation:none!important;"
                     "transition:none!important;caret-color:transparent!important}';"
                     "(document.head||document.documentElement).appendChild(s);"
                     "if(document.getAnimations)document.getAnimations().forEach(function(a){"
                     "try{a.finish();}catch(e){}});return true;})()"));

  const QVariantList sizes =
      Evaluate(
          QStringLiteral(
              "(function(){var d=document.documentElement,b=document.body;"
              "return [Math.max(d.scrollWidth,b?b.scrollWidth:0),"
              "Math.max(d.scrollHeight,b?b.scrollHeight:0),d.clientWidth,d.clientHeight];})()"))
          .toList();
  if (sizes.size() != 4) return false;
  DocumentGeometry geometry{sizes[0].toInt(), sizes[1].toInt(), sizes[2].toInt(), sizes[3].toInt()};
  // The marker pixel sits in the viewport's last row, below the tile; one pixel of
  // room after the document keeps its last row out of that place. Neither changes the
  // layout: one is fixed, the other absolute below everything.
  const QVariant placed =
      Evaluate(QStringLiteral(
                   "(function(){var m=document.createElement('div');m.id='%1';"
                   "m.style.cssText='position:fixed;left:0;bottom:0;width:1px;height:1px;"
                   "z-index:2147483647;pointer-events:none;background:#000';"
                   "var s=document.createElement('div');s.id='%1-room';s.style.cssText='position:absolute;left:0;"
                   "top:%2px;width:1px;height:1px;visibility:hidden';"
                   "var root=document.body||document.documentElement;root.appendChild(s);"
                   "document.documentElement.appendChild(m);return true;})()")
                   .arg(QLatin1String(kMarkerId))
                   .arg(geometry.scrollHeight));
  if (!placed.toBool() || !Resize(width_, tileRows_ + 1)) return false;
  geometry_ = geometry;
  return true;
}

std::string WebEngineRenderer::Title() {
  return Evaluate(QStringLiteral("document.title")).toString().toStdString();
}

std::optional<DocumentGeometry> WebEngineRenderer::Geometry() {
  return geometry_;
}

bool WebEngineRenderer::GrabAt(int& x, int& y, QImage& frame) {
  ++marker_;
  const QColor colour(int(marker_ * 53 % 251) + 2, int(marker_ * 97 % 251) + 2,
                      int((marker_ * 151 + 7) % 251) + 2);
  const QVariantList reached =
      Evaluate(QStringLiteral("window.scrollTo(%1,%2);document.getElementById('%3')"
                              ".style.background='%4';[Math.round(window.scrollX),"
                              "Math.round(window.scrollY)]")
                   .arg(x)
                   .arg(y)
                   .arg(QLatin1String(kMarkerId))
                   .arg(colour.name()))
          .toList();
  if (reached.size() != 2) return false;
  x = reached[0].toInt();
  y = reached[1].toInt();
  return WaitFor(
      [&] {
        QImage image = view_->grab().toImage();
        // On a high-density screen the grab has more pixels than the view; pictures
        // keep the layout's own size.
        const qreal ratio = image.devicePixelRatio();
        const int markerRow = qRound(tileRows_ * ratio);
        if (image.width() < width_ || image.height() <= markerRow ||
            image.pixelColor(0, markerRow) != colour) {
          return false;
        }
        if (ratio != 1.0) {
          image.setDevicePixelRatio(1.0);
          image =
              image.scaled(width_, tileRows_ + 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        frame = image.convertToFormat(QImage::Format_RGB888);
        return true;
      },
      kFrameTimeoutMs);
}

bool WebEngineRenderer::DrawRows(int top, int rows, std::vector<uint8_t>& rgb) {
  if (!geometry_ || rows <= 0 || rows > tileRows_) return false;
  const int width = geometry_->scrollWidth;
  rgb.assign(size_t(width) * size_t(rows) * 3, 255);
  for (int left = 0; left < width; left += width_) {
    int x = left;
    int y = top;
    QImage frame;
    if (!GrabAt(x, y, frame)) return false;
    const int dx = left - x;
    const int dy = top - y;
    const int columns = std::min(width_ - dx, width - left);
    if (dx < 0 || columns <= 0) return false;
    for (int r = 0; r < rows; ++r) {
      const int source = dy + r;
      if (source < 0 || source >= tileRows_) continue;
      std::memcpy(rgb.data() + (size_t(r) * size_t(width) + size_t(left)) * 3,
                  frame.constScanLine(source) + size_t(dx) * 3, size_t(columns) * 3);
    }
  }
  return true;
}

std::unique_ptr<HtmlRenderer> WebEngineRendererFactory::Create() {
  // Tiles one screen high: few grabs, and a tile never holds more than a screen.
  return std::make_unique<WebEngineRenderer>(std::max(256, height_));
}

bool WebEngineRenderer::PrintPdf(const std::string& pdfPath) {
  // The capture's marker is fixed in the viewport: printed, it would be on every page.
  // The room below the screen's layout would lie past the end of the shorter printed
  // layout and print a blank last page.
  Evaluate(QStringLiteral("(function(){for(const id of ['%1','%1-room']){var m=document.getElementById(id);"
                          "if(m)m.remove();}return true;})()")
               .arg(QLatin1String(kMarkerId)));
  // A picture that is missing or cannot be read prints as empty room, never as the
  // browser's broken-picture sign.
  Evaluate(QStringLiteral("(function(){for(const i of document.images)"
                          "if(i.complete&&i.naturalWidth===0)i.style.visibility='hidden';return true;})()"));
  geometry_.reset();
  auto printed = std::make_shared<std::optional<QByteArray>>();
  const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintFooterMarginMm),
                           QPageLayout::Millimeter);
  view_->page()->printToPdf([printed](const QByteArray& pdf) { *printed = pdf; }, layout);
  if (!WaitFor([&] { return printed->has_value(); }, kLoadTimeoutMs) || (*printed)->isEmpty()) {
    return false;
  }
  QFile file(QString::fromStdString(pdfPath));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(**printed) == (*printed)->size() && file.flush();
}

}  // namespace pagora
