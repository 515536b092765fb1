// Background music a browser plays: the MIDI rendered to Ogg Vorbis with a General
// MIDI sound font, an <audio> player in the web outputs, bgsound kept for the help
// viewer, and a message where no sound font is installed.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <filesystem>

#include "base/Gb18030.h"
#include "generate/ComposePage.h"
#include "output/MusicAudio.h"
#include "output/OutputFixtures.h"
#include "support/ZipFiles.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

struct Decoded {
  int channels = 0;
  long rate = 0;
  double seconds = 0;
  float peak = 0;
};

// The Ogg file decoded again by the Vorbis library.
Decoded DecodeOgg(const std::string& path) {
  Decoded decoded;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return decoded;
  const vorbis_info* info = ov_info(&file, -1);
  decoded.channels = info->channels;
  decoded.rate = info->rate;
  decoded.seconds = ov_time_total(&file, -1);
  float** pcm = nullptr;
  int section = 0;
  long frames;
  while ((frames = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
    for (int c = 0; c < info->channels; ++c) {
      for (long i = 0; i < frames; ++i) decoded.peak = std::max(decoded.peak, std::abs(pcm[c][i]));
    }
  }
  ov_clear(&file);
  return decoded;
}

std::string ZipText(const std::string& path, const std::string& name) {
  return DecodeGb18030(test::ZipEntry(path, name)).utf8;
}

// PAGORA_SOUNDFONT for the life of a test.
struct SoundFontChoice {
  explicit SoundFontChoice(const char* path) { setenv("PAGORA_SOUNDFONT", path, 1); }
  ~SoundFontChoice() { unsetenv("PAGORA_SOUNDFONT"); }
};

TEST(BackgroundMusic, TheMidiIsRenderedOnceIntoAudioOfItsLength) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI sound font: install timgm6mb-soundfont";
  test::TempDir dir;
  test::WriteBytes(dir / "四拍.mid", test::FourQuarterNotesMidi());
  const RenderedMusic music = RenderMidiToOgg(dir / "四拍.mid", dir / "app/");
  ASSERT_FALSE(music.path.empty()) << music.problem;
  const Decoded decoded = DecodeOgg(music.path);
  EXPECT_EQ(decoded.channels, 2);
  EXPECT_EQ(decoded.rate, 44100);
  // Two seconds of notes and one of their release.
  EXPECT_NEAR(decoded.seconds, 3.0, 0.2);
  // As loud as a page's music should be: near full scale, not clipped.
  EXPECT_GT(decoded.peak, 0.7f);
  EXPECT_LT(decoded.peak, 1.0f);
  const auto made = fs::last_write_time(music.path);
  EXPECT_EQ(RenderMidiToOgg(dir / "四拍.mid", dir / "app/").path, music.path);
  EXPECT_EQ(fs::last_write_time(music.path), made);

  test::WriteBytes(dir / "假.mid", "RIFF, not a MIDI");
  EXPECT_EQ(RenderMidiToOgg(dir / "假.mid", dir / "app/").problem, "它不是MIDI文件");
}

// The ZIP plays the music with the browser's player; the CHM keeps bgsound for the
// help viewer; without a sound font the user is told and the catalog has no player.
TEST(BackgroundMusic, WebOutputsCarryAnAudioPlayerAndTheHelpFileBgsound) {
  test::PageFixture f;
  test::WriteJpeg(f.work / "a.jpg", 40, 30);
  f.MakePage({f.work / "a.jpg"});
  test::WriteBytes(f.work / "小步舞.mid", test::FourQuarterNotesMidi());
  f.session.page.StoreSetting("{背景音乐}", f.work / "小步舞.mid");

  const std::string zip = f.Output(PageOutputRequest::Zip);
  ASSERT_FALSE(zip.empty());
  const std::vector<std::string> names = test::ZipNames(zip);
  EXPECT_NE(std::find(names.begin(), names.end(), "images/小步舞.ogg"), names.end());
  const std::string html = ZipText(zip, "Q1.htm");
  EXPECT_NE(html.find("<audio src=\"images/小步舞.ogg\" loop controls"), std::string::npos);
  // Right after the body tag, outside the template's containers.
  EXPECT_NE(html.find("<body><div class=\"pg-music\""), std::string::npos) << html.substr(0, 300);
  EXPECT_EQ(html.find("bgsound"), std::string::npos);
  EXPECT_TRUE(f.t.ui.messages.empty()) << f.t.ui.messages.front();

  OutputNames names2;
  const GeneratedPage chm =
      ComposePage(f.session.page, f.t.context, OutputMode::Chm, "", false, names2);
  EXPECT_NE(DecodeGb18030(test::ReadBytes(chm.htmlFile))
                .utf8.find("<bgsound src=\"小步舞.mid\" loop=\"-1\">"),
            std::string::npos);

  SoundFontChoice none("/nonexistent/none.sf2");
  const std::string again = f.Output(PageOutputRequest::Zip);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(
      f.t.ui.messages,
      std::vector<std::string>{
          "[背景音乐] 背景音乐“小步舞.mid”不能转换为网页能播放的声音：没有找到General MIDI"
          "音色库（请安装 fluid-soundfont-gm 或 timgm6mb-soundfont）。这个目录没有背景音乐。"});
  EXPECT_EQ(ZipText(again, "Q1.htm").find("<audio"), std::string::npos);
}

}  // namespace
}  // namespace pagora
