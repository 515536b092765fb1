#pragma once

#include <string>
#include <vector>

#include "editor/EditorSession.h"

namespace pagora {

// The page and book flows of the main window, without the window.

// "新建页面": closes the open page (asking), opens the default book when none is open,
// and makes a new page named after its title with the first free number.
bool NewPage(EditorSession& session);
// "关闭当前页面": asks when the page is modified; false when the user kept it.
bool ClosePage(EditorSession& session);
// "关闭全部页面": the page (asking) and the book.
bool CloseEverything(EditorSession& session);
// "另存为……": the page under another name; the book and the page list stay as they are.
bool SavePageAs(EditorSession& session);
// "打开……", "打开已有目录册……", "打开已有页面……": the open dialog starting on filter
// `filterIndex` (1 pages, 2 books, 4 all catalog files); a book opens into the book
// panel, a page or a package replaces everything that is open.
void OpenCommand(EditorSession& session, int filterIndex);
// The window is about to close: false keeps it open.
bool CloseQuery(EditorSession& session);
// The window closed: what it kept below AppDir/tmp goes (its working folder, the
// preview), with what programs that are gone left there. A folder another running
// program holds (its working folder, a package open in it) stays, and so does an
// unpacked package with edits that never reached the package.
void CleanUpOnClose(EditorSession& session);

// What the program does with its command line (paths, also several in one argument,
// one a line) once the window shows.
enum class StartOutcome { ShowStartDialog, Done, Quit };
StartOutcome DispatchArguments(EditorSession& session, const std::vector<std::string>& arguments);

}  // namespace pagora
