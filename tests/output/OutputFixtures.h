#pragma once

// The page and the book the output tests work on, each with a small template set in an
// AppDir of its own.

#include <string>
#include <vector>

#include "base/Paths.h"
#include "document/CatalogBook.h"
#include "editor/EditorSession.h"
#include "editor/GridItemNumbers.h"
#include "editor/PageFlows.h"
#include "output/GeneratePage.h"
#include "output/BookOutput.h"
#include "support/TestFiles.h"

namespace pagora::test {

struct PageFixture {
  TestContext t;
  TempDir work;
  EditorSession session{t.context};

  PageFixture() { InstallSmallTemplates(t.context.appDir); }

  void MakePage(const std::vector<std::string>& pictures) {
    CreateNewPage(session.page, session.grid, t.context);
    session.grid.ImportPaths(pictures, nullptr);
    session.page.StoreSetting("{Catalog编号}", "Q1");
    session.page.StoreSetting("{输出目录}", work / "out");
    MakeFolder(work / "out");
  }
  std::string Output(PageOutputRequest kind) {
    GridItemNumbers numbers(session.grid);
    PageGenerationRequest request;
    request.request = kind;
    return GeneratePage(session.page, numbers, t.context, request);
  }
  std::string PageDir() const { return work / "out/Q1/"; }
};

// A book's pages and pictures in the book's own output folder, with the book file.
struct BookFixture {
  TestContext t;
  TempDir work;
  CatalogBook book;

  BookFixture() { InstallSmallTemplates(t.context.appDir); }

  void WritePage(const std::string& path, const std::string& title, const std::string& picture) {
    Lines page = CreateNewPageText(t.context.appDir, t.clock).lines;
    page[1] = "{Catalog编号}=" + UpToFirstDot(FileNameOf(path));
    page[2] = "{Catalog名称}=" + title;
    page.insert(page.end(), {"/*c", "{detail}", "", "{$1}", "{$IMG}=" + picture, "{$PID}=1"});
    WriteLines(path, page);
  }
  BookOutputResult Output(BookOutputKind kind) {
    BookOutputRequest request;
    request.kind = kind;
    return OutputBook(book, request, t.context);
  }
};

}  // namespace pagora::test
