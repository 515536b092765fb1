#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Context.h"

namespace pagora {

// Exit codes of pagora-cli.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the command failed or produced nothing
constexpr int kExitUsage = 2;

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one command (its name first, then its arguments). Throws UsageError for bad
// arguments and UserError for failures the user should read.
int RunCliCommand(const std::vector<std::string>& args, Context& context, bool answerYes);

// A command of pagora-cli.
struct CliCommand {
  const char* name;
  const char* help;  // its lines of the usage, the synopsis first
  int (*run)(const std::vector<std::string>& args, Context& context, bool answerYes);
};
const std::vector<CliCommand>& CliCommands();

// An option given before the command.
struct CliOption {
  const char* name;  // "--appdir DIR"
  const char* help;  // its lines of the usage
};
const std::vector<CliOption>& CliOptions();

// The whole usage: the options, every command's lines, the exit codes.
const std::string& CliUsage();

}  // namespace pagora
