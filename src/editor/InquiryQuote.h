#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pagora {

struct Context;

// An inquiry a customer saved from a catalog's inquiry form (a CSV file), turned into
// an Excel quotation of the page it came from.
struct ReceivedInquiry {
  std::string number;  // the catalog number
  std::string title;
  bool english = false;
  std::vector<std::pair<std::string, std::string>> customer;  // label, value: name, firm, phone, remark
  struct Line {
    std::string number, name, quantity, price;  // the price as the customer saw it
    int row = 0;  // in the file, from 1
  };
  std::vector<Line> lines;
};

// Reads the file; throws UserError when it is no inquiry of a catalog.
ReceivedInquiry ReadInquiry(const std::string& path);

// The saved page of the inquiry's catalog number: the page history (newest first), the
// pages of the books in the book history, then the pages beside the inquiry; empty
// when none has it.
std::string FindInquiryPage(const ReceivedInquiry& inquiry, const std::string& appDir,
                            const std::string& inquiryPath = {});

struct InquiryQuote {
  std::string made;                  // the quotation's path
  int quoted = 0;                    // products in it
  std::vector<std::string> missing;    // numbers the page no longer has
  std::vector<std::string> ambiguous;  // products without a number whose name several share
  std::vector<std::string> repriced;   // "HX-104（12.50 → 13.80）": the price changed since
  std::vector<std::string> badQuantities;  // products whose quantity is no number
};

// Writes the quotation of `page` for the inquiry to `target` (atomically): the
// products asked for, in the inquiry's order, with their quantities, amounts and totals,
// and the customer's details. Throws UserError.
InquiryQuote QuoteInquiry(const ReceivedInquiry& inquiry, const std::string& page, const std::string& target,
                          Context& context);

// "已生成报价单：PATH（3 个商品）。……"
std::string InquiryQuoteSummary(const InquiryQuote& quote);

// Beside the inquiry, named after it; a number is added while a file of that name exists.
std::string QuotationPathFor(const std::string& inquiryPath, bool english = false);

// The window's "导入询价单……": the file chosen, its page found (or chosen), the
// quotation written beside the inquiry and opened.
void ImportInquiryCommand(Context& context);

}  // namespace pagora
