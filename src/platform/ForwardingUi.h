/*
 * Wraps another Ui and passes every message, input, file dialog and progress call to it unchanged,
 * so a subclass overrides only the calls it answers itself.
 */
#pragma once

#include "platform/Ui.h"

namespace pagora {

// A Ui that passes everything on to another one; a subclass changes only what it
// must (answers given in advance, progress shown elsewhere).
class ForwardingUi : public Ui {
 public:
  explicit ForwardingUi(Ui& inner) : inner_(inner) {}

  Answer ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    return inner_.ShowMessage(caption, text, icon, buttons);
  }
  std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                      std::string_view initial) override {
    return inner_.InputBox(caption, prompt, initial);
  }
  std::optional<std::string> ChooseFolder(std::string_view title) override {
    return inner_.ChooseFolder(title);
  }
  std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override {
    return inner_.ChooseOpenFiles(request);
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override {
    return inner_.ChooseSaveFile(request);
  }
  void ShowProgress(std::string_view caption, int position, int maximum) override {
    inner_.ShowProgress(caption, position, maximum);
  }
  void HideProgress() override { inner_.HideProgress(); }

 protected:
  // The inner Ui's SetBusyCursor is protected and cannot be called through a reference, so busy
  // changes go through its public BeginBusy and EndBusy, and its own nesting count decides when
  // its cursor changes.
  void SetBusyCursor(bool busy) override { busy ? inner_.BeginBusy() : inner_.EndBusy(); }

  // Not owned: the inner Ui must outlive this one.
  Ui& inner_;
};

}  // namespace pagora
