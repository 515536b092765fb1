/*
 * Holds the state behind the page effects dialog. Show reads the effect list from the subfolders
 * of AppDir/css and the descriptions from 视觉效果.txt, then takes the page's current picture, music
 * and effect. The browse, erase and clear calls change the picture and music paths, and Listen and
 * StopMusic drive the player and switch the two buttons. Ok writes the choices back into the page
 * text, and Preview writes a sample HTML page from the same fields.
 */
#include "editor/forms/EffectsDialog.h"

#include <dirent.h>
#include <algorithm>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "document/PagePaths.h"
#include "generate/Effects.h"
#include "platform/Context.h"
#include "platform/MidiPlayer.h"

namespace pagora {
namespace {

constexpr std::string_view kSavedFrom = "about:internet";
constexpr const char* kCompanySite = "https://www.hollin.example/";
constexpr const char* kProductSite = "https://pagora.example/";

// Returns the subfolder names sorted, skipping "." and ".."; it returns an empty list when
// AppDir/css cannot be opened.
std::vector<std::string> EffectFolders(const std::string& appDir) {
  std::vector<std::string> names;
  DIR* dir = opendir((appDir + "css").c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && FolderExists(appDir + "css/" + name)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Cuts at the offset Utf8Offset gives for `count`, rather than at `count` bytes.
std::string FirstChars(std::string_view text, size_t count) {
  return std::string(text.substr(0, Utf8Offset(text, count)));
}

}  // namespace

void EffectsDialog::Show(const CatalogPage& page) {
  heading_ = "这里设定的网页视听特效将会应用到Catalog当中。";
  picture_.clear();
  music_.clear();
  if (playing_) StopMusic();
  // Index 0 is always kNoEffect, so selection 0 means no effect, and Ok then writes no effect
  // line.
  effects_ = {kNoEffect};
  for (std::string& name : EffectFolders(context_.appDir)) effects_.push_back(std::move(name));
  descriptions_ = ReadTextFileStrict(context_.appDir + "视觉效果.txt");

  std::optional<size_t> chosen;
  const PagePathResolver paths(page, context_.appDir);
  for (const std::string& line : page.Text()) {
    const std::string_view value = ValueOfLine(line);
    // A later matching line overwrites an earlier one.
    if (ValueAfterKey(line, "{背景图片}=")) {
      picture_ = paths.Resolve(FirstChars(value, 256));
    }
    if (ValueAfterKey(line, "{背景音乐}=")) {
      music_ = paths.Resolve(FirstChars(value, 256));
    }
    if (ValueAfterKey(line, "{视觉效果}=")) {
      const auto found = std::find(effects_.begin(), effects_.end(), FirstChars(value, 256));
      // An effect name with no folder of its own leaves `chosen` unset, and the selection falls
      // back to 0.
      if (found != effects_.end()) chosen = size_t(found - effects_.begin());
    }
    // The settings sit above the item details, so the scan stops at the first detail line.
    if (line.find(kDetailLine) != std::string::npos) break;
  }
  SelectEffect(chosen.value_or(0));
}

void EffectsDialog::SelectEffect(size_t index) {
  // The index is clamped to the last entry, so an out-of-range index selects the last effect.
  selected_ = std::min(index, effects_.size() - 1);
  description_ = "”简介“没有找到";
  const std::string needle = effects_[selected_] + "=";
  for (const std::string& line : descriptions_) {
    // Every line holding "NAME=" is checked, and the last one found gives the description, cut to
    // 128 characters.
    if (line.find(needle) != std::string::npos) description_ = FirstChars(ValueOfLine(line), 128);
  }
}

void EffectsDialog::BrowsePicture() {
  FileDialogRequest request;
  request.title = "选择背景图片";
  request.filter = "图片文件(*.jpg;*.jpeg;*.png;*.gif;*.bmp)|*.jpg;*.jpeg;*.png;*.gif;*.bmp|任意文件(*.*)|*.*";
  request.folder = context_.appDir + "gif";
  const std::vector<std::string> chosen = context_.ui.ChooseOpenFiles(request);
  if (!chosen.empty()) picture_ = chosen.front();
}

void EffectsDialog::BrowseMusic() {
  // The music is stopped before choosing, so the file being played is never swapped while it
  // plays.
  if (playing_) StopMusic();
  FileDialogRequest request;
  request.title = "选择背景音乐";
  request.filter = "MIDI音乐 *.mid|*.mid";
  request.folder = context_.appDir + "mid";
  const std::vector<std::string> chosen = context_.ui.ChooseOpenFiles(request);
  BusyCursor busy(context_.ui);
  if (!chosen.empty()) music_ = chosen.front();
}

void EffectsDialog::EraseInMusicBox(std::string remaining) {
  music_ = std::move(remaining);
  if (playing_) StopMusic();
}

void EffectsDialog::Listen() {
  if (music_.empty()) return;
  listenEnabled_ = false;
  // Stopping first makes a second Listen restart the music instead of layering another play on
  // top.
  player_.Stop();
  player_.Play(music_);  // as with the system's media commands, a failure is not reported
  status_ = "播放中……";
  stopEnabled_ = true;
  playing_ = true;
}

void EffectsDialog::StopMusic() {
  listenEnabled_ = true;
  player_.Stop();
  status_ = "已停止";
  stopEnabled_ = false;
  playing_ = false;
}

std::string EffectsDialog::StoredPath(const CatalogPage& page, std::string path) const {
  bool relative = false;
  const std::string folder = page.Folder();
  // Strips the page folder first, then AppDir from what is left. For example, with page folder
  // /d/p/, the path /d/p/gif/a.gif becomes gif/a.gif and is stored through StoredRelativePath; a
  // path under neither folder is stored whole.
  if (!folder.empty() && StartsWith(path, folder)) {
    path.erase(0, folder.size());
    relative = true;
  }
  if (StartsWith(path, context_.appDir)) {
    path.erase(0, context_.appDir.size());
    relative = true;
  }
  return relative ? StoredRelativePath(path) : path;
}

void EffectsDialog::Ok(CatalogPage& page) {
  if (playing_) StopMusic();
  page.EditText([&](Lines& text) {
    // Walks backwards so that erasing a line does not shift the lines still to be checked.
    for (size_t i = text.size(); i-- > 0;) {
      const std::string& line = text[i];
      if (ValueAfterKey(line, "{背景图片}=") ||
          ValueAfterKey(line, "{背景音乐}=") ||
          ValueAfterKey(line, "{视觉效果}=")) {
        text.erase(text.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    // Each insert goes in at the same index, pushing earlier ones down, so the lines end up in the
    // order effect, music, picture. A text shorter than 5 lines gets them at its end.
    const size_t at = std::min<size_t>(5, text.size());
    auto insert = [&](std::string line) {
      text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    };
    if (!picture_.empty()) insert(std::string(kBackgroundKey) + "=" + StoredPath(page, picture_));
    if (!music_.empty()) insert(std::string(kMusicKey) + "=" + StoredPath(page, music_));
    if (selected_ != 0) insert(std::string(kEffectKey) + "=" + effects_[selected_]);
  });
}

void EffectsDialog::Cancel() {
  if (playing_) StopMusic();
}

std::string EffectsDialog::Preview() {
  const bool effect = selected_ != 0;
  const std::string& name = effects_.at(selected_);
  char length[8];
  // Writes the length of kSavedFrom as four zero-padded digits, giving "(0014)" for its 14
  // characters.
  std::snprintf(length, sizeof length, "%04zu", kSavedFrom.size());
  Lines lines = {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
      "<HTML><HEAD><TITLE>Hollin Pagora 背景特效预览</TITLE>",
      "<!-- saved from url=(" + std::string(length) + ")" + std::string(kSavedFrom) + " -->",
      "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\">",
      "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=1.0,Transition=23)\">",
      "<meta http-equiv=\"Page-Exit\" content=\"revealTrans(Duration=1.0,Transition=23)\">",
  };
  if (effect) lines.push_back(EffectHeadSnippet(context_.appDir, name));
  lines.push_back("</HEAD>");
  if (!picture_.empty()) lines.push_back("<BODY background=\"" + picture_ + "\">");
  if (!music_.empty()) lines.push_back("<bgsound src=\"" + music_ + "\" loop=\"-1\">");
  if (effect) lines.push_back(EffectBodySnippet(context_.appDir, name));
  lines.push_back(
      "<p>"
      "背景和特效预览，预览模式仅包括背景图（若选择），背景音乐（若选择），显示效果（若选择），不包"
      "括商品资料。");
  lines.push_back("<p>当前设置：<br>");
  lines.push_back(picture_.empty() ? "背景图片：没有选择<br>" : "背景图片：" + picture_ + "<br>");
  lines.push_back(music_.empty() ? "背景音乐：没有选择<br>" : "背景音乐：" + music_ + "<br>");
  lines.push_back("显示效果：" + name);
  lines.push_back(std::string("<p><b><a href=\"") + kCompanySite +
                  "\">访问Hollin公司网站 www.hollin.example</a></b>");
  lines.push_back(std::string("<p><b><a href=\"") + kProductSite + "\">访问Pagora网站</a></b>");
  lines.push_back("</body>");
  lines.push_back("</html>");
  // Always the same file, so each preview overwrites the last one before opening it.
  const std::string path = context_.appDir + "fvhtml.html";
  WriteTextLines(path, lines);
  context_.shell.OpenPath(path);
  return path;
}

}  // namespace pagora
