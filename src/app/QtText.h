#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pagora {

// The core speaks UTF-8 std::string; Qt speaks QString.
inline QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline std::string Ss(const QString& text) {
  return text.toStdString();
}

}  // namespace pagora
