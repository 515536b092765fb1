/*
 * Turns a page's MIDI background music into Ogg Vorbis that a browser can play. RenderMidiToOgg
 * finds a sound font and checks the MIDI header. It names a cache file after a hash of the MIDI
 * bytes, the font path, the font size and kCacheVersion, so each combination is rendered once.
 * PrepareBrowserMusic renders while a page is being generated and warns when it cannot.
 * RenderMusicCopies later points each copy entry ending in kAudioOfMidiSuffix at the cached Ogg,
 * rendering again if needed, and drops the music that still fails.
 */
#include "output/MusicAudio.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/ContentHash.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/UserError.h"
#include "generate/Effects.h"
#include "generate/ItemRendering.h"
#include "output/music/MusicModule.h"
#include "platform/Context.h"
#include "platform/Modules.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// Bumped when the way the audio is made changes, so older files are not taken.
constexpr const char* kCacheVersion = "2";

// The MIDI's sound as Ogg Vorbis, made by the music module; throws UserError with the
// reason.
std::string Render(const std::string& midiBytes, const std::string& soundFont) {
  // The module and its symbol are looked up on the first call only; if that throws, the static
  // stays uninitialized and the next call tries again.
  static const auto render = [] {
    void* module = LoadProgramModule(kMusicModuleName, "背景音乐组件");
    const auto found = reinterpret_cast<PagoraRenderMidiFunction>(dlsym(module, kRenderMidiSymbol));
    if (!found) throw UserError("背景音乐组件不完整：" + std::string(kMusicModuleName));
    return found;
  }();
  std::string ogg, problem;
  // A false return means `problem` holds the reason, which becomes the UserError shown to the
  // user.
  if (!render(&midiBytes, &soundFont, &ogg, &problem)) throw UserError(problem);
  return ogg;
}

}  // namespace

std::string FindSoundFont() {
  // An empty variable falls through to the system fonts, but a set one naming a missing file gives
  // empty with no fallback.
  if (const char* chosen = std::getenv("PAGORA_SOUNDFONT"); chosen && *chosen) {
    return FileExists(chosen) ? chosen : "";
  }
  for (const char* name : {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2"}) {
    const std::string path = std::string("/usr/share/sounds/sf2/") + name;
    if (FileExists(path)) return path;
  }
  return {};
}

RenderedMusic RenderMidiToOgg(const std::string& midi, const std::string& appDir) {
  const std::string soundFont = FindSoundFont();
  if (soundFont.empty()) {
    return {{}, "没有找到General MIDI音色库（请安装 fluid-soundfont-gm 或 timgm6mb-soundfont）"};
  }
  std::string bytes;
  try {
    bytes = ReadWholeFile(midi);
  } catch (const UserError& error) {
    return {{}, error.what()};
  }
  if (!StartsWith(bytes, "MThd")) return {{}, "它不是MIDI文件"};
  std::error_code error;
  // The font's size joins the key, so a different font file at the same path renders anew; a size
  // that cannot be read is not treated as a failure.
  const uintmax_t fontSize = fs::file_size(soundFont, error);
  const std::string cache = appDir + "cache/music/";
  const std::string path = cache +
                           ContentHash(bytes + "\n" + soundFont + "\n" + std::to_string(fontSize) +
                                       "\n" + kCacheVersion) +
                           ".ogg";
  if (FileExists(path)) return {path, {}};
  try {
    const std::string ogg = Render(bytes, soundFont);
    // The folder is made only after rendering succeeded, so a failed render creates nothing.
    fs::create_directories(cache, error);
    if (error) return {{}, "无法创建文件夹“" + cache + "”：" + SystemErrorText(error)};
    WriteFileAtomically(path, ogg, Durability::Replaceable);
    return {path, {}};
  } catch (const UserError& failure) {
    return {{}, failure.what()};
  }
}

namespace {

void SayNoMusic(const std::string& midi, const std::string& problem, Ui& ui) {
  ui.ShowMessage("背景音乐",
                 "背景音乐“" + FileNameOf(midi) + "”不能转换为网页能播放的声音：" + problem +
                     "。这个目录没有背景音乐。",
                 MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace

MusicPlayback PrepareBrowserMusic(const CatalogPage& page, Context& context) {
  const std::string music(Trim(page.GetSetting(kMusicKey)));
  if (music.empty()) return MusicPlayback::Audio;
  const std::string midi = ResolvePicturePath(page, context.appDir, music);
  // A missing MIDI still answers Audio; the report of missing files names it.
  if (!FileExists(midi)) return MusicPlayback::Audio;
  context.ui.ShowProgress("转换背景音乐***", 5, 100);
  const RenderedMusic rendered = RenderMidiToOgg(midi, context.appDir);
  if (!rendered.path.empty()) return MusicPlayback::Audio;
  SayNoMusic(midi, rendered.problem, context.ui);
  return MusicPlayback::None;
}

void RenderMusicCopies(CopyList& copies, const std::string& appDir, Ui& ui) {
  for (auto it = copies.begin(); it != copies.end();) {
    if (!EndsWith(it->source, kAudioOfMidiSuffix)) {
      ++it;
      continue;
    }
    const std::string midi = it->source.substr(0, it->source.size() - kAudioOfMidiSuffix.size());
    if (!FileExists(midi)) {  // named with the other missing files
      // The entry goes back to the MIDI's own path, so the missing-files report names the MIDI
      // rather than the audio name.
      it->source = midi;
      ++it;
      continue;
    }
    ui.ShowProgress("转换背景音乐***", 88, 100);
    const RenderedMusic music = RenderMidiToOgg(midi, appDir);
    if (!music.path.empty()) {
      it->source = music.path;
      ++it;
      continue;
    }
    SayNoMusic(midi, music.problem, ui);
    // erase returns the next entry, so the iterator is not advanced here.
    it = copies.erase(it);
  }
}

}  // namespace pagora
