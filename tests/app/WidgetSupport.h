// What the widget tests share: finding menu entries, answering modal boxes, and a
// shown window with a small page.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "app/GridView.h"
#include "app/MainWindow.h"
#include "app/PageTextView.h"
#include "editor/GridCommands.h"
#include "support/TestFiles.h"

namespace pagora {

inline QAction* FindAction(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// Answers the next modal box or dialog that opens and keeps its title and text. By
// default it is closed; `click` presses the button of that caption, `input` is typed
// into an input dialog before OK.
struct ModalCloser {
  QString title, text;
  QStringList buttons;
  QString click;
  QString input;
  void Arm() {
    QTimer::singleShot(0, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return Arm();
      title = modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text = box->text();
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
      }
      if (auto* dialog = qobject_cast<QInputDialog*>(modal); dialog && !input.isNull()) {
        dialog->setTextValue(input);
        return dialog->accept();
      }
      if (!click.isEmpty()) {
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
          if (button->text() == click) return button->click();
        }
      }
      modal->close();
    });
  }
};

// Three small templates, listed by the window's template selector.
inline bool InstallThreeTemplates(const std::string& appDir) {
  test::InstallSmallTemplates(appDir);
  for (const char* name : {"简洁列表", "大图展示"}) {
    test::WriteLines(appDir + "html/" + name + ".mob", {"2,1,2,3,3,1=0,0,0,0,1,1,0,0,1,0="});
  }
  return true;
}

// A shown window with a page of two items and the grid focused on (column, row).
struct GridWindow {
  test::TestContext t;
  test::TempDir dir;
  bool templates = InstallThreeTemplates(t.context.appDir);
  MainWindow window{MainWindowOptions{.appDir = t.context.appDir, .browserPane = false}};
  GridView& grid = window.Grid();

  GridWindow() {
    for (const char* name : {"a.jpg", "b.jpg"}) test::WriteJpeg(dir / name, 8, 8);
    window.Run([this] { DropPathsCommand(window.Session(), {dir / "a.jpg", dir / "b.jpg"}); });
    window.resize(1000, 700);
    window.show();
    QApplication::setActiveWindow(&window);
  }
  void Focus(int column, int row) {
    window.Run([&] { window.Session().grid.SetCurrentCell(column, row); });
    grid.setFocus();
    QApplication::processEvents();
  }
  std::string PageLine(int column, int row) {
    return window.Session().page.Text()[*window.Session().grid.PageLineOfCell(column, row)];
  }
  QString ShownLine(int column, int row) {
    const int line = int(*window.Session().grid.PageLineOfCell(column, row));
    return window.PageText().LineText(line);
  }
};

}  // namespace pagora
