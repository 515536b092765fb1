#pragma once

#include <string>

// The background music's synthesiser as a module of its own (libpagora_music.so),
// loaded when a catalog's music is first made: its libraries (the synthesiser with its
// sound servers, the encoder) are then not loaded at every start of the programs.
//
//   PagoraRenderMidi: the MIDI file's bytes played with the sound font into Ogg Vorbis
//     (stereo, 44.1 kHz, normalised); false with the reason for the user in `problem`.

extern "C" {
using PagoraRenderMidiFunction = bool (*)(const std::string* midi, const std::string* soundFont,
                                          std::string* ogg, std::string* problem);
}

namespace pagora {
inline constexpr const char* kMusicModuleName = "libpagora_music.so";
inline constexpr const char* kRenderMidiSymbol = "PagoraRenderMidi";
}  // namespace pagora
