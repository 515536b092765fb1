/*
 * Tests how the grid takes in files and folders: picture files become items, other files go to a
 * BookFileAdder, and pictures are stored in the page text relative to its folder when they lie
 * inside it. The tests use ImportPaths, InsertPictures and ListFolderFiles. They check item
 * counts, where picture paths appear in cells and in page blocks, thumbnail sizes, the order of
 * the items, and the progress and busy states left afterwards. Each test uses its own GridFixture
 * with pictures written into a temporary folder.
 */
#include <gtest/gtest.h>

#include "editor/GridFixture.h"

namespace pagora {
namespace {

using test::GridFixture;

// Records each path the grid passes on to the book instead of importing it as a picture.
struct RecordingBook final : BookFileAdder {
  std::vector<std::string> added;
  void AddFileToBook(const std::string& path) override { added.push_back(path); }
};

TEST(GridImport, FillsItemOneThenAppendsAndThumbnailsFollowTheirItems) {
  GridFixture f;
  test::WriteJpeg(f.files / "a.jpg", 300, 200);
  test::WriteGif(f.files / "b.GIF", 100, 100);
  test::WriteJpeg(f.files / "c.jpg", 200, 300);
  test::WriteBytes(f.files / "notes.txt", "x");
  test::WriteBytes(f.files / "skip.doc", "x");
  RecordingBook book;
  // The list mixes three pictures, an empty path and two other files. Only the three pictures
  // become items. notes.txt is handed to the book, while skip.doc and the empty path are handed
  // nowhere.
  f.grid.ImportPaths({f.files / "a.jpg", "", f.files / "notes.txt", f.files / "b.GIF",
                      f.files / "skip.doc", f.files / "c.jpg"},
                     &book);
  ASSERT_EQ(f.grid.ItemCount(), 3);
  EXPECT_EQ(book.added, (std::vector<std::string>{f.files / "notes.txt"}));
  // A picture's full path shows in column 1, on row 6 for item 1 and row 12 for item 2.
  EXPECT_EQ(f.grid.CellText(1, 6), f.files / "a.jpg");
  EXPECT_EQ(f.grid.CellText(1, 12), f.files / "b.GIF");
  EXPECT_EQ(f.BlockLines(3)[1], "{$IMG}=" + (f.files / "c.jpg"));
  EXPECT_EQ(f.grid.ThumbnailOf(1).Width(), 246);
  EXPECT_EQ(f.grid.ThumbnailOf(1).Height(), 161);
  EXPECT_EQ(f.grid.ThumbnailOf(2).Width(), 164);
  EXPECT_EQ(f.grid.ThumbnailOf(3).Width(), 109);
  // The progress caption counts only the three pictures, not all six paths.
  EXPECT_EQ(f.t.ui.progressCaptions.back(), "总计文件：3 已经导入：3");
  EXPECT_FALSE(f.t.ui.progressVisible);
  EXPECT_FALSE(f.t.ui.busy);
}

// Item 1 has no picture and no number while item 2 has a number, so the import fills item 1
// instead of appending a third item.
TEST(GridImport, EmptyItemOneReceivesThePictureWhileLaterItemsExist) {
  GridFixture f;
  f.grid.AppendItemRows();
  // Row 7 is item 2's first row, and column 3 there is its number cell.
  f.grid.SetCellText(3, 7, "N2");
  f.grid.WriteCellToPage(3, 7);
  test::WriteJpeg(f.files / "a.jpg", 30, 20);
  f.grid.ImportPaths({f.files / "a.jpg"}, nullptr);
  EXPECT_EQ(f.grid.ItemCount(), 2);
  EXPECT_EQ(f.grid.Item(1).picture, f.files / "a.jpg");
  EXPECT_TRUE(f.grid.ThumbnailOf(1).image);
  EXPECT_FALSE(f.grid.ThumbnailOf(2).image);
}

// Storing a relative path needs the page to have a path; the unsaved fixture at the end has none,
// so its picture is stored with the full path.
TEST(GridImport, PicturesInsideThePageFolderAreStoredRelative) {
  GridFixture f;
  test::MakeFolder(f.files / "img");
  test::WriteJpeg(f.files / "img/a.jpg", 30, 20);
  f.page.SetPath(f.files / "cat.pgt");
  f.grid.ImportPaths({f.files / "img/a.jpg"}, nullptr);
  EXPECT_EQ(f.BlockLines(1)[1], "{$IMG}=img\\a.jpg");
  EXPECT_EQ(f.grid.CellText(1, 6), f.files / "img/a.jpg");
  // Reloading resolves the stored path in the page folder again.
  f.page.SaveText(f.page.Path());
  f.grid.ResetGrid();
  f.grid.FillGridFromPage();
  EXPECT_EQ(f.grid.CellText(1, 6), f.files / "img/a.jpg");

  GridFixture unsaved;
  unsaved.grid.ImportPaths({f.files / "img/a.jpg"}, nullptr);
  EXPECT_EQ(unsaved.BlockLines(1)[1], "{$IMG}=" + (f.files / "img/a.jpg"));
}

// Pictures a and b are inserted before item 3 in reverse order: b becomes item 3, a becomes item
// 4, and old item 3 (N3) moves to item 5.
TEST(GridImport, InsertPicturesGoInReverseOrderBeforeTheCurrentItem) {
  GridFixture f;
  for (int k = 1; k <= 3; ++k) {
    if (k > 1) f.grid.AppendItemRows();
    f.grid.SetCellText(3, ProductGrid::FirstRowOfItem(k), "N" + std::to_string(k));
    f.grid.WriteCellToPage(3, ProductGrid::FirstRowOfItem(k));
  }
  test::WriteJpeg(f.files / "a.jpg", 30, 20);
  test::WriteJpeg(f.files / "b.jpg", 30, 20);
  f.grid.SetCurrentCell(3, ProductGrid::FirstRowOfItem(3));
  f.grid.InsertPictures({f.files / "a.jpg", f.files / "b.jpg"});
  ASSERT_EQ(f.grid.ItemCount(), 5);
  EXPECT_EQ(f.grid.Item(3).picture, f.files / "b.jpg");
  EXPECT_EQ(f.grid.Item(4).picture, f.files / "a.jpg");
  EXPECT_EQ(f.Number(5), "N3");
  EXPECT_EQ(f.BlockLines(3)[1], "{$IMG}=" + (f.files / "b.jpg"));
  EXPECT_EQ(f.BlockLines(4)[1], "{$IMG}=" + (f.files / "a.jpg"));
  EXPECT_EQ(f.BlockLines(5)[2], "{$PID}=编号：!:N3");
  EXPECT_TRUE(f.grid.ThumbnailOf(3).image);
  for (int k = 1; k <= 5; ++k) {
    // Column 0 shows each item's ordinal, and it is renumbered after the insertion.
    EXPECT_EQ(f.grid.CellText(0, ProductGrid::FirstRowOfItem(k)), std::to_string(k));
  }
}

// The default folder mask matches .jpg, .jpeg, .JPE and .png in any letter case, and not d.gif.
// The listing is sorted without regard to case, so B.JPG comes right after a.jpg. "*.jpg" does not
// match .jpeg. The recursive listing, given a path with a trailing slash, adds sub/c.jpg.
TEST(GridImport, FolderImportsItsOwnJpegsAndRecursionIsAskedFor) {
  GridFixture f;
  test::MakeFolder(f.files / "shots/sub");
  for (const char* name : {"shots/B.JPG", "shots/a.jpg", "shots/sub/c.jpg"}) {
    test::WriteJpeg(f.files / name, 16, 16);
  }
  test::WriteBytes(f.files / "shots/d.gif", "x");
  // A phone's and a supplier's pictures count as the camera's do.
  test::WriteJpeg(f.files / "shots/IMG_0002.jpeg", 16, 16);
  test::WriteJpeg(f.files / "shots/scan.JPE", 16, 16);
  test::WritePng(f.files / "shots/flower.png", 16, 16);
  EXPECT_EQ(ListFolderFiles(f.files / "shots", kFolderPictureMask, false),
            (std::vector<std::string>{f.files / "shots/a.jpg", f.files / "shots/B.JPG",
                                      f.files / "shots/flower.png", f.files / "shots/IMG_0002.jpeg",
                                      f.files / "shots/scan.JPE"}));
  EXPECT_EQ(ListFolderFiles(f.files / "shots", "*.jpg", false),
            (std::vector<std::string>{f.files / "shots/a.jpg", f.files / "shots/B.JPG"}));
  EXPECT_EQ(ListFolderFiles(f.files / "shots/", "*.jpg", true),
            (std::vector<std::string>{f.files / "shots/a.jpg", f.files / "shots/B.JPG",
                                      f.files / "shots/sub/c.jpg"}));
  // Importing the folder adds its five top-level pictures in listing order, so flower.png is item
  // 3.
  f.grid.ImportPaths({f.files / "shots"}, nullptr);
  EXPECT_EQ(f.grid.ItemCount(), 5);
  EXPECT_EQ(f.grid.Item(3).picture, f.files / "shots/flower.png");

  GridFixture empty;
  test::MakeFolder(f.files / "none");
  empty.grid.ImportPaths({f.files / "none"}, nullptr);
  // An empty folder leaves the new page's text at its 21 lines and shows no message.
  EXPECT_EQ(empty.page.Text().size(), 21u);
  EXPECT_TRUE(empty.t.ui.messages.empty());
}

}  // namespace
}  // namespace pagora
