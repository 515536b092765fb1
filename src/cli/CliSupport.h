#pragma once

// What the command groups of pagora-cli share: the page opened as the window opens
// it, argument checks and the small parsers.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Paths.h"
#include "base/UserError.h"
#include "cli/CliCommands.h"
#include "document/ProductItem.h"
#include "editor/PageFlows.h"
#include "editor/ProductGrid.h"
#include "platform/ForwardingUi.h"

namespace pagora::cli {

// The open page with its grid, as the window holds them, without thumbnails.
struct PageSession {
  explicit PageSession(Context& context) : context(context), grid(page, context) {
    grid.SetThumbnailsEnabled(false);
  }

  // Pages are opened by their absolute path: relative picture paths are resolved
  // against the page's folder, and the output refers to them absolutely.
  void Open(const std::string& path) {
    if (!FileExists(path)) throw UserError("页面文件不存在：" + path);
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    if (!OpenPage(page, grid, context, absolute)) throw UserError("不是页面文件（*.pgt）：" + path);
  }
  void Save() {
    page.SaveText(page.Path());
    page.SetModified(false);
  }

  Context& context;
  CatalogPage page;
  ProductGrid grid;
};

// Holds back the repair's "修复结束。" until the repaired page is on disk: the command
// line says a repair is finished only once it is saved (a full disk fails the save).
class HeldRepairMessage final : public ForwardingUi {
 public:
  explicit HeldRepairMessage(Context& context)
      : ForwardingUi(context.ui), context_{*this,          context.clock, context.ids,
                                           context.appDir, context.shell, context.renderers} {}
  Context& GetContext() { return context_; }
  Answer ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    if (caption == "修复" && text == "修复结束。") {
      held_ = true;
      return Answer::Ok;
    }
    return inner_.ShowMessage(caption, text, icon, buttons);
  }
  // After the save: the message, when a repair happened.
  void Release() {
    if (held_) inner_.Inform("修复", "修复结束。");
    held_ = false;
  }

 private:
  Context context_;
  bool held_ = false;
};

// Throws UsageError unless the command has between `min` and `max` words.
void ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max);
std::string AbsolutePath(const std::string& path);
ItemField ParseField(const std::string& name);
bool HasBlocks(const CatalogPage& page);
bool HasLineBreak(std::string_view text);

// Page and web files are added to a book; books are not opened here.
class NoBook final : public BookFileAdder {
 public:
  explicit NoBook(Ui& ui) : ui_(ui) {}
  void AddFileToBook(const std::string& path) override {
    ui_.Inform("导入", "没有打开目录册，未加入：" + path);
  }

 private:
  Ui& ui_;
};

// The commands, by group.
int NewCommand(const std::vector<std::string>& args, Context& context, bool answerYes);
int GetCommand(const std::vector<std::string>& args, Context& context);
int SetCommand(const std::vector<std::string>& args, Context& context);
int FieldCommand(const std::vector<std::string>& args, Context& context, bool answerYes);
int ItemsCommand(const std::vector<std::string>& args, Context& context);
int ImportCommand(const std::vector<std::string>& args, Context& context);
int RepairCommand(const std::vector<std::string>& args, Context& context);

int OutputCommand(const std::vector<std::string>& args, Context& context);
int QuickCommand(const std::vector<std::string>& args, Context& context);
int UnpackCommand(const std::vector<std::string>& args, Context& context);
int BookCommand(const std::vector<std::string>& args, Context& context);
int BookAddCommand(const std::vector<std::string>& args, Context& context);
int QuoteInquiryCommand(const std::vector<std::string>& args, Context& context);

int FillCommand(const std::vector<std::string>& args, Context& context);
int ImportTableCommand(const std::vector<std::string>& args, Context& context);
int SwapItemsCommand(const std::vector<std::string>& args, Context& context);
int MoveItemCommand(const std::vector<std::string>& args, Context& context);
int SearchCommand(const std::vector<std::string>& args, Context& context);
int AnnotateCommand(const std::vector<std::string>& args, Context& context);
int InstallActionsCommand(const std::vector<std::string>& args, Context& context);

}  // namespace pagora::cli
