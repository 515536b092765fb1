/*
 * Builds what the inquiry form adds to a generated page. InquiryFormOf picks, from the output
 * mode, whether a page gets the form, the note or nothing, and that choice is then passed to
 * InquiryPagePart and WithInquiryNote. For the form, InquiryFileTags links the two shipped files,
 * InquiryItemMarks builds each item's data attributes, and MarkItemTable puts them into the item's
 * first tag. Every field reaches an attribute as the customer reads it: its tags are dropped, its
 * references are decoded, and the result is then escaped.
 */
#include "generate/InquiryForm.h"

#include <cctype>

#include "base/Paths.h"
#include "base/PlainNumber.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "generate/HtmlText.h"

namespace pagora {
namespace {

// True only when the trimmed language setting equals this one value; any other or empty setting
// gives the Chinese texts and "zh".
bool English(const CatalogPage& page) {
  return Trim(page.GetSetting("{输出语言}")) == "英文";
}

// A field as the customer reads it, fit for an attribute in double quotes.
std::string Attribute(std::string_view field) {
  // ShownText drops the markup, so "<b>Red</b>" becomes "Red"; the shown text is then escaped for
  // the double quotes.
  return XmlEscaped(ShownText(field, FieldMarkup::Plain));
}

// The plain decimal of a price or weight, or empty when it is none.
std::string Decimal(std::string_view field, std::string_view currency) {
  // A field that is no calculable number, such as a price left as words, gives an empty string
  // rather than a wrong figure.
  const std::string plain = AsPlainNumber(ShownText(field, FieldMarkup::Plain), currency);
  return IsCalculableNumber(plain) ? plain : std::string();
}

}  // namespace

InquiryForm InquiryFormOf(bool wanted, OutputMode mode, bool scriptsRun) {
  if (!wanted) return InquiryForm::None;
  switch (mode) {
    case OutputMode::Html:
    case OutputMode::Zip:
    case OutputMode::Exe:
    case OutputMode::Preview:
      // A mode a browser opens gets the working form only when its scripts run; where the HTML
      // only becomes pictures, it gets the note.
      return scriptsRun ? InquiryForm::Form : InquiryForm::Note;
    case OutputMode::Mht:
    case OutputMode::Chm:
    case OutputMode::PrintPdf:
    case OutputMode::Xlsx:
      return InquiryForm::Note;
    case OutputMode::Package:
    case OutputMode::PackageSource:
      return InquiryForm::None;  // the page itself travels, not its HTML
  }
  // Reached only for a value outside the listed modes.
  return InquiryForm::None;
}

std::string InquiryNoteText(bool english) {
  return english ? "The web (HTML) version of this catalog lets you enter quantities and send us an inquiry; "
                   "ask us for it if you need it."
                 : "本目录的网页版（HTML）可以填写数量、直接发送询价单；如需网页版，请与我们联系。";
}

std::string InquiryFileTags(const std::string& appDir, const PathStyle& style, PageFiles files) {
  std::string tags;
  // The style sheet comes first, so its link tag precedes the script tag. A missing file throws
  // before any tag is returned.
  for (const char* file : {kInquiryStyle, kInquiryScript}) {
    const std::string full = appDir + file;
    if (!FileExists(full)) throw UserError("询价单的文件不存在：" + full + "。请重新安装Pagora。");
    const std::string source = XmlEscaped(SourceOf(full, files.Use(full), style));
    // The script is UTF-8 and says so: the page itself is in the Chinese code page.
    tags += file == kInquiryStyle ? "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + source + "\">\r\n"
                                  : "<script type=\"text/javascript\" charset=\"utf-8\" src=\"" + source + "\"></script>\r\n";
  }
  return tags;
}

std::string InquiryItemMarks(const InquiryItem& item, const CatalogPage& page) {
  // The trimmed currency symbol lets Decimal strip it from the price. The weight gets an empty
  // currency.
  const std::string currency(Trim(page.GetSetting("{货币符号}")));
  // An empty-valued attribute that marks the table as an item for the script.
  std::string marks = " data-pg-item=\"\"";
  marks += " data-number=\"" + Attribute(item.number) + "\"";
  marks += " data-name=\"" + Attribute(item.name) + "\"";
  marks += " data-price=\"" + Decimal(item.price, currency) + "\"";
  marks += " data-price-text=\"" + Attribute(item.price) + "\"";
  std::string unit = item.unit;
  // A blank unit falls back to the page's unit setting, taken untrimmed and possibly empty itself.
  if (Trim(unit).empty()) unit = page.GetSetting("{产品单位}");
  marks += " data-unit=\"" + Attribute(unit) + "\"";
  marks += " data-weight=\"" + Decimal(item.weight, "") + "\"";
  marks += " data-weight-text=\"" + Attribute(item.weight) + "\"";
  return marks;
}

std::string InquiryPagePart(const CatalogPage& page, InquiryForm form) {
  if (form != InquiryForm::Form) return {};
  // Each setting passes through Attribute, so markup in a setting leaves only its shown text.
  auto setting = [&](const char* key) { return Attribute(page.GetSetting(key)); };
  return "<div id=\"pg-inquiry\" data-number=\"" + setting("{Catalog编号}") + "\" data-title=\"" +
         setting("{Catalog名称}") + "\" data-email=\"" + setting("{订单接收email地址}") + "\" data-currency=\"" +
         setting("{货币符号}") + "\" data-weight-unit=\"" + setting("{重量单位}") + "\" data-lang=\"" +
         (English(page) ? "en" : "zh") + "\"></div>\r\n";
}

std::string WithInquiryNote(std::string foot, const CatalogPage& page, InquiryForm form) {
  if (form == InquiryForm::None) return foot;
  // Outside the template's own blocks (a layout may hide whatever stands among its
  // items), at the foot of the page.
  const std::string note = "<p class=\"pg-inquiry-note\" style=\"clear:both;max-width:1000px;margin:12px auto;"
                           "padding:0 12px;text-align:center;font-size:13px;color:#555\">" +
                           XmlEscaped(InquiryNoteText(English(page))) + "</p>\r\n";
  // Searching an upper-cased copy finds "</body" in any case, and rfind takes the last one.
  const size_t body = ToUpperAscii(foot).rfind("</BODY");
  // A foot without a closing body tag gets the note at its end.
  foot.insert(body == std::string::npos ? foot.size() : body, note);
  return foot;
}

std::string MarkItemTable(std::string html, const std::string& marks) {
  // Marks go right after the first tag's name: "<table class=x>" becomes "<table data-pg-item=\"\"
  // … class=x>". HTML without any "<" comes back unchanged.
  const size_t start = html.find('<');
  if (start == std::string::npos) return html;
  size_t end = start + 1;
  while (end < html.size() && std::isalpha(static_cast<unsigned char>(html[end]))) ++end;
  html.insert(end, marks);
  return html;
}

}  // namespace pagora
