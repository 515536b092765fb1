#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/KeyValueLines.h"

namespace pagora {

struct EditorSession;
struct PageChange;

// The name of the undo step a command makes: its menu caption without the "……" that
// says a dialog follows.
QString StepName(QString caption);
// The step of an import from a price list, however it was started.
inline const QString kTableImportStep = QStringLiteral("从表格导入");

// Undo and redo of the open page. Every change the window makes to the page text
// becomes one step: a command (paste, fill, swap, delete, the settings dialog ...) or
// the typing into one cell until the caret leaves it. A step holds only the lines it
// changed and the current cell before and after, so undoing restores the text and the
// grid exactly. Saving keeps the history (it marks where the page was saved); another
// page, or none, starts a new one.
class PageHistory final : public QObject {
  Q_OBJECT
 public:
  explicit PageHistory(EditorSession& session, QObject* parent = nullptr);
  ~PageHistory() override;

  QUndoStack& Stack() { return stack_; }

  // Around every command of the window: typing in progress becomes a step of its own
  // first; afterwards, what the command changed becomes a step named `caption`.
  void BeforeCommand();
  void AfterCommand(const QString& caption);

  // A value typed into the cell was written into the page: part of the typing step of
  // that cell, which ends when the current cell changes (EndTyping) or a command runs.
  void Typed(int column, int row);
  void EndTyping();

  bool IsTyping() const { return typing_.has_value(); }
  bool CanUndo() const { return typing_.has_value() || stack_.canUndo(); }
  bool CanRedo() const { return !typing_ && stack_.canRedo(); }
  // Both return false when there was nothing to do.
  bool Undo();
  bool Redo();

  // Starts a new history from the page as it is (a page opened or created).
  void Restart();

 signals:
  // The page text and grid were set back or forth: the window shows them again.
  void PageRestored();
  // What undo and redo can do changed (the Edit menu follows).
  void StateChanged();

 private:
  friend class PageStep;
  using Cell = std::pair<int, int>;
  Cell CurrentCell() const;
  void Push(const PageChange& change, Cell before, Cell after, const QString& caption);
  // Applies a step's change to the page and the grid (from the undo stack).
  void Apply(const PageChange& change, bool forwards, Cell cell);
  // The page was changed behind the history's back: it starts again from here.
  bool InStep();
  void MarkSavedState();

  EditorSession& session_;
  QUndoStack stack_;
  Lines baseline_;  // the page text as the history last recorded it
  uint64_t opening_ = 0;
  Cell cellBefore_{3, 1};  // the current cell when the baseline was taken
  std::optional<Cell> typing_;  // the cell being typed into, not yet a step
};

}  // namespace pagora
