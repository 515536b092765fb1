// The commands of the grid's menus and of search: fill, import-table, swap, move, search.

#include <iostream>
#include <map>
#include <utility>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "cli/CliSupport.h"
#include "editor/BulkCommands.h"
#include "editor/Search.h"
#include "editor/TableImport.h"
#include "platform/ForwardingUi.h"

namespace pagora::cli {

// Wraps the real Ui for the fill command so that a bulk command written for interactive use can
// run unattended. OK/Cancel confirmations are accepted automatically. The single ANSWER from the
// command line goes to the first input box, and the wrapper records whether an input was asked for
// with no answer left. Every other message is passed to the wrapped Ui.
class AnsweringUi final : public ForwardingUi {
 public:
  AnsweringUi(Ui& ui, std::optional<std::string> answer)
      : ForwardingUi(ui), answer_(std::move(answer)) {}
  Answer ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    // Other button sets, such as a Yes/No question, still go to the wrapped Ui and are answered
    // there.
    if (buttons == MessageButtons::OkCancel) return Answer::Ok;  // the command was asked for
    return ForwardingUi::ShowMessage(caption, text, icon, buttons);
  }
  std::optional<std::string> InputBox(std::string_view, std::string_view,
                                      std::string_view) override {
    // std::exchange hands over the answer and clears it, so only the first input box gets it. With
    // "fill P price 12", a first prompt receives "12"; a second prompt receives nullopt and sets
    // the flag.
    if (!answer_) unanswered_ = true;
    return std::exchange(answer_, std::nullopt);
  }
  // The command asked a question the command line gave no answer for.
  bool Unanswered() const { return unanswered_; }

 private:
  std::optional<std::string> answer_;
  bool unanswered_ = false;
};

int FillCommand(const std::vector<std::string>& args, Context& context) {
  // --row may appear anywhere after the command name; all other words are collected in order as
  // PAGE, COMMAND and an optional ANSWER.
  std::vector<std::string> rest;
  int row = 1;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--row") {
      // A missing value, a non-number and anything below 1 all give the same usage error.
      const auto value = i + 1 < args.size() ? ParseDecimal(args[i + 1]) : std::nullopt;
      if (!value || *value < 1) throw UsageError("--row needs a row number");
      row = *value;
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() < 2 || rest.size() > 3) throw UsageError("wrong number of arguments for 'fill'");
  const auto command = BulkCommandNamed(rest[1]);
  if (!command) throw UsageError("unknown fill command '" + rest[1] + "'");
  AnsweringUi ui(context.ui, rest.size() == 3 ? std::optional<std::string>(rest[2]) : std::nullopt);
  // A copy of the context that shares everything except the Ui, so both the session and the bulk
  // command talk to the answering wrapper.
  Context answering{ui, context.clock, context.ids, context.appDir, context.shell};
  PageSession session(answering);
  session.Open(rest[0]);
  // The row must be below RowCount; with a RowCount of 5, rows 1 to 4 are accepted and row 5 is
  // rejected.
  if (row >= session.grid.RowCount()) throw UserError("第" + std::to_string(row) + "行不存在。");
  // Puts the current cell in column 3 of the chosen row, because the bulk command acts relative to
  // the current cell.
  session.grid.SetCurrentCell(3, row);
  // Success is judged by comparing the page's encoded text before and after the command; an
  // unchanged page is not saved and the command exits with status 1.
  const std::string before = EncodeTextLines(session.page.Text());
  RunBulkCommand(session.grid, answering, *command);
  if (EncodeTextLines(session.page.Text()) == before) {
    // A question the command line left without its answer is said, not only signalled.
    if (ui.Unanswered()) {
      context.ui.Warn("自动填充", "页面没有改变：“" + rest[1] + "”需要回答（ANSWER）。");
    }
    return kExitFailed;
  }
  session.Save();
  return kExitOk;
}

// "备注=description": a heading of the list and the field it goes into.
std::pair<std::string, ItemField> HeadingMapping(const std::string& text) {
  // rfind splits at the last '=', so the heading itself may contain '='. For example, "a=b=name"
  // maps the heading "a=b" to Name. A leading '=' means an empty heading, which is rejected; an
  // empty field name fails the lookup below.
  const size_t equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0) throw UsageError("--map needs HEADING=FIELD");
  static const std::pair<const char*, ItemField> kFields[] = {
      {"number", ItemField::Number}, {"name", ItemField::Name},   {"price", ItemField::Price},
      {"unit", ItemField::Unit},     {"weight", ItemField::Weight}, {"spec", ItemField::Spec},
      {"description", ItemField::Desc}, {"desc", ItemField::Desc}, {"picture", ItemField::Picture}};
  const std::string field = text.substr(equals + 1);
  for (const auto& [name, value] : kFields) {
    if (field == name) return {text.substr(0, equals), value};
  }
  throw UsageError("--map: FIELD is one of number name price unit weight spec description picture");
}

int ImportTableCommand(const std::vector<std::string>& args, Context& context) {
  if (args.size() < 3) throw UsageError("import-table needs PAGE.pgt TABLE");
  TableKey key = TableKey::Number;
  TableImportOptions options;
  // Options after TABLE come in pairs, so an option with no value after it is rejected before its
  // name is even checked.
  for (size_t i = 3; i < args.size(); ++i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    if (args[i] == "--key") {
      const std::string& value = args[++i];
      if (value == "picture") {
        key = TableKey::Picture;
      } else if (value != "number") {
        throw UsageError("--key is number or picture");
      }
    } else if (args[i] == "--map") {
      options.headings.insert(HeadingMapping(args[++i]));
    } else {
      throw UsageError("unknown option '" + args[i] + "'");
    }
  }
  // The table path is made absolute before its folder is taken, so FolderOf gets a full path even
  // when a relative name was given.
  const std::string table = AbsolutePath(args[2]);
  PageSession session(context);
  session.Open(args[1]);
  const WorkbookImport import =
      ImportPriceTables(session.grid, ReadPriceTables(table), key, FolderOf(table), options);
  // The page is saved only when the import changed something, but the summary is shown either way.
  // The exit status depends on whether any row matched, not on whether anything changed.
  if (import.Changed()) session.Save();
  context.ui.Inform("从表格导入资料", WorkbookImportSummary(import));
  return import.Matched() ? kExitOk : kExitFailed;
}

int SwapItemsCommand(const std::vector<std::string>& args, Context& context) {
  // The bounds include the command name: 4 is PAGE A B, and 5 adds --pictures.
  ExpectArgs(args, 4, 5);
  const bool pictures = args.size() == 5;
  if (pictures && args[4] != "--pictures") throw UsageError("unknown option '" + args[4] + "'");
  const auto a = ParseDecimal(args[2]), b = ParseDecimal(args[3]);
  if (!a || !b) throw UsageError("item numbers must be whole numbers");
  PageSession session(context);
  session.Open(args[1]);
  // Out-of-range numbers still go to SwapItems so that it can report them, but the page is not
  // saved and the status is 1.
  if (*a < 1 || *b < 1 || *a > session.grid.ItemCount() || *b > session.grid.ItemCount()) {
    SwapItems(session.grid, context, *a, *b, pictures);  // says the item does not exist
    return kExitFailed;
  }
  SwapItems(session.grid, context, *a, *b, pictures);
  session.Save();
  return kExitOk;
}

int MoveItemCommand(const std::vector<std::string>& args, Context& context) {
  ExpectArgs(args, 4, 4);
  const auto from = ParseDecimal(args[2]), to = ParseDecimal(args[3]);
  if (!from || !to) throw UsageError("item numbers must be whole numbers");
  PageSession session(context);
  session.Open(args[1]);
  const int count = session.grid.ItemCount();
  // Unlike swap, the range check and its warning are done here, before MoveItem is called.
  if (*from < 1 || *to < 1 || *from > count || *to > count) {
    context.ui.Warn("移动资料", "资料序号不存在");
    return kExitFailed;
  }
  MoveItem(session.grid, context, *from, *to);
  session.Save();
  return kExitOk;
}

int SearchCommand(const std::vector<std::string>& args, Context& context) {
  FileSearch search;
  // Words other than --case and --book are taken as the keyword; only one is allowed, and a second
  // one is a usage error.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--case") {
      search.matchCase = true;
    } else if (args[i] == "--book" && i + 1 < args.size()) {
      search.scope = SearchScope::CurrentBook;
      search.bookPath = AbsolutePath(args[++i]);
    } else if (search.keyword.empty()) {
      search.keyword = args[i];
    } else {
      throw UsageError("unexpected argument '" + args[i] + "'");
    }
  }
  if (search.keyword.empty()) throw UsageError("search needs a keyword");
  const FileSearchResult result = SearchFiles(search, context);
  for (const std::string& page : result.pages) std::cout << page << "\n";
  // Finding no page counts as failure, giving status 1, so scripts can tell a miss from a hit.
  return result.pages.empty() ? kExitFailed : kExitOk;
}

}  // namespace pagora::cli
