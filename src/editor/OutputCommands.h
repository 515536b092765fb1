#pragma once

#include <optional>
#include <functional>
#include <string>

#include "editor/EditorSession.h"
#include "generate/OutputRequest.h"

namespace pagora {

// The output commands of the main window and of pagora-cli: the page check, page
// outputs with their folder opening, pictures and PDF, preview, e-mail and FTP.

// Generates the page shown in `grid` (its numbers are read from the grid): the one
// call behind every page output of the window and of pagora-cli.
std::string GenerateGridPage(const CatalogPage& page, ProductGrid& grid, Context& context,
                             PageOutputRequest request, bool openFolder);

// True when the page text has at least `lines` lines; otherwise asks for a page
// ("请先新建Catalog页面……"): Yes makes one and the command goes on, No ends it.
bool PageCheck(EditorSession& session, size_t lines);

// A page output of the given request with its page check (0: none); the page folder
// opens afterwards. Returns the produced file or empty.
std::string OutputPageCommand(EditorSession& session, PageOutputRequest request, size_t checkLines);

// "预览单个页面".
void PreviewPageCommand(EditorSession& session);

// The pictures or the PDF of the open page, or of the HTML file selected in the page
// list (`selectedEntry`). Returns the PDF or picture path, empty when nothing was made.
std::string ExportPageImages(EditorSession& session,
                             const std::optional<std::string>& selectedEntry, bool oneImage,
                             bool pdf);
// The command around it: the folder of the result opens, or "转换失败。". Returns the
// result's path, empty when nothing was made.
std::string PagePicturesCommand(EditorSession& session, const std::optional<std::string>& selectedEntry,
                         bool oneImage, bool pdf);

// "输出并Email": the output of the page's settings, handed to the mail client.
void MailCommand(EditorSession& session);
// Hands an output to the mail client; a multi-file HTML output is refused. An output
// larger than a mail server takes says how large it is first and offers to make it
// again with pictures "适合邮件" (`remakeForMail`, run with that size; none when the
// caller cannot), or to send it as it is.
void DeliverByMail(Context& context, const std::string& result,
                   const std::function<std::string()>& remakeForMail = {});
// "输出并FTP上传": asks for the server, outputs, then shows ftp://SERVER.
void FtpCommand(EditorSession& session);

}  // namespace pagora
