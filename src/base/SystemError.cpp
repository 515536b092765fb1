/*
 * Turns error numbers and error codes into short Chinese reasons for the user's messages.
 */
#include "base/SystemError.h"

#include <cerrno>
#include <cstring>

namespace pagora {

std::string SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
      return "磁盘空间不足";
    case EDQUOT:
      return "磁盘配额已用完";
    case EACCES:
    case EPERM:
      return "没有权限";
    case EROFS:
      return "磁盘是只读的";
    case ENOENT:
      return "文件或文件夹不存在";
    case EEXIST:
      return "已经存在同名的文件";
    case ENOTDIR:
      return "路径中有一部分不是文件夹";
    case EISDIR:
      return "这是一个文件夹";
    case ENAMETOOLONG:
      return "文件名太长";
    case EMFILE:
    case ENFILE:
      return "同时打开的文件太多";
    case EBUSY:
    case ETXTBSY:
      return "文件正在被使用";
    case EIO:
      return "读写错误（磁盘可能已满或已损坏）";
    case EXDEV:
      return "不能在不同的磁盘之间移动";
    case ELOOP:
      return "链接的层次太多";
    case ENOMEM:
      return "内存不足";
    case EFBIG:
      return "文件太大";
    case ENOTEMPTY:
      return "文件夹不是空的";
    default:
      // A number without a wording of its own keeps its number and strerror's text, so no failure
      // is left unexplained.
      return "系统错误 " + std::to_string(errorNumber) + "（" + std::strerror(errorNumber) + "）";
  }
}

std::string SystemErrorText(const std::error_code& error) {
  // Values in the generic and system categories are read as errno numbers and worded as above;
  // other categories keep their own message.
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    return SystemErrorText(error.value());
  }
  return error.message();
}

}  // namespace pagora
