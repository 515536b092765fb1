#pragma once

#include <QMutex>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace pagora {

// Lets a captured page load only the files of its own folder (and below) and data:
// URLs: every other file URL and every network address is refused. A page from a
// stranger would otherwise show this computer's files (an <iframe> of a key file, a
// picture of the user's) in the picture or PDF that is then sent out.
class CaptureGuard final : public QWebEngineUrlRequestInterceptor {
 public:
  // The folder whose files the next page may load; set before it is loaded.
  void SetFolder(const QString& folder);
  // True when `url` may be loaded while `folder` is the captured folder.
  static bool Allows(const QUrl& url, const QString& folder);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  QMutex mutex_;  // requests are intercepted on the browser's own thread
  QString folder_;
};

}  // namespace pagora
