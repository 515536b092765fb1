#pragma once

#include <string>
#include <string_view>

#include "document/CatalogPage.h"
#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"

namespace pagora {

// Background picture, background music and a visual effect (a folder of AppDir/css
// holding NAME + "head.txt" and NAME + "body.txt").

inline constexpr const char* kBackgroundKey = "{背景图片}";
inline constexpr const char* kMusicKey = "{背景音乐}";
inline constexpr const char* kEffectKey = "{视觉效果}";
inline constexpr const char* kNoEffect = "无效果";

// The snippets of an effect: the files' lines joined with CR LF; empty when the name is
// empty or the file missing.
std::string EffectHeadSnippet(const std::string& appDir, const std::string& name);
std::string EffectBodySnippet(const std::string& appDir, const std::string& name);

// How a page's background music is played: by the Windows help viewer's bgsound (a
// CHM, the preview), or by the browser's <audio>, from the MIDI rendered to audio by
// the output (its source in the page's files is AudioSourceOf the MIDI).
// None: the music is left out (it could not be made into audio, which was said).
enum class MusicPlayback { Bgsound, Audio, None };

// The stand-in source of the audio made of `midi`: the output renders it
// (RenderMusicCopies) before anything is copied.
inline constexpr std::string_view kAudioOfMidiSuffix = "\x01ogg";
std::string AudioSourceOf(const std::string& midi);

// What the effects add to a generated page.
struct EffectValues {
  std::string head;           // {head}
  std::string bodyAttribute;  // {body}: ` background="SRC"` with its leading blank
  std::string musicTag;       // appended to the head text
  std::string bodySnippet;    // appended after the music tag
};

// The page's effects as page generation uses them; the background picture and the
// music, when set, join the page's files (picture first, as generation adds them).
EffectValues BuildEffectValues(const CatalogPage& page, const std::string& appDir,
                               const PathStyle& style, PageFiles files,
                               MusicPlayback music = MusicPlayback::Bgsound, bool chinese = true);

}  // namespace pagora
