#include "cli/FileManagerActions.h"

#include <pugixml.hpp>

#include <sstream>

#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/UserError.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;

// Every file we write carries this, so a later install knows it may replace it.
constexpr const char* kMark = "pagora-file-manager-entry";
constexpr const char* kThunarId = "pagora-create-catalog";


// The Exec key of desktop files: reserved characters of the path escaped.
std::string DesktopExecPath(const std::string& path) {
  std::string escaped = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped + "\"";
}

// Writes `text` unless a file of the user's own is there. Returns whether it wrote.
bool WriteOurs(const std::string& path, const std::string& text, bool executable,
               std::vector<std::string>& written, std::vector<std::string>* kept = nullptr) {
  if (FileExists(path) && ReadWholeFile(path).find(kMark) == std::string::npos) {
    if (kept) kept->push_back(path);
    return false;
  }
  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);
  if (error) throw UserError("无法建立文件夹：" + fs::path(path).parent_path().string());
  WriteFileAtomically(path, text);
  if (executable) chmod(path.c_str(), 0755);
  written.push_back(path);
  return true;
}

}  // namespace

// A path inside single quotes for sh.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

UserFolders UserFoldersFromEnvironment() {
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home && *home ? home : "/tmp";
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return {data && *data ? data : homeFolder + "/.local/share",
          config && *config ? config : homeFolder + "/.config"};
}

// `program` is the program as the shell names it (quoted, or an expression).
std::string LauncherScript(const std::string& program) {
  return std::string("#!/bin/sh\n") + "# " + kMark + ": " + kFileManagerCaption + " (" +
         kFileManagerHint + ").\n"
         "# Every selected path, made absolute, becomes a line of one argument.\n"
         "# Nautilus gives the selection in NAUTILUS_SCRIPT_SELECTED_FILE_PATHS.\n"
         "lines=''\n"
         "if [ -n \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" ] && [ $# -eq 0 ]; then\n"
         "  lines=$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\n"
         "else\n"
         "  for path in \"$@\"; do\n"
         "    case $path in /*) ;; *) path=$PWD/$path ;; esac\n"
         "    lines=\"$lines$path\n\"\n"
         "  done\n"
         "fi\n"
         "exec " + program + " \"$lines\"\n";
}

std::string NemoAction(const std::string& launcher) {
  return std::string("[Nemo Action]\n") + "# " + kMark + "\n" + "Name=" + kFileManagerCaption +
         "\nComment=" + kFileManagerHint + "\nExec=" + DesktopExecPath(launcher) +
         " %F\nIcon-Name=pagora\nSelection=notnone\nMimetypes=image/jpeg;image/png;inode/directory;\n"
         "Extensions=jpg;jpeg;jpe;png;dir;\n";
}

std::string DolphinServiceMenu(const std::string& launcher) {
  return std::string("[Desktop Entry]\n") + "# " + kMark + "\n" +
         "Type=Service\nMimeType=image/jpeg;image/png;inode/directory;\nActions=createCatalog\n"
         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\nX-KDE-Priority=TopLevel\n\n"
         "[Desktop Action createCatalog]\nName=" + kFileManagerCaption +
         "\nIcon=pagora\nExec=" + DesktopExecPath(launcher) + " %F\n";
}

// Thunar offers an action only when every selected item matches its patterns and one
// of its kinds: "*" with folders and pictures is "folders and picture files" (any
// letter case, since the kind decides).
void FillThunarAction(pugi::xml_node action, const std::string& launcher) {
  action.remove_children();
  auto add = [&](const char* name, const std::string& text = {}) {
    pugi::xml_node node = action.append_child(name);
    if (!text.empty()) node.text().set(text.c_str());
  };
  add("icon", "pagora");
  add("name", kFileManagerCaption);
  add("unique-id", kThunarId);
  add("command", ShellQuoted(launcher) + " %F");
  add("description", kFileManagerHint);
  add("patterns", "*");
  add("directories");
  add("image-files");
}

std::string XmlText(const pugi::xml_document& document) {
  std::ostringstream out;
  document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// The encoding a list declares, as pugixml reads it: UTF-8 when it declares none or
// UTF-8, Latin-1 for ISO-8859-1; nothing for others, which are left alone.
std::optional<pugi::xml_encoding> DeclaredEncoding(const std::string& text) {
  const size_t end = text.find("?>");
  if (text.compare(0, 5, "<?xml") != 0 || end == std::string::npos) return pugi::encoding_utf8;
  const std::string declaration = ToUpperAscii(text.substr(0, end));
  const size_t at = declaration.find("ENCODING=");
  if (at == std::string::npos) return pugi::encoding_utf8;
  const std::string name = declaration.substr(at + 10, declaration.find_first_of("\"'", at + 10) - at - 10);
  if (name == "UTF-8" || name == "UTF8") return pugi::encoding_utf8;
  if (name == "ISO-8859-1" || name == "LATIN1" || name == "ISO8859-1") return pugi::encoding_latin1;
  return std::nullopt;
}

std::optional<std::string> MergeThunarActions(const std::string& existing,
                                              const std::string& launcher) {
  pugi::xml_document document;
  if (existing.find_first_not_of(" \t\r\n") == std::string::npos) {
    FillThunarAction(document.append_child("actions").append_child("action"), launcher);
    return XmlText(document);
  }
  // Not a list we understand, or in an encoding we would not write back as it was:
  // left as it is. The user's comments stay with their actions.
  const auto encoding = DeclaredEncoding(existing);
  if (!encoding || !document.load_buffer(existing.data(), existing.size(),
                                         pugi::parse_default | pugi::parse_declaration | pugi::parse_comments,
                                         *encoding)) {
    return std::nullopt;
  }
  pugi::xml_node actions = document.child("actions");
  if (!actions) return std::nullopt;
  // An action of an earlier install is replaced where it stands; the user's stay.
  pugi::xml_node ours;
  for (pugi::xml_node action : actions.children("action")) {
    if (std::string_view(action.child_value("unique-id")) == kThunarId) {
      ours = action;
      break;
    }
  }
  FillThunarAction(ours ? ours : actions.append_child("action"), launcher);
  // Written back as UTF-8, which holds the caption and every character the list had;
  // its declaration says so.
  if (pugi::xml_node declaration = document.first_child();
      declaration.type() == pugi::node_declaration && declaration.attribute("encoding")) {
    declaration.attribute("encoding").set_value("UTF-8");
  }
  return XmlText(document);
}

std::vector<std::string> SystemConfigDirsFromEnvironment() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::vector<std::string> folders;
  std::string list = dirs && *dirs ? dirs : "/etc/xdg";
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

InstalledActions InstallFileManagerActions(const std::string& program, const UserFolders& folders,
                                           const std::vector<std::string>& systemConfigDirs) {
  InstalledActions result;
  const std::string launcher = folders.dataHome + "/pagora/pagora-selection";
  // The entries start the launcher: a file of the user's in its place stops everything.
  if (!WriteOurs(launcher, LauncherScript(ShellQuoted(program)), true, result.written)) {
    throw UserError("已有同名的文件，没有改动：" + launcher);
  }
  const std::string quotedLauncher = ShellQuoted(launcher);
  WriteOurs(folders.dataHome + "/nautilus/scripts/" + kFileManagerCaption,
            "#!/bin/sh\n# " + std::string(kMark) + "\n" +
                "# Nautilus gives the selection, as full paths, in its variable.\n"
                "if [ -n \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" ]; then exec " +
                quotedLauncher + "; fi\nexec " + quotedLauncher + " \"$@\"\n",
            true, result.written, &result.kept);
  WriteOurs(folders.dataHome + "/nemo/actions/pagora-create-catalog.nemo_action",
            NemoAction(launcher), false, result.written, &result.kept);
  // Dolphin reads service menus from kio/servicemenus and wants them executable.
  WriteOurs(folders.dataHome + "/kio/servicemenus/pagora-create-catalog.desktop",
            DolphinServiceMenu(launcher), true, result.written, &result.kept);

  // Thunar reads the user's file instead of the system's once there is one: a first
  // file starts from the system's actions.
  const std::string thunar = folders.configHome + "/Thunar/uca.xml";
  std::string existing;
  if (FileExists(thunar)) {
    existing = ReadWholeFile(thunar);
  } else {
    for (const std::string& dir : systemConfigDirs) {
      if (FileExists(dir + "/Thunar/uca.xml")) {
        existing = ReadWholeFile(dir + "/Thunar/uca.xml");
        break;
      }
    }
  }
  const auto merged = MergeThunarActions(existing, launcher);
  if (!merged) {
    result.kept.push_back(thunar);  // not a list of actions we could add to safely
  } else if (*merged != existing || !FileExists(thunar)) {
    std::error_code error;
    fs::create_directories(fs::path(thunar).parent_path(), error);
    if (error) throw UserError("无法建立文件夹：" + fs::path(thunar).parent_path().string());
    WriteFileAtomically(thunar, *merged);
    result.written.push_back(thunar);
  }
  return result;
}

std::vector<std::string> InstallSystemFileManagerActions(const std::string& installedBin,
                                                         const std::string& installedShare,
                                                         const std::string& destination) {
  std::vector<std::string> written;
  // The launcher starts the program beside it, and the entries start the launcher by
  // its name, from the system's PATH: the files hold no prefix, so one build serves
  // any prefix and a package alike.
  WriteOurs(destination + installedBin + "/pagora-selection",
            LauncherScript("\"$(dirname \"$(readlink -f \"$0\")\")/pagora\""), true, written);
  WriteOurs(destination + installedShare + "/nemo/actions/pagora-create-catalog.nemo_action",
            NemoAction("pagora-selection"), false, written);
  WriteOurs(destination + installedShare + "/kio/servicemenus/pagora-create-catalog.desktop",
            DolphinServiceMenu("pagora-selection"), true, written);
  return written;
}

}  // namespace pagora
