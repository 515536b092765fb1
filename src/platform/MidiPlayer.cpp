/*
 * Plays a MIDI file through the first external player found on the search path (timidity, then
 * fluidsynth, then aplaymidi) and keeps the child's pid so that a later Play or Stop can end it.
 */
#include "platform/MidiPlayer.h"

#include <sys/wait.h>
#include <csignal>
#include <vector>

#include "platform/LinuxShell.h"
#include "platform/ProcessStart.h"

namespace pagora {

bool ProcessMidiPlayer::Play(const std::string& path) {
  // Only one player runs at a time, so any earlier one is ended first.
  Stop();
  LinuxShell shell;
  std::vector<std::string> argv;
  if (std::string timidity = shell.FindProgram("timidity"); !timidity.empty()) {
    argv = {timidity, "-idqq", path};
  } else if (std::string fluid = shell.FindProgram("fluidsynth"); !fluid.empty()) {
    argv = {fluid, "-ni", "/usr/share/sounds/sf2/FluidR3_GM.sf2", path};
  } else if (std::string aplay = shell.FindProgram("aplaymidi"); !aplay.empty()) {
    argv = {aplay, path};
  } else {
    return false;
  }
  const pid_t pid = SpawnProcess(argv, {}, true);
  if (pid <= 0) return false;
  pid_ = pid;
  return true;
}

void ProcessMidiPlayer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace pagora
