#include "app/PageHistory.h"

#include <QUndoCommand>

#include "editor/EditorSession.h"
#include "editor/PageChange.h"

namespace pagora {

QString StepName(QString caption) {
  return caption.remove(QStringLiteral("……"));
}

// One step of the history. Pushing a step runs redo(); the change has happened by
// then, so the first redo does nothing.
class PageStep final : public QUndoCommand {
 public:
  PageStep(PageHistory& history, PageChange change, PageHistory::Cell before,
           PageHistory::Cell after, const QString& caption)
      : QUndoCommand(caption),
        history_(history),
        change_(std::move(change)),
        before_(before),
        after_(after) {}

  void undo() override { history_.Apply(change_, false, before_); }
  void redo() override {
    if (pushed_) return history_.Apply(change_, true, after_);
    pushed_ = true;
  }

 private:
  PageHistory& history_;
  PageChange change_;
  PageHistory::Cell before_, after_;
  bool pushed_ = false;
};

namespace {
// Enough for a day's work on one page; a step of typing is a line or two.
constexpr int kStepLimit = 1000;
}  // namespace

PageHistory::PageHistory(EditorSession& session, QObject* parent)
    : QObject(parent), session_(session) {
  stack_.setUndoLimit(kStepLimit);
  connect(&stack_, &QUndoStack::indexChanged, this, &PageHistory::StateChanged);
  Restart();
}

PageHistory::~PageHistory() {
  // Taking the stack down emits its signals; the window they would reach is going too.
  stack_.blockSignals(true);
}

PageHistory::Cell PageHistory::CurrentCell() const {
  return {session_.grid.CurrentColumn(), session_.grid.CurrentRow()};
}

void PageHistory::Restart() {
  typing_.reset();
  stack_.clear();
  baseline_ = session_.page.Text();
  opening_ = session_.page.Opening();
  cellBefore_ = CurrentCell();
  MarkSavedState();
  emit StateChanged();
}

void PageHistory::MarkSavedState() {
  // A page that is not modified is as its file says: undoing back to here gives the
  // file's text again. A new page has no such state.
  if (!session_.page.IsModified()) {
    stack_.setClean();
  } else if (stack_.count() == 0) {
    stack_.resetClean();
  }
}

bool PageHistory::InStep() {
  if (session_.page.Opening() != opening_ || session_.page.Text().size() <= 4) {
    Restart();  // another page, or none
    return false;
  }
  return true;
}

void PageHistory::Push(const PageChange& change, Cell before, Cell after, const QString& caption) {
  stack_.push(new PageStep(*this, change, before, after, caption));
}

void PageHistory::BeforeCommand() {
  EndTyping();
  cellBefore_ = CurrentCell();
}

void PageHistory::AfterCommand(const QString& caption) {
  if (!InStep()) return;
  const Lines& text = session_.page.Text();
  if (text != baseline_) {
    Push(DiffPageText(baseline_, text), cellBefore_, CurrentCell(),
         caption.isEmpty() ? QStringLiteral("修改页面") : caption);
    baseline_ = text;
  }
  MarkSavedState();
  cellBefore_ = CurrentCell();
}

void PageHistory::Typed(int column, int row) {
  if (typing_ && *typing_ != Cell{column, row}) EndTyping();
  // The window restarts the history when typing makes a page; should the page still
  // have changed under the typing, what was typed so far is not a step of its own.
  if (!InStep()) return;
  const bool started = !typing_;
  typing_ = Cell{column, row};
  // Told after the typing is recorded: undo is there now, and redo is gone.
  if (started) emit StateChanged();
}

void PageHistory::EndTyping() {
  if (!typing_) return;
  const Cell cell = *typing_;
  typing_.reset();
  if (!InStep()) return;
  const Lines& text = session_.page.Text();
  if (text != baseline_) {
    Push(DiffPageText(baseline_, text), cell, cell, QStringLiteral("输入"));
    baseline_ = text;
  }
  emit StateChanged();
}

bool PageHistory::Undo() {
  EndTyping();
  if (!InStep() || !stack_.canUndo()) return false;
  if (session_.page.Text() != baseline_) {  // changed outside any command: keep it
    Restart();
    return false;
  }
  stack_.undo();
  return true;
}

bool PageHistory::Redo() {
  EndTyping();
  if (!InStep() || !stack_.canRedo()) return false;
  if (session_.page.Text() != baseline_) {
    Restart();
    return false;
  }
  stack_.redo();
  return true;
}

void PageHistory::Apply(const PageChange& change, bool forwards, Cell cell) {
  Lines text = session_.page.Text();
  if (!ApplyPageChange(text, change, forwards)) return;  // Undo and Redo checked the text
  session_.page.ReplaceText(std::move(text));
  baseline_ = session_.page.Text();
  const Lines& replaced = forwards ? change.before : change.after;
  const Lines& replacing = forwards ? change.after : change.before;
  // Back at the saved state the page is as its file again. The index moves after this
  // returns, so the clean index is compared with where it is going.
  const int target = stack_.index() + (forwards ? 1 : -1);
  session_.page.SetModified(stack_.cleanIndex() != target);
  // A step that changed values only (a fill, typing) is shown in the cells it touched;
  // one that added, removed or moved items loads the grid again.
  if (replaced.size() == replacing.size()) {
    session_.grid.ShowChangedLines(change.first, replaced);
  } else {
    session_.grid.ShowPageAgain();
  }
  session_.grid.SetCurrentCell(cell.first, cell.second);
  cellBefore_ = CurrentCell();
  emit PageRestored();
}

}  // namespace pagora
