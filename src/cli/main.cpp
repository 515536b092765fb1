// pagora-cli: the catalog core without windows, for scripts and batch work.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/AppDir.h"
#include "base/Paths.h"
#include "base/UserError.h"
#include "cli/CliCommands.h"
#include "cli/CliManPage.h"
#include "cli/CliUi.h"
#include "cli/Modules.h"
#include "output/WebPictures.h"
#include "platform/LinuxShell.h"

// Reads the leading options, builds the Context and runs one command, turning each kind of
// exception into a message and an exit code.
int main(int argc, char** argv) {
  using namespace pagora;
  std::vector<std::string> args;
  std::string appDir;
  bool answerYes = false;
  bool inquiry = false;
  PictureSizing pictures = PictureSizing::Original;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options count only before the first command word: once args holds anything, a later "--yes"
    // is passed on to the command as an argument.
    if (arg == "--yes" && args.empty()) {
      answerYes = true;
    } else if (arg == "--inquiry" && args.empty()) {
      inquiry = true;
    } else if (arg == "--pictures" && args.empty()) {
      // A missing value counts as invalid. Example: "--pictures web" sets the web sizing, and ++i
      // below skips "web".
      const auto chosen = i + 1 < argc ? PictureSizingNamed(argv[i + 1]) : std::nullopt;
      if (!chosen) {
        std::cerr << "--pictures needs original, web or mail\n" << CliUsage();
        return kExitUsage;
      }
      pictures = *chosen;
      ++i;
    } else if (arg == "--appdir" && args.empty()) {
      // ++i steps onto the folder, so the loop goes on after it.
      if (++i >= argc) {
        std::cerr << "--appdir needs a folder\n" << CliUsage();
        return kExitUsage;
      }
      appDir = argv[i];
    } else if (arg == "--version" && args.empty()) {
      std::cout << "pagora-cli " << PAGORA_VERSION << "\n";
      return kExitOk;
    } else if (arg == "--man" && args.empty()) {
      std::cout << CliManPage(PAGORA_VERSION);
      return kExitOk;
    } else if ((arg == "--help" || arg == "-h") && args.empty()) {
      std::cout << CliUsage();
      return kExitOk;
    } else {
      args.push_back(arg);
    }
  }

  // Pictures and PDFs are drawn by the web renderer, a module loaded when the first
  // picture is drawn (with its windowless application object): the other commands
  // start without the browser engine, and without Qt.
  LazyRendererFactory renderers(argc, argv, 1280, 1024);

  CliUi ui(answerYes);
  SystemClock clock;
  RandomIdSource ids;
  LinuxShell shell;
  try {
    // Without --appdir the folder is found from the program's folder; a given one is made absolute
    // and given a trailing slash, which the AppDir path helpers expect.
    Context context{ui, clock, ids,
                    appDir.empty() ? ResolveAppDir(ProgramFolder())
                                   : WithTrailingSlash(std::filesystem::absolute(appDir).string()),
                    shell};
    context.renderers = &renderers;
    context.inquiryForm = inquiry;
    context.pictureSizing = pictures;
    // answerYes goes both to CliUi and to the command, so prompts and the command's own choices
    // both take the yes answer.
    return RunCliCommand(args, context, answerYes);
  } catch (const UsageError& error) {
    std::cerr << "pagora-cli: " << error.what() << "\n\n" << CliUsage();
    return kExitUsage;
  } catch (const Cancelled& stopped) {
    // A cancellation is shown as information, not as an error, yet it still falls through to the
    // failure exit code.
    ui.ShowMessage("提示", stopped.what(), MessageIcon::Information, MessageButtons::Ok);
  } catch (const UserError& error) {
    ui.ShowMessage("错误", error.what(), MessageIcon::Error, MessageButtons::Ok);
  } catch (const std::exception& error) {
    ui.ShowMessage("错误", error.what(), MessageIcon::Error, MessageButtons::Ok);
  }
  // Reached only after a message was shown; usage errors and successful commands have already
  // returned.
  return kExitFailed;
}
