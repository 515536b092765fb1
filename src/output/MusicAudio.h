#pragma once

#include <string>

#include "document/CatalogPage.h"
#include "generate/Effects.h"
#include "generate/OutputNames.h"

namespace pagora {

class Ui;
struct Context;

// The General MIDI sound font the music is played with: PAGORA_SOUNDFONT when set,
// else the system's (Debian's default-GM.sf2, FluidR3_GM.sf2 or TimGM6mb.sf2 in
// /usr/share/sounds/sf2); empty when there is none.
std::string FindSoundFont();

// A MIDI file played by the synthesiser into Ogg Vorbis (stereo, 44.1 kHz), kept in
// AppDir's "cache/music/" by the MIDI's content and the sound font: made once.
struct RenderedMusic {
  std::string path;     // the Ogg file, or empty when it could not be made
  std::string problem;  // why not, for the user
};
RenderedMusic RenderMidiToOgg(const std::string& midi, const std::string& appDir);

// How a page's music is played in a browser: as audio, rendered here already (the
// output takes it from the cache), or not at all when it cannot be made, which is said.
// A missing MIDI is left to the report of missing files.
MusicPlayback PrepareBrowserMusic(const CatalogPage& page, Context& context);

// Puts the Ogg file of each stand-in of `copies` (AudioSourceOf a MIDI) in its place,
// from the cache PrepareBrowserMusic filled (made again when the cache was emptied
// meanwhile; music that still cannot be made is said and left out). A missing MIDI
// stays in the list under its own path, for the report of missing files.
void RenderMusicCopies(CopyList& copies, const std::string& appDir, Ui& ui);

}  // namespace pagora
