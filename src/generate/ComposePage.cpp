/*
 * Generates one catalog page as an HTML file in a fresh working folder. ComposePage builds the
 * template head and foot, gathers placeholder values from the custom files, the clock, a GUID, the
 * company information, the effects and the table settings, and fills the head and foot with them.
 * It then writes the head, one table per item block, the optional inquiry parts and the foot
 * through a single writer, reporting progress from 10 to 85. FilesThePageReads lists the picture
 * and media files the page refers to.
 */
#include "generate/ComposePage.h"

#include <cmath>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "document/CompanyEntry.h"
#include "document/PagePaths.h"
#include "document/ProductItem.h"
#include "generate/CompanyInfo.h"
#include "generate/Effects.h"
#include "generate/HtmlText.h"
#include "generate/ItemRendering.h"
#include "generate/Placeholders.h"
#include "generate/Templates.h"
#include "platform/Context.h"

namespace pagora {
namespace {

constexpr const char* kTableStyle =
    "style=\"table-layout: fixed;WORD-BREAK: break-all; BORDER-COLLAPSE: collapse\" "
    "cellSpacing=0 cellPadding=0 width=\"90%\"";

// An empty setting means 2; a leading minus is parsed separately and negated, and any other
// non-number throws a UserError naming the value.
int BorderMode(const CatalogPage& page) {
  const std::string value(Trim(page.GetSetting("{显示框线}")));
  if (value.empty()) return 2;
  const bool negative = value[0] == '-';
  const auto number = ParseDecimal(negative ? std::string_view(value).substr(1) : value);
  if (!number) throw UserError("“{显示框线}”的值“" + value + "”不是一个有效的整数。");
  return negative ? -*number : *number;
}

std::string TableAttributes(int borderMode, int mask, const std::string& colour) {
  std::string text = kTableStyle;
  // The border mode is a bit set: table1 checks bit 1, table2 bit 2 and table3 bit 4. For example,
  // 5 borders table1 and table3, and the default 2 borders only table2.
  if ((borderMode & mask) == mask) text += " border=1" + colour;
  return text;
}

// A value that does not parse gives 28px, 0 gives no style, and any other number gives that height
// in pixels.
std::string RowHeightStyle(const CatalogPage& page) {
  const auto height = ParseDecimal(Trim(page.GetSetting("{行高}")));
  if (!height) return "<style>tr{height:28px;}</style>";
  if (*height == 0) return {};
  return "<style>tr{height:" + std::to_string(*height) + "px;}</style>";
}

// Thirty upper-case hexadecimal digits of a new GUID.
std::string GuidDigits(IdSource& ids) {
  std::string digits;
  for (const char c : ids.NewGuid()) {
    if (c != '-' && c != '{' && c != '}') digits += c;
  }
  // Strips the dashes and braces and keeps the first 30 of the digits left.
  return digits.substr(0, 30);
}

int ItemBlockCount(const CatalogPage& page) {
  int count = 0;
  for (const std::string& line : page.Text()) count += BlockNumberOfHeader(line) > 0;
  return count;
}

void WriteLines(TextFileWriter& html, const std::string& text) {
  for (const std::string& line : SplitLines(text)) html.Line(line);
}

// The music's player right after the body tag, outside the template's containers
// (whose styles may hide what they do not expect); at the end when there is no body.
std::string WithMusicAtBodyStart(std::string head, const std::string& music) {
  if (music.empty()) return head;
  // For example, "<BODY bgcolor=x>" gets the music tag right after its ">". A "<body" with no
  // closing ">" is treated like a missing body.
  const size_t body = FindIgnoringCase(head, "<body");
  const size_t end = body == std::string::npos ? std::string::npos : head.find('>', body);
  if (end == std::string::npos) return head + music;
  return head.insert(end + 1, music);
}

// Where the item tables come from and how they name files.
struct ItemTableSource {
  const std::string& templateName;
  const std::string& language;
  const PathStyle& style;
  PictureShown styledPictures;  // the head's stylesheets' bounds on item pictures
};

// One table per item, from one skeleton, each written out as it is made; with the
// inquiry form, each marked with the item's number, name, price, unit and weight.
void WriteItemTables(TextFileWriter& html, int count, const CatalogPage& page, Context& context,
                     const ItemTableSource& source, const PlaceholderValues& values, PageFiles files,
                     InquiryForm inquiry) {
  Ui& ui = context.ui;
  const ItemTable table = BuildItemTable(context.appDir, source.templateName, source.language);
  ItemRenderer renderer(page, context.appDir, source.style, table, files, source.styledPictures);
  int shown = -1;
  for (int i = 1; i <= count; ++i) {
    // Progress runs from 30 to 80 across the items; with 4 items it shows 43, 55, 68 and 80. It is
    // redrawn only when the rounded value changes, and always for the last item.
    const int position = 30 + int(std::lround(50.0 * i / count));
    if (position != shown || i == count) {
      ui.ShowProgress("编译资料 " + std::to_string(i) + "/" + std::to_string(count), position, 100);
      shown = position;
    }
    std::string item = DropEmptyOptionalParts(FillPlaceholders(
        table.skeleton, values,
        [&](std::string_view name) { return renderer.RenderItemPlaceholder(i, name); }));
    if (inquiry == InquiryForm::Form) {
      const InquiryItem fields{renderer.FieldValue(i, "{$PID}"), renderer.FieldValue(i, "{$PNAME}"),
                               renderer.FieldValue(i, "{$PPRICE}"), renderer.FieldValue(i, "{$PUNIT}"),
                               renderer.FieldValue(i, "{$PWEIGHT}")};
      item = MarkItemTable(std::move(item), InquiryItemMarks(fields, page));
    }
    html.Line(item);
  }
}

}  // namespace

// Collects each "{$IMG}=" line's value plus the background and music settings, skipping blank
// values and any the resolver turns into an empty path.
std::vector<std::string> FilesThePageReads(const CatalogPage& page, const std::string& appDir) {
  const PagePathResolver paths(page, appDir);
  std::vector<std::string> files;
  auto add = [&](std::string_view stored) {
    if (Trim(stored).empty()) return;
    if (std::string full = paths.Resolve(stored); !full.empty()) files.push_back(std::move(full));
  };
  for (const std::string& line : page.Text()) {
    if (StartsWith(line, "{$IMG}=")) add(std::string_view(line).substr(7));
  }
  add(page.GetSetting(kBackgroundKey));
  add(page.GetSetting(kMusicKey));
  return files;
}

GeneratedPage ComposePage(const CatalogPage& page, Context& context, OutputMode mode,
                          const std::string& baseFolder, bool forceChinese, OutputNames& names,
                          InquiryForm inquiry, MusicPlayback music) {
  Ui& ui = context.ui;
  const std::string& appDir = context.appDir;
  GeneratedPage generated;
  generated.mode = mode;
  generated.baseFolder = baseFolder;
  // A CHM and a printed PDF hold their pictures beside the page, under bare names.
  const PathStyle style{mode == OutputMode::Preview,
                        mode == OutputMode::Chm || mode == OutputMode::PrintPdf || !baseFolder.empty()};

  // 1. Template.
  ui.ShowProgress("建立模板***", 10, 100);
  // Forcing Chinese overrides the page's own output language for the templates, the company
  // information and the inquiry parts.
  const std::string language =
      forceChinese ? "中文" : std::string(Trim(page.GetSetting("{输出语言}")));
  const std::string templateName(Trim(page.GetSetting("{输出风格}")));
  HeadFoot headFoot = BuildHeadFoot(appDir, templateName, language);
  const bool chinese = language == "中文";
  // A stored blank (an empty value is kept as " ") means the default colour too.
  const std::string colourSetting(Trim(page.GetSetting("{框线颜色}")));
  // For example, with no colour set this gives " borderColor=#000000", which TableAttributes
  // appends after border=1.
  const std::string colour = " borderColor=" + (colourSetting.empty() ? "#000000" : colourSetting);
  const int borderMode = BorderMode(page);

  // 2. Placeholder values; earlier definitions win.
  PlaceholderValues values;
  // Because earlier definitions win, a key in the custom definitions file overrides the same key
  // from html/自定义名称.txt, the clock, the company information and the effects.
  if (FileExists(appDir + kCustomDefinitionsFile)) {
    values.AddAll(ReadTextLines(appDir + kCustomDefinitionsFile).lines);
  }
  if (FileExists(appDir + "html/自定义名称.txt")) {
    values.AddAll(ReadTextLines(appDir + "html/自定义名称.txt").lines);
  }
  values.Define("{当前日期}", context.clock.ShortDate());
  values.Define("{当前时间}", context.clock.LongTime());
  values.Define("{GUID}", GuidDigits(context.ids));
  ui.ShowProgress("载入公司信息***", 15, 100);
  // The firm's details are text, as the page's settings below.
  for (const std::string& line : CompanyPlaceholderLines(appDir, chinese)) {
    if (!KeyOfLine(line).empty()) values.Define(KeyOfLine(line), FieldHtml(ValueOfLine(line), FieldMarkup::Plain));
  }
  const EffectValues effects =
      BuildEffectValues(page, appDir, style, PageFiles{names, generated.copies}, music, chinese);
  values.Define("{head}", effects.head);
  values.Define("{body}", effects.bodyAttribute);
  values.Define("{table1}", TableAttributes(borderMode, 1, colour));
  values.Define("{table2}", TableAttributes(borderMode, 2, colour));
  values.Define("{table3}", TableAttributes(borderMode, 4, colour));
  values.Define("{style}", RowHeightStyle(page));
  // Names found in no definition fall back to the page's own setting of that name, and only
  // {Catalog说明} is marked up as a description.
  const PlaceholderFallback settings = [&](std::string_view name) {
    return FieldHtml(page.GetSetting(name),
                     name == "{Catalog说明}" ? FieldMarkup::Description : FieldMarkup::Plain);
  };

  // 3, 4. Head and foot.
  ui.ShowProgress("创建页首文件***", 20, 100);
  std::string head = TidyTitle(DropEmptyOptionalParts(
      DeclareCodePageCharset(FillPlaceholders(std::move(headFoot.head), values, settings))));
  // The effect's body snippet always goes at the very end of the head, after any music tag that
  // was placed at the body start.
  head = WithMusicAtBodyStart(std::move(head), effects.musicTag) + effects.bodySnippet;
  ui.ShowProgress("创建页脚文件***", 25, 100);
  const std::string foot =
      DropEmptyOptionalParts(FillPlaceholders(std::move(headFoot.foot), values, settings));

  // 5. Output environment.
  ui.ShowProgress("创建输出环境***", 30, 100);
  generated.number = page.GetSetting("{Catalog编号}");
  generated.language = language;

  // 6. One table per item, from one skeleton, each written out as it is made.
  const int count = ItemBlockCount(page);
  // The HTML file lives in the working folder held by the shared TempFolder in `generated`.
  generated.work = std::make_shared<TempFolder>(WorkingRoot(appDir), "page");
  generated.htmlFile = generated.work->Path() + "page.htm";
  TextFileWriter html(generated.htmlFile, true);
  WriteLines(html, head);
  if (count > 0) {
    // The picture bounds come from the filled head, so the stylesheets it includes limit the item
    // pictures.
    const ItemTableSource source{templateName, language, style, StyledPictureBounds(head)};
    WriteItemTables(html, count, page, context, source, values,
                    PageFiles{names, generated.copies, &generated.pictures}, inquiry);
  }
  // The inquiry form after the items, whatever the template's head and foot hold.
  if (inquiry != InquiryForm::None) {
    WriteLines(html, InquiryPagePart(page, inquiry));
    if (inquiry == InquiryForm::Form) {
      WriteLines(html, InquiryFileTags(appDir, style, PageFiles{names, generated.copies}));
    }
  }
  // 7. Compose.
  ui.ShowProgress("合成目标文件***", 85, 100);
  // The foot is written last, after any inquiry form, and Finish closes the file before
  // `generated` is returned.
  WriteLines(html, WithInquiryNote(foot, page, inquiry));
  html.Finish();
  return generated;
}

}  // namespace pagora
