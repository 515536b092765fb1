#pragma once

// What every fuzz target needs: a context without a person or a desktop, and a private
// folder in which to lay the input out as the file the program would read.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "platform/Context.h"
#include "platform/FixedAnswerUi.h"
#include "platform/Shell.h"

namespace pagora::fuzz {

class FixedClock final : public Clock {
 public:
  std::tm Now() const override {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    return t;
  }
};

// Starts nothing: what the program would open or run is not the target's business.
class NullShell final : public Shell {
 public:
  bool OpenPath(const std::string&) override { return true; }
  std::string FindProgram(const std::string&) override { return {}; }
  int RunProgram(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return -1;
  }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  bool ComposeMail(const std::string&) override { return false; }
};

// A folder of the target's own, made empty for each input; questions are answered from
// the input's first byte so that both answers get explored.
struct FuzzContext {
  explicit FuzzContext(const char* name, const uint8_t* data, size_t size)
      : ui(size > 0 && (data[0] & 1) ? Answer::Yes : Answer::No),
        root((std::filesystem::temp_directory_path() / name).string() + "/"),
        context{ui, clock, ids, root + "app/", shell} {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "app");
  }
  // Writes the input as `relative` below the folder; returns its path.
  std::string Write(const std::string& relative, std::string_view bytes) const {
    const std::string path = root + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }

  FixedAnswerUi ui;
  FixedClock clock;
  RandomIdSource ids;
  NullShell shell;
  std::string root;
  Context context;
};

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pagora::fuzz
