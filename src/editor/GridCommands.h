#pragma once

#include "editor/EditorSession.h"

namespace pagora {

// The grid commands of the main window as the user reaches them: each one that needs
// a page asks for one first ("请先新建Catalog页面……"), then runs the grid operation.

// The question asked when a command needs a page and none is open: Yes makes a new
// page and the command goes on with it; No ends the command.
bool AskForPage(EditorSession& session);
// The same question whatever is open: Yes makes a new page (true when it was made).
bool AskToCreatePage(EditorSession& session);

// "导入文件夹": the folder's JPEG files, with `withSubfolders` (Ctrl held when the
// command started) those of every subfolder too.
void ImportFolderCommand(EditorSession& session, bool withSubfolders);
// "添加图片": pictures chosen in the picture dialog, appended as items.
void AddPicturesCommand(EditorSession& session);
// "插入图片": pictures chosen in the picture dialog, in front of the current item.
void InsertPicturesCommand(EditorSession& session);
// "插入空档".
void InsertBlankItemCommand(EditorSession& session);
// Files dropped onto the grid or the page list: a new page first when none is open
// (the page text has fewer than 10 lines), then they are imported as "添加图片" does;
// pages and other files go into the open book.
void DropPathsCommand(EditorSession& session, const std::vector<std::string>& paths);

// The filter of the picture dialog of "添加图片" and "插入图片".
inline constexpr const char* kPictureFilters =
    "全部图片|*.jpg;*.jpeg;*.jpe;*.png;*.gif;*.bmp|JPEG 图片|*.jpg;*.jpeg;*.jpe|PNG 图片|*.png|"
    "GIF 图片|*.gif|BMP 图片|*.bmp|任意文件(*.*)|*.*";

}  // namespace pagora
