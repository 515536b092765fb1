/*
 * Fills and checks the page settings grid. Open copies the page's keyed settings into rows 1 to
 * 18, the output language and the save-as-default tick, creating a page first when the text has
 * fewer than 2 lines. ChooseLanguage refills the output folder and e-mail rows from the matching
 * company file. Ok refuses an empty number or e-mail, then writes or deletes the defaults file and
 * stores every keyed row and the language in the page.
 */
#include "editor/forms/PageSettingsForm.h"

#include <filesystem>

#include "base/Paths.h"
#include "document/CompanyEntry.h"
#include "document/DefaultSettings.h"
#include "editor/PageFlows.h"
#include "platform/Context.h"

namespace pagora {

const std::array<const char*, PageSettingsForm::kRows + 1> PageSettingsForm::kCaptions = {
    "类型",
    "Catalog编号",
    "Catalog名称",
    "业务员名",
    "客户编号",
    "客户名称",
    "客户公司名",
    "日期",
    "货币符号",
    "产品单位",
    "重量单位",
    "行高(象素)",
    "",
    "输出目录",
    "输出方式(请选择)",
    "订单接收email地址",
    "Catalog说明",
    "Catalog说明",
    "备用"};

const std::array<const char*, PageSettingsForm::kRows + 1> PageSettingsForm::kKeys = {
    "",
    "{Catalog编号}",
    "{Catalog名称}",
    "{业务员名}",
    "{客户编号}",
    "{客户名称}",
    "{客户公司名}",
    "{日期}",
    "{货币符号}",
    "{产品单位}",
    "{重量单位}",
    "{行高}",
    "",
    "{输出目录}",
    "{输出方式}",
    "{订单接收email地址}",
    "{Catalog说明}",
    "",
    "{备用}"};

void PageSettingsForm::Open() {
  if (session_.page.Text().size() < 2)
    CreateNewSessionPage(session_);
  for (int row = 1; row <= kRows; ++row) {
    // Rows whose key is empty, 12 and 17, start blank and are never stored back.
    rows[size_t(row)] = *kKeys[size_t(row)] ? session_.page.GetSetting(kKeys[size_t(row)]) : "";
  }
  // Any value other than 中文 shows as 英文.
  language = session_.page.GetSetting("{输出语言}") == "中文" ? "中文" : "英文";
  // The box shows whether OK will keep the defaults file up to date: never while there
  // is no such file (deleted since, or never made), until the user ticks it again.
  if (!FileExists(DefaultSettingsPath(session_.context.appDir))) session_.saveAsDefault = false;
  saveAsDefault = session_.saveAsDefault;
}

void PageSettingsForm::ChooseLanguage(const std::string& choice) {
  language = choice;
  const bool english = choice == "英文";
  const std::string file =
      session_.context.appDir + (english ? kEnglishCompanyFile : kChineseCompanyFile);
  rows[13] = ReadCompanyEntry(file, kCompanyOutputFolderEntry);
  rows[15] = ReadCompanyEntry(file, kCompanyEmailEntry);
  // The currency sign is swapped only when it is the other language's usual sign; any other sign
  // the user typed is kept.
  if (english && rows[8] == "￥") rows[8] = "$";
  if (!english && rows[8] == "$") rows[8] = "￥";
  if (english) {
    session_.context.ui.ShowMessage("页面设置",
                                    "注意，使用英文输出方式时，使用了西欧编码，图片文件名当中不能含"
                                    "有中文，否则会不能正常显示。",
                                    MessageIcon::Warning, MessageButtons::Ok);
  }
}

void PageSettingsForm::SetSaveAsDefault(bool ticked) {
  // Takes effect at OK, as everything else in the dialog: Cancel changes no file.
  saveAsDefault = ticked;
}

void PageSettingsForm::BrowseOutputFolder() {
  if (const auto chosen = session_.context.ui.ChooseFolder("请选择一个文件夹："))
    rows[13] = *chosen;
}

bool PageSettingsForm::Ok() {
  Ui& ui = session_.context.ui;
  refusedRow = 0;
  // The number is checked before the e-mail, so when both are empty only row 1 is reported.
  if (rows[1].empty()) {
    refusedRow = 1;
    ui.Warn("页面设置", "Catalog编号不能为空。");
    return false;
  }
  if (rows[15].empty()) {
    refusedRow = 15;
    ui.Warn("页面设置", "订单接收email不能为空。");
    return false;
  }
  // An empty row height is stored as "0", which ComposePage's RowHeightStyle turns into no
  // row-height style at all, rather than its 28px default.
  if (rows[11].empty()) rows[11] = "0";
  CatalogPage& page = session_.page;
  session_.saveAsDefault = saveAsDefault;  // the box keeps its state between showings
  if (!saveAsDefault) {
    std::error_code error;
    std::filesystem::remove(DefaultSettingsPath(session_.context.appDir), error);
  } else {
    DefaultSettings d;
    d.number = rows[1], d.title = rows[2], d.salesman = rows[3], d.customerNumber = rows[4];
    d.customerName = rows[5], d.customerCompany = rows[6], d.date = rows[7], d.currency = rows[8];
    d.productUnit = rows[9], d.weightUnit = rows[10], d.rowHeight = rows[11];
    d.outputFolder = rows[13], d.outputMode = rows[14], d.orderEmail = rows[15];
    d.description = rows[16];
    d.english = language == "英文";
    // The dialog has no rows for the table lines: the page's own values are kept.
    d.borderColour = page.GetSetting("{框线颜色}");
    d.borderMode = page.GetSetting("{显示框线}");
    WriteDefaultSettings(session_.context.appDir, d);
  }
  // Each row with a page key, skipping 12 and 17, which have none.
  for (const int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 18}) {
    page.StoreSetting(kKeys[size_t(row)], rows[size_t(row)]);
  }
  page.StoreSetting("{输出语言}", language == "英文" ? "英文" : "中文");
  page.SetModified(true);
  session_.savedFlag = false;
  return true;
}

}  // namespace pagora
