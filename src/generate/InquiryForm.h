#pragma once

#include <string>

#include "document/CatalogPage.h"
#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"

namespace pagora {

// The inquiry form a catalog can carry: in a browser the customer enters quantities,
// sees the totals, and sends the inquiry by mail or saves it as a CSV file. One script
// and one style sheet build it from marks the generator puts on each item's table, so
// every template, shipped or the user's, gets it unchanged.
enum class InquiryForm {
  None,  // the catalog as without the form
  Form,  // an output a browser opens, with its scripts: the marks and the files
  Note,  // an output where no script runs (MHT, CHM, pictures, PDF): one line saying where the form works
};

// The form's files in AppDir, shipped with the outputs that carry the form.
inline constexpr const char* kInquiryScript = "inquiry/pg-inquiry.js";
inline constexpr const char* kInquiryStyle = "inquiry/pg-inquiry.css";

// What an output of `mode` carries when the user asked for the form; `scriptsRun` is
// false where the HTML is only a step to pictures or a PDF.
InquiryForm InquiryFormOf(bool wanted, OutputMode mode, bool scriptsRun);

// The line that says where the form can be used, in the page's language.
std::string InquiryNoteText(bool english);

// The tags of the form's style sheet and script, written after the items (a template's
// head need not hold a place for them); the two files join the page's copies. Throws
// UserError when AppDir lacks them.
std::string InquiryFileTags(const std::string& appDir, const PathStyle& style, PageFiles files);

// An item's fields as the page holds them.
struct InquiryItem {
  std::string number, name, price, unit, weight;
};

// The attributes that mark an item's table (with a leading blank): its number, name,
// price, unit and weight as the customer reads them, escaped; the price and weight also
// as plain decimals when they are numbers ("￥1,280.00" is 1280.00; "面议" none).
std::string InquiryItemMarks(const InquiryItem& item, const CatalogPage& page);

// What follows the items where the form runs: its settings (the catalog's number and
// name, the order address, the currency and weight unit, the language) for the script.
// Empty for the other forms.
std::string InquiryPagePart(const CatalogPage& page, InquiryForm form);

// The foot with the line that says where the form can be used, before its "</body>"
// (the script removes the line where it runs); unchanged for InquiryForm::None.
std::string WithInquiryNote(std::string foot, const CatalogPage& page, InquiryForm form);

// Inserts `marks` into the first tag of an item's HTML ("<table ...>").
std::string MarkItemTable(std::string html, const std::string& marks);

}  // namespace pagora
