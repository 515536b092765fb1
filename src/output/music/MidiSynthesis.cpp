// The background music's synthesiser and encoder, a module of its own
// (libpagora_music.so): the programs load the synthesiser's many libraries only when a
// catalog's music is made, not at every start.

#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/music/MusicModule.h"

namespace {

// Why the music could not be made, for the user.
struct SynthesisError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kSampleRate = 44100;
constexpr int kBlock = 1024;
// A song longer than this is cut: a catalog's music loops anyway.
constexpr long kMostFrames = long(kSampleRate) * 5 * 60;
// The loudest sample after the song is made louder: about -1 dBFS. The synthesiser
// plays softly (its gain leaves room for many voices), too softly for a page.
constexpr float kPeak = 0.89f;
constexpr float kMostGain = 64.0f;
// The notes' release after the last event.
constexpr long kTailFrames = kSampleRate;
constexpr float kVorbisQuality = 0.3f;  // about 112 kbit/s in stereo

// Ogg Vorbis written into a string as the synthesiser's blocks arrive.
class VorbisWriter {
 public:
  VorbisWriter() {
    vorbis_info_init(&info_);
    if (vorbis_encode_init_vbr(&info_, 2, kSampleRate, kVorbisQuality) != 0) {
      vorbis_info_clear(&info_);
      throw SynthesisError("声音编码器（Vorbis）不能初始化。");
    }
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, int(std::random_device{}() & 0x7FFFFFFF));
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }
  ~VorbisWriter() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisWriter(const VorbisWriter&) = delete;
  VorbisWriter& operator=(const VorbisWriter&) = delete;

  void Write(const float* left, const float* right, int frames) {
    float** buffer = vorbis_analysis_buffer(&dsp_, frames);
    for (int i = 0; i < frames; ++i) {
      buffer[0][i] = left[i];
      buffer[1][i] = right[i];
    }
    vorbis_analysis_wrote(&dsp_, frames);
    Drain();
  }
  std::string Finish() {
    vorbis_analysis_wrote(&dsp_, 0);
    Drain();
    return std::move(bytes_);
  }

 private:
  void Append(const ogg_page& page) {
    bytes_.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    bytes_.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
  }
  void Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  std::string bytes_;
};

// The synthesiser's objects, deleted in the order they need.
struct Synthesiser {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  ~Synthesiser() {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

void QuietSynthesiser() {
  // Its messages would reach the terminal of the command line; failures are ours to say.
  static const bool quiet = [] {
    for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
    return true;
  }();
  (void)quiet;
}

// The MIDI's sound as Ogg Vorbis; throws SynthesisError with the reason.
std::string Render(const std::string& midiBytes, const std::string& soundFont) {
  QuietSynthesiser();
  Synthesiser s;
  s.settings = new_fluid_settings();
  if (!s.settings) throw SynthesisError("MIDI合成器不能启动。");
  fluid_settings_setnum(s.settings, "synth.sample-rate", kSampleRate);
  // The song advances with the samples made, not with the clock: as fast as it renders.
  fluid_settings_setstr(s.settings, "player.timing-source", "sample");
  fluid_settings_setint(s.settings, "synth.lock-memory", 0);
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) throw SynthesisError("MIDI合成器不能启动。");
  if (fluid_synth_sfload(s.synth, soundFont.c_str(), 1) == FLUID_FAILED) {
    throw SynthesisError("音色库“" + soundFont + "”不能读取。");
  }
  s.player = new_fluid_player(s.synth);
  if (!s.player || fluid_player_add_mem(s.player, midiBytes.data(), midiBytes.size()) != FLUID_OK ||
      fluid_player_play(s.player) != FLUID_OK) {
    throw SynthesisError("不是能播放的MIDI文件。");
  }
  // The whole song first (a few megabytes a minute), to know its loudest sample.
  std::vector<float> left, right;
  auto play = [&] {
    const size_t at = left.size();
    left.resize(at + kBlock);
    right.resize(at + kBlock);
    return fluid_synth_write_float(s.synth, kBlock, left.data() + at, 0, 1, right.data() + at, 0,
                                   1) == FLUID_OK;
  };
  // The player lingers after the song's last event: the song ends at its last tick.
  while (fluid_player_get_status(s.player) == FLUID_PLAYER_PLAYING &&
         long(left.size()) < kMostFrames) {
    const int total = fluid_player_get_total_ticks(s.player);
    if (!left.empty() && total > 0 && fluid_player_get_current_tick(s.player) >= total) break;
    if (!play()) break;
  }
  fluid_player_stop(s.player);
  if (left.empty()) throw SynthesisError("不是能播放的MIDI文件。");
  fluid_synth_all_notes_off(s.synth, -1);
  for (long tail = 0; tail < kTailFrames; tail += kBlock) play();

  float peak = 0;
  for (size_t i = 0; i < left.size(); ++i)
    peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
  if (peak == 0) throw SynthesisError("这个MIDI文件没有声音。");
  const float gain = std::min(kMostGain, kPeak / peak);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] *= gain;
    right[i] *= gain;
  }
  VorbisWriter vorbis;
  for (size_t at = 0; at < left.size(); at += kBlock) {
    vorbis.Write(left.data() + at, right.data() + at,
                 int(std::min<size_t>(kBlock, left.size() - at)));
  }
  return vorbis.Finish();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool PagoraRenderMidi(const std::string* midi,
                                                                         const std::string* soundFont,
                                                                         std::string* ogg,
                                                                         std::string* problem) {
  try {
    *ogg = Render(*midi, *soundFont);
    return true;
  } catch (const std::exception& error) {
    *problem = error.what();
  } catch (...) {
    *problem = "MIDI合成器出错。";
  }
  return false;
}
