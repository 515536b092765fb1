#include "generate/Effects.h"

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "generate/ItemRendering.h"

namespace pagora {
namespace {

std::string Snippet(const std::string& appDir, const std::string& name, const char* suffix) {
  // An effect is one folder of css/; a name that could lead elsewhere names none.
  if (!IsSafeFolderName(name)) return {};
  const std::string path = appDir + "css/" + name + "/" + name + suffix;
  if (!FileExists(path)) return {};
  const Lines lines = ReadTextFileStrict(path);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

std::string EffectHeadSnippet(const std::string& appDir, const std::string& name) {
  return Snippet(appDir, name, "head.txt");
}

std::string EffectBodySnippet(const std::string& appDir, const std::string& name) {
  return Snippet(appDir, name, "body.txt");
}

std::string AudioSourceOf(const std::string& midi) { return midi + std::string(kAudioOfMidiSuffix); }

EffectValues BuildEffectValues(const CatalogPage& page, const std::string& appDir,
                               const PathStyle& style, PageFiles files, MusicPlayback playback,
                               bool chinese) {
  EffectValues values;
  const std::string effect = page.GetSetting(kEffectKey);
  values.head = EffectHeadSnippet(appDir, effect);
  values.bodySnippet = EffectBodySnippet(appDir, effect);
  // A stored blank (how writers keep an empty value) is no background.
  if (const std::string picture = page.GetSetting(kBackgroundKey); !Trim(picture).empty()) {
    const std::string full = ResolvePicturePath(page, appDir, picture);
    values.bodyAttribute = " background=\"" + SourceOf(full, files.Use(full), style) + "\"";
  }
  if (const std::string music = page.GetSetting(kMusicKey);
      !Trim(music).empty() && playback != MusicPlayback::None) {
    const std::string full = ResolvePicturePath(page, appDir, music);
    if (playback == MusicPlayback::Bgsound) {
      values.musicTag = "<bgsound src=\"" + SourceOf(full, files.Use(full), style) + "\" loop=\"-1\">";
    } else {
      // Browsers play no MIDI and start no sound unasked: the music as audio, with the
      // browser's own play button in the window's top corner, away on paper.
      const std::string audio = AudioSourceOf(full);
      const std::string midiName = FileNameOf(full);
      const std::string stem = midiName.substr(0, midiName.size() - ExtensionOf(midiName).size());
      const std::string name = files.Use(audio, stem + ".ogg");
      values.musicTag =
          "<div class=\"pg-music\" style=\"position:fixed;top:8px;right:8px;z-index:99\">"
          "<audio src=\"" + SourceOf(audio, name, style) + "\" loop controls preload=\"auto\" title=\"" +
          (chinese ? "背景音乐" : "Background music") +
          "\" style=\"height:32px;width:200px\"></audio></div>"
          "<style>@media print{.pg-music{display:none}}@media (max-width:699px){.pg-music{"
          "position:static!important;text-align:right;padding:4px 8px}}</style>";
    }
  }
  return values;
}

}  // namespace pagora
