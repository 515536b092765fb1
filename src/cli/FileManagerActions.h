#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pagora {

// The entry "创建Catalog" on JPEG files and folders in the Linux file managers. Each
// one starts a small launcher that hands every selected path to the program in one
// argument, a path a line, as the Windows entry does.
inline constexpr const char* kFileManagerCaption = "创建Catalog";
inline constexpr const char* kFileManagerHint = "将选中的图片制作为Catalog";

// Where the current user's entries go.
struct UserFolders {
  std::string dataHome;    // $XDG_DATA_HOME, or ~/.local/share
  std::string configHome;  // $XDG_CONFIG_HOME, or ~/.config
};
UserFolders UserFoldersFromEnvironment();

// The launcher: a shell script that joins its arguments (made absolute) into one
// argument of lines and starts `program` with it, `program` as the shell reads it
// (ShellQuoted(path), or an expression that finds the program).
std::string LauncherScript(const std::string& program);
// `text` as one word for the shell.
std::string ShellQuoted(const std::string& text);
// The Nemo action, the Dolphin service menu, Thunar's action: for `launcher`.
std::string NemoAction(const std::string& launcher);
std::string DolphinServiceMenu(const std::string& launcher);
std::string ThunarAction(const std::string& launcher);
// Thunar keeps all custom actions in one file: ours is added, or replaced when an
// earlier install put it there; the user's own actions stay as they are. Empty text
// gives a file of ours alone; text that is no list of actions gives nullopt.
std::optional<std::string> MergeThunarActions(const std::string& existing,
                                              const std::string& launcher);

struct InstalledActions {
  std::vector<std::string> written;
  std::vector<std::string> kept;  // files of the user's own where ours would go
};

// Installs the entries for the current user: the launcher in
// DATA/pagora/pagora-selection, the Nautilus script, the Nemo action, the Dolphin
// service menu and Thunar's action. Files of the user's own are never replaced: only
// files that hold our mark, or do not exist, are written; the others are listed as
// kept. Thunar's file starts from the system's when the user has none (so its default
// actions stay). Throws UserError when the launcher's place holds a file of the user's,
// when Thunar's file cannot be read as a list of actions, or when a file cannot be
// written.
InstalledActions InstallFileManagerActions(const std::string& program, const UserFolders& folders,
                                           const std::vector<std::string>& systemConfigDirs);
// $XDG_CONFIG_DIRS, or /etc/xdg.
std::vector<std::string> SystemConfigDirsFromEnvironment();

// For installing: the launcher beside the programs in `installedBin`, the Nemo action
// and the Dolphin service menu in `installedShare`, where those file managers read
// system-wide entries (Nautilus scripts and Thunar's actions are per user only). The
// files are written below `destination`; they name no prefix (the launcher starts the
// pagora beside it, the entries the launcher from PATH), so the build makes them once.
std::vector<std::string> InstallSystemFileManagerActions(const std::string& installedBin,
                                                         const std::string& installedShare,
                                                         const std::string& destination);

}  // namespace pagora
