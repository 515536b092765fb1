// The inquiry form of the web outputs, in the browser engine with the page's scripts
// on (as a customer's browser runs them), under QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QProcess>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <filesystem>
#include <memory>

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "document/CatalogBook.h"
#include "document/CatalogPage.h"
#include "editor/InquiryQuote.h"
#include "output/GeneratePage.h"
#include "generate/PageFileNumbers.h"
#include "render/RenderSupport.h"
#include "render/WebEngineSetup.h"
#include "support/TestFiles.h"

namespace pagora {
namespace {

// A browser window of `width` pixels that runs the page's own scripts.
class Browser {
 public:
  explicit Browser(int width) : view_(std::make_unique<QWebEngineView>()) {
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    view_->resize(width, 700);
    view_->show();
  }
  bool Load(const std::string& file) {
    bool finished = false, ok = false;
    QObject::connect(view_->page(), &QWebEnginePage::loadFinished, [&](bool success) {
      finished = true;
      ok = success;
    });
    view_->load(QUrl::fromLocalFile(QString::fromStdString(file)));
    return QTest::qWaitFor([&] { return finished; }, 60000) && ok;
  }
  // Runs `script` in the page's own world and returns its value.
  QVariant Run(const QString& script) {
    QVariant value;
    bool done = false;
    view_->page()->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& v) {
      value = v;
      done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000)) qWarning("the page's script gave no answer");
    return value;
  }
  QString Text(const QString& script) { return Run(script).toString(); }

 private:
  std::unique_ptr<QWebEngineView> view_;
};

struct Product {
  const char* number;
  const char* name;
  const char* price;
  const char* unit;
  const char* weight;
};

// A page of the given products (pictures from the shipped samples), output as `kind`
// with the inquiry form asked for or not; the file made.
std::string MakeCatalog(test::TestContext& t, const std::string& out, const std::vector<Product>& products,
                        PageOutputRequest kind, bool inquiry, const char* layout = "默认",
                        const char* language = "中文") {
  const std::filesystem::path shipped(QCoreApplication::applicationDirPath().toStdString());
  Lines text = CreateNewPageText(t.context.appDir, t.clock).lines;
  text.insert(text.end(), {"/*c", "{detail}", ""});
  int k = 0;
  for (const Product& p : products) {
    ++k;
    text.insert(text.end(), {"{$" + std::to_string(k) + "}", "{$IMG}=" + (shipped / "help/sample/cup.jpg").string(),
                             std::string("{$PID}=编号：!:") + p.number, std::string("{$PNAME}=名称：!:") + p.name,
                             std::string("{$PPRICE}=单价：!:") + p.price, std::string("{$PUNIT}=单位：!:") + p.unit,
                             std::string("{$PWEIGHT}=重量：!:") + p.weight, "{$PSERIAL}=", "{$PNOTE}=",
                             "{$IMG_EX}= ", "{$NOTE_EX}= "});
  }
  CatalogPage page;
  page.ReplaceText(text);
  page.SetPath(out + "p.pgt");
  // Saved, as the firm keeps its pages: an inquiry finds its page by the catalog number.
  page.SaveText(page.Path());
  AppendHistory(PageHistoryPath(t.context.appDir), page.Path());
  page.StoreSetting("{输出风格}", layout);
  page.StoreSetting("{输出语言}", language);
  page.StoreSetting("{Catalog编号}", "HX-Q2027-018");
  page.StoreSetting("{Catalog名称}", "2027春季家居样品");
  page.StoreSetting("{货币符号}", "￥");
  page.StoreSetting("{重量单位}", "千克");
  page.StoreSetting("{订单接收email地址}", "order@huaxing.example");
  page.SaveText(page.Path());
  t.context.inquiryForm = inquiry;
  t.ui.answers.assign(8, Answer::Yes);  // "面议" is no number: go on
  PageFileNumbers numbers(page, t.context.appDir, t.ui);
  PageGenerationRequest request;
  request.request = kind;
  request.privateFolder = out;
  return GeneratePage(page, numbers, t.context, request);
}

void CopyShipped(const std::string& appDir) {
  CopyShippedTemplates(appDir);
  const std::filesystem::path shipped(QCoreApplication::applicationDirPath().toStdString());
  for (const char* entry : {"inquiry", "css"}) {
    std::filesystem::copy(shipped / entry, std::filesystem::path(appDir) / entry,
                          std::filesystem::copy_options::recursive);
  }
}

const std::vector<Product> kProducts = {{"HX-104", "陶瓷马克杯", "12.50", "个", "0.32"},
                                        {"HX-105", "北欧台灯 \"Nord\" <b>&", "1,280.00", "台", "1.5"},
                                        {"HX-106", "螺丝", "0.035", "个", ""},
                                        {"HX-107", "花瓶", "面议", "只", "2"}};

}  // namespace

class InquiryFormTest : public QObject {
  Q_OBJECT
 private slots:
  void QuantitiesGiveExactTotals();
  void TheInquiryGoesByMailAndAsACsvFile();
  void OutputsWithoutScriptsSayWhereTheFormWorks();
  void AUsersTemplateAndThePhoneLayoutGetTheForm();
};

// Prices such as 12.50, 1,280.00, 0.035 and 面议 times quantities up to 10,000, summed
// exactly; a quantity that is no whole number is marked and left out.
void InquiryFormTest::QuantitiesGiveExactTotals() {
  test::TestContext t;
  CopyShipped(t.context.appDir);
  test::TempDir out;
  const std::string html = MakeCatalog(t, out.path(), kProducts, PageOutputRequest::Html, true);
  QVERIFY(FileExists(html));
  QVERIFY(FileExists(out / "images/pg-inquiry.js"));
  Browser browser(1280);
  QVERIFY(browser.Load(html));
  QCOMPARE(browser.Run("document.querySelectorAll('.pg-inq-qty').length").toInt(), 4);
  QCOMPARE(browser.Run("document.querySelectorAll('.pg-inquiry-note').length").toInt(), 0);
  struct Case {
    QStringList quantities;
    QString summary;
  };
  const Case cases[] = {
      {{"", "", "", ""}, "已选 0 种商品 · 合计 ￥0.00"},
      {{"1", "", "", ""}, "已选 1 种商品 · 合计 ￥12.50 · 总重 0.32 千克"},
      {{"3", "10000", "7", ""}, "已选 3 种商品 · 合计 ￥12,800,037.745 · 总重 15000.96 千克"},
      {{"", "", "1", "5"}, "已选 2 种商品 · 合计 ￥0.035（不含价格面议的商品） · 总重 10 千克"},
      {{"2", "1.5", "", ""}, "已选 1 种商品 · 合计 ￥25.00 · 总重 0.64 千克 数量请填写整数。"},
      // digits of a Chinese input method, blanks around, a quantity of nine digits
      {{"２０", " 1 ", "", "123456789"}, "已选 3 种商品 · 合计 ￥1,530.00（不含价格面议的商品） · 总重 246913585.9 千克"},
      {{"0", "", "", ""}, "已选 0 种商品 · 合计 ￥0.00"}};
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      browser.Run(QStringLiteral("document.querySelectorAll('.pg-inq-qty')[%1].value = '%2';")
                      .arg(i)
                      .arg(c.quantities[i]));
    }
    browser.Run("PAGORA_INQUIRY.update();");
    QCOMPARE(browser.Text("document.querySelector('.pg-inq-summary').textContent"), c.summary);
  }
}

// 发送询价单 opens a mail to the order address; 下载询价单 gives the same as a CSV file.
void InquiryFormTest::TheInquiryGoesByMailAndAsACsvFile() {
  test::TestContext t;
  CopyShipped(t.context.appDir);
  test::TempDir out;
  const std::string html = MakeCatalog(t, out.path(), kProducts, PageOutputRequest::Html, true);
  Browser browser(1280);
  QVERIFY(browser.Load(html));
  browser.Run(
      "var q = document.querySelectorAll('.pg-inq-qty'); q[0].value = '20'; q[1].value = '2'; q[3].value = '5';"
      "document.getElementsByName('pg-inq-yourName')[0].value = '张伟';"
      "document.getElementsByName('pg-inq-firm')[0].value = '汉堡北方家居';"
      "document.getElementsByName('pg-inq-phone')[0].value = '+49 40 1234';"
      "document.getElementsByName('pg-inq-remark')[0].value = '=HYPERLINK(\"x\"), 请尽快报价';"
      "window.pagoraMail = function (url) { window.sentMail = url; };"
      "window.pagoraSaveFile = function (name, csv) { window.savedName = name; window.savedCsv = csv; };"
      "PAGORA_INQUIRY.send(); PAGORA_INQUIRY.save();");
  const QString mail = browser.Text("window.sentMail");
  QVERIFY2(mail.startsWith("mailto:order@huaxing.example?subject="), qPrintable(mail));
  const QUrl url(mail);
  const QString query = mail.mid(mail.indexOf('?') + 1);
  QString subject, body;
  for (const QString& part : query.split('&')) {
    const QString value = QUrl::fromPercentEncoding(part.section('=', 1).toUtf8());
    if (part.startsWith("subject=")) subject = value;
    if (part.startsWith("body=")) body = value;
  }
  QCOMPARE(subject, QStringLiteral("询价：HX-Q2027-018 2027春季家居样品"));
  QCOMPARE(body.split("\r\n"),
           QStringList({"HX-104  陶瓷马克杯  数量 20 个  单价 ￥12.50  金额 ￥250.00",
                        "HX-105  北欧台灯 \"Nord\" &  数量 2 台  单价 ￥1,280.00  金额 ￥2,560.00",
                        "HX-107  花瓶  数量 5 只  单价 价格面议", "",
                        "合计: ￥2,810.00（不含价格面议的商品）", "总重: 19.4 千克", "", "您的姓名: 张伟",
                        "公司: 汉堡北方家居", "电话: +49 40 1234", "备注: =HYPERLINK(\"x\"), 请尽快报价"}));

  QCOMPARE(browser.Text("window.savedName"), QStringLiteral("HX-Q2027-018-询价单.csv"));
  const QString csv = browser.Text("window.savedCsv");
  // A spreadsheet reads it as UTF-8.
  QCOMPARE(browser.Run("window.savedCsv.charCodeAt(0)").toInt(), 0xFEFF);
  const QStringList lines = (csv.startsWith(QChar(0xFEFF)) ? csv.mid(1) : csv).split("\r\n");
  QCOMPARE(lines.mid(0, 1), QStringList({"询价单,HX-Q2027-018,2027春季家居样品"}));
  QCOMPARE(lines.mid(2),
           QStringList({"您的姓名,张伟", "公司,汉堡北方家居",
                        // a customer's text is never a formula in the firm's spreadsheet
                        "电话,'+49 40 1234",
                        "备注,\"'=HYPERLINK(\"\"x\"\"), 请尽快报价\"", "货币,￥", "重量单位,千克", "",
                        "编号,名称,数量,单位,单价,金额,重量", "HX-104,陶瓷马克杯,20,个,12.50,250.00,6.4",
                        "HX-105,\"北欧台灯 \"\"Nord\"\" &\",2,台,1280.00,2560.00,3",
                        "HX-107,花瓶,5,只,价格面议,,10", "合计,,27,,,2810.00,19.4", ""}));

  // A quantity that is no number stops both: the customer would lose that line.
  browser.Run("window.alert = function (text) { window.alerted = text; };"
              "window.sentMail = ''; document.querySelectorAll('.pg-inq-qty')[2].value = '1.5';"
              "PAGORA_INQUIRY.send();");
  QCOMPARE(browser.Text("window.alerted"), QStringLiteral("数量请填写整数。"));
  QCOMPARE(browser.Text("window.sentMail"), QString());
  QVERIFY(browser.Run("document.activeElement === document.querySelectorAll('.pg-inq-qty')[2]").toBool());

  // The firm turns the inquiry into a quotation of the page it names; a product the
  // page no longer has (HX-999) is named in the summary.
  QString received = csv;
  received.replace("合计,,27", "HX-999,旧款,3,个,5.00,15.00,\r\n合计,,30");
  const std::string inquiryFile = out / "HX-Q2027-018-询价单.csv";
  test::WriteBytes(inquiryFile, received.toStdString());
  const ReceivedInquiry inquiry = ReadInquiry(inquiryFile);
  QCOMPARE(FindInquiryPage(inquiry, t.context.appDir), out / "p.pgt");
  const InquiryQuote quote = QuoteInquiry(inquiry, out / "p.pgt", QuotationPathFor(inquiryFile), t.context);
  QCOMPARE(quote.made, out / "HX-Q2027-018-询价单-报价.xlsx");
  QCOMPARE(QString::fromStdString(InquiryQuoteSummary(quote)),
           QString::fromStdString("已生成报价单：" + quote.made + "（3 个商品）。页面中已经没有这些商品，没有报价：HX-999。"));
  test::WriteBytes(out / "read.py", R"py(import sys, openpyxl
for only in (False, True):
    ws = openpyxl.load_workbook(sys.argv[1], data_only=only).active
    rows = list(ws.iter_rows(values_only=True))
    head = next(i for i, r in enumerate(rows) if '数量' in r)
    if not only:
        print('|'.join(str(c) for c in rows[head]))
        for r in rows[1:head]:
            print('detail', '|'.join(str(c) for c in r if c is not None))
    for r in rows[head + 1:head + 5]:
        print('cached' if only else 'cell', '|'.join('' if c is None else str(c) for c in r[1:8]))
)py");
  QProcess python;
  python.start("/usr/bin/python3", {QString::fromStdString(out / "read.py"), QString::fromStdString(quote.made)});
  QVERIFY(python.waitForFinished(60000));
  const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  const QStringList expected = {
      "图片|编号|名称|单价|单位|数量|金额|重量（千克）|规格|描述",
      "detail 报价单号：|HX-Q2027-018", "detail 日期：|" + QString::fromStdString(t.clock.ShortDate()), "detail 客户：|张伟", "detail 公司：|汉堡北方家居", "detail 电话：|+49 40 1234",
      // the customer's text as text, never a formula
      "detail 备注：|=HYPERLINK(\"x\"), 请尽快报价", "detail ",
      // the amounts follow the quantities in the firm's spreadsheet
      "cell HX-104|陶瓷马克杯|12.5|个|20|=D10*F10|0.32", "cell HX-105|北欧台灯 \"Nord\" &|1280|台|2|=D11*F11|1.5",
      "cell HX-107|花瓶|面议|只|5||2", "cell ||合计||=SUM(F10:F12)|=SUM(G10:G12)|不含价格面议的商品",
      "cached HX-104|陶瓷马克杯|12.5|个|20|250|0.32", "cached HX-105|北欧台灯 \"Nord\" &|1280|台|2|2560|1.5",
      "cached HX-107|花瓶|面议|只|5||2", "cached ||合计||27|2810|不含价格面议的商品"};
  QCOMPARE(read, expected);
}

// Outputs that run no script look as without the form but for one line; without the
// box nothing changes at all.
void InquiryFormTest::OutputsWithoutScriptsSayWhereTheFormWorks() {
  test::TestContext t;
  CopyShipped(t.context.appDir);
  test::TempDir plain, marked, mht;
  const std::string without = MakeCatalog(t, plain.path(), kProducts, PageOutputRequest::Html, false);
  const std::string page = ReadWholeFile(without);
  QVERIFY(page.find("data-pg-item") == std::string::npos);
  QVERIFY(page.find("pg-inquiry") == std::string::npos);
  QVERIFY(!FileExists(plain / "images/pg-inquiry.js"));

  const std::string archive = MakeCatalog(t, mht.path(), kProducts, PageOutputRequest::Mht, true);
  const std::string single = ReadWholeFile(archive);
  QVERIFY(single.find("pg-inquiry.js") == std::string::npos);
  // The page's HTML, as the archive holds it in Base64.
  const size_t part = single.find("\r\n\r\n", single.find("Content-Transfer-Encoding: Base64")) + 4;
  const std::string document =
      QByteArray::fromBase64(QByteArray::fromStdString(single.substr(part, single.find("\r\n--", part) - part)))
          .toStdString();
  QVERIFY(document.find("</html>") != std::string::npos);
  QVERIFY(document.find("data-pg-item") == std::string::npos);
  QVERIFY(document.find("<script") == std::string::npos);
  const std::string note = EncodeGb18030("本目录的网页版（HTML）可以填写数量、直接发送询价单；如需网页版，请与我们联系。");
  QVERIFY(document.find(note) != std::string::npos);
  // Shown where the layout hides what stands among its items: after them, before the end.
  QVERIFY(document.find(note) > document.find("pg-foot") && document.find(note) < document.find("</body>"));
}

// The form needs nothing of the template: a layout of the user's gets it, and on a
// phone 375 pixels wide the bar of totals fits and its buttons can be reached.
void InquiryFormTest::AUsersTemplateAndThePhoneLayoutGetTheForm() {
  test::TestContext t;
  CopyShipped(t.context.appDir);
  // A layout of the user's: the shipped one with other texts in its cells.
  Lines own = ReadTextFileStrict(t.context.appDir + "html/默认.mob");
  for (std::string& line : own) line = ReplaceAll(line, ">单价<", ">Preis: <");
  WriteTextLines(t.context.appDir + "html/我的样式.mob", own);
  test::TempDir mine, phone;
  const std::string html = MakeCatalog(t, mine.path(), kProducts, PageOutputRequest::Html, true, "我的样式");
  QVERIFY(ReadWholeFile(html).find("Preis: ") != std::string::npos);
  Browser browser(1280);
  QVERIFY(browser.Load(html));
  QCOMPARE(browser.Run("document.querySelectorAll('[data-pg-item] .pg-inq-qty').length").toInt(), 4);

  const std::string small =
      MakeCatalog(t, phone.path(), kProducts, PageOutputRequest::Html, true, "手机浏览", "英文");
  Browser handset(375);
  QVERIFY(handset.Load(small));
  handset.Run("var q = document.querySelectorAll('.pg-inq-qty'); q[0].value = '4'; PAGORA_INQUIRY.update();");
  QCOMPARE(handset.Text("document.querySelector('.pg-inq-summary').textContent"),
           QStringLiteral("Products chosen: 1 · Total ￥50.00 · Weight 1.28 千克"));
  const QVariantList bar = handset.Run(
      "var b = document.querySelector('.pg-inq-bar').getBoundingClientRect();"
      "var s = document.querySelector('.pg-inq-send').getBoundingClientRect();"
      "[b.left, b.right, b.bottom, window.innerHeight, s.right, s.bottom, document.documentElement.scrollWidth]")
                               .toList();
  QVERIFY2(bar.size() == 7, "the bar is there");
  QVERIFY(bar[0].toDouble() >= 0 && bar[1].toDouble() <= 375.5);   // across the screen, no wider
  QVERIFY(bar[2].toDouble() <= bar[3].toDouble() + 0.5);          // at its foot, in view
  QVERIFY(bar[4].toDouble() <= 375.5 && bar[5].toDouble() <= bar[3].toDouble() + 0.5);  // the button too
  QVERIFY2(bar[6].toInt() <= 375, qPrintable(QString::number(bar[6].toInt())));
}

}  // namespace pagora

int main(int argc, char** argv) {
  pagora::PrepareWebEngine();
  QApplication app(argc, argv);
  pagora::InquiryFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "InquiryFormTest.moc"
