#include "app/FileListModel.h"

#include <QFileSystemModel>
#include <QLocale>

namespace pagora {
namespace {

// The columns of the file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role == Qt::DisplayRole && files && index.isValid()) {
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) {
      // The application's locale (Chinese), not the system's.
      return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    if (index.column() == kTypeColumn && files->isDir(source)) return QStringLiteral("文件夹");
    if (index.column() == kSizeColumn && !files->isDir(source)) {
      return QLocale().formattedDataSize(files->size(source));  // "117.44 KB", "564 字节"
    }
  }
  return QIdentityProxyModel::data(index, role);
}

}  // namespace pagora
