#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "app/QtUi.h"
#include "base/Clock.h"
#include "editor/EditorSession.h"
#include "editor/GridMenu.h"
#include "editor/Search.h"
#include "platform/Context.h"
#include "platform/LinuxShell.h"
#include "platform/MidiPlayer.h"
#include "render/WebEngineRenderer.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;

namespace pagora {

struct OutputKind;

class AutoFillButton;
class GridView;
class PageHistory;
class SearchDialog;
class PageTextView;
class ProgressOverlay;

// The maker's contact address ("联系作者").
inline constexpr const char* kMakerMail = "service@pagora.example";

// Whether Ctrl is held down right now (read when a command starts).
bool CtrlHeld();

struct MainWindowOptions {
  std::string appDir;       // with a trailing "/"
  bool browserPane = true;  // the embedded web view (tests and benchmarks go without)
};

// The main window "Pagora 2012": the book panel above, the product grid below. The
// flows themselves live in the editor layer; every command here calls one, then
// shows the session again.
class MainWindow final : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(const MainWindowOptions& options);
  ~MainWindow() override;

  EditorSession& Session() { return session_; }
  Context& GetContext() { return context_; }
  GridView& Grid() const { return *gridView_; }
  PageTextView& PageText() const { return *pageText_; }
  QListWidget& PageList() const { return *pageList_; }

  // The command line, handled once the window shows (several paths may come in one
  // argument, one a line). Without paths the start dialog opens.
  void StartWith(std::vector<std::string> arguments);
  // Runs a command: any error is shown (cursor restored, progress hidden) and the
  // window shows the session again afterwards. What it changed in the page becomes
  // one undo step named `step`.
  void Run(const std::function<void()>& command, const QString& step = {});
  // "撤销" and "重做": one step of the page's history back or forth.
  void UndoStep(bool forwards);
  PageHistory& History() const { return *history_; }
  QAction* UndoAction() const { return undoAction_; }
  QAction* RedoAction() const { return redoAction_; }
  // The error handler of the application: the same box, for errors no command caught.
  void ShowUnexpectedError(const QString& message) { ShowError(message); }

  // The menus, for the checks of the menu enabling.
  QMenu* OutputMenu() const { return outputMenu_; }
  QMenu* OutputPopup() const { return outputPopup_; }
  // Updates the output entries of both menus (done each time one of them opens).
  void UpdateOutputMenus();
  void ShowOutputPopup();
  // "已输出：PATH" in the status bar, with a link that opens its folder.
  void ShowDelivered(const std::string& path);
  QLabel* DeliveredPanel() const { return deliveredPanel_; }
  QWidget* UpperPanel() const { return bookPanel_; }
  QComboBox* TemplateBox() const { return templateBox_; }
  // The grid's context menu; `fromButton`: opened by "自动填充……", which shows only
  // the fill commands. The menu stays until the next one opens (for the checks).
  void ShowGridMenu(const QPoint& globalPos, bool fromButton);
  QMenu* LastGridMenu() const { return gridMenu_; }

  // Opens the page settings dialog ("修改页面信息"), as the commands and a key press in
  // the page-text view do.
  void EditPageSettings();
  // The size of the pictures of the web outputs ("原图", "适合网页", "适合邮件"): used from
  // the next output on, remembered in the program's options, checked in the output menu.
  void ChoosePictureSizing(PictureSizing sizing);
  const std::vector<QAction*>& PictureSizeActions() const { return pictureSizeActions_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Construction (MainWindow.cpp, MainWindowMenus.cpp).
  QWidget* BuildBookPanel();
  QWidget* BuildGridPanel();
  void BuildMenus();
  void BuildFileMenu();
  void BuildEditMenu();
  void BuildOutputMenu();
  void BuildOutputPopup();
  // `stepName` names the undo step when the caption would not (default: the caption).
  QAction* AddCommand(QMenu* menu, const QString& caption, std::function<void()> command,
                      const QKeySequence& key = {}, const QString& stepName = {});
  void SetHint(QWidget* widget, const QString& hint);
  void ShowBrowserPane();

  // Showing the session.
  void RefreshAll();
  void RefreshPageList();
  void ShowPageTemplate();
  // The page-text view shows the line of the grid's current cell whenever that changes.
  void FollowCurrentCell();
  void ShowError(const QString& message);
  std::optional<std::string> SelectedEntry() const;

  // Commands (MainWindowCommands.cpp).
  void DeferredStart();
  void ShowStartDialog();
  bool NewBook();
  void EditBook();
  void EditCompanyInfo();
  void ShowEffects();
  void OutputPage(int request);
  void OutputBookAs(int kind);
  void PagePictures(bool oneImage, bool pdf);
  void GridDoubleClicked(int column, int row, bool ctrlHeld);
  // The picture viewer on item `item`'s picture ("写字到图片……", a double-click).
  void OpenPictureView(int item);
  // "编辑模板": the template editor; a template saved there joins the selector.
  void EditTemplates();
  // The maker's pages ship in AppDir/help/.
  void OpenMakerPage(const std::string& page, const std::string& query = {});

  // The grid's context menu, the grid's signals, search (MainWindowGrid.cpp).
  void RunGridEntry(const GridMenuEntry& entry);
  void ConnectGridView();
  // A value typed into the grid: only its page line is shown again.
  void CellEdited(int column, int row);
  void ShowSearchDialog();
  void UpdateUndoActions();
  // The book list's row of the page the grid shows, or -1.
  int OpenPageRow() const;
  // A page output of the table of kinds as an entry of `menu`.
  void AddPageOutput(QMenu* menu, const OutputKind& kind, const char* caption);
  void SearchOn();

  SystemClock clock_;
  RandomIdSource ids_;
  LinuxShell shell_;
  QtUi ui_;
  Context context_;
  EditorSession session_;
  ProcessMidiPlayer midi_;
  std::unique_ptr<WebEngineRendererFactory> renderers_;
  MainWindowOptions options_;
  std::vector<std::string> arguments_;
  bool running_ = false;  // a command is running (Run)

  QSplitter* splitter_ = nullptr;
  QGroupBox* bookPanel_ = nullptr;
  PageTextView* pageText_ = nullptr;
  QListWidget* pageList_ = nullptr;
  QCheckBox* defaultPageBox_ = nullptr;
  QWidget* browserHolder_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* outputButton_ = nullptr;
  QPushButton* effectsButton_ = nullptr;
  QComboBox* templateBox_ = nullptr;
  GridView* gridView_ = nullptr;
  ProgressOverlay* progress_ = nullptr;
  QLabel* hintPanel_ = nullptr;
  QLabel* deliveredPanel_ = nullptr;
  QAction* upperPanelAction_ = nullptr;  // "查看" › "上部面板"
  PageHistory* history_ = nullptr;
  QPointer<QWidget> lastEditBox_;  // the edit box the Edit menu's cut, copy and paste serve
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;

  std::string delivered_;  // the folder the panel's link opens
  AutoFillButton* autoFillButton_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  SearchDialog* searchDialog_ = nullptr;
  PageSearch pageSearch_;
  QMenu* outputMenu_ = nullptr;
  QMenu* outputPopup_ = nullptr;
  QMenu* pageOutputs_[2] = {};  // "创建目录页", "输出页面"
  QMenu* bookOutputs_[2] = {};  // "创建目录册", "输出目录册"
  std::vector<QAction*> singlePageActions_;
  QAction* languageAction_ = nullptr;
  std::vector<QAction*> pictureSizeActions_;  // in the order of PictureSizingChoices()
  size_t shownLineCount_ = 0;  // of the page text as last shown
  std::string shownPage_;       // which page it is
  std::pair<int, int> followedCell_{-1, -1};  // the cell whose line it last showed
  std::vector<std::string> shownPageList_;
};

}  // namespace pagora
