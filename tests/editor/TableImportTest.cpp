// Price lists from spreadsheets: the tables as the reader takes them (CSV in UTF-8 and
// in the code page, workbooks written by Python's openpyxl, files that are no table),
// and their rows written into the items they match.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Gb18030.h"
#include "base/TextFile.h"
#include "base/Paths.h"
#include "document/CellFormat.h"
#include "document/PriceTable.h"
#include "editor/TableImport.h"
#include "GridFixture.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

using Rows = std::vector<std::vector<std::string>>;

PriceTable TableOf(Rows rows) {
  PriceTable table;
  table.rows = std::move(rows);
  return table;
}

TEST(PriceTable, CsvCellsAsTheSpreadsheetWroteThem) {
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"编号,单价\r\nA1,12.50\r\n", {{"编号", "单价"}, {"A1", "12.50"}}},
      {"a,\"b, c\",\"say \"\"hi\"\"\"\nx,\"two\nlines\",\n", {{"a", "b, c", "say \"hi\""}, {"x", "two\nlines", ""}}},
      {"编号\t名称\nA1\t杯,子", {{"编号", "名称"}, {"A1", "杯,子"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCsv(c.text).rows, c.rows) << c.text;
}

TEST(PriceTable, FilesInEveryFormTheFirmHas) {
  test::TempDir dir;
  // Saved by a spreadsheet on Chinese Windows: the code page; elsewhere UTF-8 with a BOM.
  test::WriteBytes(dir / "gbk.csv", EncodeGb18030("编号,名称\r\nA1,保温杯\r\n"));
  test::WriteBytes(dir / "bom.csv", "\xEF\xBB\xBF编号,名称\nA1,保温杯\n");
  for (const char* name : {"gbk.csv", "bom.csv"}) {
    EXPECT_EQ(ReadPriceTable(dir / name).rows, (Rows{{"编号", "名称"}, {"A1", "保温杯"}})) << name;
  }
  // A workbook: shared strings, numbers, a gap row and a gap column, the first sheet.
  const std::string script = R"py(import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '报价'
ws.append(['编号', '名称', '单价', None, '描述'])
ws.append(['A1', '保温杯', 12.5, None, '第一行\n第二行'])
ws.append([1001, 'Cup', 0.1 + 0.2])
ws['A5'] = 'A5'
# A specification typed "3-5" that the spreadsheet made a date, and other formats.
import datetime
for cell, value, fmt in [('A6', datetime.date(2027, 3, 5), 'm-d'), ('B6', datetime.date(2027, 3, 5), 'm"月"d"日"'),
                         ('C6', 1280.5, '"￥"#,##0.00'), ('D6', 0.125, '0.0%'), ('E6', datetime.date(2027, 3, 5), 'mm-dd-yy')]:
    ws[cell] = value
    ws[cell].number_format = fmt
ws['F6'] = '#DIV/0!'  # an error value, as a formula leaves it
other = wb.create_sheet('其他')
other['A1'] = 'not this one'
wb.save(sys.argv[1])
)py";
  test::WriteBytes(dir / "make.py", script);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "make.py") + "' '" + (dir / "t.xlsx") + "'").c_str()), 0);
  EXPECT_EQ(ReadPriceTable(dir / "t.xlsx").rows,
            (Rows{{"编号", "名称", "单价", "", "描述"},
                  {"A1", "保温杯", "12.5", "", "第一行\n第二行"},
                  {"1001", "Cup", "0.3"},
                  {},
                  {"A5"},
                  {"3-5", "3月5日", "1280.50", "12.5%", "2027/3/5", ""}}));
  EXPECT_EQ(ReadPriceTable(dir / "t.xlsx").errorCells, (std::vector<std::pair<size_t, size_t>>{{5, 5}}));
  // A row at the foot of the sheet is read: the limit counts rows, not row numbers.
  const std::string far = R"py(import sys, openpyxl
wb = openpyxl.Workbook()
wb.active['A1'] = '编号'
wb.active['A1048576'] = 'far'
wb.save(sys.argv[1])
)py";
  test::WriteBytes(dir / "far.py", far);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "far.py") + "' '" + (dir / "far.xlsx") + "'").c_str()), 0);
  const PriceTable farTable = ReadPriceTable(dir / "far.xlsx");
  EXPECT_FALSE(farTable.cut);
  ASSERT_EQ(farTable.rows.size(), 1048576u);
  EXPECT_EQ(farTable.rows.back(), std::vector<std::string>{"far"});
  // What is no table is said so.
  test::WriteBytes(dir / "photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  EXPECT_EQ(test::ThrownMessage([&] { ReadPriceTable(dir / "photo.jpg"); }),
            "不是表格文件（请选择 .xlsx 或 .csv 文件）：" + (dir / "photo.jpg"));
  test::WriteBytes(dir / "old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10));
  EXPECT_EQ(test::ThrownMessage([&] { ReadPriceTable(dir / "old.xls"); }),
            "这是旧版Excel表格（.xls），不能直接导入：请在表格程序中另存为 .xlsx 或 .csv 再导入：" + (dir / "old.xls"));
  test::WriteBytes(dir / "broken.xlsx", "PK\x03\x04 cut short");
  EXPECT_EQ(test::ThrownMessage([&] { ReadPriceTable(dir / "broken.xlsx"); }),
            "表格文件已损坏：" + (dir / "broken.xlsx"));
  EXPECT_EQ(test::ThrownMessage([&] { ReadPriceTable(dir / "none.csv"); }),
            "表格文件不存在：" + (dir / "none.csv"));
  // A workbook whose part unpacks to 80 MB from a few kilobytes is refused unread.
  const std::string bomb = R"py(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', b' ' * (80 << 20))
)py";
  test::WriteBytes(dir / "bomb.py", bomb);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "bomb.py") + "' '" + (dir / "bomb.xlsx") + "'").c_str()), 0);
  EXPECT_EQ(test::ThrownMessage([&] { ReadPriceTable(dir / "bomb.xlsx"); }),
            "表格文件太大，不像是价格表：" + (dir / "bomb.xlsx"));
}

TEST(PriceTable, NumbersAsTheirCellsShowThem) {
  struct Case {
    double value;
    std::string format, shown;
  };
  const Case cases[] = {
      // Dates: a specification "3-5" the spreadsheet took for 5 March 2027 (day 46451).
      {46451, "m-d", "3-5"},
      {46451, BuiltInNumberFormat(58), "3月5日"},
      {46451, BuiltInNumberFormat(14), "2027/3/5"},
      {46451, BuiltInNumberFormat(31), "2027年3月5日"},
      {46451, "d-mmm-yy", "5-Mar-27"},
      {46451, "dddd, mmmm d", "Friday, March 5"},
      {46451, "[$-804]aaaa", "星期五"},
      {46451.75, "yyyy/mm/dd hh:mm", "2027/03/05 18:00"},
      {46451.75, "h:mm AM/PM", "6:00 PM"},
      {46451.5, BuiltInNumberFormat(35), "下午12时00分00秒"},
      {1.5, "[h]:mm", "36:00"},
      {60, "yyyy-mm-dd", "1900-02-29"},
      {61, "yyyy-mm-dd", "1900-03-01"},
      {1, "yyyy-mm-dd", "1900-01-01"},
      {-1, "yyyy-mm-dd", "-1"},
      // Numbers: the format's decimals and per cent; no thousands commas, currency or
      // unit, which the page's number check would refuse.
      {12.5, "0.00", "12.50"},
      {1280.5, "\"￥\"#,##0.00", "1280.50"},
      {1280.5, "[$¥-804]#,##0.00;[Red]-[$¥-804]#,##0.00", "1280.50"},
      {-3.25, "#,##0.00_);(#,##0.00)", "-3.25"},
      {1234567, "#,##0", "1234567"},
      {1234567, "#,##0,", "1234567"},
      {0.035, "0.0", "0.035"},  // a price is never rounded to what the cell shows
      {1.555, "0.##", "1.555"},
      {0.125, "0.0%", "12.5%"},
      {1.5, "0.0\" kg\"", "1.5"},
      {1.5, "0.##", "1.5"},
      {2, "0.##", "2"},
      {7, "000", "007"},
      {0.1 + 0.2, "General", "0.3"},
      {0.1 + 0.2, "0.00", "0.30"},
      {12.5, "@", "12.5"},
      {1500, "0.00E+00", "1500"},
      {0.5, "# ?/?", "0.5"},
      // Never an exponent, where "%g" would write one.
      {5e-05, "General", "0.00005"},
      {-1e-07, "General", "-0.0000001"},
      {1.2345678901234567e19, "General", "12345678901234600000"},
      {1.5e15, "General", "1500000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCellNumber(c.value, c.format), c.shown) << c.format;
  EXPECT_EQ(FormatCellNumber(0, "yyyy-mm-dd", true), "1904-01-01");
}

// A page of three items numbered A1, A2, A3.
struct TableFixture : test::GridFixture {
  TableFixture() {
    for (int k = 1; k <= 3; ++k) {
      test::WriteJpeg(files / ("p" + std::to_string(k) + ".jpg"), 8, 8);
      grid.ImportPaths({files / ("p" + std::to_string(k) + ".jpg")}, nullptr);
      const auto [c, r] = ProductGrid::CellOfField(ItemField::Number, k);
      grid.SetCellText(c, r, "A" + std::to_string(k));
      grid.WriteCellToPage(c, r);
    }
  }
  std::string Value(int k, ItemField field) const { return grid.Item(k).Field(field).value; }
};

TEST(TableImport, RowsFindTheirItemsByNumberAndNewPicturesBecomeItems) {
  TableFixture f;
  test::WriteJpeg(f.files / "new.jpg", 8, 8);
  const PriceTable table = TableOf({{"编号", "Price", "单位", "描述", "图片", "备注"},
                          {"a1", "12.50", "个", "环保\n多色", "", "ignored"},
                          {"A3", "", "", "", "", ""},
                          {"X9", "3.20", "台", "", "new.jpg", ""},
                          {"Y1", "1", "", "", "", ""},
                          {"", "", "", "", "", ""},
                          {"Z2", "1", "", "", "gone.jpg", ""}});
  const TableImportResult result = ImportPriceTable(f.grid, table, TableKey::Number, f.files.path());
  EXPECT_EQ(result.updated, 1);
  EXPECT_EQ(result.unchanged, 1);  // A3's row has no values: nothing to change
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(result.unmatchedRows, (std::vector<int>{5, 7}));
  EXPECT_EQ(TableImportSummary(result),
            "已更新 1 个商品，新增 1 个商品。1 个商品的资料与表格相同。表格中第 5、7 行没有对应的商品。"
            "这些列没有导入（列名不认识）：备注。");
  EXPECT_EQ(f.Value(1, ItemField::Price), "12.50");
  EXPECT_EQ(f.Value(1, ItemField::Unit), "个");
  EXPECT_EQ(f.Value(1, ItemField::Desc), "环保<br>多色");
  EXPECT_EQ(f.Value(1, ItemField::Number), "A1");  // the key is not rewritten
  ASSERT_EQ(f.grid.ItemCount(), 4);
  EXPECT_EQ(f.grid.Item(4).picture, f.files / "new.jpg");
  EXPECT_EQ(f.Value(4, ItemField::Number), "X9");
  EXPECT_EQ(f.Value(4, ItemField::Price), "3.20");
  // Written into the page text, as the field writer does.
  const Lines block = f.BlockLines(1);
  EXPECT_NE(std::find(block.begin(), block.end(), "{$PPRICE}=单价：!:12.50"), block.end());
  const Lines added = f.BlockLines(4);
  EXPECT_NE(std::find(added.begin(), added.end(), "{$PID}=编号：!:X9"), added.end());
}

TEST(TableImport, ByPictureNameAndTheErrorsOfATable) {
  TableFixture f;
  const PriceTable byPicture = TableOf({{"图片", "名称"}, {"C:\\相机\\P2.JPG", "第二个"}});
  const TableImportResult result = ImportPriceTable(f.grid, byPicture, TableKey::Picture, f.files.path());
  EXPECT_EQ(result.updated, 1);
  EXPECT_EQ(f.Value(2, ItemField::Name), "第二个");
  // A number copied from the web or typed in a Chinese input mode keeps its blanks.
  const PriceTable blanks = TableOf({{"编号", "名称"}, {"\xE3\x80\x80" "a3" "\xC2\xA0", "第三个"}});
  EXPECT_EQ(ImportPriceTable(f.grid, blanks, TableKey::Number, f.files.path()).updated, 1);
  EXPECT_EQ(f.Value(3, ItemField::Name), "第三个");

  for (const auto& [table, key, message] :
       {std::tuple{TableOf({{"Spalte", "Preis"}, {"1", "2"}}), TableKey::Number,
                   "表格的前 20 行中没有可以识别的列名（编号、名称、单价、单位、重量、规格、描述、图片）。"},
        std::tuple{TableOf({{"名称", "单价"}}), TableKey::Number, "表格中没有“编号”列，无法按编号对应商品。"},
        std::tuple{TableOf({{"型号", "名称", "Lieferant"}}), TableKey::Number,
                   "表格中没有“编号”列，无法按编号对应商品。这些列名不认识：型号、Lieferant。"},
        std::tuple{TableOf({{"编号"}}), TableKey::Picture, "表格中没有“图片”列，无法按图片对应商品。"},
        std::tuple{PriceTable(), TableKey::Number, "表格是空的。"}}) {
    const std::string before = EncodeTextLines(f.page.Text());
    EXPECT_EQ(test::ThrownMessage([&, &table = table, key = key] {
                ImportPriceTable(f.grid, table, key, f.files.path());
              }),
              message);
    EXPECT_EQ(EncodeTextLines(f.page.Text()), before);
  }
}

// Two cameras both name a photo IMG_0001.jpg: they are two products, and a row finds
// one of them only by its folder.
TEST(TableImport, PicturesOfOneNameFromTwoCamerasAreTwoProducts) {
  TableFixture f;
  for (const char* camera : {"a", "b"}) {
    test::MakeFolder(f.files / camera);
    test::WriteJpeg(f.files / (std::string(camera) + "/IMG_0001.jpg"), 8, 8);
    f.grid.ImportPaths({f.files / (std::string(camera) + "/IMG_0001.jpg")}, nullptr);
  }
  test::MakeFolder(f.files / "c");
  test::MakeFolder(f.files / "table");
  test::WriteJpeg(f.files / "c/IMG_0001.jpg", 8, 8);  // a third camera's, in no item yet
  const PriceTable table = TableOf({{"图片", "名称"},
                          {"IMG_0001.jpg", "哪一个"},
                          {"..\\b\\IMG_0001.jpg", "乙相机"},
                          {f.files / "table/../a/IMG_0001.jpg", "甲相机"},
                          {"../b/IMG_0001.jpg", "又一次"},
                          {"./../p2.jpg", "第二个"},
                          {"../c/IMG_0001.jpg", "丙相机"},
                          {"../d/IMG_0001.jpg", "不存在"}});
  const TableImportResult result = ImportPriceTable(f.grid, table, TableKey::Picture, f.files / "table");
  EXPECT_EQ(f.Value(4, ItemField::Name), "甲相机");
  EXPECT_EQ(f.Value(5, ItemField::Name), "乙相机");
  EXPECT_EQ(f.Value(2, ItemField::Name), "第二个");  // one item has that name: it is found by it
  ASSERT_EQ(f.grid.ItemCount(), 6);  // the third camera's photo is a new product
  EXPECT_EQ(f.grid.Item(6).picture, f.files / "c/IMG_0001.jpg");
  EXPECT_EQ(f.Value(6, ItemField::Name), "丙相机");
  EXPECT_EQ(TableImportSummary(result),
            "已更新 3 个商品，新增 1 个商品。表格中第 8 行没有对应的商品。表格中第 2 行的图片文件名有多个商品使用，"
            "没有导入（请在图片列写出图片的文件夹）。表格中第 5 行与前面的行重复，没有导入。");
}

// Rows that repeat a number, items that share one, error cells and a second column of
// a field: each item counted once, and the summary says what was left out.
TEST(TableImport, RepeatedRowsSharedNumbersAndErrorCells) {
  TableFixture f;
  const auto [c, r] = ProductGrid::CellOfField(ItemField::Number, 2);
  f.grid.SetCellText(c, r, "A1");
  f.grid.WriteCellToPage(c, r);
  PriceTable table = TableOf({{"编号", "单价", "名称", "品名"}, {"A1", "￥1,280.00", "杯", "x"}, {"a1", "2", "", ""}, {"A3", "", "灯", ""}});
  // An error cell of a row two items share is one cell, counted once.
  table.errorCells = {{1, 2}, {3, 1}};
  const TableImportResult result = ImportPriceTable(f.grid, table, TableKey::Number, f.files.path());
  // A price as a CSV file holds it is the page's plain number.
  EXPECT_EQ(f.Value(1, ItemField::Price), "1280.00");
  EXPECT_EQ(f.Value(2, ItemField::Price), "1280.00");
  EXPECT_EQ(f.Value(3, ItemField::Name), "灯");
  EXPECT_EQ(f.Value(1, ItemField::Name), "");  // the error cell is not written
  EXPECT_EQ(TableImportSummary(result),
            "已更新 3 个商品，新增 0 个商品。表格中第 3 行与前面的行重复，没有导入。"
            "有 2 个单元格是错误值（如 #DIV/0!），没有导入。这些列重复，只导入了前面的一列：品名。");
}

// A workbook as a firm's program writes it: a merged title above the headings, two
// sheets of products, a sheet of notes, and a formula whose result the file lacks.
TEST(TableImport, EverySheetOfAWorkbookWithItsTitleAndFormulas) {
  TableFixture f;
  const std::string script = R"py(import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '第一页'
ws['A1'] = '华信贸易 2027春季报价'
ws.merge_cells('A1:D1')
ws.append(['货号', '品名', '单价(元)', '规格型号', '金额'])
ws.append(['A1', '保温杯', 12.5, '500ml', '=C3*10'])
ws.append(['A2', '茶杯', '=C3*2', '300ml', '=C4*10'])
second = wb.create_sheet('第二页')
second.append(['编号', '单价'])
second.append(['A3', 8])
second.append(['A1', 13])
notes = wb.create_sheet('说明')
notes['A1'] = '价格含税，运费另计。'
wb.save(sys.argv[1])
)py";
  test::WriteBytes(f.files / "make.py", script);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (f.files / "make.py") + "' '" + (f.files / "list.xlsx") + "'").c_str()), 0);
  const std::vector<PriceTable> tables = ReadPriceTables(f.files / "list.xlsx");
  ASSERT_EQ(tables.size(), 3u);
  // Every formula is known by its cell; only C4 is said, for 金额 is not imported.
  EXPECT_EQ(tables[0].formulasWithoutValue,
            (std::vector<std::pair<size_t, size_t>>{{2, 4}, {3, 2}, {3, 4}}));
  const WorkbookImport import = ImportPriceTables(f.grid, tables, TableKey::Number, f.files.path());
  EXPECT_EQ(f.Value(1, ItemField::Price), "13");  // the later sheet's price, said so
  EXPECT_EQ(f.Value(1, ItemField::Spec), "500ml");
  EXPECT_EQ(f.Value(2, ItemField::Name), "茶杯");
  EXPECT_EQ(f.Value(2, ItemField::Price), "");  // the formula's result is not in the file
  EXPECT_EQ(f.Value(3, ItemField::Price), "8");
  EXPECT_EQ(WorkbookImportSummary(import),
            "工作表“第一页”：已更新 2 个商品，新增 0 个商品。这些列没有导入（列名不认识）：金额。"
            "表格 第一页 的 C4 是公式，没有保存结果：请在表格程序中保存一次再导入。表格前 1 行是标题，没有导入。\n"
            "工作表“第二页”：已更新 2 个商品，新增 0 个商品。其中 A1 在前面的工作表中也有，以这个工作表的资料为准。\n"
            "工作表“说明”没有读取：表格的前 20 行中没有可以识别的列名（编号、名称、单价、单位、重量、规格、描述、图片）。");
}

// In the window: a column it does not know goes into the description when the clerk
// answers Yes, and stays out on No.
TEST(TableImport, TheWindowAsksForAColumnItDoesNotKnow) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    TableFixture f;
    test::WriteBytes(f.files / "备注.csv", EncodeGb18030("序号,编号,单价,数量,金额,备注\r\n1,A1,2.00,10,20.00,新款\r\n"));
    f.t.ui.openFiles = {{f.files / "备注.csv"}};
    f.t.ui.answers = {answer};
    ImportTableCommand(f.grid, f.t.context);
    EXPECT_EQ(f.t.ui.messages.front(),
              "[从表格导入资料] 表格中的“备注”列没有对应的商品资料。是否把它导入为商品的描述？");
    EXPECT_EQ(f.Value(1, ItemField::Desc), answer == Answer::Yes ? "新款" : "");
    EXPECT_EQ(f.Value(1, ItemField::Price), "2.00");
  }
}

TEST(TableImport, HeadingsInChineseAndEnglish) {
  struct Case {
    const char* heading;
    std::optional<ItemField> field;
  };
  for (const Case& c : {Case{"编号", ItemField::Number}, Case{" Item No. ", ItemField::Number},
                        Case{"产品编号", ItemField::Number}, Case{"SKU", ItemField::Number},
                        Case{"品名", ItemField::Name}, Case{"Product Name", ItemField::Name},
                        Case{"单价(元)", ItemField::Price}, Case{"Weight (g)", ItemField::Weight},
                        Case{"重量(克)", ItemField::Weight}, Case{"商品规格", ItemField::Spec},
                        Case{"规格：", ItemField::Spec}, Case{"DESCRIPTION", ItemField::Desc},
                        Case{"图片", ItemField::Picture}, Case{"备注", std::nullopt},
                        Case{"产品", std::nullopt}, Case{"规格型号", ItemField::Spec},
                        Case{"型号规格", ItemField::Spec}, Case{"货号", ItemField::Number},
                        Case{"出厂价", ItemField::Price}, Case{"报价", ItemField::Price},
                        Case{"单价(元)", ItemField::Price}, Case{"单位", ItemField::Unit},
                        Case{"品  名", ItemField::Name}, Case{"单\u3000价", ItemField::Price},
                        Case{"FOB单价", ItemField::Price}, Case{"单位：宁波恒达五金", std::nullopt},
                        Case{"说明：价格含税", std::nullopt}}) {
    EXPECT_EQ(FieldOfHeading(c.heading), c.field) << c.heading;
  }
  TableImportOptions mapped;
  mapped.headings["备注"] = ItemField::Desc;
  EXPECT_EQ(FieldOfHeading("备注", mapped), ItemField::Desc);
}

// A list as firms keep it: the firm's name and the list's title above the headings,
// prices written with their currency and unit, a price that is no number.
TEST(TableImport, TitleRowsCurrenciesAndPricesThatAreNoNumbers) {
  TableFixture f;
  f.page.StoreSetting("{货币符号}", "￥");
  const PriceTable table = TableOf({{"华信贸易有限公司"},
                                    {"单位：宁波恒达五金有限公司", "编号：HD-2024-018", ""},
                                    {"货号", "规格型号", "出厂价", "备注"},
                                    {"A1", "20x30", "12.5元", "新款"},
                                    {"A2", "", "￥12.5元", ""},
                                    {"A3", "", "TRUE", ""}});
  TableImportResult result = ImportPriceTable(f.grid, table, TableKey::Number, f.files.path());
  EXPECT_EQ(f.Value(1, ItemField::Price), "12.5");
  EXPECT_EQ(f.Value(1, ItemField::Spec), "20x30");
  EXPECT_EQ(f.Value(2, ItemField::Price), "12.5");
  EXPECT_EQ(f.Value(3, ItemField::Price), "");  // TRUE is no price
  EXPECT_EQ(f.Value(1, ItemField::Desc), "");
  EXPECT_EQ(TableImportSummary(result),
            "已更新 2 个商品，新增 0 个商品。这些列没有导入（列名不认识）：备注。"
            "表格中第 6 行的单价不是数字，没有导入。表格前 2 行是标题，没有导入。");

  // A label and its text in cells of their own are no headings either.
  EXPECT_EQ(HeadingRowOf(TableOf({{"单位：", "宁波恒达五金有限公司", "编号：", "HD-2024-018"},
                                  {"货号", "单价"},
                                  {"A1", "7.5"}}),
                         {}),
            1u);

  // In dollars on a page in yuan: noted; 备注 mapped to the description by the user.
  const PriceTable dollars =
      TableOf({{"编号", "单价", "备注"}, {"A1", "USD 3.20", "新款"}, {"A2", "¥12.5/个", ""}});
  TableImportOptions options;
  options.headings["备注"] = ItemField::Desc;
  result = ImportPriceTable(f.grid, dollars, TableKey::Number, f.files.path(), options);
  EXPECT_EQ(f.Value(1, ItemField::Price), "3.20");
  EXPECT_EQ(f.Value(1, ItemField::Desc), "新款");
  EXPECT_EQ(TableImportSummary(result),
            "已更新 1 个商品，新增 0 个商品。1 个商品的资料与表格相同。"
            "注意：表格中的价格是 USD，与页面的货币不同，已按数字导入。");
  // The currency in the heading: plain numbers under "单价(USD)" are dollars too.
  result = ImportPriceTable(f.grid, TableOf({{"编号", "单价(USD)"}, {"A3", "4.10"}}), TableKey::Number,
                            f.files.path());
  EXPECT_EQ(f.Value(3, ItemField::Price), "4.10");
  EXPECT_EQ(TableImportSummary(result),
            "已更新 1 个商品，新增 0 个商品。注意：表格中的价格是 USD，与页面的货币不同，已按数字导入。");
}


}  // namespace
}  // namespace pagora
