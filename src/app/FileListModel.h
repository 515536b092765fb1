#pragma once

#include <QIdentityProxyModel>

namespace pagora {

// The file list of Qt's own file dialog as a clerk in China reads it: dates and sizes
// written the Chinese way whatever the system's locale, and folders called 文件夹. Qt
// writes them from the system's locale, which on a desktop set to English is English.
class FileListModel final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace pagora
