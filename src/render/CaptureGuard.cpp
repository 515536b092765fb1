#include "render/CaptureGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

namespace pagora {

void CaptureGuard::SetFolder(const QString& folder) {
  QMutexLocker lock(&mutex_);
  folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool CaptureGuard::Allows(const QUrl& url, const QString& folder) {
  if (url.scheme() == QLatin1String("data")) return true;
  if (!url.isLocalFile() || folder.isEmpty() || !url.host().isEmpty()) return false;
  // The browser has taken ".." out of the address already; the path is compared as
  // written, since the folder's own links (pictures linked into a staging folder) are
  // the program's.
  const QString path = QDir::cleanPath(url.toLocalFile());
  const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  return path.startsWith(root);
}

void CaptureGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  QString folder;
  {
    QMutexLocker lock(&mutex_);
    folder = folder_;
  }
  if (!Allows(info.requestUrl(), folder)) info.block(true);
}

}  // namespace pagora
