// The quotation as a spreadsheet, read back by openpyxl: the values and their number
// formats, one picture anchored in each item's row, the heading, the frozen header and
// the print settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/Paths.h"
#include "base/UserError.h"
#include "output/xlsx/ExcelQuotation.h"
#include "OutputFixtures.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// What openpyxl reads of a workbook, one fact a line.
std::string Read(const std::string& xlsx, const std::string& scratch) {
  const std::string script = R"py(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print('sheet', ws.title)
    print('freeze', ws.freeze_panes)
    ps = ws.page_setup
    # One page wide (a width of 1 is the default, left out of the file), any height.
    fit = ws.sheet_properties.pageSetUpPr.fitToPage
    print('print', ps.orientation, ps.paperSize, fit, ps.fitToWidth or 1, ps.fitToHeight, ws.print_title_rows)
    print('footer', ws.oddFooter.left.text, '|', ws.oddFooter.right.text)
    for row in ws.iter_rows():
        cells = [(c.coordinate, c.value, c.number_format) for c in row if c.value is not None]
        for coordinate, value, fmt in cells:
            print('cell', coordinate, repr(value), fmt if fmt != 'General' else '')
        for c in row:
            if c.value is not None and c.row > 4:
                a = c.alignment
                print('align', c.coordinate, a.horizontal, a.vertical, int(a.indent or 0), 'wrap' if a.wrap_text else '')
    for image in ws._images:
        a = image.anchor._from
        print('picture row', a.row + 1, 'col', a.col, image.width, 'x', image.height)
    heights = {r: d.height for r, d in ws.row_dimensions.items() if d.height}
    print('heights', sorted(heights.items()))
# The size each picture is shown at, in pixels of the sheet (9525 EMU each).
import re, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in sorted(n for n in z.namelist() if n.startswith('xl/drawings/drawing')):
        for cx, cy in re.findall(r'<a:ext cx="(\d+)" cy="(\d+)"', z.read(name).decode()):
            print('shown', int(cx) // 9525, 'x', int(cy) // 9525)
)py";
  test::WriteBytes(scratch + ".py", script);
  const int status = std::system(
      ("/usr/bin/python3 '" + scratch + ".py' '" + xlsx + "' > '" + scratch + "' 2>&1").c_str());
  return status == 0 ? test::ReadBytes(scratch) : "failed: " + test::ReadBytes(scratch);
}

bool Has(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

TEST(ExcelQuotation, PricesAndLineBreaksAsTheCellsHoldThem) {
  struct Case {
    std::string text, currency;
    std::optional<double> number;
  };
  for (const Case& c : {Case{"12.50", "￥", 12.5}, Case{" ￥1,280 ", "￥", 1280}, Case{"$3", "$", 3},
                        Case{"12,345,678.5", "", 12345678.5}, Case{"-2", "", -2},
                        Case{"USD 3", "$", std::nullopt}, Case{"面议", "￥", std::nullopt},
                        Case{"", "￥", std::nullopt}, Case{"1e999", "", std::nullopt},
                        Case{"3.5kg", "", std::nullopt},
                        // Never a different number than the page shows:
                        Case{"12,5", "￥", std::nullopt}, Case{"1.234,50", "￥", std::nullopt},
                        Case{"1,2,3", "", std::nullopt}, Case{"$3.50", "￥", std::nullopt},
                        Case{"1e3", "", std::nullopt}, Case{"3.", "", std::nullopt},
                        Case{"1,28", "", std::nullopt}, Case{"1234,567", "", std::nullopt}}) {
    EXPECT_EQ(PriceNumber(c.text, c.currency), c.number) << c.text;
  }
  // What the catalog shows: a description's tags dropped and its references decoded; a
  // name's text as typed, but for the few tags names may hold.
  EXPECT_EQ(CellTextOf("环保橡胶<br>多色可选<BR />A&lt;B<b>粗体</b> &amp; <i>x</i>", FieldMarkup::Description),
            "环保橡胶\n多色可选\nA<B粗体 & x");
  EXPECT_EQ(CellTextOf("PVC pipe <DN20> & <b>Red</b>", FieldMarkup::Plain), "PVC pipe <DN20> & Red");
  // Descriptions pasted from web pages and Word: what a browser shows of them.
  struct Shown {
    std::string html, text;
  };
  for (const Shown& c : {
           Shown{"10 m&sup2; &mdash; &ldquo;新款&rdquo; &frac12; &euro;5 &hellip; &AMP;", "10 m² — “新款” ½ €5 … &"},
           Shown{"<!--[if gte mso 9]><xml>w</xml><![endif]-->说明<o:p></o:p>", "说明"},
           Shown{"<style>p {color:red}</style>文字<script>alert(1)</script>", "文字"},
           Shown{"a   b\t\tc \r\n d", "a b c d"},
           Shown{"<ul><li>一</li><li>二</li></ul>", "一\n二"},
           Shown{"  前<br>  后  ", "前\n后"},
       }) {
    EXPECT_EQ(CellTextOf(c.html, FieldMarkup::Description), c.text) << c.html;
  }
  // The page's settings too.
  CatalogPage page;
  page.ReplaceText({"{Catalog名称}=<b>Spring</b> 2027 & Co", "{客户名称}=<i>Herr</i> Müller &amp; Sohn"});
  const QuotationSheet sheet = QuotationSheetOfPage(page, {}, "/nowhere/", "p");
  EXPECT_EQ(sheet.title, "Spring 2027 & Co");
  ASSERT_FALSE(sheet.customer.empty());
  EXPECT_EQ(sheet.customer.back().second, "Herr Müller & Sohn");
}

TEST(ExcelQuotation, ASheetAsTheCustomerReadsIt) {
  test::TempDir dir;
  test::WriteJpeg(dir / "cup.jpg", 3000, 2000);
  test::WriteGif(dir / "lamp.gif", 60, 90);
  test::WriteBytes(dir / "not-a-picture.jpg", "text");
  QuotationSheet sheet;
  sheet.name = "样品报价";
  sheet.title = "2027春季家居样品报价";
  sheet.number = "HX-Q2027-018";
  sheet.currency = "￥";
  sheet.weightUnit = "千克";
  sheet.customer = {{"客户：", "汉堡北方家居贸易公司"}};
  sheet.firm = {{"公司：", "宁波华星贸易有限公司"}, {"电话：", "0574-8765 4321"}};
  auto item = [&](const std::string& picture, std::vector<std::string> values) {
    ProductItem it;
    it.picture = picture;
    for (size_t i = 0; i < values.size(); ++i) it.fields[i].value = values[i];
    return it;
  };
  const std::string longText(300, 'x');
  sheet.items = {item(dir / "cup.jpg", {"HX-104", "陶瓷马克杯", "5.60", "套（10件）", "0.32", "350 ml", "高温釉面<br>可进洗碗机"}),
                 item(dir / "lamp.gif", {"HX-105", "北欧台灯", "面议", "台", "1.5kg", "", longText}),
                 item(dir / "gone.jpg", {"HX-106", "花瓶", "1,280", "", "", "", ""}),
                 item(dir / "not-a-picture.jpg", {"HX-107"}),
                 item("", {"HX-108", "螺丝", "0.035"})};
  WriteExcelQuotation(dir / "q.xlsx", {sheet});
  const std::string read = Read(dir / "q.xlsx", dir / "read.txt");
  SCOPED_TRACE(read);
  // The heading, then the table from row 6: title, one detail row per line, a blank row.
  for (const std::string line :
       {"sheet 样品报价", "freeze A6", "print landscape 9 True 1 0 $5:$5", "footer HX-Q2027-018 | 第 &P 页，共 &N 页",
        "cell A1 '2027春季家居样品报价' ", "cell A2 '客户：' ", "cell B2 '汉堡北方家居贸易公司' ",
        "cell E3 '电话：' ", "cell F3 '0574-8765 4321' ", "cell A5 '图片' ", "cell F5 '重量（千克）' ", "cell H5 '描述' ",
        "cell B6 'HX-104' ", "cell D6 5.6 \"￥\"#,##0.000", "cell F6 0.32 ",
        "cell H6 '高温釉面\\n可进洗碗机' ", "cell D7 '面议' ", "cell F7 '1.5kg' ",
        "cell D8 1280 \"￥\"#,##0.000", "cell B9 'HX-107' ",
        // A small part's price keeps its third decimal: all prices of the sheet show three.
        "cell D10 0.035 \"￥\"#,##0.000",
        // Pictures scaled into their rows, never the photo itself; none for a missing
        // or unreadable file. A photo is shown at 160 x 107 with twice the pixels, to
        // print sharp; a small picture at its own size.
        "picture row 6 col 0 320 x 213", "shown 160 x 107", "picture row 7 col 0 60 x 90", "shown 60 x 90",
        // Every cell of a row centred on its height; texts in from the left, prices in
        // from the right, units and weights centred between them.
        // A unit or a heading longer than its narrow column wraps inside it.
        "align B6 left center 1 wrap", "align C6 left center 1 wrap", "align D6 right center 1 ",
        "align E6 center center 0 wrap", "align F6 center center 0 ", "align G6 left center 1 wrap",
        "align H6 left center 1 wrap", "align D7 left center 1 wrap", "align F7 center center 0 wrap",
        "align F5 center center 0 wrap"}) {
    EXPECT_TRUE(Has(read, line)) << line;
  }
  EXPECT_EQ(read.find("picture row 8"), std::string::npos);
  EXPECT_EQ(read.find("picture row 9"), std::string::npos);
  // Rows fit their pictures and their text: the long description needs more than the
  // picture does.
  EXPECT_NE(read.find("(6, 87.75)"), std::string::npos);
  EXPECT_NE(read.find("(5, 35.0)"), std::string::npos) << "the header row holds 重量（千克） on two lines";
  const size_t at = read.find("(7, ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stod(read.substr(at + 4)), 100.0);
}

TEST(ExcelQuotation, APageAndABookFromTheOutputs) {
  test::PageFixture f;
  test::WriteJpeg(f.work / "a.jpg", 400, 300);
  test::WriteJpeg(f.work / "b.jpg", 400, 300);
  f.MakePage({f.work / "a.jpg", f.work / "b.jpg"});
  f.session.page.StoreSetting("{Catalog名称}", "样品");
  f.session.page.StoreSetting("{Catalog说明}", "2027年春季新品<br>价格含税");
  f.session.page.StoreSetting("{客户名称}", "Anna Weber");
  test::WriteLines(f.t.context.appDir + "cols1.dat",
                   {"中文内容", "华星贸易", "王丽", "", "", "", "", "", "宁波市贸城西路88号", "315100"});
  const std::string xlsx = f.Output(PageOutputRequest::Xlsx);
  EXPECT_EQ(xlsx, f.PageDir() + "Q1.xlsx");
  const std::string page = Read(xlsx, f.work / "page.txt");
  // The number and the date each in a cell of its own; the firm's details that belong
  // together share a line, so the frozen header row stays near the top; the
  // customer's contact and the firm's are told apart; the catalog's description is the
  // remark under the table.
  for (const std::string line :
       {"cell A1 '样品' ", "cell A2 '报价单号：' ", "cell B2 'Q1' ", "cell A3 '日期：' ",
        "cell B3 '2026-03-09' ", "cell A4 '客户联系人：' ", "cell B4 'Anna Weber' ", "cell E3 '联系人：' ", "cell F3 '王丽' ", "cell E4 '地址：' ",
        "cell F4 '宁波市贸城西路88号\\u3000邮编：315100' ", "freeze A7", "picture row 7 col 0 320 x 240",
        "picture row 8 col 0 320 x 240", "shown 160 x 120", "cell A10 '说明：' ", "cell B10 '2027年春季新品\\n价格含税' "}) {
    EXPECT_TRUE(Has(page, line)) << line << "\n" << page;
  }

  test::BookFixture b;
  test::MakeFolder(b.work / "pages");
  test::WriteJpeg(b.work / "pages/cup.jpg", 40, 30);
  b.WritePage(b.work / "pages/p1.pgt", "第1页", "cup.jpg");
  b.WritePage(b.work / "pages/p2.pgt", "第2页", "cup.jpg");
  test::WriteBytes(b.work / "pages/说明.htm", "<p>说明</p>");
  test::WriteLines(b.work / "b.pgs", {"Catalog_name=册", "Catalog_Output=" + (b.work / "out"), "{$Files}",
                                      "pages\\p1.pgt", "pages\\说明.htm", "pages\\p2.pgt"});
  test::MakeFolder(b.work / "out");
  b.book.Load(b.work / "b.pgs");
  const BookOutputResult result = b.Output(BookOutputKind::Xlsx);
  ASSERT_TRUE(result.done);
  EXPECT_EQ(result.path, b.work / "out/b/b.xlsx");
  const std::string book = Read(result.path, b.work / "book.txt");
  EXPECT_TRUE(Has(book, "sheet p1")) << book;
  EXPECT_TRUE(Has(book, "sheet p2")) << book;
  EXPECT_TRUE(Has(book, "cell A1 '第2页' ")) << book;
  EXPECT_EQ(book.find("说明"), std::string::npos) << book;
}

TEST(ExcelQuotation, AFailedWriteLeavesTheEarlierFile) {
  test::TempDir dir;
  test::WriteBytes(dir / "q.xlsx", "yesterday's quotation");
  EXPECT_EQ(test::ThrownMessage([&] { WriteExcelQuotation(dir / "q.xlsx", {}); }),
            "没有可以写入Excel报价单的页面。");
  EXPECT_EQ(test::ReadBytes(dir / "q.xlsx"), "yesterday's quotation");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace pagora
