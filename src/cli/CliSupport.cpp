/*
 * Holds the small checks and parsers the command groups share. Bad argument counts and unknown
 * field names throw UsageError; the other helpers only convert a path or test text.
 */
#include "cli/CliSupport.h"

#include <map>

namespace pagora::cli {

void ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max) {
  if (args.size() < min || args.size() > max) {
    // The message names args[0], so args must hold at least the command word.
    throw UsageError("wrong number of arguments for '" + args[0] + "'");
  }
}

std::string AbsolutePath(const std::string& path) {
  // lexically_normal removes "." and ".." without touching the disk; from /w, "a/../b.pgt" becomes
  // /w/b.pgt.
  return std::filesystem::absolute(path).lexically_normal().string();
}

ItemField ParseField(const std::string& name) {
  // Field names must match exactly, in lower case.
  static const std::map<std::string, ItemField> kFields = {
      {"picture", ItemField::Picture}, {"number", ItemField::Number}, {"name", ItemField::Name},
      {"price", ItemField::Price},     {"unit", ItemField::Unit},     {"weight", ItemField::Weight},
      {"spec", ItemField::Spec},       {"desc", ItemField::Desc}};
  const auto found = kFields.find(name);
  if (found == kFields.end()) throw UsageError("unknown field '" + name + "'");
  return found->second;
}

bool HasBlocks(const CatalogPage& page) {
  for (const std::string& line : page.Text()) {
    // A line counts as a block header when BlockNumberOfHeader gives a number above 0.
    if (BlockNumberOfHeader(line) > 0) return true;
  }
  return false;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace pagora::cli
